#pragma once
// The server client and the session of one account.
//
// Every exchange is a coroutine: `co_await api.get("/yo")`. A failure is an exception: `ApiError`
// for a server call, `EnCola` for a write parked in the outbox.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "almacen.h"
#include "dispositivo.h"
#include "json.h"

class ColaSalida;
struct Pendiente;
class Preferencias;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The one failure of a server call. `mensaje` is the Spanish message to show (translated on display).
class ApiError : public std::exception {
public:
    ApiError(QString mensaje, int codigo, Json datos = Json::object(), bool sinRed = false, bool necesitaCodigo = false);
    const char* what() const noexcept override { return texto_.c_str(); }

    QString mensaje;
    int codigo = 0;                // the HTTP status; 0 when no answer came
    Json datos = Json::object();   // the answer's JSON object (empty when none)
    bool sinRed = false;           // the exchange failed without an answer
    bool necesitaCodigo = false;   // the log-in asks for a second-factor code

private:
    std::string texto_;
};

// A read answered below 400 with a body that is no JSON object (a proxy's HTML page, a text, JSON cut
// short, a list): it fails with the server-problem message, and an offline path serves its copy
// instead. A write answered so completes with an empty map: the server took it.
class RespuestaRota : public ApiError {
public:
    explicit RespuestaRota(int estado);
};

// A write parked in the outbox instead of sent; its message is shown as a success notice.
class EnCola : public std::exception {
public:
    explicit EnCola(QString titulo);
    const char* what() const noexcept override { return texto_.c_str(); }
    // "Sin cobertura: «" + titulo + "» se mandará sola en cuanto vuelva internet."
    QString mensaje() const;
    // The message with a gap for the title, which is shown as written.
    static QString plantilla();

    QString titulo; // already cut to 80 characters

private:
    std::string texto_;
};

// The named parameters of an Api; each may be left out.
struct OpcionesApi {
    // The HTTP client of every exchange; the Api takes ownership. None: a new QNetworkAccessManager.
    QNetworkAccessManager* cliente = nullptr;
    // The token store. None: an AlmacenSeguro.
    std::unique_ptr<AlmacenToken> almacen = nullptr;
    // The server's base address without a trailing slash. Empty: the build setting KORVELA_URL.
    QString base = QString();
    // The device services. None: a DispositivoEscritorio.
    std::shared_ptr<Dispositivo> dispositivo = nullptr;
};

// A new request: what `crearPeticion` and `crearPeticionConArchivos` send.
struct NuevaPeticion {
    QString tipo = {};
    QString titulo = {};
    QString descripcion = {};
    QString prioridad = QStringLiteral("normal");
};

// The named parameters of `avisosLeidos`.
struct AvisosLeidos {
    std::optional<Json> id = std::nullopt;
    std::optional<Json> peticion = std::nullopt;
    std::optional<Json> contacto = std::nullopt;
    bool todos = false;
};

class Api : public QObject {
    Q_OBJECT
    Q_PROPERTY(int refresco READ refresco NOTIFY refrescoCambiado)
    Q_PROPERTY(int sinLeer READ sinLeer WRITE ponerSinLeer NOTIFY sinLeerCambiado)
    Q_PROPERTY(bool dosPasosObligatorio READ dosPasosObligatorio WRITE ponerDosPasosObligatorio NOTIFY dosPasosObligatorioCambiado)
    Q_PROPERTY(bool compras READ compras WRITE ponerCompras NOTIFY comprasCambiado)
    Q_PROPERTY(QString avatar READ avatar NOTIFY avatarCambiado)

public:
    explicit Api(OpcionesApi opciones = {}, QObject* parent = nullptr);
    // Replies still in flight are cut off from their coroutines, which then never resume: delete an
    // Api only when `enCurso()` is 0, or through `retirar()`.
    ~Api() override;

    // ---- Exchanges
    // GET; on an offline path (`guardable`) the last good answer is stored, and served (marked
    // "_guardado") when the server cannot be reached or answers 500 or more.
    QCoro::Task<Json> get(QString ruta, int segundos = 25);
    // POST of the JSON text of `datos`; `idem` travels as "X-KV-Idem".
    QCoro::Task<Json> post(QString ruta, Json datos = Json::object(), int segundos = 30,
                           std::optional<QString> idem = std::nullopt);
    // Multipart POST: the text fields, then one file part per pair (form field name, file).
    QCoro::Task<Json> subir(QString ruta, QList<QPair<QString, Adjunto>> archivos,
                            QMap<QString, QString> campos = {});
    // GET of the raw body ("Accept" "*/*").
    QCoro::Task<QByteArray> descargar(QString ruta);
    // GET "/app" without token: the app information, or none on any failure.
    QCoro::Task<std::optional<Json>> info();
    // POST "/error" with the error's text and stack. Only the first ten calls of an Api may send;
    // never fails.
    QCoro::Task<void> informarError(QString error, QString pila, std::optional<QString> pantalla = std::nullopt);
    // The same for a caught exception: ApiError and FalloDispositivo are never reported.
    QCoro::Task<void> informarError(std::exception_ptr error, QString pila,
                                    std::optional<QString> pantalla = std::nullopt);

