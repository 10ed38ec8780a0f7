#pragma once
// "Horas": the team member's time on clients' services, for all of them or for one: a timer started
// and stopped with a note, minutes written down by hand, entries deleted. What runs is the server's;
// the page shows the last answer.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "pantallas/pagos/lista_libro.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The first entry whose timer runs, in the list's order.
const Json* primeraEnMarcha(const Json& horas);
FilaLibro filaHoras(const Json& entrada);
// Minutes typed by hand: a whole number above 0, or none.
std::optional<qint64> minutosEscritos(const QString& texto);

class HorasPagina : public Pagina {
    Q_OBJECT
public:
    // `servicio`: a service record (its `id` and `nombre`), or none for every service.
    HorasPagina(Api* api, std::optional<Json> servicio, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

    QCoro::Task<> empezar();
    QCoro::Task<> parar();
    QCoro::Task<> apuntar();
    QCoro::Task<> borrar(Json entrada);

private:
    QWidget* construir(const Json& datos);
    // The page's one way to write: the request through `intentar`, then a reload when it went through.
    QCoro::Task<> enviar(QCoro::Task<> envio);
    QCoro::Task<> mandar(Json cuerpo);
    QCoro::Task<std::optional<Json>> servicioElegido();

    QPointer<Api> api_;
    std::optional<Json> servicio_;
    QPointer<Cargador> cargador_;
};
