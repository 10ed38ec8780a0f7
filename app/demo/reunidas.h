#pragma once
// Lists of the demonstration that a server gathers from records other lists hold, gathered the same
// way when a data set loads, so that a search, a count or a period finds every record the data set
// states elsewhere and no copy of one can drift:
//   - the business's customers ("/negocio/clientes"): besides those it lists, everyone a booking, an
//     order or a web contact names, each with a card of their history;
//   - the people who can sign in ("/admin/usuarios"): besides those it lists, every team member and
//     every person of a client account, each with their page;
//   - the business's agenda ("/negocio/agenda"): besides what it lists, its bookings, meetings,
//     scheduled campaigns and posts, closing days and running or coming promotions;
//   - the business's inbox ("/negocio/bandeja"): besides what it lists, every Google review still
//     unanswered.

#include "json.h"

class QDateTime;

namespace demo {

// Gathers those lists in the answers `todo` (request key to answer), whose dates are not moved yet.
void reunirListas(Json& todo);

// A customer's next booking as the clock stands `ahora`: the first of their history still to come
// that was not called off, on their card and on their row of the list (none once they are past).
Json proximasAlReloj(Json respuesta, const Json& datos, const QDateTime& ahora);

} // namespace demo
