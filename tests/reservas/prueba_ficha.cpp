// The digital card, its editor and the reviews page against the test server.
#include <QtTest>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "api.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantalla_reservas.h"
#include "pantallas/reservas/ficha.h"
#include "pantallas/reservas/resenas.h"
#include "dictado_dentro.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "tema.h"
#include "pixeles.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/qr.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds the reply of a complete, published card. `datos` is laid over the inner business data and
// `extra` over the card's own keys, one key at a time, so a test names only what differs. A null
// value stays in the reply as null; to take a key out, a test has to erase it afterwards.
Json fichaPrueba(const Json& extra = Json::object(), const Json& datos = Json::object())
{
    Json d = {{"nombre", "Panadería Lucía"}, {"telefono", "600 11 22 33"}, {"color", "#0f766e"}, {"resenas", "https://g.page/r/x"}};
    for (const auto& [k, v] : datos.items())
        d[k] = v;
    Json f = {{"disponible", true},
              {"datos", d},
              {"publicada", true},
              {"falta", Json::array({"el horario", "la dirección"})},
              {"tarjeta_url", "https://t.korvela.es/lucia"},
              {"tarjeta_vistas_30", 41},
              {"cartel_url", "https://korvela.es/cartel"},
              {"resenas_url", "https://k.es/r/lucia"},
              {"resenas_clics_30", 7}};
    // Laid on last: a "datos" key inside `extra` would replace the whole merged object, not add to
    // it.
    for (const auto& [k, v] : extra.items())
        f[k] = v;
    return Json{{"ficha", f}};
}

} // namespace

