// Target (Release build): a 1,000-entry folder listing and a text search of 1,000 matching lines,
// each built and shown (first screen painted) in under 30 ms. The "recorrer" cases also scroll to
// the end, painting every screen on the way, to watch that rows cost the same wherever they are.

#include "pantallas/codigo/buscar.h"
#include "pantallas/codigo/filas_codigo.h"
#include "json.h"

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

// Every fifth row is a folder without a size text, which gives 200 folders and 800 files. The
// colour cycles through seven values that differ only in the blue byte, 0x50 to 0x56.
std::vector<FilaCodigo> filasMil()
{
    std::vector<FilaCodigo> f;
    f.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        f.push_back({i % 5 == 0 ? QStringLiteral("folder") : QStringLiteral("description"),
                     QColor::fromRgb(0xE6B450 + i % 7), QStringLiteral("archivo-%1.php").arg(i),
                     i % 5 == 0 ? QString() : QStringLiteral("%1 KB").arg(i), i % 5 == 0});
    return f;
}

// 100 files with 10 matches each give the 1,000 lines. `total` repeats the count of the inner
// loop, so both must change together.
Json busquedaMil()
{
    Json resultados = Json::array();
    for (int a = 0; a < 100; ++a) {
        Json lineas = Json::array();
        // The line numbers run 1, 8, 15 and so on up to 64, the same in every file.
        for (int l = 0; l < 10; ++l)
            lineas.push_back(Json{{"linea", l * 7 + 1},
                                  {"antes", "    $total += $linea->precio * 1.21; // fila "},
                                  {"coincide", "precio"},
                                  {"despues", " y algo más de texto para que la línea se corte en dos renglones de la vista"}});
        resultados.push_back(Json{{"ruta", "app/Modelos/Archivo" + std::to_string(a) + ".php"},
                                  {"nombre", "Archivo" + std::to_string(a) + ".php"},
                                  {"total", 10},
                                  {"lineas", lineas}});
    }
    return resultados;
}

// Paints the first screen, then, with `hastaElFinal`, scrolls page by page to the end painting each.
void recorrer(QListView& v, bool hastaElFinal)
{
    // The canvas takes the size of the view, so callers must resize it first. A viewport without
    // height would also keep `y` at 0 and the loop from advancing.
    QPixmap lienzo(v.size());
    QScrollBar* barra = v.verticalScrollBar();
    for (int y = 0;; y += v.viewport()->height()) {
        // The scroll bar clamps the value to its maximum, so a last step that goes too far still
        // lands on the end.
        barra->setValue(y);
        // `render` paints into the pixmap even though the view is never shown.
        v.render(&lienzo);
        // The test comes after painting, so the final position is drawn before the loop ends. A
        // list that fits on one screen has a maximum of 0 and stops after the first pass.
        if (!hastaElFinal || y >= barra->maximum())
            break;
    }
}

// The rows are prepared once; building the model and the view, painting and destroying both are
// timed.
void listadoMil(benchmark::State& estado, bool hastaElFinal)
{
    const std::vector<FilaCodigo> filas = filasMil();
    for (auto _ : estado) {
        ModeloFilasCodigo modelo;
        modelo.ponerFilas(filas);
        QListView* v = vistaFilasCodigo(&modelo, QStringLiteral("entradas"));
        v->resize(480, 800);
        recorrer(*v, hastaElFinal);
        // The view must go before `modelo`, which it points to and which dies at the end of the
        // iteration.
        delete v;
    }
}
BENCHMARK_CAPTURE(listadoMil, construir, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listadoMil, recorrer, true)->Unit(benchmark::kMillisecond);

void busquedaTextoMil(benchmark::State& estado, bool hastaElFinal)
{
    const Json resultados = busquedaMil();
    QStringList seleccion;
    // Puts the paths of all 100 files in the selection.
    for (const Json& r : resultados)
        seleccion << json::texto(r, "ruta");
    for (auto _ : estado) {
        ModeloResultadosTexto modelo;
        // The model receives the address of the list, which is declared outside the loop and so
        // outlives every model.
        modelo.ponerSeleccion(&seleccion);
        modelo.ponerResultados(resultados, true);
        // Declared after the model, so it is destroyed before it.
        QListView v;
        v.setModel(&modelo);
        // `setItemDelegate` does not take ownership; the view is passed as parent so that the
        // delegate is freed with it.
        v.setItemDelegate(new DelegadoResultadosTexto(&v));
        v.resize(480, 800);
        recorrer(v, hastaElFinal);
    }
}
BENCHMARK_CAPTURE(busquedaTextoMil, construir, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(busquedaTextoMil, recorrer, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before `QApplication`, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
