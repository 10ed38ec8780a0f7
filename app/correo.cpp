#include "correo.h"

#include <QStringList>
#include <QUrl>

QString enlaceCorreo(const QString& email, const std::optional<QString>& asunto, const std::optional<QString>& cuerpo)
{
    const auto cifrar = [](const QString& s) { return QString::fromLatin1(s.toUtf8().toPercentEncoding()); };
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    u.setPath(QString::fromLatin1(email.trimmed().toUtf8().toPercentEncoding("@")), QUrl::StrictMode);
    QStringList consulta;
    if (asunto)
        consulta << QStringLiteral("subject=") + cifrar(*asunto);
    if (cuerpo)
        consulta << QStringLiteral("body=") + cifrar(*cuerpo);
    if (!consulta.isEmpty())
        u.setQuery(consulta.join(QLatin1Char('&')), QUrl::StrictMode);
    return u.toString(QUrl::FullyEncoded);
}
