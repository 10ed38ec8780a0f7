// The card that closes a request thread (the team's reply draft, the client's rating question) on a
// laptop screen (1366×768, the app's theme): it is the list's last item and scrolls with the messages,
// so the conversation keeps its room; the draft shows its lines whole and keeps what is typed in it.
#include <QtTest>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include "clases_prueba.h"
#include "pantallas/peticion/peticion.h"
#include "pantallas/peticion/peticion_hilo.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/marco.h"

namespace {

Json hiloConTarjeta(int mensajes, const Json& extra)
{
    Json lista = Json::array();
    for (int i = 1; i <= mensajes; ++i)
        lista.push_back({{"id", i}, {"autor", "cliente"}, {"nombre", "Ana"}, {"texto", "Mensaje " + std::to_string(i)},
                         {"fecha", "2026-12-14T10:00:00+01:00"}});
    Json p = {{"id", 7}, {"titulo", "Cambiar el horario de la web"}, {"estado", "abierta"}, {"estado_texto", "Abierta"},
              {"abierta", true}, {"cliente", "Panadería Ana"}, {"mensajes", lista}};
    for (const auto& [k, v] : extra.items())
        p[k] = v;
    return p;
}

std::string lineasDeBorrador(int lineas)
{
    QStringList texto;
    for (int i = 1; i <= lineas; ++i)
        texto << QStringLiteral("Hola, Ana: ya está cambiado el horario (%1).").arg(i);
    return texto.join(QLatin1Char('\n')).toStdString();
}

// The list's last row shows this card.
bool esLaUltimaFila(const QListView* lista, const QWidget* tarjeta)
{
    const int filas = lista->model()->rowCount();
    return filas > 0 && lista->indexWidget(lista->model()->index(filas - 1, 0)) == tarjeta;
}

// The card shows whole inside the list's visible area.
bool seVeEntera(const QListView* lista, const QWidget* tarjeta)
{
    return tarjeta->isVisible() && lista->viewport()->rect().contains(tarjeta->geometry());
}

} // namespace

class PruebaBorradorEnPantalla : public PruebaConPantalla {
    Q_OBJECT

    // Opens the thread of request 7 at 1366×768 and waits for its list and cards to settle.
    QListView* abrirHilo(const Json& peticion, bool equipo)
    {
        ServidorPrueba& srv = p->servidor();
        srv.responderApi("GET", "/peticiones/7", Guion::json({{"peticion", peticion}}));
        srv.responderApi("GET", "/peticiones/7/guia",
                         Guion::json({{"guia", {{"pasos", {"Confirmar el horario"}},
                                                {"comprobar", Json::array({{{"i", 0}, {"texto", "Coincide en Google"}}})}}}}));
        srv.responderResto(Guion::json({{"ok", true}}));
        p->marco()->resize(1366, 768);
        if (!p->abrir(QStringLiteral("PeticionPagina"), {{"id", 7}, {"equipo", equipo}},
                      equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return p->control<QListView>(QStringLiteral("mensajes")); }))
            return nullptr;
        if (equipo && !QTest::qWaitFor([this] { return p->control(QStringLiteral("guia")); }))
            return nullptr;
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return p->control<QListView>(QStringLiteral("mensajes"));
    }

