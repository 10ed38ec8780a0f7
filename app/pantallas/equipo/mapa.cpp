/*
 * Shows a raster tile map with one pin per lead and turns drags, flings, pinches, wheel and keys
 * into changes of its centre, held as a world pixel at the current zoom. Those changes end in
 * cambiada, which brings the centre back into the world, repaints and calls pedirTeselas. That
 * asks for the missing tiles in view, nearest first, and llegada stores each answer in a memory
 * cache shared by every map, then calls it again until nothing is missing. Painting reads only
 * that cache, so a tile not there yet leaves plain background. Taps and the accessibility press
 * both end in tocarPin.
 */
#include "pantallas/equipo/mapa.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QCache>
#include <QDir>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "idioma.h"
#include "tema.h"
#include "version.h"
#include "widgets/pellizco.h"

#ifndef KORVELA_TESELAS
// A build that defines the macro keeps its own address; the environment variable read in
// plantillaTeselas wins over either.
#define KORVELA_TESELAS "https://tile.openstreetmap.org/{z}/{x}/{y}.png"
#endif

namespace {

constexpr double kPiMapa = 3.141592653589793;
// Where the Mercator world becomes a square: y is 0 here in the north and the full side in the
// south. Closer to the poles y would run off towards infinity, so mundoDe clamps to it.
constexpr double kLatitudMaxima = 85.05112878;
constexpr int kLadoTesela = 256;
// Decoded tiles kept in memory, in kilobytes (about 190 tiles).
constexpr int kMemoriaTeselas = 48 * 1024;
// In bytes, as QNetworkDiskCache counts, unlike the kilobytes of the memory limit above.
constexpr qint64 kDiscoTeselas = 64LL * 1024 * 1024;
// A press that moves less than this is a tap.
constexpr double kUmbralToque = 6;
// Pixels per millisecond: a fling never runs away.
constexpr double kRapidezMaxima = 4;

const QColor kFondoMapa(0xE0, 0xE0, 0xE0);
const QColor kAzulMapa(0x38, 0x71, 0xFA);
const QColor kPizarraMapa(0x64, 0x74, 0x8B);
const QColor kAmbarMapa(0xB4, 0x53, 0x09);
const QColor kRosaMapa(0xBE, 0x12, 0x3C);

// The cache owns its images and drops the least recently used ones once their costs pass the
// limit, so a pointer taken from it is good only until the next insert.
QCache<QString, QImage>& memoriaTeselas()
{
    static QCache<QString, QImage> cache(kMemoriaTeselas);
    return cache;
}

// The template is part of the key, so tiles of two servers never mix. Callers pass x already
// wrapped into the world, or the same tile would be stored under several keys.
QString claveTesela(const QString& plantilla, int z, int x, int y)
{
    return plantilla + QLatin1Char('|') + QString::number(z) + QLatin1Char('/') + QString::number(x) + QLatin1Char('/') +
           QString::number(y);
}

// A QPointer, so deleting the injected manager brings redTeselas back to its own one instead of
// leaving a dangling pointer.
QPointer<QNetworkAccessManager>& redInyectada()
{
    static QPointer<QNetworkAccessManager> red;
    return red;
}

// The side of the whole world in pixels, doubling with each level: 256 at zoom 0, 8388608 at zoom
// 15.
double mundoLado(int z) { return kLadoTesela * std::ldexp(1.0, z); }

} // namespace

