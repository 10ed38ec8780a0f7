#pragma once
// Clocking in or out. The server decides whether it is an entry or an exit, whether the person is near
// enough and whether it must be confirmed; the client answers at most two handshakes: the device's
// fresh position, and the person's confirmation. Never parked in the outbox.

#include <QCoroTask>

class Api;
class QWidget;

namespace modulos {

// At most three requests: the plain one, one with the position and one with the confirmation, in the
// order the server asks. True when the server took the clock. A view closed meanwhile ends it silently.
QCoro::Task<bool> _fichar(QWidget* contexto, Api* api);

} // namespace modulos
