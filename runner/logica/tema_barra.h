#pragma once
// The title bar follows the user's light or dark apps setting.

#include <cstdint>
#include <optional>

namespace korvela::runner {

// From the registry value "AppsUseLightTheme" (nothing when it could not be read): whether the
// title bar goes dark, or nothing to keep the system default.
inline std::optional<bool> barraDeTituloOscura(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

} // namespace korvela::runner