namespace equipo {

// ---- Accessibility: the map and one pressable child per pin.

class AccesiblePinMapa : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds the map weakly and the pin by index: an interface that outlives the map becomes
    // invalid, and the methods that read the map test isValid first.
    AccesiblePinMapa(MapaLeads* mapa, int i) : mapa_(mapa), i_(i) {}
    bool isValid() const override { return mapa_ && i_ < mapa_->cuantosPines(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(mapa_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? json::texto(mapa_->leadDePin(i_), "nombre") : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = mapa_->rectPin(i_).toAlignedRect();
        return QRect(mapa_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A pin scrolled out of the widget remains a child, only marked invisible, so the child
        // indexes don't change while the map moves. The isValid test must come first, since the
        // rest reads the map.
        s.invisible = !isValid() || !mapa_->rect().intersects(mapa_->rectPin(i_).toAlignedRect());
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: the action base sits at another address within the object, and a void
        // pointer to the wrong base would call the wrong functions.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& accion) override
    {
        if (accion == pressAction() && isValid())
            mapa_->tocarPin(i_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MapaLeads> mapa_;
    int i_;
};

class AccesibleMapaLeads : public QAccessibleWidget {
public:
    explicit AccesibleMapaLeads(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}
    ~AccesibleMapaLeads() override
    {
        // The pins have no QObject whose end would remove them from Qt's registry, so they are
        // deleted here by id, which also frees the interfaces.
        for (QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return mapa()->cuantosPines(); }
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        // Created on first request and registered, which hands ownership to Qt. Keeping the id
        // means the same index gives the same interface each time, and indexOfChild depends on
        // that.
        if (!ids_.contains(i))
            ids_.insert(i, QAccessible::registerAccessibleInterface(new AccesiblePinMapa(mapa(), i)));
        return QAccessible::accessibleInterface(ids_.value(i));
    }
    int indexOfChild(const QAccessibleInterface* hijo) const override
    {
        for (auto it = ids_.cbegin(); it != ids_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == hijo)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int i = mapa()->pinEn(mapa()->mapFromGlobal(QPoint(x, y)));
        return i >= 0 ? child(i) : nullptr;
    }

private:
    MapaLeads* mapa() const { return static_cast<MapaLeads*>(widget()); }
    mutable QHash<int, QAccessible::Id> ids_;
};

namespace {

QAccessibleInterface* fabricaAccesibleMapa(const QString& clase, QObject* objeto)
{
    // Qt asks with the full class name, namespace included; a null answer lets it go on to other
    // factories. This test is also what makes the static_cast in AccesibleMapaLeads::mapa valid.
    if (clase == QLatin1String("equipo::MapaLeads") && objeto && objeto->isWidgetType())
        return new AccesibleMapaLeads(static_cast<QWidget*>(objeto));
    return nullptr;
}

} // namespace

// Web-Mercator projection: x is linear in longitude, y stretches with latitude. At zoom 0,
// latitude 0 and longitude 0 give (128, 128), the middle of the single tile.
QPointF mundoDe(double lat, double lng, int z)
{
    const double lado = mundoLado(z);
    const double la = std::clamp(lat, -kLatitudMaxima, kLatitudMaxima) * kPiMapa / 180;
    const double x = (lng + 180) / 360 * lado;
    const double y = (1 - std::log(std::tan(la) + 1 / std::cos(la)) / kPiMapa) / 2 * lado;
    return {x, y};
}

// Undoes mundoDe, except for latitudes that were clamped there. An x outside the world isn't
// wrapped and gives a longitude beyond ±180.
Posicion posicionDeMundo(QPointF p, int z)
{
    const double lado = mundoLado(z);
    const double lng = p.x() / lado * 360 - 180;
    const double n = kPiMapa * (1 - 2 * p.y() / lado);
    return {std::atan(std::sinh(n)) * 180 / kPiMapa, lng};
}

QString plantillaTeselas()
{
    // Tests for set, not for filled: an empty variable has to reach pedirTeselas, which then asks
    // for nothing.
    if (qEnvironmentVariableIsSet("KORVELA_TESELAS"))
        return qEnvironmentVariable("KORVELA_TESELAS");
    return QStringLiteral(KORVELA_TESELAS);
}

QNetworkAccessManager* redTeselas()
{
    if (QNetworkAccessManager* red = redInyectada())
        return red;
    // Never deleted: a reply may still be finishing when the program ends.
    static QNetworkAccessManager* propia = [] {
        auto* m = new QNetworkAccessManager;
        // A stalled transfer ends with an error after 20 seconds; without this it could hold one
        // of the few request slots for as long as its tile stays in view.
        m->setTransferTimeout(20000);
        auto* disco = new QNetworkDiskCache(m);
        disco->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/teselas"));
        disco->setMaximumCacheSize(kDiscoTeselas);
        m->setCache(disco);
        return m;
    }();
    return propia;
}

void ponerRedTeselas(QNetworkAccessManager* red) { redInyectada() = red; }

void vaciarTeselasEnMemoria() { memoriaTeselas().clear(); }

void guardarTeselaEnMemoria(int z, int x, int y, const QImage& imagen)
{
    // The cost is in kilobytes, at least 1 so that no image counts as free. A 256-pixel tile at 4
    // bytes a pixel costs 256, so 192 of them fill the cache.
    memoriaTeselas().insert(claveTesela(plantillaTeselas(), z, x, y), new QImage(imagen),
                            std::max<qsizetype>(1, imagen.sizeInBytes() / 1024));
}

QColor colorPin(const Json& lead)
{
    if (!json::en(lead, "contactado").is_null())
        return kPizarraMapa;
    return json::en(lead, "web").is_null() ? kAmbarMapa : kRosaMapa;
}

// The template is read once here, so later changes to the environment variable don't alter which
// tiles this map asks for.
MapaLeads::MapaLeads(Posicion centro, const Json& leads, std::function<void(const Json&)> alTocar, QWidget* padre)
    : QWidget(padre), inicio_(centro), alTocar_(std::move(alTocar)), plantilla_(plantillaTeselas())
{
    static const bool fabrica = [] {
        QAccessible::installFactory(fabricaAccesibleMapa);
        return true;
    }();
    Q_UNUSED(fabrica);
    setObjectName(QStringLiteral("mapa"));
    setAccessibleName(t(QStringLiteral("Mapa de los negocios")));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(240);
    // Promises Qt that paintEvent covers the whole widget, so nothing is cleared beforehand; the
    // full background fill there must stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (leads.is_array())
        for (const Json& lead : leads) {
            const std::optional<double> lat = json::numero(lead, "lat"), lng = json::numero(lead, "lng");
            // Leads left out here shift the rest, so a pin index is not an index into the leads
            // array.
            if (!lat || !lng || !std::isfinite(*lat) || !std::isfinite(*lng))
                continue;
            pines_.append({lead, *lat, *lng, colorPin(lead)});
        }
    // Set directly instead of through centrar: the map isn't on screen yet, and showEvent makes
    // the first request for tiles.
    centro_ = mundoDe(centro.lat, centro.lng, zoom_);
    inercia_.setInterval(16);
    connect(&inercia_, &QTimer::timeout, this, &MapaLeads::inercia);
    reloj_.start();
    alPellizcar(this, [this](double factor, QPointF punto) { pellizcar(factor, punto); },
                [this] {
                    // The totals belong to a single pinch; left over from the last one, they would
                    // make the next jump or lag.
                    pellizcoNiveles_ = 0;
                    pellizcoDados_ = 0;
                    inercia_.stop();
                    // A finger that was dragging is now half of a pinch: its release is no tap nor fling.
                    if (arrastrando_) {
                        arrastrando_ = false;
                        unsetCursor();
                    }
                });
}

MapaLeads::~MapaLeads()
{
    // Aborting emits finished at once. Emptying the table and disconnecting each reply first keeps
    // llegada from running on a half-destroyed map. The replies belong to the manager, which may
    // live on, so they are released here.
    const auto pendientes = enCurso_.values();
    enCurso_.clear();
    for (QNetworkReply* r : pendientes) {
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        r->deleteLater();
    }
}

Posicion MapaLeads::centro() const { return posicionDeMundo(centro_, zoom_); }

void MapaLeads::centrar(Posicion p, int zoom)
{
    // The zoom goes first because the centre is a pixel of that zoom's world.
    zoom_ = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
    centro_ = mundoDe(p.lat, p.lng, zoom_);
    cambiada();
}

QPointF MapaLeads::enPantalla(double lat, double lng) const
{
    QPointF m = mundoDe(lat, lng, zoom_) - centro_;
    // The nearest copy of the world, for views across the date line.
    const double lado = mundoLado(zoom_);
    // Example at zoom 0, side 256: with the centre at x 250 and the point at x 5 the difference is
    // -245, which rounds to -1 world, so 256 is added and the point lands 11 pixels to the right.
    m.rx() -= std::round(m.x() / lado) * lado;
    return m + QPointF(width() / 2.0, height() / 2.0);
}

QRectF MapaLeads::rectPin(int i) const
{
    const QPointF p = enPantalla(pines_.at(i).lat, pines_.at(i).lng);
    // 44 × 44 around the 40-pixel pin, whose tip is the point.
    return {p.x() - 22, p.y() - 42, 44, 44};
}

int MapaLeads::pinEn(QPointF punto) const
{
    // Backwards through the drawing order, so where boxes overlap the pin painted last, the one
    // seen on top, wins.
    for (int i = cuantosPines() - 1; i >= 0; --i)
        if (rectPin(i).contains(punto))
            return i;
    return -1;
}

void MapaLeads::tocarPin(int i)
{
    // A tap on empty ground arrives here as -1 from pinEn and ends quietly.
    if (i < 0 || i >= cuantosPines() || !alTocar_)
        return;
    // A copy: the action may rebuild whatever holds this map.
    const Json lead = pines_.at(i).lead;
    // The function is copied as well, since it lives in the map and would be destroyed while
    // running if the action deletes the map. After the call no member may be touched.
    const auto accion = alTocar_;
    accion(lead);
}

void MapaLeads::mover(QPointF desplazamiento)
{
    // The ground follows the finger: dragging right brings in what lies to the west, so the centre
    // moves left.
    centro_ -= desplazamiento;
    cambiada();
}

void MapaLeads::zoomEn(int nuevo, QPointF ancla)
{
    nuevo = std::clamp(nuevo, kZoomMinimo, kZoomMaximo);
    if (nuevo == zoom_)
        return;
    const QPointF mitad(width() / 2.0, height() / 2.0);
    const QPointF bajoAncla = centro_ + (ancla - mitad);
    // Keeps the ground under the anchor still. With the centre at x 1000 and the anchor 100 pixels
    // right of the middle, the point below is 1100; one level in it is 2200, so the centre becomes
    // 2100 and the point is again 100 to the right.
    centro_ = bajoAncla * std::ldexp(1.0, nuevo - zoom_) - (ancla - mitad);
    zoom_ = nuevo;
    cambiada();
}

void MapaLeads::cambiada()
{
    const double lado = mundoLado(zoom_);
    // fmod keeps the sign, hence the second round: with a side of 256, -10 becomes 246. Longitude
    // wraps this way, while latitude below is clamped because nothing lies beyond the poles.
    centro_.setX(std::fmod(std::fmod(centro_.x(), lado) + lado, lado));
    centro_.setY(std::clamp(centro_.y(), 0.0, lado));
    update();
    pedirTeselas();
    Q_EMIT vistaCambiada();
}

QList<MapaLeads::Tesela> MapaLeads::teselasVisibles() const
{
    QList<Tesela> visibles;
    if (width() <= 0 || height() <= 0)
        return visibles;
    const int n = 1 << zoom_;
    const QPointF arriba = centro_ - QPointF(width() / 2.0, height() / 2.0);
    // Columns may be negative or go past the last one, and pedirTeselas and paintEvent wrap them
    // for the key. A 600-pixel view centred at x 100 starts at -200 and ends at 399, so it needs
    // columns -1, 0 and 1. Rows are cut to the world instead.
    const int x0 = static_cast<int>(std::floor(arriba.x() / kLadoTesela));
    const int x1 = static_cast<int>(std::floor((arriba.x() + width() - 1) / kLadoTesela));
    const int y0 = std::max(0, static_cast<int>(std::floor(arriba.y() / kLadoTesela)));
    const int y1 = std::min(n - 1, static_cast<int>(std::floor((arriba.y() + height() - 1) / kLadoTesela)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            visibles.append({zoom_, x, y}); // x unwrapped: where it is drawn
    return visibles;
}

void MapaLeads::pedirTeselas()
{
    // A hidden map asks for nothing; showEvent calls again once it is visible.
    if (plantilla_.isEmpty() || !isVisible())
        return;
    const int n = 1 << zoom_;
    QSet<Tesela> enVista;
    QList<std::pair<double, Tesela>> faltan;
    const QPointF mitad = centro_ / kLadoTesela;
    for (const Tesela& v : teselasVisibles()) {
        // Wrapped into 0 to n - 1, so column -1 is the last one. At low zooms several copies of a
        // tile can be in view, and enVista lets only the first ask for it.
        const Tesela t{v.z, ((v.x % n) + n) % n, v.y};
        if (enVista.contains(t))
            continue;
        enVista.insert(t);
        if (enCurso_.contains(t) || fallidas_.contains(t) || memoriaTeselas().contains(claveTesela(plantilla_, t.z, t.x, t.y)))
            continue;
        const double d = std::hypot(v.x + 0.5 - mitad.x(), v.y + 0.5 - mitad.y());
        faltan.append({d, t});
    }
    // What left the view is not worth waiting for.
    for (auto it = enCurso_.begin(); it != enCurso_.end();) {
        if (enVista.contains(it.key())) {
            ++it;
            continue;
        }
        // Out of the table and disconnected before the abort, which emits finished at once:
        // llegada would otherwise change the table in the middle of this loop. The slot freed goes
        // to a tile still in view.
        QNetworkReply* r = it.value();
        it = enCurso_.erase(it);
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        r->deleteLater();
    }
    // Compares the distance alone, as Tesela has no ordering; ties keep their row order.
    std::stable_sort(faltan.begin(), faltan.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QNetworkAccessManager* red = redTeselas();
    for (const auto& [d, t] : std::as_const(faltan)) {
        // The tiles left over aren't queued anywhere: each answer runs this method again, which
        // works out afresh what is missing for the view of that moment.
        if (enCurso_.size() >= kMaximoPedidas)
            break;
        QString direccion = plantilla_;
        direccion.replace(QLatin1String("{z}"), QString::number(t.z))
            .replace(QLatin1String("{x}"), QString::number(t.x))
            .replace(QLatin1String("{y}"), QString::number(t.y));
        QNetworkRequest peticion{QUrl(direccion)};
        // Tile servers ask every client to say who it is.
        peticion.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvela.App/") + version::completa());
        // Takes the copy on disk even when it is stale and goes to the network only when there is
        // none.
        peticion.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* r = red->get(peticion);
        enCurso_.insert(t, r);
        connect(r, &QNetworkReply::finished, this, [this, r, t] { llegada(r, t); });
    }
}

void MapaLeads::llegada(QNetworkReply* r, Tesela t)
{
    r->deleteLater();
    // Accepts only the reply on record for this tile, so one that was dropped or replaced cannot
    // free another's slot.
    if (enCurso_.value(t) != r)
        return;
    enCurso_.remove(t);
    QImage imagen;
    // A network error and bytes that are no image both leave it null, and are handled alike below.
    if (r->error() == QNetworkReply::NoError)
        imagen.loadFromData(r->readAll());
    if (imagen.isNull()) {
        // Not asked again while this map lives: the background and the pins still draw.
        fallidas_.insert(t);
    } else {
        // The format QPainter blends fastest, converted once here rather than at each repaint.
        guardarTeselaEnMemoria(t.z, t.x, t.y, imagen.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        update();
    }
    pedirTeselas();
}

QPixmap MapaLeads::dibujoPin(const QColor& color) const
{
    const qreal escala = devicePixelRatioF();
    // The scale goes into the key in sixteenths (1.5 gives 24), so a map moved to a screen of
    // another density draws its pins again instead of stretching the old ones.
    const QRgb clave = color.rgba() ^ static_cast<QRgb>(escala * 16);
    if (auto it = dibujosPin_.constFind(clave); it != dibujosPin_.cend())
        return *it;
    // Physical pixels: 80 a side at scale 2. With the ratio set next, the coordinates below stay
    // in 40 logical units at any scale.
    QPixmap p(QSize(40, 40) * escala);
    p.setDevicePixelRatio(escala);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    // A drop: the round head above, the tip at the bottom centre.
    QPainterPath gota;
    gota.moveTo(20, 39.5);
    gota.cubicTo(14, 31, 7, 24, 7, 14);
    gota.arcTo(QRectF(7, 1, 26, 26), 180, -180);
    gota.cubicTo(33, 24, 26, 31, 20, 39.5);
    gota.closeSubpath();
    pintor.setPen(QPen(Qt::white, 1.5));
    pintor.setBrush(color);
    pintor.drawPath(gota);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::white);
    pintor.drawEllipse(QPointF(20, 14), 5, 5);
    pintor.end();
    dibujosPin_.insert(clave, p);
    return p;
}

void MapaLeads::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    pintor.fillRect(rect(), kFondoMapa);
    const int n = 1 << zoom_;
    const QPointF arriba = centro_ - QPointF(width() / 2.0, height() / 2.0);
    for (const Tesela& v : teselasVisibles()) {
        // Wrapped for the lookup, while the position below uses the raw column, so the copies of
        // the world are drawn side by side. The pointer stays good because nothing is inserted
        // while painting.
        const QImage* imagen = memoriaTeselas().object(claveTesela(plantilla_, v.z, ((v.x % n) + n) % n, v.y));
        if (!imagen)
            continue;
        const QPointF sitio = QPointF(v.x * kLadoTesela, v.y * kLadoTesela) - arriba;
        pintor.drawImage(QRectF(sitio, QSizeF(kLadoTesela, kLadoTesela)), *imagen);
    }
    pintor.setRenderHint(QPainter::Antialiasing);
    // The user: a blue dot with a white ring, 26 pixels across.
    const QPointF yo = enPantalla(inicio_.lat, inicio_.lng);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::white);
    pintor.drawEllipse(yo, 13, 13);
    pintor.setBrush(kAzulMapa);
    pintor.drawEllipse(yo, 9, 9);
    const QRectF vista = QRectF(rect()).adjusted(-44, -44, 44, 44);
    for (int i = 0; i < cuantosPines(); ++i) {
        const QRectF r = rectPin(i);
        if (!vista.intersects(r))
            continue;
        // The two pixels centre the 40-pixel drawing in its 44-pixel touch box, which puts the
        // tip, at (20, 39.5) of the drawing, half a pixel above the lead's point.
        pintor.drawPixmap(QPointF(r.x() + 2, r.y() + 2), dibujoPin(pines_.at(i).color));
    }
    // The tiles' attribution, bottom right.
    const QString atribucion = QStringLiteral("© OpenStreetMap"); // sin traducir
    pintor.setFont(fuenteTema(11));
    const QRectF caja = pintor.fontMetrics().boundingRect(atribucion).adjusted(-6, -2, 6, 2);
    const QRectF sitio(width() - caja.width(), height() - caja.height(), caja.width(), caja.height());
    pintor.fillRect(sitio, QColor(255, 255, 255, 200));
    pintor.setPen(QColor(0x33, 0x33, 0x33));
    pintor.drawText(sitio, Qt::AlignCenter, atribucion);
}

void MapaLeads::resizeEvent(QResizeEvent*) { pedirTeselas(); }
void MapaLeads::showEvent(QShowEvent*) { pedirTeselas(); }

void MapaLeads::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    // Pressing catches a map that is still gliding.
    inercia_.stop();
    arrastrando_ = true;
    movido_ = false;
    ultimo_ = pulsado_ = e->position();
    // Starting the trail with the press means the release always has a first sample to measure
    // from.
    rastro_ = {{reloj_.elapsed(), e->position()}};
    setCursor(Qt::ClosedHandCursor);
}

void MapaLeads::mouseMoveEvent(QMouseEvent* e)
{
    if (!arrastrando_)
        return;
    // Small moves are held back but ultimo_ stays at the press, so the first accepted move
    // includes them and the ground stays under the pointer.
    if (!movido_ && QLineF(pulsado_, e->position()).length() < kUmbralToque)
        return;
    movido_ = true;
    const QPointF d = e->position() - ultimo_;
    ultimo_ = e->position();
    const qint64 ahora = reloj_.elapsed();
    rastro_.append({ahora, e->position()});
    // Drops what is older than a tenth of a second but keeps two samples, so there is a stretch to
    // measure after a slow drag.
    while (rastro_.size() > 2 && ahora - rastro_.first().first > 100)
        rastro_.removeFirst();
    mover(d);
}

void MapaLeads::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !arrastrando_)
        return QWidget::mouseReleaseEvent(e);
    arrastrando_ = false;
    unsetCursor();
    if (!movido_) {
        // The action may delete this map, so nothing follows but the return.
        tocarPin(pinEn(e->position()));
        return;
    }
    // Fling: keep the speed of the last tenth of a second and let it die away.
    const qint64 ahora = reloj_.elapsed();
    const auto& [desde, donde] = rastro_.first();
    const qint64 dt = std::max<qint64>(1, ahora - desde);
    // The oldest sample kept is too old: the pointer rested before letting go, and the map should
    // stay put.
    if (dt > 150)
        return;
    velocidad_ = (e->position() - donde) / static_cast<double>(dt);
    const double rapidez = std::hypot(velocidad_.x(), velocidad_.y());
    if (rapidez < 0.3)
        return;
    // Scales both axes, so the direction is kept: 8 pixels per millisecond becomes 4 along the
    // same line.
    if (rapidez > kRapidezMaxima)
        velocidad_ *= kRapidezMaxima / rapidez;
    ultimoPaso_ = ahora;
    inercia_.start();
}

void MapaLeads::inercia()
{
    const qint64 ahora = reloj_.elapsed();
    const double dt = static_cast<double>(std::max<qint64>(1, ahora - ultimoPaso_));
    ultimoPaso_ = ahora;
    mover(velocidad_ * dt);
    // The decay follows the time elapsed, not the number of ticks, so late timers don't lengthen
    // the glide. A 16 ms step keeps about 92% of the speed, and a fling at top speed stops after
    // about a second.
    velocidad_ *= std::pow(0.995, dt);
    if (std::hypot(velocidad_.x(), velocidad_.y()) < 0.02)
        inercia_.stop();
}

void MapaLeads::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this in place of the second press, so no drag starts and the release that follows
    // cannot tap a pin.
    if (e->button() == Qt::LeftButton)
        zoomEn(zoom_ + 1, e->position());
}

void MapaLeads::wheelEvent(QWheelEvent* e)
{
    ruedaAcumulada_ += e->angleDelta().y();
    // A wheel notch is 120, and touchpads send smaller amounts that add up here. A delta of 300
    // zooms two levels and leaves 60 for the next event.
    while (std::abs(ruedaAcumulada_) >= 120) {
        const int paso = ruedaAcumulada_ > 0 ? 1 : -1;
        ruedaAcumulada_ -= paso * 120;
        zoomEn(zoom_ + paso, e->position());
    }
    e->accept();
}

void MapaLeads::pellizcar(double factor, QPointF punto)
{
    // Each doubling of the spread is one level; the pinch so far is rounded to the nearest one, so a
    // pinch back undoes what it did.
    pellizcoNiveles_ += std::log2(factor);
    const int objetivo = static_cast<int>(std::lround(pellizcoNiveles_));
    // Only the difference from the levels already taken is applied. Two steps of 1.2 add up to
    // 0.53, which rounds to one level in; a step of 0.8 then leaves 0.20, which rounds to none and
    // takes that level back.
    const int paso = objetivo - pellizcoDados_;
    pellizcoDados_ = objetivo;
    if (paso != 0)
        zoomEn(zoom_ + paso, punto);
}

void MapaLeads::keyPressEvent(QKeyEvent* e)
{
    const QPointF mitad(width() / 2.0, height() / 2.0);
    switch (e->key()) {
    // The arrows move the view, so the ground goes the opposite way: Left shifts it 64 pixels to
    // the right.
    case Qt::Key_Left: mover({64, 0}); break;
    case Qt::Key_Right: mover({-64, 0}); break;
    case Qt::Key_Up: mover({0, 64}); break;
    case Qt::Key_Down: mover({0, -64}); break;
    case Qt::Key_Plus: zoomEn(zoom_ + 1, mitad); break;
    case Qt::Key_Minus: zoomEn(zoom_ - 1, mitad); break;
    // The base class ignores keys it has no use for, which lets them reach the parent widget.
    default: QWidget::keyPressEvent(e); return;
    }
}

} // namespace equipo
