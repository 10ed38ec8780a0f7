#pragma once
// The home page's data condensed into a title and a few lines for a home-screen tile, where the
// platform has one.

#include "json.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ResumenInicio {
    QString titulo;
    QStringList lineas;
    bool operator==(const ResumenInicio&) const = default;
};

// The summary of the answer of GET /inicio for the signed-in user, in the current language.
ResumenInicio resumenInicio(const Json& inicio, const Json& usuario);

// Where the summary goes: the device services' tile.
using PonerWidget = std::function<void(const QString& titulo, const QStringList& lineas)>;
void ponerWidgetInicio(const Json& inicio, const Json& usuario, const PonerWidget& poner);

class Api;
// The summary handed to the Api's device services (for its signed-in user, or the one given);
// nobody waits for it.
void ponerWidgetInicio(Api& api, const Json& inicio);
void ponerWidgetInicioCon(Api& api, const Json& inicio, const Json& usuario);
