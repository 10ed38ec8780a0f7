#pragma once
// Pinches on a widget as a touchpad does: a begin, one native zoom gesture per change of scale (0.25
// spreads the fingers by a quarter more, -0.2 brings them a fifth closer) and an end, all at `donde`.
// Returns whether the widget took every change. `pellizcarConDedos` pinches as a touch screen that
// sends only raw touches does.

#include <QApplication>
#include <QList>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <functional>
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

inline QPointingDevice* pantallaTactil()
{
    static QPointingDevice* const pantalla = QTest::createTouchDevice();
    return pantalla;
}

// One finger lands left of `centro`, a second `desde` pixels to its right, both move apart (or
// together) to each of `distancias` around `centro`, and they lift, the second first (`antesDeLevantar`
// runs before). Each moment sends every finger down, as screens do (the still ones as still).
inline void pellizcarConDedos(QWidget* w, QPoint centro, int desde, const QList<int>& distancias,
                              const std::function<void()>& antesDeLevantar = {})
{
    const auto dedo = [&](int distancia, int lado) { return centro + QPoint(lado * distancia / 2, 0); };
    auto dedos = QTest::touchEvent(w, pantallaTactil(), false);
    dedos.press(0, dedo(desde, -1), w).commit();
    dedos.stationary(0).press(1, dedo(desde, 1), w).commit();
    int ultima = desde;
    for (int distancia : distancias) {
        dedos.move(0, dedo(distancia, -1), w).move(1, dedo(distancia, 1), w).commit();
        ultima = distancia;
    }
    if (antesDeLevantar)
        antesDeLevantar();
    dedos.stationary(0).release(1, dedo(ultima, 1), w).commit();
    dedos.release(0, dedo(ultima, -1), w).commit();
}

} // namespace pruebas
