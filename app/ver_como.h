#pragma once
// View-as: a team member sees a client's panel through a short-lived pass that the server issued.
// The session talks to the real server with the pass token and keeps every local file in memory.

#include <QCoroTask>

#include "json.h"

class Api;

namespace VerComo {

// The keys of the pass that the session keeps for the shell; the token itself stays in the store.
inline constexpr const char* kClaves[] = {"persona", "cuenta", "hasta", "cuenta_id"};

// The record kept in `Api::verComo`: the pass without its token.
Json registro(const Json& pase);

// The view-as Api for the pass `pase` ({token, persona, cuenta, hasta} plus cuenta_id), built on the
// own Api. The caller owns it and drops it with `retirar()`. Fails with the ApiError of `GET /yo`
// when the server refuses the pass; the own session is never touched.
QCoro::Task<Api*> apiVerComo(Api* propia, Json pase);

} // namespace VerComo
