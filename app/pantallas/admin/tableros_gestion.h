#pragma once
// Four management boards: services to pause for an unpaid payment, the domains with their expiry,
// what each running service promises this month, and the margin of each client.

#include <QCoroTask>
#include <QDate>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// "39 € · 20 días · cobro rechazado".
QString lineaImpago(const Json& propuesta);
// The parts of a domain's line joined with " · ", and whether it goes in red.
QString lineaDominio(const Json& dominio);
bool dominioEnRojo(const Json& dominio);
// The state key the pill is given: "cancelada" for "mal", "pendiente" for "en_curso", else "activa".
QString estadoPildoraSalud(const QString& estado);
// "✅ que: detalle", "⚠️ …", "🕓 …".
QString lineaPuntoSalud(const Json& punto);
// "Cobrado: 1.200 € · cada mes: 100 € · 12,5 h (2 h sin tarifa) · IA de redes: 3,40 $".
QString lineaMargen(const Json& cliente);

} // namespace admin

class ImpagosPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit ImpagosPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> pausar(Json id);
};

class DominiosPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit DominiosPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> renovar(QString dominio);
    QCoro::Task<> ponerFecha(QString dominio);
};

class SaludServiciosPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit SaludServiciosPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> abrirServicio(qint64 id);
};

class MargenClientesPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit MargenClientesPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;
};
