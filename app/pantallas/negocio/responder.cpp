/*
 * Builds the sheet for one inbox item and sends to the server what the user does in it. The
 * constructor lays out the sheet from the item's JSON, and the item's origin decides which contact
 * buttons, composer and closing words appear. The four actions choose a request by that same
 * origin and pass it to hacer, which waits for the answer, shows the outcome and closes the sheet
 * when asked to. The item is not updated after construction, so the blocks keep describing it as
 * it was when the sheet opened.
 */
#include "pantallas/negocio/responder.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "correo.h"
#include "fechas.h"
#include "pantallas/negocio/contacto.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/campo_con_boton.h"

// The item must be in item_ before construir runs, since the blocks it adds are read from there.
HojaResponder::HojaResponder(QWidget* contexto, Api* api, Json item)
    : Hoja(contexto), contexto_(contexto), api_(api), item_(std::move(item))
{
    setObjectName(QStringLiteral("bandeja-responder"));
    construir();
}

// An item of another origin makes both tests false: it gets no composer, and closing it goes
// through externaBandeja.
bool HojaResponder::web() const { return json::texto(item_, "origen") == QLatin1String("web"); }
bool HojaResponder::whatsapp() const { return json::texto(item_, "origen") == QLatin1String("whatsapp"); }

void HojaResponder::construir()
{
    QLabel* quien = rotulo(json::texto(item_, "quien"), false, 22, QFont::ExtraBold);
    quien->setObjectName(QStringLiteral("quien"));
    cuerpo()->addWidget(quien);
    QLabel* linea = rotulo(json::texto(item_, "titulo") + QStringLiteral(" · ") + haceCuanto(json::textoSi(item_, "fecha")),
                                  false, 12);
    ponerClase(linea, "secundario");
    cuerpo()->addWidget(linea);
    QLabel* mensaje = rotulo(json::texto(item_, "texto"), false, 14);
    mensaje->setObjectName(QStringLiteral("mensaje"));
    mensaje->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ponerClase(mensaje, "cajaSombreada");
    cuerpo()->addWidget(mensaje);
    // A missing note and an empty one are treated alike, so no blank amber line is left under the
    // message.
    if (const std::optional<QString> nota = json::textoSi(item_, "nota"); nota && !nota->isEmpty()) {
        QLabel* l = rotulo(*nota, false, 12);
        l->setObjectName(QStringLiteral("nota"));
        ponerTinta(l, QColor(Colores::ambar));
        cuerpo()->addWidget(l);
    }
    anadirContacto();
    // Without a composer texto_ stays null, which is why enviar and hacer test it before use.
    if (web() || whatsapp())
        anadirCompositor();
    // The wording matches what cerrarItem sends: "leido" for a website item, "atendido" for the
    // others.
    const QString cierre = web() ? QStringLiteral("Marcar como leído") : QStringLiteral("Ya está atendido");
    auto* cerrar = botonNegocio(QStringLiteral("bandeja-cerrar-item"), cierre, QStringLiteral("done"), "texto");
    connect(cerrar, &QPushButton::clicked, this, [this] { lanzar(cerrarItem()); });
    cuerpo()->addWidget(cerrar, 0, Qt::AlignLeft);
}