    // The message to show for an answer map and its HTTP status.
    static QString mensajeDe(const Json& respuesta, int estado);
    // Whether a request path (query included) is an offline path; the notice poll (/avisos?desde=N)
    // is not.
    static bool guardable(const QString& ruta);
    // Whether a server text is one of the English framework texts that are never shown.
    static bool ingles(const QString& texto);

    // ---- Outbox
    // POST with a fresh idempotency key; without an answer the write is parked in the outbox and
    // this fails with EnCola (in the demonstration the no-connection ApiError passes instead). When
    // the outbox cannot keep it (full of waiting writes, or its file cannot be written) it fails with
    // a no-connection ApiError that says so: nothing is parked.
    QCoro::Task<Json> postOCola(QString ruta, Json datos, QString titulo);
    // Resends the signed-in account's parked writes, in order; the number delivered.
    QCoro::Task<int> mandarCola();
    // Who owns the writes parked now: the signed-in user's id (or e-mail); empty when unknown.
    QString cuentaCola() const;

    // ---- Named server calls shared by several screens
    QCoro::Task<Json> peticion(qint64 id);
    QCoro::Task<Json> nuevos(qint64 id, qint64 desde);
    QCoro::Task<Json> mensaje(qint64 id, QString texto, bool borrador = false);
    QCoro::Task<Json> mensajeConArchivos(qint64 id, QString texto, QList<Adjunto> archivos);
    QCoro::Task<Json> aprobar(qint64 id);
    QCoro::Task<Json> actualizarPeticion(qint64 id, Json datos);
    QCoro::Task<Json> crearPeticion(qint64 servicio, NuevaPeticion p);
    QCoro::Task<qint64> crearPeticionConArchivos(qint64 servicio, QList<Adjunto> archivos, NuevaPeticion p);

    QCoro::Task<Json> servicio(qint64 id);
    QCoro::Task<QString> accionServicio(qint64 id, QString accion, Json datos = Json::object());
    QCoro::Task<std::optional<QString>> tarjeta(qint64 id);
    QCoro::Task<std::optional<qint64>> aceptarPresupuesto(qint64 id, std::optional<QString> firma, QString firmante);
    QCoro::Task<Json> necesitamos(qint64 id, QString clave, bool hecho);
    QCoro::Task<Json> credenciales(qint64 id);
    QCoro::Task<Json> guardarCredencial(qint64 id, Json datos);
    QCoro::Task<Json> verCredencial(qint64 id);
    QCoro::Task<Json> subirArchivo(qint64 id, QString nombre, QByteArray bytes);
    QCoro::Task<Json> herramienta(qint64 id, QString clave);
    QCoro::Task<Json> cambioPlan(qint64 id, QString que, std::optional<QString> detalle = std::nullopt);

    QCoro::Task<Json> inicio();
    QCoro::Task<Json> resumen();
    QCoro::Task<Json> pagos(std::optional<QString> estado = std::nullopt);
    // The checkout address; on success the payment becomes `pagoEnCurso`.
    QCoro::Task<std::optional<QString>> pagar(qint64 id);
    QCoro::Task<Json> catalogo();
    QCoro::Task<Json> presupuesto(QString servicio, QString descripcion);
    QCoro::Task<Json> citas();
    QCoro::Task<Json> reservarCita(QString inicio, QString tema, QString modo);
    QCoro::Task<Json> cancelarCita(qint64 id);

    QCoro::Task<Json> clientes(QString buscar = {});
    QCoro::Task<Json> cliente(qint64 id);
    QCoro::Task<void> guardarNotas(qint64 id, QString notas);
    QCoro::Task<qint64> escribirCliente(qint64 id, qint64 servicio, QString texto, QString titulo);

    // May the signed-in person see this module of the business? Only a `permisos` list restricts.
    bool puedeModulo(const QString& modulo) const;

