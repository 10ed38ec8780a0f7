/*
 * Builds the hub of a business from a single JSON answer: a piece of advice, its webs, contact
 * figures, reviews and a list of tools. leerHub() fetches the answer and the loader passes it to
 * construir(), which calls the helpers in the order they appear on screen. filasNegocio() decides
 * the tool rows from its arguments alone, and anadirFilas() gives them their actions. Pages are
 * opened by name through abrir(), which reloads the hub once the visit ends. An empty account
 * means the user's own business; an account id is passed on to the pages and leaves out the tools
 * that exist just for one's own.
 */
#include "pantallas/negocio/negocio.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/resenas_google.h"
#include "pantallas/negocio/servidor.h"
#include "plataforma/portapapeles.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A count the hub shows: a missing or odd value counts as 0.
double cuentaNegocio(const Json& m, const char* clave) { return json::numero(m, clave).value_or(0); }

// The maps that count as absent when they are not maps.
const Json* mapaSi(const Json& m, const char* clave)
{
    // The pointer leads into the JSON it was given, so it is good while that answer lives.
    // Callbacks that run later must copy what they need out of it.
    const Json& v = json::en(m, clave);
    return v.is_object() ? &v : nullptr;
}

QCoro::Task<Json> leerHub(QPointer<Api> api, std::optional<qint64> cuenta)
{
    // Throws instead of returning an empty map: an empty answer would be drawn as a business with
    // no webs and no contacts, while an exception reaches the loader as a failed load.
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir: the page goes with its session
    QCoro::Task<Json> carga = negocio::hub(*api, cuenta);
    co_return co_await std::move(carga);
}

// The key is present in both cases: account 42 gives {"cuenta": 42} and one's own business gives
// {"cuenta": null}.
Json argsCuenta(std::optional<qint64> cuenta)
{
    return Json{{"cuenta", cuenta ? Json(*cuenta) : Json(nullptr)}};
}

} // namespace

