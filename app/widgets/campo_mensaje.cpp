#include "widgets/campo_mensaje.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <cmath>

CampoMensaje::CampoMensaje(int maximoLineas, QWidget* padre) : QPlainTextEdit(padre), maximoLineas_(std::max(1, maximoLineas))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChange, this, &CampoMensaje::anotarCambio);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        recortar();
        ajustarAlto();
    });
    ajustarAlto();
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
    const QFontMetricsF metricas(font());
    // The layout gives every line a whole number of pixels.
    const qreal linea = std::ceil(std::max(metricas.lineSpacing(), metricas.height()));
    const qreal margen = document()->documentMargin();
    // Frame, padding and margins as the style sheet left them: whatever is not the viewport.
    const QMargins vm = viewportMargins();
    const int marco = height() - contentsRect().height() + vm.top() + vm.bottom();
    // The plain-text view wants one pixel more than its lines and margins before it hides its scroll bar.
    return static_cast<int>(std::ceil(lineas * linea + 2 * margen)) + 1 + marco;
}

void CampoMensaje::ajustarAlto()
{
    // The plain-text layout measures the document in lines, wrapped ones included.
    const int lineas = std::clamp(static_cast<int>(std::ceil(document()->size().height())), 1, maximoLineas_);
    const int alto = altoPara(lineas);
    if (alto != height() || minimumHeight() != alto)
        setFixedHeight(alto);
}

bool CampoMensaje::event(QEvent* e)
{
    const bool r = QPlainTextEdit::event(e);
    switch (e->type()) {
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Show:
        ajustarAlto();
        break;
    default:
        break;
    }
    return r;
}

void CampoMensaje::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    // A new width wraps the text again.
    if (e->oldSize().width() != e->size().width())
        ajustarAlto();
}
