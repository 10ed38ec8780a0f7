/*
 * Walks a customer through connecting one social account and collects the access, or a phone
 * number to be called on instead. The page is built once, from the account, guide and code options
 * it is opened with: notices about the account's state, the numbered steps, the access form and
 * the call card. Saving and asking for a call are separate paths that check their own input, build
 * a body and meet in mandar(). That method holds the buttons disabled while it sends; on success
 * it wipes the password and closes the page, and on failure it leaves the form filled in for
 * another try. The free functions at the top decide states and bodies without touching any widget.
 */
#include "pantallas/marketing/redes_guia.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/etiqueta_encima.h"

namespace redes {

// An account counts only when it is chosen, has a guide and carries a state other than
// "conectada". A missing state gives false, not "still to connect", while "en_marcha" gives true.
bool cuentaPorConectar(const Json& cuenta)
{
    const std::optional<QString> estado = json::textoSi(cuenta, "estado");
    // estado is tested before it is dereferenced; swapping those two conditions would read an
    // empty optional.
    return json::verdad(cuenta, "elegida") && json::verdad(cuenta, "guia") && estado && *estado != QStringLiteral("conectada");
}

// Turns an account into the line shown for it. A known "estado" decides alone, and "sesion" counts
// only when the state is missing or not one of the four: "caida" with session "ok" still reads as
// closed, while session "ok" with no state reads as connected.
QString estadoCuenta(const Json& cuenta)
{
    const QString estado = json::texto(cuenta, "estado");
    if (estado == QStringLiteral("conectada"))
        return QStringLiteral("✅ Conectada");
    if (estado == QStringLiteral("caida"))
        return QStringLiteral("⚠️ Se ha cerrado la sesión: volvemos a entrar nosotros (si has cambiado la contraseña, déjala otra vez)");
    if (estado == QStringLiteral("en_marcha"))
        return QStringLiteral("⏳ Lo estamos conectando");
    if (estado == QStringLiteral("pendiente"))
        return QStringLiteral("⏳ Falta conectarla: sigue la guía");
    if (json::texto(cuenta, "sesion") == QStringLiteral("ok"))
        return QStringLiteral("✅ Conectada");
    return QStringLiteral("⏳ Pendiente de conectar");
}

// Returns the first thing missing as a message for the user, or nothing when the form can be sent.
// The user name and the login can stand in for each other, so one of them is enough.
std::optional<QString> faltaEnAcceso(const QString& secreto, const QString& usuario, const QString& acceso)
{
    // The password is not trimmed, here or in cuerpoCaja(), because a space can be part of it; a
    // password of one space therefore passes.
    if (secreto.isEmpty())
        return QStringLiteral("Pon la contraseña.");
    if (usuario.trimmed().isEmpty() && acceso.trimmed().isEmpty())
        return QStringLiteral("Pon tu usuario o el correo o teléfono con el que entras.");
    return std::nullopt;
}

// Builds the body for leaving the access. User, login and notes lose their outer spaces, while the
// password and the code option go exactly as given. Blank optional fields are sent as empty
// strings, not left out.
Json cuerpoCaja(const QString& red, const QString& usuario, const QString& acceso, const QString& secreto,
                const QString& codigo, const QString& notas)
{
    return Json{{"red", json::s(red)},           {"como", "caja"},
                {"usuario", json::s(usuario.trimmed())}, {"acceso", json::s(acceso.trimmed())},
                {"secreto", json::s(secreto)},   {"codigo", json::s(codigo)},
                {"notas", json::s(notas.trimmed())}};
}

// Builds the body for asking for a call; "como" is what tells it apart from the one with the
// password. A blank time leaves "cuando" out altogether, so "   " and an empty string give the
// same body.
Json cuerpoLlamada(const QString& red, const QString& telefono, const QString& cuando)
{
    Json c{{"red", json::s(red)}, {"como", "llamada"}, {"telefono", json::s(telefono.trimmed())}};
    if (!cuando.trimmed().isEmpty())
        c["cuando"] = json::s(cuando.trimmed());
    return c;
}

namespace {

// Makes the heading of a step, a number in a disc beside the title. traducir must be false when
// the caller has already translated the title, as both callers here have.
QWidget* cabezaNumerada(int numero, const QString& titulo, bool traducir)
{
    auto* w = new QWidget;
    auto* capas = new QHBoxLayout(w);
    capas->setContentsMargins(0, 0, 0, 0);
    auto* n = new Literal(QString::number(numero));
    // A radius of 13 on a 26 pixel square gives the round disc, so the two values change together.
    n->setFixedSize(26, 26);
    n->setAlignment(Qt::AlignCenter);
    n->setFont(fuenteTema(13, QFont::Bold));
    n->setStyleSheet(QStringLiteral("border-radius: 13px; background: palette(highlight); color: palette(highlighted-text);"));
    // Aligned to the top so that the number stays level with the first line when a long title
    // wraps.
    capas->addWidget(n, 0, Qt::AlignTop);
    auto* texto = rotulo(titulo, "tituloNegrita", traducir);
    capas->addWidget(texto, 1);
    return w;
}

} // namespace

} // namespace redes

