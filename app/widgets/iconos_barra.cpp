/*
 * Takes the back and reload icons from the given style and looks up other names in the icon theme.
 */
#include "widgets/iconos_barra.h"

#include <QStyle>

QIcon iconoBarra(const QString& nombre, const QStyle* estilo)
{
    if (nombre == QLatin1String("arrow_back"))
        return estilo->standardIcon(QStyle::SP_ArrowBack);
    if (nombre == QLatin1String("refresh"))
        return estilo->standardIcon(QStyle::SP_BrowserReload);
    return QIcon::fromTheme(nombre);
}
