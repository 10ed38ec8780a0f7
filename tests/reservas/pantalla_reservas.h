#pragma once
// What the bookings area's screen tests share.

#include <QList>
#include <memory>

#include "pantalla_prueba.h"
#include "soporte.h"

// The POST requests the server received, in order.
inline QList<Recibida> postsRecibidos(const ServidorPrueba& servidor)
{
    QList<Recibida> r;
    for (const Recibida& x : servidor.recibidas())
        if (x.metodo == "POST")
            r << x;
    return r;
}

// Closes the window and drops the session, unless the test already did.
inline void terminarPantalla(std::unique_ptr<PantallaPrueba>& p)
{
    if (p && p->api()) {
        p->cerrar();
        p->soltar();
    }
    p.reset();
}
