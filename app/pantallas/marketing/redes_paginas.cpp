/*
 * Builds the accounts, settings and brand pages of the social-network section and sends their
 * changes to the server. The registrations create pages from a JSON argument object and the
 * service id. The accounts and brand pages gather edits in their fields and members and send them
 * together on save. The settings page sends approval, Google and pause separately through mandar,
 * and Google and pause change on screen only once their call succeeds. Coroutines that touch the
 * page after a wait hold a QPointer to it, because it can be destroyed meanwhile.
 */
#include "pantallas/marketing/redes_paginas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "reloj.h"
#include "paginas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/redes_guia.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/marketing/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/alto_al_menos.h"
#include "widgets/caja_lectura.h"
#include "widgets/campos.h"
#include "widgets/etiqueta_encima.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace redes {

// Starts from the accounts already marked as chosen, in the order they arrive; anything but an
// array leaves the selection empty.
Elegidas::Elegidas(const Json& cuentas)
{
    if (!cuentas.is_array())
        return;
    for (const Json& c : cuentas)
        if (json::verdad(c, "elegida"))
            poner(json::texto(c, "red"), true);
}

// Removing before appending keeps each network at most once and puts the latest choice last: with
// instagram and tiktok chosen, unticking and ticking instagram again gives tiktok, instagram.
void Elegidas::poner(const QString& red, bool elegida)
{
    orden_.removeAll(red);
    if (elegida)
        orden_.append(red);
}

// `redes` lists only the chosen networks, in selection order, while `usuarios` carries every pair
// it is given, chosen or not. A username left blank travels as an empty string rather than being
// omitted.
Json cuerpoCuentas(const Elegidas& elegidas, const QList<QPair<QString, QString>>& usuarios)
{
    Json redes = Json::array();
    for (const QString& r : elegidas.orden())
        redes.push_back(json::s(r));
    Json porRed = Json::object();
    for (const auto& [red, usuario] : usuarios)
        porRed[json::s(red)] = json::s(usuario.trimmed());
    return Json{{"redes", std::move(redes)}, {"usuarios", std::move(porRed)}};
}

// One row per brand field: the key read from and sent to the server, the label, the help text, the
// height in lines and the maximum length. The row order is the order on screen. RedesMarcaPagina
// builds its fields from this table and sends them under the same keys, so changing a key changes
// both what is read and what is saved.
const QList<CampoMarca>& camposMarca()
{
    static const QList<CampoMarca> campos{
        {"publico", "¿A quién le hablas?", "Ej.: familias y estudiantes del barrio", 2, 600},
        {"oferta", "Lo que vendes (productos, servicios, precios y ofertas que se pueden decir)", "", 4, 1500},
        {"tono", "Cómo quieres sonar", "Cercano, divertido, elegante…", 1, 300},
        {"cta", "La llamada a la acción", "Reserva por WhatsApp, ven a vernos…", 1, 120},
        {"temas", "Temas para tus publicaciones (uno por línea)", "", 3, 800},
        {"evitar", "Lo que NO quieres que salga", "", 2, 600},
        {"fechas", "Fechas importantes (temporadas, fiestas, eventos)", "", 2, 600},
        {"pruebas", "Opiniones, premios o datos reales que podemos contar", "", 2, 800},
    };
    return campos;
}

