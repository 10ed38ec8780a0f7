/*
 * Builds the log-in and sign-up pages and runs the request behind each. Both follow one course: a
 * busy flag refuses a second submit, a failure is carried out of the try block as an
 * exception_ptr, and the page is touched again only after a guarded pointer shows it still exists.
 * On success the returned user is stored in api->usuario before the shell page is created from it.
 * Log-in can take two rounds, because the code field stays hidden until the server asks for it.
 * Small helpers at the top give both pages the same column and labelled fields.
 */
#include "pantallas/acceso/entrar.h"

#include <QCheckBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "ganchos.h"
#include "idioma.h"
#include "paginas.h"
#include "sitio.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/alto_al_menos.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/mayusculas.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

namespace {

// Held this long, the demonstration button opens the team's data set.
constexpr int kPulsacionLargaMs = 600;

QLabel* logo(QWidget* padre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QStringLiteral("logo"));
    const QPixmap p = imagenDeRecurso(QStringLiteral(":/assets/logo.png"), QSize(72, 72));
    // If the image cannot be loaded the label stays empty and the page is built all the same.
    if (!p.isNull())
        l->setPixmap(p);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A field under its label; the label follows the language.
// `traducir` false: the label reads as written, in Spanish, in every language.
QWidget* campo(const QString& etiqueta, QLineEdit* edicion, const QString& ayuda = {}, bool traducir = true)
{
    // Has no parent yet: the layout the caller adds it to takes ownership.
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    // The two label classes differ, so one branch is cast to QLabel* to give the conditional a
    // common type.
    QLabel* texto = traducir ? static_cast<QLabel*>(new Texto(etiqueta, caja)) : new Literal(etiqueta, caja);
    ponerClase(texto, "etiquetaMedia");
    columna->addWidget(texto);
    columna->addWidget(edicion);
    ponerEtiqueta(edicion, texto);
    // Without help text no label is added at all, so no empty line or spacing is left under the
    // field.
    if (!ayuda.isEmpty()) {
        auto* nota = new Texto(ayuda, caja);
        ponerClase(nota, "nota");
        nota->setWordWrap(true);
        columna->addWidget(nota);
    }
    return caja;
}

// The column of both pages: at most 440 wide, centred, scrolling when the window is short.
QVBoxLayout* columnaCentrada(QWidget* contenido)
{
    auto* fuera = new QVBoxLayout(contenido);
    fuera->setContentsMargins(0, 0, 0, 0);
    auto* zona = new QScrollArea(contenido);
    nombrarComoSuPagina(zona);
    // Lets the canvas follow the width of the window; otherwise it would keep its own size and the
    // centring below would have no spare room to share out.
    zona->setWidgetResizable(true);
    zona->setFrameShape(QFrame::NoFrame);
    fuera->addWidget(zona);
    auto* lienzo = new QWidget(zona);
    auto* fila = new QHBoxLayout(lienzo);
    fila->setContentsMargins(16, 24, 16, 24);
    auto* cuerpo = new QWidget(lienzo);
    cuerpo->setMaximumWidth(440);
    cuerpo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretches only get what cuerpo cannot use. A canvas 1000 wide leaves 968 inside the
    // margins: cuerpo takes its 440 and the stretches share the other 528, 264 on each side. In a
    // canvas 400 wide cuerpo takes all 368 and the stretches shrink to nothing.
    fila->addStretch(0);
    fila->addWidget(cuerpo, 1);
    fila->addStretch(0);
    zona->setWidget(lienzo);
    auto* columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(14);
    return columna;
}

// The Spanish source text is captured, not its translation, so each language change translates
// from the original again. The button is the context, so the connection ends with it.
void conTextoTraducido(QAbstractButton* b, const QString& texto)
{
    b->setText(t(texto));
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, b, [b, texto] { b->setText(t(texto)); });
}

} // namespace

// ---- Log-in

