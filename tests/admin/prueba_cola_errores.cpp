/*
 * Runs the team's queue for today and the page of error reports against a scripted test server,
 * along with the small functions that choose a queue row's page, icon and text. Each test stores
 * the answers first, opens the page by its name, waits for a control whose object name carries the
 * row's id, touches it, and then reads the requests received or the pages opened. The pages that a
 * queue row leads to are replaced by fakes that record their arguments. Those fakes live for the
 * whole run and are emptied before each test, while the host with its server is built anew, so
 * request counts start from zero.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "ids_ilegibles.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/cola_errores.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto_lineas.h"

// Today's queue and its openers; the error reports with an older server's 404, expansion and "Arreglado".
class PruebaColaErrores : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Made once in initTestCase() and kept for every test, unlike `p`, so its record has to be
    // emptied in init().
    std::unique_ptr<PaginasFalsas> falsas;

    // Counts the requests for one method and path since the test began. On the reports page a GET
    // count of 1 is the opening, and 2 means that it was loaded again.
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }

private Q_SLOTS:
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{"ServicioPagina", "PeticionPagina"}); }
    void init()
    {
        // The language comes before the host, so whatever is built afterwards already has the
        // Spanish texts the tests compare with.
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
        // Without this, a page opened by an earlier test would still be on record, and the check
        // that a meeting opens nothing would fail.
        falsas->olvidar();
    }
    void cleanup()
    {
        cerrarPantalla(p);
    }

    void reglas()
    {
        QCOMPARE(admin::paginaCola(QStringLiteral("entrega")), QStringLiteral("ServicioPagina"));
        QCOMPARE(admin::paginaCola(QStringLiteral("reunion")), QString());
        // A kind that is not known still leads to the request page and gets a general icon, so a
        // new kind from the server remains usable. Only "reunion" is tested with an empty name,
        // which means no page.
        QCOMPARE(admin::paginaCola(QStringLiteral("otra")), QStringLiteral("PeticionPagina"));
        QCOMPARE(admin::iconoCola(QStringLiteral("otra")), QStringLiteral("radio_button_unchecked"));
        // When the item is late, the word takes the place of the date: `vence` is present here and
        // does not appear in the line.
        QCOMPARE(admin::lineaCola(Json::parse(R"({"atrasado":true,"vence":"2026-11-24T09:00:00","texto":"Pili"})")), QStringLiteral("Atrasado · Pili"));
        // Not late, so the day and time come first: 2026-03-05T14:07:00 becomes "05/03 14:07".
        QCOMPARE(admin::lineaCola(Json::parse(R"({"vence":"2026-03-05T14:07:00","texto":"Pili"})")), QStringLiteral("05/03 14:07 · Pili"));
    }

    // A delivery opens the service, any other kind the request, a meeting nothing.
    void colaAbre_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("pagina");
        QTest::newRow("delivery") << "entrega" << "ServicioPagina";
        QTest::newRow("sla") << "sla" << "PeticionPagina";
        QTest::newRow("unknown kind") << "otra" << "PeticionPagina";
        QTest::newRow("meeting") << "reunion" << QString();
    }
    void colaAbre()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, pagina);
        Json item{{"tipo", json::s(tipo)}, {"id", 77}, {"titulo", "T"}, {"texto", "x"}, {"vence", "2026-11-24T09:00:00"}};
        p->servidor().responderApi("GET", "/equipo/cola", Guion::json({{"items", Json::array({item})}}));
        p->abrir(QStringLiteral("ColaHoyPagina"), Json::object(), PantallaPrueba::equipo());
        // The row's object name joins the kind and the id, as in "cola-entrega-77".
        const QString nombre = QStringLiteral("cola-") + tipo + QStringLiteral("-77");
        QTRY_VERIFY(p->control(nombre));
        auto* fila = p->control<Tocable>(nombre);
        // A row without a page must not offer itself as touchable. It is touched all the same
        // below, to see that nothing opens.
        QCOMPARE(fila->tocable(), !pagina.isEmpty());
        fila->tocar();
        if (pagina.isEmpty()) {
            // Nothing can be waited for when nothing should happen, so the test lets pending work
            // finish first. Looking straight away would pass even if a page were about to open.
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(falsas->abiertas().isEmpty());
        } else {
            QTRY_COMPARE(falsas->nombres(), QStringList{pagina});
            // The opened page gets the id as a number and `equipo` set to true, and nothing else.
            QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 77}, {"equipo", true}}));
        }
    }

    // The queue's cards stand apart, one under the other, as the console's other lists do.
    void colaTarjetasSeparadas()
    {
        Json a{{"tipo", "sla"}, {"id", 1}, {"titulo", "A"}, {"texto", "x"}, {"vence", "2026-11-24T09:00:00"}};
        Json b{{"tipo", "sla"}, {"id", 2}, {"titulo", "B"}, {"texto", "x"}, {"vence", "2026-11-24T10:00:00"}};
        p->servidor().responderApi("GET", "/equipo/cola", Guion::json({{"items", Json::array({a, b})}}));
        p->abrir(QStringLiteral("ColaHoyPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("cola-sla-2")));
        QWidget* nota = p->control(QStringLiteral("cola-nota"));
        QWidget* primera = p->control(QStringLiteral("cola-sla-1"));
        QWidget* segunda = p->control(QStringLiteral("cola-sla-2"));
        // Retried until the layout has placed the cards; the gap under the note can then be read
        // at once. Both use positions relative to the parent, so the three widgets must share one.
        QTRY_VERIFY(segunda->geometry().top() - primera->geometry().bottom() >= 8);
        QVERIFY(primera->geometry().top() - nota->geometry().bottom() >= 8);
    }

    void erroresNoDisponible()
    {
        // A 404 has a state of its own on the page. The next test, with a 500, checks that other
        // failures do not fall into it.
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"ok", false}}, 404));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("errores-no-disponible")));
    }

    void erroresFallo()
    {
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"ok", false}}, 500));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        // At least one request and not exactly one, so the test does not depend on how many tries
        // the page makes after a failure.
        QTRY_VERIFY(pedidas("GET", "/equipo/errores") >= 1);
        // Both checks that follow are for something absent, so they mean something only after the
        // answer has been handled. A failed load must not be shown as an empty list either.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->control(QStringLiteral("errores-no-disponible")));
        QVERIFY(!p->control(QStringLiteral("errores-vacio")));
    }

    // The expanded part is built on first opening; "Arreglado" reloads after a success.
    // An open report is one card: its header is a row of it, with no frame of its own between the
    // header and the stack; light, dark and back.
    void informeUnaTarjeta()
    {
        const TemaPrueba tema(false);
        const Json informe{{"id", 41}, {"n", 7}, {"mensaje", "Null check"}, {"pila", "#0 a"}};
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"disponible", true}, {"errores", Json::array({informe})}}));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("error-cabeza-41")));
        p->control<Tocable>(QStringLiteral("error-cabeza-41"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("error-pila")));
        QWidget* tarjeta = p->control(QStringLiteral("error-41"));
        QWidget* cabeza = p->control(QStringLiteral("error-cabeza-41"));
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QImage imagen = tarjeta->grab().toImage();
            // The last pixel row of the header, in the card's coordinates: a header 48 high placed
            // at 10 gives 10 + 47 = 57. A frame of the header's own would paint its lower edge
            // there. The point is used directly on the grabbed image, which holds when one widget
            // unit is one image pixel.
            const int y = cabeza->mapTo(tarjeta, QPoint(0, cabeza->height() - 1)).y();
            // Read halfway across, away from rounded corners and side edges. The message says
            // which theme was on when the check failed.
            QVERIFY2(imagen.pixelColor(tarjeta->width() / 2, y) != temaActual().borde, oscuro ? "oscuro" : "claro");
        }
    }

    // A long message takes two lines at most, the last ending in "…", and is cut again when the
    // text size changes.
    void mensajeEnDosLineas()
    {
        const QString largo = QStringLiteral("Null check operator used on a null value in PagosPagina while the list was being built again");
        const Json informe{{"id", 41}, {"n", 7}, {"mensaje", json::s(largo)}, {"pila", "#0 a"}};
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"disponible", true}, {"errores", Json::array({informe})}}));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("error-cabeza-41")));
        // Looked for inside the header, because "titulo" is not a name that belongs to this report
        // alone.
        auto* titulo = p->control<TextoEnLineas>(QStringLiteral("titulo"), p->control(QStringLiteral("error-cabeza-41")));
        QVERIFY(titulo);
        // The whole message is still kept by the widget; the cut concerns only the lines worked
        // out for a width.
        QCOMPARE(titulo->completo(), largo);
        // The width is measured with the title's own font, so the result does not hang on the
        // fonts of the machine. About 24 characters fit in it, and the message has around 90, far
        // more than two lines hold.
        const int ancho = titulo->fontMetrics().horizontalAdvance(QStringLiteral("Null check operator used"));
        QStringList lineas = titulo->lineasPara(ancho);
        QCOMPARE(lineas.size(), 2);
        QVERIFY(lineas.last().endsWith(QStringLiteral("…")));
    }

    // The stack is the smallest text of an open report: 11 under the screen name's 12, at every text
    // size.
    void pilaBajoLaPantalla_data()
    {
        QTest::addColumn<double>("escala");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("145 %") << 1.45;
    }
    void pilaBajoLaPantalla()
    {
        QFETCH(double, escala);
        const TemaPrueba tema(false);
        aplicarTema(*qApp, temaKorvela(false), escala);
        // The theme and its scale belong to the whole application. The guard puts the scale back
        // even when a failed check leaves the test early, so the next test does not start at 145
        // %.
        const auto vuelta = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        const Json informe{{"id", 41}, {"n", 7}, {"mensaje", "Null check"}, {"pantalla", "PagosPagina"}, {"pila", "#0 main (lib/main.dart:12)"}};
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"disponible", true}, {"errores", Json::array({informe})}}));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("error-cabeza-41")));
        p->control<Tocable>(QStringLiteral("error-cabeza-41"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("error-pila")));
        auto* pila = p->control<QLabel>(QStringLiteral("error-pila"));
        auto* pantalla = p->control<QLabel>(QStringLiteral("error-pantalla"));
        QTRY_VERIFY(pila->isVisible() && pantalla->isVisible());
        // QFontInfo tells the size of the font really in use, whereas QFont gives only the one
        // asked for.
        const QFontInfo dePila(pila->font());
        const QFontInfo dePantalla(pantalla->font());
        // At 145 %, 12 gives 17.4 and so 17, while 11 gives 15.95 and so 16. The stack stays one
        // pixel smaller even after rounding.
        QCOMPARE(dePantalla.pixelSize(), qRound(12 * escala));
        QCOMPARE(dePila.pixelSize(), qRound(11 * escala));
    }

    void arreglado()
    {
        const Json informe{{"id", 41}, {"n", 7}, {"mensaje", "Null check"}, {"plataforma", "android"}, {"version", "3.4.1"}, {"pila", "#0 a\n#1 b"}};
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"disponible", true}, {"errores", Json::array({informe})}}));
        p->servidor().responderApi("POST", "/equipo/errores/41/visto", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("error-cabeza-41")));
        // Before the header is touched the detail does not exist at all, so it is looked for as a
        // child of the page and not by whether it is visible.
        QVERIFY(!p->arriba()->findChild<QWidget*>(QStringLiteral("error-detalle-41")));
        p->control<Tocable>(QStringLiteral("error-cabeza-41"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("error-pila")));
        // This report has no `pantalla`, so its label is not made, instead of being left there
        // empty.
        QVERIFY(!p->control(QStringLiteral("error-pantalla")));
        auto* pila = p->control<QLabel>(QStringLiteral("error-pila"));
        QCOMPARE(pila->text(), QStringLiteral("#0 a\n#1 b"));
        // With automatic format, a stack containing something like "List<int>" could be taken for
        // rich text and lose part of it.
        QCOMPARE(pila->textFormat(), Qt::PlainText);
        QVERIFY(pila->textInteractionFlags() & Qt::TextSelectableByMouse);
        p->control<QPushButton>(QStringLiteral("error-arreglado-41"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/errores/41/visto"), 1);
        // The report's id is already in the path, so the body is an empty object.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/errores/41/visto").first().cuerpo, QByteArray("{}"));
        // The opening load plus the reload that follows the successful mark.
        QTRY_COMPARE(pedidas("GET", "/equipo/errores"), 2);
    }

    // A report whose id does not read as a number above 0: "Arreglado" marks no report 0 and sends
    // nothing, and says it could not be done.
    void arregladoSinId_data()
    {
        QTest::addColumn<Json>("id");
        // The same odd ids are shared with other tests through idsIlegibles. Each case becomes a
        // row under its own name.
        for (const auto& [caso, id] : idsIlegibles::casosYNegativo())
            QTest::addRow("%s", caso) << id;
    }
    void arregladoSinId()
    {
        QFETCH(Json, id);
        Json informe{{"n", 7}, {"mensaje", "Null check"}, {"pila", "#0 a"}};
        idsIlegibles::poner(informe, id);
        p->servidor().responderApi("GET", "/equipo/errores", Guion::json({{"disponible", true}, {"errores", Json::array({informe})}}));
        // Any other request would be answered with success. If the page did send a mark, nothing
        // in the server's answer would hold it back or hide it.
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("ErroresPagina"), Json::object(), PantallaPrueba::equipo());
        // The object names end in the id as text, even when it is no valid number. A discarded
        // value has no text of its own, so it is read as null to find the name.
        const QString sufijo = json::comoTexto(id.is_discarded() ? Json() : id);
        QTRY_VERIFY(p->control(QStringLiteral("error-cabeza-") + sufijo));
        p->control<Tocable>(QStringLiteral("error-cabeza-") + sufijo)->tocar();
        idsIlegibles::pulsarSinEfecto(*p, QStringLiteral("error-arreglado-") + sufijo);
    }
};

QTEST_MAIN(PruebaColaErrores)
#include "prueba_cola_errores.moc"
