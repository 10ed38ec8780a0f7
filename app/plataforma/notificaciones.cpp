#include "notificaciones.h"

#include <QPointer>
#include <memory>

#ifdef Q_OS_WIN
#include "notificaciones_windows.h"
#else
#include "notificaciones_dbus.h"
#endif

namespace {
QPointer<Notificador>& puesto()
{
    static QPointer<Notificador> n;
    return n;
}
} // namespace

Notificador& Notificador::actual()
{
    if (Notificador* n = puesto())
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
    puesto() = notificador;
}

QString escaparMarcado(const QString& texto)
{
    return texto.toHtmlEscaped();
}
