#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "api.h"
#include "datos_prueba.h"
#include "ayudas.h"
#include "entorno.h"
#include "paginas.h"
#include "paginas_falsas.h"
#include "pantallas/armazon/mas.h"
#include "soporte.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"


namespace {

// Every row as "Group/Row", in the order shown.
QStringList filas(const QList<GrupoMas>& grupos)
{
    // A group without rows leaves no trace in this list, since the title is only written as the
    // prefix of a row: "La app" with "Ajustes" gives "La app/Ajustes".
    QStringList l;
    for (const GrupoMas& g : grupos)
        for (const FilaMas& f : g.filas)
            l << g.titulo + QLatin1Char('/') + f.etiqueta;
    return l;
}

// The same module test the session applies to its signed-in user.
QList<GrupoMas> gruposDe(const Json& usuario)
{
    // The user is captured by value, so the test for modules does not depend on the caller's
    // object.
    return gruposMas(usuario, [usuario](const QString& m) {
        const Json& permisos = json::en(usuario, "permisos");
        if (!permisos.is_array())
            return true;
        for (const Json& p : permisos)
            if (json::comoTexto(p) == m)
                return true;
        return false;
    });
}

// Builds expected rows in the same "Group/Row" form as filas(), so the two lists can be compared
// directly: con("La app", {"Ajustes", "Ayuda"}) gives "La app/Ajustes" and "La app/Ayuda".
QStringList con(const QString& grupo, const QStringList& etiquetas)
{
    QStringList l;
    for (const QString& e : etiquetas)
        l << grupo + QLatin1Char('/') + e;
    return l;
}

const QStringList kApp = con("La app", {"Ajustes", "Ayuda", "Cerrar sesión"});
const QStringList kAppJefe = con("La app", {"Ajustes", "Errores de la app", "Uso de la app", "Ayuda", "Cerrar sesión"});
const QStringList kDescubre = con("Descubre", {"Nuestros proyectos", "Calcula tu proyecto", "Recomendar Korvela"});
// Bare labels, unlike kApp and kDescubre: the cases insert the rows of each role between these
// pieces and pass the whole through con() once. Prefixing them here would put the group's name in
// twice.
const QStringList kTrabajoBase = {"Agenda de la semana", "Reuniones", "Horas", "Días fuera", "Respuestas guardadas",
                                  "Mi cola de hoy"};
const QStringList kTrabajoFinal = {"Redes de los clientes", "Email de los clientes"};
const QStringList kDinero = {"Pagos", "Previsión de cobros", "Cobrar", "Gastos y beneficio", "Margen por cliente"};
// Kept apart from kDinero because other rows can come between the two: the boss with every
// permission has "Clientes en riesgo" and "Mejoras que ofrecer" there.
const QStringList kDineroDespues = {"Pausa por impago", "Subida de precios", "Códigos de descuento", "Pagos a colaboradores"};

// The pages of other areas that the menu opens in these tests.
const QStringList kFalsas = {"PagosPagina",       "CitasPagina",         "AsistentePagina", "MisClientesPagina",
                             "RespuestasEquipoPagina", "EcosistemaVivoPagina", "ChatEcosistemaPagina", "CuentaPagina",
                             "EntrarPagina",      "ContactosPagina",     "CampanasPagina",  "AjustesPagina"};

} // namespace

