/*
 * Picks the user check for this platform: Windows Hello on Windows, elsewhere one that always
 * refuses, unless poner() has put another object in place.
 */
#include "verificacion.h"

#include <QPointer>

#include "puesto.h"

#ifdef Q_OS_WIN
#include "verificacion_windows.h"
#endif


VerificacionUsuario& VerificacionUsuario::actual()
{
    if (VerificacionUsuario* v = puestoDe<VerificacionUsuario>())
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
    puestoDe<VerificacionUsuario>() = verificacion;
}
