/*
 * Turns a drag of mouse, pen or finger into strokes, shows them over a photo or on a white pad,
 * and exports the result as PNG. DibujoDedo reduces the input events to start, move and end
 * callbacks; its owners fill those callbacks to append points to a stroke list and ask for a
 * repaint. Points are kept in widget coordinates, so an export scales the painter instead of the
 * points, and the same painting code serves both screen and picture. The marking page leaves its
 * result in a shared slot that must be filled before the page closes, because the waiting
 * coroutine reads it afterwards.
 */
#include "pantallas/peticion/marcar.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTabletEvent>
#include <QToolButton>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ayudas.h"
#include "idioma.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/texto.h"

// `ancho` is in the painter's own units, so a caller that scales the painter for an export gets
// strokes thickened in the same proportion.
void pintarTrazos(QPainter& p, const QList<Trazo>& trazos, double ancho)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const Trazo& t : trazos) {
        if (t.puntos.isEmpty())
            continue;
        // A path with a single point has no segment to draw, so a mere tap would leave no mark; it
        // becomes a filled circle instead. The radius is half the width: 5.0 gives 2.5.
        if (t.puntos.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.color);
            p.drawEllipse(t.puntos.first(), ancho / 2, ancho / 2);
            continue;
        }
        QPainterPath camino(t.puntos.first());
        for (qsizetype i = 1; i < t.puntos.size(); ++i)
            camino.lineTo(t.puntos.at(i));
        p.setPen(QPen(t.color, ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // drawPath also fills with the current brush. A dot painted earlier in this loop leaves
        // its colour there, and a curved stroke would come out as a filled shape.
        p.setBrush(Qt::NoBrush);
        p.drawPath(camino);
    }
    p.restore();
}

// ---- DibujoDedo

DibujoDedo::DibujoDedo(QWidget* padre) : QWidget(padre)
{
    // Qt delivers touch events only to widgets that ask for them; without this the touch cases in
    // event() would not be reached.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_StaticContents);
    setCursor(Qt::CrossCursor);
}

void DibujoDedo::empezar(QPointF p)
{
    arrastrando_ = true;
    if (alEmpezar)
        alEmpezar(p);
}

// Moves count only between a start and an end, so a pen or pointer passing over the surface
// without pressing draws nothing.
void DibujoDedo::mover(QPointF p)
{
    if (arrastrando_ && alMover)
        alMover(p);
}

// The flag makes a second end harmless: alTerminar runs at most once for each start, even if two
// kinds of event report the same release.
void DibujoDedo::terminar()
{
    if (!arrastrando_)
        return;
    arrastrando_ = false;
    if (alTerminar)
        alTerminar();
}

bool DibujoDedo::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        // Accepting the touch at once keeps it from becoming a scroll or a synthesised mouse drag.
        auto* t = static_cast<QTouchEvent*>(e);
        e->accept();
        if (t->points().isEmpty())
            return true;
        // Only the first listed point is followed; other fingers in the same event add nothing. A
        // cancelled touch ends the stroke just as a lifted finger does, and what was drawn stays.
        const QPointF p = t->points().first().position();
        if (e->type() == QEvent::TouchBegin)
            empezar(p);
        else if (e->type() == QEvent::TouchUpdate)
            mover(p);
        else
            terminar();
        return true;
    }
    default:
        // The base class hands the remaining events to their handlers, among them the mouse and
        // tablet ones below.
        return QWidget::event(e);
    }
}

void DibujoDedo::mousePressEvent(QMouseEvent* e)
{
    // A press during a running drag would open a second stroke in the middle of the first. It is
    // ignored, as are the other buttons, so that a parent widget may take it.
    if (e->button() != Qt::LeftButton || arrastrando_) {
        e->ignore();
        return;
    }
    e->accept();
    empezar(e->position());
}

void DibujoDedo::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    mover(e->position());
}

void DibujoDedo::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // Letting go of another button while the left one is held does not cut the stroke.
    if (e->button() == Qt::LeftButton)
        terminar();
}

void DibujoDedo::tabletEvent(QTabletEvent* e)
{
    // Qt makes up mouse events from tablet events that nobody accepts; accepting keeps a pen
    // stroke from arriving a second time through the mouse handlers.
    e->accept();
    if (e->type() == QEvent::TabletPress)
        empezar(e->position());
    else if (e->type() == QEvent::TabletMove)
        mover(e->position());
    else if (e->type() == QEvent::TabletRelease)
        terminar();
}

// ---- LienzoMarcar

