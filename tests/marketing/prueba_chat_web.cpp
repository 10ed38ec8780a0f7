// "Chat de tu web": the form is filled once and survives later loads; incomplete pairs stay on screen
// but are not sent; twenty pairs at most; without the right to edit nothing can be changed.
#include <QtTest>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "pantalla_prueba.h"
#include "widgets/marco.h"
#include "revisiones.h"
#include "pantallas/marketing/chat_web.h"
#include "servidor_anuncios.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"

using pruebas_anuncios::kRutaChat;

namespace {
// The arguments each test in this class opens the page with. They are fixed so that the requests
// of the page and the answers scripted under kRutaChat belong to the same service.
const Json kArgsChat{{"id", 101}};

// Gathers the question fields of the whole form. They share one object name, so looking up a
// single control by name cannot tell one pair from another. The list is a snapshot: tests call
// this again after adding a pair, and inside QTRY_COMPARE it runs anew on each attempt. Indexing
// it, as in preguntas(p)[1], relies on p.controles giving the fields in form order.
QList<QLineEdit*> preguntas(PantallaPrueba& p)
{
    QList<QLineEdit*> r;
    for (QLineEdit* l : p.controles<QLineEdit>())
        if (l->objectName() == QLatin1String("chat-pregunta"))
            r << l;
    return r;
}
// Drags a sheet's handle `dy` pixels down (up when negative), as a mouse does.
void arrastrarAsa(Hoja* h, int dy)
{
    // The point is in the handle's own coordinates, as QTest expects, not in those of the sheet or
    // the window.
    const QPoint asa = h->asa()->rect().center();
    QTest::mousePress(h->asa(), Qt::LeftButton, {}, asa);
    // The whole distance arrives in one move event, so a drag of 2000 pixels tests the limits in a
    // single jump and not in small steps.
    QTest::mouseMove(h->asa(), asa + QPoint(0, dy));
    QTest::mouseRelease(h->asa(), Qt::LeftButton, {}, asa + QPoint(0, dy));
}

// The counterpart of preguntas for the answers, which are multi-line fields and so need another
// widget type.
QList<QPlainTextEdit*> respuestas(PantallaPrueba& p)
{
    QList<QPlainTextEdit*> r;
    for (QPlainTextEdit* l : p.controles<QPlainTextEdit>())
        if (l->objectName() == QLatin1String("chat-respuesta"))
            r << l;
    return r;
}
} // namespace

