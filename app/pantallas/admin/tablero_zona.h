#pragma once
// The zone board: one zone's open requests and figures, the workload of each agent and person, the
// agents' hit rate, and the requests that are stuck or need a person, each of which can be handed on.

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// One figure of the board: the value as shown, its label and whether it is drawn in red.
struct CifraTablero {
    QString valor;
    QString etiqueta;
    bool mal = false;
};
// The two rows of three figures of an answer.
QList<CifraTablero> cifrasTablero(const Json& respuesta);

// Whom a request can be handed to: agents first, then people, in the answer's order, leaving out the one
// it is already with (its `responsable`, by name), whom handing it to would change nothing.
struct DestinoReasignar {
    QString tipo; // "agente" or "persona"
    QString ref;
    QString etiqueta;
};
QList<DestinoReasignar> destinosReasignar(const Json& tablero, const QString& responsable = {});

// The lines of the board that are not translated: a person's workload, an agent's hit rate and a
// request card's subtitle (its word "días" already in the shown language).
QString lineaResponsable(const Json& responsable);
QString lineaAcierto(const Json& acierto);
QString lineaPeticionTablero(const Json& peticion);

} // namespace admin

class TableroZonaPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit TableroZonaPagina(Api* api, QWidget* padre = nullptr);
    const std::optional<QString>& zona() const { return zona_; }
    void elegirZona(const QString& zona);
    QCoro::Task<> reasignar(Json peticion, Json tablero);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QWidget* cabecera(const Json& tablero, const Json& zonas);
    QWidget* seccionPeticiones(const QString& nombre, const QString& titulo, const QList<Json>& peticiones, const Json& tablero);
    QCoro::Task<> abrirPeticion(qint64 id);

    std::optional<QString> zona_;
};
