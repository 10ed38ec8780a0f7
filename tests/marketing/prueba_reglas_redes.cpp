// The social-network rules that need no screen: dates for the server, months, figures, day groups,
// the connect guide's checks and bodies, the accounts' order and the section's blocks.
#include <QtTest>

#include "idioma.h"
#include "pantallas/marketing/redes_cliente.h"
#include "pantallas/marketing/redes_guia.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/marketing/redes_paginas.h"
#include "soporte.h"

namespace {

// Flattens the day groups to their date keys in the order they come, so one comparison checks
// which days exist and how they are sorted.
QStringList clavesDe(const redes::DiasPublicaciones& dias)
{
    QStringList r;
    for (const auto& d : dias)
        r << d.first;
    return r;
}

// Builds an account as the server sends it, with the network code doubling as its name. A null
// estado leaves the key out altogether instead of sending a JSON null, which is how the rows about
// an account without state are made.
Json cuentaRedes(const char* red, const char* estado, bool elegida = true, bool guia = true)
{
    Json c{{"red", red}, {"nombre", red}, {"elegida", elegida}, {"guia", guia}};
    if (estado)
        c["estado"] = estado;
    return c;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named with _data fills a table first, and the
// slot of the same name then runs once per row, picking its values up by column name, so column
// names and QFETCH variables must match.
class PruebaReglasRedes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so a language set by one row (the Catalan month
    // name, say) can't leak into the next. The tests that compare Spanish texts without setting a
    // language depend on it.
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanupTestCase() { Idioma::poner(QStringLiteral("es")); }

    void fechasParaElServidor()
    {
        QCOMPARE(redes::fechaApi(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));
        // Seconds are cut, not rounded: 09:05:59 gives 09:05. Hour and minute keep their leading
        // zero.
        QCOMPARE(redes::fechaHoraApi(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 59))), QStringLiteral("2025-03-07 09:05"));
        QCOMPARE(redes::claveMes(QDate(2025, 3, 31)), QStringLiteral("2025-03"));
    }

    // The month steps carry the year both ways, with no limit.
    void mesesVecinos_data()
    {
        QTest::addColumn<QDate>("mes");
        QTest::addColumn<int>("pasos");
        QTest::addColumn<QString>("clave");
        // Stepping back from January must change the year too: 2025-01 minus one is 2024-12.
        QTest::newRow("enero atrás") << QDate(2025, 1, 1) << -1 << QStringLiteral("2024-12");
        QTest::newRow("diciembre adelante") << QDate(2024, 12, 1) << 1 << QStringLiteral("2025-01");
        // Starts on a day that April doesn't have. The result must be in April, neither skipping
        // to May nor depending on the day given.
        QTest::newRow("del 31 de marzo") << QDate(2025, 3, 31) << 1 << QStringLiteral("2025-04");
    }
    void mesesVecinos()
    {
        QFETCH(QDate, mes);
        QFETCH(int, pasos);
        QFETCH(QString, clave);
        const QDate r = redes::mesVecino(mes, pasos);
        // The month key hides the day, so the first of the month is checked apart. From 31 March
        // one step on must give 1 April, not 30 April.
        QCOMPARE(r.day(), 1);
        QCOMPARE(redes::claveMes(r), clave);
    }

