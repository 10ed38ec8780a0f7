/*
 * Turns a requested destination into a page on the navigator, or into a reload or a payment check.
 * paginaDeDestino is the pure part: from the destination and the user's data it decides which page
 * opens and with what arguments, or none. abrirDestino handles the two destinations without a page
 * first, then creates the page and waits on it. Control may return after an await when the
 * navigator or the Api is gone, so comprobarPago watches both through QPointer and tests them
 * again before use.
 */
#include "enlaces.h"

#include <QPointer>

#include "api.h"
#include "ayudas.h"
#include "paginas.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {

bool esCliente(const Json& usuario) { return json::texto(usuario, "rol") == QLatin1String("cliente"); }

bool puede(const Json& usuario, const char* permiso) { return json::verdad(json::mapa(usuario, "puede"), permiso); }

// A missing id travels as a JSON null, so the page always finds the key.
Json idDe(const Destino& d) { return d.id() ? Json(*d.id()) : Json(nullptr); }

// False also once the navigator has been destroyed, because the QPointer is then null; this makes
// it fit to call after an await.
bool enPantalla(const QPointer<Navegador>& nav) { return nav && nav->isVisible(); }

} // namespace

// The role checks here decide which page is opened. A none covers both an unknown type and one
// this user may not see, and abrirDestino ignores the two alike.
std::optional<PaginaDestino> paginaDeDestino(const Destino& d, const Json& usuario)
{
    const bool cliente = esCliente(usuario);
    const QString& tipo = d.tipo();
    auto pagina = [](const char* nombre, Json args = Json::object()) {
        return std::optional<PaginaDestino>(PaginaDestino{QString::fromLatin1(nombre), std::move(args)});
    };
    if (tipo == QLatin1String("peticion"))
        return pagina("PeticionPagina", {{"id", idDe(d)}, {"equipo", !cliente}});
    if (tipo == QLatin1String("servicio"))
        return pagina("ServicioPagina", {{"id", idDe(d)}, {"equipo", !cliente}});
    if (tipo == QLatin1String("citas"))
        return pagina("CitasPagina", {{"cliente", cliente}});
    // A client who is not an employee always sees payments. Everyone else, an employee of a client
    // included, needs the "dinero" permission; that employee still gets the client's view, because
    // the argument follows the role.
    if (tipo == QLatin1String("pagos")) {
        if (cliente && !json::verdad(usuario, "empleado"))
            return pagina("PagosPagina", {{"cliente", true}});
        if (puede(usuario, "dinero"))
            return pagina("PagosPagina", {{"cliente", cliente}});
        return std::nullopt;
    }
    // Opens the request form blank, with normal priority and no attachments; nothing from the
    // destination is filled in.
    if (tipo == QLatin1String("pedir"))
        return pagina("PedirPagina", {{"servicio", nullptr},
                                      {"titulo", ""},
                                      {"descripcion", ""},
                                      {"prioridad", "normal"},
                                      {"adjuntos", Json::array()}});
    if (tipo == QLatin1String("bandeja")) {
        if (cliente)
            return std::nullopt;
        auto p = pagina("BandejaPagina");
        p->titulo = QStringLiteral("Bandeja");
        return p;
    }
    if (tipo == QLatin1String("reservas"))
        return cliente ? pagina("ReservasPagina") : std::nullopt;
    // Needs both the client role and a code; a card link without its code opens nothing. "bono"
    // follows the same rule.
    if (tipo == QLatin1String("tarjeta"))
        return cliente && d.codigo() ? pagina("FidelizacionPagina", {{"codigo", json::s(*d.codigo())}}) : std::nullopt;
    if (tipo == QLatin1String("bono"))
        return cliente && d.codigo() ? pagina("BonoPagina", {{"codigo", json::s(*d.codigo())}}) : std::nullopt;
    if (tipo == QLatin1String("bonos"))
        return cliente ? pagina("BonosPagina") : std::nullopt;
    if (tipo == QLatin1String("codigo"))
        return pagina("CodigoPagina", {{"id", idDe(d)}});
    if (tipo == QLatin1String("contacto"))
        return pagina("ContactoPagina", {{"id", idDe(d)}});
    if (tipo == QLatin1String("contactos"))
        return pagina("ContactosPagina", {{"cuenta", nullptr}, {"embebida", false}});
    if (tipo == QLatin1String("avisos"))
        return pagina("AvisosPagina");
    if (tipo == QLatin1String("cliente")) {
        // Only the team opens a client's page, and only with an id: unlike "peticion", a missing
        // one is refused here instead of sent as null.
        if (cliente || !d.id())
            return std::nullopt;
        return pagina("ClientePagina", {{"id", *d.id()}, {"dinero", puede(usuario, "dinero")}});
    }
    // "inicio" and anything else: the shell's home is already on screen.
    return std::nullopt;
}

