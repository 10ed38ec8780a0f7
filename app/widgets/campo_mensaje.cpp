#include "widgets/campo_mensaje.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

#include "widgets/campos.h"

namespace {

constexpr char kMinimas[] = "lineasMinimas";
constexpr char kMaximas[] = "lineasMaximas";

// The inner area of a scroll area is placed by the area itself; setting its margins again places it
// at once, from the area's size now.
struct VistaRecolocada : QAbstractScrollArea {
    static void recolocar(QAbstractScrollArea* zona)
    {
        void (QAbstractScrollArea::*poner)(const QMargins&) = &VistaRecolocada::setViewportMargins;
        QMargins (QAbstractScrollArea::*margenes)() const = &VistaRecolocada::viewportMargins;
        (zona->*poner)((zona->*margenes)());
    }
};

// Measures its box after the box itself has taken the change in, so the frame and font are the styled ones.
class MedidaLineas : public QObject {
public:
    MedidaLineas(QPlainTextEdit* caja, int minimo, int maximo, bool crece)
        : QObject(caja), caja_(caja), minimo_(std::max(1, minimo)), maximo_(std::max(minimo_, maximo)), crece_(crece)
    {
        caja->setProperty(kMinimas, minimo_);
        caja->setProperty(kMaximas, maximo_);
        caja->installEventFilter(this);
        // The hint wraps at the inner area's width, which settles after the box's own resize.
        vista_ = caja->viewport();
        vista_->installEventFilter(this);
        if (crece_)
            connect(caja->document(), &QTextDocument::contentsChanged, this, &MedidaLineas::ajustar);
        ajustar();
    }

    void ajustar()
    {
        const QSize antes = caja_->size();
        if (!crece_) {
            caja_->setMinimumHeight(altoDeLineas(caja_, minimo_));
            caja_->setMaximumHeight(altoDeLineas(caja_, maximo_));
        } else {
            const int lineas = std::clamp(lineasNecesarias(caja_), minimo_, maximo_);
            const int alto = altoDeLineas(caja_, lineas);
            if (alto != caja_->height() || caja_->minimumHeight() != alto || caja_->maximumHeight() != alto)
                caja_->setFixedHeight(alto);
        }
        // Resized while Qt is still delivering the box's first size (as it shows), the box gets no
        // event for its new one and its inner area would keep the first: a box measured at two lines
        // before its hint was laid out stays that tall inside a one-line frame.
        if (caja_->size() != antes)
            VistaRecolocada::recolocar(caja_);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        if (objeto == vista_) {
            // Only while the box is whole: its inner area also goes while the box is being destroyed.
            if (crece_ && e->type() == QEvent::Resize && qobject_cast<QPlainTextEdit*>(objeto->parent())
                && static_cast<QResizeEvent*>(e)->oldSize().width() != static_cast<QResizeEvent*>(e)->size().width())
                QTimer::singleShot(0, this, &MedidaLineas::ajustar);
            return false;
        }
        if (objeto != caja_)
            return false;
        switch (e->type()) {
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show:
            break;
        case QEvent::Resize:
            // A new width wraps the text again.
            if (crece_ && static_cast<QResizeEvent*>(e)->oldSize().width() != static_cast<QResizeEvent*>(e)->size().width())
                break;
            return false;
        default:
            return false;
        }
        static_cast<QObject*>(caja_)->event(e);
        ajustar();
        return true;
    }

private:
    QPlainTextEdit* caja_;
    QPointer<QWidget> vista_;
    int minimo_;
    int maximo_;
    bool crece_;
};

} // namespace

int altoDeLineas(const QPlainTextEdit* caja, int lineas)
{
    const QFontMetricsF metricas(caja->font());
    // The layout gives every line a whole number of pixels.
    const qreal linea = std::ceil(std::max(metricas.lineSpacing(), metricas.height()));
    const qreal margen = caja->document()->documentMargin();
    // Frame and padding as the style sheet left them, and the room a label takes above the text.
    const int marco = caja->height() - caja->contentsRect().height() + altoEtiqueta(caja);
    // The plain-text view wants one pixel more than its lines and margins before it hides its scroll bar.
    return static_cast<int>(std::ceil(lineas * linea + 2 * margen)) + 1 + marco;
}

