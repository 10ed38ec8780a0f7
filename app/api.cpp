// Requests, answers, errors and offline copies.
#include "api.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <stdexcept>

#include "cola.h"
#include "espera.h"
#include "idioma.h"
#include "preferencias.h"
#include "version.h"

namespace {

const QString kSinConexion = QStringLiteral("Sin conexión con Korvela. Revisa internet y vuelve a intentarlo.");
const QString kNoSubir = QStringLiteral("No se pudo subir. Revisa la conexión.");
const QString kNoDescargar = QStringLiteral("No se pudo descargar. Revisa la conexión.");
const QString kRaiz = QStringLiteral("/api/panel/v1");

ApiError sinConexion(const QString& mensaje) { return ApiError(mensaje, 0, Json::object(), true, false); }

// The first `n` characters of a text, whole when it is not longer (never splits a surrogate pair).
QString corto(const QString& t, qsizetype n)
{
    if (t.size() <= n)
        return t;
    qsizetype corte = n;
    if (corte > 0 && t.at(corte - 1).isHighSurrogate())
        --corte;
    return t.left(corte);
}

// A value of a multipart header between double quotes.
QByteArray entreComillas(const QString& t)
{
    QByteArray b = t.toUtf8();
    b.replace("\r\n", "%0D%0A").replace('\r', "%0D").replace('\n', "%0A").replace('"', "%22");
    return '"' + b + '"';
}

// An answer whose body says something that is no JSON object (a proxy's HTML page, a text, a list) is
// broken: it fails with the server-problem message whatever its status, and a read with an offline
// copy shows the copy instead. An empty body (a 204, a write that answers nothing) is an empty object.
class RespuestaRota : public ApiError {
public:
    explicit RespuestaRota(int estado)
        : ApiError(QStringLiteral("El servidor ha tenido un problema. Prueba en un momento."), estado)
    {
    }
};

bool cuerpoVacio(const QByteArray& cuerpo) { return cuerpo.trimmed().isEmpty(); }

bool esAscii(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Exceptions

ApiError::ApiError(QString m, int c, Json d, bool s, bool n)
    : mensaje(std::move(m)), codigo(c), datos(d.is_object() ? std::move(d) : Json::object()), sinRed(s),
      necesitaCodigo(n), texto_(mensaje.toStdString())
{
}

EnCola::EnCola(QString t) : titulo(std::move(t)), texto_(mensaje().toStdString()) {}

QString EnCola::mensaje() const
{
    return QStringLiteral("Sin cobertura: «") + titulo + QStringLiteral("» se mandará sola en cuanto vuelva internet.");
}

// ---------------------------------------------------------------------------------------------------
// Construction and lifetime

struct Api::Llegada {
    bool llego = false; // an answer arrived (any status)
    int estado = 0;
    QByteArray cuerpo;
};

Api::Api(OpcionesApi o, QObject* parent)
    : QObject(parent), cliente_(o.cliente ? o.cliente : new QNetworkAccessManager(this)),
      almacen_(o.almacen ? std::move(o.almacen) : std::make_unique<AlmacenSeguro>()),
      base_(o.base.isEmpty() ? QStringLiteral(KORVELA_URL) : o.base),
      dispositivo_(o.dispositivo ? std::move(o.dispositivo) : std::make_shared<DispositivoEscritorio>())
{
    cliente_->setParent(this);
    while (base_.endsWith(QLatin1Char('/')))
        base_.chop(1);
}

Api::~Api()
{
    // Cut the replies in flight off their coroutines before the client goes (see espera.h).
    const auto replies = enVuelo_;
    enVuelo_.clear();
    for (QNetworkReply* r : replies) {
        r->disconnect();
        for (QObject* hijo : r->children())
            hijo->disconnect();
        delete r;
    }
}

void Api::retirar()
{
    retirada_ = true;
    if (enCurso_ == 0)
        deleteLater();
}

Preferencias& Api::prefs()
{
    if (!prefs_)
        prefs_ = new Preferencias(dispositivo_, this);
    return *prefs_;
}

ColaSalida& Api::cola()
{
    if (!cola_)
        cola_ = new ColaSalida(dispositivo_, this);
    return *cola_;
}

int Api::ms(double segundos) const { return std::max(1, qRound(segundos * 1000.0 * escalaLimites)); }

// ---------------------------------------------------------------------------------------------------
// Addresses, headers, sending

QString Api::uri(const QString& ruta) const { return base_ + kRaiz + ruta; }

QCoro::Task<QNetworkRequest> Api::cabeceras(QString ruta, std::optional<QString> idem, bool conTipo, QByteArray accept)
{
    const QUrl url(uri(ruta));
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw std::runtime_error("Dirección no válida");
    if (!token_ && cierres_ == 0) {
        const quint64 antes = generacion_;
        std::optional<QString> t = co_await almacen_->leer();
        if (t && !t->isEmpty() && !token_ && generacion_ == antes && cierres_ == 0)
            token_ = t;
    }
    QNetworkRequest req(url);
    if (idem)
        req.setRawHeader("X-KV-Idem", idem->toUtf8());
    req.setRawHeader("Accept", accept);
    if (conTipo)
        req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("X-KV-App", version::completa().toUtf8());
    req.setRawHeader("X-KV-Idioma", Idioma::actual().toUtf8());
    if (token_)
        req.setRawHeader("Authorization", "Bearer " + token_->toUtf8());
    co_return req;
}

QCoro::Task<Api::Llegada> Api::enviar(QNetworkReply* reply, int limite, Plazo plazo)
{
    enVuelo_.insert(reply);
    auto conEstado = [reply] {
        return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    };
    Espera espera(reply, std::chrono::milliseconds(limite));
    espera.o(&QNetworkReply::finished);
    if (plazo == Plazo::Cabeceras)
        espera.o(&QNetworkReply::metaDataChanged).hasta(conEstado);
    else
        espera.hasta([reply] { return reply->isFinished(); });
    bool aTiempo = co_await std::move(espera);
    if (aTiempo && !reply->isFinished()) {
        // The limit covered the start of the answer only: the rest comes without a limit.
        Espera resto(reply, std::chrono::milliseconds(-1));
        resto.o(&QNetworkReply::finished).hasta([reply] { return reply->isFinished(); });
        co_await std::move(resto);
    }
    enVuelo_.remove(reply);
    Llegada l;
    if (aTiempo) {
        const QVariant estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int error = reply->error();
        // Transport failures (connection, proxy, protocol) mean no answer, even after a status line.
        const bool transporte = (error >= 1 && error < 200) || error == QNetworkReply::ProtocolUnknownError
            || error == QNetworkReply::ProtocolFailure;
        if (estado.isValid() && !transporte) {
            l.llego = true;
            l.estado = estado.toInt();
            l.cuerpo = reply->readAll();
        }
    } else {
        reply->abort();
    }
    reply->deleteLater();
    co_return l;
}

// ---------------------------------------------------------------------------------------------------
// Answers

QCoro::Task<Json> Api::respuesta(int estado, QByteArray cuerpo)
{
    Json m = json::leer(cuerpo);
    if (!m.is_object())
        m = Json::object();
    if (estado == 401) {
        try {
            co_await cerrarSesionLocal(true);
        } catch (...) {
            // The session is closed all the same (every step ran); the caller gets the 401.
        }
    }
    if (json::verdad(m, "dos_pasos_obligatorio"))
        ponerDosPasosObligatorio(true);
    if (estado < 400 && m.empty() && !cuerpoVacio(cuerpo) && !json::leer(cuerpo).is_object())
        throw RespuestaRota(estado);
    if (estado < 400 && !json::esFalso(m, "ok"))
        co_return m;
    const bool codigo = json::verdad(m, "necesita_codigo");
    QString mensaje = mensajeDe(m, estado);
    throw ApiError(std::move(mensaje), estado, std::move(m), false, codigo);
}

bool Api::ingles(const QString& texto)
{
    static const QRegularExpression patron(
        QStringLiteral("^(The |Server Error|Too Many|Unauth|This action|Not Found|No query|Forbidden|Service "
                       "Unavailable|Method Not|Page Expired|Payload|Bad Gateway|Gateway|SQLSTATE|Call to|Undefined)"),
        QRegularExpression::CaseInsensitiveOption);
    // Every alternative is a fixed text of at most 19 characters at the start: the start is enough.
    return patron.match(QStringView(texto).left(32)).hasMatch();
}

bool Api::guardable(const QString& ruta)
{
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(QStringLiteral(
        "/(yo|inicio|catalogo|pagos|citas|negocio|negocio/ficha|contactos|contactos/\\d+|publicaciones|portfolio|"
        "calculadora|avisos|resumen|servicios/\\d+|servicios/\\d+/cambios|peticiones/\\d+|equipo/(dia|bandeja|"
        "clientes|clientes/\\d+|proyectos|webs|horas))(\\?.*)?")));
    return patron.match(ruta).hasMatch();
}

QString Api::mensajeDe(const Json& r, int estado)
{
    // The first text of `errors` (an object): its first value, or the first element of a first value
    // that is a list (an empty list contributes nothing: then the next value's texts).
    const Json* primero = nullptr;
    if (const Json& errors = json::en(r, "errors"); errors.is_object()) {
        for (const auto& [clave, v] : errors.items()) {
            (void)clave;
            if (v.is_array()) {
                if (v.empty())
                    continue;
                primero = &v.front();
            } else {
                primero = &v;
            }
            break;
        }
    }
    const Json* candidatos[] = {&json::en(r, "error"), primero, &json::en(r, "mensaje"), &json::en(r, "message")};
    for (const Json* c : candidatos) {
        if (!c)
            continue;
        const QString t = json::comoTexto(*c).trimmed();
        if (!t.isEmpty() && !ingles(t))
            return t;
    }
    if (estado == 401)
        return QStringLiteral("Tu sesión se ha cerrado. Vuelve a entrar.");
    if (estado == 403)
        return QStringLiteral("No tienes permiso para eso.");
    if (estado == 404)
        return QStringLiteral("No se ha encontrado: puede que ya no exista.");
    if (estado == 413)
        return QStringLiteral("El archivo es demasiado grande.");
    if (estado == 429)
        return QStringLiteral("Vas muy rápido: espera un minuto y vuelve a intentarlo.");
    if (estado < 500)
        return QStringLiteral("No se pudo hacer. Inténtalo de nuevo.");
    return QStringLiteral("El servidor ha tenido un problema. Prueba en un momento.");
}

QCoro::Task<Json> Api::visto(QString ruta)
{
    const std::optional<QString> copia = co_await dispositivo_->leerCache(ruta);
    if (!copia)
        co_return Json();
    Json m = json::leer(copia->toUtf8());
    if (!m.is_object())
        co_return Json();
    m["_guardado"] = true;
    co_return m;
}

void Api::conRed()
{
    if (demo || !cola_ || cola_->porMandar(cuentaCola()) <= 0)
        return;
    mandarCola(); // not awaited
}

// ---------------------------------------------------------------------------------------------------
// The four exchanges

QCoro::Task<Json> Api::get(QString ruta, int segundos)
{
    Vuelo vuelo(this);
    const bool offline = guardable(ruta);
    Llegada l;
    try {
        const QNetworkRequest req = co_await cabeceras(ruta, std::nullopt, true, "application/json");
        l = co_await enviar(cliente_->get(req), ms(segundos), Plazo::Entera);
    } catch (...) {
        l = Llegada{}; // a header failure counts as no answer
    }
    if (l.llego) {
        conRed();
        std::optional<ApiError> fallo;
        bool rota = false;
        try {
            Json m = co_await respuesta(l.estado, l.cuerpo);
            // An empty answer is no copy: the last good one stays.
            if (offline && !cuerpoVacio(l.cuerpo))
                dispositivo_->guardarCache(ruta, QString::fromUtf8(l.cuerpo)); // not awaited
            co_return m;
        } catch (const RespuestaRota& e) {
            fallo = e;
            rota = true;
        } catch (const ApiError& e) {
            fallo = e;
        }
        if (offline && (fallo->codigo >= 500 || rota)) {
            Json copia = co_await visto(ruta);
            if (copia.is_object())
                co_return copia;
        }
        throw *fallo;
    }
    if (offline) {
        Json copia = co_await visto(ruta);
        if (copia.is_object())
            co_return copia;
    }
    throw sinConexion(kSinConexion);
}

QCoro::Task<Json> Api::post(QString ruta, Json datos, int segundos, std::optional<QString> idem)
{
    Vuelo vuelo(this);
    Llegada l;
    try {
        const QNetworkRequest req = co_await cabeceras(ruta, idem, true, "application/json");
        l = co_await enviar(cliente_->post(req, json::escribir(datos)), ms(segundos), Plazo::Entera);
    } catch (...) {
        l = Llegada{};
    }
    if (!l.llego)
        throw sinConexion(kSinConexion);
    conRed();
    co_return co_await respuesta(l.estado, l.cuerpo);
}

QCoro::Task<Json> Api::subir(QString ruta, QList<QPair<QString, Adjunto>> archivos, QMap<QString, QString> campos)
{
    Vuelo vuelo(this);
    Llegada l;
    try {
        const QNetworkRequest req = co_await cabeceras(ruta, std::nullopt, false, "application/json");
        auto* partes = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
            QHttpPart p;
            p.setRawHeader("Content-Disposition", "form-data; name=" + entreComillas(it.key()));
            if (!esAscii(it.value()))
                p.setRawHeader("Content-Type", "text/plain; charset=utf-8");
            p.setBody(it.value().toUtf8());
            partes->append(p);
        }
        for (const auto& [campo, adjunto] : archivos) {
            QHttpPart p;
            p.setRawHeader("Content-Type", "application/octet-stream");
            p.setRawHeader("Content-Disposition",
                           "form-data; name=" + entreComillas(campo) + "; filename=" + entreComillas(adjunto.nombre));
            p.setBody(adjunto.bytes);
            partes->append(p);
        }
        QNetworkReply* reply = cliente_->post(req, partes);
        partes->setParent(reply);
        l = co_await enviar(reply, ms(120), Plazo::Cabeceras);
    } catch (...) {
        l = Llegada{};
    }
    if (!l.llego)
        throw sinConexion(kNoSubir);
    co_return co_await respuesta(l.estado, l.cuerpo);
}

