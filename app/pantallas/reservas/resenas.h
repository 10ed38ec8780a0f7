#pragma once
// "Reseñas de Google": the reviews link as a QR for the till, a thank-you message for WhatsApp or any
// share target, a poster, and how often the link was opened.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace reservas {
// The thank-you message: its fixed words stay Spanish, except the stand-in for a missing name.
QString mensajeResena(const Json& ficha);
}

class ResenasPagina : public Pagina {
    Q_OBJECT
public:
    ResenasPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& ficha);
    QCoro::Task<> poner(QString actual);

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    QPointer<Cargador> cargador_;
};
