/*
 * Drives the calculator page through its real widgets against the test server, and checks the
 * function that words the total on its own. For each test `init` makes a new session and sets the
 * answer to GET /calculadora; a test then calls `abrir`, works the page through the small helpers,
 * and reads back the widgets, the bodies the server received and the navigator. The helpers find
 * widgets by object name at each call, so they follow the page when its content is rebuilt.
 */
#include <QtTest>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

#include "api.h"
#include "paginas.h"
#include "pantallas/pagos/calculadora.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"

namespace {

// Without a period the `periodo` key is left out, which marks a price paid once.
Json itemCalculadora(const char* clave, double precio, const char* periodo = nullptr)
{
    Json i = Json{{"clave", clave}, {"nombre", std::string("Item ") + clave}, {"precio", precio}};
    if (periodo)
        i["periodo"] = periodo;
    return i;
}

// Option "web" has two sizes and five extras covering one-off, monthly and yearly prices; "app"
// has one size and an empty list of extras.
Json calculadoraPrueba()
{
    Json web = Json{{"clave", "web"}, {"icono", "🌐"}, {"texto", "Una web"}};
    Json packsWeb = Json::array({itemCalculadora("pequena", 1200), itemCalculadora("grande", 2000)});
    packsWeb[0]["incluye"] = Json::array({"uno", "dos", "tres", "cuatro", "cinco"});
    web["packs"] = packsWeb;
    web["extras"] = Json::array({itemCalculadora("A", 30, "mes"), itemCalculadora("B", 10, "año"), itemCalculadora("C", 15, "año"),
                                 itemCalculadora("D", 0.1), itemCalculadora("E", 0.2)});
    Json app = Json{{"clave", "app"}, {"icono", "📱"}, {"texto", "Una app"}, {"packs", Json::array({itemCalculadora("app", 3000)})},
                    {"extras", Json::array()}};
    return Json{{"ok", true}, {"opciones", Json::array({web, app})}};
}

} // namespace

// The calculator: choosing resets what hangs from the option; the total by period in whole cents;
// the request's body and the request page taking its place.
class PruebaCalculadora : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Holds the page of the latest `abrir`, so a test calls `abrir` before using any helper below.
    CalculadoraPagina* pagina = nullptr;

    // Null while there is no page or content, or when nothing of that name and type is in it; the
    // helpers below use the result unchecked, so the control must exist by then.
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    // Returns once the loader has data. Running out of time only logs a warning, and the test goes
    // on to its own checks.
    void abrir()
    {
        pagina = s.encima(new CalculadoraPagina(s.api()));
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("la calculadora no cargó");
    }
    void opcion(const char* clave) { control<QPushButton>(QStringLiteral("opcion-") + QLatin1String(clave))->click(); }
    void talla(int i) { control<Tocable>(QStringLiteral("talla-") + QString::number(i))->tocar(); }
    // Sets a state rather than toggling it: asking for the state the box already has changes
    // nothing and sends no `toggled` signal.
    void extra(int i, bool si) { control(QStringLiteral("extra-") + QString::number(i))->findChild<QCheckBox*>()->setChecked(si); }
    QString suma() const { return control(QStringLiteral("calculadora-total"))->findChild<QLabel*>(QStringLiteral("suma"))->text(); }
    // Asks whether the total would show if the page did, so the answer doesn't depend on the
    // window itself being on screen.
    bool totalVisible() const { return control(QStringLiteral("calculadora-total"))->isVisibleTo(pagina); }

