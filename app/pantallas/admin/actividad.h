#pragma once
// The boss's read-only log of who did what and when (people, agents and scheduled tasks), newest
// first, a page at a time, filtered by the kinds the server offers.

#include <QCoroTask>
#include <QPointer>
#include <exception>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"
#include "widgets/pagina.h"

class Api;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace admin {

// The row of one entry: a robot for an agent, a clock for a scheduled task, a person otherwise;
// "date · person" and " · account" when there is one.
FilaLista filaActividad(const Json& entrada);

} // namespace admin

class ActividadPagina : public Pagina {
    Q_OBJECT
public:
    explicit ActividadPagina(Api* api, QWidget* padre = nullptr);

    // A first page (`seguir` false) or the next older one for the chosen filter.
    QCoro::Task<> cargar(bool seguir = false);
    // Chooses a filter (none: everything) and loads its first page.
    void elegir(std::optional<QString> que);

    int filas() const { return static_cast<int>(filas_.size()); }
    bool cargando() const { return cargando_; }

private:
    void pintar();
    void pintarChips();

    QPointer<Api> api_;
    QList<Json> filas_;
    Json filtros_ = Json::object();
    std::optional<QString> que_;
    bool mas_ = false;
    bool cargando_ = true;
    std::optional<QString> fallo_;
    // Each load has its number; the answer of one overtaken by a newer one is dropped.
    int vez_ = 0;

    QWidget* chips_ = nullptr;
    QWidget* falloVista_ = nullptr;
    QWidget* vacio_ = nullptr;
    QListView* vista_ = nullptr;
    admin::ModeloLista* modelo_ = nullptr;
    QWidget* rueda_ = nullptr;
    QPushButton* masAntiguo_ = nullptr;
    QString firmaChips_;
};
