// "Mi carta": local edits, the whole list in one save with the items' unknown keys, the account.
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "formato.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantalla_reservas.h"
#include "pantallas/reservas/carta.h"
#include "soporte.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"

namespace {

// The two items differ on purpose. Croqueta has a numeric price, no `disponible`, and a `foto`
// that the editor has no field for here; Flan has a null price and is marked as not available.
// Neither has `descripcion`, so its presence in a saved body tells which items went through the
// editor.
Json respuestaCarta()
{
    return Json{{"productos", Json::array({Json{{"nombre", "Croqueta"}, {"categoria", "Entrantes"}, {"precio", 9.5}, {"foto", "c.jpg"}},
                                           Json{{"nombre", "Flan"}, {"categoria", "Postres"}, {"precio", nullptr}, {"disponible", false}}})},
                {"url", "https://korvela.es/carta/lucia"}};
}

} // namespace

// Each test gets its own page and test server through `p`. A reply has to be registered before the
// step that asks for it, opening the page or clicking save. Edits show up after the event loop has
// run, hence the QTRY macros before the next step.
class PruebaCarta : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Looked up again on each call, so `!hoja()` turns true once the sheet has gone; a kept
    // pointer could not tell that.
    QDialog* hoja() const { return p->dialogo(QStringLiteral("hoja-producto")); }
    // An absent row gives an empty string, so a QTRY_COMPARE can go on polling while the list is
    // being rebuilt.
    QString subtitulo(int n) const
    {
        QWidget* fila = p->control(QStringLiteral("producto-%1").arg(n));
        return fila ? fila->findChild<QLabel*>(QStringLiteral("subtitulo"))->text() : QString();
    }
    // `ruta` has to carry the same query that `args` leads the page to ask for: `cuenta` 7 goes
    // with `?cuenta=7`. The first row is the sign that the reply has been drawn.
    void abrir(const Json& args = Json::object(), const QString& ruta = QStringLiteral("/negocio/carta"))
    {
        p->servidor().responderApi("GET", ruta, Guion::json(respuestaCarta()));
        p->abrir(QStringLiteral("CartaPagina"), args);
        QTRY_VERIFY(p->control(QStringLiteral("producto-0")));
    }
    void editar(int n)
    {
        p->control<Tocable>(QStringLiteral("producto-%1").arg(n))->tocar();
        QTRY_VERIFY(hoja());
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    // The language is set through a static call and outlives the page, so the "en" row of the
    // price test would otherwise reach the tests after it.
    void cleanup()
    {
        terminarPantalla(p);
        Idioma::poner(QStringLiteral("es"));
    }

    // The `precio` column holds JSON source, so one string column can carry a number, a quoted
    // text or null. A number gets two decimals and the language's separator, 9.5 giving "9,50" or
    // "9.50"; a text stays as typed, "9,5".
    void precioEnElEditor_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("texto");
        QTest::newRow("número, es") << "es" << "9.5" << "9,50";
        QTest::newRow("número, en") << "en" << "9.5" << "9.50";
        QTest::newRow("texto tecleado") << "es" << R"("9,5")" << "9,5";
        QTest::newRow("nulo") << "es" << "null" << "";
    }
    void precioEnElEditor()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, precio);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(reservas::textoPrecioCarta(Json{{"precio", json::leer(precio.toUtf8())}}), texto);
    }

    // The account goes in both queries and in the body; a typed price travels as its text and shows as
    // euros; an item's unknown keys go back as they came.
    void guardarConCuenta()
    {
        abrir({{"cuenta", 7}}, QStringLiteral("/negocio/carta?cuenta=7"));
        QCOMPARE(p->servidor().ultima().rutaApi(), QStringLiteral("/negocio/carta?cuenta=7"));
        // Nothing has changed yet, so the upper save button exists but stays hidden.
        QVERIFY(!p->arriba()->findChild<QPushButton*>(QStringLiteral("guardar-arriba"))->isVisible());
        QCOMPARE(subtitulo(0), QStringLiteral("Entrantes · ") + euros(9.5));
        editar(0);
        QCOMPARE(hoja()->findChild<QLineEdit*>(QStringLiteral("precio"))->text(), QStringLiteral("9,50"));
        // The blanks around the price are dropped: the row below reads it as 12.5, and the body
        // carries "12,5".
        hoja()->findChild<QLineEdit*>(QStringLiteral("precio"))->setText(QStringLiteral(" 12,5 "));
        hoja()->findChild<QPushButton*>(QStringLiteral("listo"))->click();
        QTRY_VERIFY(!hoja());
        QTRY_COMPARE(subtitulo(0), QStringLiteral("Entrantes · ") + euros(12.5));
        editar(0);
        // Had the price been turned into a number, the editor would show "12,50" here.
        QCOMPARE(hoja()->findChild<QLineEdit*>(QStringLiteral("precio"))->text(), QStringLiteral("12,5"));
        hoja()->reject();
        QTRY_VERIFY(!hoja());
        // The reply is an empty list, unlike the one sent, so that the page taking it over can be
        // seen.
        p->servidor().responderApi("POST", "/negocio/carta?cuenta=7", Guion::json({{"productos", Json::array()}}));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("guardar")));
        p->control<QPushButton>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado: en tu web se ve en unos minutos."));
        const Recibida r = p->servidor().ultima();
        QCOMPARE(r.rutaApi(), QStringLiteral("/negocio/carta?cuenta=7"));
        // Compared byte for byte, so key order counts too. Croqueta keeps `foto` and gains an
        // empty `descripcion` from the editor; Flan, never opened, goes back exactly as it was
        // loaded, null price included.
        QCOMPARE(r.cuerpo, QByteArray(R"({"productos":[{"nombre":"Croqueta","categoria":"Entrantes","precio":"12,5","foto":"c.jpg","descripcion":""},)"
                                      R"({"nombre":"Flan","categoria":"Postres","precio":null,"disponible":false}],"cuenta":7})"));
        // The reply replaces the list; without `url` the note about the digital card shows.
        QTRY_VERIFY(!p->controles<Vacio>().isEmpty());
        QVERIFY(p->control(QStringLiteral("sin-qr")));
        // Saving clears the changed state, so the button is hidden again.
        QVERIFY(!p->arriba()->findChild<QPushButton*>(QStringLiteral("guardar-arriba"))->isVisible());
    }

    // A new item: no "Quitar"; a blank name adds nothing but marks the list changed; the sections
    // come as chips.
    void nuevo()
    {
        abrir();
        p->control<QPushButton>(QStringLiteral("anadir"))->click();
        QTRY_VERIFY(hoja());
        QVERIFY(!hoja()->findChild<QPushButton*>(QStringLiteral("quitar")));
        auto* chips = hoja()->findChild<FilaChips*>(QStringLiteral("secciones"));
        QVERIFY(chips->chip(QStringLiteral("Entrantes")) && chips->chip(QStringLiteral("Postres")));
        // Accepted with the name still blank: the sheet closes and the save button appears, but
        // the list stays at rows 0 and 1.
        hoja()->findChild<QPushButton*>(QStringLiteral("listo"))->click();
        QTRY_VERIFY(!hoja());
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("guardar")));
        QVERIFY(!p->control(QStringLiteral("producto-2")));

        p->control<QPushButton>(QStringLiteral("anadir"))->click();
        QTRY_VERIFY(hoja());
        hoja()->findChild<QLineEdit*>(QStringLiteral("nombre"))->setText(QStringLiteral(" Tarta "));
        // Clicking a chip writes its section into the text field, which is where the next line
        // reads it.
        hoja()->findChild<FilaChips*>(QStringLiteral("secciones"))->chip(QStringLiteral("Postres"))->click();
        QCOMPARE(hoja()->findChild<QLineEdit*>(QStringLiteral("seccion"))->text(), QStringLiteral("Postres"));
        hoja()->findChild<QLineEdit*>(QStringLiteral("precio"))->setText(QStringLiteral("cuatro"));
        hoja()->findChild<QPushButton*>(QStringLiteral("listo"))->click();
        // A price that does not read keeps the sheet open with what was typed.
        QTRY_COMPARE(p->aviso(), QStringLiteral("«cuatro» no es un importe válido."));
        QVERIFY(hoja());
        hoja()->findChild<QLineEdit*>(QStringLiteral("precio"))->setText(QStringLiteral("4"));
        hoja()->findChild<QPushButton*>(QStringLiteral("listo"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("producto-2")));
        // Read from the page's memory, as nothing has been posted. The cast holds because
        // CartaPagina is the page on top once the sheet has closed.
        const Json nuevo = static_cast<CartaPagina*>(p->arriba())->productos()->at(2);
        // A new item starts out available. The name lost its blanks, and the price stays the text
        // "4", not a number.
        QCOMPARE(QString::fromStdString(nuevo.dump()),
                 QStringLiteral(R"({"disponible":true,"nombre":"Tarta","categoria":"Postres","descripcion":"","precio":"4"})"));
    }

    // "Hay" changes the item locally; "Quitar" takes it out.
    void hayYQuitar()
    {
        abrir();
        // The search is limited to the row of Flan, which loads with `disponible` false, so a
        // single click must turn it to true.
        auto* hay = p->control<Interruptor>(QStringLiteral("hay"), p->control(QStringLiteral("producto-1")));
        QVERIFY(!hay->isChecked());
        hay->click();
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("guardar")));
        auto* pagina = static_cast<CartaPagina*>(p->arriba());
        QCOMPARE(pagina->productos()->at(1).at("disponible"), Json(true));
        editar(0);
        hoja()->findChild<QPushButton*>(QStringLiteral("quitar"))->click();
        // Two items less one leaves only index 0, so the missing row 1 shows that the list was
        // redrawn. Flan moves from index 1 to 0.
        QTRY_VERIFY(!p->control(QStringLiteral("producto-1")));
        QCOMPARE(json::texto(pagina->productos()->at(0), "nombre"), QStringLiteral("Flan"));
    }

    // A failed load keeps the spinner and shows the message.
    void cargaFallida()
    {
        p->servidor().responderApi("GET", "/negocio/carta", Guion::json({{"ok", false}, {"error", "No se pudo."}}, 500));
        // Opened directly, because the `abrir` helper waits for a first row that a failed load
        // never draws.
        p->abrir(QStringLiteral("CartaPagina"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo."));
        QVERIFY(!p->controles<Rueda>().isEmpty());
        // With no list loaded there is nothing to add an item to, so the button is not offered.
        QVERIFY(!p->control<QPushButton>(QStringLiteral("anadir")));
    }
};

// The class declares Q_OBJECT in a .cpp, so the generated .moc has to be included after it for the
// program to link.
QTEST_MAIN(PruebaCarta)
#include "prueba_carta.moc"
