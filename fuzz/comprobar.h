/*
 * Checks a parsed destination against the fields its type may carry and aborts the process on the
 * first mismatch, which a fuzzer records as a crash.
 */
#pragma once
// What every target must satisfy, whatever the input: a broken one stops the fuzzer.

#include "destino.h"

#include <cstdlib>

// Unlike assert, this still stops the program when NDEBUG is set.
inline void exigir(bool condicion)
{
    if (!condicion)
        std::abort();
}

inline void comprobarDestino(const Destino& d)
{
    static const QStringList conId = {QStringLiteral("peticion"), QStringLiteral("servicio"),
                                      QStringLiteral("contacto"), QStringLiteral("codigo")};
    static const QStringList sinNada = {QStringLiteral("inicio"),   QStringLiteral("contactos"),
                                        QStringLiteral("citas"),    QStringLiteral("pagos"),
                                        QStringLiteral("avisos"),   QStringLiteral("pedir"),
                                        QStringLiteral("bandeja"),  QStringLiteral("reservas"),
                                        QStringLiteral("bonos"),    QStringLiteral("refrescar")};
    const QString& tipo = d.tipo();
    if (conId.contains(tipo)) {
        exigir(d.id().has_value() && !d.codigo() && !d.sessionId() && !d.cancelado());
    } else if (tipo == QLatin1String("tarjeta") || tipo == QLatin1String("bono")) {
        exigir(d.codigo() && Destino::esCodigo(*d.codigo()) && !d.id() && !d.sessionId() && !d.cancelado());
    } else if (tipo == QLatin1String("pago")) {
        // A session id is optional here, but one that is present must start with cs_; cancelado is
        // left unchecked, as both values are accepted.
        exigir(!d.id() && !d.codigo());
        exigir(!d.sessionId() || d.sessionId()->startsWith(QLatin1String("cs_")));
    } else {
        // An unlisted type fails here too, so a new one must be added to a list or branch above.
        exigir(sinNada.contains(tipo) && !d.id() && !d.codigo() && !d.sessionId() && !d.cancelado());
    }
}
