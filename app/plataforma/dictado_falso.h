/*
 * Plays a recogniser without audio: calls are counted or stored, iniciar() answers with `arranca`,
 * and decir() emits words on demand.
 */
#pragma once
#include "dictado.h"

class ReconocedorFalso : public Reconocedor {
    Q_OBJECT
public:
    using Reconocedor::Reconocedor;
    bool iniciar() override
    {
        ++inicios;
        return arranca;
    }
    QStringList idiomas() override { return lista; }
    void escuchar(const QString& idioma, int maximoS, int silencioS) override
    {
        escuchas.append({idioma, maximoS, silencioS});
    }
    void parar() override
    {
        ++paradas;
        /* Emitted before parar() returns, so directly connected slots run inside the call. */
        Q_EMIT terminado();
    }
    void decir(const QString& todo) { Q_EMIT texto(todo); }

    struct Escucha {
        QString idioma;
        int maximoS;
        int silencioS;
    };
    bool arranca = true;
    int inicios = 0;
    int paradas = 0;
    QStringList lista;
    QList<Escucha> escuchas;
};
