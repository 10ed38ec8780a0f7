/*
 * Drives the billing-details card and its sheet in a shown window against a scripted server, and
 * checks the one-line summary on its own. Each test builds a card on the page, taps it, waits for
 * the sheet to turn up under that page and presses save, which posts to /cuenta/facturacion. The
 * answer has to be scripted before the click that sends the request. What happened is then read
 * from the sheet's labels, the notice of the marco's messenger, the requests the server received
 * and a counter raised by the card's reload callback.
 */
#include <QtTest>
#include <QScrollBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "a_la_vista.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/facturacion.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

// Lets a Guion travel through addColumn and QFETCH. The macro has to stand at global scope and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(Guion)

namespace {

// The country is PT on purpose: a sheet that reads back PT took it from these data, and not from
// the ES that an unknown country falls back to.
const Json kCompletos = {{"razon_social", "La Espiga S.L."}, {"nif", "B50123456"}, {"direccion", "Calle Mayor 14"},
                         {"cp", "50001"}, {"ciudad", "Zaragoza"}, {"provincia", "Zaragoza"}, {"pais", "PT"},
                         {"completo", true}};

} // namespace

class PruebaFacturacion : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after e, so that even plain member destruction takes the window down before the API
    // it points to.
    std::unique_ptr<Marco> marco;
    // Handed to marco in init and not deleted here; each init puts a new one in its place.
    Pagina* pagina = nullptr;
    // Times the card's callback has run. The test object lives through all the tests, so init sets
    // it back to 0.
    int recargas = 0;

    // Gives an empty string while no notice shows, so QTRY_COMPARE can poll it until the text
    // appears.
    QString aviso() const { return marco->mensajero()->mostrando() ? marco->mensajero()->texto() : QString(); }
    // Shares its name with the test slot tarjeta(). Since datos has no default, a call with
    // arguments lands here, and QtTest runs only the slot without parameters.
    TarjetaFacturacion* tarjeta(const Json& datos, bool porCliente = false)
    {
        auto* t = new TarjetaFacturacion(e->api.get(), QStringLiteral("/cuenta/facturacion"), datos,
                                         [this]() -> QCoro::Task<> {
                                             // Counts at the moment of the call, even if the task
                                             // were not awaited. The coroutine is the inner
                                             // lambda, which captures nothing, so its frame does
                                             // not depend on a closure that may already be gone.
                                             ++recargas;
                                             return []() -> QCoro::Task<> { co_return; }();
                                         },
                                         true, porCliente, pagina->contenido());
        // A child given to a parent that is already on screen stays hidden until it is shown.
        t->show();
        return t;
    }
    // Waits for the sheet that a tap opens. The result of the wait is dropped: after a timeout the
    // caller gets what the last poll found, null if there was no sheet, and so has to check the
    // pointer.
    HojaFacturacion* hoja() const
    {
        HojaFacturacion* h = nullptr;
        (void)QTest::qWaitFor([&] {
            // Looked up again in each poll, so a sheet destroyed in the meantime is not kept.
            h = pagina->findChild<HojaFacturacion*>();
            return h && h->isVisible();
        }, pruebas::kEsperaMs);
        return h;
    }
    // A missing label and a hidden one both give an empty string, so expecting "" means that no
    // such line shows. isHidden looks at the label's own state, so a parent that is off screen
    // does not blank the text.
    static QString textoDe(QWidget* w, const char* nombre)
    {
        auto* l = w->findChild<QLabel*>(QString::fromLatin1(nombre));
        return l && !l->isHidden() ? l->text() : QString();
    }

