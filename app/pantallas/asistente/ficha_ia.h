#pragma once
// The sheet of one item of the AI model map (a process, an agent, a zone or a function): its model
// and why, what it costs, what it does and launches it, and every change the boss makes to it. It
// closes with whether anything changed. And the model picker it opens.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QLineEdit;
class QVBoxLayout;
class FilaInterruptor;

// The key an item is sent back with: an agent's id as text, any other item's `clave`.
QString claveIA(const Json& elemento);
// `tipo`, `clave`, then the change's keys in their order.
Json cuerpoCambioIA(const Json& elemento, const Json& cambio);
// The agent data dialog's values as they are sent.
struct DatosAgenteIA {
    QString nombre, funcion, latido, puente, instrucciones;
};
Json cambioDatosAgente(const DatosAgenteIA& d);
// The picker's filter: free only when `gratis` is exactly true; lower-cased, accents kept.
bool pasaModeloIA(const Json& modelo, const QString& busqueda, bool soloGratis);

class FichaIAPagina : public Pagina {
    Q_OBJECT
public:
    FichaIAPagina(Api* api, Json elemento, Json mapa, QWidget* padre = nullptr);

    const Json& elemento() const { return x_; }
    bool cambiado() const { return cambiado_; }

    // Back never leaves silently: the sheet closes with whether anything changed.
    void alVolver() override;

    QCoro::Task<> cambiarModelo();
    QCoro::Task<> quitarRegla();
    QCoro::Task<> programado(bool encender);
    QCoro::Task<> pausaAgente();
    QCoro::Task<> pausaZona();
    QCoro::Task<> editarAgente();

private:
    void construir();
    QWidget* tarjetaModelo();
    QWidget* acciones();
    QCoro::Task<> mandar(Json cambio, QString hecho);

    QPointer<Api> api_;
    Json x_;
    Json mapa_;
    bool cambiado_ = false;
    QVBoxLayout* capas_ = nullptr;
    QPointer<QWidget> lista_;
};

class ElegirModeloPagina : public Pagina {
    Q_OBJECT
public:
    ElegirModeloPagina(Json modelos, const QString& titulo, QWidget* padre = nullptr);

private:
    void pintar();

    Json modelos_;
    QString busqueda_;
    bool soloGratis_ = false;
    QLineEdit* buscar_ = nullptr;
    FilaInterruptor* soloGratisFila_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
};
