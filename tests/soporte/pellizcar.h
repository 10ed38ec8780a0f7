#pragma once
// Pinches on a widget as a touchpad does: a begin, one native zoom gesture per change of scale (0.25
// spreads the fingers by a quarter more, -0.2 brings them a fifth closer) and an end, all at `donde`.
// Returns whether the widget took every change.

#include <QApplication>
#include <QList>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QtGui/qtestsupport_gui.h>

namespace pruebas {

inline bool pellizcar(QWidget* w, QPointF donde, const QList<double>& cambios)
{
    static QPointingDevice* const panel = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
    const QPointF global = w->mapToGlobal(donde);
    const auto enviar = [&](Qt::NativeGestureType tipo, double valor) {
        QNativeGestureEvent e(tipo, panel, 2, donde, donde, global, valor, QPointF());
        e.ignore();
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    enviar(Qt::BeginNativeGesture, 0);
    bool tomado = true;
    for (double cambio : cambios)
        tomado = enviar(Qt::ZoomNativeGesture, cambio) && tomado;
    enviar(Qt::EndNativeGesture, 0);
    return tomado;
}

} // namespace pruebas
