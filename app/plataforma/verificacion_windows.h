#pragma once
// Windows Hello through the user consent verifier, its prompt owned by the program's window.

#include "verificacion.h"

class VerificacionWindows : public VerificacionUsuario {
    Q_OBJECT
public:
    using VerificacionUsuario::VerificacionUsuario;
    QCoro::Task<bool> disponible() override;
    QCoro::Task<bool> verificar(QString motivo) override;
};
