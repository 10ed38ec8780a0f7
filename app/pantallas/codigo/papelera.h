#pragma once
// What was deleted from a piece, from the web panel or from here; a tap puts an entry back.
//
//   co_await ir(this, new PapeleraPagina(api, 31, recurso));
//
// Registered as "PapeleraPagina" with `proyectoId` and `recurso`.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

class PapeleraPagina : public Pagina {
    Q_OBJECT
public:
    PapeleraPagina(Api* api, qint64 proyectoId, Json recurso, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QCoro::Task<> recuperar(Json entrada);

private:
    QWidget* construirLista(const Json& datos);

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    Cargador* cargador_ = nullptr;
};

namespace codigo {
// The line under a deleted entry: how long ago, who, its size (those present), joined by " · ".
QString detalleBorrado(const Json& entrada);
} // namespace codigo
