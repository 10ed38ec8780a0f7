#pragma once
// Test classes whose every test starts on a fresh screen or demonstration and ends it the same way.
// A test class derives from one of these and keeps its own tests; QtTest runs the inherited init()
// and cleanup() around each.

#include <QObject>
#include <QString>
#include <memory>

#include "demo_prueba.h"
#include "pantalla_prueba.h"

class Api;

// Each test on a new PantallaPrueba `p`, in Spanish; closed after it (failing on escaped tasks).
class PruebaConPantalla : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<PantallaPrueba> p;

private Q_SLOTS:
    void init();
    void cleanup();
};

// Each test in the demonstration of `conjunto`, in Spanish; `api` is its session. Let go after it.
class PruebaConDemo : public QObject {
    Q_OBJECT
protected:
    explicit PruebaConDemo(QString conjunto) : conjunto_(std::move(conjunto)) {}

    std::unique_ptr<DemoPrueba> demostracion;
    Api* api = nullptr;

private Q_SLOTS:
    void init();
    void cleanup();

private:
    QString conjunto_;
};
