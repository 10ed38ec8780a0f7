#pragma once
// "Qué vendo": the session vouchers and the gift card the business sells, saved in one write. Closes
// with true after a save, so the vouchers list reloads.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Desplegable;
class FilaInterruptor;
class QLineEdit;
class QVBoxLayout;

class OfertasPagina : public Pagina {
    Q_OBJECT
public:
    // `respuesta`: the last vouchers answer the list showed.
    OfertasPagina(Api* api, const Json& respuesta, QWidget* padre = nullptr);

    // The body as it would be saved; nothing (and a message) when a price does not read.
    std::optional<Json> cuerpo();

private:
    struct Oferta {
        QString id;
        Json servicioId;
        QLineEdit* nombre;
        Desplegable* servicio;
        QLineEdit* sesiones;
        QLineEdit* precio;
        QLineEdit* meses;
    };
    void anadirOferta(const Json& oferta);
    void nueva();
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    Json servicios_;
    QStringList idsCargados_;
    QList<Oferta> ofertas_;
    QVBoxLayout* columnaOfertas_ = nullptr;
    FilaInterruptor* regalo_ = nullptr;
    FilaInterruptor* libre_ = nullptr;
    QLineEdit* importes_ = nullptr;
    QLineEdit* meses_ = nullptr;
};
