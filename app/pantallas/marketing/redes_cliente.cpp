#include "pantallas/marketing/redes_cliente.h"

RedesServicio::RedesServicio(Api* api, qint64 servicio, bool puedeVincular, QWidget* padre)
    : VistaMarketing(api, servicio, QStringLiteral("redes-servicio"), padre), puedeVincular_(puedeVincular)
{
}
