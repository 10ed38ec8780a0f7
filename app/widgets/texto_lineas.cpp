#include "widgets/texto_lineas.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTextLayout>

TextoEnLineas::TextoEnLineas(const QString& texto, int lineas, QWidget* padre)
    : Literal(texto, padre), completo_(texto), lineas_(qMax(1, lineas))
{
    // Every line is cut to fit: the label wraps only at the breaks it is given.
    setWordWrap(true);
}

QStringList TextoEnLineas::lineasPara(int ancho) const
{
    if (ancho <= 0 || completo_.isEmpty())
        return {completo_};
    QString texto = completo_;
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(texto, font());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    capa.beginLayout();
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine())
        linea.setLineWidth(ancho);
    capa.endLayout();
    QStringList r;
    const int n = capa.lineCount();
    for (int i = 0; i < qMin(n, lineas_); ++i) {
        const QTextLine linea = capa.lineAt(i);
        const bool ultima = i == lineas_ - 1 && n > lineas_;
        QString trozo = ultima ? texto.mid(linea.textStart()) : texto.mid(linea.textStart(), linea.textLength());
        trozo.replace(QChar::LineSeparator, QLatin1Char(' '));
        trozo = trozo.trimmed();
        r << (ultima ? fontMetrics().elidedText(trozo, Qt::ElideRight, ancho) : trozo);
    }
    return r;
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
