/*
 * Runs the whole program on Qt: a start first claims the single instance, and only one that goes
 * on builds the rules, the channel and the window, each handed the ones before it. The signals are
 * connected before the event loop starts, and the loop's code becomes the return value. A start
 * whose arguments were handed over returns 0 without creating a window.
 */
#include "programa.h"

#include <QApplication>

#include "argumentos.h"
#include "canal_ventana_host.h"
#include "icono.h"
#include "instancia_unica.h"
#include "main.h"
#include "reglas_ventana.h"
#include "ventana_principal.h"

int ejecutarKorvela(int argc, char** argv, const std::function<void(QMainWindow& ventana)>& preparada)
{
    using namespace korvela::runner;
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvela"));
    QApplication::setOrganizationName(QStringLiteral("Korvela"));
    QApplication::setDesktopFileName(QStringLiteral("Korvela.App"));
    QApplication::setWindowIcon(iconoKorvela());
    // The program lives on in the tray; only the window's rules end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList argumentos = QApplication::arguments().mid(1);
    InstanciaUnica instancia(InstanciaUnica::nombrePara(QStringLiteral("Korvela.App")));
    if (!instancia.reclamar(argumentos))
        return 0;
    // Before the root exists: it asks for the start's link when it is set up.
    instancia.pasarALaAplicacion(argumentos);

    std::vector<std::string> entrada;
    for (const QString& a : argumentos)
        entrada.push_back(a.toStdString());
    const bool enSegundoPlano = argumentosPidenSegundoPlano(entrada);

    ReglasVentana reglas;
    CanalVentanaHost canal(reglas);
    // The registered pointer refers to a local, so it is set back to null after the loop, before
    // canal is destroyed.
    CanalVentana::poner(&canal);
    VentanaPrincipal ventana(reglas, canal);
    ventana.setCentralWidget(korvela::crearRaiz());
    ventana.colocarEn(QGuiApplication::primaryScreen());

    QObject::connect(&instancia, &InstanciaUnica::segundoArranque, &ventana, &VentanaPrincipal::otroArranque);
    QObject::connect(&aplicacion, &QGuiApplication::commitDataRequest, &ventana, &VentanaPrincipal::terminaSesion);
    // closeEvent emits terminar while it is still running; the queued connection lets it return
    // before quit is called.
    QObject::connect(&ventana, &VentanaPrincipal::terminar, &aplicacion, &QCoreApplication::quit, Qt::QueuedConnection);

    if (preparada)
        preparada(ventana);
    if (!enSegundoPlano)
        ventana.show();
    const int codigo = QApplication::exec();
    CanalVentana::poner(nullptr);
    return codigo;
}
