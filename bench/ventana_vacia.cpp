// The measure of bench_arranque: a bare Qt window of the same size, on the same platform, reporting as
// Korvela's children do. It links Qt Widgets only.
#include <QApplication>
#include <QMainWindow>

#include "informe_arranque.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow ventana;
    ventana.resize(1000, 760);
    ventana.setCentralWidget(new QWidget);
    informe::cuandoListo(&ventana, [] { return true; });
    ventana.show();
    return QApplication::exec();
}