void medirLineas(QPlainTextEdit* caja, int minimo, int maximo, bool crece)
{
    new MedidaLineas(caja, minimo, maximo, crece);
}

int lineasNecesarias(const QPlainTextEdit* caja)
{
    if (caja->document()->isEmpty() && !caja->placeholderText().isEmpty()) {
        // The hint is drawn wrapped at the viewport's width less the document's left margin. Its lines
        // are counted as laid out: a glyph from a fallback font ("…") makes the box of one line taller
        // than the font's line, which a division would count as two.
        const int ancho = std::max(1, caja->viewport()->width() - static_cast<int>(caja->document()->documentMargin()));
        QString hint = caja->placeholderText();
        hint.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout disposicion(hint, caja->font());
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disposicion.setTextOption(opcion);
        int lineas = 0;
        disposicion.beginLayout();
        for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine()) {
            l.setLineWidth(ancho);
            ++lineas;
        }
        disposicion.endLayout();
        return std::max(1, lineas);
    }
    // The plain-text layout measures the document in lines, wrapped ones included.
    return std::max(1, static_cast<int>(std::ceil(caja->document()->size().height())));
}

int lineasMinimas(const QPlainTextEdit* caja) { return caja->property(kMinimas).toInt(); }

int lineasMaximas(const QPlainTextEdit* caja) { return caja->property(kMaximas).toInt(); }

CampoMensaje::CampoMensaje(int maximoLineas, QWidget* padre) : QPlainTextEdit(padre)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChange, this, &CampoMensaje::anotarCambio);
    connect(document(), &QTextDocument::contentsChanged, this, &CampoMensaje::recortar);
    medirLineas(this, 1, maximoLineas, true);
}

int CampoMensaje::caracteres(const QString& texto)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    int n = 0;
    while (limites.toNextBoundary() != -1)
        ++n;
    return n;
}

QString CampoMensaje::primeros(const QString& texto, int n)
{
    if (n <= 0)
        return {};
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
    qsizetype fin = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype siguiente = limites.toNextBoundary();
        if (siguiente == -1)
            return texto;
        fin = siguiente;
    }
    return texto.left(fin);
}

void CampoMensaje::ponerLimite(int caracteres)
{
    limite_ = std::max(0, caracteres);
    cambioDesde_ = cambioHasta_ = -1;
    recortar();
}

void CampoMensaje::anotarCambio(int posicion, int, int anadidos)
{
    if (recortando_)
        return;
    // One edit may come as several changes before the document says it changed: keep their span.
    const int hasta = posicion + anadidos;
    cambioDesde_ = cambioDesde_ < 0 ? posicion : std::min(cambioDesde_, posicion);
    cambioHasta_ = std::max(cambioHasta_, hasta);
}

void CampoMensaje::recortar()
{
    const int desde = cambioDesde_;
    const int hasta = cambioHasta_;
    cambioDesde_ = cambioHasta_ = -1;
    if (limite_ <= 0 || recortando_)
        return;
    const QString texto = toPlainText();
    // Never more characters than code units: short texts need no counting.
    if (texto.size() <= limite_)
        return;
    const int total = caracteres(texto);
    if (total <= limite_)
        return;

    // Keep what was there and as much of what came in as fits; without a known span, the end goes.
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    if (desde >= 0 && desde <= texto.size()) {
        inicio = desde;
        fin = std::clamp<qsizetype>(hasta, inicio, texto.size());
    }
    const QString antes = texto.left(inicio);
    const QString despues = texto.mid(fin);
    const int libres = limite_ - caracteres(antes + despues);
    const QString entra = libres > 0 ? primeros(texto.mid(inicio, fin - inicio), libres) : QString();
    // The cut goes in the same undo step as the edit it trims.
    recortando_ = true;
    QTextCursor c(document());
    c.joinPreviousEditBlock();
    if (caracteres(antes + entra + despues) <= limite_) {
        c.setPosition(static_cast<int>(inicio + entra.size()));
        c.setPosition(static_cast<int>(fin), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    } else {
        // What was there already is over the limit (a limit set on a longer text): its end goes.
        c.select(QTextCursor::Document);
        c.insertText(primeros(texto, limite_));
    }
    c.endEditBlock();
    recortando_ = false;
    setTextCursor(c);
}

int CampoMensaje::altoPara(int lineas) const
{
    return altoDeLineas(this, lineas);
}
