#include "revision_unidades.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>

#include "widgets/selectores.h"

namespace pruebas {

namespace {

// The shown widgets of type T in the window of `raiz` (a dialog is a window of its own, looked at apart).
template <class T>
QList<T*> mostrados(QWidget* raiz)
{
    QList<T*> l;
    for (T* w : raiz->findChildren<T*>())
        if (w->window() == raiz->window() && w->isVisible() && w->width() > 0 && w->height() > 0)
            l << w;
    return l;
}

QString quien(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char('#') + w->objectName();
}

QString entre(const QString& texto)
{
    const QString una = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("«") + (una.size() > 48 ? una.left(47) + QStringLiteral("…") : una) + QStringLiteral("»");
}

bool esUnidad(QChar c) { return c == QChar(0x20AC) || c == QLatin1Char('%') || c == QLatin1Char('$'); }

// The lines a wrapping label's text takes at its width, as the style breaks them.
QStringList lineasDe(const QLabel* l)
{
    const QRect caja = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    QString texto = l->text();
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(texto, l->font(), const_cast<QLabel*>(l));
    QTextOption opcion;
    // At word boundaries, as the style wraps a label: a word longer than the line is cut anywhere
    // only where nothing else fits, which is no fault of the text's spaces.
    opcion.setWrapMode(QTextOption::WordWrap);
    capa.setTextOption(opcion);
    QStringList lineas;
    capa.beginLayout();
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
        linea.setLineWidth(caja.width());
        lineas << texto.mid(linea.textStart(), linea.textLength());
    }
    capa.endLayout();
    return lineas;
}

} // namespace

QStringList desplegablesSinPuntos(QWidget* raiz)
{
    QStringList mal;
    for (QComboBox* c : mostrados<QComboBox>(raiz)) {
        auto* nuestro = qobject_cast<Desplegable*>(c);
        if (!nuestro) {
            mal << QStringLiteral("desplegable que no es del kit: %1 %2").arg(quien(c), entre(c->currentText()));
            continue;
        }
        const QString visto = nuestro->textoMostrado();
        if (visto != c->currentText() && !visto.endsWith(QChar(0x2026)))
            mal << QStringLiteral("desplegable cortado sin «…»: %1 %2").arg(quien(c), entre(visto));
    }
    return mal;
}

int desplazadoAlPrincipio(QLineEdit* campo)
{
    // The field places its cursor at where its text starts, less what it scrolled, plus the cursor's
    // offset into the text; at position 0 it scrolls back to its start.
    const int donde = campo->cursorPosition();
    const QString texto = campo->displayText();
    (void)campo->grab();
    const int ahora = campo->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    const bool marcado = campo->hasSelectedText();
    const int selInicio = campo->selectionStart();
    const int selLargo = campo->selectionLength();
    campo->setCursorPosition(0);
    (void)campo->grab();
    const int inicio = campo->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    // A selection held from its end keeps the cursor at its start.
    if (marcado && donde == selInicio)
        campo->setSelection(selInicio + selLargo, -selLargo);
    else if (marcado)
        campo->setSelection(selInicio, selLargo);
    else
        campo->setCursorPosition(donde);
    (void)campo->grab();
    return inicio + campo->fontMetrics().horizontalAdvance(texto.left(donde)) - ahora;
}

QStringList camposSinPrincipio(QWidget* raiz)
{
    QStringList mal;
    for (QLineEdit* c : mostrados<QLineEdit>(raiz)) {
        // A number or date field keeps its own cursor.
        if (c->text().isEmpty() || qobject_cast<QAbstractSpinBox*>(c->parentWidget()))
            continue;
        // Two pixels spare for the rounding of a glyph's advance.
        if (const int fuera = desplazadoAlPrincipio(c); fuera > 2)
            mal << QStringLiteral("campo que no enseña su principio: %1 %2 (%3 px fuera)").arg(quien(c), entre(c->text())).arg(fuera);
    }
    return mal;
}

QStringList unidadesSueltas(QWidget* raiz)
{
    QStringList mal;
    for (QLabel* l : mostrados<QLabel>(raiz)) {
        if (!l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            continue;
        const QStringList lineas = lineasDe(l);
        for (int i = 1; i < lineas.size(); ++i) {
            const QString linea = lineas.at(i);
            qsizetype k = 0;
            while (k < linea.size() && linea.at(k).isSpace())
                ++k;
            // "€20" in English leads with its unit: only a unit left behind by its number is alone.
            const bool suelta = k < linea.size() && esUnidad(linea.at(k)) && !(k + 1 < linea.size() && linea.at(k + 1).isDigit());
            if (suelta)
                mal << QStringLiteral("unidad separada de su cifra: %1 %2 | %3").arg(quien(l), entre(lineas.at(i - 1)), entre(linea));
            // A rating's star leads its figure ("★ 4,3"): the star alone at a line's end is torn from it.
            if (lineas.at(i - 1).trimmed().endsWith(QChar(0x2605)) && k < linea.size() && linea.at(k).isDigit())
                mal << QStringLiteral("estrella separada de su nota: %1 %2 | %3").arg(quien(l), entre(lineas.at(i - 1)), entre(linea));
        }
    }
    return mal;
}

QStringList controlesEstrechos(QWidget* raiz) { return desplegablesSinPuntos(raiz) + camposSinPrincipio(raiz) + unidadesSueltas(raiz); }

} // namespace pruebas
