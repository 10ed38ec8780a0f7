// The website connector: a server without it, the options' reading, the install request, switching an
// option, and the shared secret kept off the screen (only "Copiar el secreto" reaches it).
#include <QtTest>
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/campanas.h"
#include "pantallas/marketing/conector.h"
#include "reloj.h"
#include "tema.h"
#include "tema_prueba.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/interruptor.h"

namespace {

// The 101 in the path is the id that the tests pass when they open the page; both have to change
// together.
const QString kRutaConector = QStringLiteral("/servicios/101/conector");
// An unusual text that appears in no other field of the fixture, so finding it in a widget means
// that the secret itself is being shown.
const char* const kSecretoConector = "s3cr3t-kv-8842";

// Builds a complete answer and lets each test change what it needs. A key in extra replaces the
// whole value of the same name and is not merged into it: {"servidor": "x"} leaves no address or
// secret behind.
Json conectorPrueba(bool conectada, Json extra = Json::object())
{
    // The code contains tags on purpose, so a label that interpreted them would show something
    // other than this text.
    Json d{{"disponible", true},
           {"dominio", "panaderia.es"},
           {"conectada", conectada},
           {"codigo", "<script src=\"x.js\"></script><b>no</b>"},
           {"servidor", Json{{"url", "u-pedidos"}, {"url_reservas", "u-reservas"}, {"secreto", kSecretoConector}}}};
    for (auto& [k, v] : extra.items())
        d[k] = v;
    return d;
}

// Every text a person or a screen reader can get from the page's widgets.
QStringList textosVisibles(const QWidget* raiz)
{
    QStringList r;
    // findChildren goes down through all levels but leaves out the root itself, so the texts of
    // the widget passed in are not part of the result.
    for (const QWidget* w : raiz->findChildren<QWidget*>()) {
        r << w->toolTip() << w->accessibleName() << w->accessibleDescription() << w->windowTitle();
        // text() returns what was set, tags included, so a secret hidden inside markup would be
        // found as well.
        if (auto* l = qobject_cast<const QLabel*>(w))
            r << l->text();
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            r << b->text();
    }
    // Most widgets leave several of these texts empty; removing them keeps the lists to real
    // content.
    r.removeAll(QString());
    return r;
}

} // namespace

