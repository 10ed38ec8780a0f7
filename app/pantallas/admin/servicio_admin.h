#pragma once
// The administration page of one contracted service: its card, the dialog that changes name, state,
// plan, periodicity, zone and next charge date, and its change history.

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class Tocable;

namespace admin {

// What the edit dialog holds: it starts from the record and the body is built from it.
struct EleccionServicio {
    QString nombre;
    QString estado;                        // the chosen state (initially the record's)
    QString cuando = QStringLiteral("final"); // "final" or "ya"
    std::optional<QString> plan;
    std::optional<QString> periodicidad;
    std::optional<QString> zona;
    std::optional<QDate> fecha;            // the charge date shown
    bool fechaElegida = false;             // picked in this dialog
};

EleccionServicio eleccionServicio(const Json& servicio);
// The change body, keys in this order, each only under its condition: nombre always; estado when it
// changed; cuando while the chosen state is "cancelada"; plan, periodicidad (never with Stripe) and
// zona when chosen and different, and plan as null when "Sin plan" takes a plan off the service;
// renovacion when a day was picked.
Json cuerpoServicio(const Json& servicio, const EleccionServicio& e);
// The two-segment cancel moment: only when a Stripe-charged service is being cancelled now.
bool muestraCuando(const Json& servicio, const EleccionServicio& e);
// The card's lines under the name, in the shown language.
QStringList lineasServicio(const Json& servicio);
// The date row's second line: "La marca Stripe", "Sin fecha" or the day as d/M/yyyy.
QString textoFechaServicio(bool stripe, const std::optional<QDate>& fecha);

class DialogoServicio : public QDialog {
    Q_OBJECT
public:
    DialogoServicio(const Json& servicio, QWidget* padre = nullptr);
    const EleccionServicio& eleccion() const { return e_; }
    Json cuerpo() const { return cuerpoServicio(servicio_, e_); }

private:
    QComboBox* desplegable(const QString& nombre, const Json& opciones, const std::optional<QString>& actual);
    void pintarFecha();
    QCoro::Task<> elegirFecha();

    Json servicio_;
    EleccionServicio e_;
    QWidget* cuando_ = nullptr;
    Tocable* fecha_ = nullptr;
};

} // namespace admin

class AdminServicioPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    AdminServicioPagina(Api* api, qint64 id, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> editar(Json servicio);

    qint64 id_ = 0;
};
