#pragma once
// The machine's position, asked once with a time limit.

#include <QCoroTask>
#include <QGeoCoordinate>
#include <QObject>
#include <optional>

class FuentePosicion : public QObject {
    Q_OBJECT
public:
    enum class Estado { Lista, Apagada, SinPermiso };
    struct Lectura {
        Estado estado = Estado::Lista;
        std::optional<QGeoCoordinate> posicion; // none: no position within the limit
    };
    using QObject::QObject;

    // The current position, high accuracy, within `limiteMs`.
    virtual QCoro::Task<Lectura> pedir(int limiteMs) = 0;
    // The last position the system knows, if any.
    virtual std::optional<QGeoCoordinate> ultima() = 0;

    static FuentePosicion& actual();
    static void poner(FuentePosicion* fuente);
};

class FuentePosicionQt : public FuentePosicion {
    Q_OBJECT
public:
    using FuentePosicion::FuentePosicion;
    QCoro::Task<Lectura> pedir(int limiteMs) override;
    std::optional<QGeoCoordinate> ultima() override;

private:
    class QGeoPositionInfoSource* fuente();
    class QGeoPositionInfoSource* fuente_ = nullptr;
    bool buscada_ = false;
};
