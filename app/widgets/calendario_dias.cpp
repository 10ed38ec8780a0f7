#include "widgets/calendario_dias.h"

#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include "idioma.h"
#include "tema.h"

CalendarioDias::CalendarioDias(QDate primero, QDate ultimo, QWidget* padre) : QCalendarWidget(padre)
{
    setLocale(Idioma::locale());
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setDateRange(primero, ultimo);
    // Qt paints weekends pure red, under 4.5:1 on the light theme's ground: they take the text colour.
    for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(d, QTextCharFormat());
    rejilla_ = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    // Qt's arrows are the style's own pictures, dark whatever lies under them: ours take the band's
    // on-primary colour in either theme.
    const std::pair<const char*, const char*> flechas[] = {{"qt_calendar_prevmonth", "chevron_left"},
                                                           {"qt_calendar_nextmonth", "chevron_right"}};
    for (const auto& [nombre, figura] : flechas)
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(nombre)))
            b->setIcon(icono(QString::fromLatin1(figura), QPalette::HighlightedText));
}

bool CalendarioDias::ofrece(QDate dia) const
{
    return dia.isValid() && dia >= minimumDate() && dia <= maximumDate();
}

void CalendarioDias::paintCell(QPainter* p, const QRect& r, QDate dia) const
{
    if (ofrece(dia)) {
        QCalendarWidget::paintCell(p, r, dia);
        return;
    }
    // Qt gives such a day the window's colour under the usual text, which reads as any other day:
    // here it keeps the grid's ground and takes the muted text of what cannot be used.
    const QPalette& paleta = rejilla_ ? rejilla_->palette() : palette();
    p->save();
    p->fillRect(r, paleta.brush(QPalette::Active, QPalette::Base));
    // Fainter than the neighbouring months' days, which can still be chosen.
    QColor apagado = paleta.color(QPalette::Active, QPalette::Text);
    apagado.setAlphaF(0.3f);
    p->setPen(apagado);
    p->setFont(rejilla_ ? rejilla_->font() : font());
    p->drawText(r, Qt::AlignCenter, locale().toString(dia.day()));
    p->restore();
}
