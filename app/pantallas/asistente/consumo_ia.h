#pragma once
// How much AI the agent platform and the agency's processes used in a period (calls, tokens, cost in
// US dollars), what is left today, which models ran out, and the usage by task, agent, process, model
// and zone.

#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QVBoxLayout;

namespace consumo {
// A count: missing is 0, rounded half away from zero, "." between groups of three in every language.
QString num(const Json& valor);
// US dollars: missing is 0; below 1 four decimals, else two; a comma except in English; then " $".
QString usd(const Json& valor);
// The local "HH:MM" of an ISO date-time; empty when missing or unreadable.
QString hora(const Json& valor);
// The models that ran out: the first 6 not available, or "Ninguno agotado".
QString agotados(const Json& modelos);
} // namespace consumo

class ConsumoIAPagina : public Pagina {
    Q_OBJECT
public:
    explicit ConsumoIAPagina(Api* api, QWidget* padre = nullptr);

    QString periodo() const { return periodo_; }
    // Another period starts a loader of its own: the spinner, never the old figures.
    void elegirPeriodo(const QString& periodo);
    Cargador* cargador() const { return cargador_; }

private:
    void ponerCargador();
    QWidget* construir(const Json& datos);
    QWidget* cifras(const Json& datos);
    QWidget* restante(const Json& restante);
    QWidget* desglose(const QString& titulo, const QString& nombre, const Json& lista,
                      const std::function<QString(const Json&)>& tituloFila,
                      const std::function<QString(const Json&)>& extra);

    QPointer<Api> api_;
    QString periodo_ = QStringLiteral("hoy");
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
};
