/*
 * Gives screens their messages, dialogs, page pushes and outgoing links, as free functions that
 * find the messenger or the navigator from the calling view. Failures travel as exception_ptr and
 * are rethrown here to pick a text by their type. A write's view is held in a QPointer and goes
 * through montada before its outcome is shown, since the view may go during the wait. Dialogs
 * delete themselves on close, so their results leave through esperarDialogo or a shared value.
 * Links pass a scheme check and then one process-wide opener.
 */
#include "ayudas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "api.h"
#include "dispositivo.h"
#include "idioma.h"
#include "paginas.h"
#include "tema.h"
#include "tareas.h"
#include "uso.h"
#include "widgets/campos.h"
#include "widgets/hoja.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"
#include "widgets/titulo_dialogo.h"
#include "widgets/campo_mensaje.h"
#include "widgets/dialogo.h"

namespace {

// Built on first use, so it does not depend on the order in which statics are initialised. It
// stays empty, and lanzarEnlace uses the system's launcher, until ponerAbridorEnlaces writes
// through this reference.
AbridorEnlaces& abridor()
{
    static AbridorEnlaces a;
    return a;
}

bool lanzarEnlace(const QUrl& url)
{
    if (auto& a = abridor())
        return a(url);
    return QDesktopServices::openUrl(url);
}

// Strips the namespace: "a::b::Ficha" gives "Ficha", and a name without "::" comes back whole. The
// meta-object names the nearest class with Q_OBJECT, so a page declared without it is counted
// under its base class.
QString nombreDeTipo(const QObject* o)
{
    const QString c = QString::fromLatin1(o->metaObject()->className());
    const auto i = c.lastIndexOf(QLatin1String("::"));
    return i < 0 ? c : c.mid(i + 2);
}

// The title of a parked write holds what the user wrote: only its own words are translated.
void avisarEnCola(const QWidget* contexto, const EnCola& e)
{
    avisar(contexto, EnCola::plantilla(), {Idioma::soloPlantilla(e.titulo)});
}

} // namespace

bool montada(const QWidget* vista)
{
    if (!vista)
        return false;
    // The walk starts at the view itself, and the nearest page above it decides; pages further out
    // are not asked. A view in no page counts as mounted.
    for (auto* p = vista; p; p = p->parentWidget())
        if (auto* pagina = qobject_cast<const Pagina*>(p))
            return !pagina->estaCerrada();
    return true;
}

void avisar(const QWidget* contexto, const QString& mensaje)
{
    if (auto* m = Mensajero::de(contexto))
        m->mostrar(mensaje);
}

void avisar(const QWidget* contexto, const QString& plantilla, const QStringList& datos)
{
    if (auto* m = Mensajero::de(contexto))
        m->mostrar(plantilla, datos);
}

// A parked write is caught apart because mensajeDe would flatten it into one finished text, while
// avisarEnCola hands over template and title separately. Everything else, a null pointer included,
// goes on to mensajeDe.
void avisar(const QWidget* contexto, std::exception_ptr fallo)
{
    try {
        if (fallo)
            std::rethrow_exception(fallo);
    } catch (const EnCola& e) {
        avisarEnCola(contexto, e);
        return;
    } catch (...) {
    }
    avisar(contexto, mensajeDe(fallo));
}

std::optional<qint64> idOAviso(const QWidget* contexto, std::optional<qint64> id)
{
    // The empty optional is tested first, as reading *id without a value is undefined. 0 and -3
    // end the same way as no id at all.
    if (!id || *id <= 0) {
        avisar(contexto, Api::mensajeDe(Json::object(), 200));
        return std::nullopt;
    }
    return id;
}

void quitarAviso(const QWidget* contexto)
{
    if (auto* m = Mensajero::de(contexto))
        m->quitar();
}

// An exception_ptr does not tell its type, so it is thrown again and sorted by the handlers. With
// a null pointer nothing is thrown, and textoDeError receives it as it came.
QString mensajeDe(std::exception_ptr fallo)
{
    try {
        if (fallo)
            std::rethrow_exception(fallo);
    } catch (const ApiError& e) {
        return e.mensaje;
    } catch (const EnCola& e) {
        return e.mensaje();
    } catch (const FalloDispositivo& e) {
        return e.mensaje;
    } catch (...) {
    }
    return textoDeError(fallo);
}

