/*
 * Builds the day and hour dialogs, the row of choice chips, the floating button and the eliding
 * combo box. Each dialog is a coroutine that opens a QDialog, waits for its result, reads the
 * field and then schedules the dialog's deletion. The chip row keeps the chosen value apart from
 * its buttons, so the choice outlives a rebuild and the checked state is derived from it again.
 * The floating button watches its parent's events to stay in its corner and tells the parent how
 * much room it covers. The combo box measures and draws its own shortened text.
 */
#include "widgets/selectores.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QAbstractItemView>

#include "iconos.h"
#include "idioma.h"
#include "tema.h"
#include "widgets/calendario_dias.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/hueco_flotante.h"
#include "widgets/texto.h"
#include "widgets/dialogo.h"

namespace {

// The dialog's Cancel and Accept buttons; Accept is "aceptar".
void botonesDeSelector(QDialog* dialogo, QVBoxLayout* columna)
{
    columna->addWidget(botonesDialogo(dialogo, {.si = QStringLiteral("Aceptar")}).caja);
}

} // namespace

QCoro::Task<std::optional<QDate>> elegirDia(QWidget* contexto, QDate inicial, QDate primero, QDate ultimo)
{
    auto* dialogo = new QDialog(contexto);
    dialogo->setObjectName(QStringLiteral("selector-dia"));
    dialogo->setWindowTitle(t(QStringLiteral("Elige el día")));
    // Closing must not delete the dialog, because the calendar is still read after the wait.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* columna = new QVBoxLayout(dialogo);
    auto* calendario = new CalendarioDias(primero, ultimo, dialogo);
    calendario->setObjectName(QStringLiteral("calendario"));
    // std::clamp needs its upper bound not to be below the lower one. If `ultimo` falls before
    // `primero`, the max makes both bounds `primero`, and that is the day selected.
    calendario->setSelectedDate(std::clamp(inicial, primero, std::max(primero, ultimo)));
    columna->addWidget(calendario);
    botonesDeSelector(dialogo, columna);
    // A double click or Enter on a day picks it.
    QObject::connect(calendario, &QCalendarWidget::activated, dialogo, &QDialog::accept);
    // The dialog is a child of `contexto` and can be destroyed with it during the wait. The
    // calendar dies with the dialog, so `vivo` has to be checked before either is touched.
    QPointer<QDialog> vivo(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    if (!vivo)
        co_return std::nullopt;
    const QDate elegido = calendario->selectedDate();
    vivo->deleteLater();
    if (r != QDialog::Accepted || !elegido.isValid())
        co_return std::nullopt;
    co_return elegido;
}

QCoro::Task<std::optional<QTime>> elegirHora(QWidget* contexto, QTime inicial, QString ayuda)
{
    auto* dialogo = new QDialog(contexto);
    dialogo->setObjectName(QStringLiteral("selector-hora"));
    dialogo->setWindowTitle(t(QStringLiteral("Elige la hora")));
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* columna = new QVBoxLayout(dialogo);
    // The line above the hour names it: the caller's help, or just "Hora".
    auto* encabezado = new Texto(ayuda.isEmpty() ? QStringLiteral("Hora") : ayuda, dialogo);
    encabezado->setObjectName(QStringLiteral("ayuda"));
    ponerClase(encabezado, "pequeno");
    columna->addWidget(encabezado);
    auto* campo = new QTimeEdit(inicial, dialogo);
    campo->setObjectName(QStringLiteral("hora"));
    encabezado->setBuddy(campo);
    campo->setAccessibleName(t(QStringLiteral("Hora")));
    campo->setDisplayFormat(QStringLiteral("HH:mm"));
    // Stepping past the end of a section goes round: an hour after 23 comes 00.
    campo->setWrapping(true);
    columna->addWidget(campo);
    botonesDeSelector(dialogo, columna);
    QPointer<QDialog> vivo(dialogo);
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    if (!vivo)
        co_return std::nullopt;
    const QTime elegida = campo->time();
    vivo->deleteLater();
    if (r != QDialog::Accepted)
        co_return std::nullopt;
    // Rebuilt from hour and minute so that seconds, which the field does not show, never reach the
    // caller: 09:30:45 comes back as 09:30.
    co_return QTime(elegida.hour(), elegida.minute());
}

// ---- Choice chips

FilaChips::FilaChips(QWidget* padre, bool centrar) : QWidget(padre), grupo_(new QButtonGroup(this))
{
    auto* flujo = new DisposicionFluida(this, 8, centrar);
    flujo->setContentsMargins(0, 0, 0, 0);
    // One hour, one filter: the chosen chip cannot be unchosen by pressing it again.
    grupo_->setExclusive(true);
}

// Replaces the chips but leaves `elegido_` alone and emits nothing. If the chosen value is among
// the new options its chip is checked again; if not, no chip is checked while valor() still
// returns it.
void FilaChips::ponerOpciones(const QList<Opcion>& opciones)
{
    // This can run inside a chip's own clicked signal, when a listener of elegido() rebuilds the
    // row, so the old chips are hidden at once and deleted only later.
    for (QPushButton* c : chips_) {
        grupo_->removeButton(c);
        layout()->removeWidget(c);
        c->hide();
        c->deleteLater();
    }
    chips_.clear();
    // The trailing controls leave the layout here and go back in after the new chips, which is
    // what keeps them last.
    for (QWidget* w : std::as_const(detras_))
        layout()->removeWidget(w);
    for (const Opcion& o : opciones) {
        auto* c = new QPushButton(o.texto, this);
        c->setObjectName(QStringLiteral("chip-") + o.valor);
        c->setCheckable(true);
        c->setProperty("valor", o.valor);
        ponerClase(c, "chip");
        const QString valor = o.valor;
        // The choice is stored and marked before the signal, so a listener that calls valor() gets
        // the new one. Emitting comes last because the listener may replace the chips. Pressing
        // the chip already chosen emits again.
        connect(c, &QPushButton::clicked, this, [this, valor] {
            elegido_ = valor;
            marcar();
            Q_EMIT elegido(valor);
        });
        grupo_->addButton(c);
        layout()->addWidget(c);
        // Shown now rather than on the loop's next turn (as a layout would), so a row read right after
        // the answer that rebuilt it has its chips.
        c->show();
        chips_ << c;
    }
    for (QWidget* w : std::as_const(detras_))
        layout()->addWidget(w);
    marcar();
}

void FilaChips::anadirDetras(QWidget* w)
{
    detras_ << w;
    layout()->addWidget(w);
}

// Changes the choice from code without emitting elegido(): that signal hangs on clicked, which
// setChecked() does not raise.
void FilaChips::ponerElegido(const std::optional<QString>& valor)
{
    elegido_ = valor;
    marcar();
}

QPushButton* FilaChips::chip(const QString& valor) const
{
    for (QPushButton* c : chips_)
        if (c->property("valor").toString() == valor)
            return c;
    return nullptr;
}

// Brings every chip's checked state into line with `elegido_`. Exclusivity has to be off
// meanwhile, since an exclusive group refuses to uncheck its checked button, and it is restored
// for the user's next click.
void FilaChips::marcar()
{
    // An exclusive group keeps one chip checked; with nothing chosen, none is.
    grupo_->setExclusive(false);
    for (QPushButton* c : chips_)
        c->setChecked(elegido_ && c->property("valor").toString() == *elegido_);
    grupo_->setExclusive(true);
}

// ---- The floating button

BotonFlotante::BotonFlotante(const QString& nombreIcono, const QString& texto, QWidget* padre)
    : QPushButton(padre), texto_(texto)
{
    setIcon(icono(nombreIcono, rolIconoBoton("fab")));
    setText(t(texto_));
    setMinimumHeight(52);
    ponerClase(this, "fab");
    // `padre` is used straight away and must not be null. Its events are watched because a widget
    // outside any layout is not moved when its parent changes size.
    padre->installEventFilter(this);
    raise();
    colocar();
}

bool BotonFlotante::eventFilter(QObject* o, QEvent* e)
{
    if (o == parent() && (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)) {
        colocar();
        raise();
    }
    return QPushButton::eventFilter(o, e);
}

void BotonFlotante::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        // `texto_` keeps the untranslated label, so it can be translated afresh on each language
        // change. The new text may have another width, hence the new placement.
        setText(t(texto_));
        colocar();
    }
    QPushButton::changeEvent(e);
}

