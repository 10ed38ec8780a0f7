/*
 * Checks the route calculations on their own: the distance between two coordinates, the visiting
 * order of a set of points, and the map links built from ordered stops. An order is a list of
 * indexes into the point list, and the path starts at a separate origin. Small sets on the equator
 * have exact expected orders, while random sets are held against a greedy path built here, which
 * the result may not exceed in length.
 */
#include <QtTest>

#include <QRandomGenerator>
#include <QUrlQuery>

#include "pantallas/equipo/ruta.h"

namespace {

using equipo::PuntoRuta;

// 1 km east of the origin on the equator, in degrees.
constexpr double kKmEsteRuta = 1000.0 / (12742000.0 / 2) * 180.0 / 3.141592653589793;

// Adds the legs from o through the points in the given order and leaves out the way back to o.
// Stops 1 and 3 km east, in that order, give 1 + 2 = 3 km; an empty order gives 0.
double largoRuta(PuntoRuta o, const QList<PuntoRuta>& p, const QList<int>& orden)
{
    double total = 0;
    PuntoRuta a = o;
    for (int i : orden) {
        total += equipo::metrosEntre(a.lat, a.lng, p.at(i).lat, p.at(i).lng);
        a = p.at(i);
    }
    return total;
}

// The greedy path alone, as a yardstick for the improvement.
QList<int> vecinoMasCercano(PuntoRuta o, const QList<PuntoRuta>& p)
{
    QList<int> quedan, orden;
    for (int i = 0; i < p.size(); ++i)
        quedan << i;
    PuntoRuta a = o;
    while (!quedan.isEmpty()) {
        // mejor and k are positions in quedan, not in p, so each lookup goes through quedan.at.
        // The strict < keeps the earlier position on a tie, and takeAt leaves the rest in
        // ascending order, so equal distances go to the lower index.
        int mejor = 0;
        for (int k = 1; k < quedan.size(); ++k)
            if (equipo::metrosEntre(a.lat, a.lng, p.at(quedan.at(k)).lat, p.at(quedan.at(k)).lng) <
                equipo::metrosEntre(a.lat, a.lng, p.at(quedan.at(mejor)).lat, p.at(quedan.at(mejor)).lng))
                mejor = k;
        orden << quedan.takeAt(mejor);
        a = p.at(orden.last());
    }
    return orden;
}

Json paradaRuta(double lat, double lng) { return Json{{"lat", lat}, {"lng", lng}}; }

} // namespace

// addColumn and QFETCH pass the points through Qt's meta-type system, which has to know the list
// type.
Q_DECLARE_METATYPE(QList<PuntoRuta>)

