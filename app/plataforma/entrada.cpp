/*
 * Sorts start arguments into links and files, then either stores them until they are taken or
 * emits them as signals at once. Both entry points use the same parser, so a first start and a
 * later one accept the same arguments.
 */
#include "entrada.h"

#include <QFileInfo>
#include <QUrl>

ArgumentosEntrada leerArgumentos(const QStringList& argumentos)
{
    ArgumentosEntrada r;
    for (const QString& a : argumentos) {
        if (a.isEmpty() || a.startsWith(u'-'))
            continue;
        const QUrl url(a, QUrl::StrictMode);
        const QString esquema = url.scheme().toLower();
        if (esquema == QLatin1String("korvela") || esquema == QLatin1String("https") || esquema == QLatin1String("http")) {
            r.enlaces.append(a);
            continue;
        }
        const QString ruta = esquema == QLatin1String("file") ? url.toLocalFile() : a;
        const QFileInfo info(ruta);
        // A relative path would resolve against this process's working directory, which need not
        // be that of a later start.
        if (!ruta.isEmpty() && info.isAbsolute() && info.isFile())
            r.archivos.append(info.absoluteFilePath());
    }
    return r;
}

EntradaExterna& EntradaExterna::instancia()
{
    static auto* e = new EntradaExterna;
    return *e;
}

void EntradaExterna::arranque(const QStringList& argumentos)
{
    const ArgumentosEntrada a = leerArgumentos(argumentos);
    // Only the first link is kept for the start, while all files are.
    enlaceInicial_ = a.enlaces.isEmpty() ? std::nullopt : std::optional<QString>(a.enlaces.constFirst());
    archivosIniciales_ = a.archivos;
}

void EntradaExterna::otroArranque(const QStringList& argumentos)
{
    const ArgumentosEntrada a = leerArgumentos(argumentos);
    for (const QString& e : a.enlaces)
        Q_EMIT enlace(e);
    if (!a.archivos.isEmpty())
        Q_EMIT archivos(a.archivos);
}

std::optional<QString> EntradaExterna::tomarEnlaceInicial()
{
    // A plain move would leave the optional engaged; the exchange makes a second call give
    // nullopt.
    return std::exchange(enlaceInicial_, std::nullopt);
}

QStringList EntradaExterna::tomarArchivosIniciales()
{
    return std::exchange(archivosIniciales_, {});
}
