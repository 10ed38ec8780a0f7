#pragma once
// Process-wide hooks, set once by the entry routine; each may be empty before it has run, so callers
// call them only when set.
//
//   entrarDemo("cliente")        the log-in page starts the demonstration with a data set
//   entrarVerComo(pase)          the client card opens a view-as session; a failure reaches the caller
//   volverAMiCuenta()            leave the demonstration or view-as, back to the own account

#include <QCoroTask>
#include <QString>
#include <functional>

#include "json.h"

namespace ganchos {
inline std::function<QCoro::Task<>(QString conjunto)> entrarDemo;
inline std::function<QCoro::Task<>(Json pase)> entrarVerComo;
inline std::function<void()> volverAMiCuenta;
}
