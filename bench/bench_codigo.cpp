// Targets (Release build):
// - resaltar of 400,000 characters, every language: under 150 ms.
// - one keystroke in a 150,000-character editor text, recolouring included: under 30 ms.
// - diferencias of two 10,000-line files: with 5 edits under 10 ms; with 2,000 changes under
//   300 ms and 64 MB (the peak resident size is reported as "pico_MB"; run it alone to read it).

#include "widgets/codigo.h"
#include "widgets/diferencias.h"

#include <QApplication>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Each entry pairs a language key with a short sample in that language. The benchmarks pick
// entries by position: the ranges 0 to 11 below cover all twelve, and the editor cases take index
// 1 for JavaScript, so inserting or reordering entries changes what they measure.
const std::pair<const char*, const char*> muestras[] = {
    {"php", "<?php\n/* Cabecera */\nnamespace App;\nclass Pedido extends Base {\n  public function total($lineas) {\n"
            "    $suma = 0; // acumulado\n    foreach ($lineas as $l) { $suma += $l->precio * 1.21; }\n"
            "    # redondeo\n    return round($suma, 2) ?? null;\n  }\n}\n?>\n<div class=\"x\">Hola</div>\n"},
    {"js", "/* módulo */\nimport { x } from './x.js';\nexport async function carga(id) {\n  const r = await fetch(`/api/${id}`);\n"
           "  if (!r.ok) throw new Error(\"fallo \" + r.status); // error\n  return JSON.parse(await r.text()) ?? null;\n}\n"
           "let n = 0x1F + 3.5e2; class Caja extends Base { get v() { return this.n; } }\n"},
    {"dart", "import 'package:flutter/material.dart';\n/// Documentación\n@override\nWidget build(BuildContext context) {\n"
             "  final texto = \"\"\"varias\nlíneas\"\"\";\n  return Text('hola $texto', style: const TextStyle(fontSize: 13));\n}\n"
             "class A extends B with C { late int x = 42; }\n"},
    {"c", "#include <stdio.h>\n/* programa */\nint main(int argc, char** argv) {\n  for (int i = 0; i < 10; ++i) {\n"
          "    printf(\"%d\\n\", i * 2); // doble\n  }\n  return 0;\n}\n@Override public String toString() { return null; }\n"},
    {"py", "import os\n@app.route('/x')\ndef vista(peticion, n=3):\n    \"\"\"Documentación\n    larga\"\"\"\n"
           "    if n is None or not peticion:  # nada\n        return False\n    return [x * 2.5 for x in range(n)]\n"
           "class Modelo(Base):\n    pass\n"},
    {"json", "{\n  \"nombre\": \"korvela\",\n  \"version\": \"1.28.0\",\n  \"numeros\": [1, -2.5, 3e4],\n"
             "  \"activo\": true,\n  \"nada\": null,\n  \"objeto\": { \"clave\" : \"valor \\\"escapado\\\"\" }\n}\n"},
    {"css", "/* tema */\n@media (max-width: 840px) {\n  .tarjeta > a:hover { color: #3871FA !important; margin: -1.5em 0 2px; }\n}\n"
            "body { font-family: \"Inter\", sans-serif; width: calc(100% - 24px); transition: all 0.2s; }\n"},
    {"html", "<!DOCTYPE html>\n<!-- portada -->\n<html lang=\"es\">\n<body class='x'>\n  <a href=\"/inicio\" data-id=\"3\">Inicio &amp; más</a>\n"
             "  <img src=\"logo.png\" alt=\"logo\"/>\n  <p>Texto sin marcas de ningún tipo aquí</p>\n</body>\n</html>\n"},
    {"md", "# Título\n\nTexto con `código` y **negrita** y un [enlace](https://korvela.es).\n\n- uno\n- dos\n1. tres\n\n"
           "```js\nconst x = 1;\n```\n## Otro título\nMás texto normal para rellenar la línea.\n"},
    {"yaml", "# configuración\nversion: 3\nservicios:\n  web:\n    imagen: \"nginx:latest\"\n    puertos:\n      - '80:80'\n"
             "    activo: yes\n    replicas: 2\n  url: http://localhost\n"},
    {"sql", "-- consulta\nSELECT p.id, COUNT(*) AS total FROM pedidos p\nLEFT JOIN clientes c ON c.id = p.cliente_id\n"
            "WHERE p.fecha BETWEEN '2024-01-01' AND \"2024-12-31\" /* año */\nGROUP BY p.id ORDER BY total DESC LIMIT 10;\n"},
    {"sh", "#!/bin/bash\n# copia\nset -e\nfor f in \"$HOME\"/*.txt; do\n  if [ -f \"$f\" ]; then\n    echo \"copia de ${f}\" && cp \"$f\" /tmp/ 2>/dev/null\n"
           "  fi\ndone\nexport RUTA=$PWD\nexit 0\n"},
};

// Repeats the sample until the text reaches `largo` and cuts it there, so the end may fall in the
// middle of a token. The sample must not be empty, or the loop would never finish.
QString repetida(const char* muestra, qsizetype largo)
{
    const QString m = QString::fromUtf8(muestra);
    QString s;
    // The loop overshoots by less than one sample, so this room is enough for it to append without
    // reallocating.
    s.reserve(largo + m.size());
    while (s.size() < largo)
        s += m;
    // Sizes are in UTF-16 units, not UTF-8 bytes, so an accented letter such as "ó" counts as one.
    s.truncate(largo);
    return s;
}

