#pragma once
// The routines the team's management boards share: reading lists out of answers, showing server
// values as they come, dates, typed numbers, percentages and one write with its outcome. None of
// them fails: what cannot be read gives no value or an empty text.

#include <QCoroTask>
#include <QFont>
#include <QFrame>
#include <QPointer>
#include <QList>
#include <QString>
#include <optional>

#include "json.h"

class Api;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace equipo_mas {

// The maps of a list from an answer: a missing value or anything that is not a list gives none, and
// elements that are not maps are left out.
QList<Json> _l(const Json& valor);

// A label with the value's text exactly as the server sent it (never translated); null is empty.
QLabel* _crudo(const Json& valor, std::optional<QFont> style = std::nullopt);

// "05/03/2025" and "05/03 14:07": a time with a zone in local time, one without kept as it is (a
// date alone is local midnight); empty when the text is not a date.
QString _fecha(const QString& texto);
QString _diaHora(const QString& texto);

// A number typed with either decimal mark and no thousands separator ("2,5" is 2.5, "1.234,5" is
// none); a result that is not finite ("inf", "1e999") is none too.
std::optional<double> _num(const std::optional<QString>& texto);

// "3 %", "2,5 %" ("2.5 %" in English); empty for none.
QString _pct(std::optional<double> valor);

// Runs a write through `intentar`: its `message`, when not empty, is shown while the view is still
// there. True after a success (also for a write parked in the outbox), false after a failure, whose
// message `intentar` already showed.
QCoro::Task<bool> _accion(QWidget* contexto, QCoro::Task<Json> operacion);

} // namespace equipo_mas

// The guide of the task a request asks for: its steps, the accesses it needs (opened for two hours
// with a reason) and the checks to tick before handing it over; people allowed to adjust it. It loads
// once and then shows the guide each of its writes returns; no room while there is no guide.
class GuiaTareaTarjeta : public QFrame {
    Q_OBJECT
public:
    GuiaTareaTarjeta(Api* api, qint64 peticion, QWidget* padre = nullptr);

    QCoro::Task<> cargar();
    // One write on the guide's path followed by `sufijo`; its answer's `guia` replaces the guide.
    QCoro::Task<> escribir(QString sufijo, Json cuerpo);
    QCoro::Task<> abrirAccesos();
    QCoro::Task<> editar();
    void alternar();

    const Json& guia() const { return guia_; }
    bool expandida() const { return expandida_; }
    // Never shown without a guide, whoever asks.
    void setVisible(bool visible) override;

Q_SIGNALS:
    void cargada();
    void escrita();

private:
    void pintar();
    QWidget* cuerpo();

    QPointer<Api> api_;
    qint64 peticion_ = 0;
    Json guia_;
    bool expandida_ = false;
    QVBoxLayout* columna_ = nullptr;
};

namespace equipo_mas {

// "2/5 comprobado": the ticked checks over all of them.
QString resumenGuia(const Json& guia);
// The steps of a guide, each element as text (a missing list gives none).
QStringList _l2(const Json& valor);
// The editor's body: the lines as typed (empty ones too) and the access ids, in that order.
Json cuerpoGuia(const QString& pasos, const QString& comprobar, const QList<qint64>& accesos);

} // namespace equipo_mas
