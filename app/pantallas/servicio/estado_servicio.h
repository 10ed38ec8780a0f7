#pragma once
// The web status of a service, a view of its own inside the service page's "Estado" tab: it loads its
// own data from the service id.

#include <QPointer>
#include <QWidget>

class Api;

class EstadoServicio : public QWidget {
    Q_OBJECT
public:
    EstadoServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);

private:
    QPointer<Api> api_;
    qint64 servicio_;
};
