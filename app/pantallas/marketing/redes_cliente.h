#pragma once
// The social-network service of a contracted service, inside its page's "Redes" tab: accounts still
// to connect, this month's usage, the sub-pages, figures, posts to approve, next and last posts.

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <optional>

#include "json.h"
#include "pantallas/marketing/piezas_redes.h"

class Api;
class Pagina;

namespace redes {

// The accounts the connect card offers: chosen, guided, not connected, with a guide, and waiting
// ("pendiente") or dropped ("caida").
QList<Json> cuentasPorConectar(const Json& estado);
// Which blocks the section shows for an answer, in order: "no-vinculado", "vincular", "conectar",
// "uso", "entradas", "cifras", "aprobar", "aprobar-todas", "decidir", "proximos", "publicados", "nada".
QStringList bloques(const Json& estado, bool puedeVincular);

} // namespace redes

class RedesServicio : public SeccionConCarga {
    Q_OBJECT
public:
    RedesServicio(Api* api, qint64 servicio, bool puedeVincular, QWidget* padre = nullptr);
    qint64 servicio() const { return servicio_; }
    bool puedeVincular() const { return puedeVincular_; }

protected:
    void showEvent(QShowEvent* e) override;
    QWidget* vista(const Json& datos) override;
    QWidget* vistaFallo(const QString& mensaje) override;

private:
    QWidget* noVinculado();
    QWidget* vinculado(const Json& d);
    QWidget* tarjetaConectar(const Json& d, const QList<Json>& cuentas);
    QWidget* tarjetaUso(const Json& d);
    QWidget* entradas(const Json& d);
    QWidget* cifras(const Json& d);
    QWidget* porAprobar(const Json& d, const Json& item, bool decide);
    QWidget* banda(const Json& item);
    QCoro::Task<> decidir(Json item, QString que);
    QCoro::Task<> aprobarTodas(int cuantas);
    QCoro::Task<> vincular();

    QPointer<Api> api_;
    qint64 servicio_;
    bool puedeVincular_;
    bool empezado_ = false;
};