namespace {

// A text field that never holds more than `maximo` characters, `lineas` high (one line: no breaks).
QPlainTextEdit* campoLimitado(const QString& nombre, const QString& etiqueta, int lineas, int maximo)
{
    auto* c = new QPlainTextEdit;
    c->setObjectName(nombre);
    c->setAccessibleName(t(etiqueta));
    // Tab moves to the next field instead of being typed into the text.
    c->setTabChangesFocus(true);
    medirLineas(c, 1, std::max(1, lineas), true);
    // Runs on every change, so pasted and programmatic text is limited as well as typing. With one
    // line, "a\nb" becomes "a b" before the cut to `maximo`.
    QObject::connect(c, &QPlainTextEdit::textChanged, c, [c, lineas, maximo] {
        QString texto = c->toPlainText();
        QString bueno = lineas <= 1 ? QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')) : texto;
        bueno = bueno.left(maximo);
        // setPlainText emits textChanged again; the second pass finds nothing to correct and stops
        // there, so this comparison is what prevents endless recursion. Replacing the text also
        // sends the cursor to the start, hence the move to the end.
        if (bueno != texto) {
            c->setPlainText(bueno);
            c->moveCursor(QTextCursor::End);
        }
    });
    return c;
}

const RegistroPagina registroCuentasRedes(QStringLiteral("RedesCuentasPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new RedesCuentasPagina(api, id, json::lista(a, "cuentas"), json::verdad(a, "puede"), json::mapa(a, "guias"),
                                  json::mapa(a, "codigos"), json::verdad(a, "puede_decidir"));
});
const RegistroPagina registroAjustesRedes(QStringLiteral("RedesAjustesPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    const Json& pausa = json::en(a, "pausa");
    const Json& google = json::en(a, "google");
    // Without a stated approval mode the client approves. Pause and Google are passed on only when
    // they are objects: no pause shows as "Sin pausa", and no Google entry leaves that whole
    // section off the page.
    return new RedesAjustesPagina(api, id, json::textoSi(a, "aprobacion").value_or(QStringLiteral("cliente")), json::en(a, "aprobaciones"),
                                  pausa.is_object() ? std::optional<Json>(pausa) : std::nullopt, json::verdad(a, "puede"),
                                  google.is_object() ? std::optional<Json>(google) : std::nullopt);
});
const RegistroPagina registroMarcaRedes(QStringLiteral("RedesMarcaPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new RedesMarcaPagina(api, id, json::mapa(a, "marca"), json::mapa(a, "voces"), json::verdad(a, "puede"));
});
const RegistroPagina registroPedirRedes(QStringLiteral("RedesPedirPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    // Asking for ideas is permitted unless the argument is explicitly false, the reverse of the
    // `puede` flags of the other pages, which have to be true.
    return new RedesPedirPagina(api, id, !json::esFalso(a, "puede_pedir_ideas"));
});
const RegistroPagina registroFotosRedes(QStringLiteral("RedesFotosPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new RedesFotosPagina(api, id, json::verdad(a, "puede"));
});
const RegistroPagina registroComentariosRedes(QStringLiteral("RedesComentariosPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new RedesComentariosPagina(api, id, json::verdad(a, "puede"));
});

} // namespace

} // namespace redes

// ---- Accounts

