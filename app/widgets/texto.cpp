#include "widgets/texto.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

#include "idioma.h"
#include "tema.h"

namespace {

// A label of ours whose one line of plain text may be cut to its width.
bool recortable(const QLabel* l)
{
    if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
        return false;
    return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
}

int anchoDeTexto(const QLabel* l) { return l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent()); }

// Each line of `texto` cut to `ancho` with "…"; the same text when every line fits.
QString recortadoA(const QString& texto, const QFontMetrics& m, int ancho)
{
    QStringList lineas = texto.split(QLatin1Char('\n'));
    bool cortado = false;
    for (QString& linea : lineas)
        if (m.horizontalAdvance(linea) > ancho) {
            linea = m.elidedText(linea, Qt::ElideRight, qMax(0, ancho));
            cortado = true;
        }
    return cortado ? lineas.join(QLatin1Char('\n')) : texto;
}

// The smallest width a one-line label of ours asks for: its words up to eight characters, the rest
// cut when the row has no more.
QSize minimoRecortable(const QLabel* l, QSize base)
{
    if (!recortable(l))
        return base;
    const int ocho = l->fontMetrics().averageCharWidth() * 8 + 2 * l->margin() + l->contentsMargins().left() + l->contentsMargins().right();
    return {qMin(base.width(), ocho), base.height()};
}

// The label's text cut to its width; null when it fits whole (or is not ours to cut) and QLabel
// draws it itself.
QString cortadoDe(const QLabel* l)
{
    if (!recortable(l))
        return {};
    const QString texto = l->text();
    const QString cortado = recortadoA(texto, l->fontMetrics(), anchoDeTexto(l));
    return cortado == texto ? QString() : cortado;
}

// Draws `cortado` where QLabel draws its plain text.
void pintarCortado(QLabel* l, QPainter& p, const QString& cortado)
{
    const QRect caja = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // Cut, the text fills its width: led from the start, its "…" stays at its end.
    const Qt::Alignment alineacion = (l->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    l->style()->drawItemText(&p, caja, QStyle::visualAlignment(l->layoutDirection(), alineacion), l->palette(), l->isEnabled(),
                             cortado, l->foregroundRole());
}

} // namespace

Texto::Texto(const QString& texto, QWidget* padre, bool traducir)
    : QLabel(padre), original_(texto), traducir_(traducir)
{
    setTextFormat(Qt::PlainText);
    connect(Idioma::avisador(), &Idioma::cambiado, this, &Texto::pintar);
    pintar();
}

void Texto::ponerTexto(const QString& texto)
{
    original_ = texto;
    datos_.clear();
    pintar();
}

void Texto::ponerTexto(const QString& plantilla, const QStringList& datos)
{
    original_ = plantilla;
    datos_ = datos;
    pintar();
}

void Texto::ponerTraducir(bool traducir)
{
    traducir_ = traducir;
    pintar();
}

void Texto::pintar()
{
    if (datos_.isEmpty())
        setText(traducir_ ? Idioma::t(original_) : original_);
    else
        setText(traducir_ ? Idioma::t(original_, datos_) : Idioma::rellenar(original_, datos_));
}

QSize Texto::minimumSizeHint() const { return minimoRecortable(this, QLabel::minimumSizeHint()); }

void Texto::paintEvent(QPaintEvent* e)
{
    const QString cortado = cortadoDe(this);
    if (cortado.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    pintarCortado(this, p, cortado);
}

Literal::Literal(const QString& texto, QWidget* padre) : QLabel(padre)
{
    setTextFormat(Qt::PlainText);
    setText(texto);
}

QSize Literal::minimumSizeHint() const { return minimoRecortable(this, QLabel::minimumSizeHint()); }

void Literal::paintEvent(QPaintEvent* e)
{
    const QString cortado = cortadoDe(this);
    if (cortado.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    pintarCortado(this, p, cortado);
}

QString textoMostrado(const QLabel* etiqueta)
{
    if (!qobject_cast<const Texto*>(etiqueta) && !qobject_cast<const Literal*>(etiqueta))
        return etiqueta->text();
    const QString cortado = cortadoDe(etiqueta);
    return cortado.isNull() ? etiqueta->text() : cortado;
}

QLabel* rotulo(const QString& texto, bool nuestro, double tam, int peso)
{
    QLabel* l = nuestro ? static_cast<QLabel*>(new Texto(texto)) : static_cast<QLabel*>(new Literal(texto));
    l->setFont(fuenteTema(tam, peso));
    l->setWordWrap(true);
    return l;
}

QString consejoLiteral(const QString& texto) { return QStringLiteral("<qt>") + texto.toHtmlEscaped() + QStringLiteral("</qt>"); }
