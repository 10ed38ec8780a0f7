/*
 * Runs the quick sign-up form, for a lead or a client, and the page that hands a new client the
 * invitation. One set of rows serves both modes: cliente_ decides what pintarTipo shows and which
 * save guardar starts, and both saves read the form through campos(). Saving a lead ends with
 * cerrar(true); saving a client replaces the form with InvitacionPagina, built from the answer.
 * The coroutines keep guarded pointers and check them again after waiting, because the page or the
 * Api may be gone by then.
 */
#include "pantallas/acceso/alta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/qr.h"
#include "widgets/qr_sesion.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/interruptor.h"

namespace {

// One text row of the form. `clave` is at once the line's object name, its key in lineas_ and
// filas_, and what campos() asks for, so changing it here means changing it there too.
struct Campo {
    const char* clave;
    const char* etiqueta;
    Qt::InputMethodHints teclado;
    bool soloLead;
};

// The form's fields in order.
const Campo kCampos[] = {
    {"nombre", "Nombre de la persona", Qt::ImhNone, false},
    {"empresa", "Empresa o negocio", Qt::ImhNone, false},
    {"telefono", "Teléfono", Qt::ImhDialableCharactersOnly, false},
    {"email", "Correo", Qt::ImhEmailCharactersOnly, false},
    {"web", "Web (si tiene)", Qt::ImhUrlCharactersOnly, true},
    {"direccion", "Dirección", Qt::ImhNone, true},
    {"sector", "A qué se dedica", Qt::ImhNone, true},
};

// The note's label for a lead and for a client, read as written like the other field labels.
const char* const kEtiquetasNota[] = {"Nota", "Qué necesita (para el presupuesto, opcional)"};

// Gives a copy, and an empty object when there is no Api, no user or a user that is not an object,
// so callers can read keys without checking.
Json usuarioDe(const Api* api)
{
    return api && api->usuario && api->usuario->is_object() ? *api->usuario : Json::object();
}

} // namespace

// Keeps only the ASCII digits, so "+34 600-000" becomes 34600000 after the slash. No country
// prefix is added: the number must bring its own.
QString whatsappDeNumero(const QString& numero)
{
    QString digitos;
    for (const QChar ch : numero)
        if (ch >= u'0' && ch <= u'9')
            digitos += ch;
    return QStringLiteral("https://wa.me/") + digitos;
}

// Each key here must also be in kCampos, because leerTarjeta uses the line found in lineas_
// without checking it for null.
const QStringList AltaPagina::kClavesTarjeta = {QStringLiteral("nombre"), QStringLiteral("empresa"),
                                                QStringLiteral("telefono"), QStringLiteral("email"),
                                                QStringLiteral("web"), QStringLiteral("direccion"),
                                                QStringLiteral("sector")};

