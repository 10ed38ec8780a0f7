#pragma once
// The system's light or dark preference (Qt 6.4 cannot tell it).

#include <optional>

namespace esquema {

// True when the system asks for dark. On Linux the desktop portal decides, then the palette's lightness;
// on Windows the registry value AppsUseLightTheme. Read it before applying our own palette.
bool sistemaOscuro();

// The portal's "color-scheme" value: 1 dark, 2 light, anything else no preference.
std::optional<bool> deValorPortal(unsigned valor);

} // namespace esquema