    void nombresDeMes_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("nombre");
        // Spanish and Catalan join month and year with "de" and English doesn't, so the whole
        // pattern changes with the language, not just the month's name. The first letter is a
        // capital in all three.
        QTest::newRow("es") << QStringLiteral("es") << QStringLiteral("Marzo de 2025");
        QTest::newRow("ca") << QStringLiteral("ca") << QStringLiteral("Març de 2025");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("March 2025");
    }
    void nombresDeMes()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, nombre);
        // Replaces the Spanish set by init for this row only; it must come before the call, as the
        // text depends on the current language.
        Idioma::poner(idioma);
        QCOMPARE(redes::nombreMes(QDate(2025, 3, 1)), nombre);
    }

    void cifras_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // Marks the edge of the short form: 9999 is still written in full, with no thousands
        // separator and no decimals although the value is a double, while 10000 already becomes
        // "10 mil".
        QTest::newRow("9999 sin separador") << QStringLiteral("es") << 9999.0 << QStringLiteral("9999");
        QTest::newRow("10 000") << QStringLiteral("es") << 10000.0 << QStringLiteral("10 mil");
        // 12345 / 1000 is 12.345, kept to one decimal: "12,3 mil". A round 10000 shows no ",0".
        // Only the decimal sign differs between the languages here: a comma in Spanish and
        // Catalan, a point in English.
        QTest::newRow("12 345 es") << QStringLiteral("es") << 12345.0 << QStringLiteral("12,3 mil");
        QTest::newRow("12 345 ca") << QStringLiteral("ca") << 12345.0 << QStringLiteral("12,3 mil");
        QTest::newRow("12 345 en") << QStringLiteral("en") << 12345.0 << QStringLiteral("12.3 mil");
    }
    void cifras()
    {
        QFETCH(QString, idioma);
        QFETCH(double, valor);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(redes::cifra(Json(valor)), texto);
    }
    void cifraSinNumero()
    {
        // A missing figure shows as a dash, not as 0, so it can't be mistaken for a real zero.
        QCOMPARE(redes::cifra(Json()), QStringLiteral("—"));
        // The JSON type decides, not the content: a string of digits is not converted and gets the
        // dash too.
        QCOMPARE(redes::cifra(Json("123")), QStringLiteral("—"));
    }

    // Days by local time (the tests run in Madrid), in date order, the server's order inside a day;
    // undated posts only count as waiting, unreadable ones not even that.
    void diasDelCalendario()
    {
        // The ids tell the cases apart: 1 and 4 share a day, 2 changes day and month when moved to
        // local time, 3 has no date key, 5 has text that isn't a date, and 6 has a null date.
        const Json items = Json::array({
            Json{{"id", 1}, {"cuando", "2025-02-03T18:00:00"}},
            Json{{"id", 2}, {"cuando", "2025-01-31T23:30:00Z"}}, // 00:30 on 1 February in Madrid
            Json{{"id", 3}},
            Json{{"id", 4}, {"cuando", "2025-02-03T09:00:00"}},
            Json{{"id", 5}, {"cuando", "mañana"}},
            Json{{"id", 6}, {"cuando", nullptr}},
        });
        const redes::DiasPublicaciones dias = redes::porDia(items);
        // The extra parentheses around the list are needed: the preprocessor doesn't see braces as
        // grouping, so the comma between the two dates would split the macro's arguments.
        QCOMPARE(clavesDe(dias), (QStringList{QStringLiteral("2025-02-01"), QStringLiteral("2025-02-03")}));
        // Post 1 is at 18:00 and post 4 at 09:00, yet 1 stays first because it came first. Sorting
        // by hour inside the day would break this.
        QCOMPARE(json::entero(dias[1].second[0], "id"), 1);
        QCOMPARE(json::entero(dias[1].second[1], "id"), 4);
        // Posts 3 and 6 make the two: a missing date and a null one count the same. Post 5 has a
        // date that can't be read, so it is in neither the days nor this count.
        QCOMPARE(redes::sinFecha(items), 2);
        // An answer that isn't a list gives no days instead of failing.
        QVERIFY(redes::porDia(Json("x")).isEmpty());
    }

    void cuentasPorConectar_data()
    {
        QTest::addColumn<Json>("cuenta");
        QTest::addColumn<bool>("porConectar");
        // An account is left to connect only if it is chosen, has a guide and its state is
        // pendiente or en_marcha. The last rows start from this one and switch off a single
        // condition each.
        QTest::newRow("pendiente") << cuentaRedes("instagram", "pendiente") << true;
        // Still counts as to connect here, although the section's connect block leaves this state
        // out, as the last row of bloquesDeLaSeccion shows. The two rules differ and can't be
        // swapped.
        QTest::newRow("en marcha") << cuentaRedes("instagram", "en_marcha") << true;
        QTest::newRow("conectada") << cuentaRedes("instagram", "conectada") << false;
        QTest::newRow("sin estado") << cuentaRedes("instagram", nullptr) << false;
        QTest::newRow("no elegida") << cuentaRedes("instagram", "pendiente", false) << false;
        QTest::newRow("sin guía") << cuentaRedes("instagram", "pendiente", true, false) << false;
    }
    void cuentasPorConectar()
    {
        QFETCH(Json, cuenta);
        QFETCH(bool, porConectar);
        QCOMPARE(redes::cuentaPorConectar(cuenta), porConectar);
    }

    void estadosDeCuenta()
    {
        QCOMPARE(redes::estadoCuenta(cuentaRedes("x", "conectada")), QStringLiteral("✅ Conectada"));
        QCOMPARE(redes::estadoCuenta(cuentaRedes("x", "pendiente")), QStringLiteral("⏳ Falta conectarla: sigue la guía"));
        // With no estado at all, a sesion of "ok" is enough to show the account as connected.
        QCOMPARE(redes::estadoCuenta(Json{{"sesion", "ok"}}), QStringLiteral("✅ Conectada"));
        // A state the client doesn't know falls back to a general pending text, so the raw code
        // never reaches the screen in this case.
        QCOMPARE(redes::estadoCuenta(Json{{"estado", "rara"}}), QStringLiteral("⏳ Pendiente de conectar"));
    }

    // The password is checked first; user or login is enough; blanks around the password stay.
    void accesoDeLaGuia()
    {
        // The arguments go password, user, login. A user is given here, so the password is the
        // only thing missing.
        QCOMPARE(redes::faltaEnAcceso(QString(), QStringLiteral("@bar"), QString()), QStringLiteral("Pon la contraseña."));
        // A user made only of blanks counts as empty, so the request for a user or login appears
        // even though the field isn't strictly empty.
        QCOMPARE(redes::faltaEnAcceso(QStringLiteral(" x "), QStringLiteral("  "), QString()),
                 QStringLiteral("Pon tu usuario o el correo o teléfono con el que entras."));
        // A result that tests as false means nothing is missing.
        QVERIFY(!redes::faltaEnAcceso(QStringLiteral("x"), QString(), QStringLiteral("a@b.es")));
        QVERIFY(!redes::faltaEnAcceso(QStringLiteral("x"), QStringLiteral("@bar"), QString()));
        // Each text has blanks around it to show which ones are trimmed: user, login and notes
        // lose them, while the password keeps them because they may be part of it.
        const Json caja = redes::cuerpoCaja(QStringLiteral("instagram"), QStringLiteral(" @bar "), QStringLiteral(" a@b.es"), QStringLiteral(" se cret "),
                                            QStringLiteral("no_se"), QStringLiteral(" de tarde "));
        // Compares the serialised text, so the order of the keys counts as well as their values.
        // Reordering the fields in the body would fail here.
        QCOMPARE(caja.dump(), std::string(R"({"red":"instagram","como":"caja","usuario":"@bar","acceso":"a@b.es","secreto":" se cret ","codigo":"no_se","notas":"de tarde"})"));
        // Only outer blanks go: " 600 1 " becomes "600 1". A time made of blanks drops the cuando
        // key instead of sending it empty.
        QCOMPARE(redes::cuerpoLlamada(QStringLiteral("tiktok"), QStringLiteral(" 600 1 "), QStringLiteral("  ")).dump(),
                 std::string(R"({"red":"tiktok","como":"llamada","telefono":"600 1"})"));
        QCOMPARE(redes::cuerpoLlamada(QStringLiteral("tiktok"), QStringLiteral("600"), QStringLiteral(" tardes ")).dump(),
                 std::string(R"({"red":"tiktok","como":"llamada","telefono":"600","cuando":"tardes"})"));
    }

    // Ticking again moves a network to the end; user names go in the accounts' order, trimmed.
    void ordenDeLasCuentas()
    {
        const Json cuentas = Json::array({cuentaRedes("instagram", "pendiente"), cuentaRedes("tiktok", nullptr, false), cuentaRedes("facebook", "conectada")});
        // The starting order takes just the accounts already chosen, in the order received, so
        // tiktok is left out.
        redes::Elegidas elegidas(cuentas);
        QCOMPARE(elegidas.orden(), (QStringList{QStringLiteral("instagram"), QStringLiteral("facebook")}));
        // The order goes from instagram, facebook to facebook, then facebook, tiktok, and finally
        // facebook, tiktok, instagram. Unticking forgets the old place, which is why instagram
        // doesn't return to the front.
        elegidas.poner(QStringLiteral("instagram"), false);
        elegidas.poner(QStringLiteral("tiktok"), true);
        elegidas.poner(QStringLiteral("instagram"), true);
        // The two parts of the body follow different orders: redes goes by ticking, usuarios by
        // this list. An empty user name is still sent, as tiktok shows.
        const Json c = redes::cuerpoCuentas(elegidas, {{QStringLiteral("instagram"), QStringLiteral(" @bar ")},
                                                       {QStringLiteral("tiktok"), QString()},
                                                       {QStringLiteral("facebook"), QStringLiteral("bar")}});
        QCOMPARE(c.dump(), std::string(R"({"redes":["facebook","tiktok","instagram"],"usuarios":{"instagram":"@bar","tiktok":"","facebook":"bar"}})"));
        elegidas.poner(QStringLiteral("facebook"), false);
        elegidas.poner(QStringLiteral("tiktok"), false);
        elegidas.poner(QStringLiteral("instagram"), false);
        // With nothing chosen the body still carries both keys, as an empty list and an empty
        // object, not null.
        QCOMPARE(redes::cuerpoCuentas(elegidas, {}).dump(), std::string(R"({"redes":[],"usuarios":{}})"));
    }

    void bloquesDeLaSeccion_data()
    {
        QTest::addColumn<Json>("estado");
        QTest::addColumn<bool>("puedeVincular");
        QTest::addColumn<QStringList>("bloques");
        const Json guias{{"instagram", Json{{"nombre", "Instagram"}}}};
        const Json aprobar = Json::array({Json{{"id", 1}}, Json{{"id", 2}}});
        // Being unlinked wins over the rest: the posts to approve and the calendar are in the
        // answer but give no block.
        QTest::newRow("sin vincular, con todo lo demás")
            << Json{{"vinculado", false}, {"para_aprobar", aprobar}, {"calendario", 1}} << false << QStringList{QStringLiteral("no-vinculado")};
        // An answer without the vinculado key counts as not linked. The link block is added only
        // for someone who may link.
        QTest::newRow("sin vincular, quien puede unir") << Json::object() << true << QStringList{QStringLiteral("no-vinculado"), QStringLiteral("vincular")};
        // Once linked, the permission to link adds nothing, and a section with no other block says
        // so with "nada".
        QTest::newRow("vinculado y vacío") << Json{{"vinculado", true}} << true << QStringList{QStringLiteral("nada")};
        // The comparison covers the order of the blocks on screen too. An empty uso object is
        // enough for its block: the key being there matters, not its content.
        QTest::newRow("todo, quien decide")
            << Json{{"vinculado", true},
                    {"puede_decidir", true},
                    {"cuentas", Json::array({cuentaRedes("instagram", "pendiente")})},
                    {"guias", guias},
                    {"uso", Json::object()},
                    {"calendario", nullptr},
                    {"redes", Json::array({Json{{"nombre", "Instagram"}}})},
                    {"para_aprobar", aprobar},
                    {"proximos", Json::array({Json::object()})},
                    {"publicados", Json::array({Json::object()})}}
            << false
            << QStringList{QStringLiteral("conectar"), QStringLiteral("uso"), QStringLiteral("entradas"), QStringLiteral("cifras"),
                           QStringLiteral("aprobar"), QStringLiteral("aprobar-todas"), QStringLiteral("decidir"), QStringLiteral("proximos"),
                           QStringLiteral("publicados")};
        // The same pending account, guide and two posts as above, but without puede_decidir. The
        // posts are still listed; connecting, approving all and deciding disappear.
        QTest::newRow("sin decidir: ni conectar ni botones")
            << Json{{"vinculado", true}, {"cuentas", Json::array({cuentaRedes("instagram", "pendiente")})}, {"guias", guias}, {"para_aprobar", aprobar}}
            << false << QStringList{QStringLiteral("aprobar")};
        // Approving all needs more than one post: the two above give that block, the single one
        // here doesn't, though its own decision buttons stay.
        QTest::newRow("una para aprobar: sin aprobar todas")
            << Json{{"vinculado", true}, {"puede_decidir", true}, {"para_aprobar", Json::array({Json{{"id", 1}}})}} << false
            << QStringList{QStringLiteral("aprobar"), QStringLiteral("decidir")};
        // Waiting in "en_marcha", or a network with no guide, is not to connect.
        QTest::newRow("en marcha o sin guía")
            << Json{{"vinculado", true},
                    {"puede_decidir", true},
                    {"cuentas", Json::array({cuentaRedes("instagram", "en_marcha"), cuentaRedes("tiktok", "caida")})},
                    {"guias", guias}}
            << false << QStringList{QStringLiteral("nada")};
    }
    void bloquesDeLaSeccion()
    {
        QFETCH(Json, estado);
        QFETCH(bool, puedeVincular);
        QFETCH(QStringList, bloques);
        QCOMPARE(redes::bloques(estado, puedeVincular), bloques);
    }
};

// The test class is declared in a .cpp, so the moc output has to be included after it; without
// that include the Q_OBJECT code would be missing at link time.
QTEST_MAIN(PruebaReglasRedes)
#include "prueba_reglas_redes.moc"
