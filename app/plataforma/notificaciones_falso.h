/*
 * Records calls in public fields for a test to inspect, and gives the answers the test has set.
 * Nothing reaches the desktop: tocar() emits activada() directly, whether or not anything was
 * shown.
 */
#pragma once
// A notifier for tests: keeps what was shown and lets a test click.

#include "notificaciones.h"

#include <QList>

class NotificadorFalso : public Notificador {
    Q_OBJECT
public:
    using Notificador::Notificador;

    struct Mostrada {
        int id;
        QString titulo;
        QString cuerpo;
        std::optional<QString> carga;
    };

    bool preparar(const IdentidadNotificaciones& identidad) override
    {
        ++preparaciones;
        this->identidad = identidad;
        // With disponible false this imitates an unreachable service, yet the attempt is still
        // counted.
        return disponible;
    }
    void mostrar(int id, const QString& titulo, const QString& cuerpo, const std::optional<QString>& carga) override
    {
        // A repeated id is appended, not replaced: two calls with 7 leave two entries.
        mostradas.append({id, titulo, cuerpo, carga});
    }
    void quitarTodas() override
    {
        ++quitadas;
        mostradas.clear();
    }
    // Not used up by reading: each call gives the same value.
    std::optional<ActivacionNotificacion> activacionInicial() override { return inicial; }

    void tocar(const std::optional<QString>& carga, const QString& accion = {}, const QString& texto = {})
    {
        Q_EMIT activada({carga, accion, texto});
    }

    bool disponible = true;
    int preparaciones = 0;
    int quitadas = 0;
    IdentidadNotificaciones identidad;
    std::optional<ActivacionNotificacion> inicial;
    QList<Mostrada> mostradas;
};
