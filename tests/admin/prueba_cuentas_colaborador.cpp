/*
 * Drives the collaborator accounts page against a fake server and checks what it asks for, shows
 * and sends, plus the month and text helpers it relies on. Each page test goes through the same
 * steps: init() fixes the clock and builds a new screen, abrir() loads the canned replies and
 * opens the page, then the test clicks controls by object name and counts the requests the server
 * received. The pinned date is what makes 2026-01 the starting month in every expected route and
 * body. Tests that expect no request first wait for the environment to go quiet, since a count of
 * zero would also hold before anything had happened.
 */
#include <QtTest>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "formato.h"
#include "api.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/cuentas_colaborador.h"
#include "reloj.h"
#include "soporte.h"

// What the agency owes its collaborators: the month in every request, the cards and the two writes.
class PruebaCuentasColaborador : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // The expected values elsewhere depend on these numbers: 31 has a rate and 150.5 pending, so
    // its prompts start filled in, while 32 has no rate and nothing pending, so both of its
    // prompts start empty. User 5 comes under "yo", apart from the list, and gets a card without
    // rate or payment buttons.
    static Json cuentas()
    {
        return Json::parse(
            R"({"yo":{"user_id":5,"nombre":"Yo mismo","minutos":90,"tareas":[1]},
                "colaboradores":[
                  {"user_id":31,"nombre":"Nerea","minutos":750,"tareas":[1,2,3],"tarifa":22.5,"importe":281.25,"pagado":0,"pendiente":150.5},
                  {"user_id":32,"nombre":"Iker","minutos":0,"tareas":[],"importe":0,"pagado":0,"pendiente":0}]})");
    }
    // The route may carry a query or not. The bare "/equipo/cuentas" is expected to count the
    // page's loads, although those go out with "?mes=...", while a route with a query picks out
    // one month.
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }
    // Replies have to be in place before the page opens, because opening it triggers the first
    // load. Whatever has no reply of its own, the POSTs included, gets a plain ok, so a test that
    // wants a refusal registers it afterwards.
    void abrir(const Json& respuesta = cuentas())
    {
        p->servidor().responderApi("GET", "/equipo/cuentas", Guion::json(respuesta));
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("CuentasColaboradorPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("cuentas-mes")));
    }
    // The card must already be on screen, as the result of the lookup is used without a check.
    // Labels nested at any depth are collected.
    QStringList textos(const QString& tarjeta) const
    {
        QStringList r;
        for (QLabel* l : p->control(tarjeta)->findChildren<QLabel*>())
            r << l->text();
        return r;
    }
    // The prompt that opened, its field's starting text, and the answer typed into it.
    QString responder(const QString& texto)
    {
        QDialog* d = nullptr;
        // The lambda stores the dialog it finds in d, so the code below works on the same one. On
        // a timeout the text returned matches no expected starting value, which makes the caller's
        // comparison fail.
        if (!QTest::qWaitFor([&] { return (d = p->dialogo(QStringLiteral("pedir-texto"))) != nullptr; }, pruebas::kEsperaMs))
            return QStringLiteral("<sin diálogo>");
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campo"));
        // Read before setText() replaces it, or the caller would get its own answer back.
        const QString inicial = campo->text();
        campo->setText(texto);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        return inicial;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // requests left by another.
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        ponerReloj([] { return QDateTime(QDate(2026, 1, 20), QTime(10, 0)); });
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        cerrarPantalla(p);
        ponerReloj({});
        // lineas() ends with the language set to English, so it is put back here even if a check
        // fails halfway.
        Idioma::poner(QStringLiteral("es"));
    }

    void meses_data()
    {
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<int>("paso");
        QTest::addColumn<QString>("mes");
        QTest::newRow("enero atrás") << QDate(2026, 1, 31) << -1 << QStringLiteral("2025-12");
        QTest::newRow("diciembre adelante") << QDate(2025, 12, 15) << 1 << QStringLiteral("2026-01");
        // Adding a month to 31 January must give February, not spill into March; the result is the
        // first of the month whatever day it started from.
        QTest::newRow("31 a febrero") << QDate(2026, 1, 31) << 1 << QStringLiteral("2026-02");
        // Fifteen months back from March 2026: twelve lead to March 2025, three more to December
        // 2024.
        QTest::newRow("año y pico atrás") << QDate(2026, 3, 1) << -15 << QStringLiteral("2024-12");
    }
    void meses()
    {
        QFETCH(QDate, desde);
        QFETCH(int, paso);
        QFETCH(QString, mes);
        const QDate nuevo = admin::moverMes(desde, paso);
        QCOMPARE(nuevo.day(), 1);
        QCOMPARE(admin::textoMes(nuevo), mes);
    }

    void lineas()
    {
        const Json c = Json::parse(R"({"minutos":90,"tareas":[1,2],"tarifa":30,"importe":1234.5,"pagado":1000,"pendiente":234.5})");
        // 90 minutes are 1,50 hours. Hours keep two decimals, but a whole amount drops them: 1000
        // gives "1.000" and 1234.5 gives "1.234,50". The space before the euro sign is a
        // non-breaking one, and the comparison is exact.
        QCOMPARE(admin::lineasColaborador(c), (QStringList{QStringLiteral("1,50 h · 2 tareas terminadas"), QStringLiteral("Tarifa: 30\u00A0€/h"),
                                                           QStringLiteral("Total 1.234,50\u00A0€ · Pagado 1.000\u00A0€ · Pendiente 234,50\u00A0€")}));
        // Without a rate nor a total, and with nothing logged.
        QCOMPARE(admin::lineasColaborador(Json::parse(R"({"nombre":"X"})")),
                 (QStringList{QStringLiteral("0,00 h · 0 tareas terminadas"), QStringLiteral("Tarifa: sin poner")}));
        // One task in the singular.
        const Json una = Json::parse(R"({"minutos":270,"tareas":[1]})");
        QCOMPARE(admin::lineasColaborador(una).first(), QStringLiteral("4,50 h · 1 tarea terminada"));
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(admin::lineasColaborador(una).first(), QStringLiteral("4,50 h · 1 tasca acabada"));
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(admin::lineasColaborador(una).first(), QStringLiteral("4.50 h · 1 task finished"));
        QCOMPARE(admin::lineasColaborador(c).first(), QStringLiteral("1.50 h · 2 tasks finished"));
        // The language is still English here, yet the decimal mark is a comma: this text is for an
        // input field and does not follow the interface language as the lines above do.
        QCOMPARE(admin::numeroPlano(150.5), QStringLiteral("150,5"));
        // Read back unchanged, three decimals stay decimals.
        QCOMPARE(numeroDe(admin::numeroPlano(1.234)), std::optional<double>(1.234));
        QCOMPARE(admin::numeroPlano(30), QStringLiteral("30"));
        // A large round amount is written out, never in exponent form.
        QCOMPARE(admin::numeroPlano(1000000), QStringLiteral("1000000"));
        QCOMPARE(numeroDe(admin::numeroPlano(1000000)), std::optional<double>(1000000));
    }

    // The own account offers only the report; the month moves across the year's end, each a fresh load.
    void pagina()
    {
        abrir();
        QCOMPARE(p->control<QLabel>(QStringLiteral("cuentas-mes"))->text(), QStringLiteral("2026-01"));
        QCOMPARE(pedidas("GET", "/equipo/cuentas?mes=2026-01"), 1);
        // The second argument limits the search to the card, so the button has to be inside it and
        // not just somewhere on the page.
        QVERIFY(p->control(QStringLiteral("informe-5"), p->control(QStringLiteral("cuenta-5"))));
        QVERIFY(!p->control(QStringLiteral("tarifa-5")));
        QVERIFY(!p->control(QStringLiteral("pagar-5")));
        QVERIFY(p->control(QStringLiteral("tarifa-31")));
        // Nothing is pending for 32, and the payment button is offered all the same.
        QVERIFY(p->control(QStringLiteral("pagar-32")));
        QVERIFY(textos(QStringLiteral("cuenta-32")).contains(QStringLiteral("Tarifa: sin poner")));
        QVERIFY(!p->control(QStringLiteral("cuentas-vacio")));

        p->control<QToolButton>(QStringLiteral("cuentas-antes"))->click();
        QTRY_COMPARE(pedidas("GET", "/equipo/cuentas?mes=2025-12"), 1);
        QTRY_COMPARE(p->textoDe<QLabel>(QStringLiteral("cuentas-mes")), QStringLiteral("2025-12"));
        // Two clicks with no wait between them: from 2025-12 they must add up to 2026-02, so the
        // second counts from the month the first one set, not from the last one loaded.
        p->control<QToolButton>(QStringLiteral("cuentas-despues"))->click();
        p->control<QToolButton>(QStringLiteral("cuentas-despues"))->click();
        QTRY_COMPARE(pedidas("GET", "/equipo/cuentas?mes=2026-02"), 1);
        QTRY_COMPARE(p->textoDe<QLabel>(QStringLiteral("cuentas-mes")), QStringLiteral("2026-02"));
    }

    void vacia()
    {
        abrir(Json::parse(R"({"colaboradores":[]})"));
        QTRY_VERIFY(p->control(QStringLiteral("cuentas-vacio")));
    }

    // What each typed rate or payment sends, and the field it started from.
    void escritos_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("cuerpo"); // empty: nothing sent
        QTest::addColumn<QString>("aviso");     // what a refused figure shows
        const QString tarifa31 = QStringLiteral("/equipo/colaboradores/31/tarifa");
        const QString pagar31 = QStringLiteral("/equipo/colaboradores/31/pagar");
        const QString pagar32 = QStringLiteral("/equipo/colaboradores/32/pagar");
        QTest::newRow("tarifa") << QStringLiteral("tarifa-31") << QStringLiteral("22,5") << QStringLiteral("25,5") << tarifa31 << QByteArray(R"({"tarifa":25.5})") << QString();
        // Zero and negative rates are sent as typed, unlike payments, where the rows below expect
        // both to send nothing.
        QTest::newRow("tarifa cero") << QStringLiteral("tarifa-31") << QStringLiteral("22,5") << QStringLiteral("0") << tarifa31 << QByteArray(R"({"tarifa":0.0})") << QString();
        QTest::newRow("tarifa negativa") << QStringLiteral("tarifa-31") << QStringLiteral("22,5") << QStringLiteral("-3") << tarifa31 << QByteArray(R"({"tarifa":-3.0})") << QString();
        QTest::newRow("tarifa sin poner") << QStringLiteral("tarifa-32") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("/equipo/colaboradores/32/tarifa") << QByteArray() << QString();
        QTest::newRow("tarifa no número") << QStringLiteral("tarifa-31") << QStringLiteral("22,5") << QStringLiteral("mucho") << tarifa31 << QByteArray() << QStringLiteral("«mucho» no es un importe válido.");
        QTest::newRow("pago") << QStringLiteral("pagar-31") << QStringLiteral("150,5") << QStringLiteral("80,5") << pagar31 << QByteArray(R"({"mes":"2026-01","importe":80.5})") << QString();
        // The dot groups thousands, so "1.500" goes out as 1500.0 and not as one and a half.
        QTest::newRow("pago con miles") << QStringLiteral("pagar-31") << QStringLiteral("150,5") << QStringLiteral("1.500") << pagar31 << QByteArray(R"({"mes":"2026-01","importe":1500.0})") << QString();
        QTest::newRow("pago cero") << QStringLiteral("pagar-32") << QStringLiteral("") << QStringLiteral("0") << pagar32 << QByteArray() << QString();
        QTest::newRow("pago negativo") << QStringLiteral("pagar-31") << QStringLiteral("150,5") << QStringLiteral("-3") << pagar31 << QByteArray() << QString();
    }
    void escritos()
    {
        QFETCH(QString, boton);
        QFETCH(QString, inicial);
        QFETCH(QString, tecleado);
        QFETCH(QString, ruta);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, aviso);
        abrir();
        p->control<QPushButton>(boton)->click();
        QCOMPARE(responder(tecleado), inicial);
        if (cuerpo.isEmpty()) {
            // Nothing can be waited for when no request is expected, so the counts are taken only
            // once things are quiet.
            QVERIFY(p->entorno().esperarCalma());
            if (!aviso.isEmpty())
                QTRY_COMPARE(p->aviso(), aviso);
            QCOMPARE(pedidas("POST", ruta), 0);
            // The one load is the opening one; an answer that sends nothing must not reload the
            // page either.
            QCOMPARE(pedidas("GET", "/equipo/cuentas"), 1);
            return;
        }
        QTRY_COMPARE(pedidas("POST", ruta), 1);
        // Compared byte for byte, so key order and the ".0" of whole figures count too.
        QCOMPARE(p->servidor().recibidasDe("POST", ruta).first().cuerpo, cuerpo);
        // A write reloads the same month.
        QTRY_COMPARE(pedidas("GET", "/equipo/cuentas?mes=2026-01"), 2);
    }

    // A refused write reloads nothing.
    void escritoRechazado()
    {
        abrir();
        // Registered after abrir(), whose catch-all would otherwise accept the payment.
        p->servidor().responderApi("POST", "/equipo/colaboradores/31/pagar", Guion::json({{"ok", false}, {"message", "Mes cerrado."}}, 422));
        p->control<QPushButton>(QStringLiteral("pagar-31"))->click();
        responder(QStringLiteral("10"));
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Mes cerrado.")));
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("GET", "/equipo/cuentas"), 1);
    }

    // The report of the shown month, saved under the month's name and opened.
    void informe()
    {
        abrir();
        // Moving off the clock's month first shows that the report follows the month on screen:
        // the request and the file name must both say 2025-12.
        p->control<QToolButton>(QStringLiteral("cuentas-antes"))->click();
        QTRY_COMPARE(pedidas("GET", "/equipo/cuentas?mes=2025-12"), 1);
        QTRY_VERIFY(p->control(QStringLiteral("informe-31")));
        p->servidor().responderApi("GET", "/equipo/cuentas?mes=2025-12&formato=csv&user=31", Guion::crudo("dia;horas\n", 200, "text/csv"));
        p->control<QPushButton>(QStringLiteral("informe-31"))->click();
        // The fake system records what would be opened, so no real program starts.
        QTRY_COMPARE(p->falsos().sistema.abiertos.size(), 1);
        QCOMPARE(QFileInfo(p->falsos().sistema.abiertos.first().toLocalFile()).fileName(), QStringLiteral("horas-2025-12.csv"));
        QCOMPARE(pedidas("GET", "/equipo/cuentas?mes=2025-12&formato=csv&user=31"), 1);
    }

    // A page closed while its prompt is open sends nothing.
    void cerradaConElPrecio()
    {
        abrir();
        p->control<QPushButton>(QStringLiteral("tarifa-31"))->click();
        // The prompt must be up before the page closes, or the test would prove nothing about an
        // unanswered one.
        QTRY_VERIFY(p->dialogo(QStringLiteral("pedir-texto")));
        QVERIFY(p->cerrar());
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/equipo/colaboradores/31/tarifa"), 0);
    }
};

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is declared in a
// .cpp and not in a header.
QTEST_MAIN(PruebaCuentasColaborador)
#include "prueba_cuentas_colaborador.moc"
