#pragma once
// The counter screen: the day's quick actions (clocking, a loyalty stamp, a voucher), today's bookings,
// the open orders and today's checklists. Every change reloads the whole screen.

#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace modulos {
// What a booking's state shows at its end when it has no buttons ("confirmada" has them): a Spanish
// source text, or the state itself.
QString estadoCita(const QString& estado);
} // namespace modulos

class MostradorPagina : public Pagina {
    Q_OBJECT
public:
    explicit MostradorPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    void recargar();

private:
    QWidget* construir(const Json& datos);
    QWidget* acciones(const Json& datos);
    QWidget* filaCita(const Json& cita);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
