#pragma once
// What the time clock's screen tests share: week answers for both views, a position source that hangs
// until the test answers, and the pickers answered as a person would.

#include <QtTest>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTimeEdit>

#include "datos_prueba.h"
#include "pantalla_prueba.h"
#include "plataforma/posicion.h"
#include "tareas.h"

namespace equipoPrueba {

// A week answer of the manager view, with one of each thing.
inline Json semanaJefe()
{
    return objeto({
        {"ok", true},
        {"manda", true},
        {"yo_id", 7},
        {"yo", objeto({{"dentro", false}, {"minutos_mes", 125}})},
        {"personas", Json::array({objeto({{"id", 7}, {"nombre", "Marta"}}), objeto({{"id", 8}, {"nombre", "Luis"}})})},
        {"sitio_fichaje", true},
        {"sitios", Json::array({objeto({{"local_id", nullptr}, {"nombre", nullptr}, {"radio", 150}})})},
        {"locales", Json::array({objeto({{"id", 1}, {"nombre", "Centro"}})})},
        {"equipo", Json::array({objeto({{"nombre", "Luis"}, {"dentro", true}, {"desde", "2025-05-05T08:00:00"}, {"minutos_mes", 480}})})},
        {"mes", "2025-05"},
        {"cambios", Json::array({objeto({{"id", 4}, {"de", "Luis"}, {"a", "Marta"}, {"a_user_id", 7}, {"estado", "aceptado"}})})},
        {"turnos", Json::array({objeto({{"id", 31}, {"user_id", 8}, {"nombre", "Luis"}, {"inicio", "2025-05-05T09:00:00"},
                                         {"fin", "2025-05-05T15:00:00"}, {"cambio", nullptr}})})},
        {"libres_semana", Json::array()},
        {"dias_libres", Json::array({objeto({{"id", 12}, {"nombre", "Luis"}, {"desde", "2025-05-20"}, {"hasta", "2025-05-21"},
                                             {"tipo_texto", "Vacaciones"}, {"estado", "pedido"}, {"nota", ""}, {"motivo", ""}, {"mio", false}})})},
        {"tipos_libre", objeto({{"vacaciones", "Vacaciones"}, {"libre", "Día libre"}})},
        {"listas", Json::array()},
        {"todas_listas", Json::array()},
    });
}

// The same week in the employee view (Luis, id 8).
inline Json semanaEmpleado()
{
    Json r = semanaJefe();
    r["manda"] = false;
    r["yo_id"] = 8;
    r.erase("sitios");
    r["cambios"] = Json::array();
    return r;
}

// A position source whose answer waits for the test.
class PosicionColgada : public FuentePosicion {
public:
    QCoro::Task<Lectura> pedir(int) override
    {
        ++pedidas;
        auto espera = respuesta.esperar();
        co_return co_await espera;
    }
    std::optional<QGeoCoordinate> ultima() override { return std::nullopt; }
    int pedidas = 0;
    Promesa<Lectura> respuesta;
};

// Picks a day in the open day picker, then a time in the time picker.
inline bool elegirDiaYHora(PantallaPrueba& p, QDate dia, QTime hora)
{
    if (!QTest::qWaitFor([&] { return p.dialogo(QStringLiteral("selector-dia")) != nullptr; }, 10000))
        return false;
    QDialog* d = p.dialogo(QStringLiteral("selector-dia"));
    d->findChild<QCalendarWidget*>(QStringLiteral("calendario"))->setSelectedDate(dia);
    d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
    return [&] {
        if (!QTest::qWaitFor([&] { return p.dialogo(QStringLiteral("selector-hora")) != nullptr; }, 10000))
            return false;
        QDialog* h = p.dialogo(QStringLiteral("selector-hora"));
        h->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(hora);
        h->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        return QTest::qWaitFor([&] { return p.dialogo(QStringLiteral("selector-hora")) == nullptr; }, 10000);
    }();
}

// Answers the standard confirmation shown now; false when none is.
inline bool responderConfirmacion(PantallaPrueba& p, bool si, QString* titulo = nullptr, QString* boton = nullptr)
{
    if (!QTest::qWaitFor([&] { return p.dialogo(QStringLiteral("confirmar")) != nullptr; }, 10000))
        return false;
    QPointer<QDialog> d = p.dialogo(QStringLiteral("confirmar"));
    if (titulo)
        *titulo = d->windowTitle();
    auto* b = d->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"));
    if (boton)
        *boton = d->findChild<QPushButton*>(QStringLiteral("si"))->text();
    b->click();
    return QTest::qWaitFor([&] { return !d || !d->isVisible(); }, 10000);
}

} // namespace equipoPrueba
