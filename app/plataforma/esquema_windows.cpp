#include "plataforma/esquema.h"

#include <QSettings>

namespace esquema {

bool sistemaOscuro()
{
    const QSettings personalizar(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // Missing value: Windows shows apps light.
    return personalizar.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
}

} // namespace esquema
