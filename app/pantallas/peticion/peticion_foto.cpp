/*
 * Shows one picture on a black screen with zoom and drag. The view keeps the picture in its scene
 * together with one zoom factor measured against the fitted size; wheel, pinch, resize and a new
 * picture all end in the same refit, which applies that factor. The page decodes the bytes once in
 * its constructor, gives the view an image when that works, and passes the undecoded bytes on when
 * sharing.
 */
#include "pantallas/peticion/peticion_foto.h"

#include <QGraphicsPixmapItem>
#include <algorithm>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "idioma.h"
#include "tema.h"
#include "widgets/pellizco.h"
#include "widgets/texto.h"

VistaFoto::VistaFoto(QWidget* padre) : QGraphicsView(padre)
{
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(Qt::black);
    setFrameShape(QFrame::NoFrame);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    alPellizcar(this, [this](double factor, QPointF) { ponerZoom(zoom_ * factor); });
}

void VistaFoto::ponerImagen(const QImage& imagen)
{
    // Clearing the scene deletes the previous pixmap item, so foto_ must point to the new one
    // before the refit uses it.
    scene()->clear();
    foto_ = scene()->addPixmap(QPixmap::fromImage(imagen));
    scene()->setSceneRect(foto_->boundingRect());
    ponerZoom(1.0);
}

void VistaFoto::ajustar()
{
    // Resize events can come before there is a picture, or when the bytes could not be decoded.
    if (!foto_)
        return;
    // The fit starts afresh each time and zoom_ goes on top once, so repeated calls do not pile
    // up.
    resetTransform();
    fitInView(foto_, Qt::KeepAspectRatio);
    scale(zoom_, zoom_);
}

void VistaFoto::ponerZoom(double zoom)
{
    // At zoom 5, a wheel step up asks for 6.25 and gets 6; below 1 the fitted size holds.
    zoom_ = std::clamp(zoom, 1.0, kZoomMaximo);
    ajustar();
}

void VistaFoto::wheelEvent(QWheelEvent* e)
{
    // 0.8 undoes 1.25, so a step in and a step out cancel unless the clamp cut one short.
    const double paso = e->angleDelta().y() > 0 ? 1.25 : 0.8;
    ponerZoom(zoom_ * paso);
    e->accept();
}

void VistaFoto::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    ajustar();
}

VerFoto::VerFoto(QString nombre, QByteArray bytes, std::function<void(QString, QByteArray)> compartir, QWidget* padre)
    : Pagina(QString(), padre)
{
    setObjectName(QStringLiteral("VerFoto"));
    ponerBarra(false);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    auto* cuerpo = new QWidget;
    cuerpo->setAutoFillBackground(true);
    cuerpo->setPalette(p);
    auto* columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(4, 8, 8, 8);
    auto* atras = new QToolButton;
    atras->setObjectName(QStringLiteral("atras"));
    atras->setIcon(icono(QStringLiteral("arrow_back"), Qt::white));
    atras->setToolTip(t(QStringLiteral("Atrás")));
    atras->setAccessibleName(t(QStringLiteral("Atrás")));
    atras->setAutoRaise(true);
    connect(atras, &QToolButton::clicked, this, [this] { alVolver(); });
    barra->addWidget(atras);
    auto* titulo = new Literal(nombre);
    titulo->setObjectName(QStringLiteral("nombre"));
    titulo->setPalette(p);
    // Ignoring the label's width hint keeps a long file name from widening the page.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barra->addWidget(titulo, 1);
    if (compartir) {
        auto* boton = new QToolButton;
        boton->setObjectName(QStringLiteral("compartir"));
        boton->setIcon(icono(QStringLiteral("share"), Qt::white));
        boton->setToolTip(t(QStringLiteral("Guardar o compartir")));
        boton->setAccessibleName(t(QStringLiteral("Guardar o compartir")));
        boton->setAutoRaise(true);
        connect(boton, &QToolButton::clicked, this, [compartir, nombre, bytes] { compartir(nombre, bytes); });
        barra->addWidget(boton);
    }
    columna->addLayout(barra);
    vista_ = new VistaFoto;
    QImage imagen;
    // If decoding fails the view stays empty, and legible() tells the caller.
    legible_ = imagen.loadFromData(bytes);
    if (legible_)
        vista_->ponerImagen(imagen);
    columna->addWidget(vista_, 1);
    ponerContenido(cuerpo);
}
