#pragma once
// The command line: the background switch and the arguments handed to the application code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvela::runner {

inline constexpr std::string_view kSegundoPlano = "--en-segundo-plano";
inline constexpr std::wstring_view kSegundoPlanoW = L"--en-segundo-plano";

// Longest argument read, in UTF-16 units.
inline constexpr std::size_t kMaxUnidadesArgumento = 32767;

// A second start looks for the switch anywhere in its raw command line, even inside another argument.
bool lineaPideSegundoPlano(std::wstring_view lineaCruda);
bool lineaPideSegundoPlano(std::string_view lineaCruda);

// The first start needs the switch as an argument of its own, exactly.
bool argumentosPidenSegundoPlano(const std::vector<std::string>& argumentos);

// Strict UTF-16 to UTF-8 of at most kMaxUnidadesArgumento units; nothing for a broken surrogate.
std::optional<std::string> utf16AUtf8(std::u16string_view texto);

// The split command line without the program path, each element in UTF-8; one that cannot be
// converted is passed on as an empty text so that the positions of the others hold.
std::vector<std::string> argumentosDeEntrada(const std::vector<std::u16string>& elementos);

} // namespace korvela::runner
