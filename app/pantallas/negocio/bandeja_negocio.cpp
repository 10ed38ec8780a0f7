/*
 * Shows a business its unattended messages as a column of cards and carries out what each card's
 * buttons ask for. The loader fetches the list and hands it to construir, which makes the cards
 * through tarjeta and botones. Reply texts live in cajas_, keyed by claveCaja, so they outlast the
 * widgets, while campos_ points at the fields of the current build. Clicks start coroutines:
 * enviar and hecho reload the list once the server has accepted, whereas proponer just replaces
 * one text. Comments get no box here and are answered from the service's page.
 */
#include "pantallas/negocio/bandeja_negocio.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "paginas.h"
#include "pantallas/negocio/contacto.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"

namespace {

QCoro::Task<Json> leerBandejaNegocio(QPointer<Api> api)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir: the page goes with its session
    QCoro::Task<Json> carga = negocio::bandeja(*api);
    co_return co_await std::move(carga);
}

} // namespace

// The type is part of the key because two types may use the same id: "contacto" with id 7 gives
// "contacto-7", which stays apart from "resena-7".
QString claveCaja(const Json& item) { return json::texto(item, "tipo") + u'-' + json::comoTexto(json::en(item, "id")); }

// The first separator is written whatever the fields hold; the complaint mark brings its own, so
// an ordinary item doesn't end in a dangling dot.
QString cabeceraBandeja(const Json& item)
{
    QString r = json::texto(item, "canal") + QStringLiteral(" · ") + fechaCorta(json::textoSi(item, "fecha"));
    if (json::verdad(item, "queja"))
        r += QStringLiteral(" · ") + t(QStringLiteral("Queja"));
    return r;
}

