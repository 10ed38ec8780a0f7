/*
 * Picks the active recogniser: one installed with poner() wins, otherwise a platform one is
 * created on first use and kept.
 */
#include "dictado.h"
#include "puesto.h"

#include <QPointer>

#ifdef Q_OS_WIN
#include "dictado_windows.h"
#endif


Reconocedor& Reconocedor::actual()
{
    if (Reconocedor* r = puestoDe<Reconocedor>())
        return *r;
#ifdef Q_OS_WIN
    static auto* propio = new ReconocedorWindows;
#else
    static auto* propio = new ReconocedorNinguno;
#endif
    return *propio;
}

void Reconocedor::poner(Reconocedor* reconocedor)
{
    puestoDe<Reconocedor>() = reconocedor;
}

QString idiomaDictado(const QStringList& idiomas)
{
    // The separator is normalised only for comparing: "es-ES" matches, and is returned with its
    // hyphen.
    for (const QString& i : idiomas)
        if (QString(i).replace(u'-', u'_').startsWith(QLatin1String("es_ES")))
            return i;
    for (const QString& i : idiomas)
        if (i.startsWith(QLatin1String("es")))
            return i;
    return {};
}
