#pragma once
// The e-mail marketing service of a contracted service, inside its page's "Email" tab.

#include "pantallas/marketing/vista_marketing.h"

class EmailServicio : public VistaMarketing {
    Q_OBJECT
public:
    EmailServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);
};