LienzoMarcar::LienzoMarcar(QImage foto, QWidget* padre)
    : DibujoDedo(padre), color(MarcarFoto::kColores.first().second), foto_(std::move(foto))
{
    setObjectName(QStringLiteral("lienzo"));
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts consult heightForWidth() only when the size policy announces it.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    // Each stroke copies the colour of the moment, so choosing another later leaves the drawn ones
    // as they are. MarcarFoto wraps this callback, so it must be set by the end of the
    // constructor.
    alEmpezar = [this](QPointF p) {
        trazos.append({color, {p}});
        update();
    };
    alMover = [this](QPointF p) {
        // Undo can empty the list while the drag is still going on, and last() needs at least one
        // stroke.
        if (trazos.isEmpty())
            return;
        trazos.last().puntos.append(p);
        update();
    };
}

// Shown at 800 x 600 the ratio is 1600 / 800 = 2. At 200 x 100 it would be 8 and is held at 4,
// giving 800 pixels; at 2000 wide it would be 0.8 and is held at 1, so the picture is never
// smaller than what is shown.
double LienzoMarcar::relacion(QSizeF mostrado)
{
    const double lado = std::max(mostrado.width(), mostrado.height());
    if (lado <= 0)
        return 1.0;
    return std::clamp(1600.0 / lado, 1.0, 4.0);
}

QSize LienzoMarcar::sizeHint() const { return foto_.isNull() ? QSize(300, 200) : foto_.size(); }

// Keeps the photo's proportions: a 1200 x 800 photo given a width of 600 asks for 600 * 800 / 1200
// = 400.
int LienzoMarcar::heightForWidth(int ancho) const
{
    if (foto_.isNull() || foto_.width() <= 0)
        return 200;
    return static_cast<int>(std::lround(double(ancho) * foto_.height() / foto_.width()));
}

// Shared by paintEvent() and renderizar(), so the saved picture matches the screen. The photo is
// stretched over the whole widget; its proportions hold only because MarcoFoto sizes the widget to
// them.
void LienzoMarcar::pintar(QPainter& p) const
{
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), foto_);
    pintarTrazos(p, trazos, kAncho);
}

void LienzoMarcar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintar(p);
}

void LienzoMarcar::resizeEvent(QResizeEvent* e)
{
    DibujoDedo::resizeEvent(e);
    const QSize antes = e->oldSize();
    // The first resize has no valid old size, and dividing by it would spoil the points.
    if (antes.width() <= 0 || antes.height() <= 0 || antes == e->size())
        return;
    // Each axis has its own factor, so a mark stays on the same spot of the photo: going from 400
    // to 600 wide, x = 100 becomes 150. The stroke width does not change.
    const double sx = double(e->size().width()) / antes.width();
    const double sy = double(e->size().height()) / antes.height();
    for (Trazo& t : trazos)
        for (QPointF& q : t.puntos)
            q = QPointF(q.x() * sx, q.y() * sy);
}

QImage LienzoMarcar::renderizar() const
{
    // A canvas shown at 400 x 300 gets ratio 4 and gives 1600 x 1200 pixels. An empty size or a
    // failed allocation returns a null image, which guardar() checks for.
    const double r = relacion(QSizeF(size()));
    const QSize px(static_cast<int>(std::lround(width() * r)), static_cast<int>(std::lround(height() * r)));
    if (px.isEmpty())
        return {};
    QImage imagen(px, QImage::Format_ARGB32_Premultiplied);
    if (imagen.isNull())
        return {};
    // A new QImage holds undefined pixels; black also shows through the transparent parts of a
    // photo, as it does against the page's background.
    imagen.fill(Qt::black);
    QPainter p(&imagen);
    p.scale(r, r);
    pintar(p);
    p.end();
    return imagen;
}

// ---- MarcarFoto

namespace {

// The shown photo keeps its aspect ratio, never grows past its own size, and sits centred.
class MarcoFoto : public QWidget {
public:
    MarcoFoto(LienzoMarcar* lienzo, QSize natural, QWidget* padre) : QWidget(padre), lienzo_(lienzo), natural_(natural)
    {
        // The frame becomes the canvas's parent, so it places it in its own coordinates and
        // deletes it with itself.
        lienzo_->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        QSize s = natural_.isEmpty() ? QSize(1, 1) : natural_;
        // In a 400 x 400 frame an 800 x 600 photo shrinks to 400 x 300 and sits at (0, 50); a 200
        // x 100 one keeps its size and sits at (100, 150). The new geometry reaches the canvas's
        // own resizeEvent(), which moves the strokes along.
        if (s.width() > width() || s.height() > height())
            s.scale(size(), Qt::KeepAspectRatio);
        lienzo_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }

private:
    LienzoMarcar* lienzo_;
    QSize natural_;
};

} // namespace

