#pragma once
// Picking a range of days on one calendar: the first click sets the first day, the second the last
// (the two are put in order); the range is highlighted. Opened with open() and awaited.
//
//   std::optional<RangoDias> r = co_await elegirRango(this, hoy.addDays(-31), hoy.addDays(366), actual);

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <optional>

class QCalendarWidget;
class QPushButton;

struct RangoDias {
    QDate desde;
    QDate hasta;
    bool operator==(const RangoDias&) const = default;
};

// The dialog "selector-rango"; its calendar is "calendario", its buttons "cancelar" and "aceptar".
class SelectorRango : public QDialog {
    Q_OBJECT
public:
    SelectorRango(QWidget* contexto, QDate primero, QDate ultimo, std::optional<RangoDias> inicial);
    // A click on a day, as the calendar gives it.
    void tocar(QDate dia);
    // The range so far: one day after the first click, none before.
    std::optional<RangoDias> rango() const;
    QCalendarWidget* calendario() const { return calendario_; }

private:
    void pintar();

    QCalendarWidget* calendario_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    QDate desde_;
    QDate hasta_;
    QList<QDate> marcados_;
};

// The chosen range, or nothing when dismissed.
QCoro::Task<std::optional<RangoDias>> elegirRango(QWidget* contexto, QDate primero, QDate ultimo,
                                                  std::optional<RangoDias> inicial = std::nullopt);