// Adds one button for each way of contact the item allows. A website item with a phone, a WhatsApp
// link and an e-mail gets three; a WhatsApp item with the same data gets just the call button,
// because the other two conditions exclude it.
void HojaResponder::anadirContacto()
{
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    if (const QString numero = numeroMarcable(item_); !numero.isEmpty()) {
        auto* b = botonNegocio(QStringLiteral("bandeja-llamar"), QStringLiteral("Llamar"), QStringLiteral("call"), "contorno");
        // The number is copied into the lambda, as the local one is gone by the time of the click.
        connect(b, &QPushButton::clicked, this, [this, numero] { lanzar(abrirEnlace(this, QStringLiteral("tel:") + numero)); });
        fila->addWidget(b);
    }
    // This "whatsapp" is a field of the item holding a ready link, not the origin that whatsapp()
    // tests.
    if (const std::optional<QString> wa = json::textoSi(item_, "whatsapp"); web() && wa && !wa->isEmpty()) {
        auto* b = botonNegocio(QStringLiteral("bandeja-whatsapp"), QStringLiteral("WhatsApp"), QStringLiteral("chat"), "contorno");
        connect(b, &QPushButton::clicked, this, [this, enlace = *wa] { lanzar(abrirEnlace(this, enlace)); });
        fila->addWidget(b);
    }
    if (const QString email = json::texto(item_, "email"); !whatsapp() && !email.isEmpty()) {
        auto* b = botonNegocio(QStringLiteral("bandeja-correo"), QStringLiteral("Abrir el correo"), QStringLiteral("mail"), "contorno");
        // The address comes from an outside sender: kept whole inside the link, it adds no recipient.
        const QString enlace = enlaceCorreo(email, json::texto(item_, "titulo"));
        connect(b, &QPushButton::clicked, this, [this, enlace] { lanzar(correoAbierto(this, enlace)); });
        fila->addWidget(b);
    }
    fila->addStretch(1);
    cuerpo()->addLayout(fila);
}

// Must run at most once per sheet, as it sets texto_, the field that enviar reads and hacer
// refills. The field starts with the item's stored draft, or empty without one.
void HojaResponder::anadirCompositor()
{
    const QString etiqueta = web() ? QStringLiteral("Respuesta (sale por correo)") : QStringLiteral("Respuesta por WhatsApp");
    // The composer is its own block: its label stands apart from the contact buttons above it.
    cuerpo()->addSpacing(8);
    // From here to the end of the method this local name hides the rotulo function used in the
    // other blocks.
    auto* rotulo = new Texto(etiqueta);
    ponerClase(rotulo, "etiquetaMedia");
    cuerpo()->addWidget(rotulo);
    texto_ = new QPlainTextEdit(json::textoSi(item_, "borrador").value_or(QString()));
    texto_->setObjectName(QStringLiteral("bandeja-respuesta"));
    ponerEtiqueta(texto_, rotulo);
    medirLineas(texto_, 3, 10, true);
    // The field ends in its dictation button, inside its border.
    cuerpo()->addWidget(api_ && api_->dispositivo() ? campoConBoton(texto_, new BotonDictar(api_->dispositivo(), texto_))
                                                   : static_cast<QWidget*>(texto_));

    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    OpcionesBotonEspera lleno;
    lleno.icono = QStringLiteral("send");
    lleno.textoEspera = QStringLiteral("Enviando…");
    // The lambda returns the task instead of launching it, so the button itself receives the work
    // that its waiting text stands for.
    auto* enviarB = new BotonEspera(QStringLiteral("Enviar"), [this] { return enviar(); }, lleno);
    enviarB->setObjectName(QStringLiteral("bandeja-enviar"));
    botones->addWidget(enviarB);
    if (whatsapp()) {
        OpcionesBotonEspera tonal;
        tonal.icono = QStringLiteral("auto_awesome");
        tonal.textoEspera = QStringLiteral("Escribiendo…");
        tonal.tonal = true;
        auto* orsen = new BotonEspera(QStringLiteral("Que lo escriba Orsen"), [this] { return escribirBorrador(); }, tonal);
        orsen->setObjectName(QStringLiteral("bandeja-borrador"));
        botones->addWidget(orsen);
        // Follows the item as loaded: a draft written in this sheet does not bring it.
        if (const std::optional<QString> b = json::textoSi(item_, "borrador"); b && !b->isEmpty()) {
            auto* descartarB = new QPushButton(t(QStringLiteral("Descartar el borrador")));
            descartarB->setObjectName(QStringLiteral("bandeja-descartar"));
            ponerClase(descartarB, "texto");
            connect(descartarB, &QPushButton::clicked, this, [this] { lanzar(descartar()); });
            botones->addWidget(descartarB);
        }
    }
    botones->addStretch(1);
    cuerpo()->addLayout(botones);
}

