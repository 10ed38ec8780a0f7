// The payments list with 2,000 payments, as an agency with many clients sees it: building the list's
// model from the answer (each row's texts worked out once), reading the answer's text and building
// the model, and drawing one window's worth of cards at a point deep in the list (what a scroll step
// costs).
// Targets on a developer machine (release build): the model under 25 ms; reading the answer and
// building the model under 45 ms; one screen of cards drawn under 8 ms, so scrolling keeps 60 frames
// a second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "pantallas/pagos/lista_pagos.h"

namespace {

const char* const kObjetivos =
    "Objetivos: modelo < 25 ms; lectura y modelo < 45 ms; una pantalla de tarjetas < 8 ms (build release).\n";

Json respuesta2000()
{
    static const char* const estados[] = {"pagado", "pendiente", "fallido", "reembolsado", "anulado"};
    static const char* const metodos[] = {"tarjeta guardada", "efectivo", "transferencia", "bizum"};
    Json pagos = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json p = Json::object();
        p["id"] = 10000 + i;
        p["nombre"] = "Cuota de mantenimiento " + std::to_string(i % 12 + 1) + " · plan web";
        p["cliente"] = "Cliente número " + std::to_string(i % 180);
        p["servicio"] = "Web y redes sociales";
        p["fecha"] = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-1" + std::to_string(i % 9);
        p["importe"] = 29.0 + (i % 40) * 7.5;
        p["estado"] = estados[i % 5];
        p["metodo"] = metodos[i % 4];
        if (i % 7 == 0)
            p["documento"] = "Factura F-2026-" + std::to_string(i);
        if (i % 11 == 0)
            p["efectivo_avisado"] = true;
        if (i % 13 == 0) {
            p["reembolsado"] = 10;
            p["rectificativas"] = Json::array({{{"codigo", "R-" + std::to_string(i)}, {"total", -10}}});
        }
        pagos.push_back(std::move(p));
    }
    Json r = Json::object();
    r["ok"] = true;
    r["pagos"] = std::move(pagos);
    r["total"] = 123456.5;
    return r;
}

void modelo(benchmark::State& estado)
{
    const Json r = respuesta2000();
    for (auto _ : estado) {
        ModeloPagos m(false);
        m.poner(json::lista(r, "pagos"));
        if (m.rowCount() != 2000)
            estado.SkipWithError("rows missing");
        benchmark::DoNotOptimize(m.rowCount());
    }
}
BENCHMARK(modelo)->Unit(benchmark::kMillisecond);

void lecturaYModelo(benchmark::State& estado)
{
    const QByteArray texto = json::escribir(respuesta2000());
    for (auto _ : estado) {
        const Json r = json::leer(texto);
        ModeloPagos m(false);
        m.poner(json::lista(r, "pagos"));
        benchmark::DoNotOptimize(m.rowCount());
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * texto.size());
}
BENCHMARK(lecturaYModelo)->Unit(benchmark::kMillisecond);

void unaPantalla(benchmark::State& estado)
{
    const Json r = respuesta2000();
    ModeloPagos m(false);
    m.poner(json::lista(r, "pagos"));
    VistaPagos vista(&m);
    vista.resize(700, vista.sizeHint().height());
    vista.show();
    QApplication::processEvents();
    // Deep in the list, where a long scroll ends.
    const int y = vista.height() * 3 / 4;
    QPixmap lienzo(700, 900);
    for (auto _ : estado) {
        lienzo.fill(Qt::white);
        vista.viewport()->render(&lienzo, QPoint(), QRegion(0, y, 700, 900));
    }
}
BENCHMARK(unaPantalla)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fputs(kObjetivos, stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
