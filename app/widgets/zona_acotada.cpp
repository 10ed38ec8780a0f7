/*
 * A scroll area that reports as its height the smaller of its contents' height and a cap. Nothing
 * is stored: sizeHint() works both out afresh each time the surrounding layout asks. The event
 * filter watches the widgets those figures depend on and calls updateGeometry() when one changes,
 * which makes the layout ask again.
 */
#include "widgets/zona_acotada.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <utility>

ZonaAcotada::ZonaAcotada(QWidget* contenido, QWidget* medida, double parte, QWidget* padre)
    : QScrollArea(padre), medida_(medida), parte_(parte)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed makes the layout give exactly the height of sizeHint(), neither stretching the band
    // nor squeezing it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    contenido->setAutoFillBackground(false);
    setWidget(contenido);
    // What it holds grows as cards load; the share follows the page's height.
    contenido->installEventFilter(this);
    if (medida_)
        medida_->installEventFilter(this);
}

// Without a measured widget tope() returns maximo_ alone, so the share of 1.0 is not used; a
// negative maximum counts as 0.
ZonaAcotada::ZonaAcotada(QWidget* contenido, int altoMaximo, QWidget* padre) : ZonaAcotada(contenido, nullptr, 1.0, padre)
{
    maximo_ = std::max(0, altoMaximo);
}

int ZonaAcotada::altoContenido() const
{
    const QWidget* w = widget();
    if (!w)
        return 0;
    // The viewport may have no width before the first layout; the band's own stands in for it.
    const int ancho = viewport()->width() > 0 ? viewport()->width() : width();
    return w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
}

void ZonaAcotada::mantenerEntera(QWidget* pieza)
{
    if (pieza_)
        pieza_->removeEventFilter(this);
    pieza_ = pieza;
    if (pieza_)
        pieza_->installEventFilter(this);
    updateGeometry();
}

int ZonaAcotada::altoHastaPieza() const
{
    const QWidget* w = widget();
    // The ancestor check must come before mapTo(), which needs `w` to be a parent of the piece. A
    // hidden piece asks for no room.
    if (!pieza_ || !w || !w->isAncestorOf(pieza_) || !pieza_->isVisibleTo(w))
        return 0;
    // Where the piece ends inside the contents, and the contents' own margin under it.
    const int fin = pieza_->mapTo(w, QPoint(0, pieza_->height())).y();
    return fin + (w->layout() ? w->layout()->contentsMargins().bottom() : 0);
}

// Replaces the earlier list. Its widgets are held by QPointer, so one destroyed later is skipped;
// a negative `libre` goes back to the share alone.
void ZonaAcotada::dejarSitio(const QList<QWidget*>& debajo, int libre)
{
    for (const QPointer<QWidget>& w : std::as_const(debajo_))
        if (w)
            w->removeEventFilter(this);
    debajo_.clear();
    for (QWidget* w : debajo) {
        debajo_.append(w);
        w->installEventFilter(this);
    }
    libre_ = libre;
    updateGeometry();
}

// For a page 800 high with a share of 0.4 the cap starts at 320; with 250 pixels of widgets below
// and 100 free it rises to 800 - 350 = 450, and a piece ending at 500 raises it to 500. Until the
// page has a height, maximo_ applies.
int ZonaAcotada::tope() const
{
    if (!medida_ || medida_->height() <= 0)
        return maximo_;
    int tope = static_cast<int>(medida_->height() * parte_);
    if (libre_ >= 0) {
        int ocupado = libre_;
        for (const QPointer<QWidget>& w : debajo_)
            if (w && w->isVisibleTo(medida_))
                ocupado += w->hasHeightForWidth() ? w->heightForWidth(medida_->width()) : w->sizeHint().height();
        tope = std::max(tope, medida_->height() - ocupado);
    }
    return std::max(tope, altoHastaPieza());
}

QSize ZonaAcotada::sizeHint() const
{
    const QWidget* w = widget();
    const int ancho = w ? w->sizeHint().width() : 0;
    return {ancho, std::max(0, std::min(altoContenido(), tope()))};
}

// The same height as the hint, so the band is not squeezed; width 0 lets it become as narrow as
// needed.
QSize ZonaAcotada::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool ZonaAcotada::eventFilter(QObject* objeto, QEvent* evento)
{
    // A new width wraps what it holds to another height.
    const bool otroAncho = evento->type() == QEvent::Resize
        && static_cast<QResizeEvent*>(evento)->oldSize().width() != static_cast<QResizeEvent*>(evento)->size().width();
    // A change of height alone is ignored: the contents are resized along with the band, which
    // would be answering its own change.
    const bool contenido = objeto == widget() && (evento->type() == QEvent::LayoutRequest || otroAncho);
    const bool medida = objeto == medida_ && evento->type() == QEvent::Resize;
    const QEvent::Type tipo = evento->type();
    const bool pieza = objeto == pieza_.data()
        && (tipo == QEvent::Move || tipo == QEvent::Resize || tipo == QEvent::Show || tipo == QEvent::Hide);
    // What lies below grows (a longer message) or comes and goes (the attachments' strip).
    bool vecino = false;
    if (tipo == QEvent::LayoutRequest || tipo == QEvent::Show || tipo == QEvent::Hide)
        for (const QPointer<QWidget>& w : std::as_const(debajo_))
            vecino = vecino || objeto == w.data();
    if (contenido || medida || pieza || vecino)
        updateGeometry();
    // The event is always passed on, as QScrollArea itself follows its contents' resizes to update
    // the scroll bars.
    return QScrollArea::eventFilter(objeto, evento);
}
