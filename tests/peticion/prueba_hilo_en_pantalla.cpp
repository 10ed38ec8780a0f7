// The request thread on a laptop screen (1366×768, the app's theme): the header and the cards above the
// messages never take the conversation's room, and what does not fit scrolls instead of being lost.
#include <QtTest>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>

#include "clases_prueba.h"
#include "pantallas/peticion/peticion_burbujas.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "textos_pintados.h"
#include "widgets/marco.h"

namespace {

// Builds the request as the server would send it: six short messages from the client under a long
// title. It returns a fresh value on each call, so a test can change its copy, as
// laPropuestaSeVeEntera does to add a proposal.
Json peticionEnPantalla()
{
    Json mensajes = Json::array();
    for (int i = 1; i <= 6; ++i)
        mensajes.push_back({{"id", i}, {"autor", "cliente"}, {"nombre", "Ana"}, {"texto", "Mensaje " + std::to_string(i)},
                            {"fecha", "2026-12-14T10:00:00+01:00"}});
    return {{"id", 7}, {"titulo", "Cambiar el horario de la web y de la ficha de Google"}, {"estado", "abierta"},
            {"estado_texto", "Abierta"}, {"abierta", true}, {"cliente", "Panadería Ana"}, {"mensajes", mensajes}};
}

// Ids run from 1 to cuantas, so the last note's id equals the count. The test relies on that to
// know which card to wait for.
Json notasDeRelevo(int cuantas)
{
    // Started as an array so that a count of zero still gives an empty list instead of a null.
    Json notas = Json::array();
    for (int i = 1; i <= cuantas; ++i)
        notas.push_back({{"id", i}, {"de", "Luis"}, {"para", "Marta"},
                         {"texto", "Falta subir las fotos nuevas; habla con Ana antes de tocar la portada, que la "
                                   "cambia ella. No toques los precios hasta el lunes."}});
    return notas;
}

} // namespace

