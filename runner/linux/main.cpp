// The Linux host of the application code: one window titled "Korvela" showing the root view.
#include <QApplication>
#include <QMainWindow>

#include "main.h"

int main(int argc, char** argv)
{
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvela"));
    QApplication::setOrganizationName(QStringLiteral("Korvela"));
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Korvela"));
    ventana.setCentralWidget(korvela::crearRaiz());
    ventana.resize(1280, 820);
    ventana.show();
    return aplicacion.exec();
}
