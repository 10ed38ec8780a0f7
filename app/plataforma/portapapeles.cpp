#include "portapapeles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {
QPointer<Portapapeles>& puesto()
{
    static QPointer<Portapapeles> p;
    return p;
}
} // namespace

Portapapeles& Portapapeles::actual()
{
    if (Portapapeles* p = puesto())
        return *p;
    static auto* propio = new PortapapelesQt;
    return *propio;
}

void Portapapeles::poner(Portapapeles* portapapeles)
{
    puesto() = portapapeles;
}

void PortapapelesQt::copiar(const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
}

QString PortapapelesQt::leer()
{
    return QGuiApplication::clipboard()->text();
}
