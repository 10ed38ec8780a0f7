// What the books' pages decide from an answer, without widgets: month keys, tiles and their colours,
// rows, the expense's data and the minutes typed by hand.
#include <QtTest>

#include "idioma.h"
#include "pantallas/pagos/gastos.h"
#include "pantallas/pagos/horas.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "pantallas/pagos/prevision.h"
#include "pantallas/pagos/trimestre.h"
#include "tema.h"

namespace {

// Gives the colour as "#rrggbb" text, or "-" when the tile sets none, so that a missing colour can
// be compared like any other value.
QString colorLibros(const std::optional<QColor>& c) { return c ? c->name() : QStringLiteral("-"); }

// Flattens each tile to "label=value|note|colour", for example "Queda=899,50 €|IVA incluido|-".
// Two bars in a row mean an empty note. One list comparison then covers the order, the texts and
// the colours together.
QStringList resumenCifras(const QList<CifraLibro>& cifras)
{
    QStringList r;
    for (const CifraLibro& c : cifras)
        r << c.etiqueta + QLatin1Char('=') + c.valor + QLatin1Char('|') + c.nota + QLatin1Char('|') + colorLibros(c.color);
    return r;
}

} // namespace

// Several slots bear the name of the function they test. Inside the class the plain name would
// find the slot, which takes no arguments, so those functions are called with a leading "::".
class PruebaLibros : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected labels and number formats are Spanish, so the language is set before each row.
    void init() { Idioma::poner(QStringLiteral("es")); }

    void claveMes_data()
    {
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("anterior");
        QTest::newRow("marzo") << QDate(2025, 3, 31) << "2025-03" << "2025-02";
        // One month back from January must also change the year: 2025-01 gives 2024-12.
        QTest::newRow("enero") << QDate(2025, 1, 15) << "2025-01" << "2024-12";
        QTest::newRow("diciembre") << QDate(2026, 12, 1) << "2026-12" << "2026-11";
    }
    void claveMes()
    {
        QFETCH(QDate, dia);
        QFETCH(QString, clave);
        QFETCH(QString, anterior);
        // The day is brought to the 1st before any month is added or taken away: 31 March becomes
        // 1 March, and one month less is 1 February.
        const QDate mes = primeroDeMes(dia);
        QCOMPARE(mes.day(), 1);
        QCOMPARE(::claveMes(mes), clave);
        QCOMPARE(::claveMes(mes.addMonths(-1)), anterior);
    }

    // Collected always green; expenses amber only above 0; what is left red only below 0.
    void cifrasMes_data()
    {
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QStringList>("cifras");
        // The expected colours come from the same constants as the app's, so a change of shade in
        // the theme does not break these rows.
        const QString verde = QColor(Colores::verde).name();
        const QString ambar = QColor(Colores::ambar).name();
        const QString rojo = QColor(Colores::rojo).name();
        QTest::newRow("normal") << R"({"cobrado": 1200, "gastos": 300.5, "beneficio": 899.5, "minutos": 95})"
                                << QStringList{"Cobrado=1.200\u00A0€||" + verde, "Gastos=300,50\u00A0€||" + ambar, "Queda=899,50\u00A0€|IVA incluido|-",
                                               "Horas=1 h 35 min||-"};
        QTest::newRow("sin gastos, a cero") << R"({"cobrado": 0, "gastos": 0, "beneficio": 0, "minutos": 0})"
                                            << QStringList{"Cobrado=0\u00A0€||" + verde, "Gastos=0\u00A0€||-", "Queda=0\u00A0€|IVA incluido|-", "Horas=0 min||-"};
        // The result of -150 turns its tile red. The minutes are left out of this answer and read
        // as 0 min.
        QTest::newRow("pérdidas") << R"({"cobrado": 100, "gastos": 250, "beneficio": -150})"
                                  << QStringList{"Cobrado=100\u00A0€||" + verde, "Gastos=250\u00A0€||" + ambar, "Queda=-150\u00A0€|IVA incluido|" + rojo,
                                                 "Horas=0 min||-"};
        // A missing euro figure shows a dash, not 0, so that "not known" differs from "nothing".
        // The missing expenses get no amber, and the missing minutes still read 0 min.
        QTest::newRow("vacío") << "{}" << QStringList{"Cobrado=—||" + verde, "Gastos=—||-", "Queda=—|IVA incluido|-", "Horas=0 min||-"};
    }
    void cifrasMes()
    {
        QFETCH(QString, mes);
        QFETCH(QStringList, cifras);
        QCOMPARE(resumenCifras(::cifrasMes(Json::parse(mes.toStdString()))), cifras);
    }

    // One table serves the three row builders: tipo picks the builder and dato is the entry it
    // receives. The same four fields of the resulting row are compared for all of them.
    void filas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("dato");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("pie");
        QTest::addColumn<bool>("tocable");
        // The only row here that can be tapped, and the only one whose expense has a ticket.
        QTest::newRow("gasto con todo")
            << "gasto"
            << R"({"id": 5, "concepto": "Papel", "categoria_texto": "Material", "fecha": "2025-03-07", "proveedor": "Papelería Sol", "cliente": "Bar Pili", "importe": 12.5, "ticket": true})"
            << QStringList{"Material · 07/03/2025", "Papelería Sol", "Bar Pili"} << "12,50\u00A0€" << "" << true;
        // A missing supplier or client leaves no blank line behind: just the category and date
        // remain.
        QTest::newRow("gasto sin ticket") << "gasto"
                                          << R"({"id": 6, "concepto": "Luz", "categoria_texto": "Suministros", "fecha": "2025-03-01", "importe": 80})"
                                          << QStringList{"Suministros · 01/03/2025"} << "80\u00A0€" << "" << false;
        // Expenses and minutes at 0 are dropped from the line, and without "por_hora" the foot
        // stays empty.
        QTest::newRow("cliente solo cobrado") << "cliente" << R"({"nombre": "Bar Pili", "ingresos": 900, "gastos": 0, "minutos": 0, "beneficio": 900})"
                                              << QStringList{"Cobrado 900\u00A0€"} << "900\u00A0€" << "" << false;
        // The amount on the right is the profit of 800, not the 900 collected. The foot shows the
        // hourly figure, which fits the data: 800 over 120 minutes is 400 an hour.
        QTest::newRow("cliente con todo")
            << "cliente" << R"({"nombre": "Bar Pili", "ingresos": 900, "gastos": 100, "minutos": 120, "beneficio": 800, "por_hora": 400})"
            << QStringList{"Cobrado 900\u00A0€ · gastos 100\u00A0€ · 2 h"} << "800\u00A0€" << "400\u00A0€/h" << false;
        // A start date that cannot be read adds no line and does not spoil the row, which still
        // shows its 30 min.
        QTest::newRow("horas sin cliente ni nota") << "horas" << R"({"id": 1, "servicio": "Web", "inicio": "no es una fecha", "minutos": 30})"
                                                   << QStringList{} << "30 min" << "" << false;
        QTest::newRow("horas con nota") << "horas" << R"({"id": 1, "servicio": "Web", "cliente": "Bar Pili", "nota": "Portada", "minutos": 95})"
                                        << QStringList{"Bar Pili", "Portada"} << "1 h 35 min" << "" << false;
    }
    void filas()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, dato);
        QFETCH(QStringList, lineas);
        QFETCH(QString, importe);
        QFETCH(QString, pie);
        QFETCH(bool, tocable);
        const Json d = Json::parse(dato.toStdString());
        // A tipo other than "gasto" and "cliente" falls through to filaHoras, so a new kind of row
        // needs its own branch here.
        const FilaLibro f = tipo == QLatin1String("gasto") ? filaGasto(d) : tipo == QLatin1String("cliente") ? filaClienteLibro(d) : filaHoras(d);
        QCOMPARE(f.lineas, lineas);
        QCOMPARE(f.importe, importe);
        QCOMPARE(f.pie, pie);
        QCOMPARE(f.tocable, tocable);
    }

    void iconos()
    {
        QCOMPARE(filaGasto(Json{{"ticket", true}}).icono, QStringLiteral("receipt_long"));
        // Only a real boolean counts as having a ticket; the text "true" gets the plain receipt
        // icon.
        QCOMPARE(filaGasto(Json{{"ticket", "true"}}).icono, QStringLiteral("receipt"));
        QCOMPARE(filaHoras(Json{{"en_marcha", true}}).colorIcono, QColor(Colores::verde));
        // A stopped one has no colour of its own: it is drawn in the text's.
        QVERIFY(!filaHoras(Json{{"en_marcha", false}}).colorIcono.isValid());
    }

    // The data sent: every value a text, two decimals with a point, the VAT only with the rates' map.
    void datosGasto_data()
    {
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<bool>("conIva");
        QTest::addColumn<QString>("tipoIva");
        QTest::addColumn<QString>("proveedor");
        QTest::addColumn<QString>("nif");
        QTest::addColumn<QString>("servicio");
        QTest::addColumn<QString>("datos");
        // The date fragment common to the expected bodies. It goes after the category and before
        // the optional keys, because the whole text is compared and the order of the keys matters.
        const QString base = R"("fecha":"2025-03-07")";
        // With a comma present the dot marks thousands, so "1.234,50 €" becomes "1234.50". The
        // concept loses its outer spaces. The rate of 21 is not sent, because conIva is false.
        QTest::newRow("miles y coma") << "1.234,50\u00A0€" << "  Papel  " << "material" << false << "21" << "" << "" << ""
                                      << R"({"concepto":"Papel","importe":"1234.50","categoria":"material",)" + base + "}";
        // Here the dot is the decimal mark, and the amount is filled up to two decimals: "12.5"
        // gives "12.50".
        QTest::newRow("decimal con punto") << "12.5" << "Taxi" << "otros" << false << "21" << "" << "" << ""
                                           << R"({"concepto":"Taxi","importe":"12.50","categoria":"otros",)" + base + "}";
        // A supplier made only of spaces counts as empty, so its key is left out instead of being
        // sent blank.
        QTest::newRow("iva sin tocar") << "40" << "Tinta" << "otros" << true << "21" << "  " << "" << ""
                                       << R"({"concepto":"Tinta","importe":"40.00","categoria":"otros",)" + base + R"(,"tipo_iva":"21"})";
        QTest::newRow("proveedor y nif") << "40" << "Tinta" << "otros" << true << "10" << " Papelería Sol " << " B123 " << ""
                                         << R"({"concepto":"Tinta","importe":"40.00","categoria":"otros",)" + base
                                                + R"(,"tipo_iva":"10","proveedor":"Papelería Sol","nif_proveedor":"B123"})";
        // The service's numeric id 101 is sent as the text "101", and its name is not sent.
        QTest::newRow("con servicio") << "9,99" << "Dominio" << "web" << false << "21" << "" << "" << R"({"id": 101, "nombre": "Web"})"
                                      << R"({"concepto":"Dominio","importe":"9.99","categoria":"web",)" + base + R"(,"servicio":"101"})";
        QTest::newRow("cero") << "0" << "Papel" << "otros" << false << "21" << "" << "" << "" << "";
        QTest::newRow("negativo") << "-5" << "Papel" << "otros" << false << "21" << "" << "" << "" << "";
        QTest::newRow("letras") << "abc" << "Papel" << "otros" << false << "21" << "" << "" << "" << "";
        // Written with two decimals it would be "0.00": no expense.
        QTest::newRow("se redondea a nada") << "0,004" << "Papel" << "otros" << false << "21" << "" << "" << "" << "";
        // Half a cent rounds up to "0.01" and is accepted, so the limit lies between this row and
        // the 0,004 above.
        QTest::newRow("medio céntimo sube") << "0,005" << "Papel" << "otros" << false << "21" << "" << "" << ""
                                            << R"({"concepto":"Papel","importe":"0.01","categoria":"otros",)" + base + "}";
        QTest::newRow("concepto en blanco") << "12" << "   " << "otros" << false << "21" << "" << "" << "" << "";
    }
    void datosGasto()
    {
        QFETCH(QString, importe);
        QFETCH(QString, concepto);
        QFETCH(QString, categoria);
        QFETCH(bool, conIva);
        QFETCH(QString, tipoIva);
        QFETCH(QString, proveedor);
        QFETCH(QString, nif);
        QFETCH(QString, servicio);
        QFETCH(QString, datos);
        EntradaGasto e;
        e.importe = importe;
        e.concepto = concepto;
        e.categoria = categoria;
        // Fixed for all rows, and it must match the date in the base text of the data function.
        e.fecha = QDate(2025, 3, 7);
        e.conIva = conIva;
        e.tipoIva = tipoIva;
        e.proveedor = proveedor;
        e.nif = nif;
        // An empty column means that no service was chosen. The field is then left unset, since an
        // empty text is not valid JSON to parse.
        if (!servicio.isEmpty())
            e.servicio = Json::parse(servicio.toStdString());
        const std::optional<Json> d = ::datosGasto(e);
        // An empty expected text means that the input must be refused: the function returns no
        // data at all, not a partial object.
        if (datos.isEmpty()) {
            QVERIFY(!d);
            return;
        }
        QVERIFY(d);
        QCOMPARE(QString::fromStdString(d->dump()), datos);
    }

    void minutosEscritos_data()
    {
        QTest::addColumn<QString>("texto");
        // Here -1 stands for "no value", matching the value_or(-1) in the test.
        QTest::addColumn<qint64>("minutos");
        // Outer spaces are ignored, and only whole minutes above 0 are taken: "1,5" is refused,
        // not rounded or cut to 1.
        QTest::newRow("45") << " 45 " << qint64(45);
        QTest::newRow("coma") << "1,5" << qint64(-1);
        QTest::newRow("letras") << "media hora" << qint64(-1);
        QTest::newRow("cero") << "0" << qint64(-1);
        QTest::newRow("negativo") << "-5" << qint64(-1);
        QTest::newRow("vacío") << "" << qint64(-1);
    }
    void minutosEscritos()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, minutos);
        QCOMPARE(::minutosEscritos(texto).value_or(-1), minutos);
    }

    void primeraEnMarcha()
    {
        // Entry 1 has no "en_marcha" and is skipped. Entries 2 and 3 both run, so a result of 2
        // proves that the first in the list wins.
        const Json horas = Json::parse(R"([{"id": 1, "minutos": 5}, {"id": 2, "en_marcha": true, "minutos": 95}, {"id": 3, "en_marcha": true}])");
        QCOMPARE(json::entero(*::primeraEnMarcha(horas), "id"), 2);
        // The text "true" does not make an entry running, so nothing is found.
        QVERIFY(!::primeraEnMarcha(Json::parse(R"([{"id": 1, "en_marcha": "true"}])")));
    }

    // Every euro figure "—" when absent except the VAT difference; counts 0; green unless losses.
    void cifrasTrimestre_data()
    {
        QTest::addColumn<QString>("totales");
        QTest::addColumn<QStringList>("cifras");
        const QString verde = QColor(Colores::verde).name();
        const QString rojo = QColor(Colores::rojo).name();
        const QString azul = QColor(Colores::azul).name();
        const QString ambar = QColor(Colores::ambar).name();
        // The two "Base" tiles share a label and are told apart by position: the first counts
        // invoices, the second expenses. The last tile is green although its figure is missing,
        // because only a result below 0 turns it red.
        QTest::newRow("sin totales") << "{}"
                                     << QStringList{"Base=—|0 factura(s)|-", "IVA repercutido=—||" + azul,
                                                    "Base=—|0 gasto(s) · 0 con ticket|-", "IVA soportado=—||" + ambar,
                                                    "IVA (repercutido − soportado)=0\u00A0€||-", "Ingresos − gastos=—|Bases, sin IVA|" + verde};
        // The figures agree with each other: 210 - 315 = -105 and 1000 - 1500 = -500. The negative
        // VAT difference keeps no colour of its own, while the negative result turns red.
        QTest::newRow("pérdidas")
            << R"({"ingresos_base": 1000, "facturas": 3, "iva_repercutido": 210, "gastos_base": 1500, "gastos": 7, "tickets": 5, "iva_soportado": 315, "iva_diferencia": -105, "rendimiento": -500})"
            << QStringList{"Base=1.000\u00A0€|3 factura(s)|-", "IVA repercutido=210\u00A0€||" + azul, "Base=1.500\u00A0€|7 gasto(s) · 5 con ticket|-",
                           "IVA soportado=315\u00A0€||" + ambar, "IVA (repercutido − soportado)=-105\u00A0€||-",
                           "Ingresos − gastos=-500\u00A0€|Bases, sin IVA|" + rojo};
    }
    void cifrasTrimestre()
    {
        QFETCH(QString, totales);
        QFETCH(QStringList, cifras);
        QCOMPARE(resumenCifras(::cifrasTrimestre(Json::parse(totales.toStdString()))), cifras);
    }

    void avisosTrimestre_data()
    {
        QTest::addColumn<QString>("totales");
        QTest::addColumn<QStringList>("avisos");
        // A count of 0 and a missing count, here "cobros_sin_factura", both give no warning.
        QTest::newRow("ninguno") << R"({"gastos_sin_ticket": 0, "iva_supuesto": 0})" << QStringList{};
        // The warnings come in a fixed order, each with its own count: tickets, then assumed VAT,
        // then payments without an invoice.
        QTest::newRow("todos")
            << R"({"gastos_sin_ticket": 2, "iva_supuesto": 1, "cobros_sin_factura": 4})"
            << QStringList{"2 gasto(s) sin foto del ticket.", "En 1 gasto(s) no consta el IVA: se supone el general (21 %).",
                           "4 cobro(s) sin factura emitida (van en una hoja aparte)."};
        QTest::newRow("solo cobros") << R"({"cobros_sin_factura": 1})"
                                     << QStringList{"1 cobro(s) sin factura emitida (van en una hoja aparte)."};
    }
    void avisosTrimestre()
    {
        QFETCH(QString, totales);
        QFETCH(QStringList, avisos);
        QCOMPARE(::avisosTrimestre(Json::parse(totales.toStdString())), avisos);
    }

    // Not a number counts as 0; a month line names only what is above 0.
    void prevision()
    {
        // The text "12" is not converted to a number, so it shows as 0 and not as 12.
        QCOMPARE(eurosPrevision(Json("12")), QStringLiteral("0\u00A0€"));
        QCOMPARE(eurosPrevision(Json()), QStringLiteral("0\u00A0€"));
        QCOMPARE(eurosPrevision(Json(49.5)), QStringLiteral("49,50\u00A0€"));
        // The "a_mano" of 0 drops out together with its separator, so no double dot is left
        // between the two parts that remain.
        QCOMPARE(lineaMesPrevision(Json::parse(R"({"seguro": 300, "a_mano": 0, "cobrado": 40})")),
                 QStringLiteral("Seguro 300\u00A0€ · ya cobrado 40\u00A0€"));
        QCOMPARE(lineaMesPrevision(Json::parse(R"({"seguro": 300, "a_mano": 20, "pedido": 10, "cobrado": 0})")),
                 QStringLiteral("Seguro 300\u00A0€ · a mano 20\u00A0€ · pedido 10\u00A0€"));
        // "Seguro" is the exception: it stays even at 0, so a month without data still has a line
        // to show.
        QCOMPARE(lineaMesPrevision(Json::object()), QStringLiteral("Seguro 0\u00A0€"));
    }
};

#include "prueba_libros.moc"
QTEST_MAIN(PruebaLibros)