private Q_SLOTS:
    // Runs before each test and each data row. The API must exist before the marco's entorno takes
    // its raw pointer, and the page starts only after that.
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(600, 900);
        pagina = new Pagina(QStringLiteral("Cuenta"));
        marco->empezar(pagina);
        marco->show();
        recargas = 0;
    }
    void cleanup()
    {
        // The window goes first: its entorno and the cards on its page were given raw pointers to
        // the API that e owns.
        marco.reset();
        e.reset();
    }

    void resumen_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QString>("esperado");
        // The NIF comes before the dot and the address after it; the name and the country are left
        // out of the summary.
        QTest::newRow("todo") << kCompletos << QStringLiteral("B50123456 · Calle Mayor 14, 50001 Zaragoza");
        // The comma belongs to the street, so it stays even when no town follows.
        QTest::newRow("calle sola") << Json{{"direccion", "Calle Mayor 14"}} << QStringLiteral("Calle Mayor 14,");
        // Without a street, the postal code and the city are dropped too, and only the NIF is
        // left.
        QTest::newRow("sin calle no hay dirección") << Json{{"nif", "B1"}, {"cp", "50001"}, {"ciudad", "Zaragoza"}}
                                                   << QStringLiteral("B1");
        QTest::newRow("nada") << Json::object() << QString();
    }
    void resumen()
    {
        QFETCH(Json, datos);
        QFETCH(QString, esperado);
        QCOMPARE(resumenFacturacion(datos), esperado);
    }

    void tarjeta_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<bool>("porCliente");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("icono");
        const QString pedir = QStringLiteral("Rellénalos para tener facturas completas.");
        QTest::newRow("vacía, la mía") << Json::object() << false << QStringLiteral("Sin datos de facturación") << pedir
                                       << QStringLiteral("incompleto");
        QTest::newRow("vacía, por el cliente")
            << Json::object() << true << QStringLiteral("Sin datos de facturación")
            << QStringLiteral("Ponlos tú por el cliente: hacen falta para sus facturas completas.") << QStringLiteral("incompleto");
        // The string "true" does not count as complete: the card must still ask for the data,
        // though it already has a name for its title.
        QTest::newRow("completo no booleano") << Json{{"razon_social", "X"}, {"completo", "true"}} << false
                                              << QStringLiteral("X") << pedir << QStringLiteral("incompleto");
        // Complete, but with neither NIF nor street: the summary is empty, so no subtitle is
        // expected.
        QTest::newRow("completa sin resumen") << Json{{"razon_social", "X"}, {"completo", true}, {"revisar", false}} << false
                                              << QStringLiteral("X") << QString() << QStringLiteral("completo");
        Json revisar = kCompletos;
        // The review note goes on a second line under the summary. In the last row there is no
        // summary, so the note stands alone with no line break before it, and porCliente changes
        // its wording.
        revisar["revisar"] = true;
        QTest::newRow("a revisar, la mía")
            << revisar << false << QStringLiteral("La Espiga S.L.")
            << QStringLiteral("B50123456 · Calle Mayor 14, 50001 Zaragoza\nLos rellenamos por ti: revísalos")
            << QStringLiteral("completo");
        QTest::newRow("a revisar, por el cliente")
            << Json{{"razon_social", "X"}, {"completo", true}, {"revisar", true}} << true << QStringLiteral("X")
            << QStringLiteral("Los pusiste tú; el cliente aún no los ha revisado") << QStringLiteral("completo");
    }
    void tarjeta()
    {
        QFETCH(Json, datos);
        QFETCH(bool, porCliente);
        QFETCH(QString, titulo);
        QFETCH(QString, subtitulo);
        QFETCH(QString, icono);
        TarjetaFacturacion* t = tarjeta(datos, porCliente);
        QCOMPARE(t->objectName(), QStringLiteral("tarjeta-facturacion"));
        QCOMPARE(textoDe(t, "titulo"), titulo);
        QCOMPARE(textoDe(t, "subtitulo"), subtitulo);
        // The icon carries its state as object name, so finding a child of that name is the whole
        // check.
        QVERIFY(t->findChild<QWidget*>(icono));
    }

    // A country outside the list opens as Spain, with the numeric keyboard for the postal code.
    void paisDesconocidoEsEspana()
    {
        Json datos = kCompletos;
        // A country's name where the list holds codes such as "FR", so the lookup finds no match.
        datos["pais"] = "España";
        tarjeta(datos)->tocar();
        HojaFacturacion* h = hoja();
        QVERIFY(h);
        QCOMPARE(h->pais(), QStringLiteral("ES"));
        auto* cp = h->findChild<QLineEdit*>(QStringLiteral("facturacion-cp"));
        QVERIFY(cp->inputMethodHints() & Qt::ImhDigitsOnly);
        auto* paises = h->findChild<QComboBox*>(QStringLiteral("facturacion-pais"));
        // setCurrentIndex emits currentIndexChanged but not activated, so the keyboard hint must
        // not depend on the latter.
        paises->setCurrentIndex(paises->findData(QStringLiteral("FR")));
        QCOMPARE(h->pais(), QStringLiteral("FR"));
        QVERIFY(!(cp->inputMethodHints() & Qt::ImhDigitsOnly));
        auto* nif = h->findChild<QLineEdit*>(QStringLiteral("facturacion-nif"));
        nif->clear();
        // Real key events, so the text passes through the field's input handling as typing does:
        // "b12x" must end up as "B12X".
        QTest::keyClicks(nif, QStringLiteral("b12x"));
        QCOMPARE(nif->text(), QStringLiteral("B12X"));
    }

    // A refused save (the server's words, or no connection) keeps the sheet open with what was typed;
    // the save that goes through closes it, says so and runs the caller's reload.
    void guardarRechazadoYLuegoBien_data()
    {
        QTest::addColumn<Guion>("rechazo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("el servidor") << Guion::json({{"ok", false}, {"error", "El NIF no es válido."}}, 422)
                                     << QStringLiteral("El NIF no es válido.");
        // No answer arrives here, so the message has to come from the app itself.
        QTest::newRow("sin conexión") << Guion::cortado()
                                      << QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo.");
    }
    void guardarRechazadoYLuegoBien()
    {
        QFETCH(Guion, rechazo);
        QFETCH(QString, mensaje);
        tarjeta(kCompletos)->tocar();
        HojaFacturacion* h = hoja();
        QVERIFY(h);
        QCOMPARE(h->pais(), QStringLiteral("PT"));
        // The outer spaces serve two checks: the field must still show them after the refusal,
        // while the request must carry "Espiga".
        h->findChild<QLineEdit*>(QStringLiteral("facturacion-razon_social"))->setText(QStringLiteral("  Espiga  "));
        h->findChild<QLineEdit*>(QStringLiteral("facturacion-provincia"))->setText(QStringLiteral("   "));
        // Holding the answer back keeps the sheet in its saving state long enough to look at it; a
        // quick reply could pass between two polls.
        e->servidor.responderApi("POST", "/cuenta/facturacion", rechazo.retenida());
        auto* guardar = h->findChild<QPushButton*>(QStringLiteral("guardar-facturacion"));
        guardar->click();
        QTRY_VERIFY(h->guardando());
        QVERIFY(!guardar->isEnabled());
        QCOMPARE(guardar->text(), QStringLiteral("Guardando…"));
        // The request must have reached the server before the script changes below, or the new
        // answer, which is not held, could serve it.
        QTRY_COMPARE(e->servidor.retenidas(), 1);
        e->servidor.responderApi("POST", "/cuenta/facturacion", rechazo); // a resend is not held
        e->servidor.soltar();
        QTRY_COMPARE(textoDe(h, "facturacion-error"), mensaje);
        QVERIFY(h->isVisible());
        QVERIFY(guardar->isEnabled());
        QCOMPARE(guardar->text(), QStringLiteral("Guardar"));
        QCOMPARE(h->findChild<QLineEdit*>(QStringLiteral("facturacion-razon_social"))->text(), QStringLiteral("  Espiga  "));
        QCOMPARE(recargas, 0);

        e->servidor.responderApi("POST", "/cuenta/facturacion", Guion::json({{"ok", true}}));
        guardar->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Datos de facturación guardados."));
        QTRY_COMPARE(recargas, 1);
        // Looks for the object itself, so a sheet that is merely hidden would not pass.
        QTRY_VERIFY(!pagina->findChild<HojaFacturacion*>());
        const Json enviado = e->servidor.ultima().json();
        // The field of spaces travels as an empty string instead of being left out, and "completo"
        // is not sent back.
        QCOMPARE(enviado, (Json{{"razon_social", "Espiga"}, {"nif", "B50123456"}, {"direccion", "Calle Mayor 14"},
                                {"cp", "50001"}, {"ciudad", "Zaragoza"}, {"provincia", ""}, {"pais", "PT"}}));
        // Keys in the order the server expects them.
        QVERIFY(e->servidor.ultima().cuerpo.startsWith("{\"razon_social\":"));
    }

    // In a short window the sheet keeps to it, and a refusal's text under the fields leaves "Guardar" in
    // sight: the fields scroll instead.
    void guardarALaVistaTrasUnRechazo()
    {
        TemaPrueba tema;
        marco->resize(600, 480);
        // Twelve copies of a 21-character sentence, 252 characters, so the error wraps over
        // several lines and takes height from the fields.
        e->servidor.responderApi("POST", "/cuenta/facturacion",
                                 Guion::json({{"ok", false}, {"error", QStringLiteral("El NIF no es válido. ").repeated(12).toStdString()}}, 422));
        tarjeta(kCompletos)->tocar();
        HojaFacturacion* h = hoja();
        QVERIFY(h);
        auto* guardar = h->findChild<QPushButton*>(QStringLiteral("guardar-facturacion"));
        guardar->click();
        QTRY_VERIFY(!textoDe(h, "facturacion-error").isEmpty());
        const QRect ventana = marco->geometry();
        QTRY_VERIFY(ventana.contains(h->geometry()));
        // The sheet rests on the window's lower edge. Both geometries are in screen coordinates,
        // which is why the button is mapped to global ones below.
        QCOMPARE(h->geometry().bottom(), ventana.bottom());
        QVERIFY(ventana.contains(QRect(guardar->mapToGlobal(QPoint(0, 0)), guardar->size())));
        QVERIFY(guardar->isVisible());
    }

    // A refusal's text shows in sight over "Guardar", however short the window and large the text
    // (set with the sheet open), and whatever part of the fields is scrolled into view.
    void errorALaVista_data()
    {
        QTest::addColumn<QSize>("tam");
        QTest::addColumn<double>("letra");
        QTest::addColumn<bool>("alPrincipio");
        QTest::newRow("bajo, 100 %, arriba") << QSize(600, 480) << 1.0 << true;
        QTest::newRow("estrecho, 150 %, arriba") << QSize(420, 760) << 1.5 << true;
        // The one row that starts with the fields scrolled to their end.
        QTest::newRow("estrecho, 150 %, abajo") << QSize(420, 760) << 1.5 << false;
        QTest::newRow("ancho y alto, 150 %, arriba") << QSize(1366, 768) << 1.5 << true;
    }
    void errorALaVista()
    {
        QFETCH(QSize, tam);
        QFETCH(double, letra);
        QFETCH(bool, alPrincipio);
        TemaPrueba tema;
        // The theme belongs to the whole application, so large text would leak into later tests.
        // The guard also runs when a failed check returns early.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        marco->resize(tam);
        e->servidor.responderApi("POST", "/cuenta/facturacion", Guion::json({{"ok", false}, {"error", "El NIF no es válido."}}, 422));
        tarjeta(kCompletos)->tocar();
        HojaFacturacion* h = hoja();
        QVERIFY(h);
        aplicarTema(*qApp, temaKorvela(false), letra);
        // Lets the new text size reach the layout before the scroll bar's maximum is read; an old
        // maximum could stop short of the end.
        QCoreApplication::processEvents();
        QScrollBar* barra = h->desplazable()->verticalScrollBar();
        barra->setValue(alPrincipio ? 0 : barra->maximum());
        auto* guardar = h->findChild<QPushButton*>(QStringLiteral("guardar-facturacion"));
        guardar->click();
        QTRY_COMPARE(textoDe(h, "facturacion-error"), QStringLiteral("El NIF no es válido."));
        auto* error = h->findChild<QLabel*>(QStringLiteral("facturacion-error"));
        // An empty result means in sight; otherwise its text becomes the failure message.
        QTRY_VERIFY2(pruebas::aLaVista(error).isEmpty(), qPrintable(pruebas::aLaVista(error)));
        QVERIFY2(pruebas::aLaVista(guardar).isEmpty(), qPrintable(pruebas::aLaVista(guardar)));
        // Both points are mapped to the sheet to be comparable. The label's lower edge may touch
        // the button's top but not pass it: with the label at 300 and 20 high, the button must
        // start at 320 or lower down.
        QVERIFY(error->mapTo(h, QPoint(0, error->height())).y() <= guardar->mapTo(h, QPoint(0, 0)).y());
    }

    // The server's own message wins; a sheet closed without saving calls nobody back.
    void mensajeDelServidorYCerrarSinGuardar()
    {
        e->servidor.responderApi("POST", "/cuenta/facturacion", Guion::json({{"ok", true}, {"message", "Revisados."}}));
        TarjetaFacturacion* t = tarjeta(kCompletos);
        t->tocar();
        QVERIFY(hoja());
        QTest::keyClick(hoja(), Qt::Key_Escape);
        QTRY_VERIFY(!pagina->findChild<HojaFacturacion*>());
        // Waits for the traffic to settle, as a late request would otherwise slip past the two
        // zero checks.
        QVERIFY(e->esperarCalma());
        QCOMPARE(recargas, 0);
        QCOMPARE(e->servidor.recibidas().size(), 0);

        // The same card is tapped again, so a cancelled sheet must not keep it from opening
        // another.
        t->tocar();
        QVERIFY(hoja());
        hoja()->findChild<QPushButton*>(QStringLiteral("guardar-facturacion"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("Revisados."));
        QTRY_COMPARE(recargas, 1);
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(PruebaFacturacion)
#include "prueba_facturacion.moc"