// Rows come out in the order they are appended, which is the order on screen. The module test is a
// parameter, so the choice of rows needs neither a page nor a session. A row without a page name
// gets its action, if it has one, in anadirFilas().
QList<FilaNegocio> filasNegocio(const Json& datos, std::optional<qint64> cuenta, bool empleado,
                                const std::function<bool(const QString&)>& puede)
{
    const bool propia = !cuenta;
    const bool disponible = json::verdad(datos, "disponible");
    auto si = [&puede](const char* modulo) { return puede(QString::fromLatin1(modulo)); };
    QList<FilaNegocio> l;
    // These tools belong to the user's own business and disappear when the hub shows the account
    // of someone else.
    if (propia) {
        if (si("agenda"))
            l.append({"negocio-agenda", "event", "Mi agenda", {"Reservas, redes, correos, reuniones y renovaciones"},
                      "AgendaNegocioPagina"});
        if (si("bandeja"))
            l.append({"negocio-bandeja", "inbox", "Mi bandeja", {"Lo que te han escrito, en un solo sitio"},
                      "BandejaNegocioPagina"});
        if (si("objetivos"))
            l.append({"negocio-objetivos", "flag", "Objetivos del mes", {"Tus metas y cómo vas"}, "ObjetivosPagina"});
        if (si("promociones"))
            l.append({"negocio-promociones", "campaign", "Promoción en un toque", {"Web, carta, correo y redes a la vez"},
                      "PromocionesPagina"});
        if (si("horarios"))
            l.append({"negocio-horarios", "schedule", "Horarios especiales", {"Festivos y vacaciones, en todas partes"},
                      "HorariosEspecialesPagina"});
        if (si("tickets"))
            l.append({"negocio-tickets", "receipt_long", "Tickets de proveedores", {"Foto y listo: van a tu gestoría"},
                      "TicketsPagina"});

        // The counter and the team have no module test, and an employee gets them too: they are
        // the daily work of whoever is in the shop.
        l.append({"negocio-mostrador", "point_of_sale", "Mostrador",
                  {"El día a día en una pantalla: citas, pedidos, fichar y listas"}, "MostradorPagina"});
        l.append({"negocio-equipo", "badge", "Tu equipo", {"Fichar, turnos y listas del día"}, "EquipoLocalPagina"});
        if (si("pedidos"))
            l.append({"negocio-pedidos", "shopping_bag", "Pedidos", {"Para recoger y a domicilio, desde tu carta"},
                      "PedidosPagina"});
        if (si("stock"))
            l.append({"negocio-stock", "inventory_2", "Stock", {"Cantidades y aviso cuando queda poco"}, "StockPagina"});
        // What follows is for the owner: the premises, the link for customers and the text message
        // allowance.
        if (!empleado) {
            l.append({"negocio-locales", "store", "Mis locales", {"Cada local con lo suyo"}, "LocalesPagina"});
            // The row appears only with a link to copy. It names no page, and anadirFilas()
            // recognises it by its key.
            if (json::en(datos, "espacio_url").is_string())
                l.append({"negocio-espacio", "link", "«Mi espacio» de tus clientes",
                          {"Sus citas, sellos, bonos y pedidos. Toca para copiar el enlace y compartirlo."}});
            const Json& sms = json::mapa(json::mapa(json::mapa(datos, "modulos_pago"), "tiene"), "sms");
            // Without an allowance, or with one that does not read as a number, there is no row.
            // With 12 used out of 100 it says "12 de 100", and the longer text is used when no
            // provider is set.
            if (cuentaNegocio(sms, "incluidos") > 0) {
                const QStringList cifras{numero(cuentaNegocio(sms, "usados")), numero(cuentaNegocio(sms, "incluidos"))};
                l.append({"negocio-sms", "sms", "SMS este mes",
                          json::verdad(sms, "proveedor")
                              ? TextoConDatos(QStringLiteral("{} de {}"), cifras)
                              : TextoConDatos(QStringLiteral("{} de {} · todavía sin activar: van por correo"), cifras)});
            }
        }
    }
    // Quick changes go to the first web of the list. The empty list is ruled out before at(0),
    // which would throw on it. This row is outside the block above, so it is offered for another
    // account too.
    const Json& webs = json::lista(datos, "webs");
    // A web whose service id does not read offers no quick changes: they would go to the service 0.
    if (const std::optional<qint64> servicio = webs.empty() ? std::nullopt : json::entero(webs.at(0), "servicio_id"))
        l.append({"negocio-cambios", "edit_note", "Cambios rápidos en mi web", {"Horario, vacaciones, una oferta, una foto…"},
                  "CambiosPagina", Json{{"id", *servicio}}});
    // These rows need the newer server functions that the flag announces. Most of them carry the
    // account, so that the page opens on the same business as the hub.
    if (disponible) {
        if (si("negocio"))
            l.append({"negocio-ficha", "qr_code", "Mi tarjeta digital y mi QR", {"Para compartir tu contacto y tu horario"},
                      "FichaPagina", argsCuenta(cuenta)});
        if (si("resenas"))
            l.append({"negocio-pedir-resenas", "star", "Pedir reseñas de Google", {"Enlace, WhatsApp y cartel con QR"},
                      "ResenasPagina", argsCuenta(cuenta)});
        if (si("carta"))
            l.append({"negocio-carta", "restaurant_menu", "Mi carta o mis productos",
                      {"Con sus precios: salen solos en tu web y con QR"}, "CartaPagina", argsCuenta(cuenta)});
        // The saved replies are part of asking for reviews, not of the contacts.
        if (si("resenas"))
            l.append({"negocio-respuestas", "quickreply", "Respuestas a tus contactos", {"Respuesta automática y tus plantillas"},
                      "RespuestasPagina", argsCuenta(cuenta)});
        // Needs three things at once: the server functions, one's own business and the module.
        if (propia && si("reservas"))
            l.append({"negocio-reservas", "event_available", "Reservas online", {"Que tus clientes reserven solos desde tu web"},
                      "ReservasPagina"});
    }
    // Outside the block above, so it depends on the module alone and shows even when the server
    // lacks the rest.
    if (si("redes"))
        l.append({"negocio-publicaciones", "photo_library", "Publicaciones listas", {"Texto e imagen con tu marca para tus redes"},
                  "PublicacionesPagina", argsCuenta(cuenta)});
    if (disponible && propia)
        l.append({"negocio-recomendar", "card_giftcard", "Recomendar Korvela", {"Tu enlace para compartir"}, "RecomendarPagina"});
    return l;
}

