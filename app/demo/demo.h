#pragma once
// The demonstration: a server that lives inside the process and answers from data sets
// shipped among the assets, with their dates moved so that they look current.

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "almacen.h"
#include "dispositivo.h"
#include "json.h"

class Api;

namespace demo {

// A change made to a data set once it is read (its dates already moved), before it answers.
using Ajuste = std::function<void(Json&)>;

// The data sets were written at 2026-11-24T10:30:00+01:00; this is its calendar day.
QDate origen();

// Whole days between the data sets' day and the given day.
qint64 desplazamiento(QDate hoy);

// Whole months between the data sets' month and the month of the given day.
int mesesDesplazados(QDate hoy);

// Whole quarters between the data sets' quarter and the quarter of the given day.
int trimestresDesplazados(QDate hoy);

// Moves every JSON string that is exactly a date, or a date and a time, by the days between
// the data sets' day and `hoy`, every one that is exactly a month (yyyy-MM) by the months
// between them, so that the data sets' month becomes the current one, and every quarter (yyyy-Tq)
// by the quarters between them. A path's query values of those forms move the same way, so that
// the answers keyed by them still match what the screens ask for. Inside any text, the marks
// "{mes:yyyy-MM}", "{Mes:yyyy-MM}", "{mesCorto:yyyy-MM}" and "{año:yyyy-MM}" become the moved month's
// Spanish name (the second capitalised, the third its first three letters) or its year, and "{trimestre:yyyy-Tq}", "{t:yyyy-Tq}" and "{año:yyyy-Tq}" the
// moved quarter's name ("4.º trimestre"), number or year. A mark on a day (yyyy-MM-dd) follows the
// day as it moves: "{día:…}" gives its number, "{semana:…}" and "{Semana:…}" its weekday, "{mes:…}",
// "{Mes:…}" and "{año:…}" its month and year, and "{días:yyyy-MM-dd/yyyy-MM-dd}" words a span of
// days ("23 – 29 de noviembre"). So the server's own texts name days, months, quarters and years
// that move with the data. A mark on a moment (yyyy-MM-ddThh:mm:ss and its zone) names the day it
// falls on here, and "{hora:…}" its hour ("17:00") on this machine's clock, as the screens show it.
// "{antes:N:yyyy-MM-dd}" is the moved day taken back to the nearest weekday N (1 Monday … 7 Sunday),
// and "{anual:MM-dd}" (optionally with a time and zone) the next such day of the calendar from
// today, for a feast that keeps its day. "{laborable:yyyy-MM-dd…}" is an appointment the agency keeps:
// its day moves and is then laid on a working day away from today, wherever the mark stands (also inside
// another). Anything else, and dates that cannot be read, stay as they are.
QByteArray moverFechas(const QByteArray& texto, QDate hoy = QDate::currentDate());

// The hour of the data sets' day they were written at: what they tell of that day up to it has happened.
QTime horaEscrita();

// The same, read on the clock `ahora`: when it is earlier on the data sets' day than the hour they were
// written at, every moment of that day up to that hour (and a mark's hour) is squeezed into the time
// since midnight, in its order, so that what has happened today lies no later than `ahora`.
QByteArray moverFechas(const QByteArray& texto, QDate hoy, const QDateTime& ahora);

// Puts a data set's facts where its answers name them: a text that is exactly "{h:nombre.del.hecho}"
// becomes the fact itself (a count stays a number), and the mark inside a longer text becomes its words.
// A mark that names no fact stays as written.
void ponerHechos(Json& j, const Json& hechos);

// The facts of the data set `nombre` (its own and those both sets share), each worded from the others it
// names, as its answers receive them; empty when the set has none or they cannot be read.
Json hechosDelConjunto(const QString& nombre);

// The answers of the data set "assets/demo/<nombre>/" as its own files state them, dates as written: its
// facts and figures put, and what it states as another set's answers left as the reference it writes.
// None when the set is missing or broken.
std::optional<Json> respuestasPropias(const QString& nombre);

// A data set as it is written: its answers (request key to answer) with their references and marks still
// unread, and its facts (those both sets share, with the set's own over them, each worded from the others).
struct ConjuntoEscrito {
    Json respuestas = Json::object();
    Json hechos = Json::object();
};

// Reads the set of a folder of the demonstration (one file per area, its "hechos.json" and the shared one
// beside the folder) as written; none when the folder is empty or a file is not a JSON object.
std::optional<ConjuntoEscrito> leerEscrito(const QString& carpeta);

// The texts the demonstration server answers with.
inline constexpr const char* kNoEsta = "En la demostración esto no está.";
inline constexpr const char* kNoSeGuarda =
    "Es una demostración: aquí no se guarda nada. Si te gusta, crea tu cuenta y te lo preparamos.";
// A data set that is missing or broken.
inline constexpr const char* kSinDatos = "No se pudo abrir la demostración. Inténtalo de nuevo.";

} // namespace demo

