// Ids, codes and keys that cannot be one path segment ("", "." and "..", and those with such a piece
// between slashes or backslashes, which a server that decodes "%2F" first resolves), in the calls of
// every area: the request would go to another address (a card id ".." turned
// "/negocio/fidelizacion/tarjetas/../sello" into "/negocio/fidelizacion/sello"). Each call fails with
// the refused request's message and the server receives nothing.
#include <QtTest>

#include "pantallas/admin/servidor_ventas.h"
#include "pantallas/asistente/servidor.h"
#include "pantallas/negocio/servidor.h"
#include "pantallas/pagos/servidor.h"
#include "pantallas/reservas/servidor.h"
#include "rutas.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

using LlamadaSegmento = std::function<QCoro::Task<Json>(Api&, QString)>;
using RutaConsola = std::function<QString()>;

} // namespace

Q_DECLARE_METATYPE(LlamadaSegmento)
Q_DECLARE_METATYPE(RutaConsola)

class PruebaSegmentosAreas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void llamadas_data()
    {
        QTest::addColumn<LlamadaSegmento>("llamar");
        QTest::addColumn<QString>("valor");
        const QList<QPair<const char*, LlamadaSegmento>> llamadas = {
            {"tarjeta por código", [](Api& a, QString v) { return reservas::tarjetaPorCodigo(a, v); }},
            {"sello de una tarjeta", [](Api& a, QString v) { return reservas::accionTarjeta(a, v, QStringLiteral("sello"), false); }},
            {"estado de una reserva", [](Api& a, QString v) { return reservas::cambiarEstado(a, v, QStringLiteral("hecha")); }},
            {"reseña de una reserva", [](Api& a, QString v) { return reservas::pedirResena(a, v); }},
            {"lista de espera", [](Api& a, QString v) { return reservas::accionEspera(a, v, QStringLiteral("avisar")); }},
            {"uso de un bono", [](Api& a, QString v) { return reservas::deshacerUso(a, v); }},
            {"mi cliente", [](Api& a, QString v) { return negocio::miCliente(a, v); }},
            {"parar una promoción", [](Api& a, QString v) { return comoJson(negocio::pararPromocion(a, v)); }},
            {"horario especial", [](Api& a, QString v) { return comoJson(negocio::quitarHorarioEspecial(a, v)); }},
            {"contacto de la web", [](Api& a, QString v) { return negocio::webBandeja(a, json::s(v), QStringLiteral("leido")); }},
            {"confirmación del asistente", [](Api& a, QString v) { return asistente::decidir(a, json::s(v), true); }},
            {"borrar un gasto", [](Api& a, QString v) { return comoJson(pagos::borrarGasto(a, v)); }},
            {"borrar unas horas", [](Api& a, QString v) { return comoJson(pagos::borrarHoras(a, v)); }},
        };
        for (const auto& [nombre, llamar] : llamadas)
            for (const char* valor : {"", ".", "..", "../pagos", "..\\pagos"})
                QTest::addRow("%s «%s»", nombre, valor) << llamar << QString::fromLatin1(valor);
    }
    void llamadas()
    {
        QFETCH(LlamadaSegmento, llamar);
        QFETCH(QString, valor);
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderResto(Guion::json(Json::object()));
        auto fin = terminar(llamar(*e.api, valor));
        const auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        QCOMPARE(err->mensaje, Api::mensajeDe(Json::object(), 400));
        QVERIFY(e.esperarCalma());
        QCOMPARE(e.servidor.recibidas().size(), 0);
    }

    // The console builds its paths before the request: the builders refuse, and rutas::segura turns
    // the refusal into no path.
    void rutasDeLaConsola_data()
    {
        QTest::addColumn<RutaConsola>("construir");
        QTest::newRow("plan «..»") << RutaConsola([] { return admin::rutaPlan(Json("..")); });
        QTest::newRow("plan «web pro/../x»") << RutaConsola([] { return admin::rutaPlan(Json("web pro/../x")); });
        QTest::newRow("pack «.»") << RutaConsola([] { return admin::rutaPack(Json(".")); });
        QTest::newRow("subida vacía") << RutaConsola([] { return admin::rutaSubida(Json("")); });
        QTest::newRow("código sin id") << RutaConsola([] { return admin::rutaCodigo(Json()); });
    }
    void rutasDeLaConsola()
    {
        QFETCH(RutaConsola, construir);
        QVERIFY_THROWS_EXCEPTION(ApiError, construir());
        QWidget contexto;
        QCOMPARE(rutas::segura(&contexto, construir), std::nullopt);
        QCOMPARE(rutas::segura(&contexto, [] { return admin::rutaPlan(Json("web pro")); }),
                 std::optional<QString>(QStringLiteral("/admin/catalogo/planes/web%20pro")));
    }
};

QTEST_MAIN(PruebaSegmentosAreas)
#include "prueba_segmentos_areas.moc"
