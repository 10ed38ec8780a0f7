/*
 * Checks the admin functions that turn server records into text, request bodies and visibility
 * flags, nearly all without building a widget. Most tests are tables: a _data function adds rows
 * and the function of the same name runs once per row. For services and users the path is the same
 * as in the dialogs' data: a choice is read from the record, a row's function edits it, and the
 * body is built from record and choice together. Bodies are compared as dumped text, so key order
 * counts as well as values. Labels are expected in Spanish, which is set once before the first
 * test.
 */
#include <QtTest>

#include "idioma.h"
#include "pantallas/admin/cuentas.h"
#include "pantallas/admin/hub.h"
#include "pantallas/admin/piezas_admin.h"
#include "pantallas/admin/servicio_admin.h"
#include "pantallas/admin/usuarios.h"
#include "datos_prueba.h"
#include "soporte.h"

namespace {

using CambiaServicio = std::function<void(admin::EleccionServicio&)>;
using CambiaUsuario = std::function<void(admin::EleccionUsuario&)>;

// An active monthly service without Stripe, with its plan, zone and next charge set. Rows change
// single keys of it, so a new value here shifts the expected text of many rows.
Json servicioBase()
{
    return Json::parse(R"({"nombre":"Web de la panadería","estado":"activa","estado_nombre":"Activa","plan":"basico",
        "periodicidad":"mensual","zona":"norte","renovacion":"2026-12-01","stripe":false,
        "opciones":{"estados":{"activa":"Activa","pausada":"Pausada","cancelada":"Cancelada"},
                    "planes":{"basico":"Básico","pro":"Pro"},"periodicidades":{"mensual":"Mensual","anual":"Anual"},
                    "zonas":{"norte":"Norte","sur":"Sur"}}})");
}

// Takes the base by value, so the caller's record stays as it was and rows can share one. Keys are
// replaced whole at the top level: passing "opciones" would drop every option map, not merge into
// it.
Json conClaves(Json base, const Json& extra)
{
    for (const auto& [k, v] : extra.items())
        base[k] = v;
    return base;
}

// Wraps a user in the page the server sends, with the role and zone lists beside it. The zone
// order matters: "norte" comes first and is the one taken when a user has no zone.
Json paginaUsuario(const Json& usuario)
{
    Json p = Json::object();
    p["usuario"] = usuario;
    p["roles"] = Json::parse(R"({"jefe":"Jefe","zona":"Jefe de zona","ayudante":"Ayudante","ventas":"Ventas"})");
    p["zonas"] = Json::parse(R"({"norte":"Norte","sur":"Sur"})");
    return p;
}

} // namespace