GuiaConectarRedPagina::GuiaConectarRedPagina(Api* api, qint64 servicio, Json cuenta, Json guia, Json codigos, bool puedeDecidir,
                                             QWidget* padre)
    : Pagina(QString(), padre), api_(api), servicio_(servicio), cuenta_(std::move(cuenta)), guia_(std::move(guia)),
      codigos_(codigos.is_object() ? std::move(codigos) : Json::object()), puedeDecidir_(puedeDecidir)
{
    setObjectName(QStringLiteral("GuiaConectarRedPagina"));
    red_ = json::texto(cuenta_, "red");
    // The name comes from the account, then from the guide, and at last is the bare network value.
    // It must be settled before ponerTitulo() and construir(), which both put it in their texts;
    // that is why the base class starts with an empty title.
    nombre_ = json::texto(cuenta_, "nombre");
    if (nombre_.isEmpty())
        nombre_ = json::texto(guia_, "nombre");
    if (nombre_.isEmpty())
        nombre_ = red_;
    ponerTitulo(QStringLiteral("Conectar {}"), {nombre_});
    construir();
}

// Covers leaving without sending, since mandar() clears the field only after a success. The field
// still exists at this point: child widgets are deleted later, by the QWidget destructor.
GuiaConectarRedPagina::~GuiaConectarRedPagina()
{
    // The password lives only in its field: wipe it before the field goes.
    if (secreto_)
        secreto_->clear();
}