bool BotonFlotante::event(QEvent* e)
{
    // The base class handles the event first, so that colocar() measures the button with its new
    // font, style or visibility already in force.
    const bool hecho = QPushButton::event(e);
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent || e->type() == QEvent::FontChange
        || e->type() == QEvent::StyleChange)
        colocar();
    return hecho;
}

// Sizes the button to its contents, places it 16 px from the right and bottom edges and updates
// the room reserved in the parent. In a 400 x 800 parent, a 150 x 52 button goes to (234, 732).
void BotonFlotante::colocar()
{
    auto* padre = parentWidget();
    if (!padre)
        return;
    adjustSize();
    const int margen = 16;
    move(padre->width() - width() - margen, padre->height() - height() - margen);
    // isHidden() is also true for a child that has not been shown yet. Only an explicit hide()
    // gives the room back; a button still waiting to appear with its parent already reserves it.
    const bool escondido = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    ponerHuecoFlotante(padre, escondido ? 0 : huecoDeBoton(this, margen));
}

// ---- Drop-down

Desplegable::Desplegable(QWidget* padre) : QComboBox(padre)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view()->setTextElideMode(Qt::ElideRight);
}

QString Desplegable::textoMostrado() const
{
    QStyleOptionComboBox op;
    initStyleOption(&op);
    const QRect zona = style()->subControlRect(QStyle::CC_ComboBox, &op, QStyle::SC_ComboBoxEditField, this);
    // The style lays an entry's icon before its text, in the same field.
    const int icono = op.currentIcon.isNull() ? 0 : op.iconSize.width() + 4;
    // With a 120 px field and a 16 px icon, the icon and its gap take 20 and the text is cut to
    // 100. The qMax keeps the width from going negative in a very narrow field.
    return fontMetrics().elidedText(op.currentText, Qt::ElideRight, qMax(0, zona.width() - icono));
}

