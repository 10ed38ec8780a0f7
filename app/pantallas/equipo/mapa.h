#pragma once
// A small tile map of our own for the nearby businesses: Web-Mercator raster tiles, drag with fling,
// pinch, wheel and double-click zoom (no rotation), the user's dot and one pin per lead. Tiles come through
// a network manager that can be swapped (tests), at most two at a time, only for what is in view.

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "dispositivo.h"
#include "json.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace equipo {

// World pixel of a position at zoom `z` (256-pixel tiles): x grows east, y south.
QPointF mundoDe(double lat, double lng, int z);
Posicion posicionDeMundo(QPointF p, int z);

// The tile address template with {z}, {x} and {y}: the environment variable KORVELA_TESELAS when it
// is set (empty turns tiles off), else the build setting.
QString plantillaTeselas();

// The manager tiles are fetched through, with a disk cache (alive for the whole run); `ponerRedTeselas`
// swaps it (tests give a fake one, nullptr restores the default).
QNetworkAccessManager* redTeselas();
void ponerRedTeselas(QNetworkAccessManager* red);

// Empties the decoded tiles kept in memory, shared by every map.
void vaciarTeselasEnMemoria();
// Puts a decoded tile in memory as if it had arrived (benchmarks).
void guardarTeselaEnMemoria(int z, int x, int y, const QImage& imagen);

// A lead's pin colour: slate when contacted, else amber without a web, else rose red.
QColor colorPin(const Json& lead);

class MapaLeads : public QWidget {
    Q_OBJECT
public:
    static constexpr int kZoomInicial = 15;
    static constexpr int kZoomMinimo = 0;
    static constexpr int kZoomMaximo = 19;
    static constexpr int kMaximoPedidas = 2;

    // `alTocar` gets the lead of a tapped pin. Leads without numeric `lat` and `lng` are left off.
    MapaLeads(Posicion centro, const Json& leads, std::function<void(const Json&)> alTocar, QWidget* padre = nullptr);
    ~MapaLeads() override;

    int zoom() const { return zoom_; }
    Posicion centro() const;
    // Centres on a position at a zoom (clamped to 0–19).
    void centrar(Posicion p, int zoom);
    // Where a position falls in the widget.
    QPointF enPantalla(double lat, double lng) const;

    // The pins drawn, in drawing order: index in `pines()` and the lead.
    int cuantosPines() const { return static_cast<int>(pines_.size()); }
    const Json& leadDePin(int i) const { return pines_.at(i).lead; }
    QRectF rectPin(int i) const;
    // The topmost pin under a widget point, or -1.
    int pinEn(QPointF punto) const;
    // Runs the tap action of a pin (the accessibility "press" goes here too).
    void tocarPin(int i);

    // Tiles asked for and not answered yet.
    int pedidasEnCurso() const { return static_cast<int>(enCurso_.size()); }

Q_SIGNALS:
    // The view moved or zoomed (tests wait on it).
    void vistaCambiada();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Pin {
        Json lead;
        double lat = 0;
        double lng = 0;
        QColor color;
    };
    struct Tesela {
        int z = 0;
        int x = 0;
        int y = 0;
        bool operator==(const Tesela&) const = default;
    };
    friend size_t qHash(const Tesela& t, size_t semilla) { return qHashMulti(semilla, t.z, t.x, t.y); }

    void mover(QPointF desplazamiento);
    void zoomEn(int nuevo, QPointF ancla);
    void pellizcar(double factor, QPointF punto);
    void cambiada();
    QList<Tesela> teselasVisibles() const;
    void pedirTeselas();
    void llegada(QNetworkReply* r, Tesela t);
    void inercia();
    QPixmap dibujoPin(const QColor& color) const;

    Posicion inicio_;
    int zoom_ = kZoomInicial;
    QPointF centro_; // world pixel at zoom_
    QList<Pin> pines_;
    std::function<void(const Json&)> alTocar_;

    QHash<Tesela, QNetworkReply*> enCurso_;
    QSet<Tesela> fallidas_;
    QString plantilla_;

    // Dragging and fling.
    bool arrastrando_ = false;
    bool movido_ = false;
    QPointF ultimo_;
    QPointF pulsado_;
    QElapsedTimer reloj_;
    QList<std::pair<qint64, QPointF>> rastro_;
    QPointF velocidad_; // pixels per millisecond
    qint64 ultimoPaso_ = 0;
    QTimer inercia_;
    double ruedaAcumulada_ = 0;
    // The pinch under way: the levels its spread adds up to and the whole ones already taken.
    double pellizcoNiveles_ = 0;
    int pellizcoDados_ = 0;

    mutable QHash<QRgb, QPixmap> dibujosPin_;
};

} // namespace equipo
