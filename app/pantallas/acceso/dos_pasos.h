#pragma once
// Switching two-step verification on (key for the authenticator app, code, recovery codes) or off.
// The key is shown, never stored; the recovery codes live only as long as the page.

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

#include "json.h"
#include "tareas.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;
class QStackedWidget;

class DosPasosPagina : public Pagina {
    Q_OBJECT
public:
    // `activo`: two-step verification is on for the person.
    DosPasosPagina(Api* api, bool activo, QWidget* padre = nullptr);

    QCoro::Task<> activar();
    QCoro::Task<> desactivar();
    const QStringList& codigos() const { return codigos_; }
    Cargador* cargador() const { return cargador_; }

private:
    struct Inicio {
        Json valor;
        std::exception_ptr fallo;
    };
    QCoro::Task<Json> iniciar();
    void pintar();
    QWidget* vistaConfiguracion(const Json& inicio);
    QWidget* vistaDesactivar();
    QWidget* vistaActivada();
    // `hecho`: the whole message that says what was copied.
    void copiar(const QString& texto, const QString& hecho);

    QPointer<Api> api_;
    bool activo_;
    QStringList codigos_;
    bool confirmada_ = false; // the server took the code, even if it sent no recovery codes
    std::optional<Json> inicio_;                   // the set-up answer, kept for the page's life
    std::shared_ptr<Promesa<Inicio>> iniciando_;   // a start under way, shared by concurrent loads
    QStackedWidget* pila_ = nullptr;
    Cargador* cargador_ = nullptr;
    QWidget* desactivar_ = nullptr;
    QWidget* activada_ = nullptr;
    QLineEdit* codigo_ = nullptr;      // set-up view
    QLineEdit* codigoQuitar_ = nullptr;
    QLineEdit* clave_ = nullptr;
};