bool errorSinRed(std::exception_ptr fallo)
{
    try {
        if (fallo)
            std::rethrow_exception(fallo);
    } catch (const ApiError& e) {
        return e.sinRed;
    } catch (...) {
    }
    return false;
}

bool esFalloDispositivo(std::exception_ptr fallo)
{
    try {
        if (fallo)
            std::rethrow_exception(fallo);
    } catch (const FalloDispositivo&) {
        return true;
    } catch (...) {
    }
    return false;
}

QCoro::Task<std::optional<Json>> intentar(QWidget* contexto, QCoro::Task<Json> accion, QString hecho)
{
    // The view may be deleted while the write is awaited. The QPointer then turns null, which
    // montada answers with false, so the result still reaches the caller but no message is shown.
    QPointer<QWidget> vivo(contexto);
    Json respuesta;
    std::exception_ptr fallo;
    std::optional<EnCola> enCola;
    try {
        respuesta = co_await accion;
    } catch (const EnCola& e) {
        enCola = e;
    } catch (...) {
        fallo = std::current_exception();
    }
    // A parked write counts as done: it goes out by itself when the connection is back.
    if (enCola) {
        if (montada(vivo))
            avisarEnCola(vivo, *enCola);
        // This is an optional that holds a null Json, not an empty optional. Callers must test the
        // optional for failure; testing the Json would take a parked write for a failed one.
        co_return Json();
    }
    if (fallo) {
        if (montada(vivo))
            avisar(vivo, fallo);
        co_return std::nullopt;
    }
    if (montada(vivo) && !hecho.isEmpty())
        avisar(vivo, hecho);
    co_return respuesta;
}

namespace {
// Lets work without an answer share the other overload. What the work throws passes through the
// co_await untouched, so intentar still tells a parked write from a failure.
QCoro::Task<Json> sinRespuesta(QCoro::Task<> accion)
{
    co_await accion;
    co_return Json();
}
} // namespace

QCoro::Task<std::optional<Json>> intentar(QWidget* contexto, QCoro::Task<> accion, QString hecho)
{
    return intentar(contexto, sinRespuesta(std::move(accion)), std::move(hecho));
}

QCoro::Task<Json> enlaceComoRespuesta(QCoro::Task<std::optional<QString>> pedido)
{
    const std::optional<QString> enlace = co_await pedido;
    co_return enlace ? Json(json::s(*enlace)) : Json();
}

QCoro::Task<Json> textoComoRespuesta(QCoro::Task<QString> llamada)
{
    const QString texto = co_await llamada;
    co_return Json(json::s(texto));
}

// Takes over the page: it is either handed to the navigator or deleted here, so the caller must
// not touch it after a null answer. The refusal comes first, because Uso::contar must not see a
// page that never opens for lack of an id.
QCoro::Task<Json> ir(QWidget* contexto, Pagina* pagina)
{
    if (paginaRehusada(pagina)) {
        // A record's page whose id did not read: nothing opens, and nothing is counted as seen.
        idOAviso(contexto, std::nullopt);
        delete pagina;
        co_return Json();
    }
    if (auto* foco = QApplication::focusWidget())
        foco->clearFocus();
    Uso::contar(nombreDeTipo(pagina));
    auto* nav = Navegador::de(contexto);
    if (!nav) {
        delete pagina;
        co_return Json();
    }
    co_return co_await nav->empujar(pagina);
}

QCoro::Task<bool> confirmar(QWidget* contexto, QString titulo, QString texto, OpcionesConfirmar op)
{
    auto* d = new QDialog(contexto);
    d->setObjectName(QStringLiteral("confirmar"));
    // The dialog frees itself once closed, so the answer has to come from esperarDialogo's result
    // and not from d.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(d);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(16);
    capas->addWidget(tituloDialogo(titulo, d));
    auto* cuerpo = new Texto(texto, d);
    cuerpo->setObjectName(QStringLiteral("texto"));
    cuerpo->setWordWrap(true);
    capas->addWidget(cuerpo);
    const BotonesDialogo botones = botonesDialogo(
        d, {.no = op.no, .si = op.si, .nombreNo = QStringLiteral("no"), .nombreSi = QStringLiteral("si"), .peligro = op.peligro});
    // Enter presses this button unless another auto-default button has the focus.
    botones.si->setDefault(true);
    capas->addWidget(botones.caja);
    const int r = co_await esperarDialogo(d);
    co_return r == QDialog::Accepted;
}

