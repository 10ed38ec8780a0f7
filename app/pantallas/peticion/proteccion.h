#pragma once
// The client's data-protection documents: the data-processing contract, which the account holder
// accepts from here, and the privacy text for the client's website, to copy, share or have published.
//
// Opened by name: crearPagina("ProteccionPagina", api).

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

class ProteccionPagina : public Pagina {
    Q_OBJECT
public:
    explicit ProteccionPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> aceptar();
    QCoro::Task<> publicar();
    QCoro::Task<> compartir(QString texto);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    // The agreement tick: it only enables the accept button, and lives as long as the screen.
    bool marcado_ = false;
};
