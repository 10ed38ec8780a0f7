/*
 * Lets a client rate a service in words and stars, and decide how their project appears in the
 * portfolio. Both cards inherit a header that folds their body, and keep the choices in members
 * until the button is pressed. The button's coroutine builds a JSON body, opens the request and
 * hands it to escribirYRecargar(), which waits for the result and reloads the page after a
 * success. Checks on the opinion run before any request is made.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "pantallas/servicio/servidor.h"
#include "sitio.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cabecera_plegable.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"
#include "widgets/campo_con_boton.h"
#include "widgets/campo_mensaje.h"

// The testimonial and the portfolio decision: two collapsible cards, one write each.

namespace {

// Counted in UTF-16 units, as QString::size() does, so an emoji outside the basic plane takes two.
constexpr int kMaxOpinion = 1000;

QLineEdit* campoOpinar(const QString& etiqueta, const QString& nombre, const QString& valor)
{
    auto* c = new QLineEdit(valor);
    c->setObjectName(nombre);
    return conEtiqueta(c, etiqueta);
}

// One write through `intentar`, then the page's reload once it succeeded.
QCoro::Task<> escribirYRecargar(QWidget* contexto, QCoro::Task<Json> envio, QString hecho, RecargarResumen recargar)
{
    // The widget may be deleted during the wait, and then the reload is skipped. The callable is a
    // by-value parameter, so it lives in this coroutine's frame and not in the card that the
    // reload may replace.
    QPointer<QWidget> vivo(contexto);
    auto intento = intentar(contexto, std::move(envio), hecho);
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo || !recargar)
        co_return;
    auto recarga = recargar();
    co_await recarga;
}

} // namespace

// Builds the body of the portfolio write. The URL counts only when venta is "cliente": with "no"
// and a URL still typed in the field, cliente_url goes out as null. With "cliente" and a blank
// field it is an empty string, not null.
Json resumen::cuerpoPortfolio(bool visible, const QString& venta, const QString& url)
{
    Json c = Json::object();
    c["visible"] = visible;
    c["venta"] = json::s(venta);
    c["cliente_url"] = venta == QLatin1String("cliente") ? Json(json::s(url.trimmed())) : Json();
    return c;
}

// Starts folded, with the subtitle hidden until a subclass shows it. Subclasses fill the body
// through cuerpo(), whose layout sits inside contenido_, so folding hides all they add there.
Plegable::Plegable(const QString& nombreIcono, const QString& titulo, QWidget* padre) : QFrame(padre)
{
    ponerClase(this, "tarjeta");
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(14, 10, 14, 10);
    auto* cabecera = new CabeceraPlegable(t(titulo));
    cabecera->setObjectName(QStringLiteral("cabecera"));
    cabecera->setIcon(icono(nombreIcono, QPalette::ButtonText));
    c->addWidget(cabecera);
    subtitulo_ = new QLabel;
    subtitulo_->setTextFormat(Qt::PlainText);
    subtitulo_->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(subtitulo_, "pequeno");
    subtitulo_->hide();
    c->addWidget(subtitulo_);
    contenido_ = new QWidget;
    cuerpo_ = new QVBoxLayout(contenido_);
    cuerpo_->setContentsMargins(0, 8, 0, 0);
    cuerpo_->setSpacing(8);
    contenido_->hide();
    c->addWidget(contenido_);
    // The header's checked state drives the body, so a click and abrir() take the same path.
    connect(cabecera, &QToolButton::toggled, this, [this](bool si) { contenido_->setVisible(si); });
}

// Asks whether the body itself was hidden. isVisible() would also be false for an open card while
// its page or window is not on screen.
bool Plegable::abierto() const { return !contenido_->isHidden(); }

void Plegable::abrir(bool si)
{
    // Found by the object name given in the constructor, so the two must stay equal. Going through
    // the header keeps its state and the body in step, and a call that changes nothing emits no
    // toggled signal.
    if (auto* b = findChild<QToolButton*>(QStringLiteral("cabecera")))
        b->setChecked(si);
}

Opinar::Opinar(Api* api, qint64 servicio, RecargarResumen recargar, QWidget* padre)
    : Plegable(QStringLiteral("star"), QStringLiteral("¿Qué te ha parecido? Déjanos tu opinión"), padre), api_(api),
      servicio_(servicio), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("opinar"));
    auto* estrellas = new QHBoxLayout;
    estrellas->addStretch(1);
    for (int n = 1; n <= 5; ++n) {
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("estrella-%1").arg(n));
        b->setAutoRaise(true);
        ponerTamanoIcono(b, 32);
        b->setToolTip(t(QStringLiteral("{} de 5"), {QString::number(n)}));
        b->setAccessibleName(b->toolTip());
        connect(b, &QToolButton::clicked, this, [this, n] { ponerPuntuacion(n); });
        estrellas_ << b;
        estrellas->addWidget(b);
    }
    estrellas->addStretch(1);
    cuerpo()->addLayout(estrellas);
    // Needs the star buttons to exist, since it repaints them. The rating starts at 5 and a click
    // sets 1 to 5, so it cannot be left empty.
    ponerPuntuacion(5);

    texto_ = new QPlainTextEdit;
    texto_->setObjectName(QStringLiteral("texto-opinion"));
    conEtiqueta(texto_, QStringLiteral("Cuéntalo con tus palabras"));
    medirLineas(texto_, 3, 8);
    auto* contador = new QLabel(QStringLiteral("0/%1").arg(kMaxOpinion));
    ponerClase(contador, "pequeno");
    connect(texto_, &QPlainTextEdit::textChanged, this, [this, contador] {
        const QString s = texto_->toPlainText();
        // setPlainText() emits textChanged again, and that inner run updates the counter, so the
        // outer one just returns. Pasting 1200 characters cuts the text to 1000, the inner run
        // writes "1000/1000", and the cursor goes back to the end because setPlainText() leaves it
        // at the start.
        if (s.size() > kMaxOpinion) {
            texto_->setPlainText(s.left(kMaxOpinion));
            texto_->moveCursor(QTextCursor::End);
            return;
        }
        contador->setText(QStringLiteral("%1/%2").arg(s.size()).arg(kMaxOpinion));
    });
    // The field's end holds its dictation button, inside its border.
    if (api)
        cuerpo()->addWidget(campoConBoton(texto_, new BotonDictar(api->dispositivo(), texto_)));
    else
        cuerpo()->addWidget(texto_);
    cuerpo()->addWidget(contador, 0, Qt::AlignRight);

    // Without an api or a user, the name and company are looked up in an empty object.
    const Json usuario = api ? api->usuario.value_or(Json::object()) : Json::object();
    nombre_ = campoOpinar(QStringLiteral("Nombre"), QStringLiteral("nombre-opinion"), json::texto(usuario, "nombre"));
    empresa_ = campoOpinar(QStringLiteral("Empresa (opcional)"), QStringLiteral("empresa-opinion"),
                           json::texto(json::mapa(usuario, "cuenta"), "nombre"));
    cuerpo()->addWidget(nombre_);
    cuerpo()->addWidget(empresa_);
    permiso_ = new QCheckBox(t(QStringLiteral("Podéis publicarla tal cual en {} con mi nombre"), {sitio::dominio()}));
    permiso_->setObjectName(QStringLiteral("permiso-opinion"));
    cuerpo()->addWidget(permiso_);
    // The explicit this-> is needed: the local button hides the method of the same name.
    auto* enviar = new BotonEspera(QStringLiteral("Enviar"), [this] { return this->enviar(); });
    enviar->setObjectName(QStringLiteral("enviar-opinion"));
    cuerpo()->addWidget(enviar, 0, Qt::AlignRight);
}

void Opinar::ponerPuntuacion(int n)
{
    puntuacion_ = n;
    // Stars at index below n are filled: n = 3 fills 0, 1 and 2 and leaves 3 and 4 as outlines.
    for (int i = 0; i < estrellas_.size(); ++i)
        estrellas_[i]->setIcon(icono(i < n ? QStringLiteral("star") : QStringLiteral("star_border"), QColor(0xF5, 0x9E, 0x0B)));
}

QCoro::Task<> Opinar::enviar()
{
    const QString texto = texto_->toPlainText().trimmed();
    // Measured after trimming, so spaces at the ends do not help: " Muy bien " leaves 8 characters
    // and is turned down.
    if (texto.size() < 10) {
        avisar(this, QStringLiteral("Cuéntanos un poco más."));
        co_return;
    }
    if (!permiso_->isChecked()) {
        avisar(this, QStringLiteral("Marca que podemos publicarla con tu nombre."));
        co_return;
    }
    if (!api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["puntuacion"] = puntuacion_;
    cuerpo["texto"] = json::s(texto);
    cuerpo["nombre"] = json::s(nombre_->text().trimmed());
    cuerpo["empresa"] = json::s(empresa_->text().trimmed());
    // Can be a constant because an unticked box has already returned above.
    cuerpo["permiso"] = true;
    auto envio = servicio::opinion(*api_, servicio_, std::move(cuerpo));
    auto hecho = escribirYRecargar(this, std::move(envio), QStringLiteral("¡Gracias por tu opinión!"), recargar_);
    // No member is used after this wait, as the reload may have replaced the card by then.
    co_await hecho;
}

DecidirPortfolio::DecidirPortfolio(Api* api, Json portfolio, RecargarResumen recargar, QWidget* padre)
    : Plegable(QStringLiteral("photo_library"), QStringLiteral("Tu proyecto en nuestro portfolio"), padre), api_(api),
      slug_(json::texto(portfolio, "slug")), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("decidir-portfolio"));
    visible_ = json::verdad(portfolio, "visible");
    // A null decision counts as "no", so that option starts checked.
    venta_ = json::en(portfolio, "venta").is_null() ? QStringLiteral("no") : json::texto(portfolio, "venta");
    subtitulo()->show();

    auto* fila = new FilaInterruptor(t(QStringLiteral("Enseñarlo en {}"), {sitio::dominio()}), {}, false);
    fila->setObjectName(QStringLiteral("visible-portfolio"));
    fila->ponerValor(visible_);
    // The switch reports the value asked for, and this handler stores it and shows it. Nothing is
    // sent until the save button is pressed.
    connect(fila->interruptor(), &Interruptor::pedido, this, [this, fila](bool si) {
        visible_ = si;
        fila->ponerValor(si);
        pintarSubtitulo();
    });
    cuerpo()->addWidget(fila);

    auto* grupo = new QButtonGroup(this);
    const struct {
        const char* valor;
        const char* texto;
    } opciones[] = {{"no", "No quiero que se ofrezcan otros como el mío"},
                    {"korvela", "Korvela puede hacer otros parecidos"},
                    {"cliente", "Lo vendo o lo gestiono yo"}};
    for (const auto& o : opciones) {
        const QString valor = QString::fromLatin1(o.valor);
        auto* b = new QRadioButton(t(QString::fromUtf8(o.texto)));
        b->setObjectName(QStringLiteral("venta-") + valor);
        // Set before the toggled handler is connected: the handler uses filaUrl_, which is created
        // only after this loop. A stored value outside the three options leaves them all
        // unchecked, and venta_ keeps it until one is picked.
        b->setChecked(valor == venta_);
        grupo->addButton(b);
        connect(b, &QRadioButton::toggled, this, [this, valor](bool si) {
            // A change emits twice, once for the button going off and once for the one going on.
            // From "no" to "cliente", the false from "no" is ignored and the true from "cliente"
            // sets venta_.
            if (!si)
                return;
            venta_ = valor;
            filaUrl_->setVisible(venta_ == QLatin1String("cliente"));
        });
        cuerpo()->addWidget(b);
    }
    filaUrl_ = new QWidget;
    auto* h = new QHBoxLayout(filaUrl_);
    h->setContentsMargins(0, 0, 0, 0);
    url_ = campoOpinar(QStringLiteral("Web donde lo vendes (https://…)"), QStringLiteral("url-portfolio"),
                       json::texto(portfolio, "cliente_url"));
    url_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    h->addWidget(url_);
    // The first state is set by hand, since no handler ran for the option checked above.
    filaUrl_->setVisible(venta_ == QLatin1String("cliente"));
    cuerpo()->addWidget(filaUrl_);
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return this->guardar(); });
    guardar->setObjectName(QStringLiteral("guardar-portfolio"));
    cuerpo()->addWidget(guardar, 0, Qt::AlignRight);
    pintarSubtitulo();
}

// Follows the switch, so it can already show a choice that is not saved yet.
void DecidirPortfolio::pintarSubtitulo()
{
    subtitulo()->setText(visible_ ? t(QStringLiteral("Se ve en {}"), {sitio::dominio()}) : t(QStringLiteral("No se ve")));
}

QCoro::Task<> DecidirPortfolio::guardar()
{
    if (!api_)
        co_return;
    // The URL text is passed even while its row is hidden; cuerpoPortfolio() decides whether it is
    // sent.
    auto envio = servicio::portfolio(*api_, slug_, resumen::cuerpoPortfolio(visible_, venta_, url_->text()));
    auto hecho = escribirYRecargar(this, std::move(envio), QStringLiteral("Guardado."), recargar_);
    co_await hecho;
}
