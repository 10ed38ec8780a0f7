#pragma once
// Meetings between the agency and a client. The client books one of the free slots the server
// offers; the team sets one up with any client and sets its video link. Both join, add it to their
// calendar and cancel it until it is over. Registered as "CitasPagina" (key `cliente`: the client's view).

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class QVBoxLayout;

// The planned length: `minutos` as a whole number, 30 when it is missing.
qint64 minutosCita(const Json& cita);
// Over once its start plus its length plus an hour of grace lies before `ahora`; a start that does
// not read is never over.
bool citaPasada(const Json& cita, const QDateTime& ahora);
// The calendar entry's title and description, in the shown language.
QString tituloCalendarioCita(const Json& cita, bool vistaCliente);
QString descripcionCalendarioCita(const Json& cita);
// The question of the set-up's last step: the client's name, " · ", day/month and HH:MM.
QString textoModoCita(const Json& cliente, const QDateTime& inicio);
// A slot's chip: the time of day, from its twelfth character on.
QString horaHueco(const QString& hueco);

class CitasPagina : public Pagina {
    Q_OBJECT
public:
    CitasPagina(Api* api, bool vistaCliente, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

    QCoro::Task<> reservar(Json huecos);
    QCoro::Task<> poner();
    QCoro::Task<> cancelar(Json cita);
    QCoro::Task<> ponerEnlace(Json cita);
    QCoro::Task<> calendario(Json cita);

private:
    // A new loader: the list fetched again from scratch.
    void nuevoCargador();
    QWidget* construir(const Json& r);
    QWidget* tarjetaCita(const Json& cita);
    QCoro::Task<> recargar();

    QPointer<Api> api_;
    bool cliente_ = false;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
};
