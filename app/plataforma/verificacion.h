#pragma once
// The system's own check that the person at the machine is its user (Windows Hello). Where the
// system has none, both answers are false: the app never pretends a check passed.

#include <QCoroTask>
#include <QObject>
#include <QString>

class VerificacionUsuario : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<bool> disponible() = 0;
    // True only when the person was verified; a refusal, a cancel or any failure is false.
    virtual QCoro::Task<bool> verificar(QString motivo) = 0;

    static VerificacionUsuario& actual();
    static void poner(VerificacionUsuario* verificacion);
};

// Linux desktops offer no such check to programs.
class VerificacionNinguna : public VerificacionUsuario {
    Q_OBJECT
public:
    using VerificacionUsuario::VerificacionUsuario;
    QCoro::Task<bool> disponible() override { co_return false; }
    QCoro::Task<bool> verificar(QString) override { co_return false; }
};
