#pragma once
// The service's own web site: the host of the build's base address.

#include <QString>
#include <QUrl>

namespace sitio {

// The site's host without a leading "www.", e.g. "korvela.es".
inline const QString& dominio()
{
    static const QString d = [] {
        QString h = QUrl(QStringLiteral(KORVELA_URL)).host();
        if (h.startsWith(QLatin1String("www.")))
            h.remove(0, 4);
        return h;
    }();
    return d;
}

} // namespace sitio
