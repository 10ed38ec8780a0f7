/*
 * Fills a tab with one notice, without margins of its own, and keeps the session and service id
 * where derived classes can reach them.
 */
#include "pantallas/marketing/vista_marketing.h"

#include <QVBoxLayout>

#include "api.h"
#include "paginas.h"
#include "widgets/comunes.h"

VistaMarketing::VistaMarketing(Api* api, qint64 servicio, const QString& nombre, QWidget* padre)
    : QWidget(padre), api_(api), servicio_(servicio)
{
    setObjectName(nombre);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(new Vacio(QString::fromUtf8(kProximaVersion), QStringLiteral("campaign")));
}
