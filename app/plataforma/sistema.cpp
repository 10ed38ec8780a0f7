/*
 * Hands links, texts and files to the desktop through QDesktopServices. Sharing a text builds a
 * mailto: link and opens it; sharing a file opens its folder and then sends any text the same way.
 * actual() prefers the object given to poner() and falls back to one shared instance.
 */
#include "sistema.h"
#include "puesto.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrlQuery>

#ifdef Q_OS_WIN
#include <QDir>

#include "plataforma/marca_web_windows.h"
#endif

Sistema& Sistema::actual()
{
    if (Sistema* s = puestoDe<Sistema>())
        return *s;
    static auto* propio = new SistemaQt;
    return *propio;
}

void Sistema::poner(Sistema* sistema)
{
    puestoDe<Sistema>() = sistema;
}

QUrl correoParaCompartir(const QString& texto, const QString& asunto)
{
    QUrl correo(QStringLiteral("mailto:"));
    QUrlQuery q;
    if (!asunto.isEmpty())
        q.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(asunto)));
    // Encoded beforehand because QUrlQuery leaves a "+" as it is, which a mail program may read as
    // a space: "a+b & c" goes in as "a%2Bb%20%26%20c".
    q.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(texto)));
    correo.setQuery(q);
    return correo;
}

bool SistemaQt::abrir(const QUrl& enlace)
{
    return QDesktopServices::openUrl(enlace);
}

void SistemaQt::compartirTexto(const QString& texto, const QString& asunto)
{
    QDesktopServices::openUrl(correoParaCompartir(texto, asunto));
}

void SistemaQt::compartirArchivo(const QString& ruta, const QString& texto)
{
    // A file goes where the person can drag it into any program; the text travels by e-mail.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(ruta).absolutePath()));
    // A text of only spaces opens no e-mail.
    if (!texto.trimmed().isEmpty())
        compartirTexto(texto, {});
}

bool SistemaQt::marcarDescarga(const QString& ruta)
{
#ifdef Q_OS_WIN
    return escribirMarcaWeb(QDir::toNativeSeparators(ruta).toStdWString().c_str());
#else
    Q_UNUSED(ruta);
    return true;
#endif
}
