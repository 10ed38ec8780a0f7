#pragma once
// The agency's set-up checklist: what is still to configure to charge, invoice and have the app and
// e-mails delivered, each point leading where it is fixed, and the agency-wide two-step switch.
//
// Opened by name: crearPagina("PuestaPagina", api).

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The summary's title for a number of pending points.
QString tituloPuesta(int pendientes);

class PuestaPagina : public Pagina {
    Q_OBJECT
public:
    explicit PuestaPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    // Raised to load the checklist afresh (a new loader).
    int vez() const { return vez_; }

private:
    void nuevoCargador();
    QWidget* construir(const Json& datos);
    QWidget* punto(const Json& p);
    QCoro::Task<> abrir(Json p);
    QCoro::Task<> cambiarDosPasos(bool activo);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    int vez_ = 0;
};
