#pragma once
// The web status of a service, a view of its own inside the service page's "Estado" tab: it loads its
// own record from the service id (once, when first shown) and shows what the server's checks found:
// the monitor, backups, security, speed, the service-level agreement, the legal review, the contact
// form's weekly test and the automation flows.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>

#include "json.h"

class Api;
class Lista;
class QVBoxLayout;

// "—" when missing; a whole value without decimals, any other with two (a decimal comma unless in
// English); then "%", joined to the number.
QString porcentaje(const Json& valor);
// Milliseconds as seconds with one decimal and " s"; "—" when missing.
QString segundos(const Json& ms);
// A review's score: rounded to the nearest whole number, halves away from zero; 0 when missing.
int notaRevision(const Json& nota);
// The colour and headline of a security score: 90 or more, from 60, below.
struct BandaNota {
    QRgb color;
    const char* titulo;
};
BandaNota bandaNota(int n);
// "urgente 4 h · alta 8 h…": the agreed answer times present, in the order of the priorities, each
// word translated.
QString tiemposRespuesta(const Json& respuestaHoras);
// The sections of a record that hold a map, in the order they show.
QStringList seccionesEstado(const Json& registro);

class EstadoServicio : public QWidget {
    Q_OBJECT
public:
    EstadoServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);

    // Loads the record; a failure keeps the record shown.
    QCoro::Task<> cargar();
    const std::optional<Json>& registro() const { return registro_; }

Q_SIGNALS:
    // A load ended (tests follow it).
    void cargado();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pintar();
    QWidget* construir();
    // One builder per section; each starts with its title.
    QList<QWidget*> monitor(const Json& m);
    QList<QWidget*> copias(const Json& c);
    QList<QWidget*> seguridad(const Json& s);
    QList<QWidget*> velocidad(const Json& v);
    QList<QWidget*> sla(const Json& s);
    QList<QWidget*> legal(const Json& l);
    QList<QWidget*> formulario(const Json& f);
    QList<QWidget*> flujos(const Json& f, bool puede);

    QCoro::Task<> recuperar();
    QCoro::Task<> cambiarFormulario(bool encendida);
    QCoro::Task<> nuevoFlujo();
    QCoro::Task<> borrarFlujo(Json flujo);
    QCoro::Task<> latido(Json flujo);

    QPointer<Api> api_;
    qint64 servicio_;
    std::optional<Json> registro_;
    std::exception_ptr fallo_;
    bool pedido_ = false;
    int vez_ = 0;
    Lista* lista_ = nullptr;
    QPointer<QWidget> cuerpo_;
};
