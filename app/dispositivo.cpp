#include "dispositivo.h"

#include "plataforma/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <coroutine>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

// ---------------------------------------------------------------------------------------------------
// Adjunto, FalloDispositivo

bool Adjunto::esImagen() const
{
    static const QRegularExpression imagen(QStringLiteral("\\.(jpe?g|png|webp|gif|heic)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return imagen.match(nombre).hasMatch();
}

FalloDispositivo::FalloDispositivo(QString m) : mensaje(std::move(m)), texto_(mensaje.toStdString()) {}

// ---------------------------------------------------------------------------------------------------
// Dispositivo

Dispositivo::~Dispositivo() = default;

QCoro::Task<std::optional<QByteArray>> Dispositivo::leerJsonCrudo(QString nombre)
{
    // Files kept in memory are maps already: they are never damaged.
    QCoro::Task<Json> leido = leerJson(std::move(nombre));
    const Json mapa = co_await std::move(leido);
    co_return json::escribir(mapa);
}

QCoro::Task<bool> Dispositivo::apartarJson(QString) { co_return true; }

QCoro::Task<bool> Dispositivo::guardarJsonTexto(QString nombre, QByteArray texto)
{
    Json mapa = json::leer(texto);
    if (!mapa.is_object())
        co_return false;
    co_return co_await guardarJson(std::move(nombre), std::move(mapa));
}

QString Dispositivo::claveArchivo(const QString& nombre)
{
    QString r = nombre;
    for (QChar& c : r) {
        const ushort u = c.unicode();
        const bool letraOCifra = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (!letraOCifra)
            c = QLatin1Char('_');
    }
    return r;
}

QString Dispositivo::nombreSeguro(const QString& nombre)
{
    static const QRegularExpression otros(QStringLiteral("[^A-Za-z0-9_. -]+"));
    // Windows opens a device, not a file, under these names, whatever the extension: "nul.pdf" is NUL.
    static const QRegularExpression reservado(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9]) *(\\..*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString r = nombre;
    r.replace(otros, QStringLiteral("_"));
    if (r.isEmpty() || r == QLatin1String(".") || r == QLatin1String(".."))
        r = QStringLiteral("_");
    if (reservado.match(r).hasMatch())
        r.prepend(u'_');
    return r;
}

QString Dispositivo::mensajeNoGuardado(const QString& nombre)
{
    // One template with its gap, as the dictionaries hold it; the name is filled in as it is.
    return QStringLiteral("No se pudo guardar «{}» en este ordenador.").replace(QStringLiteral("{}"), nombre);
}

// ---------------------------------------------------------------------------------------------------
// Writing files

namespace {

// Writes the whole file through QSaveFile: the previous file stays until the new one is complete.
// sincronizar: flush the data to disk before the file replaces the previous one.
bool escribirArchivo(const QString& ruta, const QByteArray& bytes, bool sincronizar)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    if (sincronizar) {
#ifdef Q_OS_WIN
        const int r = _commit(f.handle());
#else
        const int r = ::fsync(f.handle());
#endif
        if (r != 0) {
            f.cancelWriting();
            f.commit();
            return false;
        }
    }
    return f.commit();
}

} // namespace

// The queue of writes: one entry per file that waits to be written, holding the last requested state.
struct DispositivoReal::Escrituras {
    struct Esperando {
        std::coroutine_handle<> h;
        bool* escrito;
    };
    struct Encargo {
        QByteArray bytes;
        bool sincronizar = false;
        std::vector<Esperando> esperando;
    };

    // Awaited by the writer: completes once the state it asked for (or a newer one) was written,
    // with whether that write reached the disk.
    struct Turno {
        Escrituras* e;
        QString ruta;
        bool escrito = true;
        bool await_ready() const noexcept { return !e->pendientes.contains(ruta); }
        void await_suspend(std::coroutine_handle<> h) { e->pendientes[ruta].esperando.push_back({h, &escrito}); }
        bool await_resume() const noexcept { return escrito; }
    };

    explicit Escrituras(QObject* c) : contexto(c) {}

    Turno pedir(const QString& ruta, QByteArray bytes, bool sincronizar)
    {
        auto it = pendientes.find(ruta);
        if (it == pendientes.end()) {
            it = pendientes.insert(ruta, Encargo{});
            QMetaObject::invokeMethod(
                contexto, [this, ruta] { escribir(ruta); }, Qt::QueuedConnection);
        }
        it->bytes = std::move(bytes);
        it->sincronizar = it->sincronizar || sincronizar;
        return Turno{this, ruta};
    }

    void escribir(const QString& ruta)
    {
        auto it = pendientes.find(ruta);
        if (it == pendientes.end())
            return; // dropped by borrarCache
        Encargo encargo = std::move(*it);
        pendientes.erase(it);
        const bool bien = escribirArchivo(ruta, encargo.bytes, encargo.sincronizar);
        for (const Esperando& w : encargo.esperando) {
            *w.escrito = bien;
            w.h.resume();
        }
    }

    // Drops the writes that wait under a folder; their waiters complete.
    void descartarBajo(const QString& carpeta)
    {
        const QString prefijo = carpeta + QLatin1Char('/');
        std::vector<std::coroutine_handle<>> despertar;
        for (auto it = pendientes.begin(); it != pendientes.end();) {
            if (it.key().startsWith(prefijo)) {
                for (const Esperando& w : it->esperando)
                    despertar.push_back(w.h);
                it = pendientes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto h : despertar)
            h.resume();
    }

    std::optional<QByteArray> pendiente(const QString& ruta) const
    {
        auto it = pendientes.constFind(ruta);
        if (it == pendientes.constEnd())
            return std::nullopt;
        return it->bytes;
    }

    void terminarTodo()
    {
        for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it)
            escribirArchivo(it.key(), it->bytes, it->sincronizar);
        pendientes.clear();
    }

    QObject* contexto;
    QHash<QString, Encargo> pendientes;
};

// ---------------------------------------------------------------------------------------------------
// DispositivoReal

DispositivoReal::DispositivoReal(QString carpetaApp, QString carpetaTemporal)
    : carpetaApp_(std::move(carpetaApp)), carpetaTemporal_(std::move(carpetaTemporal)),
      escrituras_(std::make_unique<Escrituras>(this))
{
    escucharEntrada();
}

DispositivoReal::~DispositivoReal() { escrituras_->terminarTodo(); }

QString DispositivoReal::carpeta(const QString& sub)
{
    if (carpetaApp_.isEmpty()) {
        carpetaApp_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (carpetaApp_.isEmpty())
            carpetaApp_ = QDir::homePath() + QStringLiteral("/.korvela");
    }
    const QString destino = sub.isEmpty() ? carpetaApp_ : carpetaApp_ + QLatin1Char('/') + sub;
    if (!QFileInfo::exists(destino))
        QDir().mkpath(destino);
    return destino;
}

QString DispositivoReal::rutaJson(const QString& nombre)
{
    return carpeta() + QLatin1Char('/') + claveArchivo(nombre) + QStringLiteral(".json");
}

QString DispositivoReal::rutaCopia(const QString& ruta)
{
    // The query is set apart by "-", which claveArchivo never writes, so the copies of one path are
    // the files that start with its key and "-".
    const qsizetype q = ruta.indexOf(u'?');
    const QString clave = q < 0 ? claveArchivo(ruta) : claveArchivo(ruta.left(q)) + u'-' + claveArchivo(ruta.mid(q + 1));
    return carpeta(QStringLiteral("visto")) + QLatin1Char('/') + clave + QStringLiteral(".json");
}

QCoro::Task<bool> DispositivoReal::guardarJson(QString nombre, Json mapa)
{
    const QString ruta = rutaJson(nombre);
    co_return co_await escrituras_->pedir(ruta, json::escribir(mapa), true);
}

QCoro::Task<bool> DispositivoReal::guardarJsonTexto(QString nombre, QByteArray texto)
{
    const QString ruta = rutaJson(nombre);
    co_return co_await escrituras_->pedir(ruta, std::move(texto), true);
}

QCoro::Task<std::optional<QByteArray>> DispositivoReal::leerJsonCrudo(QString nombre)
{
    const QString ruta = rutaJson(nombre);
    if (auto p = escrituras_->pendiente(ruta))
        co_return *p;
    if (!QFileInfo::exists(ruta))
        co_return std::nullopt;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        co_return QByteArray();
    co_return f.readAll();
}

QCoro::Task<bool> DispositivoReal::apartarJson(QString nombre)
{
    const QString ruta = rutaJson(nombre);
    if (!QFileInfo::exists(ruta))
        co_return true;
    const QString base = ruta + QStringLiteral(".danada-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = base;
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = base + u'-' + QString::number(n);
    co_return QFile::rename(ruta, destino);
}

QCoro::Task<Json> DispositivoReal::leerJson(QString nombre)
{
    const QString ruta = rutaJson(nombre);
    QByteArray bytes;
    if (auto p = escrituras_->pendiente(ruta)) {
        bytes = *p;
    } else {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            co_return Json::object();
        bytes = f.readAll();
    }
    Json j = json::leer(bytes);
    if (!j.is_object())
        co_return Json::object();
    co_return j;
}

QCoro::Task<void> DispositivoReal::guardarCache(QString ruta, QString texto)
{
    const QString archivo = rutaCopia(ruta);
    co_await escrituras_->pedir(archivo, texto.toUtf8(), false);
    podarCopias(archivo);
}

QCoro::Task<std::optional<QString>> DispositivoReal::leerCache(QString ruta)
{
    const QString archivo = rutaCopia(ruta);
    if (auto p = escrituras_->pendiente(archivo))
        co_return QString::fromUtf8(*p);
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    // A copy that is read is in use: it goes last when the folder is trimmed.
    f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    co_return QString::fromUtf8(f.readAll());
}

void DispositivoReal::podarCopias(const QString& nueva)
{
    const QDir visto(carpeta(QStringLiteral("visto")));
    // The copies of the same path with other queries, newest first; the one just written stays.
    const QString nombre = QFileInfo(nueva).fileName();
    if (const qsizetype guion = nombre.indexOf(u'-'); guion > 0) {
        const QFileInfoList hermanas =
            visto.entryInfoList({nombre.left(guion + 1) + QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Time);
        int n = 1;
        for (const QFileInfo& c : hermanas)
            if (c.fileName() != nombre && ++n > kMaxCopiasPorRuta)
                QFile::remove(c.filePath());
    }
    // Newest first: the copies past the limits are the least recently written or read.
    const QFileInfoList copias = visto.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Time);
    qint64 bytes = 0;
    int n = 0;
    for (const QFileInfo& c : copias) {
        bytes += c.size();
        if (++n > kMaxCopias || bytes > kMaxBytesCopias)
            QFile::remove(c.filePath());
    }
}

QCoro::Task<void> DispositivoReal::borrarCache()
{
    const QString visto = carpeta(QStringLiteral("visto"));
    // A copy still waiting to be written would bring the folder back with the closed session's data.
    escrituras_->descartarBajo(visto);
    QDir dir(visto);
    if (dir.exists())
        dir.removeRecursively();
    co_return;
}

QString DispositivoReal::carpetaTemporal() const
{
    if (!carpetaTemporal_.isEmpty())
        return carpetaTemporal_;
    // The user's own cache rather than the shared temporary folder, where anyone may get there first.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/korvela") : cache;
}

QString DispositivoReal::carpetaPrivada()
{
    // Checked at every use: someone may have made it, or changed it, since the last one.
    const QString dir = carpetaTemporal() + QStringLiteral("/korvela");
    QDir().mkpath(carpetaTemporal());
    const QFileDevice::Permissions propio = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFileInfo::exists(dir) && !QFileInfo(dir).isSymLink())
        QDir().mkdir(dir, propio);
    const QFileInfo info(dir);
    if (info.isSymLink() || !info.isDir())
        return {};
#ifndef Q_OS_WIN
    if (info.ownerId() != ::geteuid())
        return {};
    const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if ((info.permissions() & otros) && !QFile::setPermissions(dir, propio))
        return {};
#endif
    return dir;
}

QString DispositivoReal::escribirTemporal(const QString& nombre, const QByteArray& bytes)
{
    // The message names the file as the person knows it, never a path of this machine.
    const QString dir = carpetaPrivada();
    if (dir.isEmpty())
        throw FalloDispositivo(mensajeNoGuardado(nombre));
    const QString ruta = dir + QLatin1Char('/') + nombreSeguro(nombre);
    if (!escribirArchivo(ruta, bytes, true))
        throw FalloDispositivo(mensajeNoGuardado(nombre));
    return ruta;
}

void DispositivoReal::guardarDescarga(const QString& ruta, const QString& nombre, const QByteArray& bytes)
{
    if (!escribirArchivo(ruta, bytes, true))
        throw FalloDispositivo(mensajeNoGuardado(nombre));
    Sistema::actual().marcarDescarga(ruta);
}

QCoro::Task<QString> DispositivoReal::temporal(QString nombre, QByteArray bytes)
{
    co_return escribirTemporal(nombre, bytes);
}

DispositivoEscritorio::~DispositivoEscritorio() = default;

// ---------------------------------------------------------------------------------------------------
// DispositivoAparte

DispositivoAparte::DispositivoAparte(std::shared_ptr<Dispositivo> propio) : propio_(std::move(propio)) {}

DispositivoAparte::~DispositivoAparte() = default;

QCoro::Task<bool> DispositivoAparte::guardarJson(QString nombre, Json mapa)
{
    json_.insert(nombre, std::move(mapa));
    co_return true;
}

QCoro::Task<Json> DispositivoAparte::leerJson(QString nombre)
{
    if (auto it = json_.constFind(nombre); it != json_.constEnd())
        co_return Json(*it); // a copy: see espera.h on co_return
    if (nombre == QLatin1String("preferencias") && propio_)
        co_return co_await propio_->leerJson(nombre);
    co_return Json::object();
}

namespace {
QString rutaCopiaSinConsulta(const QString& ruta) { return ruta.left(ruta.indexOf(u'?')); }
} // namespace

QCoro::Task<void> DispositivoAparte::guardarCache(QString ruta, QString texto)
{
    copias_.insert(ruta, std::move(texto));
    usoCopias_.removeOne(ruta);
    usoCopias_.prepend(ruta);
    // The same bound per path as on disk: the least recently used queries of this path go.
    if (ruta.contains(u'?')) {
        const QString base = rutaCopiaSinConsulta(ruta);
        int n = 0;
        for (qsizetype i = 0; i < usoCopias_.size();) {
            const QString& otra = usoCopias_.at(i);
            if (otra.contains(u'?') && rutaCopiaSinConsulta(otra) == base && ++n > kMaxCopiasPorRuta) {
                copias_.remove(otra);
                usoCopias_.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    co_return;
}

QCoro::Task<std::optional<QString>> DispositivoAparte::leerCache(QString ruta)
{
    if (auto it = copias_.constFind(ruta); it != copias_.constEnd()) {
        usoCopias_.removeOne(ruta);
        usoCopias_.prepend(ruta);
        co_return QString(*it);
    }
    co_return std::nullopt;
}

QCoro::Task<void> DispositivoAparte::borrarCache()
{
    copias_.clear();
    usoCopias_.clear();
    co_return;
}

QCoro::Task<QString> DispositivoAparte::temporal(QString nombre, QByteArray bytes)
{
    co_return co_await propio_->temporal(std::move(nombre), std::move(bytes));
}