NegocioPagina::NegocioPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre)
    : Pagina(QStringLiteral("Mi negocio"), padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("NegocioPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a = api_;
    // The request callback captures the account and a guarded Api, not the page, and so depends on
    // no member when it runs.
    cargador_ = new Cargador([a, cuenta] { return leerHub(a, cuenta); },
        [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Runs again after each load, so it must build the whole view from the answer. The order of the
// calls is the order on screen.
QWidget* NegocioPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 16, 16, 24));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(820);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const bool disponible = json::verdad(datos, "disponible");
    anadirConsejo(lista, datos);
    anadirWebs(lista, datos, disponible);
    if (disponible)
        anadirCifras(lista, datos);
    // Reviews depend on their own map in the answer, not on the availability flag, so they can
    // show without the figures.
    if (const Json* resenas = mapaSi(datos, "resenas")) {
        lista->anadir(new Titulo(QStringLiteral("Reseñas de Google")));
        // A local copy of the pointer, so that the callback captures the loader alone. The reviews
        // card uses it to ask for a fresh hub after a change.
        Cargador* cargador = cargador_;
        lista->anadir(new ResenasGoogle(api_, *resenas, !cuenta_, [cargador] { return cargador->recargar(); }));
    }
    if (disponible) {
        // Kept across the hub's reloads: it loads once per card.
        if (!zona_)
            zona_ = new TuZona(api_, cuenta_);
        lista->anadir(zona_);
    }
    lista->anadir(new Titulo(QStringLiteral("Herramientas")));
    anadirFilas(lista, datos);
    // The page still works without the newer functions: webs and some tools stay, and this note
    // explains why the others are absent.
    if (!disponible) {
        auto* nota = rotulo(QStringLiteral("Los contactos, la tarjeta y las reseñas se activan al actualizar el servidor."),
                                   true, 12);
        nota->setObjectName(QStringLiteral("negocio-no-disponible"));
        ponerClase(nota, "pequeno");
        lista->anadir(nota);
    }
    return lista;
}

// Adds the advice card, or nothing when the answer brings no advice. The server names an action,
// and this turns it into the page to open.
void NegocioPagina::anadirConsejo(Lista* lista, const Json& datos)
{
    const Json* consejo = mapaSi(datos, "consejo");
    if (!consejo)
        return;
    const QString accion = json::texto(*consejo, "accion");
    // Stays empty for an action this list does not know. The advice is then still shown as text,
    // so a new kind sent by the server does no harm.
    std::function<void()> tocar;
    if (accion == QLatin1String("contactos"))
        tocar = [this] { abrir(QStringLiteral("ContactosPagina"), {{"cuenta", cuenta_ ? Json(*cuenta_) : Json()}, {"embebida", false}}); };
    else if (accion == QLatin1String("ficha"))
        tocar = [this] { abrir(QStringLiteral("FichaPagina"), argsCuenta(cuenta_)); };
    else if (accion == QLatin1String("publicaciones"))
        tocar = [this] { abrir(QStringLiteral("PublicacionesPagina"), argsCuenta(cuenta_)); };
    else if (accion == QLatin1String("conector"))
        tocar = [this, id = json::entero(*consejo, "id")] {
            // The id is captured as it was read, perhaps missing, and checked on the tap. Without
            // one the connector page is not opened.
            if (const std::optional<qint64> i = idOAviso(this, id))
                abrir(QStringLiteral("ConectorPagina"), {{"id", *i}});
        };
    auto* tarjeta = new Tocable(tocar);
    tarjeta->setObjectName(QStringLiteral("negocio-consejo"));
    tarjeta->setProperty("accion", accion);
    // The colour is given as a function of the theme, so one rule serves light and dark. It is
    // written with its alpha, which a plain hex name would drop.
    ponerEstiloTema(tarjeta, [](bool oscuro) {
        return QStringLiteral("background: %1;").arg(tintada(oscuro, QColor(Colores::azul)).name(QColor::HexArgb));
    });
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("lightbulb"), 24,
                                   [](const QWidget* w) { return tinta(w, QColor::fromRgba(Colores::ambar)); }, tarjeta),
                    0, Qt::AlignTop);
    // The sentence comes ready from the server, so it passes false, unlike the built-in texts.
    auto* texto = rotulo(json::texto(*consejo, "texto"), false);
    texto->setObjectName(QStringLiteral("texto"));
    fila->addWidget(texto, 1);
    lista->anadir(tarjeta);
}

