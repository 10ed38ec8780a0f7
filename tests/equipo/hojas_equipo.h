#pragma once
// Choosing a row of a bottom sheet as a person would.

#include <QtTest>

#include "pantalla_prueba.h"
#include "widgets/tarjetas_web.h"

// Waits for the sheet and its choice, then taps it: a row, or a button where the sheet offers one.
inline void tocarEnHojaEquipo(PantallaPrueba& p, const QString& hoja, const QString& fila)
{
    QDialog* d = nullptr;
    QTRY_VERIFY((d = p.dialogo(hoja)));
    QWidget* f = nullptr;
    QTRY_VERIFY((f = p.control(fila, d)));
    if (auto* b = qobject_cast<QAbstractButton*>(f))
        b->click();
    else if (auto* t = qobject_cast<Tocable*>(f))
        t->tocar();
    else
        QFAIL(qPrintable(QStringLiteral("Ni fila ni botón: ") + fila));
}
