#pragma once
// The social-network service of a contracted service, inside its page's "Redes" tab.

#include "pantallas/marketing/vista_marketing.h"

class RedesServicio : public VistaMarketing {
    Q_OBJECT
public:
    RedesServicio(Api* api, qint64 servicio, bool puedeVincular, QWidget* padre = nullptr);
    bool puedeVincular() const { return puedeVincular_; }

private:
    bool puedeVincular_;
};
