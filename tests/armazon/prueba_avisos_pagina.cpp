/*
 * Runs the notices page inside a shown frame against a scripted server, and checks what it
 * displays, paints, requests and opens. A test hands its GET answer to abrirPagina, which waits
 * for the data. It then clicks a row or button and compares the requests the server recorded with
 * the model and the unread count held by the api. Frame, api and server are built anew for each
 * test, while the target opener is installed once and writes to a list that init empties.
 */
#include <QtTest>
#include <QListView>
#include <QPainter>
#include <QToolButton>

#include "api.h"
#include "entorno.h"
#include "fechas.h"
#include "pantallas/armazon/avisos.h"
#include "soporte.h"
#include "textos_pintados.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

namespace {

// Builds one notice as the server would send it. A discarded leido leaves the key out, while other
// values go in as given, so a test can send 1 or "true" where a boolean belongs. A null datos also
// leaves its key out.
Json aviso(int id, const Json& leido, const Json& datos = nullptr, const char* tipo = "mensajes")
{
    Json a = {{"id", id}, {"tipo", tipo}, {"titulo", "Aviso " + std::to_string(id)}, {"texto", "Te han contestado"},
              {"fecha", "2026-12-14T10:00:00Z"}};
    if (!leido.is_discarded())
        a["leido"] = leido;
    if (!datos.is_null())
        a["datos"] = datos;
    return a;
}

} // namespace

