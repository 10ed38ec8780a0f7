// What the team's services cost and what its price rises reach: a service costs its plan's price unless
// its record of changes says otherwise, a rise states the services it reached and its counts come from
// them, and the preview of a new rise lists the services that renew on their own, each from its first
// renewal with room for the notice.
#include <QtTest>

#include <QUrl>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/ofertas.h"
#include "demo/precios.h"
#include "reloj.h"
#include "soporte.h"

namespace {

// Each fault on its own line, for the failure message alone is cut short; the first one, or nothing.
QString avisarFallosDePrecio(const QStringList& fallos)
{
    // The text goes through "%s" because the messages carry percent signs of their own, as in
    // "subida 3 (3 %, 2026-11-02)", which a format string would try to read.
    for (const QString& linea : fallos)
        qWarning("%s", qPrintable(linea));
    // The count is filled in before the message, so a "%" inside the message is not searched for
    // placeholders. The empty case is decided first, since `first()` needs a list with something
    // in it.
    return fallos.isEmpty() ? QString() : QStringLiteral("%1 fallos, el primero: %2").arg(fallos.size()).arg(fallos.first());
}

// Compares in order and by prefix: an expected text may stop early, but the checks must report
// their failures in the order the rows list them. A failed macro here returns from this helper
// alone, so the tests call it as their last step.
void compararFallosDePrecio(const QStringList& halladas, const QStringList& esperadas)
{
    // The size comparison below would show two bare numbers, so the failures themselves are logged
    // first.
    if (halladas.size() != esperadas.size())
        qWarning("%s", qPrintable(avisarFallosDePrecio(halladas)));
    // The sizes must agree before the loop, which indexes `halladas` with the length of
    // `esperadas`.
    QCOMPARE(halladas.size(), esperadas.size());
    for (qsizetype i = 0; i < esperadas.size(); ++i)
        QVERIFY2(halladas[i].startsWith(esperadas[i]), qPrintable(halladas[i]));
}

// The day the small sets below are read on.
const QDate kHoyDePrecios(2026, 11, 24);

// Three services: A's web and C's agent are charged on the card every month, B's social media by hand.
Json serviciosDePrecio(const char* cambiosAgente = "[]")
{
    // `cambiosAgente` is pasted in as raw JSON, so it must be a complete value such as "[]". The
    // three closing braces after it end the service, its path's entry and the whole set. B's
    // service has no plan and `stripe` false, which is what keeps it out of the rises.
    return json::leer(QByteArray(R"({
        "/admin/catalogo": {"planes": [{"clave": "web", "nombre": "Web", "precio_mes": 40, "precio_anual": 400},
                                       {"clave": "agente", "nombre": "Agente", "precio_mes": 59}]},
        "/admin/servicios/1": {"servicio": {"nombre": "Web", "cuenta": {"nombre": "A"}, "estado": "activa", "plan": "web",
                                            "precio": 40, "periodicidad": "mensual", "renovacion": "2026-12-01", "stripe": true}},
        "/admin/servicios/2": {"servicio": {"nombre": "Redes", "cuenta": {"nombre": "B"}, "estado": "activa",
                                            "precio": 49, "periodicidad": "mensual", "renovacion": "2026-12-01", "stripe": false}},
        "/admin/servicios/3": {"servicio": {"nombre": "Agente", "cuenta": {"nombre": "C"}, "estado": "activa", "plan": "agente",
                                            "precio": 59, "periodicidad": "mensual", "renovacion": "2026-12-10", "stripe": true,
                                            "cambios": )") + cambiosAgente + "}}}");
}

// The preview the rule gives on `kHoyDePrecios`: A's web from its January renewal, C's agent from its January one
// (December's is too close for the notice).
const char* kVistaDePrecioBuena = R"([{"cliente": "A", "servicio": "Web", "precio_antes": 40, "aplicar_desde": "2027-01-01"},
                              {"cliente": "C", "servicio": "Agente", "precio_antes": 59, "aplicar_desde": "2027-01-10"}])";

