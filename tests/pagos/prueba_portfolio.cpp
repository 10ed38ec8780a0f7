/*
 * Checks the portfolio page against canned server answers, from the pure function that lists
 * sectors to clicks on real buttons. init() sets up the shared fixture and the failing picture;
 * each page test then calls abrir(), which sets the viewer's role, registers the project list,
 * puts the page on screen and waits for its data. After that, control() and boton() find widgets
 * by object name, and the tests compare what is shown, which links were opened and which requests
 * were received.
 */
#include <QtTest>
#include <QPushButton>

#include "api.h"
#include "paginas.h"
#include "pantallas/pagos/portfolio.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"

namespace {

// Four projects, each lacking something different: horno has every field, bar says "se_puede"
// false, pelu has no "se_puede" at all, and sin-sector has no sector. The picture address is built
// from base, so it points at the test server.
Json portfolioPrueba(const QString& base)
{
    Json proyectos = Json::array();
    Json horno = Json{{"slug", "horno"}, {"titulo", "Horno Sanz"}, {"sector", "Restauración"},
                      {"imagen", json::s(base + QStringLiteral("/fotos/no-esta.jpg"))}, {"texto", "Web con pedidos"},
                      {"destacados", Json::array({"uno", "dos", "tres", "cuatro", "cinco", "seis"})}, {"pack", Json{{"precio", 900}}},
                      {"se_puede", true}, {"url", "https://hornosanz.es"}, {"vende_cliente", "https://hornosanz.es/tienda"}};
    proyectos.push_back(horno);
    proyectos.push_back(Json{{"slug", "bar"}, {"titulo", "Bar Pepe"}, {"sector", "bar"}, {"se_puede", false}});
    proyectos.push_back(Json{{"slug", "pelu"}, {"titulo", "Pelu Ana"}, {"sector", "Belleza"}});
    proyectos.push_back(Json{{"slug", "sin-sector"}, {"titulo", "Otro"}, {"se_puede", true}});
    return Json{{"ok", true}, {"proyectos", proyectos}};
}

} // namespace