void NegocioPagina::anadirWebs(Lista* lista, const Json& datos, bool disponible)
{
    const Json& webs = json::lista(datos, "webs");
    // With no webs a single placeholder takes the place of the cards, and the rest of the hub goes
    // on as usual.
    if (webs.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Cuando tengas una web con nosotros, aquí verás cómo va cada día."),
                                QStringLiteral("language"));
        vacio->setObjectName(QStringLiteral("negocio-sin-webs"));
        lista->anadir(vacio);
        return;
    }
    for (const Json& web : webs) {
        if (!web.is_object())
            continue;
        // This id just names the widgets, so an unreadable one may become 0 here. The buttons
        // below read it again as an optional, so that no request goes out for service 0.
        const QString id = QString::number(json::entero(web, "servicio_id").value_or(0));
        // Copied to a string because the tap comes after this loop has ended and its reference to
        // the web is gone.
        const QString url = json::texto(web, "url");
        auto* tarjeta = new TarjetaWeb(web, [this, url] { lanzar(abrirEnlace(this, url)); }, true);
        tarjeta->setObjectName(QStringLiteral("negocio-web-") + id);
        lista->anadir(tarjeta);

        // The notice box follows its web's card and exists just while the answer carries a notice.
        // That is why quitarAviso() needs no more than a reload to make it disappear.
        if (const Json* aviso = mapaSi(web, "aviso")) {
            auto* caja = new QFrame;
            caja->setObjectName(QStringLiteral("negocio-aviso-") + id);
            ponerClase(caja, "tarjeta");
            auto* fila = new QHBoxLayout(caja);
            fila->setContentsMargins(14, 8, 8, 8);
            fila->setSpacing(12);
            fila->addWidget(new IconoVista(QStringLiteral("campaign"), 22,
                                           [](const QWidget* w) { return w->palette().color(QPalette::Highlight); }, caja));
            auto* texto = new Texto;
            texto->ponerTexto(QStringLiteral("Aviso puesto en tu web: «{}»"), {json::texto(*aviso, "texto")});
            texto->setObjectName(QStringLiteral("texto"));
            texto->setWordWrap(true);
            fila->addWidget(texto, 1);
            auto* quitar = new BotonEnLineas(t(QStringLiteral("Quitar")));
            quitar->setObjectName(QStringLiteral("negocio-quitar-") + id);
            ponerClase(quitar, "texto");
            const std::optional<qint64> servicio = json::entero(web, "servicio_id");
            // The id is checked when the button is pressed, not when it is drawn: the button is
            // there in both cases, but without an id nothing is sent.
            connect(quitar, &QPushButton::clicked, this, [this, servicio] {
                if (const std::optional<qint64> s = idOAviso(this, servicio))
                    lanzar(quitarAviso(*s));
            });
            fila->addWidget(quitar);
            lista->anadir(caja);
        }

        // Offered when the server can connect webs and this one is not connected yet. After the
        // visit to the connector the hub reloads, and the button goes if the connection was made.
        if (disponible && !json::verdad(web, "conectada")) {
            auto* conectar = new BotonEnLineas(icono(QStringLiteral("cable"), QPalette::Highlight),
                                             t(QStringLiteral("Conectar {} con la app"), {json::texto(web, "dominio")}));
            conectar->setObjectName(QStringLiteral("negocio-conectar-") + id);
            ponerClase(conectar, "texto");
            const std::optional<qint64> servicio = json::entero(web, "servicio_id");
            connect(conectar, &QPushButton::clicked, this, [this, servicio] {
                if (const std::optional<qint64> s = idOAviso(this, servicio))
                    abrir(QStringLiteral("ConectorPagina"), {{"id", *s}});
            });
            lista->anadir(conectar);
        }
    }
}

// Adds four figures about the last 30 days. Missing counts show as 0, so a partial answer still
// gives the four tiles.
void NegocioPagina::anadirCifras(Lista* lista, const Json& datos)
{
    lista->anadir(new Titulo(QStringLiteral("Contactos (30 días)")));
    const Json& c = json::mapa(datos, "contactos");
    // Shared by the first two tiles, which lead to the contacts. The other two get no action.
    auto abrirContactos = [this] {
        abrir(QStringLiteral("ContactosPagina"), {{"cuenta", cuenta_ ? Json(*cuenta_) : Json()}, {"embebida", false}});
    };
    const double pendientes = cuentaNegocio(c, "pendientes");
    const double ganados = cuentaNegocio(c, "ganados");
    // Amber calls for attention, so it is used just when somebody is waiting: 0 keeps the default
    // colour and 1 turns it on. The won contacts do the same in green.
    auto* sinContestar = new Cifra(QStringLiteral("Sin contestar"), numero(pendientes), {},
                                   pendientes > 0 ? std::optional<QColor>(QColor::fromRgba(Colores::ambar)) : std::nullopt,
                                   abrirContactos);
    sinContestar->setObjectName(QStringLiteral("cifra-pendientes"));
    // Both forms are handed over because the number decides between them: "1 contestado" but "3
    // contestados".
    auto* llegados = new Cifra(QStringLiteral("Han llegado"), numero(cuentaNegocio(c, "mes")),
                               contada(numero(cuentaNegocio(c, "contestados")), QStringLiteral("{} contestado"), QStringLiteral("{} contestados")),
                               std::nullopt,
                               abrirContactos);
    llegados->setObjectName(QStringLiteral("cifra-mes"));
    auto* ganadosCifra = new Cifra(QStringLiteral("Ganados"), numero(ganados), {},
                                   ganados > 0 ? std::optional<QColor>(QColor::fromRgba(Colores::verde)) : std::nullopt);
    ganadosCifra->setObjectName(QStringLiteral("cifra-ganados"));
    // Kept as an optional, unlike the counts: having no average is not the same as answering in 0
    // minutes. Without one the tile shows a dash.
    const std::optional<double> media = json::numero(c, "respuesta_media_min");
    auto* tardas = new Cifra(QStringLiteral("Tardas en contestar"), media ? duracion(media) : QStringLiteral("—"),
                             QStringLiteral("de media"));
    tardas->setObjectName(QStringLiteral("cifra-respuesta"));
    lista->anadir(new Rejilla({sinContestar, llegados, ganadosCifra, tardas}));
}

