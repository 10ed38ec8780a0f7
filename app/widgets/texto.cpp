#include "widgets/texto.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <limits>

#include "formato.h"
#include "idioma.h"
#include "tema.h"
#include "widgets/texto_lineas.h"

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

// A wrapping label of ours that QLabel draws: plain text nobody selects.
bool partible(const QLabel* l)
{
    if (!l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
        return false;
    if (l->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
}

// The room a wrapping label's lines have in `ancho` pixels of the label.
int anchoPartido(const QLabel* l, int ancho)
{
    const QMargins m = l->contentsMargins();
    return ancho - m.left() - m.right() - 2 * l->margin();
}

// A wrapping label's lines in `ancho` when one of its words (an address, a domain) is longer than a
// line: QLabel would let that word run past its side, so it is broken where the line ends. Empty
// when every word fits and QLabel lays the text out itself.
QStringList partidoEn(const QLabel* l, int ancho)
{
    if (!partible(l) || ancho <= 0)
        return {};
    const QString texto = l->text();
    const QFontMetrics m = l->fontMetrics();
    qsizetype inicio = -1;
    bool larga = false;
    for (qsizetype i = 0; i <= texto.size() && !larga; ++i) {
        const bool blanco = i == texto.size() || texto.at(i).isSpace();
        if (!blanco && inicio < 0)
            inicio = i;
        else if (blanco && inicio >= 0) {
            larga = m.horizontalAdvance(texto.mid(inicio, i - inicio)) > ancho;
            inicio = -1;
        }
    }
    return larga ? lineasRecortadas(texto, l->font(), ancho, std::numeric_limits<int>::max()) : QStringList();
}

int altoPartido(const QLabel* l, int ancho, int deQLabel)
{
    const QStringList lineas = partidoEn(l, anchoPartido(l, ancho));
    if (lineas.isEmpty())
        return deQLabel;
    const QMargins m = l->contentsMargins();
    return static_cast<int>(lineas.size()) * l->fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * l->margin();
}

// Short of room, a wrapping label narrows below its longest word and breaks it.
QSize minimoPartible(const QLabel* l, QSize base)
{
    if (!partible(l))
        return base;
    const QMargins m = l->contentsMargins();
    return {qMin(base.width(), l->fontMetrics().averageCharWidth() * 8 + 2 * l->margin() + m.left() + m.right()), base.height()};
}

// The text the label draws itself, cut with "…" or broken into lines that fit; null when QLabel
// draws it.
QString textoPropio(const QLabel* l)
{
    const QString cortado = cortadoDe(l);
    if (!cortado.isNull())
        return cortado;
    const QStringList lineas = partidoEn(l, anchoPartido(l, l->width()));
    return lineas.isEmpty() ? QString() : lineas.join(QLatin1Char('\n'));
}

void pintarPropio(QLabel* l, QPainter& p, const QString& texto)
{
    if (!l->wordWrap()) {
        pintarCortado(l, p, texto);
        return;
    }
    const QRect caja = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    l->style()->drawItemText(&p, caja, QStyle::visualAlignment(l->layoutDirection(), l->alignment()), l->palette(),
                             l->isEnabled(), texto, l->foregroundRole());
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
    // A number and its unit stay on one line, in our words and in the data they carry.
    if (datos_.isEmpty())
        setText(unidadesUnidas(traducir_ ? Idioma::t(original_) : original_));
    else
        setText(unidadesUnidas(traducir_ ? Idioma::t(original_, datos_) : Idioma::rellenar(original_, datos_)));
}

QSize Texto::minimumSizeHint() const { return minimoPartible(this, minimoRecortable(this, QLabel::minimumSizeHint())); }

int Texto::heightForWidth(int ancho) const { return altoPartido(this, ancho, QLabel::heightForWidth(ancho)); }

void Texto::paintEvent(QPaintEvent* e)
{
    const QString propio = textoPropio(this);
    if (propio.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    pintarPropio(this, p, propio);
}

Literal::Literal(const QString& texto, QWidget* padre) : QLabel(padre)
{
    setTextFormat(Qt::PlainText);
    setText(unidadesUnidas(texto));
}

QSize Literal::minimumSizeHint() const { return minimoPartible(this, minimoRecortable(this, QLabel::minimumSizeHint())); }

int Literal::heightForWidth(int ancho) const { return altoPartido(this, ancho, QLabel::heightForWidth(ancho)); }

void Literal::paintEvent(QPaintEvent* e)
{
    const QString propio = textoPropio(this);
    if (propio.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    pintarPropio(this, p, propio);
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