EntrarPagina::EntrarPagina(Api* api, QWidget* padre) : Pagina(QString(), padre), api_(api)
{
    setObjectName(QStringLiteral("EntrarPagina"));
    // No title bar; the title still names the page for assistive technology.
    ponerTitulo(QStringLiteral("Entrar"));
    ponerBarra(false);
    auto* columna = columnaCentrada(contenido());
    columna->addStretch(1);

    // The card that holds the whole form.
    auto* tarjeta = new QFrame;
    ponerClase(tarjeta, "tarjeta");
    auto* dentro = new QVBoxLayout(tarjeta);
    dentro->setContentsMargins(24, 24, 24, 20);
    dentro->setSpacing(14);
    columna->addWidget(tarjeta);

    dentro->addWidget(logo(tarjeta));
    dentro->addWidget(new Saludo(QStringLiteral("tavi"), QStringLiteral("Hola, soy Tavi"),
                                 QStringLiteral("Entra para ver y gestionar tus servicios de Korvela.")));

    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    dentro->addWidget(campo(QStringLiteral("Correo"), email_));

    clave_ = new QLineEdit;
    clave_->setObjectName(QStringLiteral("clave"));
    clave_->setEchoMode(QLineEdit::Password);
    clave_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Return does not go through the button, so disabling entrar_ would not stop a second submit
    // from here; the ocupada_ test in entrar() does.
    connect(clave_, &QLineEdit::returnPressed, this, [this] { lanzar(entrar()); });
    dentro->addWidget(campo(QStringLiteral("Contraseña"), clave_));

    codigo_ = new QLineEdit;
    codigo_->setObjectName(QStringLiteral("codigo"));
    codigo_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    connect(codigo_, &QLineEdit::returnPressed, this, [this] { lanzar(entrar()); });
    bloqueCodigo_ = campo(QStringLiteral("Código de verificación"), codigo_,
                          QStringLiteral("El de 6 cifras de tu app de verificación, o un código de recuperación."));
    // Stays hidden until mostrarCodigo(); accounts without a second step never see it.
    bloqueCodigo_->hide();
    dentro->addWidget(bloqueCodigo_);

    entrar_ = new QPushButton;
    entrar_->setObjectName(QStringLiteral("entrar"));
    entrar_->setDefault(true);
    altoAlMenos(entrar_, 44);
    connect(entrar_, &QPushButton::clicked, this, [this] { lanzar(entrar()); });
    // Repaints with the present state, so a language change during a request does not re-enable
    // the button.
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { ponerOcupada(ocupada_); });
    dentro->addWidget(entrar_);
    ponerOcupada(false);

    auto* olvide = new BotonEnLineas;
    olvide->setObjectName(QStringLiteral("olvide"));
    ponerClase(olvide, "texto");
    conTextoTraducido(olvide, QStringLiteral("¿Olvidaste tu contraseña?"));
    // The Api is tested at the moment of the click, since it may have gone after the page was
    // built.
    connect(olvide, &QPushButton::clicked, this, [this] {
        if (api_)
            lanzar(abrirEnlace(this, api_->base() + QStringLiteral("/panel/olvide")));
    });
    dentro->addWidget(olvide, 0, Qt::AlignHCenter);

    auto* registro = new BotonEnLineas;
    registro->setObjectName(QStringLiteral("registro"));
    ponerClase(registro, "texto");
    conTextoTraducido(registro, QStringLiteral("¿Aún no tienes cuenta? Créala aquí"));
    connect(registro, &QPushButton::clicked, this, [this] {
        if (auto* nav = Navegador::de(this))
            nav->meter(new RegistroCuentaPagina(api_));
    });
    dentro->addWidget(registro, 0, Qt::AlignHCenter);

    // A tap starts the client's demonstration; holding it, the team's.
    // Its words take two lines rather than be cut when a large text size leaves it less than one.
    auto* botonDemo = new BotonEnLineas;
    botonDemo->setObjectName(QStringLiteral("demo"));
    ponerClase(botonDemo, "contorno");
    botonDemo->setIcon(icono(QStringLiteral("play_arrow"), QPalette::Highlight));
    conTextoTraducido(botonDemo, QStringLiteral("Ver una demostración sin cuenta"));
    // A child of the button, so it cannot fire after the button is deleted.
    auto* larga = new QTimer(botonDemo);
    larga->setSingleShot(true);
    larga->setInterval(kPulsacionLargaMs);
    // Shared by the three handlers below. Qt emits clicked after released even when the press was
    // long, so the flag tells the click that the hold has already acted. A tap of 200 ms stops the
    // timer in time and opens «cliente»; a hold of 700 ms opens «jefe» at 600 and the click that
    // follows is swallowed.
    auto yaLarga = std::make_shared<bool>(false);
    // The flag is cleared here as well as on click, because a hold that ends with the pointer off
    // the button sends no click.
    connect(botonDemo, &QPushButton::pressed, larga, [larga, yaLarga] {
        *yaLarga = false;
        larga->start();
    });
    connect(larga, &QTimer::timeout, this, [this, yaLarga] {
        *yaLarga = true;
        this->demo(QStringLiteral("jefe"));
    });
    connect(botonDemo, &QPushButton::released, larga, &QTimer::stop);
    connect(botonDemo, &QPushButton::clicked, this, [this, yaLarga] {
        if (!*yaLarga)
            this->demo(QStringLiteral("cliente"));
        *yaLarga = false;
    });
    dentro->addWidget(botonDemo);

    columna->addWidget(new EnlacesLegales(api ? api->base() : QString(), [this](const QString& enlace) {
        lanzar(abrirEnlace(this, enlace));
    }));
    columna->addStretch(1);
    // Giving the page the focus puts the cursor in the e-mail field.
    setFocusProxy(email_);
}