private Q_SLOTS:
    void init()
    {
        s.preparar();
        // The server belongs to the session that `preparar` creates, so the answer can only be set
        // after it, and must be set before a page loads.
        s.servidor().responderApi("GET", "/calculadora", Guion::json(calculadoraPrueba()));
    }
    void cleanup() { s.soltar(); }

    void totales_data()
    {
        QTest::addColumn<QString>("elegidos");
        QTest::addColumn<QString>("texto");
        // The amounts are joined to their "€" by a no-break space, so an ordinary space in the
        // expected text would not match.
        QTest::newRow("una vez y al mes") << R"([{"precio":1200},{"precio":30,"periodo":"mes"}])" << "1.200\u00A0€ una vez + 30\u00A0€ al mes";
        QTest::newRow("dos al año") << R"([{"precio":10,"periodo":"año"},{"precio":15,"periodo":"año"}])" << "25\u00A0€ al año";
        // Periods that add up to zero are left out, and with none remaining the text is empty.
        QTest::newRow("todo cero") << R"([{"precio":0},{"precio":0,"periodo":"mes"}])" << "";
        // As doubles, 0.1 + 0.2 gives 0.30000000000000004; counted as 10 + 20 cents it is exactly
        // 30, written with two decimals.
        QTest::newRow("céntimos sin error") << R"([{"precio":0.1},{"precio":0.2}])" << "0,30\u00A0€ una vez";
        QTest::newRow("periodo raro no cuenta") << R"([{"precio":5,"periodo":"semana"},{"precio":7,"periodo":"año"}])" << "7\u00A0€ al año";
        // The list comes as year, month, once, and the text still reads once, month, year: the
        // order of the parts is fixed.
        QTest::newRow("los tres") << R"([{"precio":5,"periodo":"año"},{"precio":2,"periodo":"mes"},{"precio":9}])"
                                  << "9\u00A0€ una vez + 2\u00A0€ al mes + 5\u00A0€ al año";
    }
    void totales()
    {
        QFETCH(QString, elegidos);
        QFETCH(QString, texto);
        QList<Json> lista;
        for (const Json& e : json::leer(elegidos.toUtf8()))
            lista << e;
        QCOMPARE(totalCalculadora(lista), texto);
    }

    // Only the options until one is chosen; choosing again empties size and extras.
    void elegirReinicia()
    {
        abrir();
        // Two different states: the rest of the form exists but is hidden, while the request
        // button has not been built at all.
        QVERIFY(!control(QStringLiteral("calculadora-resto"))->isVisibleTo(pagina));
        QVERIFY(!control(QStringLiteral("calculadora-pedir")));
        opcion("web");
        QTRY_VERIFY(control(QStringLiteral("calculadora-pedir"))->isVisibleTo(pagina));
        QVERIFY(!totalVisible());
        // Three of the five items of a size.
        QCOMPARE(control(QStringLiteral("talla-0"))->findChildren<QLabel*>(QStringLiteral("incluye")).size(), 3);
        talla(0);
        extra(0, true);
        QCOMPARE(suma(), QStringLiteral("1.200\u00A0€ una vez + 30\u00A0€ al mes"));
        // Unticking takes the monthly part out of the text altogether instead of leaving it at 0
        // €.
        extra(0, false);
        QCOMPARE(suma(), QStringLiteral("1.200\u00A0€ una vez"));
        control<QPlainTextEdit>(QStringLiteral("calculadora-detalle"))->setPlainText(QStringLiteral("Soy panadera"));
        // Pressing the option already chosen resets too: size and extras go, while the written
        // description stays.
        opcion("web");
        QTRY_VERIFY(pagina->elegidos().isEmpty());
        QVERIFY(!totalVisible());
        QCOMPARE(control<QPlainTextEdit>(QStringLiteral("calculadora-detalle"))->toPlainText(), QStringLiteral("Soy panadera"));
    }

    // The body: the size, then the extras in the order ticked; the request page takes the place.
    void pedir()
    {
        s.servidor().responderApi("POST", "/calculadora", Guion::json(Json{{"ok", true}, {"peticion", Json{{"id", 812}}}}));
        // The request page opened for id 812 gets a refusal, which is enough here because the
        // checks only look at which page is on top.
        s.servidor().responderApi("GET", "/peticiones/812", Guion::json(Json{{"ok", false}, {"error", "No está."}}, 404));
        abrir();
        opcion("web");
        talla(1);
        // Ticks B, then A, then takes B off and puts it back. B loses its first place, so the keys
        // are "A","B" after the size; keeping the place of the first tick would give "B","A".
        extra(1, true);
        extra(0, true);
        extra(1, false);
        extra(1, true);
        control<QPlainTextEdit>(QStringLiteral("calculadora-detalle"))->setPlainText(QStringLiteral("  Soy panadera  "));
        control<QPushButton>(QStringLiteral("calculadora-pedir"))->click();
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/calculadora")), 1);
        // Compared byte by byte, so the order of the keys and the trimmed description count as
        // well.
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/calculadora")),
                 QByteArray(R"({"que":"web","claves":["grande","A","B"],"detalle":"Soy panadera"})"));
        QTRY_COMPARE(s.marco->navegador()->arriba()->objectName(), QStringLiteral("PeticionPagina"));
        // The page beneath plus the request page: had the calculator stayed in the stack, the
        // depth would be 3.
        QCOMPARE(s.marco->navegador()->profundidad(), 2);
        QCOMPARE(s.aviso(), QStringLiteral("Recibido. Te preparamos tu presupuesto gratis y te contestamos aquí."));
    }

    // Only an option chosen: no keys and an empty description; a refusal keeps the page.
    void pedirSoloOpcion()
    {
        s.servidor().responderApi("POST", "/calculadora", Guion::json(Json{{"ok", false}, {"error", "Ahora no."}}, 503));
        abrir();
        opcion("app");
        control<QPushButton>(QStringLiteral("calculadora-pedir"))->click();
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/calculadora")), 1);
        // With no size or extra, `claves` is sent as an empty array and `detalle` as an empty
        // text; neither key is dropped.
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/calculadora")), QByteArray(R"({"que":"app","claves":[],"detalle":""})"));
        QTRY_VERIFY(!s.aviso().isEmpty());
        QCOMPARE(s.marco->navegador()->arriba(), pagina);
        QCOMPARE(pagina->opcion().has_value(), true);
    }

    // Choices live across reloads.
    void recargaGuardaLaEleccion()
    {
        abrir();
        opcion("web");
        talla(0);
        s.api()->refrescar();
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/calculadora")), 2);
        // The server counts a request before the page has handled its answer, so the end of
        // loading is awaited before the choices are read.
        QTRY_VERIFY(!pagina->cargador()->cargando());
        QCOMPARE(pagina->elegidos().size(), 1);
        QTRY_VERIFY(control(QStringLiteral("calculadora-total")) && totalVisible());
        QCOMPARE(suma(), QStringLiteral("1.200\u00A0€ una vez"));
    }

    // The prices of the sizes and of the extras end on one line, wide and narrow, at 100 % and 150 %,
    // the window and the text size changed while the page is open.
    void preciosEnColumna()
    {
        TemaPrueba guarda(false);
        // Runs even when a check leaves the function early, so the enlarged text doesn't reach
        // later tests; declared after `guarda`, it runs before that object is destroyed.
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        abrir();
        opcion("web");
        QTRY_VERIFY(control(QStringLiteral("extra-4")));
        // Covers both widths at both text sizes, in an order that changes width and text together,
        // then the width alone, then both again.
        for (const auto& [ancho, letra] : {std::pair{900, 1.0}, std::pair{420, 1.5}, std::pair{900, 1.5}, std::pair{420, 1.0}}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            s.marco->resize(ancho, 900);
            const auto finales = [this] {
                QList<int> r;
                for (const char* pieza : {"talla-0", "talla-1", "extra-0", "extra-4"}) {
                    auto* precio = control(QString::fromLatin1(pieza))->findChild<QLabel*>(QStringLiteral("precio"));
                    // Where its words end: at its right edge when laid out from there, else after them.
                    const QRect caja = precio->contentsRect();
                    // Example for a left-aligned label: a box from 0 to 199 and words 60 pixels
                    // wide end at 0 + 60 - 1 = 59. The -1 matches `QRect::right()`, which names
                    // the last pixel inside, and `qMin` stops words wider than the box at its
                    // edge.
                    const int fin = precio->alignment() & Qt::AlignRight
                        ? caja.right()
                        : caja.left() + qMin(caja.width(), precio->fontMetrics().horizontalAdvance(precio->text())) - 1;
                    // Mapped to the page, because positions inside different cards can't be
                    // compared with each other.
                    r << precio->mapTo(pagina, QPoint(fin, 0)).x();
                }
                return r;
            };
            const auto alineados = [&finales] {
                const QList<int> x = finales();
                // Each end is compared with the first one, with a pixel of slack for rounding.
                return std::all_of(x.cbegin(), x.cend(), [&x](int fin) { return qAbs(fin - x.first()) <= 1; });
            };
            const auto dicho = [&] {
                QStringList t;
                for (int x : finales())
                    t << QString::number(x);
                return QStringLiteral("%1 px, %2: los precios acaban en %3").arg(ancho).arg(letra).arg(t.join(QStringLiteral(", ")));
            };
            // Resizing and restyling lay the page out again on later turns of the event loop, so
            // the positions are measured repeatedly until they agree.
            QTRY_VERIFY2(alineados(), qPrintable(dicho()));
        }
    }
};

QTEST_MAIN(PruebaCalculadora)
#include "prueba_calculadora.moc"
