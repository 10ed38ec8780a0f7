// The website's rules without widgets: percentages and seconds in the three languages, the score's
// rounding and bands, a check's level, the flows' allowance, the answer times, and what the quick
// changes send and which days their date dialog offers.
#include <QtTest>

#include "datos_prueba.h"
#include "idioma.h"
#include "pantallas/peticion/cambios.h"
#include "pantallas/servicio/estado_servicio.h"
#include "pantallas/servicio/flujos.h"
#include "pantallas/servicio/web.h"
#include "tema.h"

class PruebaReglasWeb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The language is global to the process and several tests change it. Putting Spanish back
    // after each test, and after each data row, keeps the Spanish texts expected by the later ones
    // independent of the order of running.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    void cifras_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<QString>("seg");
        const QString es = QStringLiteral("es"), ca = QStringLiteral("ca"), en = QStringLiteral("en");
        // One number feeds both functions: as a percentage it is 100, as milliseconds it is 100 /
        // 1000 = 0.1 s. The percentage has a non-breaking space before its sign, the seconds a
        // plain one.
        QTest::newRow("es entero") << es << Json(100) << "100\u00A0%" << "0,1 s";
        QTest::newRow("es 100.0") << es << Json(100.0) << "100\u00A0%" << "0,1 s";
        // A whole number shows no decimals, even when it arrives as 100.0; any other shows two, so
        // 99.5 becomes 99,50. As time, 0.0995 s rounds to 0,1. The separator follows the language.
        QTest::newRow("es decimal") << es << Json(99.5) << "99,50\u00A0%" << "0,1 s";
        QTest::newRow("ca decimal") << ca << Json(99.5) << "99,50\u00A0%" << "0,1 s";
        QTest::newRow("en decimal") << en << Json(99.5) << "99.50\u00A0%" << "0.1 s";
        // 1840 ms are 1.84 s, shown with one decimal as 1,8. The percentage is neither capped at
        // 100 nor given a thousands separator.
        QTest::newRow("es 1840 ms") << es << Json(1840) << "1840\u00A0%" << "1,8 s";
        QTest::newRow("en 1840 ms") << en << Json(1840) << "1840\u00A0%" << "1.8 s";
        // A missing value and a number sent as text both show a dash, so that neither passes for a
        // real zero.
        QTest::newRow("falta") << es << Json() << "—" << "—";
        QTest::newRow("texto") << en << Json("99") << "—" << "—";
    }
    void cifras()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, valor);
        Idioma::poner(idioma);
        QTEST(porcentaje(valor), "pct");
        QTEST(segundos(valor), "seg");
    }

    void notas_data()
    {
        QTest::addColumn<Json>("nota");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<uint>("color");
        // The band is chosen from the rounded score: 89.5 becomes 90 and reaches the top band,
        // 59.5 becomes 60 and reaches the middle one, and 59.4 stays at 59 in the lowest.
        QTest::newRow("89.5 sube") << Json(89.5) << 90 << "Bien protegida" << uint(Colores::verde);
        QTest::newRow("59.5 sube") << Json(59.5) << 60 << "Se puede mejorar" << uint(Colores::ambar);
        QTest::newRow("59.4 baja") << Json(59.4) << 59 << "Hay que arreglarlo" << uint(Colores::rojo);
        QTest::newRow("falta") << Json() << 0 << "Hay que arreglarlo" << uint(Colores::rojo);
        QTest::newRow("100") << Json(100) << 100 << "Bien protegida" << uint(Colores::verde);
        // Halves round away from zero on the negative side too, and the score is not held at 0.
        QTest::newRow("-0.5 lejos de cero") << Json(-0.5) << -1 << "Hay que arreglarlo" << uint(Colores::rojo);
    }
    void notas()
    {
        QFETCH(Json, nota);
        const int n = notaRevision(nota);
        QTEST(n, "n");
        QTEST(QString::fromUtf8(bandaNota(n).titulo), "titulo");
        // Both sides are converted to uint because QTEST needs the value to have exactly the type
        // of its column.
        QTEST(uint(bandaNota(n).color), "color");
    }

    void niveles()
    {
        QCOMPARE(estadoDeNivel(Json("ok")), "activa");
        QCOMPARE(estadoDeNivel(Json("aviso")), "pendiente");
        QCOMPARE(estadoDeNivel(Json("mal")), "cancelada");
        // Any level that is not one of the three known words, including a missing one or a number,
        // gets the neutral state instead of counting as good or bad.
        QCOMPARE(estadoDeNivel(Json("raro")), "en_curso");
        QCOMPARE(estadoDeNivel(Json()), "en_curso");
        QCOMPARE(estadoDeNivel(Json(1)), "en_curso");
    }

    void seccionesPresentes()
    {
        // The sections come out in the page's order and not the answer's: flujos is sent first and
        // listed last. A text or a list in place of a map leaves its section out, while a map
        // saying it is pending still counts.
        const Json r = objeto({{"flujos", Json::object()}, {"monitor", Json::object()}, {"copias", "sí"}, {"sla", Json::array()},
                               {"legal", objeto({{"pendiente", true}})}, {"puede_flujos", true}});
        QCOMPARE(seccionesEstado(r), (QStringList{"monitor", "legal", "flujos"}));
        // Permission for flows does not make the section appear without the flows' own data, and
        // null is the same as absent.
        QVERIFY(seccionesEstado(objeto({{"puede_flujos", true}, {"seguridad", nullptr}})).isEmpty());
    }

    void tiempos()
    {
        // The priorities follow their urgency and not the order of the keys, and one without a
        // time is skipped. The decimal keeps its point in Spanish, unlike the percentages.
        QCOMPARE(tiemposRespuesta(objeto({{"baja", 72}, {"urgente", 4}, {"normal", 24.5}})), "urgente 4 h · normal 24.5 h · baja 72 h");
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(tiemposRespuesta(objeto({{"alta", 8}})), "high 8 h");
        QCOMPARE(tiemposRespuesta(Json()), QString());
    }

    void flujosPermitidos_data()
    {
        QTest::addColumn<Json>("flujos");
        QTest::addColumn<bool>("puede");
        QTest::addColumn<qint64>("maximo");
        QTest::addColumn<bool>("anadir");
        const Json uno = Json::array({objeto({{"id", 1}})});
        // No stated maximum means zero, so nothing can be added, rather than meaning no limit.
        QTest::newRow("sin máximo") << objeto({{"lista", uno}}) << true << qint64(0) << false;
        QTest::newRow("lleno") << objeto({{"lista", uno}, {"maximo", 1}}) << true << qint64(1) << false;
        // The maximum is truncated, not rounded: 2.9 gives 2, and one flow in the list leaves room
        // for one more.
        QTest::newRow("cabe") << objeto({{"lista", uno}, {"maximo", 2.9}}) << true << qint64(2) << true;
        // The maximum is still read as 3, but permission is a separate condition and its lack is
        // decisive.
        QTest::newRow("sin permiso") << objeto({{"lista", uno}, {"maximo", 3}}) << false << qint64(3) << false;
        QTest::newRow("lista vacía") << objeto({{"maximo", 1}}) << true << qint64(1) << true;
    }
    void flujosPermitidos()
    {
        QFETCH(Json, flujos);
        QFETCH(bool, puede);
        QTEST(maximoFlujos(flujos), "maximo");
        QTEST(puedeAnadirFlujo(flujos, puede), "anadir");
    }

    void lineaDeFlujo()
    {
        QCOMPARE(lineaFlujo(objeto({{"apps", "Holded"}, {"estado", "ok"}, {"ejecuciones", 3}})), "Holded · Va bien · 3 ejecuciones");
        // Empty parts leave no stray separator: no leading dot for the missing apps, no colon for
        // the empty message. A missing count reads as 0.
        QCOMPARE(lineaFlujo(objeto({{"apps", ""}, {"estado", "error"}, {"ultimo_mensaje", ""}})), "Ha fallado · 0 ejecuciones");
        QCOMPARE(lineaFlujo(objeto({{"estado", "error"}, {"ultimo_mensaje", "Sin clave"}})), "Ha fallado: Sin clave · 0 ejecuciones");
        QCOMPARE(lineaFlujo(objeto({{"estado", "raro"}})), "Aún no se ha ejecutado · 0 ejecuciones");
        QCOMPARE(estadoFlujo(objeto({{"estado", "parado"}})).color, Colores::rojo);
        QCOMPARE(estadoFlujo(Json::object()).color, Colores::ambar);
        QCOMPARE(intervalosFlujo().size(), 6);
        // 1440 minutes are 24 hours.
        QCOMPARE(intervalosFlujo().at(4).minutos, 1440);
    }

    void diasDelCalendario_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QDate>("inicial");
        // A fixed today keeps the rows independent of the day they run. The test passes this same
        // date to diasCambio, so the two must change together.
        const QDate hoy(2026, 12, 15);
        QTest::newRow("vacío: hoy") << QString() << hoy;
        QTest::newRow("sin leer: hoy") << QStringLiteral("mañana") << hoy;
        QTest::newRow("la suya") << QStringLiteral("2027-03-01") << QDate(2027, 3, 1);
        QTest::newRow("ayer cabe") << QStringLiteral("2026-12-14") << QDate(2026, 12, 14);
        // A date outside the range is moved to its nearest end instead of going back to today,
        // which is kept for an empty or unreadable value.
        QTest::newRow("pasada: al primero") << QStringLiteral("2025-01-10") << QDate(2026, 12, 14);
        QTest::newRow("lejana: al último") << QStringLiteral("2030-01-01") << hoy.addDays(730);
    }
    void diasDelCalendario()
    {
        QFETCH(QString, valor);
        const DiasCambio d = diasCambio(valor, QDate(2026, 12, 15));
        QCOMPARE(d.primero, QDate(2026, 12, 14));
        // The last day is 730 days after 2026-12-15. As 29 February 2028 falls in between, that is
        // 14 December 2028, one day short of two calendar years.
        QCOMPARE(d.ultimo, QDate(2028, 12, 14));
        QTEST(d.inicial, "inicial");
    }

    void lasFechasDelCambio()
    {
        QCOMPARE(fechaCambio(QStringLiteral("2026-12-26")), "26/12/2026");
        QCOMPARE(fechaCambio(QString()), QString());
        QCOMPARE(iconoCambio(Json("precio")), "euro");
        QCOMPARE(iconoCambio(Json("otro")), "inventory_2");
        QCOMPARE(iconoCambio(Json()), "inventory_2");
    }

    void cuerpoDeUnCambio()
    {
        // Neither the alphabet nor the hash decides the order: the fields go out as the type lists
        // them, b, a, c. The photo is left out even though it has a value, texts are trimmed, and
        // c, which has no value, is sent as an empty text.
        const Json tipo = objeto({{"clave", "oferta"},
                                  {"campos", Json::array({objeto({{"clave", "b"}, {"tipo", "largo"}}), objeto({{"clave", "foto"}, {"tipo", "foto"}}),
                                                          objeto({{"clave", "a"}, {"tipo", "fecha"}}), objeto({{"clave", "c"}, {"tipo", "x"}})})}});
        const QHash<QString, QString> valores{{QStringLiteral("b"), QStringLiteral("  hola \n")},
                                              {QStringLiteral("foto"), QStringLiteral("no")},
                                              {QStringLiteral("a"), QStringLiteral("2026-12-26")}};
        QCOMPARE(QString::fromStdString(cuerpoCambio(tipo, valores).dump()),
                 QStringLiteral(R"({"clave":"oferta","campos":{"b":"hola","a":"2026-12-26","c":""}})"));
        // A type that lists no fields still sends the campos key, with an empty map.
        QCOMPARE(QString::fromStdString(cuerpoCambio(objeto({{"clave", "x"}}), {}).dump()), QStringLiteral(R"({"clave":"x","campos":{}})"));
    }
};

QTEST_MAIN(PruebaReglasWeb)
#include "prueba_reglas_web.moc"
