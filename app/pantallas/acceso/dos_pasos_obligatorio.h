#pragma once
// What the shell shows instead of everything while the account must switch two-step verification
// on: the reason, the way to the account page, a check with the server and the log-out.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QPushButton;

class DosPasosObligatorioPagina : public Pagina {
    Q_OBJECT
public:
    DosPasosObligatorioPagina(Api* api, Json usuario, QWidget* padre = nullptr);

    QCoro::Task<> activar();
    QCoro::Task<> comprobar();
    QCoro::Task<> salir();
    bool comprobando() const { return comprobando_; }

    // Nothing else of the shell is reachable from here.
    void alVolver() override {}

private:
    void ponerComprobando(bool si);

    QPointer<Api> api_;
    Json usuario_;
    bool comprobando_ = false;
    QPushButton* activar_ = nullptr;
    QPushButton* hecho_ = nullptr;
};
