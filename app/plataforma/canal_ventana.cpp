/*
 * Keeps the installed channel in a QPointer, so actual() returns null once that channel is
 * destroyed.
 */
#include "canal_ventana.h"

#include <QPointer>

namespace {
QPointer<CanalVentana>& instalado()
{
    static QPointer<CanalVentana> canal;
    return canal;
}
} // namespace

CanalVentana* CanalVentana::actual()
{
    return instalado().data();
}

void CanalVentana::poner(CanalVentana* canal)
{
    instalado() = canal;
}