QCoro::Task<> HojaResponder::enviar()
{
    // Spaces around the text are dropped before measuring and sending: "" and " k " are refused
    // with a notice, "ok" goes out.
    const QString texto = texto_ ? texto_->toPlainText().trimmed() : QString();
    if (texto.size() < 2) {
        avisar(contexto_, QStringLiteral("Escribe la respuesta."));
        co_return;
    }
    // api_ becomes null if the Api is destroyed while the sheet is open, so each action tests it
    // before dereferencing.
    if (!api_)
        co_return;
    // The website route needs just the id, while the external one takes the whole item because it
    // also sends the origin.
    QCoro::Task<Json> accion = web() ? negocio::webBandeja(*api_, json::en(item_, "id"), QStringLiteral("responder"), texto)
                                     : negocio::externaBandeja(*api_, item_, QStringLiteral("enviar"), texto);
    QCoro::Task<> hecho = hacer(std::move(accion));
    co_await std::move(hecho);
}

QCoro::Task<> HojaResponder::escribirBorrador()
{
    if (!api_)
        co_return;
    // The false keeps the sheet open, so the draft that hacer puts in the field can be read and
    // changed before sending.
    QCoro::Task<> hecho = hacer(negocio::externaBandeja(*api_, item_, QStringLiteral("borrador")), false);
    co_await std::move(hecho);
}

QCoro::Task<> HojaResponder::descartar()
{
    if (!api_)
        co_return;
    // With the default `cerrar`, a successful discard also closes the sheet.
    QCoro::Task<> hecho = hacer(negocio::externaBandeja(*api_, item_, QStringLiteral("descartar")));
    co_await std::move(hecho);
}

QCoro::Task<> HojaResponder::cerrarItem()
{
    if (!api_)
        co_return;
    QCoro::Task<Json> accion = web() ? negocio::webBandeja(*api_, json::en(item_, "id"), QStringLiteral("leido"))
                                     : negocio::externaBandeja(*api_, item_, QStringLiteral("atendido"));
    QCoro::Task<> hecho = hacer(std::move(accion));
    co_await std::move(hecho);
}

QCoro::Task<> HojaResponder::hacer(QCoro::Task<Json> accion, bool cerrar)
{
    // The sheet may be destroyed during the wait, so after it the members are reached through this
    // guarded pointer.
    QPointer<HojaResponder> vivo(this);
    QCoro::Task<std::optional<Json>> intento = intentar(contexto_, std::move(accion));
    const std::optional<Json> r = co_await std::move(intento);
    // An empty result means the action failed. A sheet no longer visible was dismissed meanwhile,
    // so it shows no notice and is not ended a second time.
    if (!r || !vivo || !vivo->isVisible())
        co_return;
    // A draft in the answer replaces whatever is typed in the field; an answer without one leaves
    // the text alone.
    if (const std::optional<QString> borrador = json::textoSi(*r, "borrador"); borrador && vivo->texto_)
        vivo->texto_->setPlainText(*borrador);
    const std::optional<QString> mensaje = json::textoSi(*r, "message");
    // The server's message goes in as the argument of "{}" and not as the pattern, so braces
    // inside it are not taken for placeholders.
    if (mensaje && !mensaje->isEmpty())
        avisar(vivo->contexto_, QStringLiteral("{}"), {*mensaje});
    else
        avisar(vivo->contexto_, QStringLiteral("Hecho."));
    if (cerrar)
        vivo->terminar(Json(true));
}

// The value the sheet ends with is dropped, so the caller learns that it closed but not whether an
// action was carried out.
QCoro::Task<> responderBandeja(QWidget* contexto, Api* api, Json item)
{
    auto* hoja = new HojaResponder(contexto, api, std::move(item));
    QCoro::Task<Json> mostrada = hoja->mostrar();
    co_await std::move(mostrada);
}
