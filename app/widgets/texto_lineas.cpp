#include "widgets/texto_lineas.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>

TextoEnLineas::TextoEnLineas(const QString& texto, int lineas, QWidget* padre)
    : Literal(texto, padre), completo_(texto), lineas_(qMax(1, lineas))
{
    // Every line is cut to fit: the label wraps only at the breaks it is given.
    setWordWrap(true);
}

QStringList lineasRecortadas(const QString& texto, const QFont& fuente, int ancho, int maxLineas)
{
    QStringList salida;
    if (ancho <= 0 || texto.isEmpty() || maxLineas <= 0)
        return salida;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QChar::LineSeparator);
    QTextLayout capa(t, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(op);
    capa.beginLayout();
    qsizetype inicioUltima = 0;
    qsizetype fin = 0;
    while (salida.size() < maxLineas) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(ancho);
        QString linea = t.mid(l.textStart(), l.textLength()).remove(QChar::LineSeparator);
        // The blanks a wrap leaves at the end of a line.
        while (!linea.isEmpty() && linea.back().isSpace())
            linea.chop(1);
        salida << linea;
        inicioUltima = l.textStart();
        fin = l.textStart() + l.textLength();
    }
    capa.endLayout();
    if (fin < t.size() && !salida.isEmpty()) {
        // Text is left: the last line runs on to its paragraph's end and is cut there.
        const QString parrafo = t.mid(inicioUltima).section(QChar::LineSeparator, 0, 0);
        const QFontMetrics fm(fuente);
        QString ultima = fm.elidedText(parrafo, Qt::ElideRight, ancho);
        if (!ultima.endsWith(QChar(0x2026))) {
            QString base = ultima.trimmed();
            while (!base.isEmpty() && fm.horizontalAdvance(base + QChar(0x2026)) > ancho)
                base.chop(1);
            ultima = base + QChar(0x2026);
        }
        salida.last() = ultima;
    }
    return salida;
}

QStringList TextoEnLineas::lineasPara(int ancho) const
{
    if (ancho <= 0 || completo_.isEmpty())
        return {completo_};
    return lineasRecortadas(completo_, font(), ancho, lineas_);
}

int TextoEnLineas::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    const int dentro = ancho - m.left() - m.right() - 2 * margin();
    const int n = static_cast<int>(lineasPara(dentro).size());
    return fontMetrics().lineSpacing() * n + m.top() + m.bottom() + 2 * margin();
}

QSize TextoEnLineas::minimumSizeHint() const
{
    // Any width will do: the text is cut to it.
    const QSize base = Literal::minimumSizeHint();
    return {qMin(base.width(), fontMetrics().averageCharWidth() * 8), base.height()};
}

void TextoEnLineas::resizeEvent(QResizeEvent* e)
{
    Literal::resizeEvent(e);
    recortar();
}

void TextoEnLineas::changeEvent(QEvent* e)
{
    Literal::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        recortar();
}

void TextoEnLineas::recortar()
{
    const QString cortado = lineasPara(contentsRect().width() - 2 * margin()).join(QLatin1Char('\n'));
    if (cortado != text())
        setText(cortado);
}
