#pragma once
// The server calls of the shell's own pages.

#include <QCoroTask>
#include <QString>

#include "json.h"

class Api;

namespace armazon {

// GET "/buscar?q=": the text as a query component, blanks as "+" and everything outside letters,
// digits and -_.!~*'() percent-encoded as UTF-8. The answer's `resultados` are the groups found.
QString rutaBuscar(const QString& texto);
QCoro::Task<Json> buscar(Api& api, QString texto);

} // namespace armazon