// Lays out the page from top to bottom. The state notices come first and do not replace the form,
// so access can be left again while a connection is under way or after a session has closed.
void GuiaConectarRedPagina::construir()
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("guia"));
    lista->columna()->setSpacing(8);
    const QString estado = json::texto(cuenta_, "estado");
    const Json& conexion = json::mapa(cuenta_, "conexion");
    // The notice needs the date as well as the state, because its sentence is built around it.
    // Without "at" the card is skipped and the rest of the page is unchanged.
    if (estado == QStringLiteral("en_marcha") && json::textoSi(conexion, "at")) {
        const bool llamada = json::texto(conexion, "como") == QStringLiteral("llamada");
        auto* titulo = new Texto;
        titulo->ponerTexto(llamada ? QStringLiteral("Nos pediste que te llamáramos el {}") : QStringLiteral("Nos dejaste el acceso el {}"),
                           {fechaCorta(json::textoSi(conexion, "at"))});
        auto* tarjeta = redes::tarjeta(QStringLiteral("guia-en-marcha"));
        tarjeta->layout()->addWidget(redes::fila(QStringLiteral("hourglass_top"), {}, {}, true));
        tarjeta->layout()->addWidget(titulo);
        tarjeta->layout()->addWidget(redes::rotulo(QStringLiteral("Lo conectamos en cuanto podamos. Si algo ha cambiado, vuelve a dejarlo."), "secundario"));
        lista->anadir(tarjeta);
    }
    if (estado == QStringLiteral("caida")) {
        auto* tarjeta = redes::tarjeta(QStringLiteral("guia-caida"));
        tarjeta->layout()->addWidget(redes::fila(QStringLiteral("warning"), QStringLiteral("Se ha cerrado la sesión"),
                                                 QStringLiteral("Volvemos a entrar nosotros. Si has cambiado la contraseña, déjala otra vez aquí."), true));
        lista->anadir(tarjeta);
    }
    auto* intro = new Texto;
    intro->ponerTexto(QStringLiteral("Lo haces una sola vez. Sigue estos pasos y, al final, déjanos el acceso para que podamos publicar en tu {}."), {nombre_});
    intro->setWordWrap(true);
    lista->anadir(intro);
    lista->anadirEspacio(8);
    // Numbers the steps from 1 and feeds both the badges and the object names. The access card
    // takes the next number: after two steps it is 3, and with no steps it is 1.
    int n = 0;
    for (const Json& paso : json::lista(guia_, "antes")) {
        ++n;
        auto* tarjeta = redes::tarjeta(QStringLiteral("paso-") + QString::number(n));
        // Translated here and not by the label, because the optional mark is joined on afterwards
        // and the combined text would match no known phrase. The heading is then told not to
        // translate again.
        QString titulo = t(json::texto(paso, "titulo"));
        if (json::verdad(paso, "opcional"))
            titulo += QLatin1Char(' ') + t(QStringLiteral("(opcional)"));
        tarjeta->layout()->addWidget(redes::cabezaNumerada(n, titulo, false));
        tarjeta->layout()->addWidget(redes::rotulo(json::texto(paso, "texto"), nullptr, false));
        const Json& enlace = json::en(paso, "enlace");
        // The link is optional; a button appears only when the step carries an object for it.
        if (enlace.is_object()) {
            auto* b = redes::boton(QStringLiteral("paso-enlace-") + QString::number(n), {}, QStringLiteral("open_in_new"), "texto");
            b->setText(json::texto(enlace, "texto"));
            const QString url = json::texto(enlace, "url");
            QPointer<GuiaConectarRedPagina> vivo(this);
            connect(b, &QPushButton::clicked, this, [vivo, url] {
                if (vivo)
                    lanzar(abrirEnlace(vivo, url));
            });
            tarjeta->layout()->addWidget(b);
        }
        lista->anadir(tarjeta);
    }
    lista->anadir(tarjetaAcceso(n + 1));
    if (puedeDecidir_)
        lista->anadir(tarjetaLlamada());
    const QString despues = json::texto(guia_, "despues");
    if (!despues.isEmpty()) {
        // The guide's sentence is translated on its own and then placed in the translated frame,
        // so the label gets finished text and must not translate it again.
        auto* y = redes::rotulo(t(QStringLiteral("Y después: {}"), {t(despues)}), "pequeno", false);
        y->setObjectName(QStringLiteral("guia-despues"));
        lista->anadir(y);
    }
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Builds the form for leaving the access. The fields it creates are kept in members because
// guardar() reads them later.
QWidget* GuiaConectarRedPagina::tarjetaAcceso(int numero)
{
    auto* tarjeta = redes::tarjeta(QStringLiteral("guia-acceso"));
    auto* capas = static_cast<QVBoxLayout*>(tarjeta->layout());
    capas->addWidget(redes::cabezaNumerada(numero, t(QStringLiteral("Déjanos el acceso en la caja fuerte")), false));
    capas->addWidget(redes::rotulo(QStringLiteral("Va cifrado. Solo lo abre el equipo que lleva tu servicio, cada vez que alguien lo abre queda apuntado (lo ves en la caja fuerte) y nunca se manda a la IA."), "secundarioMedio"));
    // Someone who cannot decide gets an explanation in place of the form. This early return
    // creates no field and no save button, so the methods that use those members test them first.
    if (!puedeDecidir_) {
        auto* solo = redes::rotulo(QStringLiteral("Esto lo hace la persona titular de la cuenta."));
        QFont f = solo->font();
        f.setItalic(true);
        solo->setFont(f);
        capas->addWidget(solo);
        return tarjeta;
    }
    auto* etiqueta = new Texto;
    etiqueta->ponerTexto(QStringLiteral("Tu usuario en {}"), {nombre_});
    // Every field's label as the kit labels fields, the drop-down's among them.
    ponerClase(etiqueta, "pequeno");
    capas->addWidget(etiqueta);
    usuario_ = new QLineEdit(json::texto(cuenta_, "usuario"));
    usuario_->setObjectName(QStringLiteral("guia-usuario"));
    usuario_->setPlaceholderText(QStringLiteral("@tuusuario"));
    ponerEtiqueta(usuario_, etiqueta);
    usuario_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    capas->addWidget(usuario_);
    QLabel* rotuloAcceso = redes::rotulo(QStringLiteral("Correo, teléfono o usuario con el que entras"), "pequeno");
    capas->addWidget(rotuloAcceso);
    acceso_ = new QLineEdit;
    acceso_->setObjectName(QStringLiteral("guia-acceso-login"));
    ponerEtiqueta(acceso_, rotuloAcceso);
    acceso_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    capas->addWidget(acceso_);
    // Matches the check in faltaEnAcceso(), which accepts an empty login as long as the user name
    // is filled in.
    capas->addWidget(redes::rotulo(QStringLiteral("Si es tu usuario, déjalo en blanco"), "pequeno"));
    QLabel* rotuloSecreto = redes::rotulo(QStringLiteral("Contraseña"), "pequeno");
    capas->addWidget(rotuloSecreto);
    secreto_ = new QLineEdit;
    secreto_->setObjectName(QStringLiteral("guia-secreto"));
    ponerEtiqueta(secreto_, rotuloSecreto);
    secreto_->setEchoMode(QLineEdit::Password);
    // Asks the on-screen keyboard not to predict or store what is typed. Echo mode alone hides the
    // characters but says nothing about that, and it is switched off when the user chooses to see
    // the password.
    secreto_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    QAction* ver = secreto_->addAction(icono(QStringLiteral("visibility"), QPalette::Text), QLineEdit::TrailingPosition);
    ver->setObjectName(QStringLiteral("guia-ver-secreto"));
    ver->setToolTip(t(QStringLiteral("Ver la contraseña")));
    QPointer<QLineEdit> campo(secreto_);
    connect(ver, &QAction::triggered, this, [campo, ver] {
        if (!campo)
            return;
        // The field's own echo mode is the only record of whether the password is visible, so the
        // icon and the tooltip are derived from it on every press and cannot drift apart from it.
        const bool mostrar = campo->echoMode() == QLineEdit::Password;
        campo->setEchoMode(mostrar ? QLineEdit::Normal : QLineEdit::Password);
        ver->setIcon(icono(mostrar ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), QPalette::Text));
        ver->setToolTip(t(mostrar ? QStringLiteral("Ocultar la contraseña") : QStringLiteral("Ver la contraseña")));
    });
    capas->addWidget(secreto_);
    capas->addSpacing(8);
    auto* codigos = new Desplegable;
    codigos->setObjectName(QStringLiteral("guia-codigo"));
    codigos->setAccessibleName(t(QStringLiteral("¿Cómo te llega el código de seguridad?")));
    // The visible text is the option's value and the item data is its key; the key is what ends up
    // in codigo_ and is sent.
    for (auto it = codigos_.begin(); it != codigos_.end(); ++it)
        codigos->addItem(t(json::comoTexto(it.value())), json::q(it.key()));
    // If codigo_ is not among the offered keys, findData() gives -1 and nothing is selected, while
    // codigo_ keeps its value and is still what guardar() sends.
    codigos->setCurrentIndex(codigos->findData(codigo_));
    connect(codigos, &QComboBox::activated, this, [this, codigos](int i) {
        const QString v = codigos->itemData(i).toString();
        // An entry with an empty key is stored as "no_se", so choosing from the list never leaves
        // the code option blank.
        codigo_ = v.isEmpty() ? QStringLiteral("no_se") : v;
    });
    capas->addWidget(conEtiquetaEncima(codigos, QStringLiteral("¿Cómo te llega el código de seguridad?")));
    QLabel* rotuloNotas = redes::rotulo(QStringLiteral("Notas (opcional)"), "pequeno");
    capas->addWidget(rotuloNotas);
    notas_ = new QPlainTextEdit;
    notas_->setObjectName(QStringLiteral("guia-notas"));
    ponerEtiqueta(notas_, rotuloNotas);
    notas_->setPlaceholderText(t(QStringLiteral("Un código de recuperación, a qué hora te va mejor…")));
    medirLineas(notas_, 1, 2, true);
    redes::limitarTexto(notas_, 500);
    capas->addWidget(notas_);
    guardar_ = redes::boton(QStringLiteral("guia-guardar"), QStringLiteral("Guardar en la caja fuerte y avisar"), QStringLiteral("lock"));
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    capas->addWidget(guardar_);
    return tarjeta;
}