AltaPagina::AltaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Alta rápida"), padre), api_(api)
{
    setObjectName(QStringLiteral("AltaPagina"));
    auto* lista = new Lista(QMargins(16, 16, 16, 16));
    lista->columna()->setSpacing(12);

    auto* tipo = new QWidget;
    auto* filaTipo = new QHBoxLayout(tipo);
    filaTipo->setContentsMargins(0, 0, 0, 0);
    filaTipo->setSpacing(0);
    // A button group is exclusive by default, so checking one type unchecks the other.
    auto* grupo = new QButtonGroup(tipo);
    auto boton = [&](const char* nombre, const char* ico, const char* texto) {
        auto* b = new QPushButton(iconoElegible(QString::fromLatin1(ico), QPalette::Highlight), t(QString::fromUtf8(texto)), tipo);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setCheckable(true);
        ponerClase(b, "contorno");
        grupo->addButton(b);
        filaTipo->addWidget(b, 1);
        return b;
    };
    botonLead_ = boton("tipo-lead", "near_me", "Lead");
    botonCliente_ = boton("tipo-cliente", "person_add", "Cliente");
    botonLead_->setChecked(true);
    // clicked comes from presses and not from setChecked, so pintarTipo can set both buttons
    // without ending up here again.
    connect(botonLead_, &QAbstractButton::clicked, this, [this] { ponerCliente(false); });
    connect(botonCliente_, &QAbstractButton::clicked, this, [this] { ponerCliente(true); });
    lista->anadir(tipo);

    auto* tarjeta = new QPushButton(icono(QStringLiteral("photo_camera"), QPalette::ButtonText),
                                    t(QStringLiteral("Hacer foto a su tarjeta")));
    tarjeta->setObjectName(QStringLiteral("leer-tarjeta"));
    ponerClase(tarjeta, "contorno");
    connect(tarjeta, &QPushButton::clicked, this, [this] { lanzar(leerTarjeta()); });
    lista->anadir(tarjeta);

    // The field labels read as written, in Spanish, whatever the language.
    auto fila = [&](const QString& clave, QLabel* etiqueta, QWidget* campo) {
        // Label and field go inside one widget, kept in filas_ under the key, so that a single
        // setVisible on it hides or shows both.
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("fila-") + clave);
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        etiqueta->setParent(w);
        etiqueta->setBuddy(campo);
        ponerClase(etiqueta, "etiquetaMedia");
        col->addWidget(etiqueta);
        campo->setParent(w);
        col->addWidget(campo);
        filas_.insert(clave, w);
        lista->anadir(w);
        return w;
    };
    for (const Campo& c : kCampos) {
        const QString clave = QString::fromLatin1(c.clave);
        auto* linea = new QLineEdit;
        linea->setObjectName(clave);
        linea->setInputMethodHints(c.teclado);
        const QString etiqueta = QString::fromUtf8(c.etiqueta);
        linea->setAccessibleName(etiqueta);
        lineas_.insert(clave, linea);
        fila(clave, new Literal(etiqueta), linea);
    }

    auto* notaCampo = new QWidget;
    auto* filaNota = new QHBoxLayout(notaCampo);
    filaNota->setContentsMargins(0, 0, 0, 0);
    filaNota->setSpacing(6);
    nota_ = new QPlainTextEdit(notaCampo);
    nota_->setObjectName(QStringLiteral("nota"));
    // Tab moves on to the next field instead of writing a tab character into the note.
    nota_->setTabChangesFocus(true);
    medirLineas(nota_, 2, 6);
    filaNota->addWidget(nota_, 1);
    if (api)
        filaNota->addWidget(new BotonDictar(api->dispositivo(), nota_, false, {}, notaCampo), 0, Qt::AlignTop);
    etiquetaNota_ = new Literal;
    // fila makes the whole row the label's buddy, so the buddy must be set again after this call,
    // not before.
    fila(QStringLiteral("nota"), etiquetaNota_, notaCampo);
    // The label names the box itself, not the row that also holds the dictation button.
    etiquetaNota_->setBuddy(nota_);

    auto* filaInvitar = new FilaInterruptor(QStringLiteral("Mandarle también la invitación por correo"));
    invitar_ = filaInvitar->interruptor();
    invitar_->setObjectName(QStringLiteral("invitar"));
    // The requested state is accepted at once, since nothing is sent on a toggle: guardarCliente
    // reads the switch when it saves.
    connect(invitar_, &Interruptor::pedido, invitar_, [i = invitar_](bool si) { i->setChecked(si); });
    lista->anadir(filaInvitar);

    auto* aviso = new Texto(QStringLiteral("Como ya hay trato en persona, no le llegarán correos ni WhatsApp automáticos. "
                                           "Se guarda dónde estás si das permiso de ubicación."));
    aviso->setObjectName(QStringLiteral("aviso-lead"));
    aviso->setWordWrap(true);
    ponerClase(aviso, "pequeno");
    avisoLead_ = aviso;
    lista->anadir(aviso);

    // Inside the lambda `this->` is needed because the local variable guardar hides the method of
    // the same name.
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return this->guardar(); },
                                    {.icono = QStringLiteral("check")});
    guardar->setObjectName(QStringLiteral("guardar"));
    lista->anadir(guardar);

    ponerContenido(lista);
    // Has to come after all the widgets are made: it uses the type buttons, the rows, the note and
    // its label, the switch and the notice without null checks.
    pintarTipo();
}

void AltaPagina::ponerCliente(bool cliente)
{
    cliente_ = cliente;
    pintarTipo();
}

// Redraws everything that depends on the type from cliente_ alone, so it can be called at any time
// and repeated without harm. A new widget that belongs to one type needs its line here.
void AltaPagina::pintarTipo()
{
    botonLead_->setChecked(!cliente_);
    botonCliente_->setChecked(cliente_);
    // A client sees every row but web, direccion and sector. Hiding a row does not clear it, so
    // text typed there is back after switching to client and then to lead again.
    for (const Campo& c : kCampos)
        filas_.value(QString::fromLatin1(c.clave))->setVisible(!c.soloLead || !cliente_);
    etiquetaNota_->setText(QString::fromUtf8(kEtiquetasNota[cliente_ ? 1 : 0]));
    // The label sits outside the field's row with the dictation button: it names the field itself.
    nota_->setAccessibleName(etiquetaNota_->text());
    // The whole row: its title says what the switch does.
    invitar_->parentWidget()->setVisible(cliente_);
    avisoLead_->setVisible(!cliente_);
}

