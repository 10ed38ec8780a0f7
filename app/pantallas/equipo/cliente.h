#pragma once
// The team's card of one client account: contact, figures, projects, services, open requests,
// payments, missing items, billing data, people with access and internal notes, and the flows that
// start from it (invite, write, quote, view as the client).

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Lista;
class QPlainTextEdit;

// "tel:" and the number with everything but digits and "+" taken out.
QString enlaceTelefono(const QString& telefono);

// What a project row opens: a service, the code page, a link, or nothing.
struct DestinoProyecto {
    enum class Tipo { Nada, Servicio, Codigo, Enlace } tipo = Tipo::Nada;
    qint64 id = 0;
    QString enlace;
};
DestinoProyecto destinoProyecto(const Json& proyecto);
// The line under a project's card: its address, and what it opens when that is no service of the client's
// (the code page with its repository, or "Sin servicio" for a sheet or nothing).
QString lineaProyecto(const Json& proyecto);

// The line under a payment of "Últimos pagos": paid with its day, or its state in the words of the
// payments page, so that a refused or returned charge never reads as pending.
QString estadoPagoFicha(const Json& pago);

// The people who get a pending-invitation row.
Json pendientesDeInvitar(const Json& cliente);
// The people an invitation can be for.
Json candidatosInvitacion(const Json& personas);

class ClientePagina : public Pagina {
    Q_OBJECT
public:
    ClientePagina(Api* api, qint64 id, bool dinero, bool jefe, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QCoro::Task<> recargar();

    // The flows started from the card's buttons.
    QCoro::Task<> invitar(std::optional<qint64> elegida);
    QCoro::Task<> escribir();
    QCoro::Task<> presupuestar();
    QCoro::Task<> verComo();

private:
    QWidget* construir(const Json& c);
    QWidget* cabecera(const Json& c);
    void pendientes(Lista* columna, const Json& c);
    QWidget* cifras(const Json& c);
    void proyectos(Lista* columna, const Json& c);
    void servicios(Lista* columna, const Json& c);
    void peticiones(Lista* columna, const Json& c);
    void pagos(Lista* columna, const Json& c);
    void falta(Lista* columna, const Json& c);
    void personas(Lista* columna, const Json& c);
    QWidget* notas(const Json& c);

    QCoro::Task<> abrirServicio(qint64 servicio);
    QCoro::Task<> abrir(QString nombre, Json args, bool recargarAlVolver);
    QCoro::Task<> pedirLoQueFalta();
    QCoro::Task<> guardarNotas();

    QPointer<Api> api_;
    qint64 id_;
    bool dinero_;
    bool jefe_;
    Cargador* cargador_ = nullptr;
    Json cliente_ = Json::object();
    // What the notes field holds: a reload never replaces it.
    std::optional<QString> textoNotas_;
    QPointer<QPlainTextEdit> campoNotas_;
    bool guardandoNotas_ = false;
};