private Q_SLOTS:
    // With the card the messages keep at least half the page; scrolled to the newest end, the card
    // shows whole; the draft shows its lines whole up to its most lines, then scrolls.
    void laTarjetaCierraLaConversacion_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("tarjeta");
        QTest::newRow("short draft") << true << 2 << false << "tarjeta-borrador";
        QTest::newRow("long draft, dark") << true << 12 << true << "tarjeta-borrador";
        QTest::newRow("client's rating") << false << 0 << false << "tarjeta-valorar";
    }
    void laTarjetaCierraLaConversacion()
    {
        QFETCH(bool, equipo);
        QFETCH(int, lineas);
        QFETCH(bool, oscuro);
        QFETCH(QString, tarjeta);
        const TemaPrueba tema(oscuro);
        const Json extra = equipo ? Json{{"borrador", lineasDeBorrador(lineas)}}
                                  : Json{{"valoracion", {{"preguntar", true}}}};
        QListView* lista = abrirHilo(hiloConTarjeta(12, extra), equipo);
        QVERIFY(lista);
        QWidget* card = nullptr;
        QTRY_VERIFY((card = p->control(tarjeta)));

        const int pagina = p->pagina()->height();
        QVERIFY2(lista->height() >= pagina / 2, qPrintable(QStringLiteral("%1 of %2 px").arg(lista->height()).arg(pagina)));
        QVERIFY(esLaUltimaFila(lista, card));
        QCOMPARE(lista->model()->rowCount(), 13);
        QVERIFY(card->isAncestorOf(p->control(equipo ? QStringLiteral("enviar-borrador") : QStringLiteral("valorar-bien"))));
        lista->scrollToBottom();
        QTRY_VERIFY2(seVeEntera(lista, card), qPrintable(QStringLiteral("card %1 in a list of %2 px")
                                                              .arg(card->height()).arg(lista->viewport()->height())));
        if (!equipo)
            return;

        // Up to its most lines the draft shows whole; past them it scrolls.
        auto* borrador = p->control<QPlainTextEdit>(QStringLiteral("borrador"));
        QVERIFY(card->isAncestorOf(borrador));
        QTRY_COMPARE(borrador->verticalScrollBar()->maximum() == 0, lineas <= 8);
        QTextCursor fin(borrador->document()->firstBlock().next());
        fin.movePosition(QTextCursor::EndOfBlock);
        const QRect pie = borrador->cursorRect(fin);
        QVERIFY2(pie.bottom() <= borrador->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(pie.bottom()).arg(borrador->viewport()->height())));
    }

    // A thread with no messages yet still says so, above its closing card.
    void sinMensajesConTarjeta_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("tarjeta");
        QTest::newRow("team's draft") << true << "tarjeta-borrador";
        QTest::newRow("client's rating") << false << "tarjeta-valorar";
    }
    void sinMensajesConTarjeta()
    {
        QFETCH(bool, equipo);
        QFETCH(QString, tarjeta);
        const TemaPrueba tema(false);
        const Json extra = equipo ? Json{{"borrador", lineasDeBorrador(2)}} : Json{{"valoracion", {{"preguntar", true}}}};
        QListView* lista = abrirHilo(hiloConTarjeta(0, extra), equipo);
        QVERIFY(lista);
        QWidget* card = nullptr;
        QTRY_VERIFY((card = p->control(tarjeta)));
        QTRY_VERIFY(lista->isVisible() && esLaUltimaFila(lista, card));
        QWidget* vacio = p->control(QStringLiteral("vacio-sobre-mensajes"));
        QVERIFY(vacio && vacio->isVisible() && vacio->height() > 0);
        QVERIFY(vacio->geometry().bottom() <= lista->geometry().top());
    }

    // What the team types into the draft goes in, grows the card without hiding it, and survives a
    // reload that brings the same draft; a new draft from the server takes its place.
    void loEscritoEnElBorradorSobreviveALaRecarga_data()
    {
        QTest::addColumn<QString>("borradorNuevo");
        QTest::addColumn<QString>("queda");
        QTest::newRow("same draft") << "Hola, Ana" << "Hola, Ana: listo.\nUn saludo.";
        QTest::newRow("new draft") << "Hola de nuevo" << "Hola de nuevo";
    }
    void loEscritoEnElBorradorSobreviveALaRecarga()
    {
        QFETCH(QString, borradorNuevo);
        QFETCH(QString, queda);
        const TemaPrueba tema;
        QListView* lista = abrirHilo(hiloConTarjeta(12, {{"borrador", "Hola, Ana"}}), true);
        QVERIFY(lista);
        QTRY_VERIFY(p->control<QPlainTextEdit>(QStringLiteral("borrador")));
        auto* borrador = p->control<QPlainTextEdit>(QStringLiteral("borrador"));
        QWidget* card = p->control(QStringLiteral("tarjeta-borrador"));
        lista->scrollToBottom();
        QTRY_VERIFY(seVeEntera(lista, card));

        QTest::mouseClick(borrador->viewport(), Qt::LeftButton, {}, borrador->viewport()->rect().bottomRight() - QPoint(4, 4));
        QTRY_VERIFY(borrador->hasFocus());
        QTest::keyClicks(borrador, QStringLiteral(": listo."));
        QTest::keyClick(borrador, Qt::Key_Return);
        QTest::keyClicks(borrador, QStringLiteral("Un saludo."));
        QCOMPARE(borrador->toPlainText(), QStringLiteral("Hola, Ana: listo.\nUn saludo."));
        // The draft grew a line: its row grew with it and the newest end still shows it whole.
        QTRY_VERIFY(seVeEntera(lista, card));
        QTRY_COMPARE(lista->visualRect(lista->model()->index(12, 0)).bottom() + 1, lista->viewport()->height());

        // The reload brings a new message, so every row is laid out again.
        p->servidor().responderApi(
            "GET", "/peticiones/7",
            Guion::json({{"peticion", hiloConTarjeta(13, {{"borrador", borradorNuevo.toStdString()}})}}));
        auto* pagina = qobject_cast<PeticionPagina*>(p->pagina());
        QVERIFY(pagina);
        QVERIFY_BIEN(terminar(pagina->recargar()));
        QCOMPARE(pagina->conversacion()->modelo()->mensajes().size(), std::size_t(13));
        QCOMPARE(borrador->toPlainText(), queda);
        QVERIFY(esLaUltimaFila(lista, card));
        QTRY_VERIFY(seVeEntera(lista, card));
        // Whoever was typing goes on typing.
        QTRY_VERIFY(borrador->hasFocus());
        QTest::keyClick(borrador, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(borrador, QStringLiteral("!"));
        QCOMPARE(borrador->toPlainText(), queda + QLatin1Char('!'));
    }

    // In the narrowest window at the largest text size, the card's folding title ends in "…" inside
    // the card rather than being cut by the button's frame; its tooltip and accessible name keep it
    // whole, and it reads whole again once there is room.
    void tituloDelBorradorEnVentanaEstrecha()
    {
        const TemaPrueba tema;
        QVERIFY(abrirHilo(hiloConTarjeta(2, {{"borrador", "Hola, Ana"}}), true));
        QTRY_VERIFY(p->control<QToolButton>(QStringLiteral("plegar-borrador")));
        auto* titulo = p->control<QToolButton>(QStringLiteral("plegar-borrador"));
        QWidget* card = p->control(QStringLiteral("tarjeta-borrador"));
        const QString entero = QStringLiteral("Borrador de Orsen (IA) · solo lo ve el equipo");
        QCOMPARE(titulo->text(), entero);
        p->marco()->resize(420, 760);
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        QTRY_VERIFY2(titulo->text().endsWith(QStringLiteral("…")), qPrintable(titulo->text()));
        QVERIFY2(entero.startsWith(titulo->text().chopped(1)), qPrintable(titulo->text()));
        QCOMPARE(titulo->toolTip(), entero);
        QCOMPARE(titulo->accessibleName(), entero);
        // What it shows fits the button, and the button its card.
        QTRY_VERIFY(titulo->sizeHint().width() <= titulo->width() + 1);
        QVERIFY(titulo->mapTo(card, QPoint(titulo->width(), 0)).x() <= card->width());
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        p->marco()->resize(1366, 768);
        QTRY_COMPARE(titulo->text(), entero);
    }
};

QTEST_MAIN(PruebaBorradorEnPantalla)
#include "prueba_borrador_en_pantalla.moc"
