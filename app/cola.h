#pragma once
// The offline outbox: writes made without connection, kept on disk and resent in order
// with the key they were born with, so the server applies each one once.

#include "json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class Dispositivo;

// One parked write.
struct Pendiente {
    QString id; // idempotency key, also the identity
    QString ruta;
    Json datos = Json::object();
    QString titulo;
    QDateTime creado;
    std::optional<QString> error; // set once it failed for good; never sent again
    // The account that made it. Empty for items written before owners were recorded:
    // those go out under whichever account is signed in.
    QString dueno;

    bool fallido() const { return error.has_value(); }
    // Whether the account `cuenta` may see and send it.
    bool esDe(const QString& cuenta) const { return dueno.isEmpty() || dueno == cuenta; }

    Json aJson() const;
    // aJson() as the file holds it, written once and kept while the item sits unchanged in the outbox:
    // saving the outbox joins these instead of writing every item's data again.
    QByteArray texto() const;
    static std::optional<Pendiente> deJson(const Json& v);

    // The kept text; empty until texto() is first asked. The outbox clears it when it marks the item
    // and when an item is added, so a changed copy is never written with its old text.
    mutable std::shared_ptr<const QByteArray> textoGuardado;
};

// The outbox could not take or keep a change: `mensaje` is the Spanish text to show. The change is
// undone in memory too, so what the person sees is what the file holds.
class ColaNoGuardada : public std::exception {
public:
    explicit ColaNoGuardada(QString m) : mensaje(std::move(m)), texto_(mensaje.toStdString()) {}
    const char* what() const noexcept override { return texto_.c_str(); }

    QString mensaje;

private:
    std::string texto_;
};

class ColaSalida : public QObject {
    Q_OBJECT
public:
    // Where the outbox lives: the file "cola".
    struct Almacen {
        // The file as it is; none when there is none.
        std::function<QCoro::Task<std::optional<QByteArray>>()> leer;
        // Writes the whole outbox, given as the file's text; false when it did not reach the disk.
        std::function<QCoro::Task<bool>(QByteArray)> guardar;
        // Moves a file that does not read aside, kept for a person; false when it could not.
        std::function<QCoro::Task<bool>()> apartar;
    };

    // What a resend does with one item: none when delivered, `sinRed()` to stop the run,
    // any other text is the reason it failed for good.
    using Envio = std::function<QCoro::Task<std::optional<QString>>(Pendiente)>;

    static constexpr int maximo = 50;
    static constexpr int tituloMaximo = 80;
    static constexpr qint64 caducidadSegundos = 7 * 24 * 3600;

    // Over the device storage's JSON file "cola".
    explicit ColaSalida(std::shared_ptr<Dispositivo> dispositivo, QObject* padre = nullptr);
    explicit ColaSalida(Almacen almacen, QObject* padre = nullptr);

    // Reads the file the first time; every later call waits until that read is done. A file that
    // does not read is moved aside before anything is written, its readable items are kept, and
    // `tomarAviso` tells it once.
    QCoro::Task<void> cargar();
    // Parks a write and waits until it is on disk. A full outbox makes room from items that will
    // never go out (failed, or past seven days), oldest first; when every item still waits, the new
    // one is refused. Fails with ColaNoGuardada, the outbox unchanged, when it cannot be kept.
    QCoro::Task<void> anadir(Pendiente p);
    // Fails with ColaNoGuardada, the item back in place, when the change cannot be written.
    QCoro::Task<void> quitar(QString id);
    // Resends the waiting items of `cuenta`, in order; the number delivered.
    QCoro::Task<int> mandar(Envio envio, QString cuenta);

    int porMandar() const;
    int porMandar(const QString& cuenta) const;
    int fallidos(const QString& cuenta) const;
    const QList<Pendiente>& items() const { return items_; }
    QList<Pendiente> itemsDe(const QString& cuenta) const;
    bool cargada() const { return cargada_; }
    bool mandando() const { return mandando_; }

    // The clock; tests move it.
    std::function<QDateTime()> ahora = [] { return QDateTime::currentDateTime(); };

    static QString clave();
    static QString cortarTitulo(const QString& titulo);
    static QString sinRed() { return QStringLiteral("sin_red"); }
    static QString mensajeCaducado() { return QStringLiteral("Llevaba más de 7 días sin poder mandarse."); }
    // Why a write without connection was not parked.
    static QString mensajeLlena(const QString& titulo);
    static QString mensajeNoGuardado(const QString& titulo);
    // Why a removal did not stick.
    static QString mensajeQuitarNoGuardado();

    // What the person must hear once about the file (it was damaged), then nothing.
    std::optional<QString> tomarAviso() { return std::exchange(aviso_, std::nullopt); }
    // What a resend makes of a failed POST: `sinRed()` for no answer or a status worth
    // retrying later (401, 409, 429, 5xx), else the server's message.
    static QString resultadoFallo(int codigo, bool sinRespuesta, const QString& mensaje);

    Json aJson() const;
    // The file's text of aJson(), from the items' kept texts.
    QByteArray aTexto() const;

Q_SIGNALS:
    void cambiado();
    void leida();
    void escrita();

private:
    QCoro::Task<void> guardar();
    // The same, false instead of ColaNoGuardada.
    QCoro::Task<bool> guardado();
    // Moves a damaged file aside; `porApartar_` says whether it is still in place.
    QCoro::Task<void> apartar();
    QCoro::Task<void> guardarSinEsperar();
    void marcar(const QString& id, const QString& error);
    bool caducado(const Pendiente& p) const;
    // Drops what will never go out until there is room; the dropped, or none when there is no room.
    std::optional<QList<Pendiente>> hacerSitio();

    Almacen almacen_;
    QList<Pendiente> items_;
    bool cargada_ = false;
    bool leyendo_ = false;
    bool mandando_ = false;
    // A damaged file is still in place (moving it aside failed): nothing is written over it.
    bool porApartar_ = false;
    std::optional<QString> aviso_;
    // Saves are coalesced: one write at a time, and each waiter returns once a write that
    // began after its change is on disk.
    quint64 pedidas_ = 0;
    quint64 escritas_ = 0;
    bool escribiendo_ = false;
};
