#pragma once
// The calendar of the day pickers (elegirDia, elegirRango): weeks from Monday, no week numbers, and
// only the days between its first and last can be chosen. Those outside are drawn as unavailable
// (muted, as a disabled control's text), so a person sees which days it takes before clicking; a
// click or the arrow keys never reach them. Its month and year, over the days, take the theme's
// on-primary colour on the primary band.

#include <QCalendarWidget>

class QTableView;

class CalendarioDias : public QCalendarWidget {
    Q_OBJECT
public:
    CalendarioDias(QDate primero, QDate ultimo, QWidget* padre = nullptr);

    // Whether `dia` can be chosen.
    bool ofrece(QDate dia) const;
    // The grid of days (Qt's own view inside the calendar).
    QTableView* rejilla() const { return rejilla_; }

protected:
    void paintCell(QPainter* p, const QRect& r, QDate dia) const override;

private:
    QTableView* rejilla_ = nullptr;
};
