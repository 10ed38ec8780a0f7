#include "dispositivo_nombres.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace nombres {

QString foto(const QString& archivo, const QDateTime& cuando)
{
    const QString base = archivo.section(u'/', -1).section(u'\\', -1);
    const qsizetype punto = base.lastIndexOf(u'.');
    const QString extension = punto < 0 ? QStringLiteral("jpg") : base.mid(punto + 1).toLower();
    return QStringLiteral("foto-") + cuando.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'.' + extension;
}

QString enGaleria(const QString& nombreFoto, int n)
{
    if (!nombreFoto.startsWith(QLatin1String("foto-")))
        return nombreFoto;
    return QStringLiteral("foto%1-").arg(n) + nombreFoto.mid(5);
}

bool soloSeVe(const QString& nombre)
{
    // Types that a default program only shows: pictures, PDF, sound, video, plain text, and office
    // documents of the formats that cannot hold macros. Everything else may run code when opened
    // (programs, scripts, installers, disk images, help files, web pages, SVG, macro documents...).
    static const QSet<QString> tipos = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("webp"),
        QStringLiteral("bmp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("avif"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("pdf"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("wav"), QStringLiteral("ogg"), QStringLiteral("oga"), QStringLiteral("opus"), QStringLiteral("flac"),
        QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"), QStringLiteral("webm"), QStringLiteral("avi"),
        QStringLiteral("mkv"), QStringLiteral("3gp"), QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("txt"),
        QStringLiteral("csv"), QStringLiteral("log"), QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("pptx"),
        QStringLiteral("odt"), QStringLiteral("ods"), QStringLiteral("odp")};
    QString limpio = nombre.section(u'/', -1).section(u'\\', -1);
    // Windows ignores trailing dots and spaces: "virus.exe." runs as "virus.exe".
    while (limpio.endsWith(u'.') || limpio.endsWith(u' '))
        limpio.chop(1);
    const qsizetype punto = limpio.lastIndexOf(u'.');
    if (punto < 0)
        return false;
    return tipos.contains(limpio.mid(punto + 1).toLower());
}

bool dentroDe(const QString& carpeta, const QString& ruta)
{
    const QString raiz = QFileInfo(carpeta).canonicalFilePath();
    const QFileInfo info(ruta);
    if (raiz.isEmpty() || !info.exists())
        return false;
    const QString real = info.canonicalFilePath();
    return !real.isEmpty() && info.isFile() && !info.isSymLink() && QFileInfo(real).absolutePath() == raiz;
}

QString notaVoz(const QString& carpetaTemporal, qint64 msDesde1970)
{
    return carpetaTemporal + QStringLiteral("/nota-de-voz-") + QString::number(msDesde1970) + QStringLiteral(".m4a");
}

} // namespace nombres
