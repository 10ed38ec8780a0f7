/*
 * Moves the process's home and temporary folders into a throwaway one when the application object
 * is built, or at the first CarpetaPrueba if that comes sooner, and gives each CarpetaPrueba a
 * folder of its own to read and write by relative path. DiscoLleno works on the whole process,
 * through its file size limit.
 */
#include "carpeta_prueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace soporte {

void aislar()
{
    static std::unique_ptr<QTemporaryDir> hogar;
    if (hogar)
        return;
    // Built before TMPDIR changes below, because QDir::tempPath() reads that variable and this
    // folder needs a parent that already exists.
    hogar = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korvela-prueba-XXXXXX"));
    const QByteArray h = hogar->path().toUtf8();
    qputenv("HOME", h);
    qputenv("XDG_DATA_HOME", h + "/datos");
    qputenv("XDG_CONFIG_HOME", h + "/config");
    qputenv("XDG_CACHE_HOME", h + "/cache");
    qputenv("TMPDIR", h + "/tmp");
    QDir().mkpath(QString::fromUtf8(h + "/tmp"));
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace soporte

namespace {
void aislarAlEmpezar() { soporte::aislar(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(aislarAlEmpezar)

CarpetaPrueba::CarpetaPrueba() { soporte::aislar(); }

std::shared_ptr<DispositivoEscritorio> CarpetaPrueba::dispositivo()
{
    if (!dispositivo_)
        dispositivo_ = std::make_shared<DispositivoEscritorio>(app(), temporal());
    return dispositivo_;
}

void CarpetaPrueba::escribir(const QString& relativa, const QByteArray& bytes) const
{
    const QString r = archivo(relativa);
    QDir().mkpath(QFileInfo(r).absolutePath());
    QFile f(r);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("CarpetaPrueba: no se pudo escribir %s", qPrintable(r));
}

QByteArray CarpetaPrueba::leer(const QString& relativa) const
{
    QFile f(archivo(relativa));
    // A file that cannot be opened reads as empty, just like an empty one; existe() tells a
    // missing file apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool CarpetaPrueba::existe(const QString& relativa) const { return QFileInfo::exists(archivo(relativa)); }

DiscoLleno::DiscoLleno(long long bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit l{};
    getrlimit(RLIMIT_FSIZE, &l);
    anterior_ = l.rlim_cur;
    // Only the soft limit moves: an unprivileged process can raise it again up to the hard one,
    // which the destructor relies on.
    l.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &l);
}

DiscoLleno::~DiscoLleno()
{
    rlimit l{};
    getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = static_cast<rlim_t>(anterior_);
    setrlimit(RLIMIT_FSIZE, &l);
}
