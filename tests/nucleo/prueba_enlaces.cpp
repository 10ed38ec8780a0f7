/*
 * Checks what happens when the app follows a link or a notice's payload: which page opens and with
 * which arguments, which requests go out, and what message appears. Each test puts a user or a
 * pending payment into the session, launches abrirDestino on the window's navigator, and polls
 * until the asynchronous work shows its effect. Pages are recorded by PaginasFalsas and HTTP
 * answers come from the scripted server in EntornoApi. A session, window and root page are built
 * before every test or data row, and cleanup drops the window before the session that its pages
 * use.
 */
#include <QtTest>

#include "api.h"
#include "enlaces.h"
#include "entorno.h"
#include "entorno_api.h"
#include "paginas_falsas.h"
#include "sitio.h"
#include "tareas.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"

namespace {

// The five users differ only in the fields that the expectations turn on: rol, empleado, permisos
// and puede. For example, kEmpleado and kEmpleadoDinero are both employees with rol "cliente", but
// only the one with puede.dinero gets PagosPagina.
const Json kDueno = {{"id", 1}, {"rol", "cliente"}, {"nombre", "Ana"}};
const Json kEmpleado = {{"id", 2}, {"rol", "cliente"}, {"empleado", true}, {"permisos", {"reservas"}}};
const Json kEmpleadoDinero = {{"id", 3}, {"rol", "cliente"}, {"empleado", true}, {"puede", {{"dinero", true}}}};
const Json kEquipo = {{"id", 4}, {"rol", "soporte"}};
const Json kJefe = {{"id", 5}, {"rol", "jefe"}, {"puede", {{"dinero", true}, {"ver_todas_las_cuentas", true}}}};

Json usuarioDe(const QString& quien)
{
    if (quien == QLatin1String("dueno"))
        return kDueno;
    if (quien == QLatin1String("empleado"))
        return kEmpleado;
    if (quien == QLatin1String("empleadoDinero"))
        return kEmpleadoDinero;
    if (quien == QLatin1String("equipo"))
        return kEquipo;
    // "jefe" has no branch of its own: any name not matched above yields kJefe, so a new user in
    // the data rows also needs a branch here.
    return kJefe;
}

} // namespace

class PruebaEnlaces : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after the session, so implicit destruction, which runs in reverse order, also
    // removes the window first.
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    // Not owned here: init takes it from empezar for each test, and it must not be used once marco
    // has been reset.
    Navegador* nav = nullptr;

    // Returns an empty string when no message is on screen, so comparing with QString() asserts
    // that nothing is being shown, whatever text the messenger may still hold.
    QString snack() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }

