#pragma once
// A window channel for tests: records what the application sends and lets a test play the host.

#include <QList>
#include <QPair>

#include "canal_ventana.h"

class CanalVentanaFalso : public CanalVentana {
    Q_OBJECT
public:
    using CanalVentana::CanalVentana;

    Respuesta llamar(const QString& metodo, const QVariant& argumento = {}) override
    {
        llamadas.append({metodo, argumento});
        return {metodo == QLatin1String("textos") || metodo == QLatin1String("mostrar"), {}};
    }

    // As the host does after a close hid the window.
    void ocultar() { Q_EMIT llamada(QStringLiteral("oculta"), {}); }

    QList<QPair<QString, QVariant>> llamadas;
};
