#pragma once
// "Tu equipo": the staff time clock of a business. One scrolling page per shown week: the clock card,
// the clock-in site, who is in, shift swaps, the week's shifts, days off and today's checklists. The
// manager view (`manda`) shows the controls of the people who run the team; the server enforces every
// right.

#include <QDate>
#include <QDateTime>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QVBoxLayout;

namespace modulos {

// The Monday of a day's week (weekdays counted from Monday).
QDate lunesDe(const QDate& dia);
// A shown week moved by whole weeks: seven calendar days each, at local midnight.
QDateTime moverSemana(const QDateTime& lunes, int semanas);
// One of today's segments as the clock card writes it: a text as it is, a map of `entrada` and
// `salida` as "09:00–13:30" ("09:00–…" while open).
QString tramoTexto(const Json& tramo);
// Today's segments of `yo.hoy`, in the map's order, joined by " · ".
QString lineaHoy(const Json& yo);

} // namespace modulos

class EquipoLocalPagina : public Pagina {
    Q_OBJECT
public:
    explicit EquipoLocalPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QDateTime semana() const { return semana_; }
    // Loads the shown week again (the loader keeps its key).
    void recargar();
    // Moves the shown week by whole weeks and loads it at once; the page keeps its place and shows
    // the week it has until the new one arrives (a failed load leaves it, and the week, as they were).
    void mover(int semanas);

private:
    void nuevoCargador();
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    QDateTime semana_;
    // The week the page shows, which a failed move goes back to.
    QDateTime mostrada_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
};
