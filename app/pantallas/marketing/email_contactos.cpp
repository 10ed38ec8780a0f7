// The e-mail service's contacts (every addition carries the client's consent declaration) and the
// sign-up form's address as a QR code.

#include "pantallas/marketing/email_contactos.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/piezas_redes.h"
#include "plataforma/portapapeles.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/qr.h"
#include "widgets/qr_sesion.h"
#include "widgets/texto.h"

namespace email {

namespace {

// A namespace-scope constant, so its constructor runs during static initialisation, before a page
// is asked for. This form names "servicio" and its factory receives a numeric id, which becomes
// the page's service; whether the user may change anything comes from "puede" in the arguments.
const RegistroPagina registroContactosEmail(QStringLiteral("EmailContactosPagina"), "servicio", [](Api* api, const Json&, const Json& a, qint64 id) -> Pagina* {
    return new EmailContactosPagina(api, id, json::verdad(a, "puede"));
});

// No id is involved here: the page needs only the form's address, which whoever opens it passes as
// "url".
const RegistroPagina registroFormularioEmail(QStringLiteral("EmailFormularioPagina"), [](Api* api, const Json&, const Json& a) -> Pagina* {
    return new EmailFormularioPagina(api, json::texto(a, "url"));
});

// Turns a count from the server into text without trusting its size. A count that does not read
// gives "0", and so does a NaN or infinity, which std::clamp and std::llround could not handle.
// The clamp keeps the rounded value well inside a long long: 12.6 reads "13" and 1e20 reads
// "1000000000000000".
QString cuentaContactos(const Json& m, std::string_view clave)
{
    const double n = json::numero(m, clave).value_or(0);
    return std::isfinite(n) ? QString::number(std::llround(std::clamp(n, -1e15, 1e15))) : QStringLiteral("0");
}

} // namespace

QString etiquetaContacto(const QString& estado)
{
    if (estado == QLatin1String("recibe"))
        return t(QStringLiteral("Recibe"));
    if (estado == QLatin1String("sin_confirmar"))
        return t(QStringLiteral("Sin confirmar"));
    if (estado == QLatin1String("baja"))
        return t(QStringLiteral("Baja"));
    // The wording matches the "No existen" figure that construir shows above the list.
    if (estado == QLatin1String("rebote"))
        return t(QStringLiteral("No existe"));
    return estado;
}

} // namespace email

