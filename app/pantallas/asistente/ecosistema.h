#pragma once
// The team's overview of the agent platform: its zones, the agents of each and the tasks it holds for
// them. A permitted user pauses or resumes a zone and retries a task that ended badly.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The label of a task's state, and whether it offers a retry; a code outside the table is its own label.
QString etiquetaTarea(const QString& estado);
bool tareaReintentable(const QString& estado);
// "★ " for the coordinator, the name, and " · " with the pending count when above 0.
QString textoChipAgente(const Json& agente);

class EcosistemaPagina : public Pagina {
    Q_OBJECT
public:
    explicit EcosistemaPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

    // Sends one action; on success its message and a reload, on failure the message alone.
    QCoro::Task<> accion(Json cuerpo);

private:
    QWidget* construir(const Json& datos);
    QWidget* zona(const Json& z, bool puedePausar);
    QWidget* tarea(const Json& t);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