// Offers the way that needs no password. construir() adds it only for someone who can decide, so
// llamar_ is set in that case alone.
QWidget* GuiaConectarRedPagina::tarjetaLlamada()
{
    auto* tarjeta = redes::tarjeta(QStringLiteral("guia-llamada"));
    tarjeta->layout()->addWidget(redes::fila(QStringLiteral("phone"), QStringLiteral("¿Prefieres no dejar la contraseña?"),
                                             QStringLiteral("Te llamamos y lo hacemos juntos."), true));
    llamar_ = redes::boton(QStringLiteral("guia-llamadme"), QStringLiteral("Llamadme"), {}, "texto");
    connect(llamar_, &QPushButton::clicked, this, [this] { lanzar(llamada()); });
    tarjeta->layout()->addWidget(llamar_);
    return tarjeta;
}

// Marks a request as under way. The flag stops guardar() and llamada() from starting again and the
// buttons show it; each button is tested because its card may not have been built.
void GuiaConectarRedPagina::ponerEnviando(bool enviando)
{
    enviando_ = enviando;
    if (guardar_)
        guardar_->setEnabled(!enviando);
    if (llamar_)
        llamar_->setEnabled(!enviando);
}

// Sends the access form. Missing data is reported before anything is sent, and the page stays as
// it was.
QCoro::Task<> GuiaConectarRedPagina::guardar()
{
    // Testing the password field is enough for the whole form, since tarjetaAcceso() creates the
    // user, login and notes fields together with it.
    if (enviando_ || !secreto_)
        co_return;
    if (const auto falta = redes::faltaEnAcceso(secreto_->text(), usuario_->text(), acceso_->text())) {
        avisar(this, *falta);
        co_return;
    }
    Json cuerpo = redes::cuerpoCaja(red_, usuario_->text(), acceso_->text(), secreto_->text(), codigo_, notas_->toPlainText());
    auto envio = mandar(std::move(cuerpo));
    co_await envio;
}