class PruebaAvisosPagina : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after e, so that it is destroyed before it even without cleanup: its environment
    // holds the raw api pointer that e owns.
    std::unique_ptr<Marco> marco;
    // Set by abrirPagina, which hands the page to marco. The tests never delete it, and it must
    // not be used before abrirPagina has run in the same test.
    AvisosPagina* pagina = nullptr;
    QList<Destino> abiertos;

    void abrirPagina(const Json& respuesta)
    {
        // The answer is scripted before the page exists, so it is ready whenever the page starts
        // its load.
        e->servidor.responderApi("GET", "/avisos", Guion::json(respuesta));
        pagina = new AvisosPagina(e->api.get());
        marco->empezar(pagina);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
    }
    QWidget* hijo(const char* nombre) const { return pagina->findChild<QWidget*>(QString::fromLatin1(nombre)); }
    QListView* vista() const { return pagina->findChild<QListView*>(QStringLiteral("lista-avisos")); }
    // Counts the GETs received so far, the first load included: 1 after abrirPagina, 2 once the
    // page has reloaded.
    int cargas() const { return static_cast<int>(e->servidor.recibidasDe("GET", QStringLiteral("/avisos")).size()); }
    QList<Recibida> leidos() const { return e->servidor.recibidasDe("POST", QStringLiteral("/avisos/leidos")); }
    void tocar(int fila)
    {
        QListView* v = vista();
        QVERIFY(v && v->isVisible());
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view itself. A row that does not exist gives an invalid rectangle and stops here.
        const QRect r = v->visualRect(v->model()->index(fila, 0));
        QVERIFY(r.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Records the target instead of opening a screen. The outer lambda is no coroutine, so the
        // target is noted at the call itself, and only when a navigator came with it.
        ponerAbridorDestinos([this](Navegador* nav, Api*, Destino d) -> QCoro::Task<> {
            if (nav)
                abiertos << d;
            // A coroutine that ends at once, so whoever awaits it carries on. It captures nothing,
            // as the lambda is gone once this line returns.
            return []() -> QCoro::Task<> { co_return; }();
        });
    }
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 700);
        // isVisible is true only when the ancestors are shown too, so the visibility checks need
        // the frame on screen.
        marco->show();
        abiertos.clear();
    }
    void cleanup()
    {
        // The frame goes first, while the api it points to is still alive.
        marco.reset();
        e.reset();
    }

    // In each row exactly one of the three views is expected. Only an explicit false means not
    // available; a missing key does not, and a missing list or one of the wrong type counts as
    // empty.
    void vaciosYNoDisponibles_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("noDisponible");
        QTest::addColumn<bool>("ninguno");
        QTest::addColumn<bool>("lista");
        QTest::newRow("no disponible") << R"({"disponible": false, "avisos": []})" << true << false << false;
        QTest::newRow("sin clave disponible") << R"({"avisos": []})" << false << true << false;
        QTest::newRow("sin lista") << R"({"sin_leer": 0})" << false << true << false;
        QTest::newRow("lista que no es lista") << R"({"avisos": {"a": 1}})" << false << true << false;
        QTest::newRow("con avisos") << R"({"disponible": true, "avisos": [{"id": 1, "titulo": "Hola"}]})" << false << false
                                    << true;
    }
    void vaciosYNoDisponibles()
    {
        QFETCH(QString, respuesta);
        QFETCH(bool, noDisponible);
        QFETCH(bool, ninguno);
        QFETCH(bool, lista);
        abrirPagina(json::leer(respuesta.toUtf8()));
        QCOMPARE(hijo("avisos-no-disponibles")->isVisible(), noDisponible);
        QCOMPARE(hijo("sin-avisos")->isVisible(), ninguno);
        QCOMPARE(vista()->isVisible(), lista);
    }

    // The relative time stands on a line of its own under the text, however long the text: a text
    // past the lines left is cut with "…" above it, never run on into it.
    void horaEnSuLinea_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        // About 530 characters, well past the 200 that the test uses to tell the long rows from
        // the short ones.
        const QString largo = QStringLiteral("Tu web ya está publicada y hemos revisado los formularios de contacto uno por uno. ").repeated(6)
            + QStringLiteral("Revisa los textos cuando puedas.");
        QTest::newRow("corto") << QStringLiteral("Te han contestado") << 600;
        QTest::newRow("largo") << largo << 600;
        QTest::newRow("largo, estrecho") << largo << 420;
        QTest::newRow("sin texto") << QString() << 600;
    }
    void horaEnSuLinea()
    {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        Json a = aviso(1, false);
        a["texto"] = json::s(texto);
        abrirPagina({{"avisos", Json::array({a})}, {"sin_leer", 1}});
        QListView* lista = vista();
        QTRY_VERIFY(lista && lista->isVisible());
        const QModelIndex i = pagina->modelo()->index(0, 0);
        QStyleOptionViewItem op;
        op.widget = lista;
        op.font = lista->font();
        op.palette = lista->palette();
        op.state = QStyle::State_Enabled;
        // The height comes from the delegate's own sizeHint, so the painting is held to the room
        // the delegate asks for.
        op.rect = QRect(0, 0, ancho, lista->itemDelegate()->sizeHint(op, i).height());
        TextosPintados hoja(op.rect.size());
        QPainter pintor(&hoja);
        lista->itemDelegate()->paint(&pintor, op, i);
        pintor.end();

        // The subtitle's lines: the runs in the list's own font (the title's is heavier, the icon's another face), top down.
        QList<TextoPintado> lineas;
        for (const TextoPintado& c : hoja.corridas())
            if (c.fuente.weight() == op.font.weight() && c.fuente.family() == op.font.family() && !c.texto.trimmed().isEmpty())
                lineas << c;
        // Worked out with the same date that aviso() sends, since the wording depends on the day
        // the test runs.
        const QString cuando = haceCuanto(QStringLiteral("2026-12-14T10:00:00Z"));
        QVERIFY(!lineas.isEmpty());
        QVERIFY(lineas.size() <= 4);
        QCOMPARE(lineas.last().texto, cuando);
        // Baseline plus descent is the lowest point of the letters. QRect::bottom() is one less
        // than the real edge: a card 80 high from 0 gives 79, hence the + 1.
        QVERIFY2(lineas.last().origen.y() + QFontMetricsF(op.font).descent() <= op.rect.bottom() + 1, "la hora cae fuera de la tarjeta");
        // Each run must start lower than the one before, which fails if the time shares a line
        // with the text.
        for (int n = 0; n + 1 < lineas.size(); ++n) {
            QVERIFY(lineas.at(n + 1).origen.y() > lineas.at(n).origen.y());
            QVERIFY2(!lineas.at(n).texto.contains(cuando), qPrintable(lineas.at(n).texto));
        }
        if (texto.size() > 200)
            QVERIFY2(lineas.at(lineas.size() - 2).texto.endsWith(QStringLiteral("…")), qPrintable(lineas.at(lineas.size() - 2).texto));
        // With no text the time is the only line, with no blank one above it.
        if (texto.isEmpty())
            QCOMPARE(lineas.size(), 1);
    }

    // Only the boolean true means read; the server's order is kept.
    void soloTrueEsLeido()
    {
        // The 1 and the "true" are near misses that must stay unread, and the last notice has no
        // leido key at all.
        const Json lista = Json::array({aviso(1, true), aviso(2, false), aviso(3, 1), aviso(4, "true"),
                                        aviso(5, Json(Json::value_t::discarded))});
        abrirPagina({{"avisos", lista}, {"sin_leer", 4}});
        ModeloAvisos* m = pagina->modelo();
        QCOMPARE(m->rowCount(), 5);
        const QList<bool> esperado = {true, false, false, false, false};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(m->index(i, 0).data(ModeloAvisos::LeidoRol).toBool(), esperado.at(i));
            QCOMPARE(m->index(i, 0).data().toString(), QStringLiteral("Aviso %1").arg(i + 1));
        }
        // Only the start is compared, because the relative time after the line break changes with
        // the clock.
        QVERIFY(m->index(0, 0).data(ModeloAvisos::SubtituloRol).toString().startsWith(QStringLiteral("Te han contestado\n")));
        QCOMPARE(e->api->sinLeer(), 4);
    }

    void iconos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("icono");
        QTest::newRow("mensajes") << "mensajes" << "chat_bubble_outline";
        QTest::newRow("presupuestos") << "presupuestos" << "request_quote";
        QTest::newRow("reuniones") << "reuniones" << "event";
        QTest::newRow("contactos") << "contactos" << "contact_phone";
        QTest::newRow("web") << "web" << "public";
        QTest::newRow("equipo") << "equipo" << "work_outline";
        // A type without an icon of its own and an empty one both get the general icon.
        QTest::newRow("pagos") << "pagos" << "notifications_none";
        QTest::newRow("vacio") << "" << "notifications_none";
    }
    void iconos()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, icono);
        QCOMPARE(iconoAviso(tipo), icono);
    }

    // A tap marks the notice read by its id, opens its target when it names one, and reloads.
    void tocarMarcaAbreYRecarga_data()
    {
        // JSON text, parsed in the test. "null" makes aviso() drop the key, and the quoted
        // "peticion" is a plain string, so it names no target although it matches a known key.
        QTest::addColumn<QString>("datos");
        QTest::addColumn<QString>("destino"); // empty: nothing opens
        QTest::newRow("peticion") << R"({"peticion": 5})" << "peticion";
        QTest::newRow("sin datos") << "null" << "";
        QTest::newRow("datos que no son mapa") << R"("peticion")" << "";
        QTest::newRow("nada conocido") << R"({"otra": 1})" << "";
    }
    void tocarMarcaAbreYRecarga()
    {
        QFETCH(QString, datos);
        QFETCH(QString, destino);
        abrirPagina({{"avisos", Json::array({aviso(12, false, json::leer(datos.toUtf8())), aviso(13, false)})}, {"sin_leer", 2}});
        e->servidor.responderApi("POST", "/avisos/leidos", Guion::json({{"ok", true}, {"sin_leer", 1}}));
        // Scripted after the first load and before the tap, so the reload brings notice 12 back as
        // read.
        e->servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", Json::array({aviso(12, true), aviso(13, false)})}, {"sin_leer", 1}}));
        QCOMPARE(cargas(), 1);
        tocar(0);
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(leidos().size(), 1);
        QCOMPARE(QString::fromStdString(leidos().first().json().dump()), QStringLiteral(R"({"id":12})"));
        // The server counts the GET before the page has its answer, so the model needs a wait of
        // its own.
        QTRY_VERIFY(pagina->modelo()->index(0, 0).data(ModeloAvisos::LeidoRol).toBool());
        QCOMPARE(e->api->sinLeer(), 1);
        if (destino.isEmpty()) {
            QCOMPARE(abiertos.size(), 0);
        } else {
            QCOMPARE(abiertos.size(), 1);
            QCOMPARE(abiertos.first().tipo(), destino);
            // The 5 comes from {"peticion": 5}: the key gives the type and its value the id.
            QCOMPARE(abiertos.first().id(), std::optional<qint64>(5));
        }
    }

    // Marking fails silently: the list reloads all the same.
    void marcarQueFallaRecargaIgual()
    {
        abrirPagina({{"avisos", Json::array({aviso(12, false)})}});
        e->servidor.responderApi("POST", "/avisos/leidos", Guion::json({{"ok", false}}, 500));
        tocar(0);
        // Only the arrival of a second GET matters here, so no new list is scripted for it.
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(leidos().size(), 1);
    }

    void marcarTodoComoLeido()
    {
        abrirPagina({{"avisos", Json::array({aviso(1, false), aviso(2, false)})}, {"sin_leer", 2}});
        QCOMPARE(e->api->sinLeer(), 2);
        e->servidor.responderApi("POST", "/avisos/leidos", Guion::json({{"ok", true}, {"sin_leer", 0}}));
        e->servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", Json::array({aviso(1, true), aviso(2, true)})}, {"sin_leer", 0}}));
        auto* boton = pagina->findChild<QToolButton*>(QStringLiteral("marcar-todo"));
        QVERIFY(boton);
        QCOMPARE(boton->toolTip(), QStringLiteral("Marcar todo como leído"));
        boton->click();
        QTRY_COMPARE(cargas(), 2);
        // One request covers the whole list, with no ids in it.
        QCOMPARE(QString::fromStdString(leidos().first().json().dump()), QStringLiteral(R"({"todos":true})"));
        QCOMPARE(e->api->sinLeer(), 0);
        QTRY_VERIFY(pagina->modelo()->index(0, 0).data(ModeloAvisos::LeidoRol).toBool());
    }

    // Closed while marking: no crash, nothing opens.
    void cerradaMientrasMarca()
    {
        // The notice names a target, so an open page would go on to open it; the empty list at the
        // end therefore proves something.
        abrirPagina({{"avisos", Json::array({aviso(12, false, {{"peticion", 5}})})}});
        // The answer is held back until soltar(), which keeps the marking unfinished while the
        // page is replaced.
        e->servidor.responderApi("POST", "/avisos/leidos", Guion::json({{"ok", true}}).retenida());
        tocar(0);
        // The request must have reached the server before the page changes, or the test would not
        // catch it halfway.
        QTRY_COMPARE(leidos().size(), 1);
        marco->empezar(new Pagina(QStringLiteral("Otra")));
        e->servidor.soltar();
        // The last checks are that nothing happened, so the late answer has to be dealt with
        // first. From the change of page on, pagina is not touched.
        QTRY_COMPARE(e->api->enCurso(), 0);
        QVERIFY(darVueltas(2));
        QCOMPARE(cargas(), 1);
        QCOMPARE(abiertos.size(), 0);
    }
};

// Supplies main() with an application object. The moc include below is needed because a Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(PruebaAvisosPagina)
#include "prueba_avisos_pagina.moc"