    // ---- Session
    QCoro::Task<Json> entrar(QString email, QString password, std::optional<QString> codigo = std::nullopt);
    QCoro::Task<Json> registrar(Json datos);
    QCoro::Task<QString> instalacion();
    QCoro::Task<Json> yo();
    QCoro::Task<bool> tieneSesion();
    QCoro::Task<void> salir();
    // Forgets the session: token, user, unread count, payment under way; deletes the stored token and
    // every offline copy; then tells `alSesionCerrada`. Every step runs even when the token store
    // fails; its failure is rethrown at the end.
    QCoro::Task<void> cerrarSesionLocal(bool caducada = false);
    QCoro::Task<Json> eliminarCuenta(QString password);
    void ponerFoto(const Json& valor);
    void refrescar();
    QCoro::Task<Json> avisos(qint64 desde = 0);
    QCoro::Task<void> avisosLeidos(AvisosLeidos opciones = {});

    // ---- Observable state
    int refresco() const { return refresco_; }
    int sinLeer() const { return sinLeer_; }
    bool dosPasosObligatorio() const { return dosPasosObligatorio_; }
    bool compras() const { return compras_; }
    QString avatar() const { return avatar_; } // empty: none
    void ponerSinLeer(int n);
    void ponerDosPasosObligatorio(bool v);
    void ponerCompras(bool v);

    // ---- Session fields
    std::optional<Json> usuario;
    std::optional<qint64> pagoEnCurso;
    bool refrescarAlVolver = false;
    std::optional<Json> verComo;
    bool demo = false;
    std::function<QCoro::Task<void>()> alEntrar;
    std::function<void(bool)> alSesionCerrada;

    // ---- Services
    Preferencias& prefs();
    ColaSalida& cola();
    const std::shared_ptr<Dispositivo>& dispositivo() const { return dispositivo_; }
    QString base() const { return base_; }
    AlmacenToken& almacen() const { return *almacen_; }
    QNetworkAccessManager* cliente() const { return cliente_; }

    // How many times `informarError` was called on this Api.
    int erroresEnviados() const { return erroresEnviados_; }
    // How many calls of this Api are still running (exchanges and session calls).
    int enCurso() const { return enCurso_; }
    // Deletes this Api once no call is running (at once when none is).
    void retirar();
    // Multiplies every time limit (tests only, to shorten the 8 to 120 s limits).
    double escalaLimites = 1.0;

Q_SIGNALS:
    void refrescoCambiado();
    void sinLeerCambiado();
    void dosPasosObligatorioCambiado();
    void comprasCambiado();
    void avatarCambiado();

private:
    struct Llegada;
    // Counts a running call; a retired Api goes once none runs.
    class Vuelo {
    public:
        explicit Vuelo(Api* a) : api_(a) { ++api_->enCurso_; }
        ~Vuelo()
        {
            if (--api_->enCurso_ == 0 && api_->retirada_)
                api_->deleteLater();
        }
        Vuelo(const Vuelo&) = delete;
        Vuelo& operator=(const Vuelo&) = delete;

    private:
        Api* api_;
    };
    enum class Plazo { Entera, Cabeceras };

    QString uri(const QString& ruta) const;
    QCoro::Task<QNetworkRequest> cabeceras(QString ruta, std::optional<QString> idem, bool json, QByteArray accept);
    QCoro::Task<Llegada> enviar(QNetworkReply* reply, int ms, Plazo plazo);
    QCoro::Task<Json> respuesta(int estado, std::optional<Json> leido, QString ruta = {});
    QCoro::Task<Json> visto(QString ruta);
    void conRed();
    QCoro::Task<std::optional<QString>> mandarPendiente(Pendiente p);
    int ms(double segundos) const;
    void ponerAvatar(std::optional<QString> v);
    void tomarSinLeer(const Json& r);
    QCoro::Task<void> enviarError(QString mensaje, QString pila, std::optional<QString> pantalla);
    QCoro::Task<Json> abrirSesion(QString ruta, Json datos);

    QNetworkAccessManager* cliente_;
    std::unique_ptr<AlmacenToken> almacen_;
    QString base_;
    std::shared_ptr<Dispositivo> dispositivo_;
    Preferencias* prefs_ = nullptr;
    ColaSalida* cola_ = nullptr;

    std::optional<QString> token_;
    int cierres_ = 0;        // local closes under way: the store is not read meanwhile
    quint64 generacion_ = 0; // grows at every local close: a token read before it is dropped
    int erroresEnviados_ = 0;
    int enCurso_ = 0;
    bool retirada_ = false;
    QSet<QNetworkReply*> enVuelo_;

    int refresco_ = 0;
    int sinLeer_ = 0;
    bool dosPasosObligatorio_ = false;
    bool compras_ = true;
    QString avatar_;
};
