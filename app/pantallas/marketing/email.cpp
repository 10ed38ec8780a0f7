#include "pantallas/marketing/email.h"

EmailServicio::EmailServicio(Api* api, qint64 servicio, QWidget* padre)
    : VistaMarketing(api, servicio, QStringLiteral("email-servicio"), padre)
{
}
