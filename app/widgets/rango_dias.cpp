/*
 * Asks for a range of days in a dialog and hands it back to the awaiting coroutine. The choice
 * lives in two dates, an invalid one meaning not chosen yet; each click changes them and then
 * repaints the marks and the accept button from them.
 */
#include "widgets/rango_dias.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "idioma.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/calendario_dias.h"
#include "widgets/hoja.h"
#include "widgets/dialogo.h"

SelectorRango::SelectorRango(QWidget* contexto, QDate primero, QDate ultimo, std::optional<RangoDias> inicial)
    : QDialog(contexto)
{
    setObjectName(QStringLiteral("selector-rango"));
    setWindowTitle(t(QStringLiteral("Elige los días")));
    auto* columna = new QVBoxLayout(this);
    calendario_ = new CalendarioDias(primero, ultimo, this);
    calendario_->setObjectName(QStringLiteral("calendario"));
    calendario_->setAccessibleName(t(QStringLiteral("Elige los días")));
    columna->addWidget(calendario_);
    const BotonesDialogo botones = botonesDialogo(this, {.si = QStringLiteral("Aceptar")});
    aceptar_ = botones.si;
    columna->addWidget(botones.caja);
    connect(calendario_, &QCalendarWidget::clicked, this, &SelectorRango::tocar);
    // A start outside the selectable days is not kept.
    if (inicial && inicial->desde >= primero && inicial->hasta <= ultimo && inicial->desde <= inicial->hasta) {
        desde_ = inicial->desde;
        hasta_ = inicial->hasta;
        calendario_->setSelectedDate(desde_);
    }
    // The marked days' tint is the theme's.
    alAplicarTema(this, [this] { pintar(); });
    // Also sets the accept button, which starts disabled when no initial range was kept.
    pintar();
}

// After a first click on the 10th, a click on the 5th gives 5 to 10, and a second click on the
// 10th closes a range of that one day. Days outside the calendar's limits change nothing.
void SelectorRango::tocar(QDate dia)
{
    if (!dia.isValid() || dia < calendario_->minimumDate() || dia > calendario_->maximumDate())
        return;
    // A third click starts a new range.
    if (!desde_.isValid() || hasta_.isValid()) {
        desde_ = dia;
        hasta_ = QDate();
    } else if (dia < desde_) {
        hasta_ = desde_;
        desde_ = dia;
    } else {
        hasta_ = dia;
    }
    pintar();
}

std::optional<RangoDias> SelectorRango::rango() const
{
    if (!desde_.isValid())
        return std::nullopt;
    // A single click already counts as a range of one day, so it can be accepted.
    return RangoDias{desde_, hasta_.isValid() ? hasta_ : desde_};
}

void SelectorRango::pintar()
{
    // An empty format removes a day's mark. Only the days marked last time are reset, so marcados_
    // must list every day painted below.
    for (const QDate& d : std::as_const(marcados_))
        calendario_->setDateTextFormat(d, QTextCharFormat());
    marcados_.clear();
    if (const auto r = rango()) {
        QTextCharFormat marca;
        marca.setBackground(tintada(this, QColor(Colores::azul), 0.35));
        for (QDate d = r->desde; d <= r->hasta; d = d.addDays(1)) {
            calendario_->setDateTextFormat(d, marca);
            marcados_ << d;
        }
    }
    aceptar_->setEnabled(rango().has_value());
}

QCoro::Task<std::optional<RangoDias>> elegirRango(QWidget* contexto, QDate primero, QDate ultimo, std::optional<RangoDias> inicial)
{
    auto* dialogo = new SelectorRango(contexto, primero, ultimo, inicial);
    // The dialog is a child of `contexto` and may be destroyed with it during the wait; the guard
    // then turns null and the answer is nothing.
    QPointer<SelectorRango> vivo(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    if (!vivo)
        co_return std::nullopt;
    const std::optional<RangoDias> elegido = vivo->rango();
    vivo->deleteLater();
    // A dismissed dialog may still hold a range, so the result code decides, not the range.
    if (r != QDialog::Accepted)
        co_return std::nullopt;
    co_return elegido;
}
