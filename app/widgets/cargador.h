#pragma once
// The standard loader of a screen's data.
//
//   auto* c = new Cargador(
//       [api] { return api->get(QStringLiteral("/pagos")); },          // the load (not a coroutine lambda)
//       [this](Cargador* c, const Json& datos) -> QWidget* { return construirLista(datos); });
//   co_await c->recargar();        // after a write: completes when the reload has ended
//
// A spinner the first time; the failure with "Reintentar" while there is nothing to show; otherwise
// always the last good result: a failed reload keeps it and shows the failure once as a message.
// Only the latest load changes what is shown, and a new content keeps the scroll place of the one it
// replaces. An answer from the offline copy ("_guardado") shows under an amber strip that reloads
// when clicked. It reloads when the shown Api's refresh counter changes, on F5 and with the refresh
// button it puts in its page's app bar. `construir` may return the widget it already gave to update
// it in place; any other widget replaces the previous one.
//
//   new Cargador(cargar, construir, {.callado = true});
// The quiet form, for a section inside a page: no spinner, failure, strip, button or message; nothing
// until the first answer, and a failed load keeps what is shown. It loads again only through
// `recargar` (not on F5 or the refresh counter), and builds the same answer again on a language change.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

#include "json.h"

class Api;
class Entorno;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class Texto;

struct OpcionesCargador {
    bool callado = false;
};

class Cargador : public QWidget {
    Q_OBJECT
public:
    using Carga = std::function<QCoro::Task<Json>()>;
    using Construye = std::function<QWidget*(Cargador* cargador, const Json& datos)>;

    Cargador(Carga cargar, Construye construir, QWidget* padre = nullptr);
    Cargador(Carga cargar, Construye construir, OpcionesCargador op, QWidget* padre = nullptr);

    QCoro::Task<> recargar();

    bool hayDatos() const { return hayDatos_; }
    bool callado() const { return op_.callado; }
    bool cargando() const { return cargando_; }
    const Json& datos() const { return datos_; }
    std::exception_ptr error() const { return error_; }
    QWidget* contenido() const { return contenido_; }

Q_SIGNALS:
    // A load ended and what is shown changed (tests and screens that follow it).
    void cambiado();

protected:
    bool event(QEvent* e) override;

private:
    void construirVistas();
    void ponerContenido(QWidget* nuevo);
    void pintar();
    void seguirEntorno();
    void seguirRefresco();
    void ponerBotonRefrescar();

    Carga cargar_;
    Construye construir_;
    OpcionesCargador op_;
    Json datos_;
    bool hayDatos_ = false;
    bool cargando_ = true;
    std::exception_ptr error_;
    int vez_ = 0;

    QPointer<Entorno> entorno_;
    QPointer<Api> refresco_;
    QMetaObject::Connection conRefresco_;
    bool conBoton_ = false;

    QWidget* franja_ = nullptr;
    QProgressBar* barra_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QWidget* rueda_ = nullptr;
    QWidget* fallo_ = nullptr;
    QLabel* iconoFallo_ = nullptr;
    Texto* textoFallo_ = nullptr;
    QPointer<QWidget> contenido_;
};