// Each page test scripts the GET first, opens the page and waits for a control that exists only
// after the answer. opciones is the exception: it calls the reading function directly, without a
// page.
class PruebaConector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opciones_data()
    {
        QTest::addColumn<Json>("opciones");
        QTest::addColumn<QList<bool>>("encendidas");
        // A null value, as when the server sends no options: all three count as on.
        QTest::newRow("sin opciones") << Json() << QList<bool>{true, true, true};
        QTest::newRow("no es mapa") << Json("x") << QList<bool>{true, true, true};
        // The results are in the order visits, clicks, forms, so only the middle one is off.
        QTest::newRow("una falsa") << Json{{"clics", false}} << QList<bool>{true, false, true};
        // Only a literal false turns an option off. Zero, the text "no" and null leave it on.
        QTest::newRow("otros valores cuentan como sí") << Json{{"visitas", 0}, {"clics", "no"}, {"formularios", nullptr}} << QList<bool>{true, true, true};
    }
    void opciones()
    {
        QFETCH(Json, opciones);
        QFETCH(QList<bool>, encendidas);
        // The options are nested as in the server's answer, because encendida receives the whole
        // answer and looks for them itself.
        const Json datos{{"opciones", opciones}};
        QCOMPARE((QList<bool>{conector::encendida(datos, "visitas"), conector::encendida(datos, "clics"), conector::encendida(datos, "formularios")}),
                 encendidas);
    }

    // The status line: a connected site names its last signal, and without one it ends at
    // "Conectada." rather than in an empty time.
    void lineaDeEstado_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QString>("linea");
        QTest::newRow("con señal") << conectorPrueba(true, Json{{"visto_at", "2026-03-01T09:15:00+01:00"}}) << QStringLiteral("Conectada. Última señal: 01/03 09:15.");
        QTest::newRow("sin señal") << conectorPrueba(true) << QStringLiteral("Conectada.");
        // A time that cannot be read is treated like no signal at all, so the line shows neither
        // the raw text nor a blank date.
        QTest::newRow("señal ilegible") << conectorPrueba(true, Json{{"visto_at", "ayer"}}) << QStringLiteral("Conectada.");
        QTest::newRow("sin conectar") << conectorPrueba(false) << QStringLiteral("Todavía no está conectada.");
    }
    void lineaDeEstado()
    {
        QFETCH(Json, datos);
        QFETCH(QString, linea);
        // The clock is fixed so that the way the date is written cannot depend on the day the test
        // runs. The signal is from earlier in the same year and is expected as 01/03, without a
        // year.
        ponerReloj([] { return QDateTime(QDate(2026, 3, 20), QTime(12, 0)); });
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(datos));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-senal")));
        QCOMPARE(p.textoDe<QLabel>(QStringLiteral("conector-senal")), linea);
        // Takes the fixed clock away again, so the tests that follow do not run on this date.
        ponerReloj({});
        QVERIFY(p.soltar());
    }

    // In a narrow window at the largest text size the developers' section header wraps its words
    // instead of making the page wider than the window.
    void estrechaConLetraGrande()
    {
        TemaPrueba tema(false);
        // Here the text size is set before the page is built. codigoSigueLaLetra covers the change
        // with the page already open.
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        PantallaPrueba p;
        p.marco()->resize(420, 900);
        p.servidor().responderApi("GET", kRutaConector, Guion::json(conectorPrueba(true)));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-programadores")));
        QWidget* seccion = p.control(QStringLiteral("conector-programadores"));
        QTRY_VERIFY(seccion->isVisible());
        // The right edge of each widget is converted to the frame's coordinates and must not pass
        // its width. A header that refused to wrap would push the section, and the rest of the
        // page with it, beyond the edge. The message gives the widget's name and the position
        // reached.
        for (QWidget* w : {seccion, p.control(QStringLiteral("conector-estado"))})
            QTRY_VERIFY2(w->mapTo(p.marco(), QPoint(w->width(), 0)).x() <= p.marco()->width(),
                         qPrintable(w->objectName() + QLatin1Char(' ') + QString::number(w->mapTo(p.marco(), QPoint(w->width(), 0)).x())));
        // An unchecked cast: it relies on the control with this name being a folding section.
        auto* plegable = static_cast<campanas::Plegable*>(seccion);
        QVERIFY(!plegable->abierta());
        // Clicks the section's own header button and does not call abrir, so the narrow, wrapped
        // header is shown to work as well.
        seccion->findChild<QPushButton*>(QStringLiteral("plegable"))->click();
        QTRY_VERIFY(plegable->abierta() && p.control(QStringLiteral("conector-secreto")));
        QVERIFY(p.soltar());
    }

    // The script line and the developers' block are code among the page's texts: they follow the
    // text size changed with the page open, up and back.
    void codigoSigueLaLetra()
    {
        TemaPrueba tema(false);
        // Puts the application's text size back even if a check fails halfway.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(conectorPrueba(true)));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-linea")) && p.control(QStringLiteral("conector-programadores")));
        // The developers' block shows once its section is opened.
        p.control(QStringLiteral("conector-programadores"))->findChild<QPushButton*>(QStringLiteral("plegable"))->click();
        QTRY_VERIFY(p.control(QStringLiteral("conector-direcciones")));
        // Goes up, back to normal and up again, since a block that only grew would pass with the
        // first size alone.
        for (double letra : {1.5, 1.0, 1.45}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            QCoreApplication::processEvents();
            for (const char* nombre : {"conector-linea", "conector-direcciones"}) {
                // Looked up on each pass, because a change of theme may replace the label.
                auto* bloque = p.control<QLabel>(QString::fromLatin1(nombre));
                // The base is 13 pixels: at 1.5 the result is 19.5, rounded to 20; at 1.0 it is
                // 13; at 1.45 it is 18.85, rounded to 19. One pixel of difference is allowed for
                // the rounding of the font system.
                QVERIFY2(std::abs(bloque->fontInfo().pixelSize() - qRound(13 * letra)) <= 1,
                         qPrintable(QStringLiteral("%1 a %2 %: %3 px").arg(nombre).arg(letra * 100).arg(bloque->fontInfo().pixelSize())));
                // The request for a fixed-width font has to survive the new size, or the code
                // would turn into ordinary text.
                QCOMPARE(bloque->font().styleHint(), QFont::Monospace);
            }
        }
        QVERIFY(p.soltar());
    }

    // A server without the connector answers 404: the page says so and offers nothing else.
    void sinConectorEnElServidor()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(Json{{"ok", false}, {"error", "No existe"}}, 404));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-no-disponible")));
        QVERIFY(textosVisibles(p.control(QStringLiteral("conector-no-disponible"))).contains(QStringLiteral("Se activa al actualizar el servidor.")));
        // Neither asking for the installation nor copying the code makes sense without a
        // connector, so both buttons must be missing.
        QVERIFY(!p.control(QStringLiteral("conector-pedir")));
        QVERIFY(!p.control(QStringLiteral("conector-copiar")));
        QVERIFY(p.soltar());
    }

    // Only a true value makes the connector available: the text "sí" does not. As the answer gives
    // no reason either, the page falls back on its general wording.
    void noDisponibleSinMotivo()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(Json{{"disponible", "sí"}}));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-no-disponible")));
        QVERIFY(textosVisibles(p.control(QStringLiteral("conector-no-disponible"))).contains(QStringLiteral("No disponible.")));
        QVERIFY(p.soltar());
    }

    // Any other failure is the loader's own failure, with its retry.
    void otroFalloNoEsNoDisponible()
    {
        PantallaPrueba p;
        // The status is what separates this case from the previous ones: a 404 means that the
        // server has no connector, while a 500 is a failure that may pass and so must not be
        // presented as "not available".
        p.servidor().responderApi("GET", kRutaConector, Guion::json(Json{{"ok", false}, {"message", "Caído"}}, 500));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        // Any button is enough as a sign that the failure view has appeared; without this wait the
        // next check would pass on a page that was still empty.
        QTRY_VERIFY(!p.controles<QPushButton>().isEmpty());
        QVERIFY(!p.control(QStringLiteral("conector-no-disponible")));
        QVERIFY(p.soltar());
    }

    // The secret is on no label, button, tooltip or accessible name, even with the developers'
    // section open; the copy button puts it on the clipboard only.
    void secretoFueraDePantalla()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(conectorPrueba(false)));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-programadores")));
        auto* seccion = p.control<campanas::Plegable>(QStringLiteral("conector-programadores"));
        QVERIFY(!seccion->abierta());
        // The section is opened before searching, because its contents are only there once it is
        // open and a closed one would hide a leak.
        seccion->abrir(true);
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("conector-secreto")));
        const QString secreto = QString::fromLatin1(kSecretoConector);
        // The search covers the widgets below p.arriba(), not just the section, and includes
        // tooltips and accessible texts, which a screen reader would speak.
        for (const QString& texto : textosVisibles(p.arriba()))
            QVERIFY2(!texto.contains(secreto), qPrintable(texto));
        // The script line is shown as written, never read as markup.
        auto* linea = p.control<QLabel>(QStringLiteral("conector-linea"));
        QVERIFY(linea);
        QCOMPARE(linea->textFormat(), Qt::PlainText);
        QCOMPARE(linea->text(), QStringLiteral("<script src=\"x.js\"></script><b>no</b>"));
        // The line can also be selected with the mouse, so it can be copied by hand without the
        // button.
        QVERIFY(linea->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The developers' block does show the addresses; the secret is the one piece of the
        // server's data that is kept out of it.
        QVERIFY(p.control<QLabel>(QStringLiteral("conector-direcciones"))->text().contains(QStringLiteral("u-reservas")));

        p.control<QPushButton>(QStringLiteral("conector-secreto"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Secreto copiado."));
        // The secret is checked on Qt's own clipboard, while the script line below is looked for
        // in the test's fake one. The two copies take different routes.
        QCOMPARE(QGuiApplication::clipboard()->text(), secreto);
        // Searched again after copying, because the notice or a changed button could have repeated
        // the secret.
        for (const QString& texto : textosVisibles(p.arriba()))
            QVERIFY2(!texto.contains(secreto), qPrintable(texto));

        p.control<QPushButton>(QStringLiteral("conector-copiar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Código copiado."));
        QCOMPARE(p.falsos().portapapeles.contenido, linea->text());

        p.control<QPushButton>(QStringLiteral("conector-compartir"))->click();
        QTRY_COMPARE(p.falsos().sistema.textos.size(), 1);
        // Sharing hands over the same plain text that is on screen, tags included.
        QCOMPARE(p.falsos().sistema.textos.first().first, linea->text());
        QVERIFY(p.soltar());
    }

    // When "servidor" is not an object, the developers' section is left out whole and not shown
    // with empty fields. The site is connected here, so there is no installation button either.
    void sinServidorNoHaySeccion()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(conectorPrueba(true, Json{{"servidor", "x"}})));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control(QStringLiteral("conector-estado")));
        QVERIFY(!p.control(QStringLiteral("conector-programadores")));
        QVERIFY(!p.control(QStringLiteral("conector-pedir")));
        QVERIFY(p.soltar());
    }

    // Not connected: the install request shows the server's words. A switch sends its key and new
    // value and reloads; a refused one stays where the load put it.
    void pedirYCambiarOpcion()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaConector, Guion::json(conectorPrueba(false)));
        p.servidor().responderApi("POST", kRutaConector + QStringLiteral("/pedir"), Guion::json(Json{{"ok", true}, {"message", "Te la conectamos."}}));
        p.servidor().responderApi("POST", kRutaConector, Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("ConectorPagina"), Json{{"id", 101}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("conector-pedir")));
        p.control<QPushButton>(QStringLiteral("conector-pedir"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Te la conectamos.")));
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaConector + QStringLiteral("/pedir")).size(), 1);

        auto* clics = p.control<Interruptor>(QStringLiteral("conector-clics"));
        // The fixture carries no options, so each switch starts on and the first click turns it
        // off.
        QVERIFY(clics && clics->isChecked());
        clics->click();
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaConector).size(), 2);
        // Only the option that was changed is sent, with its new value as a boolean, so the
        // request cannot overwrite the others.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaConector).first().json(), (Json{{"clics", false}}));
        auto* pagina = qobject_cast<ConectorPagina*>(p.pagina());
        // The second GET has been received, but its answer may still be on the way. Clicking
        // before the load ends could reach a switch that is about to be replaced.
        QTRY_VERIFY(!pagina->cargador()->cargando());

        // From here on the same route refuses, which takes the place of the accepting answer
        // scripted above.
        p.servidor().responderApi("POST", kRutaConector, Guion::json(Json{{"ok", false}, {"message", "No se pudo."}}, 422));
        QTRY_VERIFY(p.control<Interruptor>(QStringLiteral("conector-visitas")));
        p.control<Interruptor>(QStringLiteral("conector-visitas"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("No se pudo.")));
        // The click alone would have turned the switch off; after the refusal it must again show
        // what the server holds. The number of loads stays at two, so it is put back without
        // asking the server.
        QVERIFY(p.control<Interruptor>(QStringLiteral("conector-visitas"))->isChecked());
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaConector).size(), 2);
        QVERIFY(p.soltar());
    }
};

// Supplies main with a graphical application, which the widgets and the clipboard need.
QTEST_MAIN(PruebaConector)
#include "prueba_conector.moc"