// The hook is optional: while it is not set, tap and hold both do nothing.
void EntrarPagina::demo(const QString& conjunto)
{
    if (ganchos::entrarDemo)
        lanzar(ganchos::entrarDemo(conjunto));
}

// Keeps flag, button and wording in step. The language handler also calls it with the unchanged
// value, just to rewrite the text.
void EntrarPagina::ponerOcupada(bool si)
{
    ocupada_ = si;
    entrar_->setEnabled(!si);
    entrar_->setText(t(si ? QStringLiteral("Entrando…") : QStringLiteral("Entrar")));
}

// From here on entrar() reads the code field. The e-mail and password stay as typed, so the person
// only has to add the code.
void EntrarPagina::mostrarCodigo()
{
    conCodigo_ = true;
    bloqueCodigo_->show();
    codigo_->setFocus(Qt::OtherFocusReason);
}

// A first submit carries no code. If the server wants one, the field appears and this run ends;
// the next submit sends all three values, with « 123456 » trimmed to «123456».
QCoro::Task<> EntrarPagina::entrar()
{
    if (ocupada_ || !api_)
        co_return;
    QPointer<EntrarPagina> vivo(this);
    QPointer<Api> api = api_;
    ponerOcupada(true);
    // The password goes as typed: blanks around it may be part of it.
    const QString email = email_->text();
    const QString clave = clave_->text();
    // Left without a value, rather than holding empty text, when the field is hidden or blank, so
    // the request can tell «no code» from a code.
    std::optional<QString> codigo;
    if (conCodigo_ && !codigo_->text().trimmed().isEmpty())
        codigo = codigo_->text().trimmed();
    // The outcome is kept in locals so the checks after the try block are written once for success
    // and failure.
    std::exception_ptr fallo;
    bool pideCodigo = false;
    Json usuario;
    try {
        QCoro::Task<Json> pedido = api->entrar(email, clave, codigo);
        usuario = co_await std::move(pedido);
    } catch (const ApiError& e) {
        // Only an ApiError can ask for the code; any other exception leaves pideCodigo false and
        // ends as a message.
        pideCodigo = e.necesitaCodigo;
        fallo = std::current_exception();
    } catch (...) {
        fallo = std::current_exception();
    }
    // Comes before any member is touched. With the page gone the reply is dropped, and the user is
    // not stored either.
    if (!vivo)
        co_return;
    ponerOcupada(false);
    if (!fallo) {
        if (!api)
            co_return;
        api->usuario = usuario;
        // A navigator that was replaced meanwhile is hidden until it goes: nothing opens in it.
        if (auto* nav = Navegador::de(this); nav && !nav->isHidden())
            nav->reemplazar(crearPagina(QStringLiteral("Armazon"), api, usuario));
        co_return;
    }
    // The first request for a code is a normal step and shows no error. Once the field is visible,
    // a further request means the code was blank or not accepted, so it falls through to the
    // message.
    if (pideCodigo && !conCodigo_) {
        mostrarCodigo();
        co_return;
    }
    avisar(this, fallo);
}

