#pragma once
// The one-off e-mail campaigns of a service: their list, and one campaign's draft, audience and sending.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Desplegable;
class QVBoxLayout;
class Texto;

class EmailCampanasPagina : public Pagina {
    Q_OBJECT
public:
    EmailCampanasPagina(Api* api, qint64 servicio, bool puede, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> nueva();
    QCoro::Task<> abrirCampana(qint64 id);

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    Cargador* cargador_ = nullptr;
};

class EmailCampanaPagina : public Pagina {
    Q_OBJECT
public:
    EmailCampanaPagina(Api* api, qint64 servicio, qint64 campana, bool puede, QWidget* padre = nullptr);
    QString segmento() const { return segmento_; }

private:
    QString ruta() const;
    QCoro::Task<bool> cargar();
    QCoro::Task<bool> guardar(bool avisarHecho = true);
    // Saves silently when a field or the audience differs from the last load; true when nothing is pending.
    QCoro::Task<bool> guardarSiCambio();
    QCoro::Task<> accion(QString accion, QString confirmarTexto = {}, Json datos = Json::object());
    QCoro::Task<> conCambiosGuardados(QString accion);
    QCoro::Task<> aprobar();
    QCoro::Task<> programar();
    QCoro::Task<> borrar();
    void pintar();

    QPointer<Api> api_;
    qint64 servicio_;
    qint64 campana_;
    bool puede_;
    std::optional<Json> datos_;
    QString segmento_ = QStringLiteral("todos");
    QList<QPair<QString, QWidget*>> campos_;
    Texto* estado_ = nullptr;
    Desplegable* aQuien_ = nullptr;
    Texto* destinatarios_ = nullptr;
    QWidget* botones_ = nullptr;
};
