// How the request thread lays out, read back in each theme: the header and the team's cards take the
// room they need, a short thread sits at the bottom above the composer, and the composer's voice-note
// and send buttons are round and filled, with dictation inside the field's frame.
#include <QtTest>

#include <QAbstractButton>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "aspecto_botones.h"
#include "clases_prueba.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/marco.h"

namespace {

// Makes a request with as many messages as asked, numbered from 1. Odd ones come from the client
// and even ones from the team, so three messages run client, team, client.
Json peticionCorta(int mensajes)
{
    // Starts as an array, so that zero messages are sent as an empty list and not as null.
    Json lista = Json::array();
    for (int i = 1; i <= mensajes; ++i)
        lista.push_back({{"id", i}, {"autor", i % 2 ? "cliente" : "equipo"}, {"nombre", i % 2 ? "Ana" : "Marta"},
                         {"texto", "Mensaje " + std::to_string(i)}, {"fecha", "2026-12-14T10:00:00+01:00"}});
    return {{"id", 7},           {"titulo", "Cambiar el horario de la web"}, {"estado", "abierta"},
            {"estado_texto", "Abierta"}, {"abierta", true},               {"cliente", "Panadería Ana"},
            {"servicio", "Web"}, {"vista_previa", "https://prueba.example/ana"}, {"mensajes", lista}};
}

// Compares channel by channel, and one channel beyond the margin is enough to fail: with 16, a
// difference of 16 in red passes and 17 does not. Transparency is not compared.
bool cercaColor(const QColor& a, const QColor& b, int margen = 16)
{
    return std::abs(a.red() - b.red()) <= margen && std::abs(a.green() - b.green()) <= margen && std::abs(a.blue() - b.blue()) <= margen;
}

// Delivers waiting layout requests at once, so positions read straight afterwards are not those of
// an outdated layout.
void asentar()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

// The screen p comes from the base class. Each test scripts the server and opens the page through
// abrir, and then measures real widgets.
class PruebaHiloDisposicion : public PruebaConPantalla {
    Q_OBJECT

    void abrir(bool equipo, int mensajes, int alto)
    {
        ServidorPrueba& srv = p->servidor();
        srv.responderApi("GET", "/peticiones/7", Guion::json({{"peticion", peticionCorta(mensajes)}}));
        srv.responderApi("GET", "/equipo/relevos?peticion=7",
                         Guion::json({{"de_la_peticion", Json::array({{{"id", 1}, {"de", "Luis"}, {"para", "Marta"},
                                                                       {"texto", "Falta subir las fotos nuevas; habla con Ana antes de tocar la portada."}}})}}));
        srv.responderApi("GET", "/peticiones/7/guia",
                         Guion::json({{"guia", {{"pasos", {"Confirmar el horario", "Cambiarlo en la web", "Avisar a Ana"}},
                                                {"comprobar", Json::array({{{"i", "a"}, {"texto", "Coincide en Google"}}})}}}}));
        // Answers whatever else the page asks for, so the replies above need to cover just the
        // requests whose content matters here.
        srv.responderResto(Guion::json({{"ok", true}}));
        // Resized before opening, so the page is laid out for the final height from the start.
        // Each test picks a height that leaves the spare room it wants to measure.
        p->marco()->resize(1366, alto);
        QVERIFY(p->abrir(QStringLiteral("PeticionPagina"), {{"id", 7}, {"equipo", equipo}},
                         equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()));
        QTRY_VERIFY(p->control<QListView>(QStringLiteral("mensajes")) || p->control(QStringLiteral("vacio-mensajes")));
        // The relief note and the guide come from requests of their own and may arrive after the
        // messages. Measuring without waiting would take the header's height before its cards are
        // in.
        if (equipo) {
            QTRY_VERIFY(p->control(QStringLiteral("relevo-1")));
            QTRY_VERIFY(p->control(QStringLiteral("guia")));
        }
        asentar();
    }

private Q_SLOTS:
    // Shared rows for the theme. Qt Test does not run slots ending in "_data" as tests, so this
    // one serves only those that call it.
    void temas_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }

