#pragma once
// A private picture full screen: black, the file name on top, zoom up to six times (wheel or pinch)
// and drag to move.

#include <QGraphicsView>
#include <QWidget>

#include "widgets/pagina.h"
#include <functional>

class QGraphicsPixmapItem;

class VistaFoto : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kZoomMaximo = 6.0;
    explicit VistaFoto(QWidget* padre = nullptr);
    void ponerImagen(const QImage& imagen);
    // 1 is the picture fitted to the view.
    double zoom() const { return zoom_; }
    void ponerZoom(double zoom);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ajustar();
    QGraphicsPixmapItem* foto_ = nullptr;
    double zoom_ = 1.0;
};

// A screen of its own (pushed with `ir`): its black bar holds the way back and the share action.
class VerFoto : public Pagina {
    Q_OBJECT
public:
    // `compartir` hands the name and bytes to the system's share sheet; without one no action is shown.
    VerFoto(QString nombre, QByteArray bytes, std::function<void(QString, QByteArray)> compartir = {},
            QWidget* padre = nullptr);
    VistaFoto* vista() const { return vista_; }
    bool legible() const { return legible_; }

private:
    VistaFoto* vista_ = nullptr;
    bool legible_ = false;
};
