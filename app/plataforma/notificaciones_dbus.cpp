/*
 * Shows notifications through asynchronous calls on the session bus and turns the service's
 * signals into activada(). preparar() has to succeed first, as mostrar() does nothing before that.
 * Two tables, filled when the service answers Notify, link our identifiers with its numbers;
 * replacing, clicking, closing and clearing all rely on them.
 */
#include "notificaciones_dbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kServicio = QStringLiteral("org.freedesktop.Notifications");
const QString kRuta = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterfaz = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage llamada(const QString& metodo)
{
    return QDBusMessage::createMethodCall(kServicio, kRuta, kInterfaz, metodo);
}
} // namespace

NotificadorDBus::NotificadorDBus(QObject* padre) : Notificador(padre) {}

bool NotificadorDBus::preparar(const IdentidadNotificaciones& identidad)
{
    // Once prepared, a different identity passed in is ignored and the first program name stays.
    if (preparado_)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    aplicacion_ = identidad.aplicacion;
    bus.connect(kServicio, kRuta, kInterfaz, QStringLiteral("ActionInvoked"), this,
                SLOT(accionInvocada(uint, QString)));
    bus.connect(kServicio, kRuta, kInterfaz, QStringLiteral("NotificationClosed"), this, SLOT(cerrada(uint, uint)));
    // Servers that read the body as markup need it escaped; the others would show the escapes.
    auto* espera = new QDBusPendingCallWatcher(bus.asyncCall(llamada(QStringLiteral("GetCapabilities"))), this);
    // The answer comes later through the event loop, so preparar() does not wait for it; an error
    // leaves marcado_ unchanged.
    connect(espera, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QStringList> r = *w;
        if (r.isValid())
            marcado_ = r.value().contains(QStringLiteral("body-markup"));
        w->deleteLater();
    });
    preparado_ = true;
    return true;
}

void NotificadorDBus::mostrar(int id, const QString& titulo, const QString& cuerpo, const std::optional<QString>& carga)
{
    if (!preparado_)
        return;
    QDBusMessage m = llamada(QStringLiteral("Notify")); // sin traducir: a D-Bus method
    // Zero asks for a new notification. If the service numbered our 7 as 42, the next mostrar(7)
    // sends 42 and replaces it in place.
    const uint reemplaza = porId_.value(id, 0);
    QVariantMap pistas;
    pistas.insert(QStringLiteral("desktop-entry"), QStringLiteral("Korvela.App"));
    // "default" is the click on the notification itself, not a button.
    m << aplicacion_ << reemplaza << QString() << titulo << (marcado_ ? escaparMarcado(cuerpo) : cuerpo)
      << QStringList{QStringLiteral("default"), aplicacion_} << pistas << -1;
    auto* espera = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m), this);
    // The payload is captured by value because the answer comes after mostrar() has returned.
    connect(espera, &QDBusPendingCallWatcher::finished, this, [this, id, carga](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> r = *w;
        w->deleteLater();
        if (!r.isValid())
            return;
        const uint numero = r.value();
        // The service may answer with another number. If 7 was 42 and is now 43, the entry for 42
        // goes, so a late close of 42 cannot erase the link from 7 to 43.
        if (const uint viejo = porId_.value(id, 0); viejo && viejo != numero)
            porServicio_.remove(viejo);
        porId_.insert(id, numero);
        porServicio_.insert(numero, {id, carga});
    });
}

void NotificadorDBus::quitarTodas()
{
    for (auto it = porServicio_.cbegin(); it != porServicio_.cend(); ++it) {
        QDBusMessage m = llamada(QStringLiteral("CloseNotification"));
        m << it.key();
        QDBusConnection::sessionBus().asyncCall(m);
    }
    // Forgotten without waiting for the service; the close signals that follow find no entry and
    // are ignored.
    porServicio_.clear();
    porId_.clear();
}

void NotificadorDBus::accionInvocada(uint idServicio, const QString& accion)
{
    // The bus carries every program's notifications: only ours are answered.
    const auto it = porServicio_.constFind(idServicio);
    if (it == porServicio_.cend())
        return;
    ActivacionNotificacion a;
    a.carga = it->carga;
    if (accion != QLatin1String("default"))
        a.accion = accion;
    // The entry stays until the service reports the close, so another action on the same
    // notification still finds its payload.
    Q_EMIT activada(a);
}

void NotificadorDBus::cerrada(uint idServicio, uint)
{
    const auto it = porServicio_.constFind(idServicio);
    if (it == porServicio_.cend())
        return;
    // Uses the entry before erase() invalidates the iterator.
    porId_.remove(it->id);
    porServicio_.erase(it);
}
