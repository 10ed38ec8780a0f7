#pragma once
// Both home pages, rebuilt from each answer of GET /inicio: the client's "Inicio" tab and the team's
// "Proyectos" tab. `filaPeticion` is the row of one request that both show.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "idioma.h"
#include "json.h"

class Api;
class Cargador;

// The first word of the user's name; empty without one.
QString primerNombre(const Json& usuario);

// The row of one request; a tap opens it and runs `recargar` once it is closed.
QWidget* filaPeticion(QWidget* contexto, Api* api, const Json& peticion, std::function<void()> recargar,
                      bool equipo = false);

// GET /inicio for a session that may be gone by the time the load starts.
QCoro::Task<Json> cargarInicio(QPointer<Api> api);

// The line under the team persona's greeting for a role (Spanish; the zone's name is data).
TextoConDatos lineaDeRol(const Json& usuario);

class InicioCliente : public QWidget {
    Q_OBJECT
public:
    InicioCliente(Api* api, Json usuario, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    void recargar();
    QCoro::Task<> abrirYRecargar(QString nombre, Json args);

    QPointer<Api> api_;
    Json usuario_;
    Cargador* cargador_ = nullptr;
};

class InicioEquipo : public QWidget {
    Q_OBJECT
public:
    InicioEquipo(Api* api, Json usuario, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* filaProyecto(const Json& proyecto, bool dinero);
    void recargar();
    QCoro::Task<> abrirYRecargar(QString nombre, Json args, bool recargarAlVolver);

    QPointer<Api> api_;
    Json usuario_;
    Cargador* cargador_ = nullptr;
};
