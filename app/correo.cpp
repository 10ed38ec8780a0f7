#include "correo.h"

#include <QStringList>
#include <QUrl>

#include "rutas.h"

QString enlaceCorreo(const QString& email, const std::optional<QString>& asunto, const std::optional<QString>& cuerpo)
{
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    u.setPath(QString::fromLatin1(email.trimmed().toUtf8().toPercentEncoding("@")), QUrl::StrictMode);
    QStringList consulta;
    if (asunto)
        consulta << QStringLiteral("subject=") + rutas::consulta(*asunto);
    if (cuerpo)
        consulta << QStringLiteral("body=") + rutas::consulta(*cuerpo);
    if (!consulta.isEmpty())
        u.setQuery(consulta.join(QLatin1Char('&')), QUrl::StrictMode);
    return u.toString(QUrl::FullyEncoded);
}