BandejaNegocioPagina::BandejaNegocioPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Mi bandeja"), padre), api_(api)
{
    setObjectName(QStringLiteral("BandejaNegocioPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a = api_;
    // The loading function holds the guarded session pointer instead of the page; it sees null if
    // the session is destroyed before a later reload.
    cargador_ = new Cargador([a] { return leerBandejaNegocio(a); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* BandejaNegocioPagina::construir(const Json& datos)
{
    // Each load builds new fields, so the pointers to the old ones are dropped here. cajas_ is
    // left alone on purpose: tarjeta refills the new fields from it.
    campos_.clear();
    auto* lista = new Lista(QMargins(16, 16, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QLabel* intro = rotulo(QStringLiteral("Lo que te han escrito y está sin atender: tu web, el chat de tu web, tus reseñas "
                                                 "de Google y los comentarios de tus redes. La IA te propone la respuesta y la "
                                                 "mandas tú."),
                                  true, 14);
    intro->setObjectName(QStringLiteral("bandeja-intro"));
    lista->anadir(intro);
    int n = 0;
    for (const Json& item : json::lista(datos, "items"))
        if (item.is_object()) {
            lista->anadir(tarjeta(item));
            ++n;
        }
    if (n == 0) {
        auto* vacio = new Vacio(QStringLiteral("Todo atendido."), QStringLiteral("done_all"));
        vacio->setObjectName(QStringLiteral("bandeja-vacia"));
        lista->anadir(vacio);
    }
    return lista;
}

// Builds one card: header, sender, message, then an editable reply, or for a comment its proposed
// text as a plain label, and the buttons last. The item is only borrowed during the call; whatever
// must outlive it is copied into the handlers.
QWidget* BandejaNegocioPagina::tarjeta(const Json& item)
{
    const QString tipo = json::texto(item, "tipo");
    const QString id = json::comoTexto(json::en(item, "id"));
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("bandeja-") + tipo + u'-' + id);
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(16, 12, 16, 12);
    columna->setSpacing(6);

    QLabel* cabecera = rotulo(cabeceraBandeja(item), false, 12);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    if (json::verdad(item, "queja")) {
        cabecera->setProperty("queja", true);
        ponerTinta(cabecera, QColor(Colores::rojo));
    } else {
        ponerClase(cabecera, "textoPequeno");
    }
    columna->addWidget(cabecera);
    QLabel* de = rotulo(json::texto(item, "de"), false, 15, QFont::Bold);
    de->setObjectName(QStringLiteral("de"));
    columna->addWidget(de);
    QLabel* texto = rotulo(json::texto(item, "texto"), false, 14);
    texto->setObjectName(QStringLiteral("texto"));
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    columna->addWidget(texto);

    if (tipo != QLatin1String("comentario")) {
        // The draft is used only when the key is absent. If "Gracias" was edited to "Muchas
        // gracias", a reload keeps the edit even if the server sends another draft; a box emptied
        // by hand stays empty too, since the test is for the key and not for its text.
        const QString clave = claveCaja(item);
        if (!cajas_.contains(clave))
            cajas_.insert(clave, json::textoSi(item, "borrador").value_or(QString()));
        auto* campo = new QPlainTextEdit(cajas_.value(clave));
        campo->setObjectName(QStringLiteral("bandeja-texto-") + id);
        soloAyuda(campo, QStringLiteral("Tu respuesta…"));
        medirLineas(campo, 2, 6, true);
        // Every change goes straight to cajas_, so the text is already stored when a reload
        // replaces the field. The connection is made after the initial text is set, so filling the
        // field doesn't trigger it.
        connect(campo, &QPlainTextEdit::textChanged, this, [this, clave, campo] { cajas_[clave] = campo->toPlainText(); });
        campos_.insert(clave, campo);
        columna->addWidget(campo);
    } else if (const auto borrador = textoSiHay(item, "borrador")) {
        auto* propuesta = new Texto;
        propuesta->ponerTexto(QStringLiteral("Respuesta propuesta: {}"), {*borrador});
        propuesta->setObjectName(QStringLiteral("propuesta"));
        propuesta->setWordWrap(true);
        columna->addWidget(propuesta);
    }
    columna->addWidget(botones(item));
    return tarjeta;
}

// Chooses the buttons from the item's type and from the data it carries. The handlers capture the
// item by copy, because they run long after this call and its reference have ended.
QWidget* BandejaNegocioPagina::botones(const Json& item)
{
    const QString tipo = json::texto(item, "tipo");
    const QString id = json::comoTexto(json::en(item, "id"));
    const bool comentario = tipo == QLatin1String("comentario");
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("botones"));
    auto* flujo = new DisposicionFluida(fila, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    if (!comentario) {
        auto* b = botonNegocio(QStringLiteral("bandeja-proponer-") + id, QStringLiteral("Proponer respuesta"), {}, "texto");
        connect(b, &QPushButton::clicked, this, [this, item] { lanzar(proponer(item)); });
        flujo->addWidget(b);
    }
    // Only a contact with an address can be answered by e-mail. The WhatsApp and call buttons
    // below depend on their data alone, whatever the type.
    if (tipo == QLatin1String("contacto") && textoSiHay(item, "email")) {
        auto* b = botonNegocio(QStringLiteral("bandeja-enviar-") + id, QStringLiteral("Enviar desde mi correo"), {}, nullptr);
        connect(b, &QPushButton::clicked, this, [this, item] { lanzar(enviar(item)); });
        flujo->addWidget(b);
    }
    // The link is fixed when the card is built, but respuesta is called inside the handler, so the
    // message carries what the box holds at the click.
    if (const auto whatsapp = textoSiHay(item, "whatsapp")) {
        auto* b = botonNegocio(QStringLiteral("bandeja-whatsapp-") + id, QStringLiteral("WhatsApp"), {}, "contorno");
        connect(b, &QPushButton::clicked, this,
                [this, item, enlace = *whatsapp] { lanzar(abrirEnlace(this, whatsappCon(enlace, respuesta(item)))); });
        flujo->addWidget(b);
    }
    // Dialled with digits and "+" only; nothing to dial, no button.
    if (const QString numero = numeroMarcable(item); !numero.isEmpty()) {
        auto* b = botonNegocio(QStringLiteral("bandeja-llamar-") + id, QStringLiteral("Llamar"), {}, "contorno");
        connect(b, &QPushButton::clicked, this, [this, numero] { lanzar(abrirEnlace(this, QStringLiteral("tel:") + numero)); });
        flujo->addWidget(b);
    }
    if (tipo == QLatin1String("resena"))
        if (const auto enlace = textoSiHay(item, "enlace")) {
            auto* b = botonNegocio(QStringLiteral("bandeja-google-") + id, QStringLiteral("Contestar en Google"), {}, "contorno");
            connect(b, &QPushButton::clicked, this, [this, e = *enlace] { lanzar(abrirEnlace(this, e)); });
            flujo->addWidget(b);
        }
    // Without a service number there is no page to open, so the comment's card gets no such
    // button.
    if (comentario)
        if (const auto servicio = json::entero(item, "servicio_id")) {
            auto* b = botonNegocio(QStringLiteral("bandeja-redes-") + id, QStringLiteral("Contestar en tus redes"), {}, "contorno");
            connect(b, &QPushButton::clicked, this, [this, s = *servicio] { lanzar(redes(s)); });
            flujo->addWidget(b);
        }
    if (!comentario) {
        auto* b = botonNegocio(QStringLiteral("bandeja-hecho-") + id, QStringLiteral("Ya está atendido"), {}, "texto");
        connect(b, &QPushButton::clicked, this, [this, item] { lanzar(hecho(item)); });
        flujo->addWidget(b);
    }
    return fila;
}

// A comment's reply comes from its draft, as it has no entry in cajas_; for the rest the box
// decides. An unknown key gives an empty text and adds nothing to the hash. Outer spaces are cut
// in both cases.
QString BandejaNegocioPagina::respuesta(const Json& item) const
{
    if (json::texto(item, "tipo") == QLatin1String("comentario"))
        return json::textoSi(item, "borrador").value_or(QString()).trimmed();
    return cajas_.value(claveCaja(item)).trimmed();
}

// Asks for a new proposal and puts it in place of whatever the box held. The item is a parameter
// by value, so it stays valid while the coroutine waits, even if its card is rebuilt.
QCoro::Task<> BandejaNegocioPagina::proponer(Json item)
{
    QPointer<BandejaNegocioPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> hecho =
        intentar(this, textoComoRespuesta(negocio::proponer(*api_, json::texto(item, "tipo"), json::en(item, "id"))));
    const std::optional<Json> r = co_await std::move(hecho);
    if (!r || !montada(vivo))
        co_return;
    const QString clave = claveCaja(item);
    // Stored before the field is touched, so the proposal is kept even if the field has gone. The
    // lookup gives null for a missing or destroyed field, and setPlainText then writes the same
    // text back through textChanged.
    vivo->cajas_[clave] = json::comoTexto(*r);
    if (QPlainTextEdit* campo = vivo->campos_.value(clave))
        campo->setPlainText(vivo->cajas_.value(clave));
}

// Sends the box's text to the contact and reloads only after success; on failure the card and its
// text stay as they were.
QCoro::Task<> BandejaNegocioPagina::enviar(Json item)
{
    QPointer<BandejaNegocioPagina> vivo(this);
    // The contact is named by its number: without one that reads, nothing goes out (never id 0).
    const std::optional<qint64> numero = idOAviso(this, json::idRegistroOTexto(json::en(item, "id")));
    if (!numero)
        co_return;
    // Read before the first wait, so later typing doesn't alter what is sent. The text comes
    // trimmed and needs two characters: " a " counts as one and brings the notice, "Ok" goes out.
    const QString texto = respuesta(item);
    // An empty reply would leave as an empty e-mail.
    if (texto.size() < 2) {
        avisar(this, QStringLiteral("Escribe la respuesta."));
        co_return;
    }
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> envio =
        intentar(this, negocio::responderCorreo(*api_, *numero, texto), QStringLiteral("Enviado desde tu correo."));
    const std::optional<Json> r = co_await std::move(envio);
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

// Marks the item as attended without sending the reply in its box, then reloads so that the list
// shows what the server now holds.
QCoro::Task<> BandejaNegocioPagina::hecho(Json item)
{
    QPointer<BandejaNegocioPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<std::optional<Json>> envio =
        intentar(this, negocio::atendido(*api_, json::texto(item, "tipo"), json::en(item, "id")));
    const std::optional<Json> r = co_await std::move(envio);
    if (!r || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

// Takes just the service number, so nothing of the card is needed while the page opens. Unlike
// enviar and hecho, it asks for no reload.
QCoro::Task<> BandejaNegocioPagina::redes(qint64 servicio)
{
    // The client's own view of the service, on its social-networks tab (named by its Spanish label).
    Json args{{"id", servicio}, {"equipo", false}};
    args["pestana"] = "Redes"; // sin traducir: the key of the tab, not a text shown here
    QCoro::Task<> abierta = abrirPaginaNegocio(this, api_, QStringLiteral("ServicioPagina"), std::move(args));
    co_await std::move(abierta);
}

// Built during static initialisation, which makes the page available by its name. The factory
// ignores both JSON arguments: the inbox needs only the session.
static const RegistroPagina registroBandejaNegocio(QStringLiteral("BandejaNegocioPagina"),
                                                   [](Api* api, const Json&, const Json&) -> Pagina* {
                                                       return new BandejaNegocioPagina(api);
                                                   });
