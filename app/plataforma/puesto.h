#pragma once
// The implementation of a platform service that a test or the host put in place, if any.
#include <QPointer>

template <typename Servicio>
QPointer<Servicio>& puestoDe()
{
    static QPointer<Servicio> puesto;
    return puesto;
}
