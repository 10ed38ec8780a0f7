#pragma once
// The host's only window: the root view inside, a tray icon with its two-entry menu, and a close
// that hides to the tray while the application keeps running in the background.

#include <QMainWindow>
#include <functional>
#include <QMenu>
#include <QSystemTrayIcon>

#include "reglas_ventana.h"

class CanalVentanaHost;
class QScreen;

class VentanaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    VentanaPrincipal(korvela::runner::ReglasVentana& reglas, CanalVentanaHost& canal, QWidget* padre = nullptr);

    // Places the window as the Windows program does, in the screen's work area.
    void colocarEn(const QScreen* pantalla);

    void traerAlFrente();

    // Another start of the program handed over its arguments.
    void otroArranque(const QStringList& argumentos);

    // The tray menu with the labels the application sent last; built anew each time it opens.
    QMenu* menuBandeja() { return &menu_; }
    QSystemTrayIcon* iconoBandeja() { return &icono_; }

    // Windows is ending the session: the next close ends the program.
    void terminaSesion();

    // Where the desktop has no notification area a hidden window could not be reached again, so a
    // close only minimises it and the application is not told it went to the tray.
    void ponerDetectorBandeja(std::function<bool()> hayBandeja) { hayBandeja_ = std::move(hayBandeja); }

Q_SIGNALS:
    // The program ends: from the tray menu, or a close while keeping in the background is off.
    void terminar();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void actualizarMenu();
    void ejecutar(korvela::runner::Accion accion);

    korvela::runner::ReglasVentana& reglas_;
    CanalVentanaHost& canal_;
    QSystemTrayIcon icono_;
    QMenu menu_;
    QAction* abrir_ = nullptr;
    QAction* salir_ = nullptr;
    std::function<bool()> hayBandeja_ = &QSystemTrayIcon::isSystemTrayAvailable;
};