// The tests share these members and rely on init() and cleanup() around each run. Pages receive
// the session as a raw pointer taken from `e`, so `e` has to outlive `marco`; the order of
// declaration gives that on destruction too, as members are destroyed from last to first.
class PruebaMas : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    QList<QUrl> enlaces;
    // What the replaced link opener answers. A test sets it to false before the click to act out a
    // computer with no mail program.
    bool abreEnlaces = true;

    // The user goes into the session before the page is created, because the page reads its
    // modules from there as well as from the argument. The cast is unchecked: it holds while the
    // registry gives a MasPagina for that name, so the name must stay out of kFalsas.
    MasPagina* abrir(const Json& usuario)
    {
        e->api->usuario = usuario;
        auto* p = static_cast<MasPagina*>(crearPagina(QStringLiteral("MasPagina"), e->api.get(), usuario));
        marco->empezar(p);
        marco->show();
        return p;
    }
    // Looks a row up by its "etiqueta" property, not by the drawn text, and gives nullptr if the
    // user has no such row. The first match wins; "Reuniones" exists in two groups, but no role in
    // these tables has both.
    QWidget* fila(MasPagina* p, const QString& etiqueta)
    {
        for (QWidget* w : p->findChildren<QWidget*>(QStringLiteral("fila-mas")))
            if (w->property("etiqueta").toString() == etiqueta)
                return w;
        return nullptr;
    }
    // Walks the group widgets first, because the title is a property of the group and not of its
    // rows. The result has the form and order of filas(), so the page can be compared with the
    // table. It counts the rows that were built, without asking whether they are visible.
    QStringList filasMostradas(MasPagina* p)
    {
        QStringList l;
        for (QWidget* g : p->findChildren<QWidget*>(QStringLiteral("grupo-mas")))
            for (QWidget* w : g->findChildren<QWidget*>(QStringLiteral("fila-mas")))
                l << g->property("titulo").toString() + QLatin1Char('/') + w->property("etiqueta").toString();
        return l;
    }
    Pagina* arriba() const { return marco->navegador()->arriba(); }
    // Waits with the event loop running until the confirmation dialog is on screen, for at most
    // kEsperaMs. On a timeout `d` may already point to a dialog that exists but is not shown,
    // hence the result depends on `visto` and not on `d` alone.
    QDialog* confirmacion()
    {
        QDialog* d = nullptr;
        const bool visto = QTest::qWaitFor([&] {
            d = marco->findChild<QDialog*>(QStringLiteral("confirmar"));
            return d && d->isVisible();
        }, pruebas::kEsperaMs);
        return visto ? d : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(700, 900);
        falsas = std::make_unique<PaginasFalsas>(kFalsas);
        enlaces.clear();
        abreEnlaces = true;
        // Replaces the opener, so a click on a link is written down and starts no program. The
        // lambda reads abreEnlaces when it is called, which is why a test can still change the
        // answer after init() has run.
        ponerAbridorEnlaces([this](const QUrl& u) {
            enlaces << u;
            return abreEnlaces;
        });
    }
    void cleanup()
    {
        // The order matters: the frame goes first, the event loop turns once so that pending
        // deletions can run, and only then is the session freed. Freeing `e` earlier would leave
        // pages holding a pointer to a session that no longer exists.
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
    }

    // Each case gives a user and the complete menu expected, in order. Neighbouring cases differ
    // in few fields, so a failure points to the role, the permission or the module that decides
    // the row.
    void filasPorRol_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QStringList>("esperado");

        QTest::newRow("dueño del negocio")
            << Json{{"rol", "cliente"}}
            << con("Mi cuenta", {"Mis pagos y facturas", "Reuniones", "Pregunta a Tavi"})
                   + con("Mi negocio", {"Mis clientes", "Tarjeta de fidelización", "Mi tarjeta digital y QR",
                                        "Reseñas de Google", "Publicaciones listas"})
                   + kDescubre + kApp;
        // The inner {"clientes"} becomes a list with one text. Only that module passes, so "Mi
        // negocio" shrinks from the owner's five rows to "Mis clientes".
        QTest::newRow("empleado con clientes")
            << Json{{"rol", "cliente"}, {"empleado", true}, {"permisos", {"clientes"}}}
            << con("Mi cuenta", {"Reuniones", "Pregunta a Tavi"}) + con("Mi negocio", {"Mis clientes"}) + kDescubre + kApp;
        // An empty list is not the same as having no list: every module is refused and the whole
        // "Mi negocio" group disappears, title included.
        QTest::newRow("empleado sin módulos")
            << Json{{"rol", "cliente"}, {"empleado", true}, {"permisos", Json::array()}}
            << con("Mi cuenta", {"Reuniones", "Pregunta a Tavi"}) + kDescubre + kApp;
        // Here every module passes, so the five "Mi negocio" rows return, yet "Mis pagos y
        // facturas" is still absent. That row therefore depends on being an employee and not on
        // the modules.
        QTest::newRow("empleado con permisos que no son lista")
            << Json{{"rol", "cliente"}, {"empleado", true}, {"permisos", "todo"}}
            << con("Mi cuenta", {"Reuniones", "Pregunta a Tavi"})
                   + con("Mi negocio", {"Mis clientes", "Tarjeta de fidelización", "Mi tarjeta digital y QR",
                                        "Reseñas de Google", "Publicaciones listas"})
                   + kDescubre + kApp;
        QTest::newRow("soporte sin permisos")
            << Json{{"rol", "soporte"}}
            << con("Trabajo", kTrabajoBase + kTrabajoFinal + QStringList{"Pregunta a Orsen"}) + kApp;
        QTest::newRow("sin rol cuenta como equipo")
            << Json::object() << con("Trabajo", kTrabajoBase + kTrabajoFinal + QStringList{"Pregunta a Orsen"}) + kApp;
        // The money permission adds rows in two groups: "Lo que se me debe" inside "Trabajo",
        // between the base and final rows, and a "Negocio" group that this user would not have
        // otherwise.
        QTest::newRow("ayudante con dinero")
            << Json{{"rol", "ayudante"}, {"puede", {{"dinero", true}}}}
            << con("Trabajo", kTrabajoBase + QStringList{"Lo que se me debe"} + kTrabajoFinal
                                  + QStringList{"Pregunta a Orsen"})
                   + con("Negocio", kDinero + kDineroDespues + QStringList{"Administración"}) + kApp;
        // The number 1 must not count as true: no money row appears in either group. The real true
        // beside it still brings "Leads cerca de mí", so the permissions are judged one by one.
        QTest::newRow("dinero que no es exactamente true")
            << Json{{"rol", "ventas"}, {"puede", {{"dinero", 1}, {"ventas", true}}}}
            << con("Trabajo", kTrabajoBase + QStringList{"Leads cerca de mí"} + kTrabajoFinal
                                  + QStringList{"Pregunta a Orsen"})
                   + kApp;
        QTest::newRow("zona que lo ve todo")
            << Json{{"rol", "zona"}, {"puede", {{"ver_todas_las_cuentas", true}, {"ver_resumen", true}, {"ver_ecosistema", true}}}}
            << con("Trabajo", kTrabajoBase
                                  + QStringList{"Tablero de zona", "Revisión por muestras", "Lo que falta",
                                                "Contactos de los clientes", "Salud de las webs", "Salud de los servicios"}
                                  + kTrabajoFinal + QStringList{"Ecosistema", "Pregunta a Orsen"})
                   + con("Negocio", {"Resumen", "Clientes en riesgo"}) + kApp;
        QTest::newRow("gestor")
            << Json{{"rol", "gestor"}}
            << con("Trabajo", kTrabajoBase + QStringList{"Tablero de zona"} + kTrabajoFinal
                                  + QStringList{"Pregunta a Orsen"})
                   + kApp;
        // With no "puede" at all, these are the rows that the boss's role gives by itself. The
        // money rows, "Resumen" and "Clientes en riesgo" are absent, while kAppJefe replaces kApp.
        QTest::newRow("jefe sin dinero")
            << Json{{"rol", "jefe"}}
            << con("Trabajo", kTrabajoBase
                                  + QStringList{"Tablero de zona", "Revisión por muestras", "Aprobaciones"}
                                  + kTrabajoFinal
                                  + QStringList{"Hablar con el ecosistema", "Consumo de IA", "Pregunta a Orsen"})
                   + con("Negocio", {"Mejoras que ofrecer", "Dominios", "Administración", "Equipo",
                                     "Registro de actividad", "Opiniones de tus clientes", "Plantillas de proyecto",
                                     "Puesta a punto", "Código de los proyectos", "Vigilante de las webs"})
                   + con("Ecosistema y redes", {"Centro de control", "Modelos de IA", "Así trabaja el ecosistema",
                                                "Redes de Korvela", "Campañas de correo"})
                   + kAppJefe;
        // Fixes the order when every optional row is present, which the smaller cases can't show.
        // "Lo que se me debe" stays out even with the money permission: the assistant with the
        // same permission sees it, the boss does not.
        QTest::newRow("jefe con todo")
            << Json{{"rol", "jefe"},
                    {"puede", {{"dinero", true}, {"ver_todas_las_cuentas", true}, {"ver_resumen", true}, {"ventas", true},
                               {"ver_ecosistema", true}}}}
            << con("Trabajo", kTrabajoBase
                                  + QStringList{"Tablero de zona", "Revisión por muestras", "Lo que falta",
                                                "Contactos de los clientes", "Salud de las webs",
                                                "Salud de los servicios", "Leads cerca de mí", "Aprobaciones"}
                                  + kTrabajoFinal
                                  + QStringList{"Ecosistema", "Hablar con el ecosistema", "Consumo de IA",
                                                "Pregunta a Orsen"})
                   + con("Negocio", QStringList{"Resumen"} + kDinero
                                        + QStringList{"Clientes en riesgo", "Mejoras que ofrecer"} + kDineroDespues
                                        + QStringList{"Dominios", "Administración", "Equipo", "Registro de actividad",
                                                      "Opiniones de tus clientes", "Plantillas de proyecto",
                                                      "Puesta a punto", "Código de los proyectos",
                                                      "Vigilante de las webs"})
                   + con("Ecosistema y redes", {"Centro de control", "Modelos de IA", "Así trabaja el ecosistema",
                                                "Redes de Korvela", "Campañas de correo"})
                   + kAppJefe;
    }
    void filasPorRol()
    {
        QFETCH(Json, usuario);
        QFETCH(QStringList, esperado);
        // The comparison covers order and length, so a row that is moved, repeated or left over
        // fails just like a missing one.
        QCOMPARE(filas(gruposDe(usuario)), esperado);
    }

    // The page draws what the table says, modules read through the session's stored user.
    void laPaginaMuestraLasFilasDeLaSesion()
    {
        // A user with a restricted list is chosen on purpose: a page that ignored the modules
        // would draw four more rows under "Mi negocio" and the comparison would fail.
        const Json usuario = {{"rol", "cliente"}, {"empleado", true}, {"permisos", {"clientes"}},
                              {"nombre", "Ana Pérez"}, {"email", "ana@ejemplo.es"}};
        MasPagina* p = abrir(usuario);
        QCOMPARE(filasMostradas(p), filas(gruposDe(usuario)));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("nombre"))->text(), QStringLiteral("Ana Pérez"));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("email"))->text(), QStringLiteral("ana@ejemplo.es"));
        // The whole text is compared, so this literal has to change together with the version the
        // page shows.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("Korvela 1.28.0"));
        // Texts from the server never become markup.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("nombre"))->textFormat(), Qt::PlainText);
    }

    // The arguments are compared as whole JSON values: an extra key fails as much as a wrong one.
    // The pairs such as gestor and soporte, or client and team, open the same page and differ only
    // in the flag they pass.
    void filasAbrenSuPaginaConSusArgumentos_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<Json>("args");
        const Json cliente = {{"rol", "cliente"}};
        QTest::newRow("pagos del cliente") << cliente << "Mis pagos y facturas" << "PagosPagina" << Json{{"cliente", true}};
        QTest::newRow("reuniones del cliente") << cliente << "Reuniones" << "CitasPagina" << Json{{"cliente", true}};
        QTest::newRow("Tavi") << cliente << "Pregunta a Tavi" << "AsistentePagina" << Json{{"esCliente", true}};
        QTest::newRow("mis clientes de un empleado")
            << Json{{"rol", "cliente"}, {"empleado", true}} << "Mis clientes" << "MisClientesPagina" << Json{{"empleado", true}};
        QTest::newRow("reuniones del equipo") << Json{{"rol", "soporte"}} << "Reuniones" << "CitasPagina"
                                              << Json{{"cliente", false}};
        QTest::newRow("respuestas de un gestor") << Json{{"rol", "gestor"}} << "Respuestas guardadas"
                                                 << "RespuestasEquipoPagina" << Json{{"compartirConTodos", true}};
        QTest::newRow("respuestas de soporte") << Json{{"rol", "soporte"}} << "Respuestas guardadas"
                                               << "RespuestasEquipoPagina" << Json{{"compartirConTodos", false}};
        // "cuenta" must be present with a null value; an object without that key is a different
        // JSON value and would not match.
        QTest::newRow("contactos con su barra") << Json{{"rol", "zona"}, {"puede", {{"ver_todas_las_cuentas", true}}}}
                                                << "Contactos de los clientes" << "ContactosPagina"
                                                << Json{{"cuenta", nullptr}, {"embebida", false}};
        QTest::newRow("ecosistema en vivo") << Json{{"rol", "jefe"}} << "Así trabaja el ecosistema"
                                            << "EcosistemaVivoPagina" << Json{{"periodo", 10}};
        QTest::newRow("chat del ecosistema") << Json{{"rol", "jefe"}} << "Hablar con el ecosistema"
                                             << "ChatEcosistemaPagina" << Json{{"numero", 4}};
        QTest::newRow("ajustes") << Json{{"rol", "jefe"}} << "Ajustes" << "AjustesPagina" << Json::object();
    }
    void filasAbrenSuPaginaConSusArgumentos()
    {
        QFETCH(Json, usuario);
        QFETCH(QString, etiqueta);
        QFETCH(QString, pagina);
        QFETCH(Json, args);
        MasPagina* p = abrir(usuario);
        QWidget* f = fila(p, etiqueta);
        QVERIFY(f);
        QTest::mouseClick(f, Qt::LeftButton);
        // Comparing the whole list shows that one click opened exactly one page. It also has to
        // come before the calls to last(), which need a list that is not empty.
        QTRY_COMPARE(falsas->nombres(), QStringList{pagina});
        QCOMPARE(falsas->abiertas().last().args, args);
        QCOMPARE(falsas->abiertas().last().usuario, usuario);
        QCOMPARE(arriba()->objectName(), QStringLiteral("falsa-") + pagina);
    }

    // A page nobody registered yet opens the registry's own "next version" page. The row is the
    // boss's first one whose page is still missing, since pages keep arriving.
    void paginaSinRegistrarDiceQueLlega()
    {
        const Json jefe{{"rol", "jefe"}};
        std::optional<FilaMas> falta;
        // The filter accepts every module, which agrees with what the page shows for this user, as
        // it has no "permisos" list. `!falta` keeps the first match only, and rows that do
        // something other than open a page are passed over.
        for (const GrupoMas& g : gruposMas(jefe, [](const QString&) { return true; }))
            for (const FilaMas& f : g.filas)
                if (!falta && f.accion == FilaMas::Accion::Pagina && !paginaRegistrada(f.pagina))
                    falta = f;
        if (!falta)
            QSKIP("every page of the boss's menu is registered");
        MasPagina* p = abrir(jefe);
        QTest::mouseClick(fila(p, falta->etiqueta), Qt::LeftButton);
        // The substitute page records the name that was asked for in "pedida", which proves that
        // the click came from the chosen row and not from another unregistered one.
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("proxima-version"));
        QCOMPARE(arriba()->property("pedida").toString(), falta->pagina);
    }

    void tarjetaDeLaCuenta()
    {
        const Json usuario = {{"rol", "soporte"}, {"nombre", "Luis"}};
        MasPagina* p = abrir(usuario);
        QTest::mouseClick(p->findChild<QWidget*>(QStringLiteral("tarjeta-cuenta")), Qt::LeftButton);
        QTRY_COMPARE(falsas->nombres(), QStringList{"CuentaPagina"});
        QCOMPARE(falsas->abiertas().last().usuario, usuario);
    }

    void ayudaEscribeASoporte_data()
    {
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("abre el correo") << true << "";
        QTest::newRow("ningún programa de correo") << false << "No se pudo abrir el enlace.";
    }
    void ayudaEscribeASoporte()
    {
        QFETCH(bool, abre);
        QFETCH(QString, aviso);
        // Set before the click, since the opener's answer decides whether a message appears.
        // init() puts it back to true for the next run.
        abreEnlaces = abre;
        MasPagina* p = abrir({{"rol", "cliente"}});
        QWidget* ayuda = fila(p, QStringLiteral("Ayuda"));
        QCOMPARE(ayuda->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral(KORVELA_SOPORTE));
        QTest::mouseClick(ayuda, Qt::LeftButton);
        QTRY_COMPARE(enlaces.size(), 1);
        // FullyEncoded is needed to see the link as it is sent: the default form of QUrl::toString
        // turns %20 back into spaces, and the comparison would then say nothing about the
        // encoding.
        QCOMPARE(enlaces.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:" KORVELA_SOPORTE "?subject=Ayuda%20con%20la%20app"));
        QTRY_COMPARE(marco->mensajero()->texto(), aviso);
    }

    void asuntoDeAyudaCodificado()
    {
        // Spaces must be written as %20. In a mailto link a "+" is an ordinary plus sign, so
        // form-style encoding would show "Ayuda+con+la+app" as the subject.
        QCOMPARE(enlaceAyuda(QStringLiteral("s@k.es")), QStringLiteral("mailto:s@k.es?subject=Ayuda%20con%20la%20app"));
    }

    void cerrarSesionCancelado()
    {
        MasPagina* p = abrir({{"rol", "cliente"}});
        QTest::mouseClick(fila(p, QStringLiteral("Cerrar sesión")), Qt::LeftButton);
        QDialog* d = confirmacion();
        QVERIFY(d);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Cerrar sesión"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("no"))->text(), QStringLiteral("Cancelar"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("Tendrás que volver a entrar con tu correo y tu contraseña."));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("no")), Qt::LeftButton);
        // The wait comes before looking at the requests: a log-out call still on its way would
        // otherwise be missed and the empty list would prove nothing.
        QVERIFY(e->esperarCalma());
        QVERIFY(e->servidor.recibidas().isEmpty());
        // Compares pointers, so it must be the very same page and not a new one of the same kind.
        // The cast gives both sides the one type that QCOMPARE expects.
        QCOMPARE(arriba(), static_cast<Pagina*>(p));
        QVERIFY(e->api->usuario.has_value());
    }

    void cerrarSesion_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("el servidor contesta") << "ok";
        QTest::newRow("el servidor falla") << "500";
        QTest::newRow("sin conexión") << "cortado";
    }
    // Whatever the server says, the local session goes and the log-in page is the only page left.
    void cerrarSesion()
    {
        QFETCH(QString, respuesta);
        // The answer has to be in place before the click, because the request leaves as soon as
        // the dialog is accepted.
        if (respuesta == QLatin1String("ok"))
            e->servidor.responderApi("POST", "/salir", Guion::json({{"ok", true}}));
        else if (respuesta == QLatin1String("500"))
            e->servidor.responderApi("POST", "/salir", Guion::json({{"ok", false}}, 500));
        else
            e->servidor.responderApi("POST", "/salir", Guion::cortado());
        // Pushed over another page: the log-in page is left alone all the same.
        const Json usuario = {{"rol", "cliente"}};
        // abrir() is not used here because it would make the menu the first page. With "Debajo"
        // under it the depth is 2 before logging out, so the later check for 1 shows that both
        // pages were removed and not just the top one.
        e->api->usuario = usuario;
        marco->empezar(new Pagina(QStringLiteral("Debajo")));
        marco->show();
        auto* p = static_cast<MasPagina*>(crearPagina(QStringLiteral("MasPagina"), e->api.get(), usuario));
        marco->navegador()->meter(p);
        QTest::mouseClick(fila(p, QStringLiteral("Cerrar sesión")), Qt::LeftButton);
        QDialog* d = confirmacion();
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("si")), Qt::LeftButton);
        QTRY_COMPARE(arriba()->objectName(), QStringLiteral("falsa-EntrarPagina"));
        QCOMPARE(marco->navegador()->profundidad(), 1);
        // The request must have reached the server in all three cases, including the one where the
        // connection is cut instead of answered. The two checks after it cover both places where
        // the session lives: the user in memory and the stored token.
        QVERIFY(!e->servidor.recibidasDe("POST", QStringLiteral("/salir")).isEmpty());
        QVERIFY(!e->api->usuario.has_value());
        QVERIFY(!e->almacenEstado->token.has_value());
    }
};

// Supplies main() with the application object that widgets need. The class is declared in a .cpp,
// so its generated moc code has to be included after it.
QTEST_MAIN(PruebaMas)
#include "prueba_mas.moc"
