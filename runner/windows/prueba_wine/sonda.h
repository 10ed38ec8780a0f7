#pragma once
// What the stand-in dwmapi.dll leaves for the run under Wine to read: Wine keeps nothing of a
// window's title-bar attributes, so the stand-in records each request on the window itself.

#include <windows.h>

// Created when the stand-in is loaded: tells the run that the program uses it and not Wine's own.
inline constexpr wchar_t kSondaCargada[] = L"Local\\KorvelaSondaBarra";
// Window properties: the last dark-mode value asked for, plus one (absent: never asked), and how
// many times it was asked.
inline constexpr wchar_t kPropiedadOscura[] = L"KorvelaSondaBarraOscura";
inline constexpr wchar_t kPropiedadLlamadas[] = L"KorvelaSondaBarraLlamadas";
// The attribute that darkens the title bar.
inline constexpr DWORD kAtributoModoOscuro = 20;