RedesCuentasPagina::RedesCuentasPagina(Api* api, qint64 servicio, Json cuentas, bool puede, Json guias, Json codigos, bool puedeDecidir,
                                       QWidget* padre)
    : Pagina(QStringLiteral("Tus cuentas"), padre), api_(api), servicio_(servicio), cuentas_(cuentas.is_array() ? std::move(cuentas) : Json::array()),
      guias_(std::move(guias)), codigos_(std::move(codigos)), puedeDecidir_(puedeDecidir), elegidas_(cuentas_)
{
    // elegidas_ is initialised from the cuentas_ member, not from the parameter, which may already
    // have been moved from. Members are initialised in declaration order, so cuentas_ must stay
    // declared before elegidas_.
    setObjectName(QStringLiteral("RedesCuentasPagina"));
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->anadir(redes::rotulo(QStringLiteral("Elige en qué redes publicamos y pon en cada una el usuario de tu negocio.")));
    for (const Json& c : cuentas_) {
        const QString red = json::texto(c, "red");
        auto* tarjeta = redes::tarjeta(QStringLiteral("cuenta-") + red);
        auto* marca = new QCheckBox(json::texto(c, "nombre"));
        marca->setObjectName(QStringLiteral("cuenta-elegida-") + red);
        QFont f = marca->font();
        f.setBold(true);
        marca->setFont(f);
        marca->setChecked(elegidas_.contiene(red));
        marca->setEnabled(puede);
        // Connected after setChecked, so setting the initial state does not go through poner. From
        // here on each tick or untick updates elegidas_ at once, but nothing is sent until the
        // page is saved.
        connect(marca, &QCheckBox::toggled, this, [this, red](bool si) { elegidas_.poner(red, si); });
        tarjeta->layout()->addWidget(marca);
        // The state line follows the account data the page was opened with, not the checkbox, so
        // ticking a network here does not make one appear.
        if (json::verdad(c, "elegida")) {
            auto* estado = redes::rotulo(redes::estadoCuenta(c), "secundario");
            estado->setObjectName(QStringLiteral("cuenta-estado-") + red);
            tarjeta->layout()->addWidget(estado);
        }
        auto* usuario = new QLineEdit(json::texto(c, "usuario"));
        usuario->setObjectName(QStringLiteral("cuenta-usuario-") + red);
        usuario->setPlaceholderText(QStringLiteral("@tuusuario"));
        usuario->setReadOnly(!puede);
        QLabel* etiquetaUsuario = redes::rotulo(QStringLiteral("Tu usuario"), "pequeno");
        ponerEtiqueta(usuario, etiquetaUsuario);
        tarjeta->layout()->addWidget(etiquetaUsuario);
        tarjeta->layout()->addWidget(usuario);
        // Pairs each network with its live field; guardar reads the text from here, so unsaved
        // typing needs no other copy.
        usuarios_.append({red, usuario});
        // The guide is offered only for an account still to be connected that also has its own
        // steps in guias_; without steps there would be nothing to show.
        if (redes::cuentaPorConectar(c) && json::en(guias_, red.toStdString()).is_object()) {
            auto* guia = redes::boton(QStringLiteral("cuenta-guia-") + red, {}, QStringLiteral("checklist"), "texto");
            guia->setText(t(QStringLiteral("Cómo conectar {}, paso a paso"), {json::texto(c, "nombre")}));
            // `this->` is needed because the local button has the same name as the method. The
            // account is captured by value, since the loop's reference must not be relied on when
            // the click comes.
            connect(guia, &QPushButton::clicked, this, [this, c] { lanzar(this->guia(c)); });
            tarjeta->layout()->addWidget(guia);
        }
        lista->anadir(tarjeta);
    }
    lista->anadir(redes::rotulo(QStringLiteral("Para conectarlas necesitamos entrar una vez con tu cuenta: en cada una tienes la guía paso a paso."), "pequeno"));
    if (puede) {
        auto* guardar = redes::boton(QStringLiteral("cuentas-guardar"), QStringLiteral("Guardar"));
        connect(guardar, &QPushButton::clicked, this, [this] { lanzar(this->guardar()); });
        lista->anadir(guardar);
    }
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Copies the text out of the fields before the request starts, so the body no longer depends on
// the widgets while the call is under way. Usernames are trimmed later, in cuerpoCuentas.
QCoro::Task<> RedesCuentasPagina::guardar()
{
    if (!api_)
        co_return;
    QList<QPair<QString, QString>> usuarios;
    for (const auto& [red, campo] : usuarios_)
        usuarios.append({red, campo->text()});
    auto envio = marketing::ajustes(*api_, servicio_, redes::cuerpoCuentas(elegidas_, usuarios));
    auto guardado = redes::guardarYCerrar(this, std::move(envio), QStringLiteral("Guardado."));
    co_await guardado;
}

// Opens the guide for one account and waits for its result. The account is taken by value, so the
// coroutine has its own copy for as long as it is suspended.
QCoro::Task<> RedesCuentasPagina::guia(Json cuenta)
{
    QPointer<RedesCuentasPagina> vivo(this);
    auto* p = new GuiaConectarRedPagina(api_, servicio_, cuenta, json::mapa(guias_, json::texto(cuenta, "red").toStdString()), codigos_, puedeDecidir_);
    auto ida = ir(this, p);
    const Json r = co_await ida;
    // The type is tested before the value is read, since the guide may end with something other
    // than a boolean. Only true closes this page too, handing true on to whoever opened it; any
    // other result leaves the accounts page open with its unsaved edits.
    if (r.is_boolean() && r.get<bool>() && montada(vivo))
        cerrar(true);
}

// ---- Settings

RedesAjustesPagina::RedesAjustesPagina(Api* api, qint64 servicio, QString aprobacion, Json aprobaciones, std::optional<Json> pausa, bool puede,
                                       std::optional<Json> google, QWidget* padre)
    : Pagina(QStringLiteral("Ajustes de mis redes"), padre), api_(api), servicio_(servicio), puede_(puede), aprobacion_(std::move(aprobacion))
{
    setObjectName(QStringLiteral("RedesAjustesPagina"));
    // Without a list of modes there would be no option to show, so the client's own approval is
    // offered as the single choice.
    if (!aprobaciones.is_object() || aprobaciones.empty())
        aprobaciones = Json{{"cliente", "Apruebo yo cada publicación"}};
    google_ = google && json::verdad(*google, "activo");
    if (pausa) {
        // A pause date that can't be read falls back to today, so pausa_ always gets two dates
        // when a pause is given.
        const auto leer = [](const Json& m, std::string_view k) {
            const auto f = leerFecha(json::texto(m, k));
            return (f ? *f : reloj()).date();
        };
        pausa_ = RangoDias{leer(*pausa, "desde"), leer(*pausa, "hasta")};
    }
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->anadir(new Titulo(QStringLiteral("Cómo apruebas")));
    auto* grupo = new QButtonGroup(this);
    for (auto it = aprobaciones.begin(); it != aprobaciones.end(); ++it) {
        const QString clave = json::q(it.key());
        auto* opcion = new QRadioButton(t(json::comoTexto(it.value())));
        opcion->setObjectName(QStringLiteral("aprobacion-") + clave);
        opcion->setChecked(clave == aprobacion_);
        opcion->setEnabled(puede_);
        grupo->addButton(opcion);
        // `clicked` comes from the user and not from the setChecked above. The choice is only
        // remembered here; the save button below sends it.
        connect(opcion, &QRadioButton::clicked, this, [this, clave] { aprobacion_ = clave; });
        lista->anadir(opcion);
    }
    if (puede_) {
        auto* guardar = redes::boton(QStringLiteral("aprobacion-guardar"), QStringLiteral("Guardar"));
        connect(guardar, &QPushButton::clicked, this, [this] {
            // The page is passed as a parameter because a coroutine keeps its parameters in its
            // own frame. A capture would live in this temporary lambda, which is destroyed while
            // the coroutine may still be suspended.
            lanzar([](QPointer<RedesAjustesPagina> p) -> QCoro::Task<> {
                if (!p)
                    co_return;
                auto envio = p->mandar(Json{{"aprobacion", json::s(p->aprobacion_)}}, QStringLiteral("Guardado."));
                co_await envio;
            }(this));
        });
        lista->anadir(guardar);
    }
    // The section depends on the entry being present, not on it being active: an inactive one
    // still shows the row, switched off.
    if (google) {
        lista->anadir(new Titulo(QStringLiteral("Tu ficha de Google")));
        filaGoogle_ = new FilaInterruptor(QStringLiteral("Publicar también en mi ficha de Google"),
                                          QStringLiteral("Lo que salga en tus redes, también como novedad en Google. Necesitamos entrar una vez con la cuenta de Google de tu negocio."));
        filaGoogle_->interruptor()->setObjectName(QStringLiteral("ajuste-google"));
        filaGoogle_->ponerValor(google_);
        filaGoogle_->setEnabled(puede_);
        // The switch only asks for a change; cambiarGoogle sets the row's new value after the
        // server has accepted it.
        connect(filaGoogle_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) { lanzar(cambiarGoogle(nuevo)); });
        lista->anadir(filaGoogle_);
    }
    lista->anadir(new Titulo(QStringLiteral("Pausa (vacaciones, cierre…)")));
    lista->anadir(redes::rotulo(QStringLiteral("Mientras dure no se publica nada; lo programado pasa a después."), "pequeno"));
    auto* fila = new QPushButton;
    fila->setObjectName(QStringLiteral("ajuste-pausa"));
    ponerClase(fila, "texto");
    fila->setEnabled(puede_);
    // The row's own parts, the pause mark first: a button's icon would sit centred under the text.
    auto* capas = new QHBoxLayout(fila);
    capas->setContentsMargins(12, 0, 8, 0);
    capas->setSpacing(12);
    auto* marca = new IconoVista(QStringLiteral("pause_circle"), 24, [](const QWidget* v) { return v->palette().color(QPalette::Text); });
    marca->setObjectName(QStringLiteral("ajuste-pausa-icono"));
    capas->addWidget(marca);
    textoPausa_ = new Texto;
    textoPausa_->setObjectName(QStringLiteral("ajuste-pausa-texto"));
    capas->addWidget(textoPausa_, 1);
    if (puede_)
        capas->addWidget(new IconoVista(QStringLiteral("edit_calendar"), 20, [](const QWidget* v) { return v->palette().color(QPalette::Text); }));
    altoAlMenos(fila, 44);
    connect(fila, &QPushButton::clicked, this, [this] { lanzar(elegirPausa()); });
    lista->anadir(fila);
    if (puede_) {
        quitar_ = redes::boton(QStringLiteral("ajuste-quitar-pausa"), QStringLiteral("Quitar la pausa"), {}, "texto");
        connect(quitar_, &QPushButton::clicked, this, [this] { lanzar(quitarPausa()); });
        lista->anadir(quitar_);
    }
    lista->columna()->addStretch(1);
    ponerContenido(lista);
    // Comes last because it writes to textoPausa_ and shows or hides quitar_, which must exist by
    // then. The button must also already be inside the list, as showing a widget without a parent
    // opens it as a separate window.
    pintarPausa();
}

