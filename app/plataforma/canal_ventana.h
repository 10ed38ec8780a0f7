#pragma once
// The window channel "korvela/ventana" between the application code and the program that hosts it.
//
// The application calls the host: "textos" with {"abrir": text, "salir": text,
// "segundo_plano": bool} sets the tray menu's labels and whether closing the window keeps the
// program in the tray; "mostrar" brings the window to the front. The host calls the application
// with "oculta" each time a close hid the window to the tray (signal llamada).
//
// The host installs its channel before the root view is built; without a host (tests, a plain
// widget run) actual() is null and the application simply has no tray to talk to.

#include <QObject>
#include <QString>
#include <QVariant>

class CanalVentana : public QObject {
    Q_OBJECT
public:
    struct Respuesta {
        bool implementado = true;
        QVariant valor;
    };

    using QObject::QObject;

    // One call from the application to the host; the host answers at once.
    virtual Respuesta llamar(const QString& metodo, const QVariant& argumento = {}) = 0;

    static CanalVentana* actual();
    static void poner(CanalVentana* canal);

Q_SIGNALS:
    // A call from the host to the application ("oculta"); no answer is awaited.
    void llamada(const QString& metodo, const QVariant& argumento);
};