QCoro::Task<QByteArray> Api::descargar(QString ruta)
{
    Vuelo vuelo(this);
    Llegada l;
    try {
        const QNetworkRequest req = co_await cabeceras(ruta, std::nullopt, true, "*/*");
        l = co_await enviar(cliente_->get(req), ms(90), Plazo::Entera);
    } catch (...) {
        l = Llegada{};
    }
    if (!l.llego)
        throw sinConexion(kNoDescargar);
    if (l.estado >= 400)
        co_await respuesta(l.estado, l.cuerpo); // throws its ApiError
    co_return l.cuerpo;
}

QCoro::Task<std::optional<Json>> Api::info()
{
    Vuelo vuelo(this);
    const QUrl url(uri(QStringLiteral("/app")));
    if (!url.isValid())
        co_return std::nullopt;
    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json");
    const Llegada l = co_await enviar(cliente_->get(req), ms(8), Plazo::Entera);
    if (!l.llego)
        co_return std::nullopt;
    try {
        co_return co_await respuesta(l.estado, l.cuerpo);
    } catch (...) {
    }
    co_return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Error reports

QCoro::Task<void> Api::informarError(QString error, QString pila, std::optional<QString> pantalla)
{
    Vuelo vuelo(this);
    if (erroresEnviados_++ >= 10)
        co_return;
    co_await enviarError(std::move(error), std::move(pila), std::move(pantalla));
}

QCoro::Task<void> Api::informarError(std::exception_ptr error, QString pila, std::optional<QString> pantalla)
{
    Vuelo vuelo(this);
    if (erroresEnviados_++ >= 10)
        co_return;
    QString texto;
    bool excluido = false;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiError&) {
        excluido = true;
    } catch (const FalloDispositivo&) {
        excluido = true;
    } catch (const std::exception& e) {
        texto = QString::fromUtf8(e.what());
    } catch (...) {
        texto = QStringLiteral("Excepción desconocida");
    }
    if (excluido)
        co_return;
    co_await enviarError(std::move(texto), std::move(pila), std::move(pantalla));
}

QCoro::Task<void> Api::enviarError(QString mensaje, QString pila, std::optional<QString> pantalla)
{
    Json cuerpo = Json::object();
    cuerpo["mensaje"] = json::s(corto(mensaje, 1900));
    cuerpo["pila"] = json::s(corto(pila, 7000));
    cuerpo["version"] = json::s(version::app());
    cuerpo["plataforma"] = "windows";
    if (pantalla)
        cuerpo["pantalla"] = json::s(*pantalla);
    try {
        const QNetworkRequest req = co_await cabeceras(QStringLiteral("/error"), std::nullopt, true, "application/json");
        co_await enviar(cliente_->post(req, json::escribir(cuerpo)), ms(10), Plazo::Entera);
    } catch (...) {
        // a failing report is ignored
    }
}