CamposAlta AltaPagina::campos() const
{
    // Looks the line up without a null check, so each key asked for below must exist in kCampos.
    // Trimming makes a field with only spaces count as empty in the checks before saving.
    auto txt = [this](const char* clave) { return lineas_.value(QString::fromLatin1(clave))->text().trimmed(); };
    CamposAlta c;
    c.nombre = txt("nombre");
    c.empresa = txt("empresa");
    c.telefono = txt("telefono");
    c.email = txt("email");
    c.web = txt("web");
    c.direccion = txt("direccion");
    c.sector = txt("sector");
    c.nota = nota_->toPlainText().trimmed();
    return c;
}

// Not a coroutine itself: it chooses by the type set at the moment of the call and hands on the
// task of that branch.
QCoro::Task<> AltaPagina::guardar()
{
    if (cliente_)
        return guardarCliente();
    return guardarLead();
}

QCoro::Task<> AltaPagina::guardarLead()
{
    QPointer<AltaPagina> vivo(this);
    QPointer<Api> api = api_;
    // Copied before the first wait, so what was checked is what gets sent, even if the fields
    // change while the position is being obtained.
    const CamposAlta c = campos();
    // Either way of contact is enough for a lead, and the name may stay empty; a client needs both
    // name and email instead.
    if (c.telefono.isEmpty() && c.email.isEmpty()) {
        avisar(this, QStringLiteral("Pon al menos un teléfono o un correo."));
        co_return;
    }
    if (!api)
        co_return;
    // Stays empty if obtaining the position throws, and the lead is then sent without one.
    std::optional<Posicion> posicion;
    try {
        QCoro::Task<Posicion> pedida = api->dispositivo()->ubicacion();
        posicion = co_await pedida;
    } catch (...) {
        // Saved without a position: location off, refused or without a fix.
    }
    // Both may have gone during the wait for the position, and `*api` is dereferenced just below.
    if (!montada(vivo) || !api)
        co_return;
    QCoro::Task<Json> envio = acceso::guardarLead(*api, c, posicion);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> respuesta = co_await hecho;
    // Without an answer the form stays open with its fields as they were, so the user can press
    // again.
    if (!respuesta || !montada(vivo))
        co_return;
    // textoSi gives none when "message" is missing or is not a string, so the fixed text is shown
    // then and also for an empty message.
    const QString m = json::textoSi(*respuesta, "message").value_or(QString());
    avisar(this, m.isEmpty() ? QStringLiteral("Guardado.") : m);
    cerrar(true);
}

QCoro::Task<> AltaPagina::guardarCliente()
{
    QPointer<AltaPagina> vivo(this);
    QPointer<Api> api = api_;
    const CamposAlta c = campos();
    if (c.nombre.isEmpty() || c.email.isEmpty()) {
        avisar(this, QStringLiteral("El nombre y el correo son necesarios para su acceso."));
        co_return;
    }
    if (!api)
        co_return;
    QCoro::Task<Json> envio = acceso::guardarCliente(*api, c, invitar_->isChecked());
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> respuesta = co_await hecho;
    // The Api is checked again here, unlike after saving a lead, because the next page is built
    // with it.
    if (!respuesta || !montada(vivo) || !api)
        co_return;
    Navegador* nav = Navegador::de(this);
    if (!nav)
        co_return;
    // The id is optional: if "cliente_id" is missing or is not a whole number, the invitation
    // still opens, only without the button to the client's page.
    nav->reemplazar(new InvitacionPagina(api, json::mapa(*respuesta, "invitacion"), json::entero(*respuesta, "cliente_id")));
}

