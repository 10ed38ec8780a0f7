#include "plataforma/esquema.h"

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#endif

namespace esquema {

std::optional<bool> deValorPortal(unsigned valor)
{
    if (valor == 1)
        return true;
    if (valor == 2)
        return false;
    return std::nullopt;
}

#ifndef Q_OS_WIN
namespace {

std::optional<bool> delPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage llamada = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    llamada << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // A short wait: at start-up a missing portal must not hold the window back.
    const QDBusMessage respuesta = bus.call(llamada, QDBus::Block, 400);
    if (respuesta.type() != QDBusMessage::ReplyMessage || respuesta.arguments().isEmpty())
        return std::nullopt;
    QVariant v = respuesta.arguments().constFirst();
    // Read wraps the value in one or two variants depending on the portal's version.
    for (int i = 0; i < 3 && v.canConvert<QDBusVariant>(); ++i)
        v = qvariant_cast<QDBusVariant>(v).variant();
    bool ok = false;
    const unsigned valor = v.toUInt(&ok);
    return ok ? deValorPortal(valor) : std::nullopt;
}

} // namespace

bool sistemaOscuro()
{
    if (const auto portal = delPortal())
        return *portal;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}
#endif

} // namespace esquema