// The screen tests follow one order: script the server's answers, size the frame, open the page,
// wait for widgets by object name, and only then measure. Measuring earlier would read the
// geometry of a page whose cards have not arrived. The bubble test needs no page and drives the
// delegate directly.
class PruebaHiloEnPantalla : public PruebaConPantalla {
    Q_OBJECT

private Q_SLOTS:
    // With the team's relief notes and task guide the header takes the room it needs, but the messages
    // keep theirs and what does not fit scrolls in the band; a short header shows whole, without a
    // scroll bar.
    void laConversacionConservaSuSitio_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<int>("notas");
        // Whether the band above the messages must have something to scroll. It is compared both
        // ways, so a needless scroll bar fails as well as a missing one.
        QTest::addColumn<bool>("desborda");
        QTest::newRow("team, four notes and a guide") << true << 4 << true;
        QTest::newRow("client, header only") << false << 0 << false;
    }
    void laConversacionConservaSuSitio()
    {
        QFETCH(bool, equipo);
        QFETCH(int, notas);
        QFETCH(bool, desborda);
        const TemaPrueba tema;
        ServidorPrueba& srv = p->servidor();
        // The answers are in place before the page opens, because opening it is what triggers the
        // requests. The 7 in the routes has to match the id given to abrir.
        srv.responderApi("GET", "/peticiones/7", Guion::json({{"peticion", peticionEnPantalla()}}));
        srv.responderApi("GET", "/equipo/relevos?peticion=7", Guion::json({{"de_la_peticion", notasDeRelevo(notas)}}));
        srv.responderApi("GET", "/peticiones/7/guia",
                         Guion::json({{"guia", {{"pasos", {"Confirmar el horario", "Cambiarlo en la web"}},
                                                {"comprobar", Json::array({{{"i", "a"}, {"texto", "Coincide en Google"}}})}}}}));
        srv.responderResto(Guion::json({{"ok", true}}));
        p->marco()->resize(1366, 768);
        // The role goes in twice, as the page's "equipo" argument and as the user who opens it,
        // and both must agree.
        QVERIFY(p->abrir(QStringLiteral("PeticionPagina"), {{"id", 7}, {"equipo", equipo}},
                         equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()));
        QTRY_VERIFY(p->control<QListView>(QStringLiteral("mensajes")));
        if (equipo) {
            // With four notes this waits for "relevo-4", the last card. The guide comes from a
            // separate answer, so it gets its own wait.
            QTRY_VERIFY(p->control(QStringLiteral("relevo-%1").arg(notas)));
            QTRY_VERIFY(p->control(QStringLiteral("guia")));
        }
        // The cards came in: let every layout they asked for run before measuring.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* lista = p->control<QListView>(QStringLiteral("mensajes"));
        // Used only in the failure message, to show the list's height against the page's.
        const int pagina = p->pagina()->height();
        QVERIFY2(lista->height() >= 200, qPrintable(QStringLiteral("%1 of %2 px").arg(lista->height()).arg(pagina)));

        // Everything above the messages is still there to scroll to, or shows whole.
        auto* cabecera = p->control(QStringLiteral("cabecera"));
        QVERIFY(cabecera);
        // Climbs from the header through its parents and stops at the first scroll area. The cast
        // gives null for other widgets, so the band is found without knowing how many containers
        // lie between.
        QScrollArea* banda = nullptr;
        for (QWidget* w = cabecera->parentWidget(); w && !banda; w = w->parentWidget())
            banda = qobject_cast<QScrollArea*>(w);
        QVERIFY(banda);
        // A scroll bar's maximum is above zero only when the content is taller than the viewport.
        // The comparison is retried because the range follows the layout.
        QTRY_COMPARE(banda->verticalScrollBar()->maximum() > 0, desborda);
        if (!desborda)
            QCOMPARE(banda->height(), banda->widget()->height());
    }

    // A bubble breaks its lines between words, never inside a figure, at every width of the thread;
    // every line painted lies inside the row it was measured for.
    void unaCifraNoSeParte()
    {
        const TemaPrueba tema;
        // The no-break space (00A0) ties each amount to its euro sign, and 1.450 has a dot inside
        // the figure; both are places where a careless break could fall. The long domain is there
        // to exceed a line at narrow widths.
        const QString texto = QStringLiteral("Hola, Ana: el mantenimiento te sale por 180\u00A0€ al mes y el alta por 1.450\u00A0€, "
                                             "con el dominio www.panaderiaana-obrador-artesano.es incluido.");
        const Json mensaje = {{"id", 1}, {"autor", "equipo"}, {"nombre", "Marta"}, {"texto", texto.toStdString()},
                              {"fecha", "2026-12-14T10:00:00+01:00"}};
        QStandardItemModel modelo(1, 1);
        // The delegate takes the message from this callback and not from the model, which only
        // supplies an index for row 0. The callback returns a reference, so mensaje has to outlive
        // the delegate.
        DelegadoBurbuja delegado([&mensaje](int) -> const Json& { return mensaje; }, {}, {});
        const QFont fuente = qApp->font();
        // Steps of 3 px from 220 give 227 widths, the last one 898. A break that goes wrong only
        // at certain widths is easily missed with a few hand-picked ones.
        for (int ancho = 220; ancho <= 900; ancho += 3) {
            QStyleOptionViewItem op;
            op.font = fuente;
            op.palette = qApp->palette();
            // The rectangle starts with no height: sizeHint gets the width and answers with the
            // height, which then becomes the row used for painting. The last check of the loop
            // depends on the two being the same row.
            op.rect = QRect(0, 0, ancho, 0);
            op.rect.setHeight(delegado.sizeHint(op, modelo.index(0, 0)).height());
            TextosPintados hoja(op.rect.size());
            QPainter pintor(&hoja);
            delegado.paint(&pintor, op, modelo.index(0, 0));
            // Painting is closed before the recorded runs are read from the device.
            pintor.end();
            const QStringList lineas = lineasPintadas(hoja.corridas(), fuente);
            // Even the widest row must wrap; with a single line the checks on breaks would have
            // nothing to test.
            QVERIFY2(lineas.size() >= 2, qPrintable(QString::number(ancho)));
            // Every word shows whole but the domain, which is cut with "…" where it is longer than a line.
            const QString pintado = lineas.join(QString()).remove(QLatin1Char(' '));
            // Plain spaces are removed from both sides because those at a line break need not be
            // painted. No-break spaces stay in, so losing one would show as a difference.
            const QString entero = QString(texto).remove(QLatin1Char(' '));
            if (pintado != entero) {
                const qsizetype desde = entero.indexOf(QStringLiteral("www."));
                const qsizetype hasta = entero.indexOf(QStringLiteral(".es"), desde) + 3;
                QVERIFY2(pintado.startsWith(entero.left(desde)) && pintado.endsWith(entero.mid(hasta)), qPrintable(pintado));
                // What was painted in place of the domain: the total length minus the intact text
                // before it and after it.
                const QString dominio = pintado.mid(desde, pintado.size() - desde - (entero.size() - hasta));
                QVERIFY2(dominio.endsWith(QChar(0x2026)) && entero.mid(desde, hasta - desde).startsWith(dominio.chopped(1)), qPrintable(pintado));
            }
            const QString partida = cifraPartida(lineas);
            QVERIFY2(partida.isEmpty(), qPrintable(QStringLiteral("%1 px: %2").arg(ancho).arg(partida)));
            // A direct check for 180 split as "1" and "80" over two lines, independent of what
            // cifraPartida detects. It starts at 1 because each line is compared with the one
            // before.
            for (int i = 1; i < lineas.size(); ++i) {
                const QString antes = lineas[i - 1].trimmed();
                const QString despues = lineas[i].trimmed();
                QVERIFY2(antes.back() != QLatin1Char('1') || !despues.startsWith(QLatin1String("80")),
                         qPrintable(QString::number(ancho)));
            }
            // The row begins at y = 0, so its height is also its lower edge; a run starting at or
            // below it would fall on the next bubble.
            for (const TextoPintado& c : hoja.corridas())
                QVERIFY2(c.origen.y() < op.rect.height(), qPrintable(QStringLiteral("%1 px: %2").arg(ancho).arg(c.texto)));
        }
    }

    // A proposal waiting for the client keeps "Me gusta, aprobar" in sight on a laptop screen, in the
    // header band, without scrolling it; the messages keep room below.
    void laPropuestaSeVeEntera_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<int>("alto");
        QTest::newRow("claro, 768") << false << 768;
        QTest::newRow("oscuro, 768") << true << 768;
        QTest::newRow("claro, 900") << false << 900;
    }
    void laPropuestaSeVeEntera()
    {
        QFETCH(bool, oscuro);
        QFETCH(int, alto);
        const TemaPrueba tema(oscuro);
        // Turns the common request into one under review, with a preview and a pending proposal
        // carrying two images, so the band has more to fit than a plain header.
        Json peticion = peticionEnPantalla();
        peticion["estado"] = "en_revision";
        peticion["vista_previa"] = "https://prueba.example/panaderia";
        peticion["propuesta"] = {{"pendiente", true}, {"fase", 2},
                                 {"imagenes", Json::array({{{"id", 5}, {"nombre", "portada.png"}}, {{"id", 6}, {"nombre", "carta.png"}}})}};
        ServidorPrueba& srv = p->servidor();
        srv.responderApi("GET", "/peticiones/7", Guion::json({{"peticion", peticion}}));
        srv.responderResto(Guion::json({{"ok", true}}));
        p->marco()->resize(1366, alto);
        QVERIFY(p->abrir(QStringLiteral("PeticionPagina"), {{"id", 7}, {"equipo", false}}, PantallaPrueba::cliente()));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("aprobar-propuesta")));
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* aprobar = p->control<QPushButton>(QStringLiteral("aprobar-propuesta"));
        auto* banda = p->control<QScrollArea>(QStringLiteral("zona-arriba"));
        QVERIFY(banda);
        // The band must still be at the top. If the page had scrolled to the button by itself, the
        // visibility check below would pass without proving that it fits.
        QCOMPARE(banda->verticalScrollBar()->value(), 0);
        // The button's corner is translated into viewport coordinates, and the whole rectangle
        // must lie inside, so a button cut by the lower edge fails.
        QTRY_VERIFY2(banda->viewport()->rect().contains(QRect(aprobar->mapTo(banda->viewport(), QPoint(0, 0)), aprobar->size())),
                     qPrintable(QStringLiteral("band %1 px, button at %2").arg(banda->height()).arg(aprobar->mapTo(banda->viewport(), QPoint(0, 0)).y())));
        // Being inside the viewport is not enough, since the band itself could reach past the
        // window; the same rectangle is checked against the window too.
        QWidget* ventana = aprobar->window();
        QVERIFY(ventana->rect().contains(QRect(aprobar->mapTo(ventana, QPoint(0, 0)), aprobar->size())));
        auto* lista = p->control<QListView>(QStringLiteral("mensajes"));
        // The floor is 120 px here against 200 in the header test, because the proposal takes more
        // of the height.
        QVERIFY2(lista->height() >= 120, qPrintable(QString::number(lista->height())));
    }
};

QTEST_MAIN(PruebaHiloEnPantalla)
#include "prueba_hilo_en_pantalla.moc"
