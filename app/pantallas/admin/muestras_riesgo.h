#pragma once
// Two management boards: samples of the agents' finished work for a person to judge, and the client
// accounts that show signs of leaving with what to do about each sign.

#include <QColor>
#include <QCoroTask>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// The verdict body: `veredicto` and, only with "mal", `nota` trimmed (possibly empty).
Json cuerpoVeredicto(const QString& veredicto, const std::optional<QString>& nota);

// The dot colour and the label of a risk level.
struct NivelRiesgo {
    QColor color;
    QString etiqueta;
};
NivelRiesgo nivelRiesgo(const QString& color);

} // namespace admin

class MuestrasPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit MuestrasPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> puntuar(Json id, QString veredicto);
};

class RiesgoPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit RiesgoPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;
};
