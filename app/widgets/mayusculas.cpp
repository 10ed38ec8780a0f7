#include "widgets/mayusculas.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// What is typed goes in already capitalised, as the field's own typing would: one step of its undo
// history, the cursor after it.
class TecleoCapitalizado final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* campo = qobject_cast<QLineEdit*>(objeto);
        if (!campo || evento->type() != QEvent::KeyPress || campo->isReadOnly() || campo->hasSelectedText())
            return false;
        const QString escrito = static_cast<QKeyEvent*>(evento)->text();
        if (escrito.isEmpty())
            return false;
        for (const QChar c : escrito)
            if (!c.isPrint())
                return false;
        const QString antes = campo->text().left(campo->cursorPosition());
        const QString hecho = conPalabrasCapitalizadas(antes + escrito).mid(antes.size());
        if (hecho == escrito)
            return false;
        campo->insert(hecho);
        return true;
    }
};

} // namespace

QString conPalabrasCapitalizadas(const QString& texto)
{
    QString r = texto;
    bool inicio = true;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c.isSpace()) {
            inicio = true;
            continue;
        }
        if (!inicio)
            continue;
        inicio = false;
        // A letter outside the basic plane comes in two halves: its capital is taken as a whole.
        if (c.isHighSurrogate() && i + 1 < r.size() && r.at(i + 1).isLowSurrogate()) {
            const char32_t letra = QChar::surrogateToUcs4(c, r.at(i + 1));
            const char32_t capital = QChar::toTitleCase(letra);
            if (capital != letra && QChar::requiresSurrogates(capital)) {
                r[i] = QChar(QChar::highSurrogate(capital));
                r[i + 1] = QChar(QChar::lowSurrogate(capital));
            }
            ++i;
            continue;
        }
        r[i] = c.toTitleCase();
    }
    return r;
}

void capitalizarPalabras(QLineEdit* campo)
{
    if (campo)
        campo->installEventFilter(new TecleoCapitalizado(campo));
}
