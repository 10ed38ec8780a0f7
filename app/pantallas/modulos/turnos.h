#pragma once
// The week's shifts, shift swaps and the line of who is off: putting and removing shifts in the manager
// view, asking a colleague to take one's own shift, and deciding swaps.

#include <QCoroTask>
#include <QDateTime>
#include <QTime>
#include <optional>

#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/vista_equipo.h"

class QComboBox;

namespace modulos {

// A shift's end: the start's day at the chosen time, or the next calendar day when that is not later.
QDateTime finDeTurno(const QDateTime& inicio, const QTime& fin);
// Whether the signed-in person decides this swap now: the colleague asked while it is "pedido", the
// manager view once it is "aceptado".
bool decideCambio(const Json& cambio, bool manda, qint64 yoId);
// The swap card's subtitle, in the shown language.
QString estadoCambio(const Json& cambio);
// A shift row's title: the long date cut before its comma, " · ", start–end.
QString tituloTurno(const Json& turno);
// The people off this week, in the shown language; the kind of day off only in the manager view.
QString lineaLibran(const Json& libres, bool manda);

QWidget* seccionCambios(const VistaEquipo& v);
// The week row is given: it goes under the title, before the shifts.
QWidget* seccionTurnos(const VistaEquipo& v, QWidget* filaSemana);

// The new-shift dialog: a person, a start from the day picker, an end time.
class DialogoTurno : public DialogoModulos {
    Q_OBJECT
public:
    DialogoTurno(QWidget* contexto, const Json& personas, QDate lunes);
    std::optional<qint64> persona() const;
    std::optional<QDateTime> inicio() const { return inicio_; }
    std::optional<QTime> fin() const { return fin_; }

private:
    QCoro::Task<> elegirInicio();
    QCoro::Task<> elegirFin();
    void pintar();

    QDate lunes_;
    QComboBox* personas_ = nullptr;
    QPushButton* botonInicio_ = nullptr;
    QPushButton* botonFin_ = nullptr;
    std::optional<QDateTime> inicio_;
    std::optional<QTime> fin_;
};

QCoro::Task<> _turno(VistaEquipo v);
QCoro::Task<> _pedirCambio(VistaEquipo v, Json turno);

} // namespace modulos
