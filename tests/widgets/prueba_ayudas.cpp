/*
 * Checks the helpers that pages use for writes, dialogs, links, sheets and navigation, working on
 * a real Marco window with one Pagina in it. init() builds that window anew for every row and puts
 * in a link opener that notes addresses in `abiertos`, so nothing reaches a browser. A typical
 * case starts a helper's coroutine through empezar(), acts on the dialog it raises, waits for
 * r->hecho and then reads r->valor and the notice on screen. The small coroutines at the top play
 * the part of server calls: each suspends on a timer before it ends, so the helper is truly left
 * waiting. cleanup() drops the window and sets the language back to Spanish, since the language is
 * shared by the whole process.
 */
#include <QtTest>
#include <QCoroTimer>

#include "api.h"
#include "esperar.h"
#include "ayudas.h"
#include "widgets/campo_mensaje.h"
#include "idioma.h"
#include "tema.h"
#include "uso.h"
#include "corrutinas_prueba.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {
QCoro::Task<> falla(QString mensaje)
{
    // A QCoro task runs at once up to its first real suspension. Without this pause the throw
    // would happen before `intentar` had even received the task, and no case could act while the
    // write is under way.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The message travels as UTF-8 bytes inside the exception, so whoever shows it has to decode
    // it as UTF-8 for the accent in "Se rompió" to survive.
    throw std::runtime_error(mensaje.toStdString());
}
QCoro::Task<> aparcadaEnCola(QString titulo)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The title comes from the caller, so a case can choose words that also exist as texts of the
    // app.
    throw EnCola(titulo);
}
QCoro::Task<Json> fallaConRespuesta(QString mensaje)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error(mensaje.toStdString());
}
QCoro::Task<Json> responde()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The expected text is {"ok":true,"id":7}, so dump() has to keep the order in which the keys
    // go in here. An object sorted by key would print id first and fail the comparison.
    Json r = Json::object();
    r["ok"] = true;
    r["id"] = 7;
    co_return r;
}
QCoro::Task<Json> aparca()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw EnCola(QStringLiteral("Mensaje: hola"));
}
// Ends well but carries no value, which `intentar` has to turn into a Json null so that it differs
// from the empty optional of a failure.
QCoro::Task<> haceSinRespuesta() { co_await QCoro::sleepFor(std::chrono::milliseconds(1)); }

// A write of each kind through `intentar`.
QCoro::Task<std::optional<Json>> intento(QWidget* vista, const QString& como, const QString& hecho)
{
    // This function has no co_await, so it is not a coroutine: it picks a write and hands on the
    // task that `intentar` returns. Task<> and Task<Json> writes both come out as an
    // optional<Json>, which lets one test body cover them all.
    if (como == QLatin1String("nada"))
        return intentar(vista, haceSinRespuesta(), hecho);
    if (como == QLatin1String("fallo-nada"))
        return intentar(vista, falla(QStringLiteral("Se rompió")), hecho);
    if (como == QLatin1String("fallo"))
        return intentar(vista, fallaConRespuesta(QStringLiteral("Se rompió")), hecho);
    if (como == QLatin1String("en-cola"))
        return intentar(vista, aparca(), hecho);
    // The fallback for any other name, "respuesta" among them. A new kind needs a branch above, or
    // its row would run the successful write.
    return intentar(vista, responde(), hecho);
}
} // namespace

// A screen with its own type name, as the usage count sees it.
class EjemploPagina : public Pagina {
    Q_OBJECT
public:
    using Pagina::Pagina;
};

class PruebaAyudas : public QObject {
    Q_OBJECT
    std::unique_ptr<Marco> marco;
    // Borrowed: init() hands the page to the window, and this class never deletes it. Once
    // cleanup() has run, the pointer must not be used until init() sets it again.
    Pagina* pagina = nullptr;
    QList<QUrl> abiertos;
    // What the fake opener answers. A case sets it to false to play a system that could not open
    // the address.
    bool abrirFunciona = true;