// Asks for a phone and a preferred time in a dialog and sends them as a call request. The password
// form plays no part in it, whatever has been typed there.
QCoro::Task<> GuiaConectarRedPagina::llamada()
{
    if (enviando_)
        co_return;
    QPointer<GuiaConectarRedPagina> vivo(this);
    auto* d = new redes::DialogoRedes(this, QStringLiteral("guia-dialogo-llamada"), QStringLiteral("Prefiero que me llaméis"),
                                      QStringLiteral("Que me llamen"));
    d->cuerpo()->addWidget(redes::rotulo(QStringLiteral("Te llamamos y lo hacemos juntos, sin que nos dejes la contraseña.")));
    QLabel* rotuloTelefono = redes::rotulo(QStringLiteral("Teléfono"), "pequeno");
    d->cuerpo()->addWidget(rotuloTelefono);
    auto* telefono = new QLineEdit(telefono_);
    telefono->setObjectName(QStringLiteral("llamada-telefono"));
    ponerEtiqueta(telefono, rotuloTelefono);
    telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    d->cuerpo()->addWidget(telefono);
    QLabel* rotuloCuando = redes::rotulo(QStringLiteral("¿Cuándo te va mejor? (opcional)"), "pequeno");
    d->cuerpo()->addWidget(rotuloCuando);
    auto* cuando = new QLineEdit(cuando_);
    cuando->setObjectName(QStringLiteral("llamada-cuando"));
    ponerEtiqueta(cuando, rotuloCuando);
    cuando->setPlaceholderText(t(QStringLiteral("Por ejemplo: entre semana por la tarde")));
    d->cuerpo()->addWidget(cuando);
    // What is typed survives the dialog: reopening it shows the same phone and time.
    connect(telefono, &QLineEdit::textChanged, this, [this](const QString& v) { telefono_ = v; });
    connect(cuando, &QLineEdit::textChanged, this, [this](const QString& v) { cuando_ = v; });
    auto espera = redes::aceptado(d);
    const bool si = co_await espera;
    // A dismissed dialog sends nothing, but the typed phone and time are already in the members
    // and fill the fields the next time it is opened.
    if (!si || !montada(vivo))
        co_return;
    // Reads the member and not the line edit, which belongs to a dialog that has finished by now.
    // With a blank phone only the notice appears; the user has to open the dialog again.
    if (telefono_.trimmed().isEmpty()) {
        avisar(this, QStringLiteral("Pon un teléfono."));
        co_return;
    }
    auto envio = mandar(redes::cuerpoLlamada(red_, telefono_, cuando_));
    co_await envio;
}

