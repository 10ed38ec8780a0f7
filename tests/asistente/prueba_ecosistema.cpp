/*
 * Runs the ecosystem page against a scripted server and checks what it draws and what it sends.
 * Each page test gets a new PantallaPrueba from init() and registers the server's answer before
 * opening the page, because the load starts on opening. Widgets are read back by object name and
 * requests from the server's record, so those names and the exact JSON bodies are pinned here. The
 * tests estados() and chips() call free functions instead and open no page.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "pantalla_prueba.h"
#include "pantallas/asistente/ecosistema.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

// The keys of extra are written at the top level over the base: {{"puede_pausar", true}} adds the
// permission, while a "zonas" key would replace both zones.
Json ecosistemaDePrueba(Json extra = Json::object())
{
    // The gaps matter: Bruno has no "pendientes", "coordinador" or "activo", "sur" has no
    // "pausada", task 41 has a null agent and task 43 a state outside the known ones. Filling them
    // in would drop those cases from loQueSeMuestra().
    Json r = {{"zonas", Json::array({
                  {{"clave", "norte"}, {"nombre", "Zona norte"}, {"pausada", true},
                   {"agentes", Json::array({{{"nombre", "Lía"}, {"coordinador", true}, {"pendientes", 3}, {"activo", true}},
                                            {{"nombre", "Bruno"}}})},
                   {"tareas", Json::array({{{"id", 41}, {"titulo", "Revisar la web"}, {"agente", nullptr}, {"estado", "failed"}},
                                           {{"id", 42}, {"titulo", "Post"}, {"agente", "Bruno"}, {"estado", "in_progress"}},
                                           {{"id", 43}, {"titulo", "Otra"}, {"agente", "Lía"}, {"estado", "rara"}}})}},
                  {{"clave", "sur"}, {"nombre", "Zona sur"}, {"agentes", Json::array()}, {"tareas", Json::array()}},
              })}};
    for (const auto& [k, v] : extra.items())
        r[k] = v;
    return r;
}

} // namespace

// The agent platform's overview: the state labels, the chips, which buttons show, and what an action
// sends, says and reloads.
class PruebaEcosistema : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Not owned here, and cleanup() leaves it set, so it means something only after abrir() in the
    // same test.
    EcosistemaPagina* pagina = nullptr;

    EcosistemaPagina* abrir(const Json& respuesta)
    {
        p->servidor().responderApi("GET", "/ecosistema", Guion::json(respuesta));
        pagina = qobject_cast<EcosistemaPagina*>(p->abrir(QStringLiteral("EcosistemaPagina"), {}, PantallaPrueba::equipo()));
        // A timeout only warns and the page is still returned, so QVERIFY(abrir(...)) shows that
        // the page opened, not that it loaded.
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("el ecosistema no cargó");
        return pagina;
    }
    QWidget* en(const QString& nombre) const { return p->control(nombre); }
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema")).size()); }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        // QVERIFY returns on failure and skips the reset; the next init() then replaces the
        // object.
        QVERIFY(p->soltar());
        p.reset();
    }

    void estados_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("reintentar");
        QTest::newRow("pending") << "pending" << "Pendiente" << false;
        QTest::newRow("queued") << "queued" << "En cola" << false;
        QTest::newRow("in_progress") << "in_progress" << "En marcha" << false;
        QTest::newRow("completed") << "completed" << "Hecha" << false;
        QTest::newRow("failed") << "failed" << "Fallida" << true;
        QTest::newRow("blocked") << "blocked" << "Bloqueada" << true;
        QTest::newRow("cancelled") << "cancelled" << "Cancelada" << true;
        QTest::newRow("expired") << "expired" << "Caducada" << true;
        // A state without a label of its own is shown as received and offers no retry.
        QTest::newRow("otro") << "waiting_human" << "waiting_human" << false;
    }
    void estados()
    {
        QFETCH(QString, estado);
        QFETCH(QString, etiqueta);
        QFETCH(bool, reintentar);
        QCOMPARE(etiquetaTarea(estado), etiqueta);
        QCOMPARE(tareaReintentable(estado), reintentar);
    }

    void chips()
    {
        QCOMPARE(textoChipAgente({{"nombre", "Lía"}, {"coordinador", true}, {"pendientes", 3}}), QStringLiteral("★ Lía · 3"));
        QCOMPARE(textoChipAgente({{"nombre", "Bruno"}, {"pendientes", 0}}), QStringLiteral("Bruno"));
        // The text "true" is not the boolean, so there is no star, and a missing count leaves the
        // bare name just as a 0 does.
        QCOMPARE(textoChipAgente({{"nombre", "Eco"}, {"coordinador", "true"}}), QStringLiteral("Eco"));
    }

    // Without the permission no zone offers pausing; a paused zone still says so. Retry only on the
    // states that offer it; a task without agent reads "—".
    void loQueSeMuestra()
    {
        QVERIFY(abrir(ecosistemaDePrueba()));
        // abrir() waits for the data, not for the widgets, hence the polling before the first
        // lookup.
        QTRY_VERIFY(en(QStringLiteral("zona-norte")));
        QVERIFY(!en(QStringLiteral("pausar")));
        QVERIFY(p->control(QStringLiteral("en-pausa"), en(QStringLiteral("zona-norte"))));
        // The second argument limits the search to that zone; over the whole page this would find
        // the sign of "norte".
        QVERIFY(!p->control(QStringLiteral("en-pausa"), en(QStringLiteral("zona-sur"))));
        QVERIFY(p->control(QStringLiteral("reintentar"), en(QStringLiteral("tarea-41"))));
        QVERIFY(!p->control(QStringLiteral("reintentar"), en(QStringLiteral("tarea-42"))));
        QVERIFY(!p->control(QStringLiteral("reintentar"), en(QStringLiteral("tarea-43"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), en(QStringLiteral("tarea-41")))->text(),
                 QStringLiteral("— · Fallida"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), en(QStringLiteral("tarea-42")))->text(),
                 QStringLiteral("Bruno · En marcha"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), en(QStringLiteral("tarea-43")))->text(),
                 QStringLiteral("Lía · rara"));
        QList<QWidget*> agentes = en(QStringLiteral("zona-norte"))->findChildren<QWidget*>(QStringLiteral("agente"));
        QCOMPARE(agentes.size(), 2);
        QCOMPARE(agentes[0]->accessibleName(), QStringLiteral("★ Lía · 3"));
        QVERIFY(agentes[0]->property("activo").toBool());
        QVERIFY(!agentes[1]->property("activo").toBool());
    }

    void vacio()
    {
        // The permission is granted, yet pausing is offered per zone, so no zones means no button.
        QVERIFY(abrir({{"zonas", Json::array()}, {"puede_pausar", true}}));
        QTRY_VERIFY(p->controles<Saludo>(pagina).size() == 1);
        QVERIFY(!en(QStringLiteral("pausar")));
    }

    // An action says the server's message (or "Hecho.") and reloads; a failure says why and reloads nothing.
    void acciones()
    {
        QVERIFY(abrir(ecosistemaDePrueba({{"puede_pausar", true}})));
        QTRY_VERIFY(en(QStringLiteral("zona-sur")));
        auto* reanudar = p->control<QPushButton>(QStringLiteral("pausar"), en(QStringLiteral("zona-norte")));
        QCOMPARE(reanudar->text(), QStringLiteral("Reanudar"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("pausar"), en(QStringLiteral("zona-sur")))->text(),
                 QStringLiteral("Pausar"));

        p->servidor().responderApi("POST", "/ecosistema/accion", Guion::json({{"ok", true}}));
        reanudar->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        // One load from opening the page plus one reload after the action.
        QTRY_COMPARE(cargas(), 2);
        // Bodies are compared as bytes, so key order and spacing count as well as the values.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/accion")).at(0).cuerpo,
                 QByteArray(R"({"accion":"reanudar_zona","zona":"norte"})"));

        QTRY_VERIFY(en(QStringLiteral("tarea-41")));
        p->servidor().responderApi("POST", "/ecosistema/accion", Guion::json({{"ok", false}, {"message", "Zona ocupada."}}, 409));
        p->control<QPushButton>(QStringLiteral("reintentar"), en(QStringLiteral("tarea-41")))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Zona ocupada."));
        // Without this wait the count below would pass at once, even with a reload about to go
        // out.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 2);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/accion")).at(1).cuerpo,
                 QByteArray(R"({"accion":"reintentar_tarea","tarea_id":41})"));
    }

    void cerradaMientrasCarga()
    {
        // The page is opened directly because abrir() would wait for data that never arrive.
        p->servidor().responderApi("GET", "/ecosistema", Guion::colgado());
        p->abrir(QStringLiteral("EcosistemaPagina"), {}, PantallaPrueba::equipo());
        QTRY_COMPARE(cargas(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaEcosistema)
#include "prueba_ecosistema.moc"
