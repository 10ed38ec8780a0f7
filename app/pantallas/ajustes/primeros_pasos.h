#pragma once
// The checklist card of a new business client on the home page. The server decides the steps, which
// are done and whether the card is sent; the card shows the progress, opens the screen of each open
// step and asks the server to hide it.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

#include "json.h"

class Api;
class QProgressBar;

class PrimerosPasos : public QFrame {
    Q_OBJECT
public:
    // `recargar` reloads the home page: after a step's screen closes and after the card is hidden.
    PrimerosPasos(Api* api, Json usuario, const Json& pasos, std::function<void()> recargar, QWidget* padre = nullptr);

    // The screen that does a step (a registered page name and its arguments); none when the step has
    // no screen here.
    struct Pantalla {
        QString pagina;
        Json args;
    };
    static std::optional<Pantalla> destinoDe(const Json& paso);

    QProgressBar* barra() const { return barra_; }

private:
    QCoro::Task<> abrir(Json paso);
    QCoro::Task<> ocultar();

    QPointer<Api> api_;
    Json usuario_;
    std::function<void()> recargar_;
    QProgressBar* barra_ = nullptr;
};
