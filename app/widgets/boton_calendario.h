#pragma once
// Subscribing the user's own calendar to their private feed of appointments.
//
//   co_await anadirACalendario(this, api);          // fetches the feed and opens the sheet
//   barra->addWidget(new BotonCalendario(api));     // the calendar icon that does the same

#include <QCoroTask>
#include <QPointer>
#include <QToolButton>

#include "json.h"

class Api;
class Hoja;
class Texto;

QCoro::Task<> anadirACalendario(QWidget* pantalla, Api* api);

// The sheet's content: it keeps the feed record, and every button reads the current one.
class HojaCalendario : public QWidget {
    Q_OBJECT
public:
    HojaCalendario(Api* api, Json feed, QWidget* padre = nullptr);
    const Json& feed() const { return feed_; }
    void ponerFeed(Json feed);

private:
    QCoro::Task<> cambiar();

    QPointer<Api> api_;
    Json feed_;
    Texto* que_ = nullptr;
};

class BotonCalendario : public QToolButton {
    Q_OBJECT
public:
    explicit BotonCalendario(Api* api, QWidget* padre = nullptr);

private:
    QPointer<Api> api_;
};
