#pragma once
// Device services: the storage (named JSON files, offline copies of server answers, temporary files)
// and what the machine offers (pickers, opening and sharing, position, dictation, voice notes, the
// user check, links and content from outside, calendar entries).

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <limits>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "json.h"

// A file in memory: to upload, open or share.
struct Adjunto {
    QString nombre; // the file name with its extension
    QByteArray bytes;
    // The size on disk of a picked file that was over the caller's limit and so never read
    // (`bytes` stays empty); -1 when the bytes are all there.
    qint64 tamano = -1;

    // The file's size, read or not.
    qint64 peso() const { return tamano >= 0 ? tamano : bytes.size(); }

    // The name ends in .jpg, .jpeg, .png, .webp, .gif or .heic, letter case ignored.
    bool esImagen() const;
};

// A failure of the device services that the user has to understand: `mensaje` is a ready Spanish text.
// Never sent to the error report.
class FalloDispositivo : public std::exception {
public:
    explicit FalloDispositivo(QString m);
    const char* what() const noexcept override { return texto_.c_str(); }

    QString mensaje;

private:
    std::string texto_;
};

// Content shared into the program: a text and files.
struct Compartido {
    QString texto;
    QList<Adjunto> adjuntos;

    // Blank text and no files.
    bool vacio() const { return texto.trimmed().isEmpty() && adjuntos.isEmpty(); }
};

struct Posicion {
    double lat = 0;
    double lng = 0;
};