// Each test scripts the server's answers first and opens the page afterwards, because opening it
// starts the load. The form appears only once the answer is in, so the first look at a control
// goes through QTRY_VERIFY; reading it straight after abrir could give null.
class PruebaChatWeb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Typed text survives the save and the reload after it, even when the server's text differs; only
    // the figures follow the new answer; only complete pairs are sent.
    void formularioSeQuedaTrasGuardar()
    {
        PantallaPrueba p;
        // The two queued answers serve the first load and the reload after saving, in that order.
        // They differ in both the button text and the figure, so the checks below can tell what
        // came from which: "¿Te ayudo?" with 5, then "Del servidor" with 6.
        p.servidor().encolarApi("GET", kRutaChat, Guion::json(pruebas_anuncios::chat("¿Te ayudo?", 5)));
        p.servidor().encolarApi("GET", kRutaChat, Guion::json(pruebas_anuncios::chat("Del servidor", 6)));
        p.servidor().responderApi("POST", kRutaChat, Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("chat-boton")));
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("chat-boton"))->text(), QStringLiteral("¿Te ayudo?"));
        QCOMPARE(preguntas(p).size(), 1);
        // The spaces at both ends are deliberate: they must be trimmed in what is sent, yet stay
        // in the field as typed.
        p.control<QLineEdit>(QStringLiteral("chat-boton"))->setText(QStringLiteral(" Pregúntame "));
        p.control<QPushButton>(QStringLiteral("chat-otra"))->click();
        QTRY_COMPARE(preguntas(p).size(), 2);
        // Only the question is filled in, which leaves the second pair incomplete.
        preguntas(p)[1]->setText(QStringLiteral("¿Sin respuesta?"));
        p.control<QPushButton>(QStringLiteral("chat-guardar"))->click();
        // The second GET is the reload that a successful save sets off.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaChat).size(), 2);
        // The request count rises when the GET is received, which can be before the page has
        // handled its answer. Without this wait the text checks below could pass simply because
        // the reload had not reached the form yet.
        QVERIFY(p.entorno().esperarCalma());
        // The body is compared byte by byte, so key order and compact spacing count too. The
        // button text arrives trimmed, and the pair without an answer is left out while "¿Abrís?"
        // with its "Sí" goes through.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaChat).first().cuerpo,
                 QByteArray(R"({"activo":true,"boton":"Pregúntame","bienvenida":"Hola","info":"","preguntas":[{"p":"¿Abrís?","r":"Sí"}]})"));
        QVERIFY(p.avisos().contains(QStringLiteral("Guardado. Tu web lo tendrá en unos minutos.")));
        // The field still holds the typed text, spaces included: neither the trimmed value that
        // was sent nor "Del servidor" has replaced it.
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("chat-boton"))->text(), QStringLiteral(" Pregúntame "));
        QCOMPARE(preguntas(p).size(), 2);
        QCOMPARE(preguntas(p)[1]->text(), QStringLiteral("¿Sin respuesta?"));
        auto* fila = p.pagina()->findChild<FilaInterruptor*>();
        QVERIFY(fila);
        // The 6 exists only in the second answer, so seeing it proves that the reload did reach
        // the page and that the form was kept on purpose.
        QTRY_VERIFY(fila->texto().contains(QStringLiteral("6")));
        // The cast is unchecked and holds because the page was opened under this class's name. One
        // reload is expected for one save; a higher count would mean that the page reloads itself
        // again.
        auto* pagina = static_cast<ChatWebPagina*>(p.pagina());
        QCOMPARE(pagina->recargas(), 1);
        QVERIFY(p.soltar());
    }

    // Twenty pairs at most: with nineteen "Otra pregunta" shows, after one more it is gone.
    void veintePares()
    {
        Json datos = pruebas_anuncios::chat("Hola", 0);
        Json pares = Json::array();
        // Builds P0 to P18, nineteen complete pairs, one short of the limit.
        for (int i = 0; i < 19; ++i)
            pares.push_back(Json{{"p", "P" + std::to_string(i)}, {"r", "R"}});
        // Replaces the list that came with the fixture, so the count starts at exactly nineteen.
        datos["ajustes"]["preguntas"] = pares;
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaChat, Guion::json(datos));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("chat-otra")));
        // Exactly nineteen: no blank pair is added to a form that already has some. The blank one
        // appears when there are none, as sinPermiso checks.
        QCOMPARE(preguntas(p).size(), 19);
        p.control<QPushButton>(QStringLiteral("chat-otra"))->click();
        QTRY_COMPARE(preguntas(p).size(), 20);
        // A missing control comes back as null, and that is how the test sees that the button has
        // gone. It waits, since the form may be updated after the click has returned.
        QTRY_VERIFY(!p.control<QPushButton>(QStringLiteral("chat-otra")));
        QVERIFY(p.soltar());
    }

    // Without the right to edit: everything shown, nothing changeable, no writing buttons.
    void sinPermiso()
    {
        Json datos = pruebas_anuncios::chat("Hola", 0);
        datos["puede_editar"] = false;
        // With a test address present, the missing "chat-probar" button below can only be due to
        // the lack of permission, not to having nothing to open.
        datos["prueba_url"] = "https://pan.es/?prueba=1";
        // The key is removed altogether, not emptied, so the test also covers settings that have
        // never had any questions.
        datos["ajustes"].erase("preguntas");
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaChat, Guion::json(datos));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("chat-boton")));
        QVERIFY(!p.control<QLineEdit>(QStringLiteral("chat-boton"))->isEnabled());
        // Without saved questions the form still shows one empty pair, here disabled like the
        // rest.
        QCOMPARE(preguntas(p).size(), 1);
        QVERIFY(!preguntas(p).first()->isEnabled());
        QVERIFY(!respuestas(p).first()->isEnabled());
        QVERIFY(!p.control<Interruptor>(QStringLiteral("chat-mostrar"))->isEnabled());
        // These buttons must not exist at all, while the fields above exist but are disabled. The
        // name goes along as the failure message, so a failing run says which button was found.
        for (const char* n : {"chat-otra", "chat-guardar", "chat-probar"})
            QVERIFY2(!p.control(QString::fromLatin1(n)), n);
        // Reading the conversations does not depend on the right to edit.
        QVERIFY(p.control<QListView>(QStringLiteral("chat-conversaciones")));
        QVERIFY(p.soltar());
    }

    // Each conversation's row holds its two-line title and its subtitle: nothing it draws crosses into
    // the next row, and the list is as tall as its rows, in a narrow window at the largest text size
    // set with the page open, in each theme.
    void filasQueNoSeMontan_data()
    {
        // Two widths, two text sizes and two themes give eight rows, named like "420 px, 150 %,
        // oscuro".
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        QTest::addColumn<bool>("oscuro");
        for (int ancho : {420, 1000})
            for (double letra : {1.0, 1.5})
                for (bool oscuro : {false, true})
                    QTest::addRow("%d px, %d %%, %s", ancho, qRound(letra * 100), oscuro ? "oscuro" : "claro") << ancho << letra << oscuro;
    }
    void filasQueNoSeMontan()
    {
        QFETCH(int, ancho);
        QFETCH(double, letra);
        QFETCH(bool, oscuro);
        // The theme belongs to the whole application, so it would carry over into later tests. The
        // guard also runs when a failed check returns from the test early.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Json datos = pruebas_anuncios::chat("Hola", 3);
        const char* larga = "¿Hacéis tartas sin gluten para un cumpleaños de veinte personas este sábado por la tarde?";
        // Two long titles that need wrapping and a short one, each with different marks: contact
        // details left, a trial conversation, and neither.
        datos["conversaciones"] = Json::array({Json{{"id", 801}, {"pregunta", larga}, {"fecha", "2026-11-23"}, {"mensajes", 4}, {"contacto", true}},
                                               Json{{"id", 802}, {"pregunta", larga}, {"fecha", "2026-11-24"}, {"mensajes", 2}, {"prueba", true}},
                                               Json{{"id", 803}, {"pregunta", "Hola"}, {"fecha", "2026-11-25"}, {"mensajes", 1}}});
        PantallaPrueba p;
        p.marco()->resize(ancho, 900);
        p.servidor().responderApi("GET", kRutaChat, Guion::json(datos));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QListView>(QStringLiteral("chat-conversaciones")));
        // The theme changes after the list has been built and measured at the old text size. That
        // is the hard case: row heights kept from before would be too small for the larger
        // letters.
        aplicarTema(*qApp, temaKorvela(oscuro), letra);
        // Lets the style and layout events posted by the theme change be handled before the list
        // is measured.
        QCoreApplication::processEvents();
        auto* vista = p.control<QListView>(QStringLiteral("chat-conversaciones"));
        QTRY_VERIFY(vista->isVisible());
        // Draws the viewport into an image, so the test judges what is really painted and not what
        // the rows claim to need.
        const QImage imagen = vista->viewport()->grab().toImage();
        // The image is in device pixels while the row rectangles are in logical ones. At a ratio
        // of 2, the logical point (418, 1) is read at (836, 2).
        const qreal px = imagen.devicePixelRatio();
        // The background is sampled near the top right corner, where no text is expected, and
        // comes from the image itself so that the same check works in either theme.
        const QRgb fondo = imagen.pixel(QPoint(vista->viewport()->width() - 2, 1) * px);
        QStringList mal;
        for (int fila = 0; fila < 3; ++fila) {
            const QRect r = vista->visualRect(vista->model()->index(fila, 0));
            // QRect::bottom() is the last line inside the rectangle, top + height - 1. A row 60
            // high at the top ends at 59 and fits a viewport of 60; reaching 60 means that at
            // least one line is cut off. Such rows are left out of the pixel scan, which would
            // otherwise read outside the image.
            if (r.bottom() >= vista->viewport()->height())
                mal << QStringLiteral("la fila %1 acaba en %2, la lista en %3").arg(fila).arg(r.bottom()).arg(vista->viewport()->height());
            // The row's last pixel line, where a title or subtitle that overflowed would be drawn.
            for (int x = 0; x < r.width() && r.bottom() < vista->viewport()->height(); ++x)
                if (imagen.pixel(QPoint(x, r.bottom()) * px) != fondo) {
                    // The first foreign pixel is enough to report the row. The problems are
                    // gathered in a list, so one run names each failing row.
                    mal << QStringLiteral("la fila %1 pinta en su borde en x=%2").arg(fila).arg(x);
                    break;
                }
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
        QVERIFY(p.soltar());
    }

    // A conversation opens in a sheet with one bubble per message, as plain text.
    void verConversacion()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaChat, Guion::json(pruebas_anuncios::chat("Hola", 1)));
        // The conversation's messages come from a request of their own, made when its row is
        // activated, so this route needs its own answer. The tags in the first text are there to
        // check that they are not interpreted.
        p.servidor().responderApi("GET", kRutaChat + QStringLiteral("/801"),
                                  Guion::json(Json{{"conversacion", Json{{"mensajes", Json::array({Json{{"de", "visitante"}, {"texto", "<b>hola</b>"}},
                                                                                                      Json{{"de", "asistente"}, {"texto", "¡Hola!"}}})}}}}));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QListView>(QStringLiteral("chat-conversaciones")));
        auto* vista = p.control<QListView>(QStringLiteral("chat-conversaciones"));
        // A conversation without a question still needs a readable title in the list.
        QCOMPARE(vista->model()->index(0, 0).data().toString(), QStringLiteral("(sin texto)"));
        // The signal is emitted directly because the platform style decides whether one click or
        // two activate a row.
        Q_EMIT vista->activated(vista->model()->index(0, 0));
        QTRY_VERIFY(p.dialogo(QStringLiteral("chat-conversacion")));
        QDialog* hoja = p.dialogo(QStringLiteral("chat-conversacion"));
        auto* visitante = hoja->findChild<QLabel*>(QStringLiteral("chat-burbuja-visitante"));
        QVERIFY(visitante);
        // Visitors write this text, so it must never be read as markup. The format and the literal
        // tags are both checked, since text() returns the tags in either case.
        QCOMPARE(visitante->textFormat(), Qt::PlainText);
        QCOMPARE(visitante->text(), QStringLiteral("<b>hola</b>"));
        QVERIFY(hoja->findChild<QLabel*>(QStringLiteral("chat-burbuja-asistente")));
        // Three quarters of the window with 60 pixels of tolerance: in a window 800 high, at least
        // 540. hojaArrastrable checks the exact height.
        QVERIFY(hoja->height() >= p.pagina()->window()->height() * 3 / 4 - 60);
        p.cerrarDialogos();
        QVERIFY(p.soltar());
    }

    // The conversation's sheet starts at three quarters of the window, short or long, with its body
    // scrolling; its handle drags it between 30 % and 90 % of the window, and a resized window keeps
    // the share the user chose.
    void hojaArrastrable_data()
    {
        // Two messages would fit in a low sheet and sixty overflow a tall one; both have to start
        // at the same height.
        QTest::addColumn<int>("mensajes");
        QTest::newRow("dos mensajes") << 2;
        QTest::newRow("sesenta mensajes") << 60;
    }
    void hojaArrastrable()
    {
        QFETCH(int, mensajes);
        Json lista = Json::array();
        // Even positions are the visitor's and odd ones the assistant's.
        for (int i = 0; i < mensajes; ++i)
            lista.push_back(Json{{"de", i % 2 ? "asistente" : "visitante"}, {"texto", "¿Abrís el domingo por la mañana?"}});
        PantallaPrueba p;
        p.marco()->resize(900, 800);
        p.servidor().responderApi("GET", kRutaChat, Guion::json(pruebas_anuncios::chat("Hola", 1)));
        p.servidor().responderApi("GET", kRutaChat + QStringLiteral("/801"), Guion::json(Json{{"conversacion", Json{{"mensajes", lista}}}}));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QListView>(QStringLiteral("chat-conversaciones")));
        auto* vista = p.control<QListView>(QStringLiteral("chat-conversaciones"));
        Q_EMIT vista->activated(vista->model()->index(0, 0));
        QTRY_VERIFY(p.dialogo(QStringLiteral("chat-conversacion")));
        auto* hoja = qobject_cast<Hoja*>(p.dialogo(QStringLiteral("chat-conversacion")));
        QVERIFY(hoja);
        QWidget* ventana = p.pagina()->window();
        // Reads the window's height on each call, so the same fraction follows a resize, and cuts
        // off decimals. For a window 800 high, 0.75 gives 600, 0.9 gives 720 and 0.3 gives 240.
        const auto parte = [&](double d) { return static_cast<int>(ventana->height() * d); };
        // The sheet has to stay attached to the window's lower edge, so a change of height may
        // only move its top.
        const auto alPie = [&] { return hoja->geometry().bottom() == ventana->geometry().bottom(); };
        QTRY_COMPARE(hoja->height(), parte(0.75));
        QVERIFY(alPie());

        // The sheet follows the pointer, and stops at its limits however far it goes.
        const int antes = hoja->height();
        // Dragging down lowers the top edge, so the sheet loses those pixels: from 600 to 540 in a
        // window 800 high.
        arrastrarAsa(hoja, 60);
        QTRY_COMPARE(hoja->height(), antes - 60);
        QVERIFY(alPie());
        arrastrarAsa(hoja, -2000);
        QTRY_COMPARE(hoja->height(), parte(0.9));
        QVERIFY(alPie());
        arrastrarAsa(hoja, 2000);
        QTRY_COMPARE(hoja->height(), parte(0.3));
        QVERIFY(alPie());

        ventana->resize(ventana->width(), 600);
        // At a window height of 600 the sheet must measure 180. Keeping its pixels would leave it
        // at 240, and going back to the initial share would give 450.
        QTRY_COMPARE(hoja->height(), parte(0.3));
        QTRY_VERIFY(alPie());
        p.cerrarDialogos();
        QVERIFY(p.soltar());
    }

    // A long message wraps inside its bubble, every line shown, the visitor's on the right and the
    // assistant's on the left; no bubble wider than 320 pixels.
    void burbujasEnteras()
    {
        // Declared before p and therefore destroyed after it, so the page is gone before the theme
        // object is.
        TemaPrueba tema;
        PantallaPrueba p;
        p.marco()->resize(1000, 800);
        const QString pregunta = QStringLiteral("¿Me guardáis un roscón grande para el día 5? Lo recojo a primera hora, antes de abrir la tienda.");
        const QString respuesta = QStringLiteral("¡Claro! Te lo apartamos con tu nombre. ¿A qué hora pasarás?");
        p.servidor().responderApi("GET", kRutaChat, Guion::json(pruebas_anuncios::chat("Hola", 1)));
        p.servidor().responderApi("GET", kRutaChat + QStringLiteral("/801"),
                                  Guion::json(Json{{"conversacion", Json{{"mensajes", Json::array({Json{{"de", "visitante"}, {"texto", pregunta.toStdString()}},
                                                                                                      Json{{"de", "asistente"}, {"texto", respuesta.toStdString()}}})}}}}));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QListView>(QStringLiteral("chat-conversaciones")));
        auto* vista = p.control<QListView>(QStringLiteral("chat-conversaciones"));
        Q_EMIT vista->activated(vista->model()->index(0, 0));
        QTRY_VERIFY(p.dialogo(QStringLiteral("chat-conversacion")));
        QDialog* hoja = p.dialogo(QStringLiteral("chat-conversacion"));
        auto* visitante = hoja->findChild<QLabel*>(QStringLiteral("chat-burbuja-visitante"));
        auto* asistente = hoja->findChild<QLabel*>(QStringLiteral("chat-burbuja-asistente"));
        QVERIFY(visitante && asistente);
        // Before the layout has run, the sizes mean nothing and the checks below would measure
        // unplaced labels.
        QTRY_VERIFY(visitante->isVisible() && visitante->width() > 0);
        for (QLabel* b : {visitante, asistente}) {
            QVERIFY2(b->width() <= 320, qPrintable(QString::number(b->width())));
            // heightForWidth gives the height that the wrapped text needs at the bubble's present
            // width; a lower bubble would hide its last lines.
            QVERIFY2(b->height() >= b->heightForWidth(b->width()),
                     qPrintable(QStringLiteral("%1: %2 de %3 px").arg(b->objectName()).arg(b->height()).arg(b->heightForWidth(b->width()))));
        }
        // Proves that the question did wrap. A single-line bubble would pass the height check
        // without testing anything.
        QVERIFY(visitante->height() >= 2 * visitante->fontMetrics().lineSpacing());
        const QWidget* lista = hoja->findChild<QWidget*>(QStringLiteral("chat-mensajes"));
        QVERIFY(lista);
        // Positions are mapped into the message list, since each bubble's own coordinates start at
        // zero. The visitor's right edge must lie past the middle and the assistant's left edge
        // before it.
        QVERIFY(visitante->mapTo(lista, QPoint(visitante->width(), 0)).x() > lista->width() / 2);
        QVERIFY(asistente->mapTo(lista, QPoint()).x() < lista->width() / 2);
        const QStringList fallos = pruebas::envueltosCortos(hoja);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        p.cerrarDialogos();
        QVERIFY(p.soltar());
    }

    // When the server marks the service as unavailable, a notice takes the form's place, even
    // though the answer still carries complete settings and a conversation.
    void noDisponible()
    {
        Json datos = pruebas_anuncios::chat("Hola", 1);
        datos["disponible"] = false;
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaChat, Guion::json(datos));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control(QStringLiteral("chat-no-disponible")));
        QVERIFY(!p.control(QStringLiteral("chat-boton")));
        QVERIFY(p.soltar());
    }

    // The conversation's header, over its bubbles, is bold: the date and, when the visitor left them,
    // where the details went.
    void cabeceraDeLaConversacion()
    {
        const TemaPrueba tema;
        Json datos = pruebas_anuncios::chat("Hola", 1);
        // The mark is set on the conversation in the list; the answer with its messages does not
        // carry it. The header must therefore take it from the row that was opened.
        datos["conversaciones"][0]["contacto"] = true;
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaChat, Guion::json(datos));
        p.servidor().responderApi("GET", kRutaChat + QStringLiteral("/801"),
                                  Guion::json(Json{{"conversacion", Json{{"mensajes", Json::array({Json{{"de", "visitante"}, {"texto", "Hola"}}})}}}}));
        p.abrir(QStringLiteral("ChatWebPagina"), kArgsChat);
        QTRY_VERIFY(p.control<QListView>(QStringLiteral("chat-conversaciones")));
        auto* vista = p.control<QListView>(QStringLiteral("chat-conversaciones"));
        Q_EMIT vista->activated(vista->model()->index(0, 0));
        QTRY_VERIFY(p.dialogo(QStringLiteral("chat-conversacion")));
        QDialog* hoja = p.dialogo(QStringLiteral("chat-conversacion"));
        auto* cabecera = hoja->findChild<QLabel*>(QStringLiteral("chat-cabecera"));
        QVERIFY(cabecera);
        QTRY_VERIFY(cabecera->isVisible());
        // Only the beginning and the end are fixed, which leaves what lies between them free to
        // change.
        QVERIFY(cabecera->text().startsWith(QStringLiteral("23/11")));
        QVERIFY(cabecera->text().endsWith(QStringLiteral(" · dejó sus datos (están en Contactos)")));
        // QFontInfo describes the font really in use, while font() only tells what was requested.
        // It also gives both sizes in pixels, so they can be compared.
        const QFontInfo letra(cabecera->font());
        QVERIFY2(letra.weight() >= QFont::Bold, qPrintable(QString::number(letra.weight())));
        // Never smaller than the messages under it.
        const QFontInfo mensaje(hoja->findChild<QLabel*>(QStringLiteral("chat-burbuja-visitante"))->font());
        QVERIFY(letra.pixelSize() >= mensaje.pixelSize());
        p.cerrarDialogos();
        QVERIFY(p.soltar());
    }
};

// Supplies the main function with an application object. The moc include below is needed because a
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(PruebaChatWeb)
#include "prueba_chat_web.moc"
