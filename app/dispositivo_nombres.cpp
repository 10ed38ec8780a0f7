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

bool ejecutable(const QString& nombre)
{
    // What Windows or a Linux desktop would run rather than show.
    static const QSet<QString> tipos = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("msi"),
        QStringLiteral("msp"), QStringLiteral("mst"), QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("cpl"),
        QStringLiteral("dll"), QStringLiteral("sys"), QStringLiteral("drv"), QStringLiteral("ocx"), QStringLiteral("lnk"),
        QStringLiteral("url"), QStringLiteral("hta"), QStringLiteral("reg"), QStringLiteral("inf"), QStringLiteral("ins"),
        QStringLiteral("isp"), QStringLiteral("msc"), QStringLiteral("ps1"), QStringLiteral("ps2"), QStringLiteral("psm1"),
        QStringLiteral("psd1"), QStringLiteral("ps1xml"), QStringLiteral("psc1"), QStringLiteral("vb"), QStringLiteral("vbs"),
        QStringLiteral("vbe"), QStringLiteral("js"), QStringLiteral("jse"), QStringLiteral("mjs"), QStringLiteral("ws"),
        QStringLiteral("wsf"), QStringLiteral("wsc"), QStringLiteral("wsh"), QStringLiteral("sct"), QStringLiteral("shb"),
        QStringLiteral("shs"), QStringLiteral("scf"), QStringLiteral("jar"), QStringLiteral("appref-ms"),
        QStringLiteral("application"), QStringLiteral("gadget"), QStringLiteral("msh"), QStringLiteral("mshxml"),
        QStringLiteral("library-ms"), QStringLiteral("settingcontent-ms"), QStringLiteral("appx"), QStringLiteral("msix"),
        QStringLiteral("appxbundle"), QStringLiteral("msixbundle"), QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("zsh"), QStringLiteral("csh"), QStringLiteral("ksh"), QStringLiteral("fish"), QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("flatpakref"),
        QStringLiteral("py"), QStringLiteral("pyw"), QStringLiteral("pyc"), QStringLiteral("pl"), QStringLiteral("rb"),
        QStringLiteral("php"), QStringLiteral("command"), QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("elf"),
        QStringLiteral("so"), QStringLiteral("out"), QStringLiteral("apk"), QStringLiteral("xpi")};
    const QString base = nombre.section(u'/', -1).section(u'\\', -1).trimmed();
    // Windows ignores trailing dots and spaces: "virus.exe." runs as "virus.exe".
    QString limpio = base;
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