// A rise confirmed on 2 November: A's notice is due on 2 December, C's was on 10 November.
QByteArray subidaProgramada(const char* clientes)
{
    // `clientes` is pasted in unquoted and must be a whole JSON array. The confirmation date
    // counts: 2 November plus 30 days is 2 December, so a renewal on 1 December comes one day too
    // early for this rise.
    return QByteArray(R"({"id": 3, "porcentaje": 3, "fecha": "2026-11-02", "estado": "programada", "clientes": )") + clientes + "}";
}
// At 3 %, 40 becomes 41.20 and 59 becomes 60.77. The notice falls 30 days before the new price
// applies: 1 January gives 2 December, still ahead on 24 November, and 10 December gives 10
// November, already past. Hence the two values of `avisado`.
const char* kClientesDeSubida = R"([
    {"cliente": "A", "avisado": false, "servicios": [{"servicio": "Web", "precio_antes": 40, "precio_nuevo": 41.2, "aplicar_desde": "2027-01-01", "aplicado": false}]},
    {"cliente": "C", "avisado": true, "servicios": [{"servicio": "Agente", "precio_antes": 59, "precio_nuevo": 60.77, "aplicar_desde": "2026-12-10", "aplicado": false}]}])";

// A rise of 4 % in 2025 that raised C's agent from 56,73 to 59.
QByteArray subidaTerminada(const char* estado = "terminada", const char* cliente = "C", const char* aplicado = "true")
{
    // 56.73 raised by 4 % is 58.9992, which rounds to 59.00. `estado` and `cliente` land inside
    // quotes, while `aplicado` lands bare and so must be the word true or false.
    return QByteArray(R"({"id": 1, "porcentaje": 4, "fecha": "2025-01-10", "estado": ")") + estado + R"(", "clientes": [{"cliente": ")" + cliente
        + R"(", "avisado": true, "servicios": [{"servicio": "Agente", "precio_antes": 56.73, "precio_nuevo": 59, "aplicar_desde": "2025-02-10", "aplicado": )"
        + aplicado + "}]}]}";
}
const char* kCambioDeSubidaGuardado = R"([{"accion": "Subida de precios", "fecha": "2025-02-10T00:05:00+01:00", "detalle": {"cambios": {"precio": [56.73, 59]}}}])";

} // namespace

// Qt Test runs a slot once for each row its `_data` partner adds. Most slots feed small
// hand-written sets to one rule and compare the failures it returns; the last two run the same
// rules over the shipped sets, where no failure is expected.
class PruebaDemoPrecios : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente_;
    // Both sets stay empty until `cargados()` has succeeded, so a test must check that call before
    // it dereferences either of them.
    std::optional<ServidorDemo> jefe_;
    // Loads on first use and keeps the sets for later slots: once both are filled, the left side
    // answers and nothing is loaded again. An empty result from `cargarConjuntos` counts as
    // success.
    bool cargados() { return (cliente_ && jefe_) || pruebas::cargarConjuntos(cliente_, jefe_).isEmpty(); }

