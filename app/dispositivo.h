#pragma once
// Device services (Parts 1.120 and 1.121). This file holds, for now, the storage of Part 1.120: named
// JSON files, offline copies of server answers and temporary files. The device services of Part 1.121
// (pickers, opening and sharing, location, dictation, voice notes, unlock, links) are added to these
// classes later: `Dispositivo` gains their pure virtual operations, `DispositivoReal` and
// `DispositivoEscritorio` implement them, `DispositivoAparte` passes them on.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "json.h"

// A file in memory: to upload, open or share.
struct Adjunto {
    QString nombre; // the file name with its extension
    QByteArray bytes;

    // The name ends in .jpg, .jpeg, .png, .webp, .gif or .heic, letter case ignored.
    bool esImagen() const;
};

// A failure of the device services that the user has to understand: `mensaje` is a ready Spanish text.
// Never sent to the error report (Part 1.101).
class FalloDispositivo : public std::exception {
public:
    explicit FalloDispositivo(QString m);
    const char* what() const noexcept override { return texto_.c_str(); }

    QString mensaje;

private:
    std::string texto_;
};

// The device services interface. All storage operations are asynchronous and never fail: a failed
// write leaves the previous file, a failed read gives an empty map or none.
class Dispositivo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Dispositivo() override;

    // Writes the named JSON file (an object with text keys), whole, flushed to disk.
    virtual QCoro::Task<void> guardarJson(QString nombre, Json mapa) = 0;
    // The named file's object, or a new empty object (missing, unreadable, broken or not an object).
    virtual QCoro::Task<Json> leerJson(QString nombre) = 0;
    // Stores the offline copy of a request path (query included): the answer's body text.
    virtual QCoro::Task<void> guardarCache(QString ruta, QString texto) = 0;
    // The stored copy of that path, or none.
    virtual QCoro::Task<std::optional<QString>> leerCache(QString ruta) = 0;
    // Deletes every offline copy.
    virtual QCoro::Task<void> borrarCache() = 0;
    // Writes a temporary file (to open, share or hand to the calendar) and returns its path. Failures
    // are not caught here (std::runtime_error); each caller says what they lead to.
    virtual QCoro::Task<QString> temporal(QString nombre, QByteArray bytes) = 0;

    // File key of a name or request path: every character other than A-Z, a-z, 0-9 becomes one "_".
    static QString claveArchivo(const QString& nombre);
    // Safe temporary file name: every run of characters other than A-Z, a-z, 0-9, "_", ".", "-" and
    // the space becomes one "_" (a name left empty, "." or ".." becomes "_").
    static QString nombreSeguro(const QString& nombre);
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
    // "korvela" subfolder of temporary files; empty means the platform's temporary folder. Tests pass
    // both, so that nothing touches the real home folder.
    explicit DispositivoReal(QString carpetaApp = {}, QString carpetaTemporal = {});
    // Writes what is still waiting (its waiters are not resumed).
    ~DispositivoReal() override;

    QCoro::Task<void> guardarJson(QString nombre, Json mapa) override;
    QCoro::Task<Json> leerJson(QString nombre) override;
    QCoro::Task<void> guardarCache(QString ruta, QString texto) override;
    QCoro::Task<std::optional<QString>> leerCache(QString ruta) override;
    QCoro::Task<void> borrarCache() override;
    QCoro::Task<QString> temporal(QString nombre, QByteArray bytes) override;

    // The application folder (or a subfolder of it), created with missing parents when missing.
    QString carpeta(const QString& sub = {});
    // Where the named JSON file and the offline copy of a path live.
    QString rutaJson(const QString& nombre);
    QString rutaCopia(const QString& ruta);

private:
    struct Escrituras;
    QString carpetaApp_;
    QString carpetaTemporal_;
    std::unique_ptr<Escrituras> escrituras_;
};

// The program's own device services on the desktop. It inherits every storage operation of
// DispositivoReal unchanged; the desktop forms of `foto`, `abrirArchivo` and `alCalendario`
// (Part 1.121) are added here later.
class DispositivoEscritorio : public DispositivoReal {
    Q_OBJECT
public:
    using DispositivoReal::DispositivoReal;
    ~DispositivoEscritorio() override;
};

// Device services of a view-as session (Part 1.115): JSON files and offline copies live in memory only,
// so nothing of the viewed account reaches the disk; the preferences are first read from the wrapped
// device; everything else (temporary files, and later the device services) goes to the wrapped object.
class DispositivoAparte : public Dispositivo {
    Q_OBJECT
public:
    explicit DispositivoAparte(std::shared_ptr<Dispositivo> propio);
    ~DispositivoAparte() override;

    QCoro::Task<void> guardarJson(QString nombre, Json mapa) override;
    QCoro::Task<Json> leerJson(QString nombre) override;
    QCoro::Task<void> guardarCache(QString ruta, QString texto) override;
    QCoro::Task<std::optional<QString>> leerCache(QString ruta) override;
    QCoro::Task<void> borrarCache() override;
    QCoro::Task<QString> temporal(QString nombre, QByteArray bytes) override;

    const std::shared_ptr<Dispositivo>& propio() const { return propio_; }

private:
    std::shared_ptr<Dispositivo> propio_;
    QHash<QString, Json> json_;
    QHash<QString, QString> copias_;
};
