/*
 * Answers where the machine is by wrapping Qt's positioning source in a coroutine. actual() gives
 * the object put in place with poner(), or else one shared Qt-backed one. Both pedir() and
 * ultima() reach Qt through fuente(), and a request ends on the first of three events: an update,
 * an error or a local timer.
 */
#include "posicion.h"
#include "puesto.h"

#include "senal.h"

#include <QCoroSignal>
#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QTimer>


FuentePosicion& FuentePosicion::actual()
{
    if (FuentePosicion* f = puestoDe<FuentePosicion>())
        return *f;
    static auto* propia = new FuentePosicionQt;
    return *propia;
}

void FuentePosicion::poner(FuentePosicion* fuente)
{
    puestoDe<FuentePosicion>() = fuente;
}

QGeoPositionInfoSource* FuentePosicionQt::fuente()
{
    // A failed search is remembered too: buscada_ stays true with fuente_ null, so it is not
    // repeated.
    if (!buscada_) {
        buscada_ = true;
        fuente_ = QGeoPositionInfoSource::createDefaultSource(this);
        if (fuente_)
            fuente_->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    }
    return fuente_;
}

QCoro::Task<FuentePosicion::Lectura> FuentePosicionQt::pedir(int limiteMs)
{
    QGeoPositionInfoSource* f = fuente();
    // No positioning service on this machine reads as the service being off.
    if (!f)
        co_return Lectura{Estado::Apagada, std::nullopt};

    Senal espera;
    // Starts as Lista without a position, which is how a time-out reads.
    Lectura lectura;
    connect(f, &QGeoPositionInfoSource::positionUpdated, &espera, [&](const QGeoPositionInfo& info) {
        if (info.isValid())
            lectura.posicion = info.coordinate();
        espera.terminar();
    });
    connect(f, &QGeoPositionInfoSource::errorOccurred, &espera, [&](QGeoPositionInfoSource::Error e) {
        if (e == QGeoPositionInfoSource::AccessError)
            lectura.estado = Estado::SinPermiso;
        else if (e == QGeoPositionInfoSource::ClosedError)
            lectura.estado = Estado::Apagada;
        espera.terminar();
    });
    // Some back ends never report their time-out: ours ends the wait all the same.
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &espera, &Senal::terminar);
    // Half a second after Qt's own limit, so a back end that does report comes first: 10000 ms
    // gives 10500.
    limite.start(limiteMs + 500);
    f->requestUpdate(limiteMs);
    // An answer given inside requestUpdate() has already emitted listo(); waiting for it now would
    // never end.
    if (!espera.hecho())
        co_await qCoro(&espera, &Senal::listo);
    co_return lectura;
}

std::optional<QGeoCoordinate> FuentePosicionQt::ultima()
{
    QGeoPositionInfoSource* f = fuente();
    if (!f)
        return std::nullopt;
    const QGeoPositionInfo info = f->lastKnownPosition();
    if (!info.isValid())
        return std::nullopt;
    return info.coordinate();
}
