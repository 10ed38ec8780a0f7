#pragma once
// The website connector of one web service: whether it reports, its line of script, the three
// measurements, and what a custom-built shop's server needs to post orders and bookings.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace conector {

// GET of the connector; a server without the connector (404) gives the unavailable record.
QCoro::Task<Json> cargar(QPointer<Api> api, qint64 servicio);
// An option is on unless its value is false.
bool encendida(const Json& datos, std::string_view opcion);

} // namespace conector

class ConectorPagina : public Pagina {
    Q_OBJECT
public:
    ConectorPagina(Api* api, qint64 servicio, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* estado(const Json& datos);
    QWidget* codigo(const Json& datos);
    QWidget* programadores(const Json& servidor);
    QCoro::Task<> pedirInstalacion();
    QCoro::Task<> cambiar(QString opcion, bool valor);
    QCoro::Task<> compartir(QString texto);
    void copiar(const QString& texto, const QString& aviso, bool secreto = false);

    QPointer<Api> api_;
    qint64 servicio_;
    Cargador* cargador_ = nullptr;
};