MarcarFoto::MarcarFoto(Adjunto foto, QWidget* padre) : Pagina(QStringLiteral("Marca el cambio"), padre), foto_(std::move(foto))
{
    setObjectName(QStringLiteral("MarcarFoto"));
    deshacer_ = ponerAccion(QStringLiteral("undo"), QStringLiteral("Deshacer"), [this] { deshacer(); });
    deshacer_->setObjectName(QStringLiteral("deshacer"));
    auto* guardarBoton = ponerAccion(QStringLiteral("check"), QStringLiteral("Guardar"), [this] { guardar(); });
    guardarBoton->setObjectName(QStringLiteral("guardar"));

    auto* cuerpo = contenido();
    cuerpo->setAutoFillBackground(true);
    QPalette pal = cuerpo->palette();
    pal.setColor(QPalette::Window, Qt::black);
    cuerpo->setPalette(pal);
    auto* capas = new QVBoxLayout(cuerpo);
    capas->setContentsMargins(12, 12, 12, 16);
    capas->setSpacing(16);

    const QImage imagen = QImage::fromData(foto_.bytes);
    lienzo_ = new LienzoMarcar(imagen);
    // Bytes that Qt cannot decode give a null image. The canvas still exists, hidden and without
    // strokes, so the other methods need no special case: undo stays disabled and saving closes
    // with no result.
    if (imagen.isNull()) {
        auto* aviso = new Texto(QStringLiteral("Esta imagen no se puede abrir aquí."));
        aviso->setObjectName(QStringLiteral("ilegible"));
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setWordWrap(true);
        aviso->setStyleSheet(QStringLiteral("color: white;"));
        capas->addWidget(aviso, 1);
        lienzo_->setParent(cuerpo);
        lienzo_->hide();
    } else {
        auto* marco = new MarcoFoto(lienzo_, imagen.size(), cuerpo);
        marco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        capas->addWidget(marco, 1);
    }
    // The canvas's own callback is kept and runs first: it adds the stroke that pintarEstado()
    // must find in order to enable undo.
    auto empezar = lienzo_->alEmpezar;
    lienzo_->alEmpezar = [this, empezar](QPointF p) {
        empezar(p);
        pintarEstado();
    };

    auto* fila = new QHBoxLayout;
    fila->setSpacing(16);
    fila->addStretch();
    for (int i = 0; i < kColores.size(); ++i) {
        auto* c = new QToolButton;
        c->setObjectName(QStringLiteral("color-%1").arg(i));
        // Assistive technology hears the colour's own name; the tooltip reads in the user's language.
        c->setAccessibleName(kColores.at(i).first);
        c->setToolTip(t(kColores.at(i).first));
        c->setCheckable(true);
        c->setFixedSize(40, 40);
        ponerTamanoIcono(c, 20);
        // The chosen swatch carries the brush mark.
        c->setIcon(iconoAlElegir(QStringLiteral("brush"), Qt::white));
        c->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                             .arg(kColores.at(i).second.name()));
        // A click toggles a checkable button by itself, even the one already chosen; elegirColor()
        // then sets every swatch again from the canvas's colour, so one stays checked.
        connect(c, &QToolButton::clicked, this, [this, i] { elegirColor(i); });
        fila->addWidget(c);
        colores_.append(c);
    }
    fila->addStretch();
    capas->addLayout(fila);
    pintarEstado();
}

QString MarcarFoto::nombreMarcada(const QString& nombre)
{
    // Only a last dot followed by letters, digits or underscores counts as an extension:
    // "foto.mi-copia" has a hyphen there and becomes "foto.mi-copia-marcada.png".
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9_]+$"));
    QString base = nombre;
    base.remove(extension);
    return base + QStringLiteral("-marcada.png");
}

// Derives the buttons from the canvas, which holds the only record of strokes and colour. Call it
// after any change to either.
void MarcarFoto::pintarEstado()
{
    deshacer_->setEnabled(lienzo_ && !lienzo_->trazos.isEmpty());
    for (int i = 0; i < colores_.size(); ++i) {
        const bool elegido = lienzo_ && lienzo_->color == kColores.at(i).second;
        colores_.at(i)->setChecked(elegido);
    }
}

// Removes the newest stroke whole, from its first point to its last.
void MarcarFoto::deshacer()
{
    if (!lienzo_ || lienzo_->trazos.isEmpty())
        return;
    lienzo_->trazos.removeLast();
    lienzo_->update();
    pintarEstado();
}

void MarcarFoto::elegirColor(int i)
{
    if (!lienzo_ || i < 0 || i >= kColores.size())
        return;
    lienzo_->color = kColores.at(i).second;
    pintarEstado();
}