// The device services interface. All storage operations are asynchronous and never fail: a failed
// write leaves the previous file, a failed read gives an empty map or none.
class Dispositivo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Dispositivo() override;

    // Writes the named JSON file (an object with text keys), whole, flushed to disk. True once it is
    // there; false when the write failed and the previous file stayed (callers that cannot lose what
    // they write, like the outbox, say so; the others go on).
    virtual QCoro::Task<bool> guardarJson(QString nombre, Json mapa) = 0;
    // The same for a file already written as JSON text (an object), as it must be stored; by default
    // it is read back and saved as guardarJson does.
    virtual QCoro::Task<bool> guardarJsonTexto(QString nombre, QByteArray texto);
    // The named file's object, or a new empty object (missing, unreadable, broken or not an object).
    virtual QCoro::Task<Json> leerJson(QString nombre) = 0;
    // The named file as it is, for a reader that must tell a damaged file from a missing one: its
    // bytes (empty when it cannot be read), or none when there is no file.
    virtual QCoro::Task<std::optional<QByteArray>> leerJsonCrudo(QString nombre);
    // Moves the named file aside, kept as "<file>.danada-<date and time>" for a person to look at;
    // false when it could not be moved. Nothing to move is done at once.
    virtual QCoro::Task<bool> apartarJson(QString nombre);
    // Stores the offline copy of a request path (query included): the answer's body text.
    virtual QCoro::Task<void> guardarCache(QString ruta, QString texto) = 0;
    // The stored copy of that path, or none.
    virtual QCoro::Task<std::optional<QString>> leerCache(QString ruta) = 0;
    // Deletes every offline copy.
    virtual QCoro::Task<void> borrarCache() = 0;
    // One path keeps at most this many copies for different queries (each search of a list is one):
    // past them, its least recently written or read ones go.
    static constexpr int kMaxCopiasPorRuta = 10;
    // Writes a temporary file (to open, share or hand to the calendar) and returns its path. Fails
    // with a FalloDispositivo that names the file, never the path.
    virtual QCoro::Task<QString> temporal(QString nombre, QByteArray bytes) = 0;

    // File key of a name or request path: every character other than A-Z, a-z, 0-9 becomes one "_".
    static QString claveArchivo(const QString& nombre);
    // Safe temporary file name: every run of characters other than A-Z, a-z, 0-9, "_", ".", "-" and
    // the space becomes one "_" (a name left empty, "." or ".." becomes "_"); a name that Windows
    // keeps for a device (CON, NUL, COM1, LPT1..., with any extension) gets a "_" in front.
    static QString nombreSeguro(const QString& nombre);
    // "No se pudo guardar «nombre» en este ordenador.": a file could not be written.
    static QString mensajeNoGuardado(const QString& nombre);

    // ---- Device services. A failure the person must understand is a FalloDispositivo.
    // The machine word and where permissions are given, inside several messages.
    static inline const QString aparato = QStringLiteral("ordenador");
    static inline const QString dondeAjustes = QStringLiteral("la configuración de Windows");

    // The pickers never read a file of more than `maximo` bytes: it comes back with its name and
    // `tamano` only, so the caller can say it is too large without loading it.
    static constexpr qint64 kSinLimite = std::numeric_limits<qint64>::max();
    // One picked image under a photo name; none when the person cancelled.
    virtual QCoro::Task<std::optional<Adjunto>> foto(qint64 maximo = kSinLimite) = 0;
    // Several picked images, named foto1-…, foto2-… in the order picked; empty when cancelled.
    virtual QCoro::Task<QList<Adjunto>> galeria(qint64 maximo = kSinLimite) = 0;
    // Files of any type with their own names; empty when cancelled.
    virtual QCoro::Task<QList<Adjunto>> archivos(qint64 maximo = kSinLimite) = 0;
    // Hands a file from outside to its default program when its type is only shown (a picture, a PDF,
    // a document without macros...); any other is saved where the person says and never opened.
    virtual QCoro::Task<void> abrirArchivo(QString nombre, QByteArray bytes) = 0;
    // Saves a file from outside where the person says, never opened: the path it went to, or none when
    // the person cancelled.
    virtual QCoro::Task<std::optional<QString>> guardarArchivo(QString nombre, QByteArray bytes) = 0;
    virtual QCoro::Task<void> compartirTexto(QString texto, std::optional<QString> asunto = std::nullopt) = 0;
    virtual QCoro::Task<void> compartirArchivo(QString nombre, QByteArray bytes,
                                               std::optional<QString> texto = std::nullopt) = 0;
    virtual QCoro::Task<Posicion> ubicacion(bool fresca = false) = 0;
    // alTexto gets all the words heard so far; alTerminar runs once when listening ends.
    virtual QCoro::Task<void> dictar(std::function<void(QString)> alTexto, std::function<void()> alTerminar) = 0;
    virtual QCoro::Task<void> pararDictado() = 0;
    virtual QCoro::Task<void> empezarNotaVoz() = 0;
    // The note as "nota-de-voz.m4a"; none without a note, or for one under 1,500 bytes.
    virtual QCoro::Task<std::optional<Adjunto>> terminarNotaVoz() = 0;
    virtual QCoro::Task<void> cancelarNotaVoz() = 0;
    // Writes the appointment as a calendar file and opens it; false on any failure.
    virtual QCoro::Task<bool> alCalendario(QDateTime inicio, std::optional<QString> lugar, qint64 minutos,
                                           QString descripcion, QString titulo) = 0;
    // Never fail: false instead.
    virtual QCoro::Task<bool> puedeBloquear() = 0;
    virtual QCoro::Task<bool> desbloquear(QString motivo) = 0;
    // The link or content that started the program, given once; none on any failure.
    virtual QCoro::Task<std::optional<QString>> enlaceInicial() = 0;
    virtual QCoro::Task<std::optional<Compartido>> recibidoInicial() = 0;
    // Quick actions on the program's icon, as (type, title) pairs; the desktop has none.
    virtual QCoro::Task<void> ponerAtajos(QList<QPair<QString, QString>> atajos) = 0;
    // The home-screen tile; the desktop has none.
    virtual QCoro::Task<void> ponerWidget(QString titulo, QStringList lineas) = 0;

Q_SIGNALS:
    // The streams: links and content arriving while the program runs, chosen quick actions.
    void enlace(const QString& enlace);
    void recibido(const Compartido& compartido);
    void atajo(const QString& tipo);
};

// The storage on disk. Named JSON files sit in the application folder, offline copies in its
// subfolder "visto", temporary files in the subfolder "korvela" of the temporary folder.
//
// Writes go through QSaveFile (a crash or a full disk never leaves a torn file) and run on a later
// turn of the event loop, one write per file at a time: requests for a file that has not been written
// yet are merged and the last requested state wins; every waiter completes once a state at least as
// new as its own is on disk. Reads see a requested state that is not written yet.
class DispositivoReal : public Dispositivo {
    Q_OBJECT
public:
    // carpetaApp: the application folder; empty means the platform's per-user application-support
    // folder, looked up on the first storage operation. carpetaTemporal: the folder that holds the
    // "korvela" subfolder of temporary files; empty means the user's cache folder. Tests pass
    // both, so that nothing touches the real home folder.
    explicit DispositivoReal(QString carpetaApp = {}, QString carpetaTemporal = {});
    // Writes what is still waiting (its waiters are not resumed).
    ~DispositivoReal() override;