// Paints the row from pausa_, so it has to be called after every change to it. A pause from
// 2025-12-24 to 2026-01-06 goes through fechaApi as ten-character dates, which fechaPausa shortens
// to "Del 24/12 al 06/01".
void RedesAjustesPagina::pintarPausa()
{
    if (!pausa_)
        textoPausa_->ponerTexto(QStringLiteral("Sin pausa"));
    else
        textoPausa_->ponerTexto(QStringLiteral("Del {} al {}"), {redes::fechaPausa(redes::fechaApi(pausa_->desde)), redes::fechaPausa(redes::fechaApi(pausa_->hasta))});
    // The text's parent is the row's button, which has no text of its own; without this name a
    // screen reader would have nothing to announce for it.
    textoPausa_->parentWidget()->setAccessibleName(textoPausa_->text());
    // quitar_ is created only for users who may change the settings.
    if (quitar_)
        quitar_->setVisible(pausa_.has_value());
}

// Common path for the settings calls: sends only the keys in `cuerpo`, with `hecho` as the message
// for success. An empty result means the change was not made, and callers must then leave their
// own state alone. Both arguments are taken by value so that they outlive the caller's
// temporaries.
QCoro::Task<std::optional<Json>> RedesAjustesPagina::mandar(Json cuerpo, QString hecho)
{
    if (!api_)
        co_return std::nullopt;
    auto envio = marketing::ajustes(*api_, servicio_, std::move(cuerpo));
    auto intento = intentar(this, std::move(envio), hecho);
    co_return co_await intento;
}

