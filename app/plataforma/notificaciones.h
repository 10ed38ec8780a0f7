#pragma once
// Desktop notifications: plain title and text, an identifier that replaces an earlier notification
// of the same identifier, and a payload given back when the person clicks it.
//
// Linux: the session's notification service over D-Bus. Windows: toasts. Tests: NotificadorFalso.

#include <QObject>
#include <QString>
#include <optional>

struct IdentidadNotificaciones {
    QString aplicacion = QStringLiteral("Korvela");
    QString modeloUsuario = QStringLiteral("Korvela.App");
    QString activador = QStringLiteral("58c32d09-fe14-4dd2-a4f5-49a8bd44b5a4");
};

struct ActivacionNotificacion {
    std::optional<QString> carga;
    QString accion; // empty for a click on the notification itself
    QString texto;  // text typed into the notification, where it has a field
};

class Notificador : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the service cannot be reached now; a later call tries again.
    virtual bool preparar(const IdentidadNotificaciones& identidad) = 0;
    virtual void mostrar(int id, const QString& titulo, const QString& cuerpo, const std::optional<QString>& carga) = 0;
    virtual void quitarTodas() = 0;
    // The click that started the program, if it was one.
    virtual std::optional<ActivacionNotificacion> activacionInicial() { return std::nullopt; }

    // The program's notifier: the platform's own unless a test put another.
    static Notificador& actual();
    static void poner(Notificador* notificador);

Q_SIGNALS:
    void activada(const ActivacionNotificacion& activacion);
};

// The notification service's body may be markup: what the server sends is shown as written.
QString escaparMarcado(const QString& texto);
