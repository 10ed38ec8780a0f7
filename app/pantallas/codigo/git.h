#pragma once
// How a server folder that is a git working copy stands against GitHub, and its three operations:
// look ("estado"), pull ("traer") and, for Laravel, clear the caches ("limpiar").
//
//   bool trajo = (co_await ir(this, new GitPagina(api, 31, recurso))) == true;   // a pull brought commits
//
// Registered as "GitPagina" with `proyectoId` and `recurso`.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QPushButton;
class QVBoxLayout;

class GitPagina : public Pagina {
    Q_OBJECT
public:
    // The longest wait for a git change.
    static constexpr int kEsperaSegundos = 150;

    GitPagina(Api* api, qint64 proyectoId, Json recurso, QWidget* padre = nullptr);

    // Back always closes with whether the last operation was a pull that brought commits.
    void alVolver() override;

    QCoro::Task<> lanzarOp(QString op);
    const std::optional<Json>& estado() const { return d_; }
    bool ocupado() const { return ocupado_; }
    bool cambiado() const { return cambiado_; }
    const std::optional<QString>& fallo() const { return fallo_; }

private:
    void construir();
    void pintar();
    QWidget* construirEstado(const Json& d);

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    std::optional<Json> d_;
    bool ocupado_ = false;
    std::optional<QString> fallo_;
    bool cambiado_ = false;

    QVBoxLayout* cuerpo_ = nullptr;
    QWidget* vista_ = nullptr;
    QPushButton* limpiar_ = nullptr;
    QPushButton* mirar_ = nullptr;
    QPushButton* traer_ = nullptr;
};