// ---- Sign-up

namespace {

// Makes a click on one widget tick a check box elsewhere. It is a child of the box, so it never
// outlives the pointer it holds, and Qt drops a deleted filter from the widget it was watching.
class AlternaCasilla : public QObject {
public:
    explicit AlternaCasilla(QCheckBox* casilla) : QObject(casilla), casilla_(casilla) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
        // Returning true keeps the release from the label itself.
        if (evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            casilla_->toggle();
            return true;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QCheckBox* casilla_;
};

} // namespace

RegistroCuentaPagina::RegistroCuentaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Crear cuenta"), padre), api_(api)
{
    setObjectName(QStringLiteral("RegistroPagina"));
    ponerAtras(true);
    auto* columna = columnaCentrada(contenido());

    columna->addWidget(new Saludo(QStringLiteral("tavi"), QStringLiteral("Crea tu cuenta"),
                                  QStringLiteral("Contrata servicios, pide presupuestos gratis y gestiónalo todo desde aquí.")));

    // One row per field. The key serves three ends: object name of the widget, JSON key in
    // crear(), and the test for fields that need special handling.
    struct Definicion {
        const char* clave;
        const char* etiqueta;
        Qt::InputMethodHints pistas;
        bool oculto;
    };
    // The order of the rows is the order on screen. campos_ keeps the key pointers, which stay
    // valid because they point to string literals.
    static const Definicion definiciones[] = {
        {"nombre", "Tu nombre", Qt::ImhNone, false},
        {"empresa", "Empresa (opcional)", Qt::ImhNoAutoUppercase, false},
        {"email", "Correo", Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase, false},
        {"telefono", "Teléfono (opcional)", Qt::ImhDialableCharactersOnly, false},
        {"password", "Contraseña (mín. 10, letras y números)",
         Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase, true},
        {"recomendado", "Código de quien te recomienda (opcional)", Qt::ImhUppercaseOnly, false},
    };
    for (const Definicion& d : definiciones) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(d.clave));
        e->setInputMethodHints(d.pistas);
        if (d.oculto)
            e->setEchoMode(QLineEdit::Password);
        // Compares the characters; == would compare addresses.
        if (qstrcmp(d.clave, "nombre") == 0)
            capitalizarPalabras(e);
        // Labels are decoded as UTF-8 because they hold accents, while the keys are plain ASCII.
        columna->addWidget(campo(QString::fromUtf8(d.etiqueta), e, {}, false));
        campos_.append({d.clave, e});
    }

    // A check box's own text never wraps: the sentence is a wrapping label beside it, and a tap on
    // the label ticks the box as the box's own text would.
    condiciones_ = new QCheckBox;
    condiciones_->setObjectName(QStringLiteral("condiciones"));
    auto* textoCondiciones = new Literal;
    textoCondiciones->setObjectName(QStringLiteral("condiciones-texto"));
    textoCondiciones->setWordWrap(true);
    textoCondiciones->setCursor(Qt::PointingHandCursor);
    textoCondiciones->installEventFilter(new AlternaCasilla(condiciones_));
    // The domain is added after translation, so the sentence looked up stays the same whatever the
    // domain. The box has no text of its own, so the sentence is also set as its accessible name.
    auto pintarCondiciones = [this, textoCondiciones] {
        const QString texto = t(QStringLiteral("Soy mayor de 18 años y acepto las condiciones de contratación, las "
                                               "condiciones de uso y la política de privacidad de ")) +
                              sitio::dominio();
        textoCondiciones->setText(texto);
        condiciones_->setAccessibleName(texto);
    };
    pintarCondiciones();
    connect(Idioma::avisador(), &Idioma::cambiado, textoCondiciones, pintarCondiciones);
    auto* filaCondiciones = new QHBoxLayout;
    filaCondiciones->setSpacing(8);
    filaCondiciones->addWidget(condiciones_, 0, Qt::AlignTop);
    filaCondiciones->addWidget(textoCondiciones, 1);
    columna->addLayout(filaCondiciones);

    columna->addWidget(new EnlacesLegales(api ? api->base() : QString(), [this](const QString& enlace) {
        lanzar(abrirEnlace(this, enlace));
    }));

    auto* nota = new Texto(QStringLiteral("Usamos tus datos para crear tu cuenta y prestarte los servicios que "
                                          "contrates. Puedes descargarlos o eliminar tu cuenta cuando quieras desde «Mi "
                                          "cuenta»."));
    nota->setWordWrap(true);
    nota->setObjectName(QStringLiteral("nota-datos"));
    ponerClase(nota, "textoPequeno");
    columna->addWidget(nota);

    // Not tied to the check box: the server judges the acceptance.
    crear_ = new QPushButton;
    crear_->setObjectName(QStringLiteral("crear"));
    altoAlMenos(crear_, 44);
    connect(crear_, &QPushButton::clicked, this, [this] { lanzar(crear()); });
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { ponerOcupada(ocupada_); });
    columna->addWidget(crear_);
    columna->addStretch(1);
    ponerOcupada(false);
    // Relies on the table having at least one row; the first is the name field.
    setFocusProxy(campos_.first().second);
}

