#pragma once
// Field prospecting: the businesses around one position fix, their sheet and the visit results,
// which go through the outbox so they can be noted with no coverage.

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class FilaChips;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace equipo {

struct FiltrosLeads {
    double km = 1.0;
    QString filtro = QStringLiteral("todos");
    QString buscar; // already trimmed; empty sends nothing
};
// The query of the nearby search, form-encoded, its keys always in the same order.
QString consultaLeads(const Posicion& p, const FiltrosLeads& f);

// The body of a visit result: id, resultado, nota; the return day with the name and phone only when
// a day was chosen.
Json cuerpoResultado(const Json& lead, const QString& resultado, const QString& nota, const QString& dia);

// Only digits and "+"; empty when nothing is left to call.
QString telefonoLimpio(const QString& telefono);

// The sheet of one lead: true when a visit result was sent or parked.
QCoro::Task<bool> hojaLead(QWidget* contexto, Api* api, Json lead);

} // namespace equipo

class LeadsPagina : public Pagina {
    Q_OBJECT
public:
    explicit LeadsPagina(Api* api, QWidget* padre = nullptr);

    const Json& ultimaLista() const { return ultima_; }
    std::optional<Posicion> posicion() const { return posicion_; }
    bool verMapa() const { return verMapa_; }

private:
    QCoro::Task<Json> cargar();
    QWidget* construir(Cargador* c, const Json& r);
    QWidget* construirLista(Cargador* c, const Json& r);
    void ponerVista(const Json& r);
    void cambiarVista();
    void otra();
    void ruta();
    QCoro::Task<> ver(QWidget* desde, Json lead, std::function<QCoro::Task<>()> recargar);
    void ponerChips();

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    FilaChips* radios_ = nullptr;
    FilaChips* filtros_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    QToolButton* vista_ = nullptr;
    QPointer<QStackedWidget> pila_;
    bool verMapa_ = false;
    struct VistaMapa {
        Posicion desde; // the position the answer was for
        Posicion centro;
        int zoom = 0;
    };
    std::optional<VistaMapa> vistaMapa_;
    equipo::FiltrosLeads filtrosLeads_;
    std::optional<Posicion> posicion_;
    Json ultima_ = Json::array();
};
