#pragma once
// What the marketing tabs of a service page show until their services arrive: the registry's
// "coming soon" text, inside the tab (no page frame of their own).

#include <QPointer>
#include <QWidget>

class Api;

class VistaMarketing : public QWidget {
    Q_OBJECT
public:
    VistaMarketing(Api* api, qint64 servicio, const QString& nombre, QWidget* padre = nullptr);
    qint64 servicio() const { return servicio_; }

protected:
    QPointer<Api> api_;
    qint64 servicio_;
};
