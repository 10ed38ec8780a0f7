#include "widgets/casilla_lineas.h"

#include <QResizeEvent>
#include <QStyleOptionButton>
#include <limits>

#include "widgets/medir_al_mostrar.h"
#include "widgets/texto_lineas.h"

CasillaEnLineas::CasillaEnLineas(const QString& texto, QWidget* padre) : QCheckBox(texto, padre)
{
    // Narrower than its line when the row has no more; as tall as its lines (its size says so).
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    medirAlMostrar(this);
}

QSize CasillaEnLineas::entera() const
{
    midiendo_ = true;
    const QSize s = QCheckBox::sizeHint();
    midiendo_ = false;
    return s;
}

QSize CasillaEnLineas::alrededor() const
{
    const QFontMetrics m = fontMetrics();
    const QSize una = entera();
    return {qMax(0, una.width() - m.horizontalAdvance(text())), qMax(0, una.height() - m.height())};
}

QStringList CasillaEnLineas::lineasPara(int ancho) const
{
    const QString texto = text();
    const int dentro = ancho - alrededor().width();
    if (texto.isEmpty() || dentro <= 0 || fontMetrics().horizontalAdvance(texto) <= dentro || texto.contains(QLatin1Char('\n')))
        return {texto};
    return lineasRecortadas(texto, font(), dentro, std::numeric_limits<int>::max());
}

QSize CasillaEnLineas::sizeHint() const
{
    // The lines at the width its layout gave it (one until it shows: a widget not yet laid out has a
    // width of its own that means nothing).
    const QSize una = entera();
    if (!isVisible())
        return una;
    return {una.width(), qMax(una.height(), heightForWidth(width()))};
}

QSize CasillaEnLineas::minimumSizeHint() const
{
    const QSize una = entera();
    return {qMin(una.width(), alrededor().width() + fontMetrics().averageCharWidth() * 8), una.height()};
}

int CasillaEnLineas::heightForWidth(int ancho) const
{
    // The one line's padding around the lines as the style draws them.
    return entera().height() - altoDeLineas({text()}, font()) + altoDeLineas(lineasPara(ancho), font());
}

void CasillaEnLineas::resizeEvent(QResizeEvent* e)
{
    QCheckBox::resizeEvent(e);
    recontar();
}

void CasillaEnLineas::changeEvent(QEvent* e)
{
    QCheckBox::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        recontar();
}

void CasillaEnLineas::recontar()
{
    // Another count of lines asks for another height.
    const int lineas = static_cast<int>(lineasPara(width()).size());
    if (lineas != lineas_) {
        lineas_ = lineas;
        updateGeometry();
    }
}

QString CasillaEnLineas::textoMostrado() const { return lineasPara(width()).join(QLatin1Char('\n')); }

void CasillaEnLineas::initStyleOption(QStyleOptionButton* opcion) const
{
    QCheckBox::initStyleOption(opcion);
    if (!midiendo_)
        opcion->text = textoMostrado();
}
