/*
 * Shows the root view's window and turns clicks, menu entries and closes into actions. Tray and
 * menu input goes to the shared rules, and ejecutar carries out the Accion they answer with;
 * closeEvent asks the same rules whether to hide or to end. The rules and the channel are held by
 * reference and must outlive the window.
 */
#include "ventana_principal.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "argumentos.h"
#include "canal_ventana_host.h"
#include "geometria.h"
#include "icono.h"

using namespace korvela::runner;

VentanaPrincipal::VentanaPrincipal(ReglasVentana& reglas, CanalVentanaHost& canal, QWidget* padre)
    : QMainWindow(padre)
    , reglas_(reglas)
    , canal_(canal)
{
    setWindowTitle(QStringLiteral("Korvela"));
    setWindowIcon(iconoKorvela());

    abrir_ = menu_.addAction(QString());
    menu_.addSeparator();
    salir_ = menu_.addAction(QString());
    menu_.setDefaultAction(abrir_);
    actualizarMenu();
    connect(&menu_, &QMenu::aboutToShow, this, &VentanaPrincipal::actualizarMenu);
    connect(abrir_, &QAction::triggered, this, [this] { ejecutar(reglas_.orden(kOrdenAbrir)); });
    connect(salir_, &QAction::triggered, this, [this] { ejecutar(reglas_.orden(kOrdenSalir)); });

    icono_.setIcon(iconoKorvela());
    icono_.setToolTip(QStringLiteral("Korvela"));
    icono_.setContextMenu(&menu_);
    // Trigger and DoubleClick both end in Mostrar. A right click counts as Otro and does nothing
    // here, since setContextMenu already makes the icon open the menu.
    connect(&icono_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason razon) {
        const Raton evento = razon == QSystemTrayIcon::Trigger ? Raton::SueltaIzquierdo
            : razon == QSystemTrayIcon::DoubleClick            ? Raton::DobleClicIzquierdo
                                                               : Raton::Otro;
        ejecutar(reglas_.raton(evento));
    });
    if (reglas_.faltaIcono()) {
        icono_.show();
        // The rules record what the icon reports, not that show was called, so faltaIcono stays
        // true if it did not become visible.
        reglas_.iconoAnadido(icono_.isVisible());
    }

    connect(&canal_, &CanalVentanaHost::mostrarPedido, this, &VentanaPrincipal::traerAlFrente);
}

void VentanaPrincipal::colocarEn(const QScreen* pantalla)
{
    if (!pantalla)
        return;
    // Qt's pixels stand for the physical ones here; the logical DPI gives the scale.
    const QRect area = pantalla->availableGeometry();
    const double dpi = pantalla->logicalDotsPerInch();
    // QRect::right() is one less than the exclusive edge Rectangulo wants, hence left plus width:
    // from 0 with width 1920 it gives 1920, not 1919.
    const Geometria logica = geometriaInicial({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()}, dpi);
    const Geometria g = aPixelesFisicos(logica, dpi);
    resize(static_cast<int>(g.ancho), static_cast<int>(g.alto));
    move(static_cast<int>(g.x), static_cast<int>(g.y));
}

void VentanaPrincipal::traerAlFrente()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void VentanaPrincipal::otroArranque(const QStringList& argumentos)
{
    // Like a second start on Windows: the switch anywhere in its command line keeps the window away.
    if (!lineaPideSegundoPlano(argumentos.join(u' ').toStdString()))
        traerAlFrente();
}

void VentanaPrincipal::terminaSesion()
{
    reglas_.terminaSesion();
}

void VentanaPrincipal::closeEvent(QCloseEvent* evento)
{
    // Quitting from the menu also passes here: orden has set the quitting flag before close is
    // called, so cerrar no longer answers Ocultar.
    if (reglas_.cerrar() == AlCerrar::Ocultar) {
        evento->ignore();
        if (!hayBandeja_()) {
            showMinimized();
            return;
        }
        hide();
        canal_.avisarOculta();
        return;
    }
    evento->accept();
    icono_.hide();
    reglas_.iconoQuitado();
    Q_EMIT terminar();
}

// Doubling the ampersand stops Qt from reading it as a shortcut mark: a label "A & B" is set as "A
// && B" and drawn as "A & B".
void VentanaPrincipal::actualizarMenu()
{
    // Labels come from the application and are shown as they are, never as markup.
    abrir_->setText(QString::fromStdString(reglas_.etiquetaAbrir()).replace(u'&', QStringLiteral("&&")));
    salir_->setText(QString::fromStdString(reglas_.etiquetaSalir()).replace(u'&', QStringLiteral("&&")));
}

void VentanaPrincipal::ejecutar(Accion accion)
{
    switch (accion) {
    case Accion::Mostrar:
        traerAlFrente();
        break;
    case Accion::Salir:
        close();
        break;
    case Accion::AbrirMenu:
        actualizarMenu();
        menu_.popup(QCursor::pos());
        break;
    case Accion::Nada:
        break;
    }
}
