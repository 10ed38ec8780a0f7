// The measure of bench_arranque: a bare Qt window showing one line of text, as large as Korvela's first
// window on the same screen and platform, reporting as Korvela's children do. It links Qt Widgets and
// the runner's plain geometry rules only.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#include "geometria.h"
#include "informe_arranque.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow ventana;
    // The window's backing store grows with its size: the same size as Korvela's, as its host works it out.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        using namespace korvela::runner;
        const QRect area = pantalla->availableGeometry();
        const double dpi = pantalla->logicalDotsPerInch();
        const Geometria g = aPixelesFisicos(
            geometriaInicial({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()}, dpi), dpi);
        ventana.resize(static_cast<int>(g.ancho), static_cast<int>(g.alto));
    }
    // Any program with a page draws text: the font machinery belongs to the measure.
    auto* texto = new QLabel(QStringLiteral("Korvela"));
    texto->setAlignment(Qt::AlignCenter);
    ventana.setCentralWidget(texto);
    informe::cuandoListo(&ventana, [] { return true; });
    ventana.show();
    return QApplication::exec();
}
