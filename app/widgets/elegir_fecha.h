#pragma once
// A calendar dialog to pick one day between a first and a last selectable day.
//
//   std::optional<QDate> d = co_await elegirFecha(this, inicial, hoy, hoy.addDays(1460));
//
// It opens on `inicial` held inside the range; nothing when cancelled. The dialog is
// "selector-fecha", its calendar "calendario" and its accepting button "aceptar".

#include <QCoroTask>
#include <QDate>
#include <optional>

class QWidget;

// The day the calendar opens on: `inicial` moved into [primero, ultimo] (an invalid one is `primero`).
QDate fechaDentro(QDate inicial, QDate primero, QDate ultimo);

QCoro::Task<std::optional<QDate>> elegirFecha(QWidget* contexto, QDate inicial, QDate primero, QDate ultimo);