QSize Desplegable::minimumSizeHint() const
{
    const QSize entera = QComboBox::minimumSizeHint();
    QStyleOptionComboBox op;
    initStyleOption(&op);
    const QFontMetrics m = fontMetrics();
    const int icono = op.currentIcon.isNull() ? 0 : op.iconSize.width() + 4;
    // Room for four "x", the ellipsis and any icon. If "x" is 7 px wide and the ellipsis 10, that
    // is 38 px before the style adds its frame and arrow.
    const int letras = 4 * m.horizontalAdvance(QLatin1Char('x')) + m.horizontalAdvance(QChar(0x2026)) + icono;
    const QSize poca = style()->sizeFromContents(QStyle::CT_ComboBox, &op, QSize(letras, m.height()), this);
    // The smaller width wins, so this can only lower the base class's minimum; the height stays
    // the base's.
    return {std::min(entera.width(), poca.width()), entera.height()};
}

void Desplegable::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox op;
    initStyleOption(&op);
    p.drawComplexControl(QStyle::CC_ComboBox, op);
    // The frame is drawn from the full option; only the label gets the shortened text, which the
    // style would otherwise clip without an ellipsis.
    op.currentText = textoMostrado();
    p.drawControl(QStyle::CE_ComboBoxLabel, op);
}