// The argument of the run is an index into `muestras`. The text and the key are made before the
// loop, so only `resaltar` is timed.
void resaltar400k(benchmark::State& estado)
{
    const auto& [lenguaje, muestra] = muestras[estado.range(0)];
    const QString texto = repetida(muestra, maxResaltarVisor);
    const QString clave = QString::fromLatin1(lenguaje);
    // Without the label the report would tell the runs apart only by their index.
    estado.SetLabel(lenguaje);
    for (auto _ : estado)
        benchmark::DoNotOptimize(resaltar(texto, clave));
}
// Both ends of the range are included. A new sample is measured only if 11 is raised with it, here
// and in `tramos400k`, and a higher number than the last index would read past the array.
BENCHMARK(resaltar400k)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

// The segments alone, without a string per piece: what the views use.
void tramos400k(benchmark::State& estado)
{
    // Uses the same text and key as `resaltar400k`, so the two results for one language can be
    // compared directly.
    const auto& [lenguaje, muestra] = muestras[estado.range(0)];
    const QString texto = repetida(muestra, maxResaltarVisor);
    const QString clave = QString::fromLatin1(lenguaje);
    estado.SetLabel(lenguaje);
    for (auto _ : estado)
        benchmark::DoNotOptimize(tramos(texto, clave));
}
BENCHMARK(tramos400k)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

// One iteration is one edit plus one repaint. Insertions and removals alternate, so the text is
// never more than two characters longer than at the start.
void teclaEnEditor150k(benchmark::State& estado)
{
    // Starting 100 characters under the limit leaves room for the two that the open comment adds.
    ControladorCodigo editor(repetida(muestras[1].second, maxResaltarEditor - 100), QStringLiteral("js"));
    editor.resize(900, 700);
    editor.show();
    // Handles the events queued by showing the window now, so that they do not fall into the first
    // timed iteration.
    QCoreApplication::processEvents();
    QTextCursor c(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
    bool abrir = true;
    for (auto _ : estado) {
        // Opening and closing a block comment recolours every line below it.
        if (abrir)
            c.insertText(QStringLiteral("/*"));
        else {
            c.deletePreviousChar();
            c.deletePreviousChar();
        }
        abrir = !abrir;
        // `repaint` paints at once. `update` would only queue the painting, and no events are
        // processed inside the loop, so its cost would be missed.
        editor.viewport()->repaint();
    }
}
BENCHMARK(teclaEnEditor150k)->Unit(benchmark::kMillisecond);

// The counterpart of `teclaEnEditor150k`: the typed "x" neither opens nor closes a comment, so the
// difference between both shows what the change of comment state costs.
void teclaNormalEnEditor150k(benchmark::State& estado)
{
    ControladorCodigo editor(repetida(muestras[1].second, maxResaltarEditor - 100), QStringLiteral("js"));
    editor.resize(900, 700);
    editor.show();
    QCoreApplication::processEvents();
    QTextCursor c(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
    for (auto _ : estado) {
        c.insertText(QStringLiteral("x"));
        editor.viewport()->repaint();
    }
}
BENCHMARK(teclaNormalEnEditor150k)->Unit(benchmark::kMillisecond);

// Every line carries its own number, so no two lines of a text are equal, and an unchanged line is
// identical in two texts made with the same `n`.
QString lineas(int n, int cambiarCada, int desfase = 0)
{
    QString s;
    for (int i = 0; i < n; ++i) {
        if (cambiarCada > 0 && (i + desfase) % cambiarCada == 0)
            s += QStringLiteral("    cambiada(%1, \"otra cosa\");\n").arg(i);
        else
            s += QStringLiteral("    linea_de_codigo(%1, \"texto\");\n").arg(i);
    }
    return s;
}

void diferencias5(benchmark::State& estado)
{
    const QString viejo = lineas(10000, 0);
    const QString nuevo = lineas(10000, 2000, 1000); // 5 replaced lines spread over the file
    for (auto _ : estado)
        benchmark::DoNotOptimize(diferencias(viejo, nuevo));
}
BENCHMARK(diferencias5)->Unit(benchmark::kMillisecond);

void diferencias2000(benchmark::State& estado)
{
    const QString viejo = lineas(10000, 0);
    const QString nuevo = lineas(10000, 10, 5); // 1,000 replaced lines: 2,000 changes
    const auto d = diferencias(viejo, nuevo);
    const auto [mas, menos] = cuentaDif(d);
    // Checks the fixture outside the timing. After `SkipWithError` the loop below runs no
    // iterations, so no time is reported for the wrong number of changes.
    if (mas + menos != 2000)
        estado.SkipWithError("the fixture does not make 2,000 changes");
    for (auto _ : estado)
        benchmark::DoNotOptimize(diferencias(viejo, nuevo));
    // This peak belongs to the whole process and never goes down, so it also includes the fixture
    // and whatever ran earlier.
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Linux gives `ru_maxrss` in kilobytes, so 65536 is reported as 64.
    estado.counters["pico_MB"] = double(r.ru_maxrss) / 1024;
}
BENCHMARK(diferencias2000)->Unit(benchmark::kMillisecond);

} // namespace

// `BENCHMARK_MAIN` would not do here, because the editor cases create widgets and those need a
// live `QApplication`.
int main(int argc, char** argv)
{
    // Qt reads this variable while `QApplication` is constructed, so it has to be set before. A
    // value already present is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of `argv` first, and the benchmark library then parses what is
    // left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
