/*
 * Compares the height widgets have on screen with the height their text needs, and returns one
 * line for each mismatch. One check looks for wrapping labels that are too short; the other looks
 * for editable multi-line boxes that are too tall or too short for their line count. Both read the
 * geometry of the moment, so the layout must have settled before they are called. A null root
 * gives an empty list.
 */
#include "revisiones.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

#include "widgets/campo_mensaje.h"

namespace pruebas {
namespace {

// A layout rounds its measures: a pixel either way is no fault.
constexpr int kHolgura = 2;

// Parts Qt draws and sizes itself.
bool dentroDeQt(const QWidget* w)
{
    // The climb starts at the parent and goes on past the root being checked, up to the top of the
    // widget tree.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QCalendarWidget*>(p)
            || qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

QString muestra(const QString& texto)
{
    QString m = texto.simplified();
    return m.size() > 40 ? m.left(40) + QStringLiteral("…") : m;
}

QString quien(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

QStringList envueltosCortos(QWidget* raiz)
{
    QStringList r;
    if (!raiz)
        return r;
    for (QLabel* l : raiz->findChildren<QLabel*>()) {
        if (!l->isVisible() || !l->wordWrap() || l->text().trimmed().isEmpty() || l->width() <= 0 || dentroDeQt(l))
            continue;
        // A label limited to a few lines needs no more than those, its last one cut with "…".
        const int falta = std::min(l->heightForWidth(l->width()),
                                   l->property("korvelaLineasMaximas").isValid() ? l->maximumHeight() : QWIDGETSIZE_MAX);
        // With a height of 40 px, a need of 42 passes and 43 is reported; a label taller than its
        // need is never a fault.
        if (falta > l->height() + kHolgura)
            r << QStringLiteral("texto cortado a lo alto: %1 «%2», %3 de %4 px")
                     .arg(quien(l), muestra(l->text()))
                     .arg(l->height())
                     .arg(falta);
    }
    return r;
}

QStringList camposDesmedidos(QWidget* raiz)
{
    QStringList r;
    if (!raiz)
        return r;
    QList<QPlainTextEdit*> cajas = raiz->findChildren<QPlainTextEdit*>();
    // findChildren returns descendants only, so a root that is itself a text box has to be added
    // by hand.
    if (auto* propia = qobject_cast<QPlainTextEdit*>(raiz))
        cajas.prepend(propia);
    for (QPlainTextEdit* caja : cajas) {
        const int minimo = lineasMinimas(caja);
        const int maximo = lineasMaximas(caja);
        if (!caja->isVisible() || caja->isReadOnly() || maximo <= 0 || caja->width() <= 0)
            continue;
        // With limits 2 and 6, a text of 9 lines is held to the height of 6, and an empty one to
        // at least 2. The clamp needs minimo to be no greater than maximo.
        const int lineas = std::clamp(lineasNecesarias(caja), minimo, maximo);
        const int alto = altoDeLineas(caja, lineas);
        const QString texto = caja->document()->isEmpty() ? caja->placeholderText() : caja->toPlainText();
        if (caja->height() > alto + kHolgura)
            r << QStringLiteral("campo más alto que su texto: %1 «%2», %3 px para %4 línea(s) (%5 px)")
                     .arg(quien(caja), muestra(texto))
                     .arg(caja->height())
                     .arg(lineas)
                     .arg(alto);
        else if (caja->height() < alto - kHolgura)
            r << QStringLiteral("campo que no muestra su texto entero: %1 «%2», %3 px para %4 línea(s) (%5 px)")
                     .arg(quien(caja), muestra(texto))
                     .arg(caja->height())
                     .arg(lineas)
                     .arg(alto);
    }
    return r;
}

} // namespace pruebas