// The single way out to the server for both paths. The buttons are locked before the request
// starts and released once it ends, whatever the result.
QCoro::Task<> GuiaConectarRedPagina::mandar(Json cuerpo)
{
    QPointer<GuiaConectarRedPagina> vivo(this);
    if (!api_)
        co_return;
    ponerEnviando(true);
    auto llamadaServidor = marketing::conectar(*api_, servicio_, std::move(cuerpo));
    auto intento = intentar(this, std::move(llamadaServidor));
    const std::optional<Json> r = co_await intento;
    // Only the page's existence is checked here, because the lock has to be lifted on any page
    // that is still alive.
    if (!vivo)
        co_return;
    // Must come before the result is examined: returning first on a failure would leave both
    // buttons disabled and enviando_ set, with no way to try again.
    ponerEnviando(false);
    if (!r)
        co_return;
    // Cleared only after a success, so a failed attempt does not make the user type the password
    // again. The field is null where the form was not built.
    if (secreto_)
        secreto_->clear();
    if (const QString mensaje = json::texto(*r, "message"); !mensaje.isEmpty())
        avisar(this, QStringLiteral("{}"), {mensaje});
    // Comes last because nothing after it may count on the page still being there.
    cerrar(true);
}

namespace {
// Registers the page under its name while the program starts, so it can be opened from a name and
// a set of arguments. The keys read here, "cuenta", "guia", "codigos" and "puede_decidir", are a
// contract with whoever opens the page: renaming one means changing both sides. The constructor
// takes its JSON by value, so the page keeps its own copies and does not depend on the arguments
// afterwards.
const RegistroPagina registroGuiaRedes(QStringLiteral("GuiaConectarRedPagina"), "servicio", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new GuiaConectarRedPagina(api, id, json::mapa(args, "cuenta"),
                                     json::mapa(args, "guia"), json::mapa(args, "codigos"), json::verdad(args, "puede_decidir"));
});
} // namespace
