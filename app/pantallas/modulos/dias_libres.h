#pragma once
// Days off: the employee asks for them and may cancel; the manager view approves or refuses with a
// reason, enters days off for anyone and cancels them.

#include <QCoroTask>
#include <optional>

#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/servidor.h"
#include "pantallas/modulos/vista_equipo.h"
#include "widgets/rango_dias.h"

class QComboBox;
class QLineEdit;

namespace modulos {

// The kinds of day off in the server's order; without a map of them, the one kind "libre".
QList<QPair<QString, QString>> tiposLibre(const Json& datos);
// A record's state in the shown language.
QString estadoLibres(const QString& estado);
// A record's subtitle: kind, state, note and reason, joined by " · ".
QString subtituloLibres(const Json& registro);
// Which controls a record offers: "decidir" (No and Aprobar), "anular", or none.
QString controlesLibres(const Json& registro, bool manda);

QWidget* seccionLibres(const VistaEquipo& v);

// The request (or, in the manager view, entry) of days off.
class DialogoLibres : public DialogoModulos {
    Q_OBJECT
public:
    DialogoLibres(QWidget* contexto, const VistaEquipo& v);
    NuevosLibres libres() const;
    std::optional<RangoDias> rango() const { return rango_; }

private:
    QCoro::Task<> elegirDias();
    void pintar();

    bool manda_ = false;
    qint64 yoId_ = 0;
    QComboBox* personas_ = nullptr;
    QComboBox* tipos_ = nullptr;
    QPushButton* fechas_ = nullptr;
    QLineEdit* nota_ = nullptr;
    std::optional<RangoDias> rango_;
};

QCoro::Task<> _pedirLibres(VistaEquipo v);
QCoro::Task<> _decidirLibres(VistaEquipo v, Json registro, bool si);

} // namespace modulos
