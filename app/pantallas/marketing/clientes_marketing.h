#pragma once
// The team's overviews of every client's social-network and e-mail marketing services.

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace clientes_marketing {

// The lines under a client's social-network card, in the current language.
QStringList lineasRedes(const Json& cliente);
// Whether the card offers "Empezar a producir": topics to confirm, or production stopped (exactly false).
bool puedeEmpezar(const Json& cliente);
// The lines under a client's e-mail card, in the current language.
QStringList lineasEmail(const Json& cliente);

} // namespace clientes_marketing

class RedesClientesPagina : public Pagina {
    Q_OBJECT
public:
    explicit RedesClientesPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> producir(qint64 servicio);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};

class EmailClientesPagina : public Pagina {
    Q_OBJECT
public:
    explicit EmailClientesPagina(Api* api, QWidget* padre = nullptr);

private:
    QWidget* construir(const Json& datos);
};
