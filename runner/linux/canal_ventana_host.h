#pragma once
// The host's side of the window channel: the application's calls change the window's rules.

#include "plataforma/canal_ventana.h"
#include "reglas_ventana.h"

class CanalVentanaHost : public CanalVentana {
    Q_OBJECT
public:
    CanalVentanaHost(korvela::runner::ReglasVentana& reglas, QObject* padre = nullptr);

    Respuesta llamar(const QString& metodo, const QVariant& argumento = {}) override;

    // The window was hidden to the tray by a close.
    void avisarOculta();

    // A QVariant as a value of the channel's codec; types the codec lacks become null.
    static korvela::runner::ValorCanal valorDe(const QVariant& valor);

Q_SIGNALS:
    void mostrarPedido();

private:
    korvela::runner::ReglasVentana& reglas_;
};
