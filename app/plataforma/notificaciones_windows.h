#pragma once
// Windows toasts for a program without a package: the user model identifier is registered under
// the user's classes so that the toasts carry the program's name.

#include "notificaciones.h"

#include <memory>

class NotificadorWindows : public Notificador {
    Q_OBJECT
public:
    explicit NotificadorWindows(QObject* padre = nullptr);
    ~NotificadorWindows() override;

    bool preparar(const IdentidadNotificaciones& identidad) override;
    void mostrar(int id, const QString& titulo, const QString& cuerpo, const std::optional<QString>& carga) override;
    void quitarTodas() override;

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};