    QString aviso() const { return marco->mensajero()->texto(); }
    template <typename T>
    T* dialogo(const char* nombre)
    {
        T* d = nullptr;
        // The search is repeated on every poll because the dialog may not exist yet when the wait
        // begins. Being found is not enough, it must also be visible; if time runs out a hidden
        // dialog is dropped and null comes back, so callers check the result before using it.
        const bool visto = QTest::qWaitFor(
            [&] { return (d = marco->findChild<T*>(QString::fromLatin1(nombre))) && d->isVisible(); }, pruebas::kEsperaMs);
        return visto ? d : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        marco = std::make_unique<Marco>();
        marco->resize(800, 600);
        pagina = new Pagina(QStringLiteral("Prueba"));
        marco->empezar(pagina);
        marco->show();
        abiertos.clear();
        abrirFunciona = true;
        // The address is noted before the answer is given, so an attempt that fails still counts
        // in `abiertos`. The flag is read at the moment of the call, which lets a case change it
        // after init().
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos << u;
            return abrirFunciona;
        });
    }
    void cleanup()
    {
        // The window goes before the language changes, so none of its widgets is alive to be
        // translated again.
        marco.reset();
        Idioma::poner(QStringLiteral("es"));
    }

    // `ir` counts the page under its type name and completes with what the page closes with.
    void irCuentaLaPagina()
    {
        // The counts live in static state that outlasts the window, so the case starts from zero
        // and clears them again at the end.
        Uso::reiniciar();
        Uso::ponerActivo(true);
        auto r = empezar(ir(pagina, new EjemploPagina(QStringLiteral("Ajustes"))));
        // The key is the type name without its "Pagina" ending: EjemploPagina is counted as
        // "Ejemplo". The title "Ajustes" plays no part.
        QCOMPARE(Uso::cuentas(), (Json{{"Ejemplo", 1}}));
        QVERIFY(qobject_cast<EjemploPagina*>(marco->navegador()->arriba()));
        // The value given to cerrar() is what the coroutine of `ir` completes with, so the opener
        // receives "guardado" as the page's result.
        marco->navegador()->arriba()->cerrar(Json("guardado"));
        QTRY_VERIFY(r->hecho);
        QCOMPARE(*r->valor, Json("guardado"));
        // With counting switched off the page is opened all the same, but the count has to stay at
        // 1.
        Uso::ponerActivo(false);
        empezar(ir(pagina, new EjemploPagina));
        QCOMPARE(Uso::cuentas(), (Json{{"Ejemplo", 1}}));
        Uso::reiniciar();
    }

    // What a write comes back with, and what the user is told: the answer and `hecho` when it went, the
    // outbox's message and a null answer when it was parked, nothing but the failure when it failed.
    void intentarDaLaRespuesta_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("hecho");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("respuesta") << "respuesta" << "Guardado." << true << R"({"ok":true,"id":7})" << "Guardado.";
        QTest::newRow("sin hecho") << "respuesta" << "" << true << R"({"ok":true,"id":7})" << "";
        // A write without an answer still counts as done: the optional holds a Json null, printed
        // as "null". `hay` is what tells this apart from a failure, where the optional is empty.
        QTest::newRow("sin respuesta") << "nada" << "Guardado." << true << "null" << "Guardado.";
        QTest::newRow("en cola") << "en-cola" << "Guardado." << true << "null"
                                 << "Sin cobertura: «Mensaje: hola» se mandará sola en cuanto vuelva internet.";
        QTest::newRow("fallo") << "fallo" << "Guardado." << false << "" << "Se rompió";
        QTest::newRow("fallo sin respuesta") << "fallo-nada" << "Guardado." << false << "" << "Se rompió";
    }
    void intentarDaLaRespuesta()
    {
        QFETCH(QString, como);
        QFETCH(QString, hecho);
        QFETCH(bool, hay);
        QFETCH(QString, respuesta);
        QFETCH(QString, aviso);
        auto r = empezar(intento(pagina, como, hecho));
        QTRY_VERIFY(r->hecho);
        // A failed write must not come out as an exception. `intentar` takes it in, shows its
        // message and completes normally with an empty optional.
        QVERIFY(!r->fallo);
        QCOMPARE(r->valor->has_value(), hay);
        // Two dereferences: the first takes the finished result out of r->valor, the second takes
        // the Json out of the optional that `intentar` returned. The second is valid only when
        // `hay` is true.
        if (hay)
            QCOMPARE(QString::fromStdString((**r->valor).dump()), respuesta);
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->aviso(), aviso);
    }

    // A parked write counts as done. Its notice quotes the title as the user wrote it: the words of
    // the notice and of the title's template are translated, the user's own words never.
    void intentarAparcadaCitaElTituloTalCual()
    {
        Idioma::poner(QStringLiteral("ca"));
        auto r = empezar(intentar(pagina, aparcadaEnCola(QStringLiteral("Mensaje: Pagos"))));
        QTRY_VERIFY(r->hecho);
        QVERIFY(r->valor->has_value()); // parked counts as done
        // "Mensaje" becomes "Missatge" because it belongs to the title's template, while "Pagos",
        // typed by the user, stays in Spanish inside a Catalan sentence.
        const QString esperado = QStringLiteral("Sense cobertura: «Missatge: Pagos» s'enviarà sola quan torni internet.");
        QCOMPARE(aviso(), esperado);
        // The second route must produce exactly the same text, so the first notice is removed.
        // Left on screen, it would satisfy the last comparison even if `avisar` showed nothing.
        quitarAviso(pagina);
        avisar(pagina, std::make_exception_ptr(EnCola(QStringLiteral("Mensaje: Pagos"))));
        QCOMPARE(aviso(), esperado);
    }

    // A write that fails once its page is gone completes with an empty optional and says nothing,
    // as the user has already left that page.
    void intentarConLaVistaYaCerrada()
    {
        auto* otra = new Pagina;
        marco->navegador()->meter(otra);
        auto r = empezar(intento(otra, QStringLiteral("fallo"), QString()));
        // The order matters: the write is started first and is still waiting on its timer here, so
        // the failure arrives after the page has closed.
        otra->cerrar();
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->valor->has_value());
        QVERIFY(aviso().isEmpty());
    }

    // `como` is also the object name of the button to press for "si" and "no"; "escape" and
    // "cerrar" are handled apart. Whatever is not an explicit yes gives false, including the page
    // going away with the question still open.
    void confirmar_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("sí") << "si" << true;
        QTest::newRow("cancelar") << "no" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("la vista se va") << "cerrar" << false;
    }
    void confirmar()
    {
        QFETCH(QString, como);
        QFETCH(bool, esperado);
        // The :: is needed because this slot has the same name as the helper and would hide it.
        auto r = empezar(::confirmar(pagina, QStringLiteral("¿Borrar?"), QStringLiteral("No se puede deshacer."),
                                     {.si = QStringLiteral("Borrar"), .peligro = true}));
        auto* d = dialogo<QDialog>("confirmar");
        QVERIFY(d);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Borrar"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("no"))->text(), QStringLiteral("Cancelar"));
        // For "cerrar" the window starts over with another page while the dialog is up. The
        // coroutine must still finish, with false, instead of waiting for a press that can no
        // longer come.
        if (como == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else if (como == QLatin1String("cerrar"))
            marco->empezar(new Pagina);
        else
            QTest::mouseClick(d->findChild<QPushButton*>(como), Qt::LeftButton);
        QTRY_VERIFY(r->hecho);
        QCOMPARE(*r->valor, esperado);
    }

    // The title of a dialog takes the dialogs' title role, larger than the text whatever unit the app's
    // font is set in (pixels for the app's own fonts, points for a font in points); never a negative size.
    void tituloDeDialogoMasGrande_data()
    {
        QTest::addColumn<bool>("enPixeles");
        QTest::addColumn<QString>("cual");
        QTest::newRow("píxeles, confirmar") << true << "confirmar";
        QTest::newRow("píxeles, pedir texto") << true << "pedir-texto";
        QTest::newRow("puntos, confirmar") << false << "confirmar";
    }
    void tituloDeDialogoMasGrande()
    {
        QFETCH(bool, enPixeles);
        QFETCH(QString, cual);
        // The app's style sheet, which gives the role its type; taken off again at the end.
        const QString hojaAntes = qApp->styleSheet();
        // Scale 1.0 leaves sizes as the theme defines them, which is what makes the fixed 20
        // pixels below a valid expectation.
        qApp->setStyleSheet(temaKorvela(false).hojaEstilo(1.0));
        const QFont antes = qApp->font();
        QFont base = antes;
        if (enPixeles)
            base.setPixelSize(14);
        else
            base.setPointSizeF(10);
        qApp->setFont(base);
        // Qt warns about a point size of zero or less when code computes with pointSize() of a
        // font set in pixels, which is -1. Turning that warning into a failure catches a title
        // size derived from the wrong unit.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
        if (cual == QLatin1String("confirmar"))
            empezar(::confirmar(pagina, QStringLiteral("¿Borrar?"), QStringLiteral("No se puede deshacer.")));
        else
            empezar(::pedirTexto(pagina, QStringLiteral("Nombre")));
        auto* d = dialogo<QDialog>(qPrintable(cual));
        QVERIFY(d);
        const QFont titulo = d->findChild<QLabel*>(QStringLiteral("titulo"))->font();
        // QFontInfo gives the size in pixels whichever unit the font was set in, whereas
        // QFont::pixelSize() is -1 for a font in points. At 96 dpi the 10 points of the base are
        // about 13 pixels, so a 20-pixel title is larger in both units.
        QCOMPARE(QFontInfo(titulo).pixelSize(), 20);
        QVERIFY(QFontInfo(titulo).pixelSize() > QFontInfo(base).pixelSize());
        // Closing the dialog lets the helper's coroutine end before the application's font and
        // style sheet are put back.
        d->reject();
        qApp->setFont(antes);
        qApp->setStyleSheet(hojaAntes);
    }

    void pedirTexto_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("aceptar");
        QTest::addColumn<std::optional<QString>>("esperado");
        QTest::newRow("recortado") << "  Ana López \n" << true << std::optional<QString>(QStringLiteral("Ana López"));
        // Accepting a text of blanks gives an empty string, not an empty optional. The caller can
        // thus tell "left blank" from "cancelled", which is the next row.
        QTest::newRow("solo blancos") << "   " << true << std::optional<QString>(QString());
        QTest::newRow("cancelado") << "Ana" << false << std::optional<QString>();
    }
    void pedirTexto()
    {
        QFETCH(QString, escrito);
        QFETCH(bool, aceptar);
        QFETCH(std::optional<QString>, esperado);
        auto r = empezar(::pedirTexto(pagina, QStringLiteral("Nombre"), {.etiqueta = QStringLiteral("Tu nombre")}));
        auto* d = dialogo<QDialog>("pedir-texto");
        QVERIFY(d);
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campo"));
        QVERIFY(campo);
        campo->setText(escrito);
        QTest::mouseClick(d->findChild<QPushButton*>(aceptar ? QStringLiteral("aceptar") : QStringLiteral("cancelar")),
                          Qt::LeftButton);
        QTRY_VERIFY(r->hecho);
        QCOMPARE(*r->valor, esperado);
    }

    // With more than one line asked for, the dialog holds a multi-line editor that starts with the
    // initial text and follows its content in height.
    void pedirTextoVariasLineas()
    {
        auto r = empezar(::pedirTexto(pagina, QStringLiteral("Nota"), {.inicial = QStringLiteral("hola"), .lineas = 3}));
        auto* d = dialogo<QDialog>("pedir-texto");
        QVERIFY(d);
        auto* area = d->findChild<QPlainTextEdit*>(QStringLiteral("campo"));
        QVERIFY(area);
        // Both kinds of field use the name "campo", so this makes sure the single-line one was
        // replaced and not merely joined by the editor.
        QVERIFY(!d->findChild<QLineEdit*>(QStringLiteral("campo")));
        QCOMPARE(area->toPlainText(), QStringLiteral("hola"));
        // Three lines at first, growing with the text up to seven.
        QTRY_COMPARE(area->height(), altoDeLineas(area, 3));
        area->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
        QTRY_COMPARE(area->height(), altoDeLineas(area, 5));
        // Nine lines go past the limit, so the height must stop at that of seven; the rest is
        // reached by scrolling.
        area->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
        QTRY_COMPARE(area->height(), altoDeLineas(area, 7));
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->valor->has_value());
    }

    void whatsapp_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sin número") << "" << "Hola Ana" << "https://wa.me/?text=Hola%20Ana";
        // The number in the path stays as it came and the message is percent-encoded from its
        // UTF-8 bytes: "¿" becomes %C2%BF and the closing "?" becomes %3F.
        QTest::newRow("número intacto") << "https://wa.me/34600111222" << "¿Vienes?"
                                        << "https://wa.me/34600111222?text=%C2%BFVienes%3F";
        // These characters have a meaning in an address. A bare & would start another parameter, #
        // would end the query and + may be read as a space, so the message would arrive cut or
        // changed.
        QTest::newRow("reservados") << "" << "a&b=c/d+e#f" << "https://wa.me/?text=a%26b%3Dc%2Fd%2Be%23f";
        QTest::newRow("sin tocar") << "" << "A-z_0.9!~*'()" << "https://wa.me/?text=A-z_0.9!~*'()";
        // Only a web address of the server is a chat link: any other opens the general address.
        QTest::newRow("correo a varios") << "mailto:a@x,b@y?bcc=c@z" << "Hola" << "https://wa.me/?text=Hola";
        QTest::newRow("mensaje") << "sms:+34600111222" << "Hola" << "https://wa.me/?text=Hola";
        QTest::newRow("llamada") << "tel:+34600111222" << "Hola" << "https://wa.me/?text=Hola";
        QTest::newRow("calendario") << "webcal://ejemplo.es/c.ics" << "Hola" << "https://wa.me/?text=Hola";
        QTest::newRow("sin cifrar") << "http://wa.me/34600111222" << "Hola" << "https://wa.me/?text=Hola";
        QTest::newRow("sin esquema") << "wa.me/34600111222" << "Hola" << "https://wa.me/?text=Hola";
        // Without the two slashes the number is a path and the address has no host, so an https
        // scheme alone does not make it a chat link.
        QTest::newRow("sin servidor") << "https:34600111222" << "Hola" << "https://wa.me/?text=Hola";
        // A chat link need not carry a phone number: the path is kept whole and the text is added
        // to it.
        QTest::newRow("enlace de empresa") << "https://wa.me/message/K4ABC" << "Hola" << "https://wa.me/message/K4ABC?text=Hola";
    }
    void whatsapp()
    {
        QFETCH(QString, enlace);
        QFETCH(QString, mensaje);
        QFETCH(QString, esperado);
        QCOMPARE(whatsappCon(enlace, mensaje), esperado);
    }

    // The scheme must be an accepted one and the address complete for that scheme: web, otpauth
    // and webcal links need a host, mailto and tel do not.
    void abrirEnlace_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<bool>("abre");
        QTest::newRow("https") << "https://korvela.es/app" << true;
        QTest::newRow("http") << "http://ejemplo.es" << true;
        QTest::newRow("correo") << "mailto:ana@ejemplo.es?subject=Hola" << true;
        QTest::newRow("teléfono") << "tel:+34600111222" << true;
        // Schemes are case-insensitive and QUrl stores them in lower case, so the capitals make no
        // difference.
        QTest::newRow("mayúsculas") << "HTTPS://korvela.es" << true;
        QTest::newRow("dos pasos") << "otpauth://totp/Korvela:ana@ejemplo.es?secret=JBFHX9CSUMMI2IFV&issuer=Korvela" << true;
        QTest::newRow("calendario") << "webcal://korvela.es/calendario/abc.ics" << true;
        // In a full otpauth address the type, such as totp, stands where the host goes. Here there
        // is none, so the link is refused.
        QTest::newRow("dos pasos sin tipo") << "otpauth:JBFHX9CSUMMI2IFV" << false;
        QTest::newRow("calendario sin host") << "webcal:///abc.ics" << false;
        QTest::newRow("fichero") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ejecutable") << "ms-msdt:/id PCWDiagnostic" << false;
        QTest::newRow("sin host") << "https:///ruta" << false;
        QTest::newRow("relativo") << "/panel/olvide" << false;
        // A space is not valid in a host name, so QUrl rejects the whole address.
        QTest::newRow("basura") << "http://exa mple.com" << false;
    }
    void abrirEnlace()
    {
        QFETCH(QString, enlace);
        QFETCH(bool, abre);
        auto r = empezar(::abrirEnlace(pagina, enlace));
        QTRY_VERIFY(r->hecho);
        // The two checks go together: a refused link never reaches the opener and the user is
        // told, while an opened one leaves no notice.
        QCOMPARE(abiertos.size(), abre ? 1 : 0);
        QCOMPARE(aviso(), abre ? QString() : QStringLiteral("No se pudo abrir el enlace."));
    }

    // An empty link counts as nothing to do, not as a failure: no attempt and no notice, unlike a
    // relative or broken address.
    void abrirEnlaceVacioNoHaceNada()
    {
        auto r = empezar(::abrirEnlace(pagina, QString()));
        QTRY_VERIFY(r->hecho);
        QVERIFY(abiertos.isEmpty());
        QVERIFY(aviso().isEmpty());
    }

    // Two failures with two wordings. With no payment address the notice says where the payment
    // can be found; with an address that the system could not open it says just that.
    void abrirPago()
    {
        auto r = empezar(::abrirPago(pagina, QString()));
        QTRY_VERIFY(r->hecho);
        QVERIFY(abiertos.isEmpty());
        QCOMPARE(aviso(), QStringLiteral("El pago no se pudo abrir ahora mismo. Lo tienes en «Pagos»."));

        abrirFunciona = false;
        r = empezar(::abrirPago(pagina, QStringLiteral("https://pago.ejemplo/cs_1")));
        QTRY_VERIFY(r->hecho);
        // One entry although opening failed: the address did get as far as the opener, which noted
        // it and then answered false.
        QCOMPARE(abiertos.size(), 1);
        QCOMPARE(aviso(), QStringLiteral("No se pudo abrir el pago."));
    }

    // A payment page only over https: anything else is refused before it reaches the browser.
    void abrirPagoSoloHttps_data()
    {
        // Stricter than abrirEnlace: the http and mailto schemes open as ordinary links but are
        // refused for a payment.
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<bool>("abre");
        QTest::newRow("https") << "https://pago.ejemplo/cs_1" << true;
        QTest::newRow("HTTPS") << "HTTPS://pago.ejemplo/cs_1" << true;
        QTest::newRow("http") << "http://pago.ejemplo/cs_1" << false;
        QTest::newRow("correo") << "mailto:pagos@ejemplo.es" << false;
        QTest::newRow("fichero") << "file:///tmp/pago.html" << false;
        QTest::newRow("sin host") << "https:///cs_1" << false;
    }
    void abrirPagoSoloHttps()
    {
        QFETCH(QString, enlace);
        QFETCH(bool, abre);
        auto r = empezar(::abrirPago(pagina, enlace));
        QTRY_VERIFY(r->hecho);
        QCOMPARE(abiertos.size(), abre ? 1 : 0);
        QCOMPARE(aviso(), abre ? QString() : QStringLiteral("No se pudo abrir el pago."));
    }

    // The legal links without a caller's opener go through the same allow-list as any link.
    void enlacesLegalesPasanPorLaListaDeEsquemas_data()
    {
        QTest::addColumn<QString>("sitio");
        QTest::addColumn<bool>("abre");
        QTest::newRow("web") << "https://korvela.es" << true;
        QTest::newRow("fichero") << "file:///etc" << false;
        // The two slashes at the end turn the path added later into a script comment, so the
        // joined text would still be runnable script. The scheme has to be checked on the complete
        // address.
        QTest::newRow("javascript") << "javascript:alert(1)//" << false;
    }
    void enlacesLegalesPasanPorLaListaDeEsquemas()
    {
        QFETCH(QString, sitio);
        QFETCH(bool, abre);
        // The empty second argument means no opener of the caller's, so the links fall back on the
        // app's own way of opening them.
        auto* enlaces = new EnlacesLegales(sitio, {}, pagina->contenido());
        enlaces->show();
        enlaces->findChild<QPushButton*>(QStringLiteral("enlace-privacidad"))->click();
        // Waits for exactly one outcome: 0 means nothing has happened yet, and 2 would mean that
        // the link was opened and reported as failed as well.
        QTRY_COMPARE(abiertos.size() + (aviso().isEmpty() ? 0 : 1), 1);
        if (abre)
            QCOMPARE(abiertos, QList<QUrl>{QUrl(sitio + QStringLiteral("/politica-de-privacidad"))});
        else
            QCOMPARE(aviso(), QStringLiteral("No se pudo abrir el enlace."));
    }

    void hojaDevuelveUnValor()
    {
        auto* h = new Hoja(pagina);
        auto* b = new QPushButton(QStringLiteral("Uno"), h);
        h->cuerpo()->addWidget(b);
        // terminar() closes the wait: its value becomes the result of the task returned by
        // mostrar().
        QObject::connect(b, &QPushButton::clicked, h, [h] { h->terminar("uno"); });
        auto r = empezar(h->mostrar());
        QTRY_VERIFY(h->isVisible());
        // The sheet rests on the bottom edge of the window. Its geometry is read only after it is
        // visible, once it has been placed.
        QCOMPARE(h->geometry().bottom(), marco->window()->geometry().bottom());
        QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY(r->hecho);
        QCOMPARE(*r->valor, Json("uno"));
    }

    // QMargins takes left, top, right and bottom, so the sheet has 16 on three sides and nothing
    // at the top.
    void margen() { QCOMPARE(margenHoja(pagina), QMargins(16, 0, 16, 16)); }
};

QTEST_MAIN(PruebaAyudas)
#include "prueba_ayudas.moc"
