#pragma once
// The team member's week as the server plans it: overdue items first, then each day with its
// meetings, follow-ups, reminders and renewals. The week key is the server's own text, held and sent
// back as it came. Registered as "SemanaPagina".

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class QPushButton;
class QVBoxLayout;

// A day's heading shows when the day has items or is today.
bool diaSemanaVisible(const Json& dia);
// An item's icon: "event", "alarm", "phone_callback", "autorenew", "request_quote", or a circle.
QString iconoItemSemana(const QString& clave);

class SemanaPagina : public Pagina {
    Q_OBJECT
public:
    explicit SemanaPagina(Api* api, QWidget* padre = nullptr);

    // The held week key; empty for the current week.
    QString clave() const { return clave_; }
    // Shows the week of a key (empty: the current one), fetched from scratch.
    void irASemana(const QString& clave);
    Cargador* cargador() const { return cargador_; }

    QCoro::Task<> tocar(Json item);

private:
    void nuevoCargador();
    QWidget* construir(const Json& r);
    QWidget* filaItem(const Json& item, const QString& nombre);

    QPointer<Api> api_;
    QString clave_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    QPushButton* hoy_ = nullptr;
};
