#include "widgets/calendario_dias.h"

#include <QEvent>
#include <QHeaderView>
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
    // The grid's hidden headers would hold each column as wide as the font's widest glyph.
    if (rejilla_)
        for (QHeaderView* h : {rejilla_->horizontalHeader(), rejilla_->verticalHeader()})
            h->setMinimumSectionSize(1);
    // Qt names the month anew on each page: it is cut again to its room.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { ajustar(); });
}

int CalendarioDias::celdaMinima() const
{
    const QFontMetrics fm = rejilla_ ? rejilla_->fontMetrics() : fontMetrics();
    int ancho = 0;
    for (int d = 1; d <= 31; ++d)
        ancho = std::max(ancho, fm.horizontalAdvance(locale().toString(d)));
    // The initials of the weekdays, the least their row shows.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        ancho = std::max(ancho, fm.horizontalAdvance(locale().standaloneDayName(d, QLocale::NarrowFormat)));
    return ancho + fm.averageCharWidth() / 2;
}

int CalendarioDias::bandaSinMes() const
{
    const auto* banda = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    if (!banda)
        return 0;
    int ancho = banda->contentsMargins().left() + banda->contentsMargins().right();
    // The year is a button, or a spin box while it is being typed.
    for (const char* nombre : {"qt_calendar_prevmonth", "qt_calendar_nextmonth", "qt_calendar_yearbutton", "qt_calendar_yearedit"})
        if (const auto* w = banda->findChild<QWidget*>(QString::fromLatin1(nombre)); w && w->isVisibleTo(banda))
            ancho += w->sizeHint().width();
    return ancho;
}

QSize CalendarioDias::sizeHint() const { return QCalendarWidget::minimumSizeHint(); }

QSize CalendarioDias::minimumSizeHint() const
{
    const QSize qt = QCalendarWidget::minimumSizeHint();
    int ancho = 7 * celdaMinima() + (rejilla_ ? 2 * rejilla_->frameWidth() : 0);
    // The band: both arrows and the year whole, and room for the month's first letter and "…".
    if (const auto* mes = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        ancho = std::max(ancho, bandaSinMes() + mes->sizeHint().width() - mes->fontMetrics().horizontalAdvance(mes->text())
                                    + mes->fontMetrics().horizontalAdvance(QStringLiteral("M…")));
    return {std::min(qt.width(), ancho + contentsMargins().left() + contentsMargins().right()), qt.height()};
}

void CalendarioDias::resizeEvent(QResizeEvent* e)
{
    QCalendarWidget::resizeEvent(e);
    ajustar();
}

void CalendarioDias::changeEvent(QEvent* e)
{
    QCalendarWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::LocaleChange)
        ajustar();
}

void CalendarioDias::ajustar()
{
    auto* banda = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* mes = banda ? banda->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")) : nullptr;
    if (ajustando_ || !mes || !rejilla_)
        return;
    ajustando_ = true;
    // Short weekday names while they fit their cells, their initials when they no longer do.
    const QFontMetrics fm = rejilla_->fontMetrics();
    int corto = 0;
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        corto = std::max(corto, fm.horizontalAdvance(locale().dayName(d, QLocale::ShortFormat)));
    // From the calendar's own width: the grid is laid out after this.
    const int celda = (contentsRect().width() - 2 * rejilla_->frameWidth()) / 7;
    const auto dias = corto + fm.averageCharWidth() / 2 <= celda ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames;
    if (horizontalHeaderFormat() != dias)
        setHorizontalHeaderFormat(dias);

    const QString entero = locale().standaloneMonthName(monthShown());
    mes->setAccessibleName(entero);
    const int fija = bandaSinMes();
    const QFontMetrics fmMes = mes->fontMetrics();
    const int relleno = mes->sizeHint().width() - fmMes.horizontalAdvance(mes->text());
    const QString cabe = fmMes.elidedText(entero, Qt::ElideRight, std::max(0, banda->width() - fija - relleno));
    const QString texto = cabe.isEmpty() ? QStringLiteral("…") : cabe;
    if (mes->text() != texto)
        mes->setText(texto);
    mes->setToolTip(texto == entero ? QString() : entero);
    ajustando_ = false;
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