void MarcarFoto::guardar()
{
    // The shared slot is left untouched here, so the caller receives none.
    if (!lienzo_ || lienzo_->trazos.isEmpty()) {
        cerrar();
        return;
    }
    const QImage imagen = lienzo_->renderizar();
    QByteArray png;
    QBuffer buffer(&png);
    // The checks run in order, so nothing is encoded from a null image or into an unopened buffer.
    // On failure the page stays open with its strokes, and the user can try again.
    if (imagen.isNull() || !buffer.open(QIODevice::WriteOnly) || !imagen.save(&buffer, "PNG") || png.isEmpty()) {
        avisar(this, QStringLiteral("No se ha podido guardar el dibujo."));
        return;
    }
    *salida_ = Adjunto{nombreMarcada(foto_.nombre), png};
    // The slot is filled before closing, since marcarFoto() reads it once the page has closed.
    cerrar(true);
}

QCoro::Task<std::optional<Adjunto>> marcarFoto(QWidget* contexto, Adjunto foto)
{
    auto* pagina = new MarcarFoto(std::move(foto));
    // Taken before the wait because the page may be gone after it; the shared pointer keeps the
    // result alive on its own.
    auto salida = pagina->salida();
    auto abierta = ir(contexto, pagina);
    co_await abierta;
    auto copia = *salida;
    co_return copia;
}

// ---- HuecoFirma

class HuecoFirma::Panel : public DibujoDedo {
public:
    using DibujoDedo::DibujoDedo;
    QList<Trazo> trazos;

    // `conAyuda` is true on screen and false for the export, so the hint text never ends up in the
    // PNG.
    void pintar(QPainter& p, QSizeF tam, bool conAyuda) const
    {
        p.fillRect(QRectF(QPointF(0, 0), tam), Qt::white);
        pintarTrazos(p, trazos, HuecoFirma::kAncho);
        if (conAyuda && trazos.isEmpty()) {
            p.setPen(QColor(0, 0, 0, 97));
            p.drawText(QRectF(QPointF(0, 0), tam), Qt::AlignCenter, t(QStringLiteral("Firma aquí con el dedo")));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath borde;
        // Half a pixel inwards puts the middle of the 1-pixel outline on pixel centres, which
        // keeps it sharp and inside the widget.
        borde.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.setClipPath(borde);
        pintar(p, QSizeF(size()), true);
        // The clip keeps the fill and the strokes inside the rounded corners, but it would also
        // cut off the outer half of the outline, so it ends first.
        p.setClipping(false);
        p.setPen(QPen(QColor(0x38, 0x71, 0xFA), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(borde);
    }
};

HuecoFirma::HuecoFirma(std::function<void(bool)> alCambiar, QWidget* padre) : QWidget(padre), alCambiar_(std::move(alCambiar))
{
    setObjectName(QStringLiteral("hueco-firma"));
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(4);
    superficie_ = new Panel;
    superficie_->setObjectName(QStringLiteral("firma"));
    superficie_->setFixedHeight(kAlto);
    superficie_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    superficie_->alEmpezar = [this](QPointF p) {
        superficie_->trazos.append({QColor(0x0F, 0x17, 0x2A), {p}});
        superficie_->update();
    };
    superficie_->alMover = [this](QPointF p) {
        // borrar() may have emptied the list since the stroke began.
        if (superficie_->trazos.isEmpty())
            return;
        superficie_->trazos.last().puntos.append(p);
        superficie_->update();
    };
    superficie_->alTerminar = [this] {
        // The callback is optional, and calling an empty std::function throws.
        if (alCambiar_)
            alCambiar_(true);
    };
    capas->addWidget(superficie_);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* borrarBoton = new BotonEnLineas(t(QStringLiteral("Borrar la firma")));
    borrarBoton->setObjectName(QStringLiteral("borrar-firma"));
    ponerClase(borrarBoton, "texto");
    connect(borrarBoton, &QPushButton::clicked, this, &HuecoFirma::borrar);
    fila->addWidget(borrarBoton);
    capas->addLayout(fila);
}

// A reference to the live list: it changes with each stroke and lasts only as long as the pad.
const QList<Trazo>& HuecoFirma::trazos() const { return superficie_->trazos; }

DibujoDedo* HuecoFirma::superficie() const { return superficie_; }

// Reports false even if the pad was already empty.
void HuecoFirma::borrar()
{
    superficie_->trazos.clear();
    superficie_->update();
    if (alCambiar_)
        alCambiar_(false);
}

// A 300 x 170 pad at ratio 2 gives 600 x 340 pixels. A pad without strokes still gives a white
// picture, so ask trazos(), not the size of the bytes, whether someone has signed.
QByteArray HuecoFirma::png(double relacion) const
{
    const QSizeF tam(superficie_->size());
    const QSize px(static_cast<int>(std::lround(tam.width() * relacion)), static_cast<int>(std::lround(tam.height() * relacion)));
    if (px.isEmpty())
        return {};
    QImage imagen(px, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&imagen);
    p.scale(relacion, relacion);
    // This paints the white background first, so the new image needs no fill of its own.
    superficie_->pintar(p, tam, false);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}
