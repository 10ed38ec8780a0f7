/*
 * Picks the notifier by platform at compile time and creates it on first use, unless poner() has
 * set another.
 */
#include "notificaciones.h"
#include "puesto.h"

#include <QPointer>
#include <memory>

#ifdef Q_OS_WIN
#include "notificaciones_windows.h"
#else
#include "notificaciones_dbus.h"
#endif


Notificador& Notificador::actual()
{
    // Checked on each call, so poner() takes effect even after the platform's notifier exists.
    if (Notificador* n = puestoDe<Notificador>())
        return *n;
#ifdef Q_OS_WIN
    static auto* propio = new NotificadorWindows;
#else
    static auto* propio = new NotificadorDBus;
#endif
    return *propio;
}

void Notificador::poner(Notificador* notificador)
{
    puestoDe<Notificador>() = notificador;
}

QString escaparMarcado(const QString& texto)
{
    return texto.toHtmlEscaped();
}