QCoro::Task<> abrirDestino(Navegador* navegador, Api* api, Destino destino)
{
    QPointer<Navegador> nav(navegador);
    if (!nav || !api)
        co_return;
    if (destino.tipo() == QLatin1String("refrescar")) {
        api->refrescar();
        co_return;
    }
    // Coming back from the payment page. A cancelled payment makes no request and reloads nothing;
    // it only tells the person, if the navigator is still visible.
    if (destino.tipo() == QLatin1String("pago")) {
        if (destino.cancelado()) {
            if (enPantalla(nav))
                avisar(nav, QStringLiteral("Pago cancelado: no se ha cobrado nada."));
            co_return;
        }
        QCoro::Task<> comprobar = comprobarPago(nav, api, destino.sessionId());
        co_await comprobar;
        co_return;
    }
    // Taken as a copy, so the page is chosen and created from the same user data.
    const Json usuario = api->usuario.value_or(Json::object());
    const auto destinoPagina = paginaDeDestino(destino, usuario);
    if (!destinoPagina)
        co_return;
    Pagina* p = crearPagina(destinoPagina->nombre, api, usuario, destinoPagina->args);
    if (!destinoPagina->titulo.isEmpty())
        p->ponerTitulo(destinoPagina->titulo);
    QCoro::Task<Json> abierta = ir(nav, p);
    co_await abierta;
}

// Asks the server in up to two ways, by the session of the link and by the payment noted in
// pagoEnCurso, and either one is enough to confirm. With neither, it just reloads.
QCoro::Task<> comprobarPago(Navegador* navegador, Api* api, std::optional<QString> sesion)
{
    QPointer<Navegador> nav(navegador);
    QPointer<Api> vivaApi(api);
    if (!api)
        co_return;
    // Taken first: a payment is checked at most once after its page was opened.
    const std::optional<qint64> pago = std::exchange(api->pagoEnCurso, std::nullopt);
    bool confirmado = false;
    try {
        if (sesion) {
            const QString ruta = QStringLiteral("/pagos/confirmar");
            const Json cuerpo = {{"session_id", json::s(*sesion)}};
            QCoro::Task<Json> confirmar = api->post(ruta, cuerpo);
            const Json r = co_await confirmar;
            confirmado = json::verdad(r, "confirmado");
        }
        // The Api may have been destroyed during the previous request, so it is tested again
        // before the second one.
        if (pago && vivaApi) {
            const QString ruta = QStringLiteral("/pagos/%1/estado").arg(*pago);
            QCoro::Task<Json> estado = api->get(ruta);
            const Json r = co_await estado;
            // Only ever sets it to true: a state other than "pagado" does not undo what the
            // session confirmed.
            if (json::texto(r, "estado") == QLatin1String("pagado"))
                confirmado = true;
        }
    } catch (...) {
        // Silent: the screens reload below and show the payment's real state.
    }
    if (!vivaApi)
        co_return;
    // Reloads even when nothing was confirmed or a request failed; only the thanks depend on the
    // result.
    vivaApi->refrescar();
    if (confirmado && enPantalla(nav))
        avisar(nav, QStringLiteral("¡Gracias! Pago confirmado."));
}
