/*
 * Reports the shown, filled-in fields under a widget that no visible label names as its buddy. One
 * pass gathers the labels by the field they name, and a second puts each widget through editable,
 * so a label may come after its field in the tree. The lookup and the report both use the widget
 * editable returns.
 */
#include "revisiones.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "widgets/campos.h"

namespace pruebas {

namespace {

// The field a person types in, or null: the line inside a spin box or an editable drop-down is
// its owner's, and read-only boxes only show text.
QWidget* editable(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w)) {
        // The spin box around such a line is judged in its own turn, so one value gives one fault.
        for (QWidget* p = l->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QCalendarWidget*>(p))
                return nullptr;
        return l->isReadOnly() ? nullptr : l;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->isReadOnly() ? nullptr : p;
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->isReadOnly() ? nullptr : t;
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        for (QWidget* p = s->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QCalendarWidget*>(p))
                return nullptr;
        return s->isReadOnly() ? nullptr : s;
    }
    return nullptr;
}

// A spin box's text includes its prefix and suffix, so one showing "0 €" counts as filled.
QString valorDe(QWidget* campo)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(campo))
        return t->toPlainText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(campo))
        return s->text();
    return {};
}

QString nombreDe(QWidget* campo, const QString& valor)
{
    QString quien = campo->objectName();
    if (quien.isEmpty())
        quien = QString::fromLatin1(campo->metaObject()->className());
    QString muestra = valor.simplified();
    if (muestra.size() > 40)
        muestra = muestra.left(40) + QStringLiteral("…");
    // Both values go in with one call, so a "%2" typed in the field is left as it is.
    return QStringLiteral("%1 «%2»").arg(quien, muestra);
}

} // namespace

QStringList camposSinEtiqueta(QWidget* raiz)
{
    if (!raiz)
        return {};
    QList<QWidget*> todos = raiz->findChildren<QWidget*>();
    // findChildren leaves out the root itself.
    todos.prepend(raiz);
    // Every shown label that names a field, by the field it names.
    QHash<QWidget*, QLabel*> etiquetas;
    for (QWidget* w : std::as_const(todos)) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l || !l->buddy() || !l->isVisible() || l->text().trimmed().isEmpty() || l->width() <= 0 || l->height() <= 0)
            continue;
        etiquetas.insert(l->buddy(), l);
    }
    QStringList faltas;
    for (QWidget* w : std::as_const(todos)) {
        QWidget* campo = editable(w);
        // isVisible is false while an ancestor is hidden, so a root not yet shown gives no faults.
        if (!campo || !campo->isVisible() || esSoloAyuda(campo))
            continue;
        const QString valor = valorDe(campo);
        // A label whose buddy is a spin box's inner line does not count for the spin box.
        if (valor.trimmed().isEmpty() || etiquetas.contains(campo))
            continue;
        faltas << QStringLiteral("campo sin etiqueta: %1").arg(nombreDe(campo, valor));
    }
    return faltas;
}

} // namespace pruebas
