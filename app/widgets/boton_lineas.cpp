#include "widgets/boton_lineas.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "widgets/fila_igual.h"
#include "widgets/medir_al_mostrar.h"
#include "widgets/texto_lineas.h"

BotonEnLineas::BotonEnLineas(const QString& texto, QWidget* padre) : QPushButton(texto, padre)
{
    // Narrower than its line when the row has no more; as tall as its lines (its size says so).
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    medirAlMostrar(this);
}

BotonEnLineas::BotonEnLineas(const QIcon& icono, const QString& texto, QWidget* padre) : BotonEnLineas(texto, padre)
{
    setIcon(icono);
}

QSize BotonEnLineas::entera() const
{
    // Qt measures the one line from the text itself, and asks for the style's option on the way.
    midiendo_ = true;
    const QSize s = QPushButton::sizeHint();
    midiendo_ = false;
    return s;
}

QSize BotonEnLineas::alrededor() const
{
    const QFontMetrics m = fontMetrics();
    const QSize una = entera();
    return {qMax(0, una.width() - m.horizontalAdvance(text())), qMax(0, una.height() - m.height())};
}

int BotonEnLineas::sitioIcono() const { return icon().isNull() ? 0 : iconSize().width() + 4; }

int BotonEnLineas::palabraMasLarga() const
{
    const QFontMetrics m = fontMetrics();
    int palabra = 0;
    for (const QString& p : palabrasUnidas(text()))
        palabra = qMax(palabra, m.horizontalAdvance(p));
    return palabra;
}

bool BotonEnLineas::iconoEncima(int ancho) const
{
    // The style draws the label inside the padding and cuts what passes it: the icon moves over the
    // words rather than cut one.
    return !icon().isNull() && palabraMasLarga() > ancho - alrededor().width();
}

int BotonEnLineas::anchoEtiquetaPara(int ancho) const
{
    return ancho - alrededor().width() + (iconoEncima(ancho) ? sitioIcono() : 0);
}

int BotonEnLineas::altoIconoEncima(int ancho) const { return iconoEncima(ancho) ? iconSize().height() + kEntreIconoYTexto : 0; }

QStringList BotonEnLineas::lineasPara(int ancho) const
{
    const QString texto = text();
    const QFontMetrics m = fontMetrics();
    const int dentro = anchoEtiquetaPara(ancho);
    if (m.horizontalAdvance(texto) <= dentro || texto.contains(QLatin1Char('\n')))
        return {texto};
    QStringList lineas;
    QString linea;
    // At spaces only, never inside a figure or between a number and its word.
    for (const QString& palabra : palabrasUnidas(texto)) {
        const QString con = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
        if (!linea.isEmpty() && m.horizontalAdvance(con) > dentro) {
            lineas << linea;
            linea = palabra;
        } else {
            linea = con;
        }
    }
    if (!linea.isEmpty())
        lineas << linea;
    // A word longer than the line (an address, a domain) is cut to it with "…".
    for (QString& l : lineas)
        if (m.horizontalAdvance(l) > dentro)
            l = m.elidedText(l, Qt::ElideRight, qMax(0, dentro));
    return lineas;
}

QSize BotonEnLineas::sizeHint() const
{
    // The lines at the width its layout gave it (one until it shows: a widget not yet laid out has a
    // width of its own that means nothing).
    const QSize una = entera();
    if (!isVisible())
        return una;
    return {una.width(), qMax(una.height(), heightForWidth(width()))};
}

void BotonEnLineas::resizeEvent(QResizeEvent* e)
{
    QPushButton::resizeEvent(e);
    recontar();
}

void BotonEnLineas::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        recontar();
}

void BotonEnLineas::recontar()
{
    // Another count of lines asks for another height.
    const QStringList mostradas = lineasPara(width());
    const int lineas = static_cast<int>(mostradas.size());
    consejoDeCorte(this, text(), mostradas.join(QLatin1Char(' ')).count(QChar(0x2026)) > text().count(QChar(0x2026)));
    if (lineas != lineas_) {
        lineas_ = lineas;
        updateGeometry();
    }
}

QString BotonEnLineas::textoMostrado() const { return lineasPara(width()).join(QLatin1Char('\n')); }

QSize BotonEnLineas::minimumSizeHint() const
{
    // Its longest word inside its padding, without its icon: narrower, the style cuts the word. A word
    // longer than a readable width (an address, a domain) is cut with "…" rather than widen the window.
    const QSize una = entera();
    const int legible = kLetrasPalabra * fontMetrics().averageCharWidth();
    return {qMin(una.width(), qMin(palabraMasLarga(), legible) + alrededor().width() - sitioIcono()), una.height()};
}

int BotonEnLineas::heightForWidth(int ancho) const
{
    // The one line's padding around the lines as the style draws them.
    return entera().height() - altoDeLineas({text()}, font()) + altoDeLineas(lineasPara(ancho), font()) + altoIconoEncima(ancho);
}

void BotonEnLineas::initStyleOption(QStyleOptionButton* opcion) const
{
    QPushButton::initStyleOption(opcion);
    if (!midiendo_) {
        opcion->text = textoMostrado();
        if (iconoEncima(width()))
            opcion->icon = QIcon();
    }
}

void BotonEnLineas::paintEvent(QPaintEvent* e)
{
    if (!iconoEncima(width())) {
        QPushButton::paintEvent(e);
        return;
    }
    // The icon centred over the lines, the two as one block in the middle of the button.
    QStylePainter p(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    p.drawControl(QStyle::CE_PushButtonBevel, opcion);
    const QRect dentro = style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, this);
    const QSize lado = iconSize();
    const int altoTexto = altoDeLineas(lineasPara(width()), font());
    const int arriba = dentro.top() + qMax(0, (dentro.height() - lado.height() - kEntreIconoYTexto - altoTexto) / 2);
    const QIcon::Mode modo = !isEnabled() ? QIcon::Disabled : QIcon::Normal;
    // As the style draws a button's icon: its picture at the screen's ratio.
    const QPixmap dibujo = icon().pixmap(lado, devicePixelRatio(), modo, isChecked() ? QIcon::On : QIcon::Off);
    p.drawPixmap(QRect(QPoint(dentro.center().x() - lado.width() / 2 + 1, arriba), lado), dibujo);
    QStyleOptionButton etiqueta = opcion;
    etiqueta.rect = QRect(dentro.left(), arriba + lado.height() + kEntreIconoYTexto, dentro.width(), altoTexto);
    p.drawControl(QStyle::CE_PushButtonLabel, etiqueta);
}

QButtonGroup* filaSegmentos(QWidget* fila, const QList<BotonEnLineas*>& segmentos)
{
    // One width and one height whatever their words; two to a line or one under the other when narrow.
    auto* capas = new DisposicionFilaIgual(fila, 0);
    auto* grupo = new QButtonGroup(fila);
    grupo->setExclusive(true);
    for (BotonEnLineas* b : segmentos) {
        b->setCheckable(true);
        // As tall as the row: a segment of one line beside one of three reads as one control.
        QSizePolicy politica = b->sizePolicy();
        politica.setVerticalPolicy(QSizePolicy::Preferred);
        b->setSizePolicy(politica);
        grupo->addButton(b);
        capas->addWidget(b);
    }
    return grupo;
}