QCoro::Task<> RedesAjustesPagina::cambiarGoogle(bool nuevo)
{
    QPointer<RedesAjustesPagina> vivo(this);
    if (!puede_)
        co_return;
    auto envio = mandar(Json{{"google", nuevo}}, QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await envio;
    // After a failed call google_ and the row keep their previous value; if the page has gone,
    // there is no row left to update.
    if (!r || !vivo)
        co_return;
    google_ = nuevo;
    filaGoogle_->ponerValor(nuevo);
}

QCoro::Task<> RedesAjustesPagina::elegirPausa()
{
    QPointer<RedesAjustesPagina> vivo(this);
    if (!puede_)
        co_return;
    const QDate hoy = reloj().date();
    // The range may start yesterday and reach 180 days ahead, and the picker opens on the current
    // pause if there is one.
    auto eleccion = elegirRango(this, hoy.addDays(-1), hoy.addDays(180), pausa_);
    const std::optional<RangoDias> r = co_await eleccion;
    // Checked again after the picker, since the page may have been left while it was open; a
    // dismissed picker sends nothing.
    if (!r || !montada(vivo))
        co_return;
    auto envio = mandar(Json{{"pausa_desde", json::s(redes::fechaApi(r->desde))}, {"pausa_hasta", json::s(redes::fechaApi(r->hasta))}},
                        QStringLiteral("Pausa guardada."));
    const std::optional<Json> hecho = co_await envio;
    if (!hecho || !vivo)
        co_return;
    // The new range is adopted only after the server has taken it, so the row does not announce a
    // pause that was not saved.
    pausa_ = r;
    pintarPausa();
}

// Needs no permission check of its own, because the button that starts it is created only when
// puede_ is true. On success the row returns to "Sin pausa" and pintarPausa hides the button.
QCoro::Task<> RedesAjustesPagina::quitarPausa()
{
    QPointer<RedesAjustesPagina> vivo(this);
    auto envio = mandar(Json{{"quitar_pausa", true}}, QStringLiteral("Pausa quitada."));
    const std::optional<Json> hecho = co_await envio;
    if (!hecho || !vivo)
        co_return;
    pausa_.reset();
    pintarPausa();
}

// ---- Brand

RedesMarcaPagina::RedesMarcaPagina(Api* api, qint64 servicio, Json marca, Json voces, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Tu marca"), padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("RedesMarcaPagina"));
    if (!marca.is_object())
        marca = Json::object();
    if (!voces.is_object())
        voces = Json::object();
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->anadir(redes::rotulo(QStringLiteral("Con esto escribimos y diseñamos tus publicaciones. Nunca inventamos ofertas, precios ni horarios: solo lo que pongas aquí y en tu ficha."), "pequeno"));
    for (const redes::CampoMarca& c : redes::camposMarca()) {
        const QString clave = QString::fromLatin1(c.clave);
        const QString etiqueta = QString::fromUtf8(c.etiqueta);
        auto* campo = redes::campoLimitado(QStringLiteral("marca-") + clave, etiqueta, c.lineas, c.maximo);
        // Stored text is cut to the field's maximum before it is shown, so a longer value from the
        // server is shortened here and goes back short on the next save.
        campo->setPlainText(json::texto(marca, c.clave).left(c.maximo));
        if (*c.ayuda)
            campo->setPlaceholderText(t(QString::fromUtf8(c.ayuda)));
        campo->setReadOnly(!puede);
        leerComoEtiqueta(campo);
        // Ties each server key to its field; cuerpo() walks this list to build the request.
        campos_.append({clave, campo});
        lista->anadir(conEtiquetaEncima(campo, etiqueta));
    }
    const std::optional<QString> voz = json::textoSi(marca, "voz");
    // Without a stored voice the first one offered is taken, or an empty text when there are none.
    // This value is sent on save even if the client never opens the dropdown.
    voz_ = voz ? *voz : (voces.empty() ? QString() : json::q(voces.begin().key()));
    // Music counts as on unless the brand explicitly says false, so a brand not filled in yet
    // starts with it.
    musica_ = !json::esFalso(marca, "musica");
    if (!voces.empty()) {
        auto* d = new Desplegable;
        d->setObjectName(QStringLiteral("marca-voz"));
        d->setAccessibleName(t(QStringLiteral("Voz de los vídeos")));
        for (auto it = voces.begin(); it != voces.end(); ++it)
            d->addItem(t(json::comoTexto(it.value())), json::q(it.key()));
        // A stored voice that is no longer offered gives index -1, which shows no selection; voz_
        // keeps the stored key until the client picks another.
        d->setCurrentIndex(d->findData(voz_));
        d->setEnabled(puede);
        // `activated` fires only when the user picks an entry, so the setCurrentIndex above cannot
        // overwrite voz_.
        connect(d, &QComboBox::activated, this, [this, d](int i) { voz_ = d->itemData(i).toString(); });
        lista->anadir(conEtiquetaEncima(d, QStringLiteral("Voz de los vídeos")));
    }
    auto* musica = new FilaInterruptor(QStringLiteral("Con música de fondo"));
    musica->interruptor()->setObjectName(QStringLiteral("marca-musica"));
    musica->ponerValor(musica_);
    musica->setEnabled(puede);
    // Unlike the Google switch, this one makes no call: the handler accepts the change straight
    // away and the value waits in musica_ for the save button.
    connect(musica->interruptor(), &Interruptor::pedido, this, [this, musica](bool nuevo) {
        musica_ = nuevo;
        musica->ponerValor(nuevo);
    });
    lista->anadir(musica);
    if (puede) {
        auto* guardar = redes::boton(QStringLiteral("marca-guardar"), QStringLiteral("Guardar"));
        connect(guardar, &QPushButton::clicked, this, [this] { lanzar(this->guardar()); });
        lista->anadir(guardar);
    }
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}

// Sends every field, including those left blank, so clearing a text on screen reaches the server
// as an empty string. Line breaks inside a text stay; only the ends are trimmed.
Json RedesMarcaPagina::cuerpo() const
{
    Json c = Json::object();
    for (const auto& [clave, campo] : campos_)
        c[json::s(clave)] = json::s(campo->toPlainText().trimmed());
    c["voz"] = json::s(voz_);
    c["musica"] = musica_;
    return c;
}

// The body is built in full before the first wait, so the request does not read the fields while
// it is under way.
QCoro::Task<> RedesMarcaPagina::guardar()
{
    if (!api_)
        co_return;
    auto envio = marketing::marca(*api_, servicio_, cuerpo());
    auto guardado = redes::guardarYCerrar(this, std::move(envio), QStringLiteral("Guardado."));
    co_await guardado;
}
