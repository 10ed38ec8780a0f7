#include "pantallas/servicio/estado_servicio.h"

#include <QVBoxLayout>

#include "api.h"

EstadoServicio::EstadoServicio(Api* api, qint64 servicio, QWidget* padre) : QWidget(padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("estado-servicio"));
    new QVBoxLayout(this);
}