private Q_SLOTS:
    // A service's price against its plan's, and the changes its record keeps.
    void fueraDePlan_data()
    {
        QTest::addColumn<QByteArray>("servicio");
        QTest::addColumn<QStringList>("fallos");
        // A row that leaves `fallos` out expects the rule to stay silent, which the size
        // comparison then enforces.
        const auto fila = [](const char* nombre, const char* servicio, QStringList fallos = {}) {
            // The explicit QByteArray matches the column's declared type; Qt Test would store a
            // bare `const char*` as a QString.
            QTest::newRow(nombre) << QByteArray(servicio) << fallos;
        };
        fila("al precio de su plan", R"({"plan": "web", "precio": 40, "periodicidad": "mensual"})");
        // The yearly period picks `precio_anual`, so 400 is compared with 400 and not with the
        // monthly 40.
        fila("al año, al precio anual", R"({"plan": "web", "precio": 400, "periodicidad": "anual"})");
        fila("otro precio que nada dice", R"({"plan": "web", "precio": 45, "periodicidad": "mensual"})",
             {QStringLiteral("/admin/servicios/9 «Web del bar» (Bar): cuesta 45.00 en el plan «Web», que cuesta 40.00, y ningún cambio")});
        // The same 40 that passes for a monthly service fails here, because the period decides
        // which plan price applies. The expected text stops before the end of the message, which
        // the prefix comparison allows.
        fila("el precio del mes en un plan anual", R"({"plan": "web", "precio": 40, "periodicidad": "anual"})",
             {QStringLiteral("/admin/servicios/9 «Web del bar» (Bar): cuesta 40.00 en el plan «Web», que cuesta 400.00")});
        // 45 is not the plan's 40, but the last change ends at 45 and so accounts for the
        // difference.
        fila("otro precio con el cambio que lo dejó así",
             R"({"plan": "web", "precio": 45, "periodicidad": "mensual",
                 "cambios": [{"accion": "Precio cambiado", "fecha": "2026-04-01T10:00:00+02:00", "detalle": {"cambios": {"precio": [40, 45]}}}]})");
        // A recorded change excuses a price only if it ends there: this one ends at 49 and the
        // service costs 45. The entry has no `accion`, so a price change is recognised by its
        // `detalle`.
        fila("un cambio que lo dejó en otro precio",
             R"({"plan": "web", "precio": 45, "periodicidad": "mensual",
                 "cambios": [{"fecha": "2026-04-01T10:00:00+02:00", "detalle": {"cambios": {"precio": [40, 49]}}}]})",
             {QStringLiteral("/admin/servicios/9 «Web del bar» (Bar): cuesta 45.00 y su último cambio de precio (2026-04-01T10:00:00+02:00) lo dejó en 49.00")});
        // The history is newest first; the changes are read by their day.
        fila("cambios que no siguen uno al otro",
             R"({"plan": "web", "precio": 55, "periodicidad": "mensual",
                 "cambios": [{"fecha": "2026-06-01T10:00:00+02:00", "detalle": {"cambios": {"precio": [49, 55]}}},
                             {"fecha": "2026-04-01T10:00:00+02:00", "detalle": {"cambios": {"precio": [40, 45]}}}]})",
             {QStringLiteral("/admin/servicios/9 «Web del bar» (Bar): el cambio de precio del 2026-06-01T10:00:00+02:00 parte de 49.00 y el anterior lo dejó en 45.00")});
        // With no plan found there is no price to compare, so the unknown plan is the one failure
        // expected.
        fila("un plan que el catálogo no tiene", R"({"plan": "tienda", "precio": 45, "periodicidad": "mensual"})",
             {QStringLiteral("/admin/servicios/9 «Web del bar» (Bar): su plan «tienda» no está en el catálogo")});
        // Without a plan there is nothing to hold the price to, so 4800 passes with no change
        // recorded.
        fila("un proyecto sin plan", R"({"precio": 4800, "periodicidad": "unico"})");
    }
    void fueraDePlan()
    {
        QFETCH(QByteArray, servicio);
        QFETCH(QStringList, fallos);
        // The service under test joins three that already hold to their plans or have none. Those
        // three must stay free of failures, or the counts of all the rows would be off.
        Json datos = serviciosDePrecio();
        Json s = json::leer(servicio);
        // The name and account are set here for all the rows, and they are where «Web del bar»
        // (Bar) in the expected messages comes from.
        s["nombre"] = "Web del bar";
        s["cuenta"] = Json{{"nombre", "Bar"}};
        datos["/admin/servicios/9"] = Json{{"servicio", s}};
        compararFallosDePrecio(demo::preciosFueraDePlan(datos), fallos);
    }

    // A rise's services against the records, the day and the notices; the preview against the rule.
    void subidas_data()
    {
        QTest::addColumn<QByteArray>("subida");
        QTest::addColumn<QByteArray>("cambiosAgente");
        QTest::addColumn<QByteArray>("vista");
        QTest::addColumn<QStringList>("fallos");
        const QString programadaEs = QStringLiteral("subida 3 (3 %, 2026-11-02)");
        const QString terminadaEs = QStringLiteral("subida 1 (4 %, 2025-01-10)");
        // `vista` comes before `cambios`, so a row that needs a history for the agent has to pass
        // the preview explicitly too.
        const auto fila = [](const char* nombre, const QByteArray& subida, QStringList fallos = {}, const char* vista = kVistaDePrecioBuena,
                             const char* cambios = "[]") {
            // The values follow the order of the columns, not that of the lambda's parameters.
            // `cambios` and `vista` are both QByteArray, so swapping them would compile and pass
            // the type check, and the rows would test the wrong thing.
            QTest::newRow(nombre) << subida << QByteArray(cambios) << QByteArray(vista) << fallos;
        };
        fila("una subida programada que cuadra", subidaProgramada(kClientesDeSubida));
        // A bare count of 20 is not a list of services. The rule reports that once and does not go
        // on to name the services left out.
        fila("una subida que no dice a qué llega", R"({"id": 3, "porcentaje": 3, "fecha": "2026-11-02", "estado": "programada", "servicios": 20})",
             {programadaEs + QStringLiteral(": no dice a qué servicios llega")});
        // B's new price is right (49 × 1.03 = 50.47) but 5 December is not one of its renewal
        // days. No failure is expected for that: a service that does not renew on its own is
        // reported once, without checking its date. Rows without `aplicado` count as not applied.
        fila("deja fuera un servicio que se renueva solo y llega a uno que no",
             subidaProgramada(R"([{"cliente": "A", "avisado": false, "servicios": [{"servicio": "Web", "precio_antes": 40, "precio_nuevo": 41.2, "aplicar_desde": "2027-01-01"}]},
                            {"cliente": "B", "avisado": true, "servicios": [{"servicio": "Redes", "precio_antes": 49, "precio_nuevo": 50.47, "aplicar_desde": "2026-12-05"}]}])"),
             {programadaEs + QStringLiteral(": deja fuera «Agente» de C, que se renueva solo"),
              programadaEs + QStringLiteral(": llega a «Redes» de B, que no se renueva solo")});
        // 40 × 1.03 is 41.20, so 41.50 fails although the date and the notice are right.
        fila("el precio nuevo no es el de antes subido",
             subidaProgramada(R"([{"cliente": "A", "avisado": false, "servicios": [{"servicio": "Web", "precio_antes": 40, "precio_nuevo": 41.5, "aplicar_desde": "2027-01-01"}]},
                            {"cliente": "C", "avisado": true, "servicios": [{"servicio": "Agente", "precio_antes": 59, "precio_nuevo": 60.77, "aplicar_desde": "2026-12-10"}]}])"),
             {programadaEs + QStringLiteral(" · «Web» de A: de 40.00 pasa a 41.50, no a 41.20")});
        // A's notice is due on 2 December, after the day of reading, so `avisado` comes too soon.
        // C's 30 November is 28 days after the rise was confirmed, short of the 30, and its
        // renewals fall on the 10th.
        fila("una renovación sin sitio para el aviso, y un cliente avisado antes de tiempo",
             subidaProgramada(R"([{"cliente": "A", "avisado": true, "servicios": [{"servicio": "Web", "precio_antes": 40, "precio_nuevo": 41.2, "aplicar_desde": "2027-01-01"}]},
                            {"cliente": "C", "avisado": true, "servicios": [{"servicio": "Agente", "precio_antes": 59, "precio_nuevo": 60.77, "aplicar_desde": "2026-11-30"}]}])"),
             {programadaEs + QStringLiteral(" · A: avisado y no le toca aviso aún"),
              programadaEs + QStringLiteral(" · «Agente» de C: se aplica desde 2026-11-30, que no es la primera renovación con 30 días")});
        // 39 × 1.03 is 40.17, so the rise agrees with itself; what fails is its starting price
        // against the 40 the service costs now.
        fila("un servicio programado a otro precio del que tiene",
             subidaProgramada(R"([{"cliente": "A", "avisado": false, "servicios": [{"servicio": "Web", "precio_antes": 39, "precio_nuevo": 40.17, "aplicar_desde": "2027-01-01"}]},
                            {"cliente": "C", "avisado": true, "servicios": [{"servicio": "Agente", "precio_antes": 59, "precio_nuevo": 60.77, "aplicar_desde": "2026-12-10"}]}])"),
             {programadaEs + QStringLiteral(" · «Web» de A: cuesta 40.00, no 39.00")});
        // The agent's history holds the very change the rise states, so nothing is reported. A's
        // web is not in this rise and that is no failure either: a finished rise is not asked to
        // cover today's services.
        fila("una subida terminada que el registro guarda", subidaTerminada(), {}, kVistaDePrecioBuena, kCambioDeSubidaGuardado);
        fila("una subida terminada que el registro no guarda", subidaTerminada(),
             {terminadaEs + QStringLiteral(" · «Agente» de C: su registro no guarda el cambio de 56.73 a 59.00")});
        // The record is searched for the change only when the service is marked as applied, so
        // this row expects one failure and not two.
        fila("una subida terminada con un servicio sin aplicar", subidaTerminada("terminada", "C", "false"),
             {terminadaEs + QStringLiteral(" · «Agente» de C: no está aplicada y debería estarlo")});
        // Being applied contradicts the cancelled state, and it also sends the rule to the record,
        // which is empty here: two failures for one service.
        fila("una subida cancelada con un servicio aplicado", subidaTerminada("cancelada"),
             {terminadaEs + QStringLiteral(" · «Agente» de C: está aplicada y debería no estarlo"),
              terminadaEs + QStringLiteral(" · «Agente» de C: su registro no guarda")});
        fila("un servicio que las cuentas no tienen", subidaTerminada("terminada", "Z"),
             {QStringLiteral("subida 1 (4 %, 2025-01-10) · «Agente» de Z: no es un servicio de las cuentas")});
        // The preview has its own failures, apart from the rise's, which is correct here. Wrong
        // entries are reported first, then the services that are absent.
        fila("la vista previa de otra regla", subidaProgramada(kClientesDeSubida),
             {QStringLiteral("vista previa · «Redes» de B: no se renueva solo"), QStringLiteral("vista previa: falta «Web» de A, que se renueva solo"),
              QStringLiteral("vista previa: falta «Agente» de C, que se renueva solo")},
             R"([{"cliente": "B", "servicio": "Redes", "precio_antes": 49, "aplicar_desde": "2027-01-01"}])");
        // 10 December is only 16 days after 24 November, so C's first renewal with room for the
        // notice is 10 January. The preview's 45 is printed as it was given, while the service's
        // price is shown with two decimals.
        fila("la vista previa a otro precio y desde otra renovación", subidaProgramada(kClientesDeSubida),
             {QStringLiteral("vista previa · «Web» de A: parte de 45 y cuesta 40.00"),
              QStringLiteral("vista previa · «Agente» de C: desde 2026-12-10, y su primera renovación con aviso es 2027-01-10")},
             R"([{"cliente": "A", "servicio": "Web", "precio_antes": 45, "aplicar_desde": "2027-01-01"},
                 {"cliente": "C", "servicio": "Agente", "precio_antes": 59, "aplicar_desde": "2026-12-10"}])");
    }
    void subidas()
    {
        QFETCH(QByteArray, subida);
        QFETCH(QByteArray, cambiosAgente);
        QFETCH(QByteArray, vista);
        QFETCH(QStringList, fallos);
        Json datos = serviciosDePrecio(cambiosAgente.constData());
        // `Json::array` is spelled out so that `subidas` is a list holding one rise, the shape the
        // rule walks.
        datos["/equipo/precios"] = Json{{"subidas", Json::array({json::leer(subida)})}};
        // The fixed day is passed in place of the clock, because the due dates and renewals in the
        // rows are worked out from it.
        compararFallosDePrecio(demo::subidasQueNoCuadran(datos, json::leer(vista), kHoyDePrecios), fallos);
    }

    // The preview follows the rule whatever the percentage, and without one the rises stand as stated.
    void vistaDeLaRegla()
    {
        Json datos = serviciosDePrecio();
        datos["/equipo/precios"] = Json{{"subidas", Json::array()}};
        // The percentage arrives as text, the way a query string carries it, and parsing it is
        // part of what is tested.
        const std::optional<Json> r = demo::subidaDePrecios(datos, {{QStringLiteral("porcentaje"), QStringLiteral("2.5")}}, kHoyDePrecios);
        QVERIFY(r);
        const Json& vista = json::lista(*r, "vista");
        QCOMPARE(vista.size(), size_t(2));
        QCOMPARE(json::texto(vista[0], "servicio"), QStringLiteral("Web"));
        // 40 × 1.025 is exactly 41.
        QCOMPARE(json::numero(vista[0], "precio_nuevo").value_or(0), 41.0);
        QCOMPARE(json::texto(vista[0], "aplicar_desde"), QStringLiteral("2027-01-01"));
        // 59 × 1.025 is 60.475, which rounds up to 60.48; this is the value that shows prices are
        // rounded to the cent.
        QCOMPARE(json::numero(vista[1], "precio_nuevo").value_or(0), 60.48);
        QCOMPARE(json::texto(vista[1], "periodicidad"), QStringLiteral("mensual"));
        // The preview that one function builds must satisfy the other, so a change to the notice
        // or to the choice of services has to be made in both.
        QVERIFY(demo::subidasQueNoCuadran(datos, vista, kHoyDePrecios).isEmpty());
        // No percentage, one that is not a number, and a set without data each give an empty
        // optional instead of an empty preview.
        QVERIFY(!demo::subidaDePrecios(datos, {}, kHoyDePrecios));
        QVERIFY(!demo::subidaDePrecios(datos, {{QStringLiteral("porcentaje"), QStringLiteral("tres")}}, kHoyDePrecios));
        QVERIFY(!demo::subidaDePrecios(Json::object(), {{QStringLiteral("porcentaje"), QStringLiteral("3")}}, kHoyDePrecios));
    }

    // A product offered away from the catalogue, by its key or its name, against the catalogue's price.
    void ofertas_data()
    {
        QTest::addColumn<QByteArray>("cliente");
        QTest::addColumn<QStringList>("fallos");
        const auto fila = [](const char* nombre, const char* cliente, QStringList fallos = {}) {
            QTest::newRow(nombre) << QByteArray(cliente) << fallos;
        };
        // `web-basica` finds the catalogue's `web_basica`: hyphens and underscores count as the
        // same in a key.
        fila("al precio del catálogo, por su clave con guiones",
             R"({"/calculadora": {"opciones": [{"packs": [{"clave": "web-basica", "nombre": "Básica", "precio": 39, "periodo": "mes"}]}]}})");
        // The key `citas` is not in the catalogue, so the product is found by its name, whatever
        // its capitals. 15 a month then fails against 29.
        fila("por su nombre, sin acentos ni mayúsculas, a otro precio",
             R"({"/calculadora": {"opciones": [{"extras": [{"clave": "citas", "nombre": "reservas ONLINE", "precio": 15, "periodo": "mes"}]}]}})",
             {QStringLiteral("cliente /calculadora opciones.0.extras.0 «reservas ONLINE»: 15.00 al mes, y el catálogo (jefe /admin/catalogo planes.1) lo vende a 29.00 al mes")});
        // The key wins over the unrelated name. With no `periodo` the price is read as paid once,
        // and since the plan has no such price the message lists those it does have.
        fila("una vez lo que se vende por mes",
             R"({"/inicio": {"sugerencias": [{"nombre": "Ficha a punto", "clave": "web-basica", "precio": 120}]}})",
             {QStringLiteral("cliente /inicio sugerencias.0 «Ficha a punto»: 120.00 una vez, y el catálogo (jefe /admin/catalogo planes.0) no lo vende una vez: 39.00 al mes, 390.00 al año")});
        // The shop's catalogue plays two parts: its plans are held to the team's, and its packs,
        // which the team's lacks, become the reference for the rest. So 180 in the portfolio fails
        // against the shop's own 200. The pack there has no name, and its `slug` stands in the
        // message.
        fila("la tienda contra el catálogo del equipo",
             R"({"/catalogo": {"planes": [{"clave": "web-basica", "nombre": "Web Básica", "precio_mes": 39, "precio_anual": 350}],
                               "packs": [{"slug": "logo", "nombre": "Logotipo", "precio": 200}]},
                 "/portfolio": {"proyectos": [{"pack": {"slug": "logo", "precio": 180}}]}})",
             {QStringLiteral("cliente /catalogo planes.0 «Web Básica»: 350.00 al año, y el catálogo (jefe /admin/catalogo planes.0) lo vende a 390.00 al año"),
              QStringLiteral("cliente /portfolio proyectos.0.pack «logo»: 180.00 una vez, y el catálogo (cliente /catalogo packs.0) lo vende a 200.00 una vez")});
        // `nombre` is the business the idea is for, so the product is taken from `plan` and shown
        // by `plan_nombre`.
        fila("un plan que se propone, por su clave",
             R"({"/equipo/oportunidades": {"ideas": [{"plan": "web_basica", "nombre": "Bar", "plan_nombre": "Web", "precio_mes": 35}]}})",
             {QStringLiteral("cliente /equipo/oportunidades ideas.0 «Web»: 35.00 al mes, y el catálogo (jefe /admin/catalogo planes.0) lo vende a 39.00 al mes")});
        // 25 differs from the catalogue's 29 without failing: a contracted service is a record of
        // what was agreed, not an offer.
        fila("el servicio contratado guarda su precio",
             R"({"/servicios/9": {"servicio": {"nombre": "Reservas online", "precio": 25, "periodicidad": "mensual"}}})");
        fila("lo que el catálogo no tiene",
             R"({"/calculadora": {"opciones": [{"packs": [{"clave": "dominio", "nombre": "Dominio propio", "precio": 15, "periodo": "año"}]}]}})");
    }
    void ofertas()
    {
        QFETCH(QByteArray, cliente);
        QFETCH(QStringList, fallos);
        // The expected messages quote positions such as planes.1, so reordering these plans would
        // break the rows.
        const Json jefe = json::leer(R"({"/admin/catalogo": {"planes": [
            {"clave": "web_basica", "nombre": "Web Básica", "precio_mes": 39, "precio_anual": 390},
            {"clave": "reservas", "nombre": "Reservas online", "precio_mes": 29, "precio_anual": 290}]}})");
        const Json datos = json::leer(cliente);
        // The sets are passed as pointers, so both must outlive the call. The label beside each is
        // the word that opens its paths in the messages.
        compararFallosDePrecio(demo::ofertasFueraDeCatalogo({{QStringLiteral("jefe"), &jefe}, {QStringLiteral("cliente"), &datos}}), fallos);
    }

    // A product shown away from its record: its name, what it includes, its description, the changes a
    // month it promises and any amount a text says of it.
    void fichas_data()
    {
        QTest::addColumn<QByteArray>("cliente");
        QTest::addColumn<QStringList>("fallos");
        const auto fila = [](const char* nombre, const char* cliente, QStringList fallos = {}) {
            QTest::newRow(nombre) << QByteArray(cliente) << fallos;
        };
        // Nothing fails here: the name, the list, the description and the 49 € of the search text
        // all agree, and "Un cambio al mes" matches `mejoras_mes` 1. The plan's absent yearly
        // price is not a failure.
        fila("la tienda como el catálogo del equipo",
             R"({"/catalogo": {"planes": [{"clave": "web-basica", "nombre": "Web Básica", "incluye": ["Dominio", "Un cambio al mes"], "precio_mes": 39}],
                               "packs": [{"slug": "correo", "nombre": "Campaña de correo", "precio": 49, "periodo": "mes", "descripcion": "Correos a tus clientes."}]},
                 "/inicio": {"sugerencias": [{"nombre": "Campaña de correo", "texto": "Correos a tus clientes.", "precio": 49, "periodo": "mes", "clave": "correo"}]},
                 "/buscar": {"resultados": [{"tipo": "catalogo", "titulo": "Campaña de correo", "texto": "Desde 49 € al mes"}]}})");
        // Names are compared letter by letter here, so one small b is enough to fail. The changed
        // list fails twice: once against the catalogue's list, and once because two changes a
        // month exceed the plan's 1.
        fila("la tienda con otro nombre y otra lista",
             R"({"/catalogo": {"planes": [{"clave": "web-basica", "nombre": "Web básica", "incluye": ["Dominio", "Dos cambios al mes"], "precio_mes": 39}]}})",
             {QStringLiteral("cliente /catalogo planes.0: se llama «Web básica», y en el catálogo (jefe /admin/catalogo planes.0) «Web Básica»"),
              QStringLiteral("cliente /catalogo planes.0: incluye «Dominio · Dos cambios al mes», y el catálogo (jefe /admin/catalogo planes.0) «Dominio · Un cambio al mes»"),
              QStringLiteral("cliente /catalogo planes.0: incluye «Dos cambios al mes» y sus mejoras al mes son 1")});
        fila("una sugerencia con su propio nombre y otra descripción",
             R"({"/catalogo": {"packs": [{"slug": "correo", "nombre": "Campaña de correo", "precio": 49, "periodo": "mes", "descripcion": "Correos a tus clientes."}]},
                 "/inicio": {"sugerencias": [{"nombre": "Correo de Navidad", "texto": "Listo en dos días.", "precio": 49, "periodo": "mes", "clave": "correo"}]}})",
             {QStringLiteral("cliente /inicio sugerencias.0: se llama «Correo de Navidad», y en el catálogo (cliente /catalogo packs.0) «Campaña de correo»"),
              QStringLiteral("cliente /inicio sugerencias.0: dice «Listo en dos días.», y el catálogo (cliente /catalogo packs.0) «Correos a tus clientes.»")});
        // `web` is the first word of `web_basica`, which is enough to find the plan. The price of
        // 39 is right, so just the name is reported.
        fila("un tamaño de la calculadora por las primeras palabras de la clave",
             R"({"/calculadora": {"opciones": [{"clave": "sitio", "texto": "Una web", "packs": [{"clave": "web", "nombre": "Web sencilla", "precio": 39, "periodo": "mes"}]}]}})",
             {QStringLiteral("cliente /calculadora opciones.0.packs.0: se llama «Web sencilla», y en el catálogo (jefe /admin/catalogo planes.0) «Web Básica»")});
        // An amount is tied to the product named with it. 390 a year is right, while "2.900,00"
        // reads as 2900 in Spanish notation and fails against 290. The 89,00 € names no product
        // and is passed over, but a catalogue result with an unknown title fails whatever its
        // amount.
        fila("importes en los textos",
             R"({"/buscar": {"resultados": [{"tipo": "catalogo", "titulo": "Web Básica", "texto": "Desde 35 € al mes"},
                                            {"tipo": "catalogo", "titulo": "Web para tu negocio", "texto": "Desde 690 €"}]},
                 "/peticiones/4": {"mensajes": [{"texto": "Te propongo la Web Básica por 390 € al año y Reservas online por 2.900,00 € al año."},
                                                {"texto": "Tu cuota de 89,00 € está pendiente."}]}})",
             {QStringLiteral("cliente /buscar resultados.0.texto: «35 € al mes» de «Web Básica», y el catálogo (jefe /admin/catalogo planes.0) lo vende a 39.00 al mes, 390.00 al año"),
              QStringLiteral("cliente /buscar resultados.1: «Web para tu negocio» no está en el catálogo"),
              QStringLiteral("cliente /peticiones/4 mensajes.0.texto: «2.900,00 € al año» de «Reservas online»")});
        fila("un servicio contratado guarda su nombre y su precio",
             R"({"/servicios/9": {"servicio": {"nombre": "Web Básica", "plan": "web_basica", "precio": 45, "periodicidad": "mensual", "incluye": ["Otra cosa"]}}})");
    }
    void fichas()
    {
        QFETCH(QByteArray, cliente);
        QFETCH(QStringList, fallos);
        // `mejoras_mes` is the figure that a line such as "Dos cambios al mes" is held to. The
        // second plan states neither that nor a list.
        const Json jefe = json::leer(R"({"/admin/catalogo": {"planes": [
            {"clave": "web_basica", "nombre": "Web Básica", "precio_mes": 39, "precio_anual": 390, "incluye": ["Dominio", "Un cambio al mes"], "mejoras_mes": 1},
            {"clave": "reservas", "nombre": "Reservas online", "precio_mes": 29, "precio_anual": 290}]}})");
        const Json datos = json::leer(cliente);
        compararFallosDePrecio(demo::fichasFueraDeCatalogo({{QStringLiteral("jefe"), &jefe}, {QStringLiteral("cliente"), &datos}}), fallos);
    }

    // Both shipped sets sell each product of the catalogue at the catalogue's price, and show it as the
    // catalogue words it.
    void ofertasEnLosConjuntos()
    {
        // This check must come first, for the lines below dereference both optionals.
        QVERIFY(cargados());
        QStringList fallos = demo::ofertasFueraDeCatalogo({{QStringLiteral("jefe"), &jefe_->datos()}, {QStringLiteral("cliente"), &cliente_->datos()}});
        fallos << demo::fichasFueraDeCatalogo({{QStringLiteral("jefe"), &jefe_->datos()}, {QStringLiteral("cliente"), &cliente_->datos()}});
        QVERIFY2(fallos.isEmpty(), qPrintable(avisarFallosDePrecio(fallos)));
    }

    // Both shipped sets as the app receives them: every price holds to its plan or its changes, and the
    // rises and every preview hold to the services, on the day they are read.
    void enLosConjuntos()
    {
        QVERIFY(cargados());
        QStringList fallos;
        for (const ServidorDemo* s : {&*cliente_, &*jefe_})
            fallos << demo::preciosFueraDePlan(s->datos());
        // Kept as text because each value goes straight into the address of the request.
        for (const char* pct : {"3.0", "2.5", "10.0"}) {
            // Asking through `responder` covers the path and the reading of its query as well, not
            // just the rule behind them.
            const ServidorDemo::Respuesta r = jefe_->responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1/equipo/precios?porcentaje=") + QLatin1String(pct)));
            QCOMPARE(r.estado, 200);
            // Held by value, because the parsed reply is a temporary that ends with this
            // statement.
            const Json vista = json::lista(json::leer(r.cuerpo), "vista");
            // An empty preview would mean the page offers nothing to raise, so it is refused
            // before the rule is asked.
            QVERIFY(!vista.empty());
            // The day comes from the clock here, unlike in the small sets: the preview was just
            // made for today and must be judged on the same day.
            fallos << demo::subidasQueNoCuadran(jefe_->datos(), vista, reloj().date());
        }
        // The rises already in the set are checked again for each of the three percentages, so one
        // fault there would be listed three times.
        fallos.removeDuplicates();
        QVERIFY2(fallos.isEmpty(), qPrintable(avisarFallosDePrecio(fallos)));
        // The rises the page lists count what they state.
        const Json precios = json::leer(jefe_->responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1/equipo/precios"))).cuerpo);
        // Without this the loop below would pass on an empty list.
        QVERIFY(!json::lista(precios, "subidas").empty());
        // In the page's reply `servicios` is a number, the count of what the rise reaches, so zero
        // or an absent count fails.
        for (const Json& s : json::lista(precios, "subidas"))
            QVERIFY2(json::numero(s, "servicios").value_or(0) > 0, json::escribir(s).constData());
    }
};

// QTEST_MAIN supplies the `main` that runs the slots. The .moc include after it is needed because
// a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(PruebaDemoPrecios)
#include "prueba_demo_precios.moc"
