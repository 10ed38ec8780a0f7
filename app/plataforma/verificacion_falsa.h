/*
 * Test check that stays open until the test decides, with abiertas counting those waiting and
 * motivos keeping the reasons given.
 */
#pragma once
// Answers when the test says so: each verificar() waits until responder() is called.

#include "senal.h"
#include "verificacion.h"

#include <QCoroSignal>
#include <QPointer>

class VerificacionFalsa : public VerificacionUsuario {
    Q_OBJECT
public:
    using VerificacionUsuario::VerificacionUsuario;
    QCoro::Task<bool> disponible() override { co_return hay; }
    QCoro::Task<bool> verificar(QString motivo) override
    {
        motivos.append(motivo);
        ++abiertas;
        co_await qCoro(this, &VerificacionFalsa::respondida);
        --abiertas;
        co_return respuesta_;
    }
    void responder(bool si)
    {
        // Stored before the signal, since the resumed coroutines read it. One call answers every
        // check then waiting.
        respuesta_ = si;
        Q_EMIT respondida();
    }

    bool hay = true;
    int abiertas = 0;
    QStringList motivos;

Q_SIGNALS:
    void respondida();

private:
    bool respuesta_ = false;
};
