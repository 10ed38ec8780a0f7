#include "pantallas/marketing/anuncios_seo.h"

AnunciosServicio::AnunciosServicio(Api* api, qint64 servicio, QWidget* padre)
    : VistaMarketing(api, servicio, QStringLiteral("anuncios-servicio"), padre)
{
}

SeoServicio::SeoServicio(Api* api, qint64 servicio, QWidget* padre)
    : VistaMarketing(api, servicio, QStringLiteral("seo-servicio"), padre)
{
}
