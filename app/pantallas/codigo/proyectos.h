#pragma once
// The team's way into the code workspace: every project with its pieces counted; a tap opens its
// code page, and the list is read again when that page closes.
//
// Registered as "ProyectosCodigoPagina" (no arguments).

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace codigo {
// The line under a project's title: its client (or "Sin cliente"), the pieces by kind and, when
// some are shown to the client, how many. In the language shown.
QString lineaProyecto(const Json& proyecto);
} // namespace codigo

class ProyectosCodigoPagina : public Pagina {
    Q_OBJECT
public:
    explicit ProyectosCodigoPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QCoro::Task<> abrir(qint64 proyectoId);

private:
    QWidget* construirLista(const Json& datos);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
