#pragma once
// The look shared by every code view: dark background, monospace text, fixed row height.

#include <QColor>
#include <QFont>

namespace EstiloCodigo {

inline constexpr double altoFila = 13 * 1.45; // 18.85 logical pixels per line
inline constexpr double tamano = 13;

inline QColor fondo() { return QColor::fromRgba(0xFF272822); }
inline QColor fondoActual() { return QColor::fromRgba(0xFF49483E); }
inline QColor fondoMarcada() { return QColor::fromRgba(0xFF3E3D32); }
inline QColor secundario() { return QColor::fromRgba(0xFF90908A); }
inline QColor texto() { return QColor::fromRgba(0xFFF8F8F2); }
inline QColor barra() { return QColor::fromRgba(0xFF1E1F1C); }
inline QColor caraTecla() { return QColor::fromRgba(0xFF33342D); }
inline QColor seleccion() { return QColor::fromRgba(0xFF264F78); }

// The monospace face in a size given in logical pixels.
QFont fuente(double pixeles = tamano);

} // namespace EstiloCodigo
