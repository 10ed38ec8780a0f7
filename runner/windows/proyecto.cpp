/*
 * Builds the engine's three paths by joining text, without checking the disk.
 */
#include "motor.h"

namespace korvela::motor {

Proyecto::Proyecto(const std::wstring& carpeta)
    : recursos_(carpeta + L"\\recursos")
    , icu_(carpeta + L"\\icudtl.dat")
    , aplicacion_(carpeta + L"\\app.so")
{
}

} // namespace korvela::motor