// The route's distances, order and links on small hand-made point sets.
class PruebaRutaEquipo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void distancia()
    {
        QCOMPARE(equipo::metrosEntre(0, 0, 0, 0), 0.0);
        QVERIFY(qAbs(equipo::metrosEntre(0, 0, 0, kKmEsteRuta) - 1000) < 1e-6);
        // One degree along a meridian is 6371000 * pi / 180, about 111194.93 m.
        QVERIFY(qAbs(equipo::metrosEntre(41, 2, 42, 2) - 111194.93) < 0.01);
        // Antipodes: the rounding never takes asin past 1.
        QVERIFY(qAbs(equipo::metrosEntre(0, 0, 0, 180) - 12742000.0 * 3.141592653589793 / 2) < 1);
    }

    void orden_data()
    {
        QTest::addColumn<QList<PuntoRuta>>("puntos");
        QTest::addColumn<QList<int>>("esperado");
        const double k = kKmEsteRuta;
        QTest::newRow("ninguno") << QList<PuntoRuta>{} << QList<int>{};
        QTest::newRow("el más cercano primero") << QList<PuntoRuta>{{0, 2 * k}, {0, k}} << QList<int>{1, 0};
        QTest::newRow("en línea hacia el este") << QList<PuntoRuta>{{0, 3 * k}, {0, k}, {0, 2 * k}} << QList<int>{1, 2, 0};
        // Points 1 and 2 share a place, so swapping them leaves the length the same and only the
        // tie rule decides: lower index first.
        QTest::newRow("mismo sitio: el orden de elección") << QList<PuntoRuta>{{0, 2 * k}, {0, k}, {0, k}} << QList<int>{1, 2, 0};
        // West first when it is nearer, even if the rest lies east: the path stays open.
        QTest::newRow("primero el más cercano aunque quede atrás")
            << QList<PuntoRuta>{{0, -1.0 * k}, {0, 1.1 * k}, {0, 5 * k}} << QList<int>{0, 1, 2};
    }
    void orden()
    {
        QFETCH(QList<PuntoRuta>, puntos);
        QFETCH(QList<int>, esperado);
        QCOMPARE(equipo::ordenarRuta({0, 0}, puntos), esperado);
    }

    void dosOptNuncaAlarga()
    {
        // The fixed seed gives the same points on each run, so a failure can be repeated.
        QRandomGenerator azar(36);
        for (int vuelta = 0; vuelta < 40; ++vuelta) {
            QList<PuntoRuta> p;
            // Sizes run from 2 to 16 and start over: round 14 has 16 points, round 15 has 2 again.
            const int n = 2 + vuelta % 15;
            for (int i = 0; i < n; ++i)
                p.append({41.9 + azar.generateDouble() * 0.02, 2.25 + azar.generateDouble() * 0.02});
            const PuntoRuta o{41.91, 2.26};
            QList<int> orden = equipo::ordenarRuta(o, p);
            // Sorted, the order must read 0 to n - 1. Without this check a route that dropped a
            // stop could pass the length test below simply by being shorter.
            QList<int> todos = orden;
            std::sort(todos.begin(), todos.end());
            for (int i = 0; i < n; ++i)
                QCOMPARE(todos.at(i), i);
            // The two sums may add their legs in a different order, so a millionth of a metre is
            // allowed for rounding.
            QVERIFY(largoRuta(o, p, orden) <= largoRuta(o, p, vecinoMasCercano(o, p)) + 1e-6);
        }
    }

    void enlaces()
    {
        QVERIFY(equipo::enlacesRuta({41.9, 2.2}, {}, false).isEmpty());
        const QStringList uno = equipo::enlacesRuta({41.93012, 2.254}, {paradaRuta(41.5, 2.25)}, false);
        QCOMPARE(uno.size(), 1);
        QCOMPARE(uno.first(), QStringLiteral("https://www.google.com/maps/dir/?api=1&origin=41.93012%2C2.254&destination=41.5%2C2.25&travelmode=walking"));

        QList<Json> diez;
        // Ten stops, from latitude 41.1 to 42.0. The first link takes nine of them, eight as
        // waypoints and the ninth as destination, which leaves the tenth for the second link.
        for (int i = 1; i <= 10; ++i)
            diez << paradaRuta(41 + i / 10.0, 2);
        const QStringList dos = equipo::enlacesRuta({41, 2}, diez, true);
        QCOMPARE(dos.size(), 2);
        const QUrlQuery primero(QUrl(dos.at(0)).query());
        QCOMPARE(primero.queryItemValue(QStringLiteral("waypoints"), QUrl::FullyDecoded).split(QLatin1Char('|')).size(), 8);
        QCOMPARE(primero.queryItemValue(QStringLiteral("travelmode")), QStringLiteral("driving"));
        // The second leg goes on from the first one's end, with no waypoints.
        const QUrlQuery segundo(QUrl(dos.at(1)).query());
        QCOMPARE(segundo.queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded),
                 primero.queryItemValue(QStringLiteral("destination"), QUrl::FullyDecoded));
        QVERIFY(!segundo.hasQueryItem(QStringLiteral("waypoints")));
    }
};

// Nothing here draws, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(PruebaRutaEquipo)
#include "prueba_ruta.moc"
