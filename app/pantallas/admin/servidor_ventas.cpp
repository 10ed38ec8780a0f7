/*
 * Builds the paths of the payment, catalogue, offer, price and code screens and runs their GETs.
 * Each read goes through leerVentas, and the typed ones then check the keys their screen depends
 * on, throwing ApiError when the shape is wrong, so callers handle one kind of failure.
 * leerTablero skips that check and returns the answer untouched. The path builders are pure
 * functions that the reads here share with the callers that write.
 */
#include "pantallas/admin/servidor_ventas.h"

#include <limits>

#include "api.h"
#include "rutas.h"
#include "pantallas/admin/servidor.h"

namespace {

// Status 200 is kept because the server did answer; the data falls back to an empty object when
// the answer is not one.
[[noreturn]] void respuestaRotaVentas(const Json& r)
{
    throw ApiError(Api::mensajeDe(Json::object(), 200), 200, r.is_object() ? r : Json::object());
}

// A list the answer may leave out, but never send as something else.
void listaOpcionalVentas(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (!v.is_null() && !v.is_array())
        respuestaRotaVentas(r);
}

QCoro::Task<Json> leerVentas(Api& api, QString ruta)
{
    QCoro::Task<Json> carga = api.get(std::move(ruta));
    co_return co_await std::move(carga);
}

} // namespace

namespace admin {

// `q` is present even when blank, so the "&" after the state is always followed by another key.
QString rutaPagos(const QString& estado, const QString& busqueda)
{
    QString r = QStringLiteral("/admin/pagos?");
    if (!estado.isEmpty())
        r += QStringLiteral("estado=") + rutas::consultaFormulario(estado) + QLatin1Char('&');
    return r + QStringLiteral("q=") + rutas::consultaFormulario(busqueda.trimmed());
}

QString rutaPago(qint64 id, const QString& accion) { return QStringLiteral("/admin/pagos/") + rutas::segmento(id) + accion; }

QString rutaPlan(const Json& clave) { return QStringLiteral("/admin/catalogo/planes/") + rutas::segmento(json::comoTexto(clave)); }

QString rutaPack(const Json& id) { return QStringLiteral("/admin/catalogo/packs/") + rutas::segmento(json::comoTexto(id)); }

QString rutaPrecios(std::optional<double> porcentaje)
{
    if (!porcentaje)
        return QStringLiteral("/equipo/precios");
    // Shortest form that reads back the same, as a decimal; a whole number keeps ".0".
    QString n = QString::number(*porcentaje, 'g', std::numeric_limits<double>::max_digits10);
    // 17 digits read back exactly but can show noise: 2.3 becomes 2.2999999999999998. The 15-digit
    // form, "2.3", replaces it when it converts back to the same double; otherwise the long form
    // stays.
    if (const QString corto = QString::number(*porcentaje, 'g', 15); corto.toDouble() == *porcentaje)
        n = corto;
    // The 'g' format turns to an exponent for very small or large values. 0.00001 comes as
    // "1e-05", is rewritten as "0.000010000000000" and trimmed to "0.00001".
    if (n.contains(QLatin1Char('e'))) {
        n = QString::number(*porcentaje, 'f', 15);
        // The fixed form has a point, where the trimming stops, so the zeros of a whole number
        // survive.
        while (n.endsWith(QLatin1Char('0')))
            n.chop(1);
        if (n.endsWith(QLatin1Char('.')))
            n.chop(1);
    }
    // 3 arrives here as "3" and leaves as "3.0".
    if (!n.contains(QLatin1Char('.')))
        n += QStringLiteral(".0");
    return QStringLiteral("/equipo/precios?porcentaje=") + n;
}

QString rutaSubida(const Json& id) { return QStringLiteral("/equipo/precios/") + rutas::segmento(json::comoTexto(id)) + QStringLiteral("/cancelar"); }

QString rutaCodigo(const Json& id) { return QStringLiteral("/equipo/codigos/") + rutas::segmento(json::comoTexto(id)) + QStringLiteral("/desactivar"); }

QCoro::Task<Json> pagos(Api& api, QString estado, QString busqueda)
{
    QCoro::Task<Json> carga = leerVentas(api, rutaPagos(estado, busqueda));
    Json r = co_await std::move(carga);
    listaOpcionalVentas(r, "pagos");
    co_return r;
}

QCoro::Task<Json> pago(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = leerVentas(api, rutaPago(id));
    Json r = co_await std::move(carga);
    // Unlike the lists, a missing or null `pago` is an error as well.
    if (!json::en(r, "pago").is_object())
        respuestaRotaVentas(r);
    co_return r;
}

QCoro::Task<Json> catalogo(Api& api)
{
    QCoro::Task<Json> carga = leerVentas(api, QStringLiteral("/admin/catalogo"));
    Json r = co_await std::move(carga);
    listaOpcionalVentas(r, "planes");
    listaOpcionalVentas(r, "packs");
    co_return r;
}

QCoro::Task<Json> oportunidades(Api& api)
{
    QCoro::Task<Json> carga = leerVentas(api, QStringLiteral("/equipo/oportunidades"));
    Json r = co_await std::move(carga);
    listaOpcionalVentas(r, "ideas");
    co_return r;
}

QCoro::Task<Json> precios(Api& api, std::optional<double> porcentaje)
{
    QCoro::Task<Json> carga = leerVentas(api, rutaPrecios(porcentaje));
    Json r = co_await std::move(carga);
    listaOpcionalVentas(r, "vista");
    listaOpcionalVentas(r, "subidas");
    co_return r;
}

QCoro::Task<Json> codigos(Api& api)
{
    QCoro::Task<Json> carga = leerVentas(api, QStringLiteral("/equipo/codigos"));
    Json r = co_await std::move(carga);
    listaOpcionalVentas(r, "codigos");
    co_return r;
}

// Takes a pointer and dereferences it at once: it must not be null, and must stay valid until the
// answer arrives.
QCoro::Task<Json> leerTablero(Api* api, QString ruta)
{
    QCoro::Task<Json> carga = leerVentas(*api, std::move(ruta));
    co_return co_await std::move(carga);
}

} // namespace admin
