#pragma once
// The ads and SEO services of a contracted service, inside its page's "Anuncios" and "SEO" tabs.

#include "pantallas/marketing/vista_marketing.h"

class AnunciosServicio : public VistaMarketing {
    Q_OBJECT
public:
    AnunciosServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);
};

class SeoServicio : public VistaMarketing {
    Q_OBJECT
public:
    SeoServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);
};