void NegocioPagina::anadirFilas(Lista* lista, const Json& datos)
{
    // Copies the user, or takes an empty map when there is no session or no user, so that the
    // reads below have something to work on.
    const Json usuario = api_ && api_->usuario ? *api_->usuario : Json::object();
    // Being an employee matters in one's own business. When the hub shows another account, the
    // flag is ignored.
    const bool empleado = !cuenta_ && json::verdad(usuario, "empleado");
    QPointer<Api> a = api_;
    // Without an Api the test lets each module through, so a missing session does not empty the
    // list. The guarded pointer is looked at on each call.
    const auto puede = [a](const QString& modulo) { return !a || a->puedeModulo(modulo); };
    for (const FilaNegocio& f : filasNegocio(datos, cuenta_, empleado, puede)) {
        std::function<void()> tocar;
        // Three kinds of row: one with a page opens it, the customers' link is copied, and the
        // rest do nothing. Name and arguments are copied into the callback because the list of
        // rows is gone after this loop.
        if (!f.pagina.isEmpty())
            tocar = [this, nombre = f.pagina, args = f.args] { abrir(nombre, args); };
        else if (f.clave == QLatin1String("negocio-espacio"))
            tocar = [this, enlace = json::texto(datos, "espacio_url")] { copiarEspacio(enlace); };
        else
            tocar = [] {}; // the SMS counter: a chevron, but nothing to open
        lista->anadir(filaNegocio(f.clave, f.icono, f.titulo, f.subtitulo, tocar));
    }
}

void NegocioPagina::abrir(const QString& nombre, Json args) { lanzar(abrirYRecargar(nombre, std::move(args))); }

// Opens a page and reloads the hub when it is done, so that counts and rows reflect what was
// changed there. The name and the arguments are taken by value because the caller returns long
// before this ends.
QCoro::Task<> NegocioPagina::abrirYRecargar(QString nombre, Json args)
{
    QPointer<NegocioPagina> vivo(this);
    QCoro::Task<> abierta = abrirPaginaNegocio(this, api_, nombre, std::move(args));
    co_await std::move(abierta);
    // The hub itself may have been closed during the visit, and then its loader is gone too.
    if (!vivo)
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

// Removes the notice from the web of this service and then reads the hub again. The page is not
// edited by hand, so what it shows is what the server now holds.
QCoro::Task<> NegocioPagina::quitarAviso(qint64 servicio)
{
    QPointer<NegocioPagina> vivo(this);
    QPointer<Api> a = api_;
    if (!a)
        co_return;
    QCoro::Task<std::optional<Json>> hecho = intentar(this, negocio::quitarAviso(*a, servicio), QStringLiteral("Aviso quitado."));
    const std::optional<Json> r = co_await std::move(hecho);
    // On failure there is no result and the box stays, ready for another try. The page is checked
    // as well, since it may have been closed during the request.
    if (!r || !vivo)
        co_return;
    QCoro::Task<> recarga = vivo->cargador_->recargar();
    co_await std::move(recarga);
}

void NegocioPagina::copiarEspacio(const QString& enlace)
{
    copiarTexto(enlace);
    // Copying leaves no trace on screen, so this message is how the user learns that it worked.
    avisar(this, QStringLiteral("Enlace copiado."));
}

static const RegistroPagina registroNegocio(QStringLiteral("NegocioPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    // The account comes from the arguments, so one entry serves both one's own business and
    // another account. A given title goes in as the value of "{}" and not as the pattern itself,
    // which keeps a name from being taken for a text to translate or fill in.
    auto* p = new NegocioPagina(api, cuentaDe(args));
    // A host that opens it as a page of its own may give it a title (the client's name).
    if (const std::optional<QString> titulo = json::textoSi(args, "titulo"))
        p->ponerTitulo(QStringLiteral("{}"), {*titulo});
    return p;
});