// The tests work in two ways. Those that call `abrir` load a page from the test server; the ones
// about the editor build EditarFicha from the fixture and push it over an empty first page, with
// no load at all. What the pages send out is read back from `posts()` and from the fakes in `p`.
class PruebaFicha : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Waits for the loader to hold data, so it also serves the 404 test, where the page turns that
    // reply into data. The reply is registered without a query and still answers pages opened with
    // an account, which ask with `?cuenta=12`.
    void abrir(const QString& pagina, const Guion& respuesta, const Json& args = Json::object())
    {
        p->servidor().responderApi("GET", "/negocio/ficha", respuesta);
        p->abrir(pagina, args);
        QTRY_VERIFY(p->arriba()->findChild<Cargador*>() && p->arriba()->findChild<Cargador*>()->hayDatos());
    }
    // Leaves out the GET that loaded the page, so a count of 1 means one save or upload.
    QList<Recibida> posts() const { return postsRecibidos(p->servidor()); }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    // The message test switches to English and Catalan, and that setting outlives the page.
    void cleanup()
    {
        terminarPantalla(p);
        Idioma::poner(QStringLiteral("es"));
    }

    // A colour counts only as `#` and exactly six hex digits, in either case. Short and
    // eight-digit forms, names and a leading blank, some of which QColor itself would read, give
    // the default blue, as do a missing and an empty value.
    void colorDe_data()
    {
        QTest::addColumn<std::optional<QString>>("texto");
        QTest::addColumn<QColor>("color");
        const QColor azul(0x3871FA);
        QTest::newRow("falta") << std::optional<QString>() << azul;
        QTest::newRow("vacío") << std::optional<QString>(QString()) << azul;
        QTest::newRow("tres cifras") << std::optional<QString>(QStringLiteral("#fff")) << azul;
        QTest::newRow("ocho cifras") << std::optional<QString>(QStringLiteral("#FF0F766E")) << azul;
        QTest::newRow("sin almohadilla") << std::optional<QString>(QStringLiteral("0F766E")) << azul;
        QTest::newRow("blanco delante") << std::optional<QString>(QStringLiteral(" #0F766E")) << azul;
        QTest::newRow("nombre") << std::optional<QString>(QStringLiteral("verde")) << azul;
        QTest::newRow("minúsculas") << std::optional<QString>(QStringLiteral("#0f766e")) << QColor(0x0F766E);
        QTest::newRow("mayúsculas") << std::optional<QString>(QStringLiteral("#0F766E")) << QColor(0x0F766E);
    }
    void colorDe()
    {
        QFETCH(std::optional<QString>, texto);
        QFETCH(QColor, color);
        // The `::` is needed: inside the class the plain name means this test slot, which hides
        // the function under test.
        QCOMPARE(::colorDe(texto), color);
        QCOMPARE(::colorDe(texto).alpha(), 255);
    }

    // The swatches: a stored colour is chosen on its palette swatch, or on a ninth one, and is sent
    // back in capitals.
    void muestras_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<int>("muestras");
        QTest::addColumn<QString>("elegida");
        QTest::newRow("de la paleta, minúsculas") << "#0f766e" << 8 << "#0F766E";
        QTest::newRow("fuera de la paleta") << "#123abc" << 9 << "#123ABC";
        QTest::newRow("un nombre") << "verde" << 9 << "VERDE";
    }
    void muestras()
    {
        QFETCH(QString, guardado);
        QFETCH(int, muestras);
        QFETCH(QString, elegida);
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        // No account and no request: the editor gets the inner "ficha" object, as the page would
        // have it after loading.
        auto* editor = new EditarFicha(p->api(), std::nullopt, fichaPrueba({}, {{"color", json::s(guardado)}}).at("ficha"));
        p->navegador()->meter(editor);
        QList<QAbstractButton*> botones = editor->findChild<QWidget*>(QStringLiteral("muestras"))->findChildren<QAbstractButton*>();
        QCOMPARE(botones.size(), muestras);
        QStringList marcadas;
        for (QAbstractButton* b : botones)
            if (b->isChecked())
                marcadas << b->property("color").toString();
        // Comparing the whole list also proves that no second swatch is checked.
        QCOMPARE(marcadas, QStringList{elegida});
        // `datos()` gives what a save would send, so the choice can be checked without posting.
        QCOMPARE(editor->datos().at("color"), Json(json::s(elegida)));
        // The click has to move the choice away from the stored colour, including from a ninth
        // swatch.
        botones.first()->click();
        QCOMPARE(editor->datos().at("color"), Json("#3871FA"));
    }

    // Every swatch's edge stands out from the page (3:1, as a control's edge should) in each theme,
    // switched with the editor open: the darkest colour on the dark page, the lightest on the light.
    void muestrasSeVenEnAmbosTemas()
    {
        // Starts in light, so that both turns of the loop, dark and then light, are real switches
        // with the editor already built.
        TemaPrueba tema(false);
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        auto* editor = new EditarFicha(p->api(), std::nullopt, fichaPrueba().at("ficha"));
        p->navegador()->meter(editor);
        QWidget* muestras = editor->findChild<QWidget*>(QStringLiteral("muestras"));
        QTRY_VERIFY(muestras->isVisible());
        // Scrolled into sight, as a person scrolls to them.
        for (QWidget* w = muestras->parentWidget(); w; w = w->parentWidget())
            if (auto* zona = qobject_cast<QScrollArea*>(w)) {
                // A swatch outside the scroll area's viewport would be missing from the grabbed
                // picture. The 16 pixels of vertical margin also bring in the strip of page above
                // the swatches, where the background is sampled.
                zona->ensureWidgetVisible(muestras, 0, 16);
                break;
            }
        QStringList mal;
        for (bool oscuro : {true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            // Lets the pending style and layout events run before the picture is taken.
            QCoreApplication::processEvents();
            const QImage imagen = p->marco()->grab().toImage();
            // The picture is in device pixels and widget positions are in logical ones, so each
            // point is multiplied by the ratio: at 2, the point (50, 10) is read at (100, 20).
            const qreal px = imagen.devicePixelRatio();
            for (QAbstractButton* b : muestras->findChildren<QAbstractButton*>()) {
                const QRect r(b->mapTo(p->marco(), QPoint(0, 0)), b->size());
                // Three pixels above the swatch, in its middle column, lies the bare page it has
                // to stand out from.
                const QRgb fondo = imagen.pixel(QPoint(r.center().x(), r.top() - 3) * px);
                // 1.0 is the contrast of a colour with itself, the lowest there is. The loop keeps
                // the best of the first four rows, from `top` to `top + 3`, so the edge may come
                // from a border or from the fill, and a blended outer row does not count against
                // it.
                double borde = 1.0;
                for (int y = r.top(); y <= r.top() + 3; ++y)
                    borde = qMax(borde, pruebas::contrasteRgb(imagen.pixel(QPoint(r.center().x(), y) * px), fondo));
                // Failures are gathered, so one run names each theme and colour that falls short,
                // with its ratio.
                if (borde < 3.0)
                    mal << QStringLiteral("%1 %2: %3").arg(oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro"),
                                                            b->property("color").toString()).arg(borde, 0, 'f', 2);
            }
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
    }

    // The editor sends its sixteen keys trimmed and in order, then the colour, with the account.
    void editorGuarda()
    {
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        auto* editor = new EditarFicha(p->api(), 12, fichaPrueba().at("ficha"));
        p->navegador()->meter(editor);
        editor->findChild<QLineEdit*>(QStringLiteral("lema"))->setText(QStringLiteral("  Pan de verdad "));
        // Each field of more lines holds its dictation button at its end, inside its border.
        for (const char* clave : {"descripcion", "direccion", "horario"}) {
            const QWidget* campo = editor->findChild<QPlainTextEdit*>(QString::fromLatin1(clave));
            // `dictadoDentro` returns an empty text when the button is well placed and otherwise
            // says what is wrong, which becomes the failure message. It is retried, as the layout
            // may still be settling.
            QTRY_VERIFY2(pruebas::dictadoDentro(campo).isEmpty(), qPrintable(QString::fromLatin1(clave) + QStringLiteral(": ") + pruebas::dictadoDentro(campo)));
        }
        p->servidor().responderApi("POST", "/negocio/ficha", Guion::json({{"ok", true}}));
        editor->findChild<QPushButton*>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        QCOMPARE(posts().size(), 1);
        const Json cuerpo = posts().first().json();
        // Json keeps keys in the order they were written, so this list checks order as well as
        // presence. Fields that the fixture lacks, such as "instagram", are sent too.
        QStringList claves;
        for (const auto& [k, v] : cuerpo.at("datos").items())
            claves << json::q(k);
        QCOMPARE(claves, (QStringList{"nombre", "lema", "descripcion", "telefono", "whatsapp", "email", "web", "direccion", "mapa",
                                      "horario", "resenas", "instagram", "facebook", "tiktok", "youtube", "linkedin", "color"}));
        QCOMPARE(cuerpo.at("datos").at("lema"), Json("Pan de verdad"));
        // The account sits beside "datos", not inside it, and as a number.
        QCOMPARE(cuerpo.at("cuenta"), Json(12));
    }

    // A 404 means the card is not offered yet, on both pages.
    void noDisponible_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ficha") << "FichaPagina" << "La tarjeta digital se activa al actualizar el servidor.";
        QTest::newRow("reseñas") << "ResenasPagina" << "Se activa al actualizar el servidor.";
    }
    void noDisponible()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, texto);
        // The helper returns only if the 404 became data; the checks below then ask for an empty
        // state and no loader error.
        abrir(pagina, Guion::json({{"ok", false}, {"error", "No existe."}}, 404));
        QVERIFY(!p->controles<Vacio>().isEmpty());
        QVERIFY(!p->arriba()->findChild<Cargador*>()->error());
        // The text is looked for among all the labels, without relying on an object name.
        bool visto = false;
        for (QLabel* l : p->controles<QLabel>())
            visto = visto || l->text() == texto;
        QVERIFY(visto);
    }

    // Published: the QR, "Verla", the poster with `que=tarjeta` as a query item, and the visits.
    void publicada_data()
    {
        QTest::addColumn<QString>("cartel");
        QTest::addColumn<QString>("abierto");
        QTest::newRow("sin consulta") << "https://korvela.es/cartel" << "https://korvela.es/cartel?que=tarjeta";
        QTest::newRow("con consulta") << "https://korvela.es/cartel?id=3" << "https://korvela.es/cartel?id=3&que=tarjeta";
    }
    void publicada()
    {
        QFETCH(QString, cartel);
        QFETCH(QString, abierto);
        abrir(QStringLiteral("FichaPagina"), Guion::json(fichaPrueba({{"cartel_url", json::s(cartel)}})), {{"cuenta", 12}});
        QCOMPARE(p->servidor().ultima().rutaApi(), QStringLiteral("/negocio/ficha?cuenta=12"));
        QVERIFY(p->control<QrGrande>(QStringLiteral("qr-tarjeta")));
        // The entries of "falta" are joined with commas and closed with a full stop.
        QCOMPARE(p->control<QLabel>(QStringLiteral("falta"))->text(), QStringLiteral("Te falta: el horario, la dirección."));
        QCOMPARE(p->control<QLabel>(QStringLiteral("vistas"))->text(), QStringLiteral("La han visto 41 veces en 30 días."));
        p->control<QPushButton>(QStringLiteral("cartel"))->click();
        // The fake records the opened link, so no browser starts.
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QCOMPARE(p->falsos().enlaces.first().toString(QUrl::FullyEncoded), abierto);
        // The fixture has no logo, so the box shows the initial of "Panadería Lucía".
        QCOMPARE(p->control<QLabel>(QStringLiteral("logo"))->text(), QStringLiteral("P"));
    }

    // Not published: no QR, "Verla", poster or visits; the switch sends the name and the new state.
    void sinPublicar()
    {
        // Two empty cases at once: an empty "falta" draws no label, and a null name gives "?" as
        // the initial.
        abrir(QStringLiteral("FichaPagina"), Guion::json(fichaPrueba({{"publicada", false}, {"falta", Json::array()}}, {{"nombre", nullptr}})));
        QVERIFY(!p->control(QStringLiteral("qr-tarjeta")));
        QVERIFY(!p->control(QStringLiteral("verla")));
        QVERIFY(!p->control(QStringLiteral("vistas")));
        QVERIFY(!p->control(QStringLiteral("falta")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("logo"))->text(), QStringLiteral("?"));
        p->servidor().responderApi("POST", "/negocio/ficha", Guion::json({{"ok", true}}));
        p->control<Interruptor>(QStringLiteral("publicada-interruptor"))->click();
        QTRY_COMPARE(posts().size(), 1);
        // The null name goes out as an empty string, and there is no "cuenta" because the page was
        // opened without one.
        QCOMPARE(posts().first().cuerpo, QByteArray(R"({"datos":{"nombre":"","publicada":true}})"));
    }

    // The logo goes up as the file field "logo" with the account as a text field; nothing chosen sends
    // nothing.
    void logo()
    {
        CarpetaPrueba fotos;
        // Just the eight bytes that open a PNG, with no picture after them: the test compares the
        // bytes sent and does not need an image that decodes.
        fotos.escribir(QStringLiteral("logo.png"), QByteArray("\x89PNG\r\n\x1A\n", 8));
        // The fake picker gives these answers in turn: first nothing chosen, then the file.
        p->falsos().selector.respuestas = {QStringList{}, QStringList{fotos.archivo(QStringLiteral("logo.png"))}};
        abrir(QStringLiteral("FichaPagina"), Guion::json(fichaPrueba()), {{"cuenta", 12}});
        p->servidor().responderApi("POST", "/negocio/logo", Guion::json({{"ok", true}}));
        for (int vez = 0; vez < 2; ++vez) {
            p->control<QPushButton>(QStringLiteral("cambiar-logo"))->click();
            QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-adjuntos")));
            p->dialogo(QStringLiteral("hoja-adjuntos"))->findChild<QPushButton*>(QStringLiteral("galeria"))->click();
            QTRY_VERIFY(!p->dialogo(QStringLiteral("hoja-adjuntos")));
            // Without waiting for the traffic to settle, a count of 0 in the first round could
            // just mean that the upload had not left yet.
            QVERIFY(p->entorno().esperarCalma());
            // The round number is also the expected count: 0 after the empty choice, 1 after the
            // file.
            QCOMPARE(posts().size(), vez);
        }
        QTRY_COMPARE(p->aviso(), QStringLiteral("Logo guardado."));
        const Recibida subida = posts().first();
        QCOMPARE(subida.rutaApi(), QStringLiteral("/negocio/logo"));
        // The account comes first as the text "12", and the file follows with its bytes unchanged.
        QCOMPARE(subida.partes.size(), 2);
        QCOMPARE(subida.partes.at(0).nombre, QStringLiteral("cuenta"));
        QCOMPARE(subida.partes.at(0).bytes, QByteArray("12"));
        QCOMPARE(subida.partes.at(1).nombre, QStringLiteral("logo"));
        QVERIFY(subida.partes.at(1).archivo);
        QCOMPARE(subida.partes.at(1).bytes, QByteArray("\x89PNG\r\n\x1A\n", 8));
    }

    // A relative path is joined to the server's address with exactly one slash, whether the path
    // starts with it or the address ends in it. A full address is returned as it is.
    void direccionLogo()
    {
        QCOMPARE(reservas::direccionLogo(QStringLiteral("/logos/1.png"), QStringLiteral("https://korvela.es")),
                 QStringLiteral("https://korvela.es/logos/1.png"));
        QCOMPARE(reservas::direccionLogo(QStringLiteral("logos/1.png"), QStringLiteral("https://korvela.es/")),
                 QStringLiteral("https://korvela.es/logos/1.png"));
        QCOMPARE(reservas::direccionLogo(QStringLiteral("https://cdn.x/1.png"), QStringLiteral("https://korvela.es")),
                 QStringLiteral("https://cdn.x/1.png"));
    }

    // The thank-you message is sent in Spanish whatever the app's language, the stand-in for a missing
    // name included; the business's name and link go as sent.
    void mensaje_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Spanish, named") << "es" << Json{{"nombre", "Bar Sol"}}
                                        << "¡Gracias por venir a Bar Sol! Si te ha gustado, ¿nos dejas una reseña? Se tarda menos de un minuto: https://k.es/r";
        QTest::newRow("English, no name") << "en" << Json::object()
                                          << "¡Gracias por venir a nuestro negocio! Si te ha gustado, ¿nos dejas una reseña? Se tarda menos de un minuto: https://k.es/r";
        QTest::newRow("Catalan, named") << "ca" << Json{{"nombre", "Bar Sol"}}
                                        << "¡Gracias por venir a Bar Sol! Si te ha gustado, ¿nos dejas una reseña? Se tarda menos de un minuto: https://k.es/r";
    }
    void mensaje()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, datos);
        QFETCH(QString, esperado);
        // Set before the message is built, since a translated phrase would show only under another
        // language.
        Idioma::poner(idioma);
        // The function takes the card object itself, without the outer "ficha" key of the server's
        // reply.
        QCOMPARE(reservas::mensajeResena(Json{{"datos", datos}, {"resenas_url", "https://k.es/r"}}), esperado);
    }

    // The reviews page: WhatsApp with the message and no phone, the openings, and the link dialog that
    // starts with the stored link and sends it trimmed.
    void resenas()
    {
        abrir(QStringLiteral("ResenasPagina"), Guion::json(fichaPrueba()), {{"cuenta", 12}});
        QCOMPARE(p->control<Cifra>(QStringLiteral("clics"))->findChildren<QLabel*>().size() > 0, true);
        p->control<QPushButton>(QStringLiteral("whatsapp"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        // The query starts right after the slash, where wa.me links put the phone number, so the
        // person picks who gets the message.
        QVERIFY(p->falsos().enlaces.first().toString().startsWith(QStringLiteral("https://wa.me/?text=")));
        // Ready before the dialog is accepted, as accepting it sends the save at once.
        p->servidor().responderApi("POST", "/negocio/ficha", Guion::json({{"ok", true}}));
        p->control<QPushButton>(QStringLiteral("cambiar-enlace"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("pedir-texto")));
        QDialog* d = p->dialogo(QStringLiteral("pedir-texto"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("campo"))->text(), QStringLiteral("https://g.page/r/x"));
        d->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(QStringLiteral(" https://g.page/r/y "));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        // "datos" carries the link alone, so this save does not send the card's other fields
        // again.
        QCOMPARE(posts().first().cuerpo, QByteArray("{\"datos\":{\"resenas\":\"https://g.page/r/y\"},\"cuenta\":12}"));
    }

    // The key is erased because the fixture's overlays can only set values. "datos" still holds
    // its own "resenas" link, so it is the missing `resenas_url` that makes the page offer to add
    // a link and leave out the QR.
    void resenasSinEnlace()
    {
        Json f = fichaPrueba();
        f["ficha"].erase("resenas_url");
        abrir(QStringLiteral("ResenasPagina"), Guion::json(f));
        QVERIFY(p->control<QPushButton>(QStringLiteral("poner-enlace")));
        QVERIFY(!p->control(QStringLiteral("qr-resenas")));
    }
};

// As the class with Q_OBJECT lives in this .cpp, its .moc is included below it; without that the
// meta-object code would be missing at link time.
QTEST_MAIN(PruebaFicha)
#include "prueba_ficha.moc"