QCoro::Task<> AltaPagina::leerTarjeta()
{
    QPointer<AltaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    OpcionesAdjuntos op;
    op.soloFotos = true;
    QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(this, api->dispositivo(), op);
    const QList<Adjunto> fotos = co_await eleccion;
    // Choosing nothing ends here without a message and leaves the form untouched.
    if (fotos.isEmpty() || !montada(vivo) || !api)
        co_return;
    avisar(this, QStringLiteral("Leyendo la tarjeta…"));
    // Only the first photo is sent, however many were chosen.
    QCoro::Task<Json> envio = acceso::leerTarjeta(*api, fotos.first());
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> respuesta = co_await hecho;
    if (!respuesta || !montada(vivo))
        co_return;
    // Refers into respuesta, or to a shared empty object when "datos" is missing or not an object,
    // so respuesta must outlive every use of it.
    const Json& datos = json::mapa(*respuesta, "datos");
    // What the card gives replaces what was typed, while a key that is missing, null or empty
    // leaves its field alone. texto also takes numbers: 600 is written as "600".
    for (const QString& clave : kClavesTarjeta) {
        const QString valor = json::texto(datos, json::s(clave));
        if (!valor.isEmpty())
            lineas_.value(clave)->setText(valor);
    }
    const QString cargo = json::texto(datos, "cargo");
    // The job title has no field of its own, so it goes to the note, but only when the note is
    // blank: what the user wrote there is never replaced.
    if (nota_->toPlainText().trimmed().isEmpty() && !cargo.isEmpty())
        nota_->setPlainText(cargo);
    avisar(this, QStringLiteral("Leída. Revisa los datos: no se guarda la foto."));
}

InvitacionPagina::InvitacionPagina(Api* api, Json invitacion, std::optional<qint64> clienteId, QWidget* padre)
    : Pagina(QStringLiteral("Invitación"), padre), api_(api), invitacion_(std::move(invitacion)), clienteId_(clienteId)
{
    setObjectName(QStringLiteral("InvitacionPagina"));
    auto* lista = new Lista(QMargins(16, 16, 16, 16));
    lista->columna()->setSpacing(12);

    // Reads the member, not the parameter, which was moved from in the initializer list. Missing
    // keys give empty text, so an incomplete invitation still builds the page.
    auto* quien = new Literal(json::texto(invitacion_, "nombre") + QStringLiteral(" · ") + json::texto(invitacion_, "email"));
    quien->setObjectName(QStringLiteral("invitado"));
    quien->setAlignment(Qt::AlignHCenter);
    quien->setWordWrap(true);
    lista->anadir(quien);

    const QString texto = json::texto(invitacion_, "texto");
    auto* qr = new QrGrande(json::texto(invitacion_, "url"), QStringLiteral("Que lo escanee para crear su contraseña"),
                            QStringLiteral("Vale 7 días y solo para esta persona."), texto);
    conectarQr(qr, this, api);
    lista->anadir(qr);

    // Without a number there is no one to address the message to, so the button is not created.
    const QString numero = json::texto(invitacion_, "whatsapp");
    if (!numero.isEmpty()) {
        auto* wa = new QPushButton(icono(QStringLiteral("chat"), QPalette::ButtonText), t(QStringLiteral("Mandarla por WhatsApp")));
        wa->setObjectName(QStringLiteral("whatsapp"));
        // Built once and captured by value, so a press needs nothing more from the invitation. It
        // carries the same text that is given to the QR widget.
        const QString enlace = whatsappCon(whatsappDeNumero(numero), texto);
        connect(wa, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        lista->anadir(wa);
    }
    if (clienteId_) {
        auto* ficha = new QPushButton(icono(QStringLiteral("person"), QPalette::ButtonText), t(QStringLiteral("Ver su ficha")));
        ficha->setObjectName(QStringLiteral("ver-ficha"));
        ponerClase(ficha, "contorno");
        connect(ficha, &QPushButton::clicked, this, [this] { verFicha(); });
        lista->anadir(ficha);
    }
    ponerContenido(lista);
}

void InvitacionPagina::verFicha()
{
    Navegador* nav = Navegador::de(this);
    if (!nav || !api_ || !clienteId_)
        return;
    // Taken at the moment of the press, so the permission passed below is the one the user has now
    // and not when the page was built.
    const Json usuario = usuarioDe(api_);
    Json args = Json::object();
    args["id"] = *clienteId_;
    // Only the JSON value true grants it: a missing "puede", a 1 or the text "true" all give
    // false.
    args["dinero"] = json::verdad(json::mapa(usuario, "puede"), "dinero");
    nav->reemplazar(crearPagina(QStringLiteral("ClientePagina"), api_, usuario, args));
}

namespace {

// Constructing this static object is what registers the page, so crearPagina can open it by name;
// the user and the arguments are not used.
const RegistroPagina registroAlta(QStringLiteral("AltaPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new AltaPagina(api);
});

// Registered without an id argument, so crearPagina does not refuse it when "cliente_id" is
// missing.
const RegistroPagina registroInvitacion(QStringLiteral("InvitacionPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new InvitacionPagina(api, json::mapa(args, "invitacion"), json::entero(args, "cliente_id"));
});

} // namespace
