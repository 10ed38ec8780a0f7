#include "widgets/texto.h"

#include <QPainter>
#include <QStyle>
#include <QHash>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <functional>
#include <limits>

#include "formato.h"
#include "idioma.h"
#include "tema.h"
#include "widgets/texto_lineas.h"

namespace {

bool plano(const QLabel* l);

// A label of ours whose one line of plain text may be cut to its width.
bool recortable(const QLabel* l) { return !l->wordWrap() && plano(l); }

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

// A label of ours with plain text.
bool plano(const QLabel* l)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return false;
    return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
}

// How far its letters reach past its face's line above (an accent on a capital, in some faces) and
// below: room the label adds to its height, so nothing of them is cut.
QMargins tintaFuera(const QLabel* l)
{
    if (!plano(l))
        return {};
    static QHash<QString, QMargins> medidas;
    const QString clave = l->font().key() + QLatin1Char('|') + l->text();
    if (const auto it = medidas.constFind(clave); it != medidas.constEnd())
        return *it;
    const QFontMetricsF m(l->font());
    const QRectF tinta = m.tightBoundingRect(QString(l->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    const QMargins fuera(0, qMax(0, qCeil(-tinta.top() - m.ascent() - 0.5)), 0, qMax(0, qCeil(tinta.bottom() - m.descent() - 0.5)));
    if (medidas.size() > 4000)
        medidas.clear();
    medidas.insert(clave, fuera);
    return fuera;
}

// Where the label's text goes: its contents, less its margin and the room its letters take.
QRect cajaDeTexto(const QLabel* l)
{
    const QMargins fuera = tintaFuera(l);
    return l->contentsRect().adjusted(l->margin(), l->margin() + fuera.top(), -l->margin(), -l->margin() - fuera.bottom());
}

// Draws `cortado` where QLabel draws its plain text.
void pintarCortado(QLabel* l, QPainter& p, const QString& cortado)
{
    const QRect caja = cajaDeTexto(l);
    // Cut, the text fills its width: led from the start, its "…" stays at its end. Whole, it keeps its place.
    const Qt::Alignment alineacion = cortado == l->text() ? l->alignment() : (l->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    l->style()->drawItemText(&p, caja, QStyle::visualAlignment(l->layoutDirection(), alineacion), l->palette(), l->isEnabled(),
                             cortado, l->foregroundRole());
}

// A wrapping label of ours with plain text.
bool partible(const QLabel* l) { return l->wordWrap() && plano(l); }

bool seleccionable(const QLabel* l)
{
    return l->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
}

// The lines QLabel itself would lay `texto` out in, `ancho` wide in `fuente`.
QStringList lineasDeQLabel(const QString& texto, const QFont& fuente, int ancho)
{
    QString t = texto;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(t, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WordWrap);
    capa.setTextOption(opcion);
    QStringList lineas;
    capa.beginLayout();
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
        linea.setLineWidth(ancho);
        lineas << t.mid(linea.textStart(), linea.textLength()).remove(QChar::LineSeparator).trimmed();
    }
    capa.endLayout();
    return lineas;
}

// The room a wrapping label's lines have in `ancho` pixels of the label.
int anchoPartido(const QLabel* l, int ancho)
{
    const QMargins m = l->contentsMargins();
    return ancho - m.left() - m.right() - 2 * l->margin();
}

// A wrapping label's lines in `ancho`: at its spaces only, never inside a figure or between a number
// and its word, a word longer than a line (an address, a domain) cut with "…" (QLabel would break
// at any break point it finds, or let the word run past its side). Empty when QLabel lays it out.
QStringList partidoEn(const QLabel* l, int ancho)
{
    if (!partible(l) || ancho <= 0)
        return {};
    const QStringList lineas = lineasRecortadas(l->text(), l->font(), ancho, std::numeric_limits<int>::max());
    // A text a person may select is left to QLabel, which draws the selection, wherever it breaks the
    // lines as ours do.
    if (seleccionable(l) && lineas == lineasDeQLabel(l->text(), l->font(), ancho))
        return {};
    return lineas;
}

int altoPartido(const QLabel* l, int ancho, int deQLabel)
{
    const QStringList lineas = partidoEn(l, anchoPartido(l, ancho));
    if (lineas.isEmpty())
        return deQLabel;
    const QMargins m = l->contentsMargins();
    return altoDeLineas(lineas, l->font()) + m.top() + m.bottom() + 2 * l->margin();
}

// Short of room, a wrapping label narrows below its longest word and cuts it with "…".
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
    if (!lineas.isEmpty())
        return lineas.join(QLatin1Char('\n'));
    // QLabel centres its line in its whole height, where letters that reach out of it are cut.
    return recortable(l) && !tintaFuera(l).isNull() ? l->text() : QString();
}

void consejoDeEtiqueta(QLabel* l, const QString& mostrado);
void pintarPropio(QLabel* l, QPainter& p, const QString& texto);

// The sizes of a label of ours from QLabel's: its lines as it lays them out, and the room its letters take.
QSize tamanoEtiqueta(const QLabel* l, QSize base)
{
    const QMargins fuera = tintaFuera(l);
    return base.isValid() ? base.grownBy(fuera) : base;
}

QSize minimoEtiqueta(const QLabel* l, QSize base) { return tamanoEtiqueta(l, minimoPartible(l, minimoRecortable(l, base))); }

int altoEtiqueta(const QLabel* l, int ancho, int deQLabel)
{
    const QMargins fuera = tintaFuera(l);
    const int alto = altoPartido(l, ancho, deQLabel);
    return alto < 0 ? alto : alto + fuera.top() + fuera.bottom();
}

// Paints a label of ours when it shows its text otherwise than QLabel would; whether it did.
bool pintarEtiqueta(QLabel* l, const std::function<void(QPainter&)>& marco)
{
    const QString propio = textoPropio(l);
    consejoDeEtiqueta(l, propio);
    if (propio.isNull())
        return false;
    QPainter p(l);
    marco(p);
    pintarPropio(l, p, propio);
    return true;
}

// The tooltip of a label of ours as it shows `mostrado` (null: its text as it is). A label given lines
// already cut (TextoEnLineas) keeps the one it gave itself.
void consejoDeEtiqueta(QLabel* l, const QString& mostrado)
{
    if (!l->inherits("TextoEnLineas"))
        consejoDeCorte(l, l->text(), !mostrado.isNull() && mostrado.count(QChar(0x2026)) > l->text().count(QChar(0x2026)));
}

void pintarPropio(QLabel* l, QPainter& p, const QString& texto)
{
    if (!l->wordWrap()) {
        pintarCortado(l, p, texto);
        return;
    }
    l->style()->drawItemText(&p, cajaDeTexto(l), QStyle::visualAlignment(l->layoutDirection(), l->alignment()), l->palette(),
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

QSize Texto::sizeHint() const { return tamanoEtiqueta(this, QLabel::sizeHint()); }

QSize Texto::minimumSizeHint() const { return minimoEtiqueta(this, QLabel::minimumSizeHint()); }

int Texto::heightForWidth(int ancho) const { return altoEtiqueta(this, ancho, QLabel::heightForWidth(ancho)); }

void Texto::paintEvent(QPaintEvent* e)
{
    if (!pintarEtiqueta(this, [this](QPainter& p) { drawFrame(&p); }))
        QLabel::paintEvent(e);
}

Literal::Literal(const QString& texto, QWidget* padre) : QLabel(padre)
{
    setTextFormat(Qt::PlainText);
    setText(unidadesUnidas(texto));
}

QSize Literal::sizeHint() const { return tamanoEtiqueta(this, QLabel::sizeHint()); }

QSize Literal::minimumSizeHint() const { return minimoEtiqueta(this, QLabel::minimumSizeHint()); }

int Literal::heightForWidth(int ancho) const { return altoEtiqueta(this, ancho, QLabel::heightForWidth(ancho)); }

void Literal::paintEvent(QPaintEvent* e)
{
    if (!pintarEtiqueta(this, [this](QPainter& p) { drawFrame(&p); }))
        QLabel::paintEvent(e);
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

namespace {

// Notes when someone else gives the widget a tooltip: that one stays, cut or whole.
class VigiaConsejo : public QObject {
public:
    explicit VigiaConsejo(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    bool propio = false;
    bool poniendo = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ToolTipChange && !poniendo)
            propio = false;
        return false;
    }
};

} // namespace

void consejoDeCorte(QWidget* w, const QString& entero, bool cortado)
{
    VigiaConsejo* vigia = nullptr;
    for (QObject* hijo : w->children())
        if ((vigia = dynamic_cast<VigiaConsejo*>(hijo)))
            break;
    if (!vigia && !cortado)
        return;
    if (!vigia)
        vigia = new VigiaConsejo(w);
    if (cortado && (w->toolTip().isEmpty() || vigia->propio)) {
        const QString consejo = consejoLiteral(entero);
        vigia->poniendo = true;
        if (w->toolTip() != consejo)
            w->setToolTip(consejo);
        vigia->poniendo = false;
        vigia->propio = true;
    } else if (!cortado && vigia->propio) {
        vigia->poniendo = true;
        w->setToolTip(QString());
        vigia->poniendo = false;
        vigia->propio = false;
    }
}