private Q_SLOTS:
    // QtTest calls this before each data row as well as each plain test, so recorded pages,
    // requests and the refresh counter never carry over between rows.
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        e->api->escalaLimites = 0.05;
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(900, 700);
        // This root page accounts for the depth of 1 that rows expecting no new page compare
        // against.
        nav = marco->empezar(new Pagina(QStringLiteral("Casa")));
        marco->show();
        falsas = std::make_unique<PaginasFalsas>(kPaginasDeOtros);
    }
    void cleanup()
    {
        // Does nothing when the test has already destroyed the window, as pagoConLaVentanaCerrada
        // does.
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
    }

    // Each kind of target, from a link or from a notice's payload, opens its screen for the role.
    void abreLaPaginaPorTipoYRol_data()
    {
        QTest::addColumn<QString>("origen"); // a link, or the JSON of a notice's payload
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("pagina"); // empty: nothing is opened
        QTest::addColumn<QString>("args");

        const QString web = QStringLiteral("https://") + sitio::dominio();
        QTest::newRow("peticion cliente") << "korvela://peticion/15" << "dueno" << "PeticionPagina"
                                          << R"({"id":15,"equipo":false})";
        // The payload names both a request and a payment, and the request wins. Its id arrives as
        // the string "12" but is expected as the number 12.
        QTest::newRow("peticion equipo, aviso") << R"({"peticion":"12","pago":3})" << "equipo" << "PeticionPagina"
                                                << R"({"id":12,"equipo":true})";
        // The id is taken from the middle of the path: "/servicios/7/pagos" gives 7, and the
        // trailing segment does not turn it into a payments target.
        QTest::newRow("servicio web") << web + "/panel/abrir/servicios/7/pagos" << "dueno" << "ServicioPagina"
                                      << R"({"id":7,"equipo":false})";
        QTest::newRow("servicio aviso equipo") << R"({"servicio":9})" << "jefe" << "ServicioPagina"
                                               << R"({"id":9,"equipo":true})";
        QTest::newRow("citas cliente") << "korvela://reuniones" << "dueno" << "CitasPagina" << R"({"cliente":true})";
        QTest::newRow("citas equipo aviso") << R"({"cita":4})" << "equipo" << "CitasPagina" << R"({"cliente":false})";
        QTest::newRow("pagos dueño") << "korvela://mis-pagos" << "dueno" << "PagosPagina" << R"({"cliente":true})";
        QTest::newRow("pagos empleado sin dinero") << "korvela://pagos" << "empleado" << "" << "";
        // An employee with money access gets the same arguments as the owner, cliente true; the
        // team's row below, for kJefe, expects false.
        QTest::newRow("pagos empleado con dinero") << "korvela://pagos" << "empleadoDinero" << "PagosPagina"
                                                   << R"({"cliente":true})";
        QTest::newRow("pagos equipo sin dinero") << R"({"pago":3})" << "equipo" << "" << "";
        QTest::newRow("pagos jefe") << R"({"pago":3})" << "jefe" << "PagosPagina" << R"({"cliente":false})";
        QTest::newRow("pedir") << "korvela://pedir" << "dueno" << "PedirPagina"
                               << R"({"servicio":null,"titulo":"","descripcion":"","prioridad":"normal","adjuntos":[]})";
        QTest::newRow("bandeja equipo") << "korvela://bandeja" << "equipo" << "BandejaPagina" << "{}";
        QTest::newRow("bandeja cliente") << "korvela://bandeja" << "dueno" << "" << "";
        QTest::newRow("reservas aviso cliente") << R"({"reserva_espera":"8"})" << "dueno" << "ReservasPagina" << "{}";
        QTest::newRow("reservas equipo") << R"({"reserva":8})" << "equipo" << "" << "";
        const QString codigo = QStringLiteral("abcdefghijklmnopqrstuvw1");
        // Only the code reaches the arguments; the "cafe" segment of the path does not.
        QTest::newRow("tarjeta cliente") << web + "/f/cafe/" + codigo << "dueno" << "FidelizacionPagina"
                                         << QStringLiteral(R"({"codigo":"%1"})").arg(codigo);
        QTest::newRow("tarjeta equipo") << web + "/f/cafe/" + codigo << "equipo" << "" << "";
        QTest::newRow("bono aviso") << QStringLiteral(R"({"bono":"%1"})").arg(codigo) << "empleado" << "BonoPagina"
                                    << QStringLiteral(R"({"codigo":"%1"})").arg(codigo);
        // A three-character code is not accepted as a voucher, so the notice falls back to the
        // notices page, whereas the 24-character code in the row above opens BonoPagina.
        QTest::newRow("bono corto aviso: avisos") << R"({"bono":"abc"})" << "dueno" << "AvisosPagina" << "{}";
        QTest::newRow("bonos") << "korvela://bonos" << "dueno" << "BonosPagina" << "{}";
        QTest::newRow("codigo") << "korvela://proyectos/31" << "jefe" << "CodigoPagina" << R"({"id":31})";
        QTest::newRow("codigo aviso") << R"({"proyecto":32})" << "jefe" << "CodigoPagina" << R"({"id":32})";
        QTest::newRow("contacto") << "korvela://contacto/5" << "dueno" << "ContactoPagina" << R"({"id":5})";
        // An id that is not a number still opens the contact list, with cuenta null; compare
        // "peticion/abc" below, which opens nothing.
        QTest::newRow("contactos sin id") << "korvela://contactos/x" << "dueno" << "ContactosPagina"
                                          << R"({"cuenta":null,"embebida":false})";
        QTest::newRow("avisos") << "korvela://avisos" << "equipo" << "AvisosPagina" << "{}";
        // An unknown word must still parse into a Destino, because the test verifies that one
        // exists before launching it; it just leads to no page.
        QTest::newRow("inicio") << "korvela://desconocido" << "dueno" << "" << "";
        QTest::newRow("peticion sin id: inicio") << "korvela://peticion/abc" << "dueno" << "" << "";
    }
    // Runs one row through the whole path: parse the origin, launch the target as the given user,
    // then check either that nothing opened or that exactly one page did, on top, with the
    // expected arguments.
    void abreLaPaginaPorTipoYRol()
    {
        QFETCH(QString, origen);
        QFETCH(QString, quien);
        QFETCH(QString, pagina);
        QFETCH(QString, args);
        // Must be set before launching, since abrirDestino receives no user and can only take the
        // role from the session.
        e->api->usuario = usuarioDe(quien);
        // A leading brace marks a notice's payload; anything else is parsed as a link. The first
        // arm is wrapped explicitly so that both arms of the conditional have the same optional
        // type.
        std::optional<Destino> d = origen.startsWith(QLatin1Char('{'))
                                       ? std::optional<Destino>(Destino::deAviso(json::leer(origen.toUtf8())))
                                       : Destino::de(origen);
        QVERIFY(d);
        bool acabado = false;
        // The lambda takes everything as parameters and captures nothing. Parameters are copied
        // into the coroutine frame, while the closure itself is a temporary that is gone once this
        // statement ends, so captures would dangle after the first suspension.
        lanzar([](Navegador* n, Api* a, Destino des, bool* fin) -> QCoro::Task<> {
            QCoro::Task<> abrir = abrirDestino(n, a, des);
            co_await abrir;
            *fin = true;
        }(nav, e->api.get(), *d, &acabado));
        if (pagina.isEmpty()) {
            // Waiting for the coroutine to end comes first; without it, an empty list could just
            // mean that the page had not opened yet.
            QTRY_VERIFY(acabado);
            QVERIFY(falsas->abiertas().isEmpty());
            QCOMPARE(nav->profundidad(), 1);
            return;
        }
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        const PaginaAbierta& a = falsas->abiertas().first();
        QCOMPARE(a.nombre, pagina);
        QCOMPARE(a.args, json::leer(args.toUtf8()));
        QCOMPARE(nav->arriba(), a.pagina.data());
        if (pagina == QLatin1String("BandejaPagina"))
            QCOMPARE(a.pagina->titulo(), QStringLiteral("Bandeja"));
        // It completes only when the opened page closes.
        QVERIFY(darVueltas(2));
        QVERIFY(!acabado);
        // Closing the page is what lets the awaited abrirDestino finish, which then sets acabado.
        a.pagina->cerrar();
        QTRY_VERIFY(acabado);
    }

    // The same client target depends on who is looking: kJefe gets the page, with dinero true in
    // its arguments, while kDueno gets none. A client target without an id resolves to no page
    // even for kJefe.
    void clienteDespuesDeVerComo()
    {
        e->api->usuario = kJefe;
        lanzar(abrirDestino(nav, e->api.get(), Destino(QStringLiteral("cliente"), 40)));
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ClientePagina")});
        QCOMPARE(falsas->abiertas().first().args, (Json{{"id", 40}, {"dinero", true}}));

        falsas->olvidar();
        e->api->usuario = kDueno;
        // paginaDeDestino takes the user as an argument and returns its answer directly, so these
        // checks need neither the navigator nor any waiting.
        QCOMPARE(paginaDeDestino(Destino(QStringLiteral("cliente"), 40), kDueno), std::nullopt);
        QCOMPARE(paginaDeDestino(Destino(QStringLiteral("cliente")), kJefe), std::nullopt);
    }

    void refrescarRecargaSinAbrirNada()
    {
        e->api->usuario = kDueno;
        // Read before launching, because a QCoro task starts running as soon as it is called and
        // could raise the counter before the next line.
        const int antes = e->api->refresco();
        lanzar(abrirDestino(nav, e->api.get(), *Destino::de(QStringLiteral("korvela://cobro-automatico"))));
        QTRY_COMPARE(e->api->refresco(), antes + 1);
        QVERIFY(falsas->abiertas().isEmpty());
    }

    // The return from the payment page: by session, by the payment under way, both or neither.
    void comprobarPago_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<int>("enCurso"); // 0: none
        QTest::addColumn<QString>("confirmar"); // the answer to POST /pagos/confirmar; "500": a failure
        QTest::addColumn<QString>("estado");    // the payment's state
        QTest::addColumn<QStringList>("llamadas");
        QTest::addColumn<bool>("gracias");

        QTest::newRow("sesion confirmada") << "korvela://pago?session_id=cs_abc" << 0 << "true" << "" << QStringList{"POST /pagos/confirmar"} << true;
        // The session is asked first; confirmado false leads on to the state of payment 5, and
        // "pagado" there is enough for the thanks.
        QTest::newRow("sesion sin confirmar, estado pagado") << "korvela://pago?session_id=cs_abc" << 5 << "false" << "pagado"
                                                             << QStringList{"POST /pagos/confirmar", "GET /pagos/5/estado"} << true;
        // The id does not start with "cs_" as in the other rows, and no confirmation is requested
        // for it; only payment 6 is looked up.
        QTest::newRow("sesion ajena: solo el estado") << "korvela://pago?session_id=xx_1" << 6 << "" << "pendiente"
                                                      << QStringList{"GET /pagos/6/estado"} << false;
        // The state is scripted as "pagado" on purpose: if the code went on to ask after the
        // failure, both the request list and the message would differ.
        QTest::newRow("confirmar falla: no pregunta el estado") << "korvela://pago?session_id=cs_abc" << 7 << "500" << "pagado"
                                                                << QStringList{"POST /pagos/confirmar"} << false;
        QTest::newRow("nada que comprobar") << "korvela://pago" << 0 << "" << "" << QStringList{} << false;
    }
    // Scripts both answers for every row, even those that expect no request, then compares the
    // exact sequence of requests the server received.
    void comprobarPago()
    {
        QFETCH(QString, enlace);
        QFETCH(int, enCurso);
        QFETCH(QString, confirmar);
        QFETCH(QString, estado);
        QFETCH(QStringList, llamadas);
        QFETCH(bool, gracias);
        e->api->usuario = kDueno;
        // Zero leaves pagoEnCurso unset, which is different from a payment numbered 0.
        if (enCurso)
            e->api->pagoEnCurso = enCurso;
        if (confirmar == QLatin1String("500"))
            e->servidor.responderApi("POST", "/pagos/confirmar", Guion::json({{"error", "No"}}, 500));
        else
            e->servidor.responderApi("POST", "/pagos/confirmar", Guion::json({{"confirmado", confirmar == "true"}}));
        e->servidor.responderApi("GET", QStringLiteral("/pagos/%1/estado").arg(enCurso), Guion::json({{"estado", json::s(estado)}}));
        const int antes = e->api->refresco();
        lanzar(abrirDestino(nav, e->api.get(), *Destino::de(enlace)));
        // The counter rises once in every row, including the failed and the empty one, so it
        // serves as the signal that the check is over.
        QTRY_COMPARE(e->api->refresco(), antes + 1);
        QStringList hechas;
        for (const Recibida& r : e->servidor.recibidas())
            hechas << QString::fromLatin1(r.metodo) + QLatin1Char(' ') + r.rutaApi();
        QCOMPARE(hechas, llamadas);
        // The pending payment is forgotten whatever the outcome, even when confirmation failed or
        // the state is still "pendiente".
        QVERIFY(!e->api->pagoEnCurso);
        QCOMPARE(snack(), gracias ? QStringLiteral("¡Gracias! Pago confirmado.") : QString());
        QVERIFY(falsas->abiertas().isEmpty());
    }

    // cancelado takes precedence over the session_id in the same link: there is no request and no
    // reload, and payment 9 stays pending.
    void pagoCanceladoSoloLoDice()
    {
        e->api->pagoEnCurso = 9;
        const int antes = e->api->refresco();
        lanzar(abrirDestino(nav, e->api.get(), *Destino::de(QStringLiteral("korvela://pago?cancelado=1&session_id=cs_1"))));
        QTRY_COMPARE(snack(), QStringLiteral("Pago cancelado: no se ha cobrado nada."));
        // The message can appear before a stray request would arrive, so the server must go quiet
        // before its empty list proves anything.
        QVERIFY(e->esperarCalma());
        QVERIFY(e->servidor.recibidas().isEmpty());
        QCOMPARE(e->api->refresco(), antes);
        QCOMPARE(e->api->pagoEnCurso, std::optional<qint64>(9));
    }

    // The window went away during the check: the screens still reload, nothing is shown.
    void pagoConLaVentanaCerrada()
    {
        e->api->pagoEnCurso = 4;
        e->servidor.responderApi("GET", "/pagos/4/estado", Guion::json({{"estado", "pagado"}}).retenida());
        const int antes = e->api->refresco();
        lanzar(abrirDestino(nav, e->api.get(), *Destino::de(QStringLiteral("korvela://pago"))));
        // The answer is held back so the window is destroyed while the request is truly in flight;
        // resetting it earlier would not exercise the resumption without a window.
        QTRY_COMPARE(e->servidor.retenidas(), 1);
        marco.reset();
        e->servidor.soltar();
        QTRY_COMPARE(e->api->refresco(), antes + 1);
    }
};

// The Q_OBJECT class is defined in a .cpp, so moc's output is included by name below; renaming the
// file means changing that include too.
QTEST_MAIN(PruebaEnlaces)
#include "prueba_enlaces.moc"
