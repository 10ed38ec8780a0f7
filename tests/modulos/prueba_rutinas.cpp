/*
 * Checks the time clock's pure helpers by comparing their return values with fixed texts, dates
 * and flags; no server call is made. Tests with many cases come in pairs: QtTest runs the slot
 * ending in _data first, then the slot of the same name once for each row, and QFETCH reads the
 * row's columns by name. The other slots hold their cases in line. Time cases use real dates
 * around both clock changes of 2025, so their results depend on the time zone, and the expected
 * wording depends on the language set before the first test.
 */
#include <QtTest>

#include "datos_prueba.h"
#include "idioma.h"
#include "pantallas/modulos/dias_libres.h"
#include "pantallas/modulos/equipo_local.h"
#include "pantallas/modulos/fichajes.h"
#include "pantallas/modulos/listas.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/turnos.h"

// The business modules' date, time and list helpers and the decisions of the time clock's sections,
// without widgets. The tests run in Europe/Madrid.
class PruebaRutinasModulos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once, before the first test. The expected texts are in Spanish, such as
    // "lunes 5 de mayo" or "Fuera · 0 h este mes", so the language is fixed here instead of
    // following the machine's.
    void initTestCase() { Idioma::poner(QStringLiteral("es")); }

    // One table serves four helpers: "que" selects the function and "valor" is its raw Json
    // argument. Null, broken or wrongly typed values have rows too, as the helpers must answer
    // those with a harmless text.
    void textos_data()
    {
        QTest::addColumn<QString>("que");
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("esperado");
        // Madrid is two hours ahead of UTC in May, so 07:05Z reads 09:05. The next row has no zone
        // and keeps its hour, and also shows that a space may stand in place of the T.
        QTest::newRow("hm UTC en hora local") << "hm" << Json("2025-05-03T07:05:00Z") << "09:05";
        QTest::newRow("hm sin zona") << "hm" << Json("2025-05-03 22:40") << "22:40";
        QTest::newRow("hm nulo") << "hm" << Json() << "";
        QTest::newRow("hm roto") << "hm" << Json("ayer") << "";
        QTest::newRow("dia de una fecha") << "dia" << Json("2025-05-03") << "03/05";
        // The day is taken after the change to local time: 22:30Z on 3 May is 00:30 on 4 May in
        // Madrid.
        QTest::newRow("dia de un momento en UTC que ya es mañana") << "dia" << Json("2025-05-03T22:30:00Z") << "04/05";
        QTest::newRow("dia roto") << "dia" << Json(12) << "";
        // A period whose two ends are equal is written as one date, without the dash.
        QTest::newRow("periodo de un día") << "periodo" << objeto({{"desde", "2025-05-03"}, {"hasta", "2025-05-03"}}) << "03/05";
        QTest::newRow("periodo de varios") << "periodo" << objeto({{"desde", "2025-05-03"}, {"hasta", "2025-05-05"}}) << "03/05–05/05";
        QTest::newRow("horas con resto") << "horas" << Json(125) << "2 h 5 min";
        QTest::newRow("horas justas") << "horas" << Json(480) << "8 h";
        QTest::newRow("horas sin valor") << "horas" << Json() << "0 h";
        // Minutes are rounded before they are split into hours: 59.6 becomes 60 and gives "1 h",
        // where splitting first would leave 60 loose minutes. In the next row 125.4 becomes 125,
        // that is 2 × 60 + 5.
        QTest::newRow("horas decimales que llegan a la hora") << "horas" << Json(59.6) << "1 h";
        QTest::newRow("horas decimales") << "horas" << Json(125.4) << "2 h 5 min";
        // Only a Json number counts as minutes; the text "125" is not converted and gives the same
        // as no value.
        QTest::newRow("horas como texto") << "horas" << Json("125") << "0 h";
    }
    void textos()
    {
        QFETCH(QString, que);
        QFETCH(Json, valor);
        QFETCH(QString, esperado);
        QString r;
        // The last branch takes whatever is not named above, so a misspelt "que" in a new row
        // would silently test horas.
        if (que == QLatin1String("hm"))
            r = modulos::_hm(valor);
        else if (que == QLatin1String("dia"))
            r = modulos::_dia(valor);
        else if (que == QLatin1String("periodo"))
            r = modulos::_periodo(valor);
        else
            r = modulos::horas(valor);
        QCOMPARE(r, esperado);
    }

    void fechasParaElServidor()
    {
        QCOMPARE(modulos::_iso(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
        // Seconds are cut off, not rounded: 09:05:42 stays 09:05.
        QCOMPARE(modulos::_fechaHora(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 42))), QStringLiteral("2025-03-07 09:05"));
        // Month and day are padded to two digits but the year is not, so 987 keeps three.
        QCOMPARE(modulos::_iso(QDate(987, 1, 2)), QStringLiteral("987-01-02"));
    }

    void listaDeMapas()
    {
        // Whatever is not an array becomes an empty array, so callers can loop over the result
        // without checking it. Inside an array, only the maps are kept: the 3 and the null are
        // dropped below.
        QCOMPARE(modulos::_lista(Json()), Json::array());
        QCOMPARE(modulos::_lista(Json("x")), Json::array());
        QCOMPARE(modulos::_lista(Json::array({Json{{"id", 1}}, 3, Json()})), Json::array({Json{{"id", 1}}}));
    }

    // The Monday of the shown week, and moving it by calendar weeks across both clock changes.
    void semana()
    {
        // Sunday closes the week: 9 March goes back six days to 3 March, not forward to the 10th.
        QCOMPARE(modulos::lunesDe(QDate(2025, 3, 9)), QDate(2025, 3, 3));   // a Sunday
        QCOMPARE(modulos::lunesDe(QDate(2025, 3, 10)), QDate(2025, 3, 10)); // a Monday
        // Summer time ends on Sunday 26 October 2025 and starts on Sunday 30 March 2025.
        const QDateTime otono(QDate(2025, 10, 20), QTime(0, 0));
        // This week has a day of 25 hours. Adding 7 × 24 hours would land on Sunday 26 at 23:00,
        // so the move has to be made in calendar days, keeping midnight.
        QCOMPARE(modulos::moverSemana(otono, 1), QDateTime(QDate(2025, 10, 27), QTime(0, 0)));
        QCOMPARE(modulos::moverSemana(modulos::moverSemana(otono, 1), -1), otono);
        const QDateTime primavera(QDate(2025, 3, 31), QTime(0, 0));
        // The week crossed has a day of 23 hours; going back 168 hours would give Sunday 23 March
        // at 23:00. The weekday check after it guards against that slip to Sunday.
        QCOMPARE(modulos::moverSemana(primavera, -1), QDateTime(QDate(2025, 3, 24), QTime(0, 0)));
        QCOMPARE(modulos::moverSemana(primavera, -1).date().dayOfWeek(), 1);
    }

    // The end is only a clock time, and its day is worked out from the start: later than the start
    // means the same day, equal or earlier means the next one. That is why 09:00 to 09:00 is a
    // shift of 24 hours and not an empty one.
    void finDelTurno_data()
    {
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<QTime>("fin");
        QTest::addColumn<QDateTime>("esperado");
        const QDate d(2025, 5, 5);
        QTest::newRow("el mismo día") << QDateTime(d, QTime(9, 0)) << QTime(15, 0) << QDateTime(d, QTime(15, 0));
        QTest::newRow("de noche") << QDateTime(d, QTime(22, 0)) << QTime(6, 0) << QDateTime(d.addDays(1), QTime(6, 0));
        QTest::newRow("24 horas") << QDateTime(d, QTime(9, 0)) << QTime(9, 0) << QDateTime(d.addDays(1), QTime(9, 0));
        // The night summer time ends lasts one hour more, and still ends at 06:00 by the clock.
        const QDate cambio(2025, 10, 25);
        // From 22:00 to 06:00 there are nine real hours this night. Adding the usual eight to the
        // start would end the shift at 05:00.
        QTest::newRow("noche del cambio de hora") << QDateTime(cambio, QTime(22, 0)) << QTime(6, 0)
                                                  << QDateTime(cambio.addDays(1), QTime(6, 0));
    }
    void finDelTurno()
    {
        QFETCH(QDateTime, inicio);
        QFETCH(QTime, fin);
        QFETCH(QDateTime, esperado);
        QCOMPARE(modulos::finDeTurno(inicio, fin), esperado);
        // Equality of QDateTime compares moments; comparing the texts as well checks the day and
        // hour as they are written for the server.
        QCOMPARE(modulos::_fechaHora(modulos::finDeTurno(inicio, fin)), modulos::_fechaHora(esperado));
    }

    // The day picker's range: past days allowed or not, and a start outside it.
    void rangoDelSelector()
    {
        const QDateTime ahora(QDate(2025, 5, 14), QTime(11, 20));
        auto r = modulos::rangoFechaHora(ahora, std::nullopt, true);
        // With past days allowed the range opens 62 days before today, and in both modes it closes
        // 120 days after today: from 14 May, 13 March and 11 September. Without a start, the
        // picker opens at the present moment.
        QCOMPARE(r.primero, QDate(2025, 3, 13));
        QCOMPARE(r.ultimo, QDate(2025, 9, 11));
        QCOMPARE(r.inicial, ahora);
        // A start in an earlier week without past days opens today at its own hour.
        r = modulos::rangoFechaHora(ahora, QDateTime(QDate(2025, 5, 5), QTime(9, 0)), false);
        QCOMPARE(r.primero, QDate(2025, 5, 14));
        // Only the date is moved into the range. The 09:00 is kept although it is already past at
        // 11:20.
        QCOMPARE(r.inicial, QDateTime(QDate(2025, 5, 14), QTime(9, 0)));
        // Today already counts without past days, whatever the hour.
        r = modulos::rangoFechaHora(ahora, QDateTime(QDate(2025, 5, 14), QTime(7, 0)), false);
        QCOMPARE(r.inicial, QDateTime(QDate(2025, 5, 14), QTime(7, 0)));
        // A start past the last day opens on the last day.
        r = modulos::rangoFechaHora(ahora, QDateTime(QDate(2026, 1, 5), QTime(9, 0)), false);
        QCOMPARE(r.inicial, QDateTime(QDate(2025, 9, 11), QTime(9, 0)));
    }

    // The state says who has the word. While "pedido", it is the person asked, whose id must match
    // the 7 passed by the test, and being in charge gives no right to answer for someone else.
    // Once "aceptado", it is whoever is in charge. In another state, nobody decides.
    void quienDecideElCambio_data()
    {
        QTest::addColumn<Json>("cambio");
        QTest::addColumn<bool>("manda");
        QTest::addColumn<bool>("decide");
        const Json paraMi = objeto({{"estado", "pedido"}, {"a_user_id", 7}});
        const Json paraOtro = objeto({{"estado", "pedido"}, {"a_user_id", 8}});
        const Json aceptado = objeto({{"estado", "aceptado"}, {"a_user_id", 7}});
        const Json raro = objeto({{"estado", "visto"}, {"a_user_id", 7}});
        QTest::newRow("pedido a mí, plantilla") << paraMi << false << true;
        QTest::newRow("pedido a mí, titular") << paraMi << true << true;
        QTest::newRow("pedido a otro, titular") << paraOtro << true << false;
        QTest::newRow("aceptado, titular") << aceptado << true << true;
        QTest::newRow("aceptado, plantilla") << aceptado << false << false;
        QTest::newRow("otro estado") << raro << true << false;
    }
    void quienDecideElCambio()
    {
        QFETCH(Json, cambio);
        QFETCH(bool, manda);
        QFETCH(bool, decide);
        QCOMPARE(modulos::decideCambio(cambio, manda, 7), decide);
    }

    void textosDeTurnos()
    {
        QCOMPARE(modulos::estadoCambio(objeto({{"estado", "pedido"}, {"a", "Lucía"}})), QStringLiteral("Falta que acepte Lucía"));
        // Only "pedido" names the person still to answer; an unknown state falls into the text for
        // accepted changes.
        QCOMPARE(modulos::estadoCambio(objeto({{"estado", "otro"}})), QStringLiteral("Aceptado: falta la persona titular"));
        QCOMPARE(modulos::tituloTurno(objeto({{"inicio", "2025-05-05T09:00:00"}, {"fin", "2025-05-05T15:00:00"}})),
                 QStringLiteral("lunes 5 de mayo · 09:00–15:00"));
        const Json libres = Json::array({objeto({{"nombre", "Ana"}, {"desde", "2025-05-06"}, {"hasta", "2025-05-06"}, {"tipo_texto", "Vacaciones"}}),
                                         objeto({{"nombre", "Luis"}, {"desde", "2025-05-07"}, {"hasta", "2025-05-08"}, {"tipo_texto", "Día libre"}})});
        // The flag adds the kind of leave, in lower case, after the dates. Ana's single day shows
        // one date and Luis's two days show both ends, as in the periodo rows.
        QCOMPARE(modulos::lineaLibran(libres, true), QStringLiteral("🌴 Libran: Ana (06/05, vacaciones) · Luis (07/05–08/05, día libre)"));
        QCOMPARE(modulos::lineaLibran(libres, false), QStringLiteral("🌴 Libran: Ana (06/05) · Luis (07/05–08/05)"));
    }

    void controlesDeDiasLibres_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("mio");
        QTest::addColumn<bool>("manda");
        QTest::addColumn<QString>("controles");
        // A request still open gives whoever is in charge the decision, even on their own days,
        // and this comes before the option to cancel. Without that role, the person who asked may
        // cancel. Approved days can be cancelled by whoever is in charge, and rejected or unknown
        // states offer no control, whatever the flags.
        QTest::newRow("pedido propio del titular: decidir, no anular") << "pedido" << true << true << "decidir";
        QTest::newRow("pedido propio, plantilla") << "pedido" << true << false << "anular";
        QTest::newRow("aprobado de otro, titular") << "aprobado" << false << true << "anular";
        QTest::newRow("aprobado de otro, plantilla") << "aprobado" << false << false << "";
        QTest::newRow("rechazado propio") << "rechazado" << true << false << "";
        QTest::newRow("rechazado, titular") << "rechazado" << false << true << "";
        QTest::newRow("otro estado") << "anulado" << true << true << "";
    }
    void controlesDeDiasLibres()
    {
        QFETCH(QString, estado);
        QFETCH(bool, mio);
        QFETCH(bool, manda);
        QFETCH(QString, controles);
        QCOMPARE(modulos::controlesLibres(objeto({{"estado", json::s(estado)}, {"mio", mio}}), manda), controles);
    }

    void textosDeDiasLibres()
    {
        // The parts are joined in a fixed order: kind, state, note and reason, the last with its
        // own label.
        QCOMPARE(modulos::subtituloLibres(objeto({{"tipo_texto", "Vacaciones"}, {"estado", "rechazado"}, {"nota", "boda"}, {"motivo", "inventario"}})),
                 QStringLiteral("Vacaciones · No aprobados · boda · Por qué no: inventario"));
        // A state without a wording of its own is shown as it came. The empty note and the absent
        // motivo leave no stray separator.
        QCOMPARE(modulos::subtituloLibres(objeto({{"tipo_texto", "Día libre"}, {"estado", "visto"}, {"nota", ""}})),
                 QStringLiteral("Día libre · visto"));
        // Without "tipos_libre" there is still one kind to choose, with the key "libre", so the
        // selector is not left empty.
        const auto solo = modulos::tiposLibre(Json::object());
        QCOMPARE(solo.size(), 1);
        QCOMPARE(solo.first().first, QStringLiteral("libre"));
        const auto varios = modulos::tiposLibre(objeto({{"tipos_libre", objeto({{"vacaciones", "Vacaciones"}, {"asuntos", "Asuntos propios"}})}}));
        QCOMPARE(varios.size(), 2);
        // The kinds keep the order in which they came: "vacaciones" stays first though "asuntos"
        // sorts before it.
        QCOMPARE(varios.first().first, QStringLiteral("vacaciones"));
    }

    void listas()
    {
        const Json tareas = Json::array({objeto({{"i", 0}, {"hecho", true}}), objeto({{"i", 1}, {"hecho", true}})});
        // Having all tasks done does not complete the list: while completada_at is null the count
        // is shown, here 2/2. Once it has a value, the mark and the name in "por" replace the
        // count, and without a name the space after the mark remains.
        QCOMPARE(modulos::cuentaLista(objeto({{"items", tareas}, {"completada_at", nullptr}})), QStringLiteral("2/2"));
        QCOMPARE(modulos::cuentaLista(objeto({{"completada_at", nullptr}})), QStringLiteral("0/0"));
        QCOMPARE(modulos::cuentaLista(objeto({{"items", tareas}, {"completada_at", "2025-05-05T10:00:00"}, {"por", "Ana"}})),
                 QStringLiteral("✓ Ana"));
        QCOMPARE(modulos::cuentaLista(objeto({{"completada_at", "2025-05-05T10:00:00"}})), QStringLiteral("✓ "));
        // Each line is one task, trimmed at both ends; lines with nothing but spaces are dropped.
        QCOMPARE(modulos::tareasDe(QStringLiteral("  Encender la plancha \n\n   \nBarrer\n")),
                 (QStringList{QStringLiteral("Encender la plancha"), QStringLiteral("Barrer")}));
        // Three things are needed together: "foto" is a true boolean, the photo is not done yet,
        // and the second argument is true. The last case shows that the text "true" does not
        // count.
        QVERIFY(modulos::pideFoto(objeto({{"foto", true}}), true));
        QVERIFY(!modulos::pideFoto(objeto({{"foto", true}, {"foto_hecha", true}}), true));
        QVERIFY(!modulos::pideFoto(objeto({{"foto", true}}), false));
        QVERIFY(!modulos::pideFoto(objeto({{"foto", "true"}}), true));
    }

    void relojYSitios()
    {
        const Json yo = objeto({{"hoy", objeto({{"a", objeto({{"tramos", Json::array({objeto({{"entrada", "2025-05-05T09:00:00"},
                                                                                             {"salida", "2025-05-05T13:30:00"}})})}})},
                                                 {"b", objeto({{"tramos", Json::array({objeto({{"entrada", "2025-05-05T16:00:00"}}), "extra"})}})}})}});
        // The spans of both entries under "hoy" are joined into one line, in order. A span without
        // "salida" is still open and ends in "…", and an element that is not a map is written as
        // it is.
        QCOMPARE(modulos::lineaHoy(yo), QStringLiteral("09:00–13:30 · 16:00–… · extra"));
        QCOMPARE(modulos::lineaHoy(Json::object()), QString());
        // The fallbacks differ: claveSitio answers "negocio" for a null local_id, while
        // localQuitar and valorLocal answer "principal" when the key is absent. An id that is
        // present comes out as text, 4 as "4".
        QCOMPARE(modulos::claveSitio(objeto({{"local_id", nullptr}})), QStringLiteral("negocio"));
        QCOMPARE(modulos::localQuitar(objeto({{"nombre", "x"}})), QStringLiteral("principal"));
        QCOMPARE(modulos::localQuitar(objeto({{"local_id", 4}})), QStringLiteral("4"));
        QCOMPARE(modulos::valorLocal(objeto({{"nombre", "Centro"}})), QStringLiteral("principal"));
        // Being in without a known entry time leaves a gap in the sentence, hence the two spaces.
        // The next case treats the text "true" as out, and absent minutes as 0 h.
        QCOMPARE(modulos::estadoPersona(objeto({{"dentro", true}, {"minutos_mes", 125}})), QStringLiteral("Dentro desde las  · 2 h 5 min este mes"));
        QCOMPARE(modulos::estadoPersona(objeto({{"dentro", "true"}})), QStringLiteral("Fuera · 0 h este mes"));
    }
};

// Writes the main function that runs the slots. The class with Q_OBJECT lives in a source file, so
// its moc output has to be included after it or the program does not link.
QTEST_MAIN(PruebaRutinasModulos)
#include "prueba_rutinas.moc"
