#pragma once
// The calendar of the day pickers (elegirDia, elegirRango): weeks from Monday, no week numbers, and
// only the days between its first and last can be chosen. Those outside are drawn as unavailable
// (muted, as a disabled control's text), so a person sees which days it takes before clicking; a
// click or the arrow keys never reach them. Its month and year, over the days, take the theme's
// on-primary colour on the primary band.
// It fits any width it is given down to a cell per day as wide as its widest number: the cells
// shrink, the weekdays go down to their initials when their short names no longer fit, and the
// month over them is cut with "…" (its full name stays its accessible name and tooltip).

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

    // Qt's own least size, where every name shows whole; the least is narrower.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintCell(QPainter* p, const QRect& r, QDate dia) const override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The least width of a cell: the widest day number, with a little room either side.
    int celdaMinima() const;
    // What the band over the days holds besides the month: its arrows and the year.
    int bandaSinMes() const;
    // The month's name, cut to the room its band leaves it; the weekdays' names to their cells.
    void ajustar();

    QTableView* rejilla_ = nullptr;
    bool ajustando_ = false;
};