// The portfolio: sectors in plain code-unit order, the buttons each viewer gets, a picture that
// fails, and "Quiero algo así" with its dialog.
class PruebaPortfolio : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Set by abrir(); until then it is null, which control() allows for.
    PortfolioPagina* pagina = nullptr;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    // The role and the answer are set before the page is built, because the page depends on both.
    // A load that takes longer than kEsperaMs leaves a warning in the log, and the test goes on to
    // its own checks.
    void abrir(const char* rol)
    {
        s.api()->usuario = Json{{"rol", rol}};
        s.servidor().responderApi("GET", "/portfolio", Guion::json(portfolioPrueba(s.servidor().base())));
        pagina = s.encima(new PortfolioPagina(s.api()));
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("el portfolio no cargó");
    }
    // Null means the card has no such button, which is what several tests look for. The card
    // itself must exist, since the result of control() is used unchecked.
    QPushButton* boton(const QString& proyecto, const QString& nombre) const
    {
        return control(QStringLiteral("proyecto-") + proyecto)->findChild<QPushButton*>(nombre);
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so links and answers start afresh. The 404
    // is what makes the picture of horno fail.
    void init()
    {
        s.preparar();
        s.grabarEnlaces();
        s.servidor().responderApi("GET", "/fotos/no-esta.jpg", Guion::crudo("no", 404));
    }
    void cleanup() { s.soltar(); }

    void sectores_data()
    {
        QTest::addColumn<QString>("proyectos");
        QTest::addColumn<QStringList>("sectores");
        // Capitals come before small letters in code-unit order: B is 0x42, R is 0x52 and b is
        // 0x62, so "bar" goes last. The repeated "bar" is listed once, and the project without a
        // sector adds nothing.
        QTest::newRow("código") << R"([{"sector":"Restauración"},{"sector":"bar"},{"sector":"Belleza"},{"sector":"bar"},{}])"
                                << QStringList{"Belleza", "Restauración", "bar"};
        // Á is U+00C1 and Z is U+005A, so a locale-aware sort would reverse this pair.
        QTest::newRow("acentos tras la z") << R"([{"sector":"Árbol"},{"sector":"Zapato"}])" << QStringList{"Zapato", "Árbol"};
        QTest::newRow("ninguno") << R"([{"titulo":"x"}])" << QStringList{};
    }
    void sectores()
    {
        QFETCH(QString, proyectos);
        QFETCH(QStringList, sectores);
        QCOMPARE(sectoresPortfolio(json::leer(proyectos.toUtf8())), sectores);
    }

    // A client may ask for what "se_puede"; a team member never; the links for everyone.
    void botonesPorRol_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("quiero");
        QTest::newRow("cliente") << "cliente" << true;
        QTest::newRow("equipo") << "jefe" << false;
    }
    void botonesPorRol()
    {
        QFETCH(QString, rol);
        QFETCH(bool, quiero);
        // The temporary byte array lives until abrir() returns, and by then the role is already in
        // the Json.
        abrir(rol.toUtf8().constData());
        QCOMPARE(bool(boton(QStringLiteral("horno"), QStringLiteral("quiero"))), quiero);
        QVERIFY(!boton(QStringLiteral("bar"), QStringLiteral("quiero")));
        // A missing "se_puede" counts as false, even for a client.
        QVERIFY(!boton(QStringLiteral("pelu"), QStringLiteral("quiero")));
        QVERIFY(boton(QStringLiteral("horno"), QStringLiteral("abrir")));
        boton(QStringLiteral("horno"), QStringLiteral("vende"))->click();
        QTRY_COMPARE(s.abiertos().size(), 1);
        QCOMPARE(s.abiertos().first(), QUrl(QStringLiteral("https://hornosanz.es/tienda")));
        QVERIFY(!boton(QStringLiteral("bar"), QStringLiteral("abrir")));
    }

    // The card: four highlights, the pack's price, the grey box when the picture fails.
    void tarjeta()
    {
        abrir("cliente");
        QWidget* horno = control(QStringLiteral("proyecto-horno"));
        QCOMPARE(horno->findChildren<QLabel*>(QStringLiteral("destacado")).size(), 4);
        QCOMPARE(horno->findChild<QLabel*>(QStringLiteral("precio"))->text(), QStringLiteral("Uno igual, adaptado a ti: 900\u00A0€"));
        auto* foto = horno->findChild<FotoProyecto*>();
        QVERIFY(foto);
        // The picture is fetched after the card exists, so its failure has to be waited for.
        QTRY_VERIFY(foto->fallida());
        // The failed picture keeps a 16:9 box: 320 × 9 / 16 = 180.
        QCOMPARE(foto->heightForWidth(320), 180);
        QVERIFY(!control(QStringLiteral("proyecto-bar"))->findChild<FotoProyecto*>());
        QVERIFY(horno->findChild<QLabel*>(QStringLiteral("titulo")));
    }

    // A sector chip shows its projects; unchoosing it shows all again.
    void filtrarPorSector()
    {
        abrir("cliente");
        QList<QPushButton*> chips = control(QStringLiteral("portfolio-sectores"))->findChildren<QPushButton*>(QStringLiteral("chip"));
        // Four projects give three chips, because the one without a sector has none.
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips.at(0)->text(), QStringLiteral("Belleza"));
        chips.at(0)->click();
        QVERIFY(control(QStringLiteral("proyecto-pelu"))->isVisibleTo(pagina));
        // Filtered cards are hidden but still found by name. isVisibleTo() asks whether the card
        // would show if the page did, so the result doesn't depend on the window's state.
        QVERIFY(!control(QStringLiteral("proyecto-horno"))->isVisibleTo(pagina));
        QVERIFY(!control(QStringLiteral("proyecto-sin-sector"))->isVisibleTo(pagina));
        chips.at(0)->click();
        QVERIFY(!pagina->sector());
        QVERIFY(control(QStringLiteral("proyecto-horno"))->isVisibleTo(pagina));
    }

    // Cancelled: nothing sent. An empty text still goes; the thread opens over the portfolio.
    void quiero()
    {
        s.servidor().responderApi("POST", "/calculadora", Guion::json(Json{{"ok", true}, {"peticion", Json{{"id", 77}}}}));
        // The id 77 in the answer above leads to this route. An error is enough here, as the test
        // looks at which page is on top and not at its content.
        s.servidor().responderApi("GET", "/peticiones/77", Guion::json(Json{{"ok", false}, {"error", "No."}}, 404));
        abrir("cliente");
        boton(QStringLiteral("horno"), QStringLiteral("quiero"))->click();
        QDialog* d = s.visible(QStringLiteral("pedir-texto"));
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Algo como Horno Sanz"));
        d->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/calculadora")), 0);

        boton(QStringLiteral("horno"), QStringLiteral("quiero"))->click();
        // The lookup is repeated on each try and d is assigned again, so the pointer to the
        // cancelled dialog is not reused.
        QTRY_VERIFY((d = s.visible(QStringLiteral("pedir-texto"))) && d->isVisible());
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/calculadora")), 1);
        // Compared as bytes, so the order of the keys and the empty "detalle" count too.
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/calculadora")), QByteArray(R"({"proyecto":"horno","detalle":""})"));
        QTRY_COMPARE(s.marco->navegador()->arriba()->objectName(), QStringLiteral("PeticionPagina"));
        // The thread adds a level to the stack; had it replaced the portfolio, the depth would be
        // one less.
        QCOMPARE(s.marco->navegador()->profundidad(), 3);
    }
};

QTEST_MAIN(PruebaPortfolio)
#include "prueba_portfolio.moc"
