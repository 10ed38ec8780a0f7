/*
 * Shows a calendar in a dialog and suspends the calling coroutine until the dialog ends, then
 * gives back the chosen day or nothing. The starting day is first brought into the allowed range.
 * The dialog must outlast its own closing, because the answer is read from the calendar
 * afterwards.
 */
#include "widgets/elegir_fecha.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "idioma.h"
#include "widgets/hoja.h"

QDate fechaDentro(QDate inicial, QDate primero, QDate ultimo)
{
    // An invalid start falls back to the first day, while an invalid `ultimo` sets no upper limit
    // here.
    if (!inicial.isValid() || inicial < primero)
        return primero;
    if (ultimo.isValid() && inicial > ultimo)
        return ultimo;
    return inicial;
}

QCoro::Task<std::optional<QDate>> elegirFecha(QWidget* contexto, QDate inicial, QDate primero, QDate ultimo)
{
    auto* dialogo = new QDialog(contexto);
    dialogo->setObjectName(QStringLiteral("selector-fecha"));
    dialogo->setWindowTitle(t(QStringLiteral("Elige el día")));
    // Deletion on close would take the calendar away before its date is read; the dialog is
    // released by hand below.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* columna = new QVBoxLayout(dialogo);
    auto* calendario = new QCalendarWidget(dialogo);
    calendario->setObjectName(QStringLiteral("calendario"));
    calendario->setLocale(Idioma::locale());
    calendario->setGridVisible(false);
    calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario->setDateRange(primero, ultimo);
    calendario->setSelectedDate(fechaDentro(inicial, primero, ultimo));
    columna->addWidget(calendario);
    auto* botones = new QDialogButtonBox(dialogo);
    botones->addButton(t(QStringLiteral("Cancelar")), QDialogButtonBox::RejectRole);
    botones->addButton(t(QStringLiteral("Aceptar")), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("aceptar"));
    QObject::connect(botones, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    // A double click (or Enter) on a day picks it at once.
    QObject::connect(calendario, &QCalendarWidget::activated, dialogo, &QDialog::accept);
    columna->addWidget(botones);
    QPointer<QDialog> vivo(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    // If `contexto` is destroyed during the wait, it takes its child dialog and the calendar with
    // it, so this check must come before either is touched.
    if (!vivo)
        co_return std::nullopt;
    const QDate elegida = calendario->selectedDate();
    vivo->deleteLater();
    // A day is always selected in the calendar on opening, so the dialog's result, not the date,
    // tells a choice from a cancel.
    if (r != QDialog::Accepted || !elegida.isValid())
        co_return std::nullopt;
    co_return elegida;
}
