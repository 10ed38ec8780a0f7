// The service page rebuilt from a large record, as every load and reload does: hundreds of requests,
// payments and files, twenty phases, every tab, in the client's view and the team's.
// Target on a developer machine (release build): one rebuild under 100 ms in either view.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "pantallas/servicio/servicio.h"

namespace {

const char* const kObjetivosServicio = "Objetivo: reconstruir la página del servicio < 100 ms en cada vista (build release).\n";

// Fixed data with no randomness, so both views and every run rebuild the same page. The ids stay
// in separate ranges: 1000 to 1399 for requests, 5000 to 5299 for payments, 9000 to 9299 for
// files.
Json servicioGrande()
{
    static const char* const estados[] = {"nueva", "en_curso", "en_revision", "esperando_cliente", "hecha"};
    Json s = Json::object();
    s["id"] = 7;
    s["nombre"] = "Web, app y redes de la panadería";
    s["estado"] = "activa";
    s["estado_texto"] = "En marcha";
    Json peticiones = Json::array();
    for (int i = 0; i < 400; ++i) {
        Json p = Json::object();
        p["id"] = 1000 + i;
        p["titulo"] = "Cambio número " + std::to_string(i) + " en la carta de la web";
        p["estado"] = estados[i % 5];
        p["estado_texto"] = estados[i % 5];
        // Days run from 10 to 27, as i = 17 gives 27 and i = 18 starts again at 10: two digits
        // without padding, and valid in November.
        p["fecha"] = "2026-11-" + std::to_string(10 + i % 18) + "T10:00:00+01:00";
        peticiones.push_back(std::move(p));
    }
    s["peticiones"] = std::move(peticiones);
    Json pagos = Json::array();
    Json archivos = Json::array();
    for (int i = 0; i < 300; ++i) {
        Json p = Json::object();
        p["id"] = 5000 + i;
        p["nombre"] = "Cuota " + std::to_string(i);
        p["importe"] = 49.5;
        // Every third payment, from the first, is pending: 100 of the 300. previsto follows its
        // own cycle of 7, so i = 7 is paid with it set and i = 21 is pending with it set.
        p["estado"] = i % 3 ? "pagado" : "pendiente";
        p["previsto"] = i % 7 == 0;
        pagos.push_back(std::move(p));
        Json a = Json::object();
        a["id"] = 9000 + i;
        a["nombre"] = "foto-" + std::to_string(i) + ".jpg";
        archivos.push_back(std::move(a));
    }
    s["pagos"] = std::move(pagos);
    s["archivos"] = std::move(archivos);
    Json fases = Json::array();
    for (int i = 0; i < 20; ++i) {
        Json f = Json::object();
        f["orden"] = i + 1;
        f["nombre"] = "Fase " + std::to_string(i + 1);
        f["estado"] = i < 5 ? "hecha" : "pendiente";
        fases.push_back(std::move(f));
    }
    s["fases"] = std::move(fases);
    Json herramientas = Json::array();
    for (int i = 0; i < 12; ++i) {
        Json h = Json::object();
        h["clave"] = "herramienta-" + std::to_string(i);
        h["icono"] = "📈";
        h["titulo"] = "Herramienta " + std::to_string(i);
        // Tools 0, 4 and 8 are unavailable; all twelve carry both texts either way.
        h["disponible"] = i % 4 != 0;
        h["texto"] = "Qué hace";
        h["motivo"] = "Por qué no";
        herramientas.push_back(std::move(h));
    }
    s["herramientas"] = std::move(herramientas);
    s["informes_usados"] = 3;
    s["informes_mes"] = 10;
    s["entregables"] = Json::array({"Web", "App", "Redes", "Copias"});
    s["es_app"] = true;
    for (const char* clave : {"redes", "anuncios", "seo", "estado_web"}) {
        Json m = Json::object();
        m["aplica"] = true;
        s[clave] = std::move(m);
    }
    Json email = Json::object();
    email["aplica"] = true;
    email["disponible"] = true;
    s["email"] = std::move(email);
    s["web"] = Json::object();
    return s;
}

void reconstruir(benchmark::State& estado, bool equipo)
{
    const Json s = servicioGrande();
    ServicioPagina pagina(nullptr, 7, equipo);
    // The first build stays outside the timing, so each pass measures replacing a full page. Its
    // widget is kept to be deleted at the end; the loop drops what later builds return, so it
    // relies on them not handing over a new widget to own.
    QWidget* pestanas = pagina.construir(s);
    QCoreApplication::sendPostedEvents();
    for (auto _ : estado) {
        pagina.construir(s);
        // What the event loop does after a load: the layouts settle and the replaced views go.
        QCoreApplication::sendPostedEvents();
        // No event loop is running, so the plain call above leaves deleteLater() deletions queued
        // and they must be asked for by type; otherwise they would pile up from pass to pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete pestanas;
    // Clears deletions left by the teardown, so they do not fall into the next benchmark's time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void cliente(benchmark::State& estado) { reconstruir(estado, false); }
void equipo(benchmark::State& estado) { reconstruir(estado, true); }

BENCHMARK(cliente)->Unit(benchmark::kMillisecond);
BENCHMARK(equipo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::fputs(kObjetivosServicio, stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