void RegistroCuentaPagina::ponerOcupada(bool si)
{
    ocupada_ = si;
    crear_->setEnabled(!si);
    crear_->setText(t(si ? QStringLiteral("Creando…") : QStringLiteral("Crear mi cuenta")));
}

// Sends the form once and, on success, replaces the sign-up page with the shell. A failure leaves
// what was typed in place, so the person can correct it and try again.
QCoro::Task<> RegistroCuentaPagina::crear()
{
    if (ocupada_ || !api_)
        co_return;
    QPointer<RegistroCuentaPagina> vivo(this);
    QPointer<Api> api = api_;
    ponerOcupada(true);
    Json datos = Json::object();
    // Optional fields left blank are sent too, under their own keys. A name typed as « Ana » goes
    // as «Ana», while blanks around a password are kept.
    for (const auto& [clave, e] : campos_) {
        // The password goes as typed, as it will at every log-in.
        const QString valor = qstrcmp(clave, "password") == 0 ? e->text() : e->text().trimmed();
        datos[clave] = json::s(valor);
    }
    // An unticked box goes as false and does not stop the request.
    datos["condiciones"] = condiciones_->isChecked();
    std::exception_ptr fallo;
    Json usuario;
    try {
        QCoro::Task<Json> pedido = api->registrar(std::move(datos));
        usuario = co_await std::move(pedido);
    } catch (...) {
        fallo = std::current_exception();
    }
    // Must precede ponerOcupada(), which touches the button of a page that may be gone.
    if (!vivo)
        co_return;
    ponerOcupada(false);
    if (fallo) {
        avisar(this, fallo);
        co_return;
    }
    if (!api)
        co_return;
    api->usuario = usuario;
    if (auto* nav = Navegador::de(this))
        nav->reemplazarTodo(crearPagina(QStringLiteral("Armazon"), api, usuario));
}

static const RegistroPagina registroEntrar(QStringLiteral("EntrarPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new EntrarPagina(api);
});
// The registered name is «RegistroPagina», not the class name, so crearPagina() has to be given
// that one. User and extra data are ignored, as for log-in.
static const RegistroPagina registroCuenta(QStringLiteral("RegistroPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new RegistroCuentaPagina(api);
});
