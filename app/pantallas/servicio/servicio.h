#pragma once
// The page of one contracted service: the record in a row of tabs (summary, work, one per part of the
// service that applies, payments, files). Every load rebuilds the tabs' content from the record; the
// tabs that are views of their own are made once and keep their state.
//
// Opened by name: crearPagina("ServicioPagina", api, usuario, {"id": 7, "equipo": true, "pestana": "Redes"}).

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class BarraPestanas;
class Cargador;
class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;

// What a tab holds: content rebuilt from the record, or a view of its own made once.
enum class TipoPestana { Resumen, Trabajo, App, Redes, Email, Anuncios, Seo, Estado, Web, Pagos, Archivos };

struct PestanaServicio {
    TipoPestana tipo;
    QString etiqueta; // the Spanish label, also what "pestana" names
    QString icono;
    bool operator==(const PestanaServicio&) const = default;
};

// The tabs of a record, in order; flags count only when exactly true.
QList<PestanaServicio> pestanasServicio(const Json& servicio, bool equipo);
// The tab shown first: the one labelled `pestana`, else the first.
int pestanaInicial(const QList<PestanaServicio>& pestanas, const std::optional<QString>& pestana);
// The tab kept selected when a reload changes how many there are.
inline int pestanaTras(int seleccionada, int cuantas) { return cuantas <= 0 ? 0 : std::clamp(seleccionada, 0, cuantas - 1); }

// The images, texts and phase of a proposal being prepared.
struct PropuestaPreparada {
    QList<Adjunto> imagenes;
    QString titulo;
    QString nota;
    std::optional<QString> fase;
};
// A service's payments by group, in the server's order.
struct GruposPagos {
    QList<Json> rechazados, pendientes, previstos, pagados;
};
GruposPagos gruposPagos(const Json& pagos);
// Whether the boss's money card shows: `dinero` and some other action exactly true.
bool conAccionesJefe(const Json& acciones);

// The images of a choice, in order, at most eight.
QList<Adjunto> imagenesPropuesta(const QList<Adjunto>& elegidos);
// The named phases of a record, in order.
QStringList fasesPropuesta(const Json& servicio);

class ServicioPagina : public Pagina {
    Q_OBJECT
public:
    using Recargar = std::function<QCoro::Task<>()>;
    static constexpr int kMaxImagenes = 8;

    ServicioPagina(Api* api, qint64 id, bool equipo, std::optional<QString> pestana = std::nullopt,
                   QWidget* padre = nullptr);

    QCoro::Task<> recargar();
    Cargador* cargador() const { return cargador_; }
    qint64 id() const { return id_; }
    bool equipo() const { return equipo_; }

    // The tabs shown now, and the selected one.
    QList<PestanaServicio> pestanas() const { return pestanas_; }
    int seleccionada() const;
    void elegir(int indice);
    // The view of a tab (its list, or its own view).
    QWidget* vistaDe(int indice) const;
    // What every load does with its record: the tabs, built the first time and rebuilt after.
    QWidget* construir(const Json& servicio);

    // Each tab's content, built from the record alone.
    QList<QWidget*> resumen(const Json& servicio, Recargar recargar);
    QList<QWidget*> trabajo(const Json& servicio, Recargar recargar);
    QList<QWidget*> app(const Json& servicio, Recargar recargar);
    QList<QWidget*> web(const Json& servicio, Recargar recargar);
    QList<QWidget*> pagos(const Json& servicio, Recargar recargar);
    QList<QWidget*> archivos(const Json& servicio, Recargar recargar);

    // The card of one payment waiting to be paid.
    QWidget* pendiente(const Json& pago);

    // Opens a request and reloads the record once it closes.
    QCoro::Task<> peticion(qint64 peticion, Recargar recargar);
    // Chooses pictures and sends them to the client as a proposal to approve.
    QCoro::Task<> propuesta(Json servicio, Recargar recargar);

private:
    void ponerServicio(const Json& servicio);
    QWidget* vistaPropia(TipoPestana tipo, const Json& servicio);
    QList<QWidget*> contenido(TipoPestana tipo, const Json& servicio, Recargar recargar);
    QCoro::Task<> herramienta(QString clave, Recargar recargar);
    QCoro::Task<> abrirYRecargar(QString nombre, Json args, Recargar recargar);
    QCoro::Task<> pagar(qint64 pago);
    QCoro::Task<> cambiarTarjeta();
    // Asks for a checkout address and opens it outside.
    QCoro::Task<> abrirCobro(QCoro::Task<std::optional<QString>> pedido);
    // The summary's own pieces and actions.
    QWidget* previsto(const Json& servicio, const Json& previsto, Recargar recargar);
    QWidget* packMejoras(const Json& pack);
    QCoro::Task<> cancelarPrevisto(QString nombre, Recargar recargar);
    QCoro::Task<> editarPresupuesto(Json servicio, Recargar recargar);
    QCoro::Task<> cambiarFase(qint64 orden, QString estado, Recargar recargar);
    QCoro::Task<> comprarMejoras();
    QCoro::Task<> plantilla(std::optional<QString> actual, Recargar recargar);
    // The plan-change sheet: the id of the request it opened, or nothing.
    QCoro::Task<std::optional<qint64>> cambioPlan();
    QCoro::Task<> cambiarPlan(Recargar recargar);
    // Uploads the chosen files one after another, then reloads once.
    QCoro::Task<> subirArchivos(Recargar recargar);
    // The proposal sheet, filled with what was prepared; nothing when dismissed.
    QCoro::Task<std::optional<PropuestaPreparada>> hojaPropuesta(PropuestaPreparada p, QStringList fases);

    QPointer<Api> api_;
    qint64 id_;
    bool equipo_;
    std::optional<QString> pestana_;
    Cargador* cargador_ = nullptr;
    Recargar recargarTabs_;

    QWidget* marcoTabs_ = nullptr;
    QScrollArea* desliza_ = nullptr;
    BarraPestanas* barra_ = nullptr;
    QHBoxLayout* filaBotones_ = nullptr;
    QButtonGroup* grupo_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QList<PestanaServicio> pestanas_;
    QList<QWidget*> vistas_;
    // The tabs made once, by kind.
    QHash<int, QPointer<QWidget>> propias_;
    bool primera_ = true;
};
