#include "verificacion.h"

#include <QPointer>

#ifdef Q_OS_WIN
#include "verificacion_windows.h"
#endif

namespace {
QPointer<VerificacionUsuario>& puesta()
{
    static QPointer<VerificacionUsuario> v;
    return v;
}
} // namespace

VerificacionUsuario& VerificacionUsuario::actual()
{
    if (VerificacionUsuario* v = puesta())
        return *v;
#ifdef Q_OS_WIN
    static auto* propia = new VerificacionWindows;
#else
    static auto* propia = new VerificacionNinguna;
#endif
    return *propia;
}

void VerificacionUsuario::poner(VerificacionUsuario* verificacion)
{
    puesta() = verificacion;
}
