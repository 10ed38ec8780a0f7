#include "widgets/cabecera_plegable.h"

#include <QEvent>
#include <QResizeEvent>

CabeceraPlegable::CabeceraPlegable(const QString& titulo, QWidget* padre) : QToolButton(padre), titulo_(titulo)
{
    setText(titulo);
    setAccessibleName(titulo);
    setToolTip(titulo);
    setCheckable(true);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize CabeceraPlegable::minimumSizeHint() const
{
    // Its icon and a few letters: the rest of the line gives way.
    const QSize s = QToolButton::minimumSizeHint();
    return {qMin(s.width(), iconSize().width() + 4 * fontMetrics().horizontalAdvance(QStringLiteral("…"))), s.height()};
}

void CabeceraPlegable::resizeEvent(QResizeEvent* e)
{
    QToolButton::resizeEvent(e);
    cortar();
}

void CabeceraPlegable::changeEvent(QEvent* e)
{
    QToolButton::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        cortar();
}

void CabeceraPlegable::cortar()
{
    // What the style adds around the title, measured on the title as it stands.
    const int relleno = qMax(0, QToolButton::sizeHint().width() - fontMetrics().horizontalAdvance(text()));
    const QString cabe = fontMetrics().elidedText(titulo_, Qt::ElideRight, qMax(0, width() - relleno));
    if (cabe != text())
        setText(cabe);
}
