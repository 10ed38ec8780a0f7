#pragma once
// Which AI model every process, agent, zone and function of the agent platform uses: free or paid,
// what it cost in 30 days, grouped and filtered. A row opens the item's sheet, where it is changed.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <optional>
#include <vector>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QAbstractItemView;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QStackedWidget;
class FilaInterruptor;

// "Gratis" in green or "De pago" in amber, as a small pill.
QWidget* chipGratis(bool gratis, QWidget* padre = nullptr);
// Two decimals, always a comma, no grouping, then " $"; missing is 0.
QString dolaresIA(const Json& valor);
// The model line: "Sin llamadas todavía", or the provider, " · " and the model (or "modelo por defecto").
QString usaIA(const Json& usa);
// Paid only when `usa.gratis` is exactly false.
bool dePagoIA(const Json& elemento);

// An item's text for the search, folded once per load: name, key, zone, model and what it does.
QString textoBusquedaIA(const Json& elemento);
// Whether an item passes: `busqueda` already trimmed and folded.
bool pasaFiltroIA(const Json& elemento, const QString& textoPlegado, const QString& busqueda, bool soloPago);

// The label of an item's group on the two grouped tabs.
QString grupoProcesoIA(const Json& proceso);
QString grupoAgenteIA(const Json& agente, const Json& zonas);

struct GrupoIA {
    QString etiqueta;
    std::vector<int> filas; // indices into the tab's list
};
// In order of each label's first occurrence; inside a group the items keep their order.
std::vector<GrupoIA> agruparIA(const std::vector<int>& indices, const std::vector<QString>& etiquetas);

// One tab's rows: section titles and items.
class ModeloMapaIA : public QAbstractListModel {
    Q_OBJECT
public:
    // `Tramo`: where a row stands in its card (1: it opens it, 2: it closes it, 3: both).
    enum Rol { Clave = Qt::UserRole + 1, EsTitulo, Subtitulo, Gratis, Icono, Apagado, Tramo };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    // Rows of the given items, under a title per group (no titles when `grupos` is empty).
    void poner(const Json* lista, const std::vector<GrupoIA>& grupos, const std::vector<int>& sinGrupo);
    // The item of a row; null for a title.
    const Json* elemento(int fila) const;
    // The row with that key, or -1.
    int filaDe(const QString& clave) const;

private:
    struct Fila {
        QString titulo; // a section title when `elemento` is null
        const Json* elemento = nullptr;
    };
    std::vector<Fila> filas_;
};

class ModelosIAPagina : public Pagina {
    Q_OBJECT
public:
    ModelosIAPagina(Api* api, std::optional<qint64> agenteId, QWidget* padre = nullptr);

    enum Pestana { Procesos, Agentes, Zonas, Funciones };
    Cargador* cargador() const { return cargador_; }
    Pestana pestana() const { return pestana_; }
    void elegirPestana(Pestana p);
    void ponerBusqueda(const QString& texto);
    void ponerSoloPago(bool valor);
    // The rows shown now.
    ModeloMapaIA* modelo() const { return modelo_; }

    // Opens an item's sheet; when it reports a change, reloads the map and waits for it.
    QCoro::Task<> abrir(Json elemento);

private:
    QWidget* construirCabecera();
    QWidget* construir(const Json& mapa);
    void pintar();

    QPointer<Api> api_;
    std::optional<qint64> agenteId_;
    bool agenteBuscado_ = false;
    Pestana pestana_ = Procesos;
    QString busqueda_;      // trimmed, as typed
    QString busquedaPlegada_;
    bool soloPago_ = false;

    Json mapa_;
    std::vector<QString> plegados_[4]; // each tab's items' search text, folded once per load
    std::vector<QString> grupos_[2];   // the group labels of the processes and the agents, once per load

    Cargador* cargador_ = nullptr;
    QLabel* resumen_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    FilaInterruptor* soloPagoFila_ = nullptr;
    QButtonGroup* pestanas_ = nullptr;
    QPointer<QStackedWidget> cuerpo_;
    QPointer<QAbstractItemView> vista_;
    QPointer<QWidget> nada_;
    ModeloMapaIA* modelo_ = nullptr;
};
