#pragma once
// What the working-day tests share: a today answer, waiting for a dialog by name, the fixed clock.

#include <QtTest>

#include <QDialog>
#include <memory>

#include "json.h"
#include "pantalla_prueba.h"
#include "reloj.h"
#include "soporte.h"

// Tuesday 24 November 2026, 10:20 local time.
inline QDateTime ahoraDia() { return QDateTime(QDate(2026, 11, 24), QTime(10, 20)); }
inline void fijarRelojDia(const QDateTime& ahora = ahoraDia()) { ponerReloj([ahora] { return ahora; }); }

// A test's window on the fixed clock, and its end: the clock back, the session gone, nothing escaped.
inline std::unique_ptr<PantallaPrueba> empezarPruebaDia()
{
    fijarRelojDia();
    return std::make_unique<PantallaPrueba>();
}
inline void terminarPruebaDia(std::unique_ptr<PantallaPrueba>& p)
{
    ponerReloj({});
    QVERIFY(p->soltar());
    QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join('\n')));
    p.reset();
}

// The dialog of that name once it shows (null after the wait).
inline QDialog* dialogoDia(PantallaPrueba& p, const QString& nombre)
{
    QDialog* d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = p.dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
    return d;
}

// A today answer with nothing but its counters.
inline Json diaSencillo()
{
    return Json::parse(R"({"ok":true,"resumen":{"responder":0,"personas":0}})");
}

// Requests of a method and path received so far.
inline int pedidasDia(PantallaPrueba& p, const QByteArray& metodo, const QString& ruta)
{
    return static_cast<int>(p.servidor().recibidasDe(metodo, ruta).size());
}
