#pragma once
// org.freedesktop.Notifications on the session bus. A click ("default" action) gives back the
// payload; closing a notification forgets it.

#include "notificaciones.h"

#include <QHash>

class NotificadorDBus : public Notificador {
    Q_OBJECT
public:
    explicit NotificadorDBus(QObject* padre = nullptr);

    bool preparar(const IdentidadNotificaciones& identidad) override;
    void mostrar(int id, const QString& titulo, const QString& cuerpo, const std::optional<QString>& carga) override;
    void quitarTodas() override;

private Q_SLOTS:
    void accionInvocada(uint idServicio, const QString& accion);
    void cerrada(uint idServicio, uint motivo);

private:
    struct Mostrada {
        int id = 0;
        std::optional<QString> carga;
    };
    bool preparado_ = false;
    bool marcado_ = false;
    QString aplicacion_;
    QHash<uint, Mostrada> porServicio_; // the service's number → ours
    QHash<int, uint> porId_;             // ours → the service's, to replace in place
};
