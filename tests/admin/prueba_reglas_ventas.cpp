/*
 * Checks the exact text that the `admin` helpers build for the money and sales screens: URLs, JSON
 * bodies and the lines shown in Spanish, Catalan or English. Each test hands a value or a parsed
 * record straight to a helper and compares the whole result, so key order, spacing and number
 * format all count. Where a test has a `_data` slot, Qt Test fills its rows first and then runs
 * the slot of the same name once per row. The language held by Idioma is the one state the tests
 * share, and it is set again before each run.
 */
#include <QtTest>

#include "idioma.h"
#include "pantallas/admin/catalogo_admin.h"
#include "pantallas/admin/codigos.h"
#include "pantallas/admin/mejoras_precios.h"
#include "pantallas/admin/pagos_admin.h"
#include "pantallas/admin/servidor_ventas.h"
#include "tema.h"

// The money and sales screens' decisions without widgets: paths, typed amounts and the bodies sent.
class PruebaReglasVentas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so a test that switches to "en" or
    // "ca" cannot change the texts the next one expects.
    void init() { Idioma::poner(QStringLiteral("es")); }

    // The paths are already computed while the rows are built, which Qt Test does before init()
    // runs; rutas() only compares the two columns.
    void rutas_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("esperada");
        // An empty search still goes as `q=`, unlike an empty state, which takes its key with it.
        QTest::newRow("pending") << admin::rutaPagos(QStringLiteral("pendiente"), QString()) << "/admin/pagos?estado=pendiente&q=";
        // "Todos" leaves `estado` and its "&" out; the search is trimmed and one query value.
        QTest::newRow("all") << admin::rutaPagos(QString(), QStringLiteral(" Ana & Co ")) << "/admin/pagos?q=Ana+%26+Co";
        // The action is appended as it stands, so the caller supplies its leading slash.
        QTest::newRow("refund") << admin::rutaPago(12, QStringLiteral("/devolver")) << "/admin/pagos/12/devolver";
        // Keys from the server are one path segment each.
        QTest::newRow("plan key") << admin::rutaPlan(Json("web pro/x?y")) << "/admin/catalogo/planes/web%20pro%2Fx%3Fy";
        // A numeric key is written as plain digits, so Json(14) gives `14` with no quotes or
        // decimals.
        QTest::newRow("pack id") << admin::rutaPack(Json(14)) << "/admin/catalogo/packs/14";
        // No percentage means no query string at all, not an empty `porcentaje=`.
        QTest::newRow("no preview") << admin::rutaPrecios(std::nullopt) << "/equipo/precios";
        // A whole number keeps ".0"; a decimal goes with a point.
        QTest::newRow("whole percentage") << admin::rutaPrecios(3.0) << "/equipo/precios?porcentaje=3.0";
        QTest::newRow("decimal percentage") << admin::rutaPrecios(2.5) << "/equipo/precios?porcentaje=2.5";
        // A small value has to keep its plain digits rather than turn into exponent form.
        QTest::newRow("small percentage") << admin::rutaPrecios(0.0001) << "/equipo/precios?porcentaje=0.0001";
        // The key sits in the middle of the path here. An unescaped `?` would start the query
        // there and `/cancelar` would no longer be part of the path.
        QTest::newRow("cancel rise") << admin::rutaSubida(Json("7?x")) << "/equipo/precios/7%3Fx/cancelar";
        QTest::newRow("switch off code") << admin::rutaCodigo(Json(3)) << "/equipo/codigos/3/desactivar";
    }
    void rutas()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, esperada);
        QCOMPARE(ruta, esperada);
    }

    // A typed amount: blank is none, the Spanish forms read, anything else (also "inf") is an error.
    void importes_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("valor"); // null: no amount
        QTest::addColumn<bool>("error");
        // Blank gives neither a value nor an error, which lets a caller tell "nothing typed" from
        // "typed but unreadable".
        QTest::newRow("blank") << "  " << QVariant() << false;
        QTest::newRow("comma") << "12,5" << QVariant(12.5) << false;
        // A point on its own is the decimal mark when two digits follow: " 12.50 " is trimmed and
        // reads as 12.5.
        QTest::newRow("point") << " 12.50 " << QVariant(12.5) << false;
        // Once there is a decimal comma, the point groups thousands: "1.234,50" drops the point
        // and reads as 1234.5.
        QTest::newRow("thousands and comma") << "1.234,50" << QVariant(1234.5) << false;
        QTest::newRow("letters") << "doce" << QVariant() << true;
        QTest::newRow("infinity") << "inf" << QVariant() << true;
        // 1e999 is beyond the range of a double, so it must end as an error and not as an infinite
        // amount.
        QTest::newRow("overflow") << "1e999" << QVariant() << true;
        // NaN compares false with every number, so a plain range check further on would not stop
        // it.
        QTest::newRow("nan") << "nan" << QVariant() << true;
    }
    void importes()
    {
        QFETCH(QString, texto);
        QFETCH(QVariant, valor);
        QFETCH(bool, error);
        const admin::ImporteEscrito i = admin::importeEscrito(texto);
        QCOMPARE(i.valor.has_value(), valor.isValid());
        if (i.valor)
            QCOMPARE(*i.valor, valor.toDouble());
        QCOMPARE(i.error, error);
    }

    void cuerposPago()
    {
        // The name is sent even when blank, as "", while an absent amount or date leaves its key
        // out.
        QCOMPARE(json::escribir(admin::cuerpoCambioPago(QStringLiteral("  "), std::nullopt, std::nullopt)), QByteArray(R"({"nombre":""})"));
        QCOMPARE(json::escribir(admin::cuerpoCambioPago(QStringLiteral(" Cuota "), 39.5, QDate(2027, 1, 9))),
                 QByteArray(R"({"nombre":"Cuota","importe":39.5,"fecha":"2027-01-09"})"));
        // The amount stays a floating-point number in the JSON, so 10 is written as 10.0.
        QCOMPARE(json::escribir(admin::cuerpoDevolucion(10, std::nullopt)), QByteArray(R"({"importe":10.0})"));
        // A reason made only of spaces counts as no reason and gives the same body as nullopt.
        QCOMPARE(json::escribir(admin::cuerpoDevolucion(10, QStringLiteral("   "))), QByteArray(R"({"importe":10.0})"));
        QCOMPARE(json::escribir(admin::cuerpoDevolucion(7.25, QStringLiteral(" Error "))), QByteArray(R"({"importe":7.25,"motivo":"Error"})"));
        // With no reason left the body is still an object, `{}`, not an empty payload.
        QCOMPARE(json::escribir(admin::cuerpoAnular(QStringLiteral(" "))), QByteArray("{}"));
        QCOMPARE(json::escribir(admin::cuerpoAnular(QStringLiteral(" Duplicado "))), QByteArray(R"({"motivo":"Duplicado"})"));
        // The text put in the edit field has the decimal comma and two decimals, but no thousands
        // point and no euro sign.
        QCOMPARE(admin::importeParaEditar(1234.5), QStringLiteral("1234,50"));
    }

    void accionesYFilas()
    {
        // A payment without `se_puede` offers no action, so a missing permission is read as a
        // refusal.
        QCOMPARE(admin::accionesPago(Json::object()), QStringList());
        // The order comes from the helper and not from the record: `anular` is written first here
        // but `editar` comes out first. Neither `devolver` (false) nor `pagado` (the number 1, not
        // true) gives an action.
        QCOMPARE(admin::accionesPago(Json::parse(R"({"se_puede":{"anular":true,"editar":true,"devolver":false,"pagado":1}})")),
                 (QStringList{"editar", "anular"}));
        const admin::FilaLista previsto = admin::filaPago(Json::parse(
            R"({"id":4,"nombre":"Plazo","servicio":{"nombre":"Tienda"},"estado":"pendiente","previsto":true,"fecha":"2027-01-15T09:30:00","importe":450})"));
        QCOMPARE(previsto.clave, QStringLiteral("pago-4"));
        // A planned payment reads "para el" plus its `fecha`, as day/month and time without the
        // year. The service name takes the first line.
        QCOMPARE(previsto.lineas, (QStringList{"Tienda", "pendiente · para el 15/01 09:30"}));
        QCOMPARE(previsto.cifra, QStringLiteral("450,00\u00A0€"));
        QCOMPARE(previsto.colorIcono, QColor(Colores::ambar));
        const admin::FilaLista cobrado = admin::filaPago(
            Json::parse(R"({"id":5,"estado":"anulado","fecha":"2026-11-01","pagado_at":"2026-11-03T10:00:00"})"));
        // When `pagado_at` is there it wins over `fecha`: the line says 03/11, not 01/11. With no
        // service there is just this one line.
        QCOMPARE(cobrado.lineas, QStringList{"anulado · 03/11 10:00"});
        QCOMPARE(cobrado.icono, QStringLiteral("block"));
        // A date without a time reads as midnight, hence 00:00. The method joins the collection
        // line, and a refunded amount adds a line of its own.
        QCOMPARE(admin::lineasPago(Json::parse(R"({"estado":"pagado","pagado_at":"2026-11-03","metodo":"Bizum","reembolsado":5})")),
                 (QStringList{"pagado", "Cobrado el 03/11 00:00 · Bizum", "Devuelto: 5,00\u00A0€"}));
    }

    // The change body per kind: the price key by kind, and what is left out or put to 0.
    void cuerpoCatalogo_data()
    {
        QTest::addColumn<Json>("entrada");
        QTest::addColumn<bool>("esPlan");
        QTest::addColumn<QStringList>("escrito"); // price, improvements, includes; empty: as loaded
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QByteArray>("cuerpo");
        // This record has both prices. The rows that use it expect the monthly one to decide the
        // kind, so `precio_anual` never reaches their bodies.
        const Json ambos = Json::parse(R"({"nombre":" Web ","precio_mes":39,"precio_anual":390,"mejoras_mes":2,"incluye":["A"]})");
        // Nothing is typed over the loaded record, yet the name comes out trimmed and the missing
        // `activo` is sent as true.
        QTest::newRow("both prices: monthly") << ambos << true << QStringList() << "Precio al mes (€)"
                                              << QByteArray(R"({"nombre":"Web","precio_mes":39.0,"mejoras_mes":2,"incluye":["A"],"activo":true})");
        // Only the yearly price is present, so the kind is yearly and 800,5 goes under
        // `precio_anual`. The unreadable "x" becomes 0 improvements, and blank lines drop out of
        // the includes.
        QTest::newRow("yearly") << Json::parse(R"({"nombre":"Pro","precio_anual":790,"activo":false})") << true
                                << QStringList{"800,5", "x", " uno \n\n  dos  \n"} << "Precio al año (€)"
                                << QByteArray(R"({"nombre":"Pro","precio_anual":800.5,"mejoras_mes":0,"incluye":["uno","dos"],"activo":false})");
        // An emptied price loses its key, so it is never sent as 0; improvements and includes are
        // sent as 0 and [].
        QTest::newRow("emptied") << ambos << true << QStringList{"", "", ""} << "Precio al mes (€)"
                                 << QByteArray(R"({"nombre":"Web","mejoras_mes":0,"incluye":[],"activo":true})");
        // Improvements are whole numbers: "2,5" is not cut down to 2 but counts as unreadable and
        // gives 0.
        QTest::newRow("decimal improvements") << ambos << true << QStringList{"39", "2,5", "A"} << "Precio al mes (€)"
                                              << QByteArray(R"({"nombre":"Web","precio_mes":39.0,"mejoras_mes":0,"incluye":["A"],"activo":true})");
        // A pack has one price key and no `mejoras_mes`, even though the record carries 3. "1.200"
        // has no comma, but three digits follow the point, so it reads as 1200.
        QTest::newRow("pack") << Json::parse(R"({"nombre":"Logo","precio":180,"mejoras_mes":3})") << false << QStringList{"1.200", "", "Tres"}
                              << "Precio (€, IVA incluido)" << QByteArray(R"({"nombre":"Logo","precio":1200.0,"incluye":["Tres"],"activo":true})");
    }
    // Follows the path of an edit: the record gives the kind, kind and record give the editable
    // texts, and kind and texts give the body. The `admin::` prefix on the last call is needed
    // because inside the class the bare name finds this slot.
    void cuerpoCatalogo()
    {
        QFETCH(Json, entrada);
        QFETCH(bool, esPlan);
        QFETCH(QStringList, escrito);
        QFETCH(QString, etiqueta);
        QFETCH(QByteArray, cuerpo);
        const admin::TipoCatalogo tipo = admin::tipoCatalogo(entrada, esPlan);
        QCOMPARE(admin::etiquetaPrecio(tipo), etiqueta);
        admin::EdicionCatalogo e = admin::edicionCatalogo(entrada, tipo);
        if (!escrito.isEmpty()) {
            e.precio = escrito.at(0);
            e.mejoras = escrito.at(1);
            e.incluye = escrito.at(2);
        }
        QCOMPARE(json::escribir(admin::cuerpoCatalogo(tipo, e)), cuerpo);
    }

    void lineasCatalogo()
    {
        QCOMPARE(admin::lineaPlan(Json::parse(R"({"precio_anual":790,"contratados":6,"activo":true,"cambiado":true})")),
                 QStringLiteral("790,00\u00A0€ / año · 6 lo tienen · cambiado"));
        // With both prices the monthly one is shown, as in the change body. A count of 0 is not
        // written out; the line ends in "no se vende" instead.
        QCOMPARE(admin::lineaPlan(Json::parse(R"({"precio_mes":39,"precio_anual":390,"contratados":0})")),
                 QStringLiteral("39,00\u00A0€ / mes · no se vende"));
        QCOMPARE(admin::lineaPack(Json::parse(R"({"precio":45,"categoria":"Diseño","activo":false})")),
                 QStringLiteral("45,00\u00A0€ · Diseño · oculto"));
    }

    // Every key but `codigo` only when it has a value; uses only as a whole number.
    void cuerpoCodigo_data()
    {
        QTest::addColumn<QStringList>("campos"); // code, percentage, amount, uses
        // An invalid QDate() stands for "no end date" in these rows.
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("only the code, empty") << QStringList{"  ", "", "", ""} << QDate() << QByteArray(R"({"codigo":""})");
        // Uses go as an integer, 50, while percentage and amount are floating point. Both decimal
        // marks read, and the date goes in year-month-day order.
        QTest::newRow("everything") << QStringList{" NAVIDAD10 ", "7,5", "12.5", " 50 "} << QDate(2027, 1, 6)
                                    << QByteArray(R"({"codigo":"NAVIDAD10","porcentaje":7.5,"importe":12.5,"usos_max":50,"hasta":"2027-01-06"})");
        // Unreadable figures vanish from the body without any sign; cifraIlegible() is the helper
        // that reports them.
        QTest::newRow("invalid numbers left out") << QStringList{"X", "diez", "inf", "2,5"} << QDate() << QByteArray(R"({"codigo":"X"})");
        QTest::newRow("amount with thousands") << QStringList{"X", "", "1.234,50", ""} << QDate() << QByteArray(R"({"codigo":"X","importe":1234.5})");
        QTest::newRow("uses as text") << QStringList{"X", "", "", "muchos"} << QDate() << QByteArray(R"({"codigo":"X"})");
    }
    void cuerpoCodigo()
    {
        QFETCH(QStringList, campos);
        QFETCH(QDate, hasta);
        QFETCH(QByteArray, cuerpo);
        // The fields are filled by position and the first four are all text, so reordering them in
        // the struct would still compile but swap their meaning.
        const admin::NuevoCodigo n{campos.at(0), campos.at(1), campos.at(2), campos.at(3),
                                   hasta.isValid() ? std::optional<QDate>(hasta) : std::nullopt};
        QCOMPARE(json::escribir(admin::cuerpoCodigo(n)), cuerpo);
    }

    // A figure typed that does not read is named by the message that refuses the save; blanks read as none.
    void cifraIlegible_data()
    {
        QTest::addColumn<QStringList>("campos"); // percentage, amount, uses
        QTest::addColumn<QString>("texto");      // what is refused; empty: nothing
        QTest::newRow("all blank") << QStringList{" ", "", ""} << QString();
        QTest::newRow("all read") << QStringList{"7,5", "1.234,50", " 50 "} << QString();
        QTest::newRow("percentage as a word") << QStringList{"diez", "", ""} << QStringLiteral("diez");
        // A number followed by a word is refused whole; it is not read as 12.
        QTest::newRow("amount that does not read") << QStringList{"", "12 euros", ""} << QStringLiteral("12 euros");
        // 2,5 would be a good percentage or amount, but uses must be whole.
        QTest::newRow("uses with a fraction") << QStringList{"", "", "2,5"} << QStringLiteral("2,5");
    }
    void cifraIlegible()
    {
        QFETCH(QStringList, campos);
        QFETCH(QString, texto);
        // The code and the end date are fixed because only the three figures are under test. No
        // result is turned into an empty string to match the "nothing refused" rows.
        const std::optional<admin::CifraIlegible> mal = admin::cifraIlegible({QStringLiteral("X"), campos.at(0), campos.at(1), campos.at(2), std::nullopt});
        QCOMPARE(mal ? mal->texto : QString(), texto);
    }

    void textosCodigo()
    {
        const Json decimal = Json::parse(R"({"codigo":"V","porcentaje":7.5,"usos":9,"usos_max":30,"descontado":52.4,"hasta":"2026-09-30"})");
        QCOMPARE(admin::tituloCodigo(decimal), QStringLiteral("V · 7,5\u00A0%"));
        // Cents show as two digits or not at all: 52.4 becomes 52,40 here, while 220 stays 220
        // further down.
        QCOMPARE(admin::lineaCodigo(decimal), QStringLiteral("9 / 30 usos · 52,40\u00A0€ descontados · hasta el 30/09/2026"));
        QCOMPARE(admin::tituloCodigo(Json::parse(R"({"codigo":"N","porcentaje":10})")), QStringLiteral("N · 10\u00A0%"));
        const Json importe = Json::parse(R"({"codigo":"B","importe":20,"usos":11,"descontado":220})");
        QCOMPARE(admin::tituloCodigo(importe), QStringLiteral("B · 20\u00A0€"));
        // Without `usos_max` there is a bare count and no "/ 30", and without `hasta` the last
        // part goes.
        QCOMPARE(admin::lineaCodigo(importe), QStringLiteral("11 usos · 220\u00A0€ descontados"));
        // The language is looked up on each call, so the same record now shows 7.5 with a point.
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(admin::tituloCodigo(decimal), QStringLiteral("V · 7.5\u00A0%"));
    }

    void textosMejorasPrecios()
    {
        const Json idea = Json::parse(R"({"cuenta_id":21,"plan":"pro","nombre":"Pili","plan_nombre":"Pro","precio_mes":39})");
        // The key joins account and plan, so two ideas for one account differ when their plans do.
        QCOMPARE(admin::claveIdea(idea), QStringLiteral("21-pro"));
        QCOMPARE(admin::tituloIdea(idea), QStringLiteral("Pili → Pro · 39\u00A0€/mes"));
        // Without a price the whole " · 39 €/mes" part is dropped.
        QCOMPARE(admin::tituloIdea(Json::parse(R"({"nombre":"Pili","plan_nombre":"Pro"})")), QStringLiteral("Pili → Pro"));
        // Unlike a blank refund reason, a blank text is still sent, as "".
        QCOMPARE(json::escribir(admin::cuerpoEnviarIdea(idea, QStringLiteral("  "))), QByteArray(R"({"cuenta_id":21,"plan":"pro","texto":""})"));
        QCOMPARE(admin::lineaVistaPrecio(Json::parse(
                     R"({"precio_antes":39,"precio_nuevo":40.17,"periodicidad":"mensual","aplicar_desde":"2025-06-01"})")),
                 QStringLiteral("39\u00A0€ → 40,17\u00A0€ al mes · desde el 01/06/2025"));
        // Only the scheduled rise gets the verb "Cancelar"; the other two states give a word for
        // how it ended.
        QCOMPARE(admin::finalSubida(Json::parse(R"({"estado":"programada"})")), QStringLiteral("Cancelar"));
        QCOMPARE(admin::finalSubida(Json::parse(R"({"estado":"cancelada"})")), QStringLiteral("Cancelada"));
        QCOMPARE(admin::finalSubida(Json::parse(R"({"estado":"aplicada"})")), QStringLiteral("Terminada"));
    }

    // A rise's counts each with its word in the number it takes: one client told, one service reached.
    void lineaSubida_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("subida");
        QTest::addColumn<QString>("linea");
        QTest::newRow("varios") << "es" << R"({"avisados":12,"aplicados":3,"servicios":20})" << QStringLiteral("12 avisados · 3 de 20 aplicados");
        // Each word agrees with its own number: "avisado" with 1 told, "aplicados" with the 6
        // services.
        QTest::newRow("un avisado") << "es" << R"({"avisados":1,"aplicados":0,"servicios":6})" << QStringLiteral("1 avisado · 0 de 6 aplicados");
        // "Aplicado" follows the total of services, 1, and not the 0 already applied.
        QTest::newRow("un servicio") << "es" << R"({"avisados":2,"aplicados":0,"servicios":1})" << QStringLiteral("2 avisados · 0 de 1 aplicado");
        QTest::newRow("uno y uno") << "es" << R"({"avisados":1,"aplicados":1,"servicios":1})" << QStringLiteral("1 avisado · 1 de 1 aplicado");
        QTest::newRow("un avisado, en catalán") << "ca" << R"({"avisados":1,"aplicados":0,"servicios":6})" << QStringLiteral("1 avisat · 0 de 6 aplicats");
        QTest::newRow("un servicio, en catalán") << "ca" << R"({"avisados":3,"aplicados":1,"servicios":1})" << QStringLiteral("3 avisats · 1 de 1 aplicat");
        // The English words do not change with the number.
        QTest::newRow("uno, en inglés") << "en" << R"({"avisados":1,"aplicados":0,"servicios":1})" << QStringLiteral("1 told · 0 of 1 applied");
    }
    void lineaSubida()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, subida);
        QFETCH(QString, linea);
        // This replaces the Spanish set by init() and must come before the line is built.
        Idioma::poner(idioma);
        QCOMPARE(admin::lineaSubida(Json::parse(subida.toStdString())), linea);
    }
};

// Supplies main() and runs the slots. The .moc include below it is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(PruebaReglasVentas)
#include "prueba_reglas_ventas.moc"
