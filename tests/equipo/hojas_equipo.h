#pragma once
// Choosing a row of a bottom sheet as a person would.

#include <QtTest>

#include "pantalla_prueba.h"
#include "widgets/tarjetas_web.h"

// Waits for the sheet and its row, then taps the row.
inline void tocarEnHojaEquipo(PantallaPrueba& p, const QString& hoja, const QString& fila)
{
    QDialog* d = nullptr;
    QTRY_VERIFY((d = p.dialogo(hoja)));
    Tocable* f = nullptr;
    QTRY_VERIFY((f = p.control<Tocable>(fila, d)));
    f->tocar();
}