// The console's decisions without widgets: money text, change details, the service and user bodies,
// which dialog rows show, the hub's entries and the account rows.
class PruebaReglasAdmin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests. The expected labels, such as "Próximo cobro",
    // depend on it.
    void initTestCase() { Idioma::poner(QStringLiteral("es")); }

    void euros_data()
    {
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("half") << Json(0.5) << "0,50\u00A0€";
        // The amount has two decimals, a comma and a no-break space before the sign, with no
        // thousands separator.
        QTest::newRow("million, no grouping") << Json(1000000) << "1000000,00\u00A0€";
        QTest::newRow("decimal") << Json(1234.5) << "1234,50\u00A0€";
        QTest::newRow("whole") << Json(7) << "7,00\u00A0€";
        QTest::newRow("missing") << Json() << "0,00\u00A0€";
        QTest::newRow("negative") << Json(-3.2) << "-3,20\u00A0€";
        // Text is not converted even when it holds digits: "12" gives zero, the same as a missing
        // value.
        QTest::newRow("not a number") << Json("12") << "0,00\u00A0€";
    }
    void euros()
    {
        QFETCH(Json, valor);
        QFETCH(QString, texto);
        QCOMPARE(admin::_euros(valor), texto);
        // The same in every language.
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(admin::_euros(valor), texto);
        // Spanish goes back on for the next row and for the later tests that compare labels.
        Idioma::poner(QStringLiteral("es"));
    }

    void detalle_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("texto");
        QTest::newRow("no detail") << R"({"accion":"x","detalle":null})" << "";
        // Changes must be a map from field to value; a list has no field names, so the result is
        // empty.
        QTest::newRow("detail without changes map") << R"({"detalle":{"cambios":[1,2]}})" << "";
        // A value of exactly two elements is read as before and after. Fields keep the order of
        // the record, here "precio" ahead of "nombre", instead of being sorted.
        QTest::newRow("before and after, in order")
            << R"({"detalle":{"cambios":{"precio":[49,59],"nombre":["Web","Web nueva"]}}})" << "precio: 49 → 59\nnombre: Web → Web nueva";
        QTest::newRow("null after") << R"({"detalle":{"cambios":{"zona":["norte",null]}}})" << "zona: norte → —";
        // With any other length the array is printed as its JSON text, without an arrow. The row
        // below shows the same for a boolean, while a string loses its quotes.
        QTest::newRow("three elements is a plain value") << R"({"detalle":{"cambios":{"x":[1,2,3]}}})" << "x: [1,2,3]";
        QTest::newRow("single value") << R"({"detalle":{"cambios":{"activo":false,"nota":"hola"}}})" << "activo: false\nnota: hola";
    }
    void detalle()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, texto);
        QCOMPARE(admin::_detalle(Json::parse(entrada.toStdString())), texto);
    }

    void cambiosVacios()
    {
        // No changes means no widget at all, for an empty list and for null alike, so callers must
        // check the pointer before using it.
        QVERIFY(!admin::cambios(Json::array()));
        QVERIFY(!admin::cambios(Json()));
        // The widget is made without a parent, so the test owns it and must free it.
        std::unique_ptr<QWidget> w(admin::cambios(Json::parse(R"([{"accion":"Editado","quien":"Ana","fecha":"no es fecha",
            "detalle":{"cambios":{"nombre":["A","B"]}}}])")));
        QVERIFY(w);
        auto* sub = w->findChild<QLabel*>(QStringLiteral("subtitulo"));
        QVERIFY(sub);
        // An unreadable date leaves only the detail.
        QCOMPARE(sub->text(), QStringLiteral("nombre: A → B"));
        // Plain text matters because names come from stored data: any markup in them is shown as
        // typed and not rendered.
        QCOMPARE(sub->textFormat(), Qt::PlainText);
    }

    // Each row holds a record, an edit to the choice and the exact body expected. The rule under
    // test is that a field is sent when the choice differs from the record, with the name sent in
    // every case.
    void cuerpoServicio_data()
    {
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<CambiaServicio>("cambiar");
        QTest::addColumn<QString>("cuerpo");
        const Json base = servicioBase();
        QTest::newRow("nothing changed still sends the name") << base << CambiaServicio([](auto&) {}) << R"({"nombre":"Web de la panadería"})";
        QTest::newRow("name trimmed") << base << CambiaServicio([](auto& e) { e.nombre = QStringLiteral("  Web  "); }) << R"({"nombre":"Web"})";
        // The state is unchanged and so left out, but "cuando" still goes because the chosen state
        // is cancelled.
        QTest::newRow("already cancelled sends cuando") << conClaves(base, {{"estado", "cancelada"}}) << CambiaServicio([](auto&) {})
                                                        << R"({"nombre":"Web de la panadería","cuando":"final"})";
        // Nobody picked a moment here: "final" is the starting value of the choice.
        QTest::newRow("cancelling without Stripe") << base << CambiaServicio([](auto& e) { e.estado = QStringLiteral("cancelada"); })
                                                   << R"({"nombre":"Web de la panadería","estado":"cancelada","cuando":"final"})";
        QTest::newRow("cancelling at once") << conClaves(base, {{"stripe", true}}) << CambiaServicio([](auto& e) {
            e.estado = QStringLiteral("cancelada");
            e.cuando = QStringLiteral("ya");
        }) << R"({"nombre":"Web de la panadería","estado":"cancelada","cuando":"ya"})";
        // The comparison is made with the final choice, not with the steps taken, so going to
        // cancelled and back leaves neither "estado" nor "cuando".
        QTest::newRow("back to the record's state") << base << CambiaServicio([](auto& e) {
            e.estado = QStringLiteral("cancelada");
            e.estado = QStringLiteral("activa");
        }) << R"({"nombre":"Web de la panadería"})";
        // The fields are set in a different order from the expected one, which shows that the body
        // has its own fixed order: name, state, plan, periodicity, zone, renewal.
        QTest::newRow("everything, in order") << base << CambiaServicio([](auto& e) {
            e.fecha = QDate(2027, 1, 5);
            e.fechaElegida = true;
            e.zona = QStringLiteral("sur");
            e.periodicidad = QStringLiteral("anual");
            e.plan = QStringLiteral("pro");
            e.estado = QStringLiteral("pausada");
        }) << R"({"nombre":"Web de la panadería","estado":"pausada","plan":"pro","periodicidad":"anual","zona":"sur","renovacion":"2027-01-05"})";
        QTest::newRow("same choices send nothing more") << base << CambiaServicio([](auto& e) {
            e.plan = QStringLiteral("basico");
            e.zona = QStringLiteral("norte");
            e.periodicidad = QStringLiteral("mensual");
        }) << R"({"nombre":"Web de la panadería"})";
        // With Stripe the periodicity is dropped even though it changed from monthly to yearly.
        QTest::newRow("Stripe never sends the periodicity") << conClaves(base, {{"stripe", true}})
                                                            << CambiaServicio([](auto& e) { e.periodicidad = QStringLiteral("anual"); })
                                                            << R"({"nombre":"Web de la panadería"})";
        // A different date is not enough: without fechaElegida set it stays out of the body.
        // Compare the row that sets everything, where the flag is on and the date goes as
        // 2027-01-05.
        QTest::newRow("the stored date is not sent again") << base << CambiaServicio([](auto& e) { e.fecha = QDate(2027, 2, 1); })
                                                           << R"({"nombre":"Web de la panadería"})";
        // An emptied plan is sent as an explicit null, which differs from leaving the key out: a
        // missing key means no change.
        QTest::newRow("plan taken off") << base << CambiaServicio([](auto& e) { e.plan.reset(); })
                                        << R"({"nombre":"Web de la panadería","plan":null})";
        // A null plan in the record is read as no plan, so both sides match and nothing is sent.
        QTest::newRow("no plan and none chosen") << conClaves(base, {{"plan", nullptr}}) << CambiaServicio([](auto&) {})
                                                 << R"({"nombre":"Web de la panadería"})";
    }
    void cuerpoServicio()
    {
        QFETCH(Json, servicio);
        QFETCH(CambiaServicio, cambiar);
        QFETCH(QString, cuerpo);
        // The same record feeds both calls, because the body is the difference between it and the
        // edited choice.
        admin::EleccionServicio e = admin::eleccionServicio(servicio);
        cambiar(e);
        QCOMPARE(QString::fromStdString(admin::cuerpoServicio(servicio, e).dump()), cuerpo);
    }

    void eleccionServicioLeeElRegistro()
    {
        const admin::EleccionServicio e = admin::eleccionServicio(servicioBase());
        QCOMPARE(e.cuando, QStringLiteral("final"));
        QCOMPARE(e.fecha, QDate(2026, 12, 1));
        QVERIFY(!e.fechaElegida);
        // A renewal that cannot be read as a date leaves the choice without one instead of
        // failing.
        QVERIFY(!admin::eleccionServicio(conClaves(servicioBase(), {{"renovacion", "mañana"}})).fecha);
    }

    // The moment row needs three things at once: Stripe, "cancelada" as the chosen state, and a
    // record that is not cancelled yet. Each false row breaks one of them.
    void cuandoSeMuestra_data()
    {
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<bool>("muestra");
        const Json base = servicioBase();
        QTest::newRow("Stripe, cancelling now") << conClaves(base, {{"stripe", true}}) << "cancelada" << true;
        QTest::newRow("no Stripe") << base << "cancelada" << false;
        QTest::newRow("already cancelled") << conClaves(base, {{"stripe", true}, {"estado", "cancelada"}}) << "cancelada" << false;
        QTest::newRow("another state") << conClaves(base, {{"stripe", true}}) << "pausada" << false;
    }
    void cuandoSeMuestra()
    {
        QFETCH(Json, servicio);
        QFETCH(QString, elegido);
        QFETCH(bool, muestra);
        admin::EleccionServicio e = admin::eleccionServicio(servicio);
        e.estado = elegido;
        QCOMPARE(admin::muestraCuando(servicio, e), muestra);
    }

    void lineasServicio_data()
    {
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<QStringList>("lineas");
        const Json base = servicioBase();
        // The plan key "basico" is turned into its label through the record's options, and 29 with
        // a monthly period becomes "29,00 € / mes".
        QTest::newRow("plan label, monthly price, next charge")
            << conClaves(base, {{"cuenta", {{"nombre", "Panadería La Espiga"}}}, {"precio", 29}})
            << QStringList{"Panadería La Espiga", "Activa", "Básico", "29,00\u00A0€ / mes", "Próximo cobro: 01/12"};
        // A next charge sent as a moment keeps its time; as a day it has none to show.
        QTest::newRow("next charge at a moment")
            << conClaves(base, {{"cuenta", {{"nombre", "Panadería La Espiga"}}}, {"precio", 29}, {"renovacion", "2026-12-01T10:30:00+01:00"}})
            << QStringList{"Panadería La Espiga", "Activa", "Básico", "29,00\u00A0€ / mes", "Próximo cobro: 01/12 10:30"};
        // A plan missing from the options is shown by its key, "oro". The record has no account,
        // so the lines start at the state, and the null renewal adds no charge line.
        QTest::newRow("unknown plan key, yearly, Stripe, improvements")
            << conClaves(base, {{"plan", "oro"}, {"precio", 300.5}, {"periodicidad", "anual"}, {"renovacion", nullptr}, {"stripe", true},
                                {"mejoras_mes", 3}, {"mejoras_usadas", 1}})
            << QStringList{"Activa", "oro", "300,50\u00A0€ / año", "Plan con tarjeta en Stripe", "Mejoras este mes: 1 de 3"};
        // Lines without content are skipped and not left blank: a null plan and zero improvements
        // leave just the state and the price.
        QTest::newRow("no improvements line at 0, no suffix for other periods")
            << conClaves(base, {{"plan", nullptr}, {"precio", 10}, {"periodicidad", "unico"}, {"renovacion", nullptr}, {"mejoras_mes", 0}})
            << QStringList{"Activa", "10,00\u00A0€"};
    }
    void lineasServicio()
    {
        QFETCH(Json, servicio);
        QFETCH(QStringList, lineas);
        QCOMPARE(admin::lineasServicio(servicio), lineas);
    }

    void textoFecha()
    {
        // The Stripe flag wins over the date: one is passed here and is not shown.
        QCOMPARE(admin::textoFechaServicio(true, QDate(2026, 3, 5)), QStringLiteral("La marca Stripe"));
        QCOMPARE(admin::textoFechaServicio(false, std::nullopt), QStringLiteral("Sin fecha"));
        // Day and month carry no leading zeros, unlike the 01/12 of the service lines.
        QCOMPARE(admin::textoFechaServicio(false, QDate(2026, 3, 5)), QStringLiteral("5/3/2026"));
    }

    // Each row checks the body and the visible dialog rows from the same choice, so the two cannot
    // drift apart. In the last column a letter marks a visible row and a dash a hidden one: "p--a"
    // shows role and access.
    void usuario_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<CambiaUsuario>("cambiar");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("filas"); // papel, zona, empleado, activo
        const Json equipo = Json::parse(R"({"id":4,"nombre":"Marta","email":"marta@k.es","rol":"ventas","zona":"norte","activo":true})");
        // The signed-in person cannot change their own role or access from here, so both keys and
        // all four rows are gone. The missing phone is sent as empty text.
        QTest::newRow("signed-in person: neither role nor access")
            << conClaves(equipo, {{"yo", true}}) << CambiaUsuario([](auto&) {})
            << R"({"nombre":"Marta","email":"marta@k.es","telefono":""})" << "----";
        QTest::newRow("team member") << equipo << CambiaUsuario([](auto& e) { e.activo = false; })
                                     << R"({"nombre":"Marta","email":"marta@k.es","telefono":"","rol":"ventas","activo":false})" << "p--a";
        // The zone was already in the record but did not count for "ventas"; once the role becomes
        // "zona" the stored "norte" is sent and its row appears.
        QTest::newRow("role changed to zone lead sends the zone")
            << equipo << CambiaUsuario([](auto& e) { e.rol = QStringLiteral("zona"); })
            << R"({"nombre":"Marta","email":"marta@k.es","telefono":"","rol":"zona","zona":"norte","activo":true})" << "pz-a";
        QTest::newRow("away from zone roles sends no zone")
            << conClaves(equipo, {{"rol", "ayudante"}}) << CambiaUsuario([](auto& e) { e.rol = QStringLiteral("jefe"); })
            << R"({"nombre":"Marta","email":"marta@k.es","telefono":"","rol":"jefe","activo":true})" << "p--a";
        // "este" is not in the page's zones, yet it must not be swapped for a listed one, or
        // saving an unrelated field would move the person.
        QTest::newRow("a zone the server does not list is kept")
            << conClaves(equipo, {{"rol", "zona"}, {"zona", "este"}}) << CambiaUsuario([](auto&) {})
            << R"({"nombre":"Marta","email":"marta@k.es","telefono":"","rol":"zona","zona":"este","activo":true})" << "pz-a";
        // For a role that needs a zone, null is filled with the first listed, "norte", and it is
        // sent even if the user touched nothing.
        QTest::newRow("no zone takes the first")
            << conClaves(equipo, {{"rol", "ayudante"}, {"zona", nullptr}}) << CambiaUsuario([](auto&) {})
            << R"({"nombre":"Marta","email":"marta@k.es","telefono":"","rol":"ayudante","zona":"norte","activo":true})" << "pz-a";
        QTest::newRow("a role the server does not list is sent unchanged")
            << conClaves(equipo, {{"rol", "socio"}}) << CambiaUsuario([](auto&) {})
            << R"({"nombre":"Marta","email":"marta@k.es","telefono":"","rol":"socio","activo":true})" << "p--a";
        const Json cliente = Json::parse(R"({"id":9,"nombre":" Pili ","email":"pili@bar.es","telefono":"600 1","rol":"cliente","activo":true,
            "cuenta":{"id":3,"nombre":"Bar Casa Pili"}})");
        // People of an account have no role row and send no role. The holder also lacks the
        // employee key, while access stays editable. The spaces around " Pili " are trimmed.
        QTest::newRow("account holder: no employee switch") << conClaves(cliente, {{"titular", true}}) << CambiaUsuario([](auto&) {})
                                                            << R"({"nombre":"Pili","email":"pili@bar.es","telefono":"600 1","activo":true})"
                                                            << "---a";
        QTest::newRow("another person of the account") << cliente << CambiaUsuario([](auto& e) { e.empleado = true; })
                                                       << R"({"nombre":"Pili","email":"pili@bar.es","telefono":"600 1","empleado":true,"activo":true})"
                                                       << "--ea";
    }
    void usuario()
    {
        QFETCH(Json, usuario);
        QFETCH(CambiaUsuario, cambiar);
        QFETCH(QString, cuerpo);
        QFETCH(QString, filas);
        const Json pagina = paginaUsuario(usuario);
        admin::EleccionUsuario e = admin::eleccionUsuario(pagina);
        cambiar(e);
        QCOMPARE(QString::fromStdString(admin::cuerpoUsuario(pagina, e).dump()), cuerpo);
        const admin::FilasUsuario f = admin::filasUsuario(pagina, e);
        // Joins the four flags in the fixed order role, zone, employee, access, so a failure shows
        // at once which row differs.
        const QString vistas = QString(f.papel ? u'p' : u'-') + (f.zona ? u'z' : u'-') + (f.empleado ? u'e' : u'-') + (f.activo ? u'a' : u'-');
        QCOMPARE(vistas, filas);
    }

    void lineasUsuario()
    {
        const Json u = Json::parse(R"({"nombre":"Marta","email":"marta@k.es","rol_nombre":"Jefe de zona","zona":"este","activo":false,
            "dos_pasos":true,"cuenta":{"id":1,"nombre":"Agencia"}})");
        // The unlisted zone "este" appears by its key, while "sur" below gets its label. Neither
        // record has a sign-in time, yet the "Nunca ha entrado" line is expected just for the user
        // who still has access.
        QCOMPARE(admin::lineasUsuario(paginaUsuario(u)),
                 (QStringList{"marta@k.es", "Jefe de zona · este · Agencia", "⛔ Sin acceso", "🔐 Con verificación en dos pasos"}));
        const Json nunca = Json::parse(R"({"email":"a@b.es","telefono":"600","rol_nombre":"Ventas","zona":"sur","activo":true})");
        QCOMPARE(admin::lineasUsuario(paginaUsuario(nunca)), (QStringList{"a@b.es", "600", "Ventas · Sur", "Nunca ha entrado"}));
    }

    void filaUsuario()
    {
        // The list row is shorter than the detail: lost access dims the row instead of adding a
        // line, and two-step sign-in joins the role line. A client gets the person icon, a boss
        // the badge.
        const admin::FilaLista f = admin::filaUsuario(Json::parse(
            R"({"id":12,"nombre":"Pili","email":"pili@bar.es","rol":"cliente","rol_nombre":"Cliente","activo":false,"dos_pasos":true,
                "cuenta":{"nombre":"Bar Casa Pili"}})"));
        QCOMPARE(f.clave, QStringLiteral("usuario-12"));
        QCOMPARE(f.lineas, (QStringList{"pili@bar.es", "Cliente · Bar Casa Pili · 🔐 dos pasos"}));
        QCOMPARE(f.icono, QStringLiteral("person"));
        QVERIFY(f.apagado);
        QCOMPARE(admin::filaUsuario(Json::parse(R"({"id":1,"rol":"jefe","activo":true})")).icono, QStringLiteral("badge"));
    }

    void entradas_data()
    {
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QStringList>("primerasCifras");
        QTest::newRow("no rights") << R"({"jefe":false,"dinero":false})" << QStringList{} << QStringList{};
        // The first figure of each entry comes from the counts as text, so 4 is expected as "4". A
        // right that is absent, like "jefe" here, counts as not granted.
        QTest::newRow("money only") << R"({"dinero":true,"cifras":{"pagos_pendientes":4}})" << QStringList{"pagos"} << QStringList{"4"};
        QTest::newRow("boss only, counts missing")
            << R"({"jefe":true})" << QStringList{"usuarios", "cuentas", "catalogo"} << QStringList{"0", "0", "0"};
        // A count sent as the string "12" is shown as it is, without quotes. The payments entry
        // sits between accounts and catalogue, and the catalogue's first figure is the number of
        // plans.
        QTest::newRow("both, any value as its text")
            << R"({"jefe":true,"dinero":true,"cifras":{"usuarios":"12","cuentas":3,"pagos_pendientes":1,"planes":5}})"
            << QStringList{"usuarios", "cuentas", "pagos", "catalogo"} << QStringList{"12", "3", "1", "5"};
        // Rights must be the JSON value true: the text "true" and the number 1 open nothing.
        QTest::newRow("only true counts") << R"({"jefe":"true","dinero":1})" << QStringList{} << QStringList{};
    }
    void entradas()
    {
        QFETCH(QString, resumen);
        QFETCH(QStringList, nombres);
        QFETCH(QStringList, primerasCifras);
        QStringList vistos, cifras;
        for (const admin::EntradaAdmin& e : admin::entradasAdmin(Json::parse(resumen.toStdString()))) {
            vistos << e.nombre;
            // Each entry must carry at least one figure, since first() on an empty list is not
            // allowed.
            cifras << e.cifras.first();
        }
        QCOMPARE(vistos, nombres);
        QCOMPARE(cifras, primerasCifras);
    }

    void cuentas()
    {
        const Json r = Json::parse(R"({"cuentas":[{"id":3,"nombre":"A"},{"id":5,"nombre":"B","cerrada":true,"servicios_activos":0,"usuarios":2,
            "email":"b@b.es","telefono":"600"},"basura"]})");
        // The second argument is the account to leave out, and the entry that is not an object is
        // skipped: of three entries, leaving out 3 keeps one and leaving out none keeps two.
        QCOMPARE(admin::cuentasVisibles(r, 3).size(), 1);
        QCOMPARE(admin::cuentasVisibles(r, std::nullopt).size(), 2);
        const admin::FilaLista sola = admin::filaCuenta(admin::cuentasVisibles(r, 5).first(), false);
        // Missing counts read as zero, and with neither email nor phone the contact line is
        // dropped.
        QCOMPARE(sola.lineas, QStringList{"0 servicios en marcha · 0 personas"});
        QCOMPARE(sola.icono, QStringLiteral("business"));
        // Passing true puts the "merge" mark at the end of the row. The lock icon comes from the
        // account being closed, not from that argument.
        const admin::FilaLista cerrada = admin::filaCuenta(admin::cuentasVisibles(r, 3).first(), true);
        QCOMPARE(cerrada.lineas, (QStringList{"b@b.es · 600", "0 servicios en marcha · 2 personas · cerrada"}));
        QCOMPARE(cerrada.icono, QStringLiteral("lock"));
        QCOMPARE(cerrada.alFinal, QStringLiteral("merge"));
    }

    // Each count of an account's row agrees with its noun: one service, one person.
    void cifrasDeCuenta_data()
    {
        QTest::addColumn<int>("servicios");
        QTest::addColumn<int>("usuarios");
        QTest::addColumn<bool>("cerrada");
        QTest::addColumn<QString>("linea");
        QTest::newRow("one and one") << 1 << 1 << false << "1 servicio en marcha · 1 persona";
        QTest::newRow("one service") << 1 << 3 << false << "1 servicio en marcha · 3 personas";
        QTest::newRow("one person") << 2 << 1 << false << "2 servicios en marcha · 1 persona";
        QTest::newRow("none") << 0 << 0 << false << "0 servicios en marcha · 0 personas";
        QTest::newRow("closed, one and one") << 1 << 1 << true << "1 servicio en marcha · 1 persona · cerrada";
        QTest::newRow("closed, one service") << 1 << 2 << true << "1 servicio en marcha · 2 personas · cerrada";
        QTest::newRow("closed, one person") << 0 << 1 << true << "0 servicios en marcha · 1 persona · cerrada";
        // Eleven guards against choosing the singular by the last digit: only exactly 1 is
        // singular.
        QTest::newRow("eleven") << 11 << 11 << false << "11 servicios en marcha · 11 personas";
    }
    void cifrasDeCuenta()
    {
        QFETCH(int, servicios);
        QFETCH(int, usuarios);
        QFETCH(bool, cerrada);
        QFETCH(QString, linea);
        const Json c{{"id", 7}, {"nombre", "A"}, {"servicios_activos", servicios}, {"usuarios", usuarios}, {"cerrada", cerrada}};
        QCOMPARE(admin::filaCuenta(c, false).lineas, QStringList{linea});
    }

    void servicioDeCuenta_data()
    {
        QTest::addColumn<QString>("servicio");
        QTest::addColumn<QString>("linea");
        // The period is printed as its key, "mensual", and 49.9 is padded to two decimals. A part
        // with no value is dropped along with its separator, as the rows below show.
        QTest::newRow("price and period") << R"({"estado_nombre":"Activa","precio":49.9,"periodicidad":"mensual"})" << "Activa · 49,90\u00A0€ · mensual";
        QTest::newRow("one-off price has no period") << R"({"estado_nombre":"Activa","precio":300,"periodicidad":"unico"})" << "Activa · 300,00\u00A0€";
        QTest::newRow("no price") << R"({"estado_nombre":"Pausada","periodicidad":"anual"})" << "Pausada · anual";
    }
    void servicioDeCuenta()
    {
        QFETCH(QString, servicio);
        QFETCH(QString, linea);
        QCOMPARE(admin::lineaServicioCuenta(Json::parse(servicio.toStdString())), linea);
    }

    void lineasDeCuenta()
    {
        // The name alone yields no lines; it is not part of the result.
        QCOMPARE(admin::lineasCuenta(Json::parse(R"({"nombre":"A"})")), QStringList{});
        // The closing moment is shown as day, month and time, without the year:
        // 2026-11-02T10:30:00 becomes 02/11 10:30.
        QCOMPARE(admin::lineasCuenta(Json::parse(R"({"nif":"B123","email":"a@a.es","cerrada":true,"cerrada_at":"2026-11-02T10:30:00"})")),
                 (QStringList{"NIF B123", "a@a.es", "Cerrada 02/11 10:30"}));
    }
};

// One of the tests builds a real widget, so the program needs the application object that this
// macro creates.
QTEST_MAIN(PruebaReglasAdmin)
#include "prueba_reglas_admin.moc"
