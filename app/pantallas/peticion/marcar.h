#pragma once
// Drawing with a finger, a pen or the mouse: marking changes over a photo (`MarcarFoto`) and the
// signature pad of a form (`HuecoFirma`).
//
//   std::optional<Adjunto> marcada = co_await marcarFoto(this, foto);   // none: nothing drawn, or back
//   auto* firma = new HuecoFirma([this](bool hay) { hayFirma_ = hay; });
//   QByteArray png = firma->png();

#include <QPointer>
#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "dispositivo.h"
#include "widgets/pagina.h"

class QPainter;
class QToolButton;

struct Trazo {
    QColor color;
    QList<QPointF> puntos; // never empty
};

// Paints strokes oldest first: one point is a dot as wide as the stroke, more are a round-capped line.
void pintarTrazos(QPainter& p, const QList<Trazo>& trazos, double ancho);

// A surface that turns one pointer's drag (mouse, pen or touch) into positions. It takes the pointer
// at once, so a scrolling view around it never turns the drag into a scroll.
class DibujoDedo : public QWidget {
    Q_OBJECT
public:
    explicit DibujoDedo(QWidget* padre = nullptr);

    std::function<void(QPointF)> alEmpezar;
    std::function<void(QPointF)> alMover;
    std::function<void()> alTerminar;

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;

private:
    void empezar(QPointF p);
    void mover(QPointF p);
    void terminar();
    bool arrastrando_ = false;
};

// The photo with its strokes in front: what `MarcarFoto` shows and renders.
class LienzoMarcar : public DibujoDedo {
    Q_OBJECT
public:
    static constexpr double kAncho = 5.0;
    explicit LienzoMarcar(QImage foto, QWidget* padre = nullptr);

    QList<Trazo> trazos;
    QColor color;
    // The longer side of the rendered picture is 1600 pixels, with a ratio kept between 1 and 4.
    static double relacion(QSizeF mostrado);
    // The photo and its strokes at `relacion` of the present size.
    QImage renderizar() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    // A window made smaller or larger shows the photo at another size: the strokes go with it.
    void resizeEvent(QResizeEvent* e) override;

private:
    void pintar(QPainter& p) const;
    QImage foto_;
};

class MarcarFoto : public Pagina {
    Q_OBJECT
public:
    static inline const QList<QPair<QString, QColor>> kColores = {
        {QStringLiteral("Rojo"), QColor(0xE1, 0x1D, 0x48)},
        {QStringLiteral("Amarillo"), QColor(0xFA, 0xCC, 0x15)},
        {QStringLiteral("Verde"), QColor(0x22, 0xC5, 0x5E)},
        {QStringLiteral("Azul"), QColor(0x38, 0x71, 0xFA)}};

    explicit MarcarFoto(Adjunto foto, QWidget* padre = nullptr);

    // "a.b.jpg" → "a.b-marcada.png"; a name without an extension just gets the ending.
    static QString nombreMarcada(const QString& nombre);

    // Closes with nothing when nothing is drawn; otherwise with the marked picture.
    void guardar();
    void deshacer();
    void elegirColor(int i);

    LienzoMarcar* lienzo() const { return lienzo_; }
    // What the screen closed with; shared so that it outlives the page.
    std::shared_ptr<std::optional<Adjunto>> salida() const { return salida_; }

private:
    void pintarEstado();

    Adjunto foto_;
    QPointer<LienzoMarcar> lienzo_; // a child: gone with the page
    QToolButton* deshacer_ = nullptr;
    QList<QToolButton*> colores_;
    std::shared_ptr<std::optional<Adjunto>> salida_ = std::make_shared<std::optional<Adjunto>>();
};

// Pushes `MarcarFoto` on the photo and waits: the marked picture, or none.
QCoro::Task<std::optional<Adjunto>> marcarFoto(QWidget* contexto, Adjunto foto);

// A signature pad: white, dark strokes. `alCambiar` gets true at the end of every stroke and false
// when the signature is cleared.
class HuecoFirma : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAncho = 2.6;
    static constexpr int kAlto = 170;
    explicit HuecoFirma(std::function<void(bool)> alCambiar = {}, QWidget* padre = nullptr);

    const QList<Trazo>& trazos() const;
    // The drawing (white background, strokes) as PNG at the given pixel ratio.
    QByteArray png(double relacion = 2.0) const;
    void borrar();
    DibujoDedo* superficie() const;

private:
    class Panel;
    Panel* superficie_ = nullptr;
    std::function<void(bool)> alCambiar_;
};