    QCoro::Task<bool> guardarJson(QString nombre, Json mapa) override;
    QCoro::Task<bool> guardarJsonTexto(QString nombre, QByteArray texto) override;
    QCoro::Task<Json> leerJson(QString nombre) override;
    QCoro::Task<std::optional<QByteArray>> leerJsonCrudo(QString nombre) override;
    QCoro::Task<bool> apartarJson(QString nombre) override;
    QCoro::Task<void> guardarCache(QString ruta, QString texto) override;
    QCoro::Task<std::optional<QString>> leerCache(QString ruta) override;
    QCoro::Task<void> borrarCache() override;
    QCoro::Task<QString> temporal(QString nombre, QByteArray bytes) override;
    // The same, at once.
    QString escribirTemporal(const QString& nombre, const QByteArray& bytes);
    // Writes a file from outside where the person chose to save it, marked as downloaded; never
    // opened. Fails with a FalloDispositivo that names the file.
    void guardarDescarga(const QString& ruta, const QString& nombre, const QByteArray& bytes);
    // The folder that holds the temporary files' folder: the user's cache (or the one given).
    QString carpetaTemporal() const;
    // Its subfolder "korvela", made and checked at every use: a folder (not a link) of this user,
    // that only this user may enter. Empty when it is not so and cannot be made so.
    QString carpetaPrivada();

    // foto, abrirArchivo and alCalendario are the desktop's (DispositivoEscritorio).
    QCoro::Task<QList<Adjunto>> galeria(qint64 maximo = kSinLimite) override;
    QCoro::Task<QList<Adjunto>> archivos(qint64 maximo = kSinLimite) override;
    QCoro::Task<std::optional<QString>> guardarArchivo(QString nombre, QByteArray bytes) override;
    QCoro::Task<void> compartirTexto(QString texto, std::optional<QString> asunto = std::nullopt) override;
    QCoro::Task<void> compartirArchivo(QString nombre, QByteArray bytes, std::optional<QString> texto = std::nullopt) override;
    QCoro::Task<Posicion> ubicacion(bool fresca = false) override;
    QCoro::Task<void> dictar(std::function<void(QString)> alTexto, std::function<void()> alTerminar) override;
    QCoro::Task<void> pararDictado() override;
    QCoro::Task<void> empezarNotaVoz() override;
    QCoro::Task<std::optional<Adjunto>> terminarNotaVoz() override;
    QCoro::Task<void> cancelarNotaVoz() override;
    QCoro::Task<bool> puedeBloquear() override;
    QCoro::Task<bool> desbloquear(QString motivo) override;
    QCoro::Task<std::optional<QString>> enlaceInicial() override;
    QCoro::Task<std::optional<Compartido>> recibidoInicial() override;
    QCoro::Task<void> ponerAtajos(QList<QPair<QString, QString>> atajos) override;
    QCoro::Task<void> ponerWidget(QString titulo, QStringList lineas) override;

    // Shared files read by the rules of incoming shares: at most six, none over 20 MiB.
    static Compartido compartidoDe(const QStringList& rutas, const QStringList& lineas = {});

    // The application folder (or a subfolder of it), created with missing parents when missing.
    QString carpeta(const QString& sub = {});
    // Where the named JSON file and the offline copy of a path live.
    QString rutaJson(const QString& nombre);
    QString rutaCopia(const QString& ruta);

    // The folder of offline copies keeps at most this many copies and bytes: past them, the least
    // recently written or read copies go.
    static constexpr int kMaxCopias = 200;
    static constexpr qint64 kMaxBytesCopias = 32 * 1024 * 1024;

private:
    struct Escrituras;
    void escucharEntrada();
    void podarCopias(const QString& nueva);
    void finDeDictado();