// No widgets are built here: construir is handed over as the callback that turns loaded data into
// the page. cargador_ is kept because anadirCon and quitar reload through it after a change.
EmailContactosPagina::EmailContactosPagina(Api* api, qint64 servicio, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Contactos"), padre), api_(api), servicio_(servicio), puede_(puede)
{
    setObjectName(QStringLiteral("EmailContactosPagina"));
    cargador_ = email::cargadorEmail(this, api, servicio, [this](const Json& datos) { return construir(datos); });
}

// `resto` brings its own leading slash: "/importar" ends the address in
// "/email/contactos/importar", while an empty one leaves the plain address that anadirUno posts
// to.
QString EmailContactosPagina::ruta(const QString& resto) const
{
    return QStringLiteral("/servicios/") + rutas::segmento(servicio_) + QStringLiteral("/email/contactos") + resto;
}

// Builds the whole content from one load: figures, the buttons that add people, then the latest
// contacts. Without puede_ the three buttons are never created, so the list is read-only. After a
// change nothing here is patched in place; the reload supplies new data instead.
QWidget* EmailContactosPagina::construir(const Json& datos)
{
    const Json& contactos = email::EstadoEmail{datos}.contactos();
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    auto* rejilla = new Rejilla;
    rejilla->setObjectName(QStringLiteral("contactos-cifras"));
    rejilla->anadir(new Cifra(QStringLiteral("Reciben"), email::cuentaContactos(contactos, "reciben")));
    rejilla->anadir(new Cifra(QStringLiteral("Sin confirmar"), email::cuentaContactos(contactos, "sin_confirmar")));
    rejilla->anadir(new Cifra(QStringLiteral("Bajas"), email::cuentaContactos(contactos, "bajas")));
    rejilla->anadir(new Cifra(QStringLiteral("No existen"), email::cuentaContactos(contactos, "rebotes")));
    lista->anadir(rejilla);
    if (puede_) {
        auto* nuevo = redes::boton(QStringLiteral("contacto-nuevo"), QStringLiteral("Añadir a alguien"), QStringLiteral("person_add"));
        auto* importar = redes::boton(QStringLiteral("contactos-importar"), QStringLiteral("Importar una lista"), QStringLiteral("upload"), "contorno");
        auto* clientes = redes::boton(QStringLiteral("contactos-mis-clientes"), QStringLiteral("Traer de «Mis clientes»"), QStringLiteral("group_add"), "contorno");
        connect(nuevo, &QPushButton::clicked, this, [this] { lanzar(anadirUno()); });
        // `this->` is required: inside this block the plain name `importar` is the local button,
        // not the method.
        connect(importar, &QPushButton::clicked, this, [this] { lanzar(this->importar()); });
        connect(clientes, &QPushButton::clicked, this, [this] { lanzar(misClientes()); });
        lista->anadir(nuevo);
        lista->anadir(importar);
        lista->anadir(clientes);
    }
    lista->anadir(new Titulo(QStringLiteral("Últimos contactos")));
    const Json& personas = json::lista(contactos, "lista");
    if (personas.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay nadie. Comparte tu formulario o importa tu lista."), QStringLiteral("group"));
        vacio->setObjectName(QStringLiteral("contactos-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& c : personas)
        lista->anadir(fila(c));
    // The stretch takes the spare height, so a short list stays at the top instead of spreading
    // out.
    lista->columna()->addStretch(1);
    return lista;
}

// One contact's row. A missing id becomes 0, which serves only to name the widgets; quitar reads
// the id again and does not use that fallback. Without puede_ the delete button stays null and the
// row has nothing at its end.
QWidget* EmailContactosPagina::fila(const Json& c)
{
    const QString id = QString::number(json::entero(c, "id").value_or(0));
    QToolButton* quitar = nullptr;
    if (puede_) {
        quitar = new QToolButton;
        quitar->setObjectName(QStringLiteral("contacto-quitar-") + id);
        quitar->setIcon(icono(QStringLiteral("delete"), QPalette::ButtonText));
        quitar->setToolTip(t(QStringLiteral("Quitar")));
        quitar->setAccessibleName(t(QStringLiteral("Quitar")));
        quitar->setAutoRaise(true);
        // `c` is captured by copy because the click comes long after construir has returned, when
        // the data it was built from may be gone. `this->` picks the method over the local button
        // of the same name.
        connect(quitar, &QToolButton::clicked, this, [this, c] { lanzar(this->quitar(c)); });
    }
    const QString abajo = json::texto(c, "origen") + QStringLiteral(" · ") + email::etiquetaContacto(json::texto(c, "estado"));
    QWidget* w = redes::fila(QStringLiteral("person"), json::texto(c, "email"), abajo, false, quitar);
    w->setObjectName(QStringLiteral("contacto-") + id);
    return w;
}

// Only asks; it sends nothing. `frase` is taken by value so that the coroutine owns it while the
// question is open. The page can be closed in that time, so callers check montada(vivo) as well as
// the answer.
QCoro::Task<bool> EmailContactosPagina::declarar(QString frase)
{
    auto pregunta = confirmar(this, QStringLiteral("Permiso de tus contactos"), frase, {.si = QStringLiteral("Lo confirmo")});
    const bool si = co_await pregunta;
    co_return si;
}

// The common end of the three additions. It takes its arguments by value, since they must outlive
// the suspensions. It does not ask for consent itself: a caller must have had true from declarar
// before coming here.
QCoro::Task<> EmailContactosPagina::anadirCon(QString ruta, Json cuerpo, QString hecho, bool conMensaje)
{
    QPointer<EmailContactosPagina> vivo(this);
    if (!api_)
        co_return;
    // Set here rather than in each caller, so no addition can go out without it. misClientes
    // passes an empty object, so its whole body is {"declaro": true}.
    cuerpo["declaro"] = true;
    auto envio = api_->post(ruta, cuerpo);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // An empty result ends the flow with no success notice and no reload. `vivo` is checked before
    // `this` is used again, because the page may have been destroyed during the request.
    if (!r || !montada(vivo))
        co_return;
    const QString mensaje = conMensaje ? json::texto(*r, "message") : QString();
    avisar(this, mensaje.isEmpty() ? hecho : mensaje);
    if (!cargador_)
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Two questions, then the sending: the address first, then the consent. Cancelling either, or
// leaving the address blank, ends it with nothing sent.
QCoro::Task<> EmailContactosPagina::anadirUno()
{
    QPointer<EmailContactosPagina> vivo(this);
    auto pregunta = pedirTexto(this, QStringLiteral("Añadir a alguien"),
                               {.etiqueta = QStringLiteral("Correo"), .teclado = Teclado::Email, .boton = QStringLiteral("Añadir")});
    const std::optional<QString> correo = co_await pregunta;
    if (!correo || correo->trimmed().isEmpty() || !montada(vivo))
        co_return;
    auto permiso = declarar(QStringLiteral("Esta persona me ha dado permiso para enviarle mis novedades."));
    const bool si = co_await permiso;
    if (!si || !montada(vivo))
        co_return;
    Json cuerpo = Json::object();
    cuerpo["email"] = json::s(correo->trimmed());
    auto envio = anadirCon(ruta({}), cuerpo, QStringLiteral("Añadido."), false);
    co_await envio;
}

QCoro::Task<> EmailContactosPagina::importar()
{
    QPointer<EmailContactosPagina> vivo(this);
    auto pregunta = pedirTexto(this, QStringLiteral("Importar una lista"),
                               {.etiqueta = QStringLiteral("Una persona por línea: «correo» o «correo;nombre»"),
                                .lineas = 8,
                                .teclado = Teclado::Multilinea,
                                .boton = QStringLiteral("Importar")});
    const std::optional<QString> texto = co_await pregunta;
    if (!texto || texto->trimmed().isEmpty() || !montada(vivo))
        co_return;
    auto permiso = declarar(QStringLiteral("Tengo el permiso de estas personas para escribirles (la ley lo exige)."));
    const bool si = co_await permiso;
    if (!si || !montada(vivo))
        co_return;
    Json cuerpo = Json::object();
    // The list travels as one string. Trimming removes only the outer blank space, so the line
    // breaks between people stay and nothing is split here.
    cuerpo["texto"] = json::s(texto->trimmed());
    auto envio = anadirCon(ruta(QStringLiteral("/importar")), cuerpo, QStringLiteral("Importados."), true);
    co_await envio;
}

// There is nothing to type, so the declaration is the only step before sending. The answer's
// message is preferred over "Hecho.", as in importar.
QCoro::Task<> EmailContactosPagina::misClientes()
{
    QPointer<EmailContactosPagina> vivo(this);
    auto permiso = declarar(QStringLiteral("Mis clientes aceptaron recibir mis correos."));
    const bool si = co_await permiso;
    if (!si || !montada(vivo))
        co_return;
    auto envio = anadirCon(ruta(QStringLiteral("/mis-clientes")), Json::object(), QStringLiteral("Hecho."), true);
    co_await envio;
}

QCoro::Task<> EmailContactosPagina::quitar(Json contacto)
{
    QPointer<EmailContactosPagina> vivo(this);
    // Without a usable id there is nothing to address the removal to, so it stops before asking
    // the user to confirm.
    const std::optional<qint64> id = idOAviso(this, json::entero(contacto, "id"));
    if (!id)
        co_return;
    auto pregunta = confirmar(this, t(QStringLiteral("¿Quitar a {}?"), {json::texto(contacto, "email")}), QStringLiteral("Sale de tu lista."),
                              {.si = QStringLiteral("Quitar"), .peligro = true});
    const bool si = co_await pregunta;
    // api_ is tested only now, after the wait, because it is a QPointer that turns null if the Api
    // is destroyed while the question is open.
    if (!si || !montada(vivo) || !api_)
        co_return;
    // The contact is named in the address and the body is empty. A removal adds nobody, so it does
    // not pass through anadirCon and carries no `declaro`.
    auto envio = api_->post(ruta(QStringLiteral("/") + rutas::segmento(*id) + QStringLiteral("/quitar")), Json::object());
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo) || !cargador_)
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Unlike the contacts page it has no loader: everything is built once from `url`, and the QR code
// and the copy button share that same value. `api` is not kept; it is only passed on to
// conectarQr.
EmailFormularioPagina::EmailFormularioPagina(Api* api, QString url, QWidget* padre) : Pagina(QStringLiteral("Formulario y QR"), padre)
{
    setObjectName(QStringLiteral("EmailFormularioPagina"));
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->anadir(redes::rotulo(QStringLiteral("Con la casilla de permiso y la confirmación por correo (así cumples la ley y solo te llegan correos reales). En castellano, catalán e inglés.")));
    auto* qr = new QrGrande(url, QStringLiteral("Recibe nuestras novedades"), QStringLiteral("Ponlo en el mostrador o compártelo: se apuntan en un momento."));
    qr->setObjectName(QStringLiteral("formulario-qr"));
    conectarQr(qr, this, api);
    lista->anadir(qr);
    auto* copiar = redes::boton(QStringLiteral("formulario-copiar"), QStringLiteral("Copiar el enlace"), QStringLiteral("content_copy"), "contorno");
    // `url` is captured by copy, since the constructor's parameter no longer exists when the
    // button is clicked.
    connect(copiar, &QPushButton::clicked, this, [this, url] {
        Portapapeles::actual().copiar(url);
        avisar(this, QStringLiteral("Enlace copiado."));
    });
    lista->anadir(copiar);
    lista->anadir(redes::rotulo(QStringLiteral("También se apuntan solos al reservar, al sacar la tarjeta de sellos o desde el chat de tu web, si marcan «Quiero recibir sus novedades»."), "pequeno"));
    lista->columna()->addStretch(1);
    ponerContenido(lista);
}