// An accepted field holding only spaces completes with an empty text, and a cancelled dialog with
// no value. Callers that need something written must check both.
QCoro::Task<std::optional<QString>> pedirTexto(QWidget* contexto, QString titulo, OpcionesTexto op)
{
    auto* d = new QDialog(contexto);
    d->setObjectName(QStringLiteral("pedir-texto"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(t(titulo));
    auto* capas = new QVBoxLayout(d);
    capas->setContentsMargins(24, 24, 24, 16);
    capas->setSpacing(12);
    QLabel* rotuloTitulo = tituloDialogo(titulo, d);
    capas->addWidget(rotuloTitulo);

    auto* zona = new QScrollArea(d);
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    auto* dentro = new QWidget(zona);
    auto* campos = new QVBoxLayout(dentro);
    campos->setContentsMargins(0, 0, 0, 0);
    // Without a label of its own, the dialog's title names its one field.
    QLabel* rotuloCampo = rotuloTitulo;
    if (!op.etiqueta.isEmpty()) {
        auto* etiqueta = new Texto(op.etiqueta, dentro);
        etiqueta->setObjectName(QStringLiteral("etiqueta"));
        // Often a whole question: in a narrow window it takes more lines rather than lose its end.
        etiqueta->setWordWrap(true);
        campos->addWidget(etiqueta);
        rotuloCampo = etiqueta;
    }

    // Zero or a negative count becomes one line. With no keyboard asked for, 1 gives Normal and a
    // QLineEdit, while 3 gives Multilinea and a text area.
    const int lineas = std::max(op.lineas, 1);
    const Teclado teclado = op.teclado.value_or(lineas > 1 ? Teclado::Multilinea : Teclado::Normal);
    std::function<QString()> leer;
    QWidget* campo = nullptr;
    // Either condition is enough for the text area: one line with Multilinea gets it, and so do
    // three lines with Email, whose input hint is then not applied.
    if (lineas == 1 && teclado != Teclado::Multilinea) {
        auto* linea = new QLineEdit(op.inicial, dentro);
        Qt::InputMethodHints pistas = Qt::ImhNone;
        switch (teclado) {
        case Teclado::Email: pistas = Qt::ImhEmailCharactersOnly; break;
        case Teclado::Numero: pistas = Qt::ImhDigitsOnly; break;
        case Teclado::Decimal: pistas = Qt::ImhFormattedNumbersOnly; break;
        case Teclado::Telefono: pistas = Qt::ImhDialableCharactersOnly; break;
        case Teclado::Url: pistas = Qt::ImhUrlCharactersOnly; break;
        default: break;
        }
        // Hints steer an input method such as an on-screen keyboard; they validate nothing. A
        // caller that asks for Numero still has to parse what comes back.
        linea->setInputMethodHints(pistas);
        QObject::connect(linea, &QLineEdit::returnPressed, d, &QDialog::accept);
        leer = [linea] { return linea->text(); };
        campo = linea;
    } else {
        auto* area = new QPlainTextEdit(op.inicial, dentro);
        medirLineas(area, lineas, lineas + 4);
        // Tab moves on to the next widget instead of writing a tab into the text, so the buttons
        // can be reached from the keyboard.
        area->setTabChangesFocus(true);
        leer = [area] { return area->toPlainText(); };
        campo = area;
    }
    campo->setObjectName(QStringLiteral("campo"));
    ponerEtiqueta(campo, rotuloCampo);
    campos->addWidget(campo);
    if (!op.ayuda.isEmpty()) {
        // Up to three lines at the label's own width and font, the last one ending in "…" if need be.
        auto* ayuda = new TextoEnLineas(t(op.ayuda), 3, dentro);
        ayuda->setObjectName(QStringLiteral("ayuda"));
        campos->addWidget(ayuda);
    }
    zona->setWidget(dentro);
    // Only the scroll area stretches. In a low window the field and its texts scroll, while the
    // title and the buttons stay outside it.
    capas->addWidget(zona, 1);

    const BotonesDialogo botones = botonesDialogo(d, {.si = op.boton});
    // Enter in a one-line field accepts through the field itself.
    botones.si->setAutoDefault(false);
    capas->addWidget(botones.caja);

    // The text is read when the dialog finishes, while the field still exists.
    auto texto = std::make_shared<std::optional<QString>>();
    // Connected before the wait begins, so that no closing is missed. The value is shared between
    // the slot and the coroutine because the dialog and its field may be gone when the coroutine
    // resumes.
    QObject::connect(d, &QDialog::finished, d, [texto, leer](int r) {
        if (r == QDialog::Accepted)
            *texto = leer().trimmed();
    });
    campo->setFocus();
    co_await esperarDialogo(d);
    co_return *texto;
}

bool enlacePermitido(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("https") || esquema == QLatin1String("http"))
        return !url.host().isEmpty();
    // Calendar feeds and two-step set-up go to the program registered for them; both name a host.
    if (esquema == QLatin1String("webcal") || esquema == QLatin1String("otpauth"))
        return !url.host().isEmpty();
    // These schemes are judged by their path, not by a host: "tel:112" has the path "112" and
    // passes, while a bare "tel:" has none and is refused.
    static const QStringList otros = {QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("sms"),
                                      QStringLiteral("whatsapp")};
    return otros.contains(esquema) && !url.path().isEmpty();
}

namespace {
// A payment page is only ever opened over https: card details never travel in the clear.
bool pagoPermitido(const QUrl& url)
{
    return url.isValid() && url.scheme().toLower() == QLatin1String("https") && !url.host().isEmpty();
}

// Shared by links and payments: only the messages and what may be opened differ. Completes with
// whether an application took the link.
QCoro::Task<bool> abrirFuera(QWidget* contexto, QString enlace, QString sinEnlace, QString fallo, bool (*permitido)(const QUrl&))
{
    QPointer<QWidget> vivo(contexto);
    // A blank link is not a failed one: it shows sinEnlace, or nothing when that text is empty, as
    // enlaceAbierto passes it.
    if (enlace.trimmed().isEmpty()) {
        if (!sinEnlace.isEmpty())
            avisar(contexto, sinEnlace);
        co_return false;
    }
    const QUrl url(enlace.trimmed(), QUrl::StrictMode);
    // The check has to stay on the left: the short circuit keeps a refused address from reaching
    // the launcher. Both outcomes show the same message.
    if (!permitido(url) || !lanzarEnlace(url)) {
        if (montada(vivo))
            avisar(vivo, fallo);
        co_return false;
    }
    co_return true;
}
} // namespace

QCoro::Task<bool> enlaceAbierto(QWidget* contexto, QString enlace)
{
    return abrirFuera(contexto, std::move(enlace), QString(), QStringLiteral("No se pudo abrir el enlace."), &enlacePermitido);
}

QCoro::Task<> abrirEnlace(QWidget* contexto, QString enlace)
{
    QCoro::Task<bool> abrir = enlaceAbierto(contexto, std::move(enlace));
    co_await std::move(abrir);
}

QCoro::Task<> abrirPago(QWidget* contexto, QString enlace)
{
    QCoro::Task<bool> abrir = abrirFuera(contexto, std::move(enlace),
                                         QStringLiteral("El pago no se pudo abrir ahora mismo. Lo tienes en «Pagos»."),
                                         QStringLiteral("No se pudo abrir el pago."), &pagoPermitido);
    co_await std::move(abrir);
}

// Passing an empty function brings back the system's launcher.
void ponerAbridorEnlaces(AbridorEnlaces a) { abridor() = std::move(a); }

QString whatsappCon(const QString& enlace, const QString& mensaje)
{
    // The server's link is the base only as a web address: another scheme ("mailto:a,b?bcc=c",
    // "sms:", "tel:") would open something else than a chat, so it gets the general address.
    const QUrl url(enlace, QUrl::StrictMode);
    const bool web = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    const QString base = web ? enlace : QStringLiteral("https://wa.me/");
    // As a URI component: everything but letters, digits and -_.!~*'() is encoded.
    return base + QStringLiteral("?text=") + QString::fromLatin1(mensaje.toUtf8().toPercentEncoding("!*'()"));
}

QMargins margenHoja(const QWidget* contexto)
{
    Q_UNUSED(contexto);
    const auto* im = QGuiApplication::inputMethod();
    // A keyboard 300.6 high counts as 300 and gives a bottom margin of 316; hidden, or without an
    // input method, it leaves 16.
    const int teclado = im && im->isVisible() ? static_cast<int>(im->keyboardRectangle().height()) : 0;
    // The desktop has no bottom safe area.
    return QMargins(16, 0, 16, 16 + std::max(teclado, 0));
}
