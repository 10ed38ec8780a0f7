#include "pantallas/pagos/servidor.h"

#include <QUrl>

#include "api.h"

namespace {

// A read whose answer lacks what the screen shows is a broken answer, not a crash.
[[noreturn]] void respuestaRotaPagos(const Json& r)
{
    throw ApiError(Api::mensajeDe(Json::object(), 200), 200, r.is_object() ? r : Json::object());
}

void exigirListaDeMapas(const Json& r, std::string_view clave)
{
    const Json& v = json::en(r, clave);
    if (!v.is_array())
        respuestaRotaPagos(r);
    for (const Json& e : v)
        if (!e.is_object())
            respuestaRotaPagos(r);
}

void exigirTextoPagos(const Json& r, std::string_view clave)
{
    if (!json::en(r, clave).is_string())
        respuestaRotaPagos(r);
}

} // namespace

namespace pagos {

QString segmento(const QString& valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

QString rutaPago(qint64 id, const QString& accion) { return QStringLiteral("/pagos/") + segmento(id) + accion; }

QString rutaArchivo(qint64 id) { return QStringLiteral("/archivos/") + segmento(id); }

QCoro::Task<Json> lista(Api& api, std::optional<QString> estado)
{
    QCoro::Task<Json> carga = api.pagos(std::move(estado));
    Json r = co_await std::move(carga);
    exigirListaDeMapas(r, "pagos");
    co_return r;
}

QCoro::Task<QString> avisarEfectivo(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/efectivo")), Json::object());
    const Json r = co_await std::move(envio);
    co_return json::textoSi(r, "message").value_or(QStringLiteral("Hecho."));
}

QCoro::Task<> cobradoEfectivo(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/cobrado-efectivo")), Json::object());
    co_await std::move(envio);
}

QCoro::Task<> confirmarManual(Api& api, qint64 id)
{
    QCoro::Task<Json> envio = api.post(rutaPago(id, QStringLiteral("/confirmar-manual")), Json::object());
    co_await std::move(envio);
}

QCoro::Task<Json> transferencia(Api& api, qint64 id)
{
    QCoro::Task<Json> carga = api.get(rutaPago(id, QStringLiteral("/transferencia")));
    Json r = co_await std::move(carga);
    exigirTextoPagos(r, "nombre");
    exigirTextoPagos(r, "concepto");
    co_return r;
}

QCoro::Task<> subirJustificante(Api& api, qint64 id, Adjunto archivo, QString metodo)
{
    QList<QPair<QString, Adjunto>> partes;
    partes.append({QStringLiteral("justificante"), std::move(archivo)});
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("metodo"), metodo);
    QCoro::Task<Json> subida = api.subir(rutaPago(id, QStringLiteral("/justificante")), std::move(partes), std::move(campos));
    co_await std::move(subida);
}

QCoro::Task<std::optional<QString>> guardarTarjeta(Api& api)
{
    Json cuerpo = Json::object();
    cuerpo["acepto"] = true;
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/cobro-automatico"), std::move(cuerpo));
    const Json r = co_await std::move(envio);
    co_return json::textoSi(r, "url");
}

QCoro::Task<> desactivarCobro(Api& api)
{
    QCoro::Task<Json> envio = api.post(QStringLiteral("/cuenta/cobro-automatico/desactivar"), Json::object());
    co_await std::move(envio);
}

QCoro::Task<Json> gestoria(Api& api)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/gestoria"));
    co_return co_await std::move(carga);
}

QCoro::Task<std::optional<QString>> enlaceGestoria(Api& api, QString periodo)
{
    const QString ruta = QStringLiteral("/gestoria/enlace?periodo=") + segmento(periodo);
    QCoro::Task<Json> carga = api.get(ruta);
    const Json r = co_await std::move(carga);
    co_return json::textoSi(r, "url");
}

QCoro::Task<std::optional<QString>> enviarGestoria(Api& api, QString periodo)
{
    Json cuerpo = Json::object();
    cuerpo["periodo"] = json::s(periodo);
    QCoro::Task<Json> envio = api.post(QStringLiteral("/gestoria/enviar"), std::move(cuerpo));
    const Json r = co_await std::move(envio);
    co_return json::textoSi(r, "mensaje");
}

QCoro::Task<> guardarGestoria(Api& api, QString email, bool automatico)
{
    Json cuerpo = Json::object();
    cuerpo["email"] = json::s(email.trimmed());
    cuerpo["auto"] = automatico;
    QCoro::Task<Json> envio = api.post(QStringLiteral("/gestoria"), std::move(cuerpo));
    co_await std::move(envio);
}

} // namespace pagos