    QString carpetaApp_;
    QString carpetaTemporal_;
    std::unique_ptr<Escrituras> escrituras_;
    // Dictation: one pending end handler, the words' receiver, whether the recogniser started.
    std::function<void()> finDictado_;
    QMetaObject::Connection textoDictado_;
    bool reconocedorListo_ = false;
    bool reconocedorConectado_ = false;
    bool entradaConectada_ = false;
    // The voice note under way.
    std::optional<QString> notaVoz_;
};

// The program's own device services on the desktop: every storage operation of DispositivoReal
// unchanged, plus the desktop forms of `foto`, `abrirArchivo` and `alCalendario`.
class DispositivoEscritorio : public DispositivoReal {
    Q_OBJECT
public:
    using DispositivoReal::DispositivoReal;
    ~DispositivoEscritorio() override;

    // An image file instead of the camera.
    QCoro::Task<std::optional<Adjunto>> foto(qint64 maximo = kSinLimite) override;
    // The system's default program, through a file link, for the types that are only shown; any
    // other is saved where the person says and never opened.
    QCoro::Task<void> abrirArchivo(QString nombre, QByteArray bytes) override;
    // A calendar file, "cita.ics".
    QCoro::Task<bool> alCalendario(QDateTime inicio, std::optional<QString> lugar, qint64 minutos, QString descripcion,
                                   QString titulo) override;
};

// Device services of a view-as session: JSON files and offline copies live in memory only,
// so nothing of the viewed account reaches the disk; the preferences are first read from the wrapped
// device; everything else (temporary files, and later the device services) goes to the wrapped object.
class DispositivoAparte : public Dispositivo {
    Q_OBJECT
public:
    explicit DispositivoAparte(std::shared_ptr<Dispositivo> propio);
    ~DispositivoAparte() override;

    QCoro::Task<bool> guardarJson(QString nombre, Json mapa) override;
    QCoro::Task<Json> leerJson(QString nombre) override;
    QCoro::Task<void> guardarCache(QString ruta, QString texto) override;
    QCoro::Task<std::optional<QString>> leerCache(QString ruta) override;
    QCoro::Task<void> borrarCache() override;
    QCoro::Task<QString> temporal(QString nombre, QByteArray bytes) override;

    // Passed on to the wrapped object.
    QCoro::Task<std::optional<Adjunto>> foto(qint64 maximo = kSinLimite) override;
    QCoro::Task<QList<Adjunto>> galeria(qint64 maximo = kSinLimite) override;
    QCoro::Task<QList<Adjunto>> archivos(qint64 maximo = kSinLimite) override;
    QCoro::Task<void> abrirArchivo(QString nombre, QByteArray bytes) override;
    QCoro::Task<std::optional<QString>> guardarArchivo(QString nombre, QByteArray bytes) override;
    QCoro::Task<void> compartirTexto(QString texto, std::optional<QString> asunto = std::nullopt) override;
    QCoro::Task<void> compartirArchivo(QString nombre, QByteArray bytes, std::optional<QString> texto = std::nullopt) override;
    QCoro::Task<Posicion> ubicacion(bool fresca = false) override;
    QCoro::Task<void> dictar(std::function<void(QString)> alTexto, std::function<void()> alTerminar) override;
    QCoro::Task<void> pararDictado() override;
    QCoro::Task<void> empezarNotaVoz() override;
    QCoro::Task<std::optional<Adjunto>> terminarNotaVoz() override;
    QCoro::Task<void> cancelarNotaVoz() override;
    QCoro::Task<bool> alCalendario(QDateTime inicio, std::optional<QString> lugar, qint64 minutos, QString descripcion,
                                   QString titulo) override;
    QCoro::Task<bool> puedeBloquear() override;
    QCoro::Task<bool> desbloquear(QString motivo) override;
    // The viewed account hears nothing from outside and sets nothing on the desktop.
    QCoro::Task<std::optional<QString>> enlaceInicial() override;
    QCoro::Task<std::optional<Compartido>> recibidoInicial() override;
    QCoro::Task<void> ponerAtajos(QList<QPair<QString, QString>> atajos) override;
    QCoro::Task<void> ponerWidget(QString titulo, QStringList lineas) override;

    const std::shared_ptr<Dispositivo>& propio() const { return propio_; }

private:
    std::shared_ptr<Dispositivo> propio_;
    QHash<QString, Json> json_;
    QHash<QString, QString> copias_;
    QStringList usoCopias_; // most recently written or read first
};

Q_DECLARE_METATYPE(Compartido)