// The token store of the demonstration: a fixed placeholder, so that its Api always counts as signed
// in. It only ever travels to the in-process server.
class AlmacenDemo : public AlmacenToken {
public:
    static QString token() { return QStringLiteral("zx_muro"); }
    QCoro::Task<std::optional<QString>> leer() override;
    // Nothing to forget: leaving the demonstration drops the whole Api.
    QCoro::Task<void> guardar(std::optional<QString> token) override;
};

// The device services of the demonstration: the own device's, except that offline copies (and every
// file but the preferences) stay in memory, so the data set never mixes with the own account's
// copies and leaving the demonstration does not delete them.
class DispositivoDemo : public DispositivoAparte {
    Q_OBJECT
public:
    using DispositivoAparte::DispositivoAparte;
    QCoro::Task<bool> guardarJson(QString nombre, Json mapa) override;
    // A fixed place among the data set's nearby businesses, so prospecting needs no location service.
    QCoro::Task<Posicion> ubicacion(bool fresca = false) override;
};

class ServidorDemo {
public:
    // One answer: status, content type and body.
    struct Respuesta {
        int estado = 200;
        QByteArray tipo;
        QByteArray cuerpo;
    };

    // The server for the data set "assets/demo/<nombre>/" (one file per area, plus its optional
// "assets/demo/<nombre>_extra.json"). The facts of "assets/demo/hechos.json" and of the set's own
// "hechos.json" (people, businesses, counts, the moments of events) go where the answers name them
// with "{h:nombre.del.hecho}". What the set states as another set's answers ("cliente:/pagos", see
// ponerCopias) is read from that set, so a business both sets show is written once.
    // Fails with an ApiError carrying the demonstration's load message when the data set is missing
    // or broken.
    static QCoro::Task<ServidorDemo> cargar(QString nombre, demo::Ajuste ajuste = {});

    // The same from texts, dates moved to `hoy`: none when the main text is not a JSON object.
    static std::optional<ServidorDemo> desdeTextos(const QByteArray& principal,
                                                   const std::optional<QByteArray>& extra,
                                                   const QByteArray& info, QDate hoy,
                                                   const demo::Ajuste& ajuste = {}, const QDateTime& ahora = {});

    // Request key (API path without the "/api/panel/v1" prefix, with "?" and query) to answer.
    const Json& datos() const { return *datos_; }
    // Path to answer, from "assets/demo/info.json"; only "/app" is used.
    const Json& info() const { return *info_; }
    // The signed-in user of the data set, marked with "demo": true.
    const Json& usuario() const { return usuario_; }

    // A new HTTP client whose requests never leave the process; owned by `padre` or the caller.
    QNetworkAccessManager* crearCliente(QObject* padre = nullptr) const;

    // The answer to one request, by method ("GET", "POST", ...) and full address. Nothing is kept:
    // every write but the log-out is refused, a new request too.
    Respuesta responder(const QByteArray& metodo, const QUrl& url) const;

private:
    std::shared_ptr<const Json> datos_ = std::make_shared<const Json>(Json::object());
    std::shared_ptr<const Json> info_ = std::make_shared<const Json>(Json::object());
    Json usuario_ = Json::object();
};

// The network manager of the demonstration: every request is answered by a ServidorDemo.
class ClienteDemo : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit ClienteDemo(ServidorDemo servidor, QObject* padre = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& peticion, QIODevice* cuerpo) override;

private:
    ServidorDemo servidor_;
};

// A finished-in-memory answer that still arrives on a later turn of the event loop, as a real one.
class RespuestaDemo : public QNetworkReply {
    Q_OBJECT
public:
    RespuestaDemo(QNetworkAccessManager::Operation op, const QNetworkRequest& peticion,
                  const QByteArray& metodo, ServidorDemo::Respuesta respuesta, QObject* padre);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    qint64 size() const override { return cuerpo_.size(); }

protected:
    qint64 readData(char* datos, qint64 max) override;

private:
    void entregar();

    QByteArray cuerpo_;
    qint64 leido_ = 0;
    bool entregado_ = false;
    int estado_ = 200;
    QByteArray tipo_;
};

// The demonstration Api for the data set `nombre`, on the given device services (the own Api's):
// it shares the device's preferences file, has an outbox of its own that is never loaded, and is
// signed in as the data set's user. The caller owns it and drops it with `retirar()`.
// `ajuste` changes the data set before it answers (empty: as shipped).
QCoro::Task<Api*> apiDemo(QString nombre, std::shared_ptr<Dispositivo> dispositivo, demo::Ajuste ajuste = {});
