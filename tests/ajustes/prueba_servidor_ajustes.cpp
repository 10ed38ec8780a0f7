// The settings' server calls: method, path with its query, body and what each gives back. None
// takes an id from the server, so no path segment comes from data here.
#include <QtTest>

#include "pantallas/ajustes/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

TablaLlamadas casosServidorAjustes()
{
    const Json ok = Json{{"ok", true}};
    const Json enlace = Json{{"enlace", "https://korvela.es/r/ANA"}, {"altas", 2}};
    return {
        {"cuenta", {"GET", "/cuenta", "", Json{{"avisos", Json::array()}}, Json{{"avisos", Json::array()}},
                    [](Api& a) { return ajustes::leerCuenta(a); }}},
        // The change goes in the order it was built: the server reads the group's keys in order.
        {"preferencias", {"POST", "/cuenta/preferencias", R"({"no_molestar":{"activo":true,"desde":"22:30"}})", ok, ok,
                          [](Api& a) {
                              return ajustes::guardarPreferencias(a, Json{{"no_molestar", Json{{"activo", true}, {"desde", "22:30"}}}});
                          }}},
        {"aviso", {"POST", "/cuenta/preferencias", R"({"correos":{"factura":false}})", ok, ok,
                   [](Api& a) { return ajustes::guardarPreferencias(a, Json{{"correos", Json{{"factura", false}}}}); }}},
        {"ocultar primeros pasos", {"POST", "/cuenta/primeros-pasos/ocultar", "{}", ok, ok,
                                    [](Api& a) { return ajustes::ocultarPrimerosPasos(a); }}},
        {"uso 7 días", {"GET", "/equipo/uso?dias=7", "", ok, ok, [](Api& a) { return ajustes::uso(a, 7); }}},
        {"uso 90 días", {"GET", "/equipo/uso?dias=90", "", ok, ok, [](Api& a) { return ajustes::uso(a, 90); }}},
        {"recomendar", {"GET", "/recomendar", "", enlace, enlace, [](Api& a) { return ajustes::recomendar(a); }}},
    };
}

} // namespace

class PruebaServidorAjustes : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override { return casosServidorAjustes(); }

private Q_SLOTS:
    void recomendarSinServidorNuevo()
    {
        // A server without the path yet says "not available"; any other failure stays a failure.
        e->servidor.responderApi("GET", "/recomendar", Guion::json(Json{{"ok", false}}, 404));
        auto fin = terminar(ajustes::recomendar(*e->api));
        QVERIFY_BIEN(fin);
        QCOMPARE(*fin.valor, (Json{{"disponible", false}}));

        e->servidor.responderApi("GET", "/recomendar", Guion::json(Json{{"ok", false}}, 500));
        auto mal = terminar(ajustes::recomendar(*e->api));
        QVERIFY(mal.fallo<ApiError>());
        QCOMPARE(mal.fallo<ApiError>()->codigo, 500);
    }
};

QTEST_MAIN(PruebaServidorAjustes)
#include "prueba_servidor_ajustes.moc"