    // With room for it, the header (title, marks, "Gestionar", relief notes, guide, trial version)
    // shows whole in its band, which does not scroll; the messages keep their room under it.
    void laCabeceraTomaSuSitio_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("equipo");
        QTest::newRow("equipo, claro") << false << true;
        QTest::newRow("equipo, oscuro") << true << true;
        QTest::newRow("cliente, claro") << false << false;
    }
    void laCabeceraTomaSuSitio()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, equipo);
        const TemaPrueba tema(oscuro);
        abrir(equipo, 3, 1000);
        auto* banda = p->control<QScrollArea>(QStringLiteral("zona-arriba"));
        QVERIFY(banda);
        // A maximum of 0 means there is nothing to scroll. It is retried because the band may
        // still be growing when the page opens.
        QTRY_COMPARE(banda->verticalScrollBar()->maximum(), 0);
        // The maximum would also be 0 if the band were taller than its content, so equal heights
        // rule out wasted space too.
        QCOMPARE(banda->height(), banda->widget()->height());
        for (const char* n : {"cabecera", "marcas", "ver-prueba"})
            QVERIFY2(banda->widget()->isAncestorOf(p->control(QString::fromLatin1(n))), n);
        // The team's widgets must lie completely inside the visible part of the band. Being a
        // descendant, as checked above, would not show that.
        if (equipo)
            for (const char* n : {"gestionar", "relevo-1", "guia"}) {
                QWidget* w = p->control(QString::fromLatin1(n));
                QVERIFY2(w && banda->viewport()->rect().contains(QRect(w->mapTo(banda->viewport(), QPoint(0, 0)), w->size())), n);
            }
        QVERIFY(p->control<QListView>(QStringLiteral("mensajes"))->height() >= 120);
    }

    // A short thread sits at the bottom, its newest message right above the composer and its oldest
    // above that, the empty room over them; with no messages the empty state sits there too.
    void losMensajesAbajo_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<int>("mensajes");
        QTest::newRow("claro") << false << 2;
        QTest::newRow("oscuro") << true << 2;
        QTest::newRow("sin mensajes") << false << 0;
    }
    void losMensajesAbajo()
    {
        QFETCH(bool, oscuro);
        QFETCH(int, mensajes);
        const TemaPrueba tema(oscuro);
        abrir(false, mensajes, 900);
        QWidget* compositor = p->control(QStringLiteral("mensaje"));
        QVERIFY(compositor);
        const QWidget* pagina = p->pagina();
        // The positions in this test are mapped to the page, because the list, its viewport and
        // the composer each have their own origin.
        const int arribaCompositor = compositor->mapTo(pagina, QPoint(0, 0)).y();
        if (mensajes == 0) {
            QWidget* vacio = p->control(QStringLiteral("vacio-mensajes"));
            QVERIFY(vacio);
            // The mapped point is the lower edge of the empty state. With that edge at 680 and the
            // composer at 700 the gap is 20. A negative gap would mean that they overlap.
            const int hueco = arribaCompositor - vacio->mapTo(pagina, QPoint(0, vacio->height())).y();
            QVERIFY2(hueco >= 0 && hueco <= 40, qPrintable(QString::number(hueco)));
            // Without messages there are no rows to measure, so the rest does not apply.
            return;
        }
        auto* lista = p->control<QListView>(QStringLiteral("mensajes"));
        QTRY_COMPARE(lista->model()->rowCount(), mensajes);
        asentar();
        const QRect ultima = lista->visualRect(lista->model()->index(mensajes - 1, 0));
        const QRect primera = lista->visualRect(lista->model()->index(0, 0));
        QVERIFY(primera.bottom() <= ultima.top());
        // visualRect answers in viewport coordinates, so the mapping starts from the viewport and
        // not from the list.
        const int finUltima = lista->viewport()->mapTo(pagina, ultima.bottomLeft()).y();
        const int hueco = arribaCompositor - finUltima;
        QVERIFY2(hueco >= 0 && hueco <= 40, qPrintable(QStringLiteral("%1 px between the newest message and the composer").arg(hueco)));
        // The room left over is above the messages, not under them.
        const int arribaPrimera = lista->viewport()->mapTo(pagina, primera.topLeft()).y();
        QWidget* divisorAbajo = p->control(QStringLiteral("zona-arriba"));
        // Despite the variable's name, this is the header band, and the point is its lower edge.
        // The room above the messages is counted from there.
        const int finCabecera = divisorAbajo->mapTo(pagina, QPoint(0, divisorAbajo->height())).y();
        // Two short messages leave at least 200 pixels free above them: with the header ending at
        // 300, the first message may start at 500 or lower.
        QVERIFY2(arribaPrimera - finCabecera >= 200, qPrintable(QStringLiteral("%1 above, header ends at %2").arg(arribaPrimera).arg(finCabecera)));
    }

    // Voice note and send are round buttons filled in the brand colour, their icons standing out;
    // the dictation button sits inside the field's one frame, with no border between it and the text.
    void elCompositor_data() { temas_data(); }
    void elCompositor()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        abrir(false, 2, 900);
        // The brand colour is taken from the page's palette, so the same check holds in both
        // themes.
        const QColor marca = p->pagina()->palette().color(QPalette::Highlight);
        // A failed QVERIFY2 in here leaves only the lambda. The caller therefore has to ask
        // currentTestFailed() after each use and return by itself.
        const auto relleno = [&](const QString& nombre) {
            auto* b = p->control<QAbstractButton>(nombre);
            QVERIFY2(b, qPrintable(nombre));
            const QImage img = b->grab().toImage();
            // Three pixels in from the left at mid-height lies inside a round button, and is
            // likely clear of the icon in the middle.
            QVERIFY2(cercaColor(img.pixelColor(3, b->height() / 2), marca), qPrintable(nombre + QLatin1Char(' ') + img.pixelColor(3, b->height() / 2).name()));
            // The corner is outside the circle. A square button filled to its edges would show the
            // brand colour here and fail.
            QVERIFY2(!cercaColor(img.pixelColor(0, 0), marca), qPrintable(nombre));
            const std::optional<double> c = pruebas::contrasteIcono(b);
            // An icon whose contrast cannot be measured fails too, and is reported as 0.
            QVERIFY2(c && *c >= 3.0, qPrintable(nombre + QLatin1Char(' ') + QString::number(c.value_or(0))));
        };
        relleno(QStringLiteral("nota-voz"));
        if (QTest::currentTestFailed())
            return;
        // With an empty field only the voice note is offered. Writing text swaps it for send, so
        // the two are never looked up at the same moment.
        QVERIFY(!p->control(QStringLiteral("enviar")));
        auto* texto = p->control<QPlainTextEdit>(QStringLiteral("mensaje"));
        texto->setPlainText(QStringLiteral("Hola"));
        QTRY_VERIFY(p->control(QStringLiteral("enviar")));
        QVERIFY(!p->control(QStringLiteral("nota-voz")));
        relleno(QStringLiteral("enviar"));
        if (QTest::currentTestFailed())
            return;
        // Empties the field again, so the frame is examined without text in it.
        texto->clear();

        QWidget* campo = p->control(QStringLiteral("campo-mensaje"));
        QWidget* dictar = p->control(QStringLiteral("dictar"));
        QVERIFY(campo && dictar && campo->isAncestorOf(dictar) && campo->isAncestorOf(texto));
        QVERIFY(campo->rect().contains(QRect(dictar->mapTo(campo, QPoint(0, 0)), dictar->size())));
        const QImage img = campo->grab().toImage();
        // The sampled row runs through the middle of the text box, and the column below is the
        // last one belonging to it, both in the frame's coordinates.
        const int y = texto->mapTo(campo, texto->rect().center()).y();
        const int fin = texto->mapTo(campo, QPoint(texto->width() - 1, 0)).x();
        // Twelve pixels further in gives the field's plain background, the reference for the two
        // checks that follow.
        const QColor dentro = img.pixelColor(fin - 12, y);
        // The margin is tighter than the default 16, so that a faint line at the end of the text
        // box still counts as a border.
        QVERIFY2(cercaColor(img.pixelColor(fin, y), dentro, 6), qPrintable(img.pixelColor(fin, y).name() + QLatin1Char('/') + dentro.name()));
        // The opposite check at the frame's own left edge: it must differ from the inside. If the
        // inside is 255 in a channel, an edge at 250 is too close and one at 224 passes.
        QVERIFY2(!cercaColor(img.pixelColor(0, y), dentro, 6), qPrintable(img.pixelColor(0, y).name()));
    }
};

QTEST_MAIN(PruebaHiloDisposicion)
#include "prueba_hilo_disposicion.moc"
