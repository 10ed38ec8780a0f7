#pragma once
// The operations console's decisions, without widgets: the row filter, the rows' lines, the hour and
// switch changes, putting an updated row in place, and the texts of the WhatsApp and server cards.

#include <QString>
#include <QStringList>
#include <optional>

#include "json.h"

namespace control {

// The text a row is searched in: "nombre", a blank and "que", lower case without accents.
QString textoBusqueda(const Json& fila);
// Whether a row shows: only-off leaves out the rows that are on; `busqueda` is already folded.
bool pasa(const Json& fila, const QString& textoFila, const QString& busqueda, bool soloApagado);
// A group's rows: its "procesos" then its "tareas" (maps only).
QList<Json> filasGrupo(const Json& grupo);
// The key that keeps a group card open or closed under one condition.
QString claveGrupo(const Json& grupo, bool condicion);
// "control-" + tipo + "-" + id.
QString claveFila(const Json& fila);

// The summary line: "N apagados", and " · M fallaron la última vez" when some failed.
QString resumen(const Json& respuesta);
// The row's subtitle lines, in the shown language (at most four are shown).
QStringList lineasFila(const Json& fila);
bool esTarea(const Json& fila);
// "HH:MM" exactly: two digits, a colon and two digits.
bool horaFija(const QString& hora);
// The change for a new hour: {"horas": [..]} for a task, {"hora": ..} for a process; none when the
// hour is the same.
std::optional<Json> cambioHora(const Json& fila, const QString& nueva);
// The body of a change: {"tipo", "id"} and then the change's keys.
Json cuerpoCambio(const Json& fila, const Json& cambio);
// The loaded answer with the first row of the same "tipo" and "id" replaced in every group.
Json poner(Json respuesta, const Json& fila);

// WhatsApp card: the counters line, and the body of a new-contacts switch.
QString contadoresWhatsapp(const Json& w);
Json cuerpoNuevos(const Json& w, bool atender);

// Server card.
QString _gb(const Json& valor);
QString _horas(const Json& valor);
QString tituloServidor(const Json& s);
QString memoriaServidor(const Json& s);
QString lineaDisco(const Json& disco);
// The used share of a disk, clamped to 0 … 1; none for an indeterminate bar.
std::optional<double> usoDisco(const Json& disco);
// What shows on the right of a service row.
QString estadoServicio(const Json& servicio);
// Whether a backup set's last copy is recent enough.
bool copiaAlDia(const Json& copia);
QString lineaCopia(const Json& copia);
QString lineaCaduca(const Json& item);

} // namespace control
