// Requests, answers, errors and offline copies.
#include "api.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <stdexcept>

#include "cola.h"
#include "espera.h"
#include "idioma.h"
#include "preferencias.h"
#include "tareas.h"
#include "respuesta.h"
#include "rutas.h"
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

// A request refused before it leaves: its path would reach another route than the one it names.
class RutaRechazada : public ApiError {
public:
    RutaRechazada() : ApiError(rutas::rechazo()) {}
};

bool cuerpoVacio(const QByteArray& cuerpo) { return cuerpo.trimmed().isEmpty(); }

// What a body reads as: its object, an empty object for an empty body, none for anything else (broken,
// nested too deep, a list, a text).
std::optional<Json> leerCuerpo(const QByteArray& cuerpo)
{
    if (cuerpoVacio(cuerpo))
        return Json::object();
    return respuestas::leer(cuerpo);
}

// A write's answer: whatever is no JSON object reads as an empty one. Below 400 the server took the
// write, so it was made; offering it again would make it twice.
Json cuerpoEscrito(const QByteArray& cuerpo) { return leerCuerpo(cuerpo).value_or(Json::object()); }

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

// A read whose body is broken fails with the server-problem message whatever its status, and a read
// with an offline copy shows the copy instead. An empty body (a 204) is an empty object.
RespuestaRota::RespuestaRota(int estado) : ApiError(QStringLiteral("El servidor ha tenido un problema. Prueba en un momento."), estado) {}

EnCola::EnCola(QString t) : titulo(std::move(t)), texto_(mensaje().toStdString()) {}

QString EnCola::plantilla() { return QStringLiteral("Sin cobertura: «{}» se mandará sola en cuanto vuelva internet."); }

QString EnCola::mensaje() const { return Idioma::rellenar(plantilla(), {titulo}); }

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
    // The token travels on every request: a redirect to another origin must not take it along.
    cliente_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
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

// Every exchange builds its address here: a path that walks out of the route it names (a "." or ".."
// segment, however written) never leaves, whoever built it, the outbox's resends included.
QString Api::uri(const QString& ruta) const
{
    if (!rutas::sinSaltos(ruta))
        throw RutaRechazada();
    return base_ + kRaiz + ruta;
}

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
    // Set on the request too: it holds whatever the manager was told since.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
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

// The agency's set-up checklist sends the agency-wide setting under the same key as the personal
// requirement: its answers leave the signed-in person's requirement as it is.
static bool ajusteDeAgencia(const QString& ruta)
{
    const QString camino = ruta.section(QLatin1Char('?'), 0, 0);
    return camino == QLatin1String("/equipo/puesta-a-punto") || camino == QLatin1String("/equipo/puesta-a-punto/dos-pasos");
}

QCoro::Task<Json> Api::respuesta(int estado, std::optional<Json> leido, QString ruta)
{
    const bool rota = !leido;
    Json m = leido ? std::move(*leido) : Json::object();
    if (estado == 401) {
        try {
            co_await cerrarSesionLocal(true);
        } catch (...) {
            // The session is closed all the same (every step ran); the caller gets the 401.
        }
    }
    if (json::verdad(m, "dos_pasos_obligatorio") && !ajusteDeAgencia(ruta))
        ponerDosPasosObligatorio(true);
    if (estado < 400 && rota)
        throw RespuestaRota(estado);
    if (estado < 400 && !json::esFalso(m, "ok"))
        co_return m;
    const bool codigo = json::verdad(m, "necesita_codigo");
    QString mensaje = mensajeDe(m, estado);
    throw ApiError(std::move(mensaje), estado, std::move(m), false, codigo);
}

bool Api::ingles(const QString& texto) { return respuestas::ingles(texto); }

bool Api::guardable(const QString& ruta)
{
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(QStringLiteral(
        "/(yo|inicio|catalogo|pagos|citas|negocio|negocio/ficha|contactos|contactos/\\d+|publicaciones|portfolio|"
        "calculadora|avisos|resumen|servicios/\\d+|servicios/\\d+/cambios|peticiones/\\d+|equipo/(dia|bandeja|"
        "clientes|clientes/\\d+|proyectos|webs|horas))(\\?.*)?")));
    if (!patron.match(ruta).hasMatch())
        return false;
    // A poll asks for what is new since a mark: a copy per mark would pile up without end, and an old
    // one would tell nothing new. Only the notices are polled among these paths.
    const qsizetype q = ruta.indexOf(u'?');
    return q < 0 || ruta.left(q) != QLatin1String("/avisos") || !QUrlQuery(ruta.mid(q + 1)).hasQueryItem(QStringLiteral("desde"));
}

QString Api::mensajeDe(const Json& r, int estado) { return respuestas::mensajeDe(r, estado); }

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
    lanzar(mandarCola());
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
    } catch (const RutaRechazada&) {
        throw;
    } catch (...) {
        l = Llegada{}; // a header failure counts as no answer
    }
    if (l.llego) {
        conRed();
        std::optional<Json> leido = leerCuerpo(l.cuerpo);
        const bool legible = leido.has_value() && !cuerpoVacio(l.cuerpo);
        std::optional<ApiError> fallo;
        bool rota = false;
        try {
            QCoro::Task<Json> tarea = respuesta(l.estado, std::move(leido), ruta);
            Json m = co_await std::move(tarea);
            // Only an answer that reads is kept, and an empty one is no copy: the last good one stays.
            if (offline && legible)
                lanzar(dispositivo_->guardarCache(ruta, QString::fromUtf8(l.cuerpo)));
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
    } catch (const RutaRechazada&) {
        throw;
    } catch (...) {
        l = Llegada{};
    }
    if (!l.llego)
        throw sinConexion(kSinConexion);
    conRed();
    QCoro::Task<Json> tarea = respuesta(l.estado, cuerpoEscrito(l.cuerpo), ruta);
    co_return co_await std::move(tarea);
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
    } catch (const RutaRechazada&) {
        throw;
    } catch (...) {
        l = Llegada{};
    }
    if (!l.llego)
        throw sinConexion(kNoSubir);
    QCoro::Task<Json> tarea = respuesta(l.estado, cuerpoEscrito(l.cuerpo));
    co_return co_await std::move(tarea);
}

QCoro::Task<QByteArray> Api::descargar(QString ruta)
{
    Vuelo vuelo(this);
    Llegada l;
    try {
        const QNetworkRequest req = co_await cabeceras(ruta, std::nullopt, true, "*/*");
        l = co_await enviar(cliente_->get(req), ms(90), Plazo::Entera);
    } catch (const RutaRechazada&) {
        throw;
    } catch (...) {
        l = Llegada{};
    }
    if (!l.llego)
        throw sinConexion(kNoDescargar);
    if (l.estado >= 400) {
        QCoro::Task<Json> tarea = respuesta(l.estado, leerCuerpo(l.cuerpo));
        co_await std::move(tarea); // throws its ApiError
    }
    co_return l.cuerpo;
}

QCoro::Task<std::optional<Json>> Api::info()
{
    Vuelo vuelo(this);
    const QUrl url(uri(QStringLiteral("/app")));
    if (!url.isValid())
        co_return std::nullopt;
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setRawHeader("Accept", "application/json");
    const Llegada l = co_await enviar(cliente_->get(req), ms(8), Plazo::Entera);
    if (!l.llego)
        co_return std::nullopt;
    try {
        QCoro::Task<Json> tarea = respuesta(l.estado, leerCuerpo(l.cuerpo));
        co_return co_await std::move(tarea);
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
        texto = QStringLiteral("Excepción desconocida"); // sin traducir: for the error report, not the screen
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
