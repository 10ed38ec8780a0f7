/*
 * Reaches the clipboard by two routes: the replaceable Portapapeles object, and copiarTexto(),
 * which writes straight to the system's. An object set with poner() therefore does not receive
 * what copiarTexto() copies.
 */
#include "portapapeles.h"
#include "puesto.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>


Portapapeles& Portapapeles::actual()
{
    if (Portapapeles* p = puestoDe<Portapapeles>())
        return *p;
    static auto* propio = new PortapapelesQt;
    return *propio;
}

void Portapapeles::poner(Portapapeles* portapapeles)
{
    puestoDe<Portapapeles>() = portapapeles;
}

void PortapapelesQt::copiar(const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
}

QString PortapapelesQt::leer()
{
    return QGuiApplication::clipboard()->text();
}

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void copiarTexto(const QString& texto, bool secreto)
{
    auto* datos = new QMimeData;
    datos->setText(texto);
    // The mark travels in the same object as the text, so it is added before the hand-over.
    if (secreto)
        marcarSecreto(datos);
    // The clipboard takes ownership of datos, which must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(datos);
}

#ifndef Q_OS_WIN
void marcarSecreto(QMimeData* datos)
{
    // KDE's Klipper and the clipboard managers that follow it skip entries with this hint.
    datos->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
}
#endif
