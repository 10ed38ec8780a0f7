/*
 * Runs the stock and premises screens against a scripted server and checks both what they show and
 * the exact JSON they send. Each screen test builds its own PantallaPrueba, scripts the server's
 * answers before opening the page, acts through widgets found by object name, and then compares
 * the request bodies recorded by the server. The helpers in the anonymous namespace find products
 * by id through the list's model and report false or an empty text while something is not there
 * yet, so they can be polled. Answers arrive through the event loop, so steps that depend on one
 * wait with QTRY_ macros or qWaitFor before going on. The language is shared by the whole program
 * and is put back to Spanish after each test.
 */
#include <QtTest>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QToolButton>

#include "equipo_prueba.h"
#include "pantallas/modulos/locales.h"
#include "pantallas/modulos/stock.h"
#include "widgets/tarjetas_web.h"

namespace {

// Two products chosen to differ: 4 has every field and is low, while 5 has a null quantity and
// neither "minimo" nor "bajo". Product 4 must stay first, because tests address it as row 0 of the
// list and as element 0 of "productos".
Json stockPrueba()
{
    return objeto({{"ok", true},
                   {"bajos", 1},
                   {"productos", Json::array({objeto({{"id", 4}, {"nombre", "Harina"}, {"cantidad", 1.5}, {"unidad", "kg"}, {"minimo", 2}, {"bajo", true}}),
                                              objeto({{"id", 5}, {"nombre", "Cajas"}, {"cantidad", nullptr}, {"unidad", "ud"}})})}});
}

// The bodies POSTed to one path, in the order the server recorded them. They are compared as raw
// text, so key order and number format count as well as the values; the list's size also serves to
// wait for the next request.
QStringList cuerposDe(const ServidorPrueba& s, const QString& ruta)
{
    QStringList r;
    for (const Recibida& rec : s.recibidasDe("POST", ruta))
        r << QString::fromUtf8(rec.cuerpo);
    return r;
}

// Answers the one-field prompt shown now with a text.
bool responderTexto(PantallaPrueba& p, const QString& texto)
{
    // The prompt appears some turns of the event loop after the click that asks for it, so it is
    // polled for up to ten seconds; false means it never came.
    if (!QTest::qWaitFor([&] { return p.dialogo(QStringLiteral("pedir-texto")) != nullptr; }, 10000))
        return false;
    QDialog* d = p.dialogo(QStringLiteral("pedir-texto"));
    d->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(texto);
    d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
    return true;
}

// Clicks a product's card, or one of its two buttons, as a person would; false while it is not shown.
bool pulsarProducto(PantallaPrueba& p, qint64 id, modulos::DelegadoStock::Zona zona)
{
    // Each lookup may fail while the page is still loading: no view, another kind of model, or no
    // row with that id. All of them end in fila = -1 and a false return, which lets a caller
    // simply try again.
    auto* vista = p.control<QListView>(QStringLiteral("productos"));
    auto* modelo = vista ? qobject_cast<modulos::ModeloStock*>(vista->model()) : nullptr;
    const int fila = modelo ? modelo->filaDe(id) : -1;
    if (fila < 0)
        return false;
    if (zona != modulos::DelegadoStock::Zona::Tarjeta) {
        // The buttons carry the product's id in their object name: Menos on product 4 looks for
        // "stock-menos-4".
        const QString nombre = (zona == modulos::DelegadoStock::Zona::Menos ? QStringLiteral("stock-menos-") : QStringLiteral("stock-mas-"))
            + QString::number(id);
        auto* boton = vista->findChild<QToolButton*>(nombre);
        // A synthetic click on a hidden button would prove nothing about what a person can do, so
        // a button not yet visible counts as not shown.
        if (!boton || !boton->isVisible())
            return false;
        QTest::mouseClick(boton, Qt::LeftButton);
        return true;
    }
    // visualRect answers in viewport coordinates and an item view takes its mouse events on the
    // viewport, so the click goes there and not to the view itself. The point is 30 pixels in from
    // the card's left edge, at half its height.
    const QRect rect = vista->visualRect(modelo->index(fila));
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 30, rect.center().y()));
    return true;
}

// What a product's line reads below its name.
QString subtituloDe(PantallaPrueba& p, qint64 id)
{
    // Empty means that the list or the product is not there, so tests poll this for a non-empty
    // text to know that the list is ready before they touch it.
    auto* vista = p.control<QListView>(QStringLiteral("productos"));
    auto* modelo = vista ? qobject_cast<modulos::ModeloStock*>(vista->model()) : nullptr;
    const int fila = modelo ? modelo->filaDe(id) : -1;
    return fila < 0 ? QString() : modelo->index(fila).data(modulos::ModeloStock::SubtituloRol).toString();
}

// Taps a product's card and picks a choice of its sheet.
bool elegirEnHoja(PantallaPrueba& p, qint64 producto, const QString& eleccion)
{
    // The condition itself does the clicking. It is retried while the product is not shown, and
    // qWaitFor stops at the first true, so the card gets one successful click.
    if (!QTest::qWaitFor([&] { return pulsarProducto(p, producto, modulos::DelegadoStock::Zona::Tarjeta); }, 10000))
        return false;
    if (!QTest::qWaitFor([&] { return p.dialogo(QStringLiteral("hoja-producto")) != nullptr; }, 10000))
        return false;
    // eleccion is the object name of the sheet's button, such as "stock-llegado", not its visible
    // text.
    p.dialogo(QStringLiteral("hoja-producto"))->findChild<QPushButton*>(eleccion)->click();
    return true;
}

} // namespace

// Stock and premises against the test server: lines, movements as typed, the product and premises
// dialogs, which stay open with what was typed when the server refuses.
class PruebaStockLocales : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test and every data row, even a failed one, so the languages set by
    // cifrasQueVuelven do not reach tests that compare Spanish texts.
    void cleanup() { Idioma::poner(QStringLiteral("es")); }

    // The text functions alone, without window or server. A null quantity reads as 0, a whole 2.0
    // loses its decimals, a gain gets an explicit "+", and empty parts bring no " · " with them.
    void textos()
    {
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(modulos::subtituloProducto(objeto({{"cantidad", nullptr}, {"unidad", "kg"}})), QStringLiteral("0 kg"));
        QCOMPARE(modulos::subtituloProducto(objeto({{"cantidad", 2.0}, {"unidad", "kg"}, {"bajo", true}})), QStringLiteral("2 kg · queda poco"));
        QCOMPARE(modulos::tituloMovimiento(objeto({{"cambio", -3}}), QStringLiteral("ud")), QStringLiteral("-3 ud"));
        QCOMPARE(modulos::tituloMovimiento(objeto({{"cambio", 2}}), QStringLiteral("ud")), QStringLiteral("+2 ud"));
        QCOMPARE(modulos::subtituloLocal(objeto({{"direccion", nullptr}, {"telefono", ""}})), QString());
        QCOMPARE(modulos::subtituloLocal(objeto({{"direccion", "Mar 1"}, {"telefono", "977"}})), QStringLiteral("Mar 1 · 977"));
    }

    // Quick moves send one unit; the sheet's amounts are read as typed, and 0 sends nothing.
    void movimientos()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/stock", Guion::json(stockPrueba()));
        p.servidor().responderApi("POST", "/negocio/stock/4/mover", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("StockPagina"));
        // Waits for the list's first answer, and checks that 1.5 is written with the decimal comma
        // of Spanish.
        QTRY_COMPARE(subtituloDe(p, 4), QStringLiteral("1,5 kg · queda poco"));
        QCOMPARE(p.control<QLabel>(QStringLiteral("stock-bajos"))->text(), QStringLiteral("Quedan pocos: 1"));
        QCOMPARE(subtituloDe(p, 5), QStringLiteral("0 ud"));
        QVERIFY(pulsarProducto(p, 4, modulos::DelegadoStock::Zona::Menos));
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4/mover")).size(), 1);
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        // The choice gives the sign and the prompt only the amount: "1,5" under "stock-llegado"
        // sends 1.5, while "2" under "stock-restar" further down sends -2.
        QVERIFY(elegirEnHoja(p, 4, QStringLiteral("stock-llegado")));
        QVERIFY(responderTexto(p, QStringLiteral("1,5")));
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4/mover")).size(), 2);
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        QVERIFY(elegirEnHoja(p, 4, QStringLiteral("stock-restar")));
        QVERIFY(responderTexto(p, QStringLiteral("0")));
        // Gives a request wrongly sent for 0 the time to arrive. Such a request would also show up
        // as an extra body in the comparison that ends the test.
        QVERIFY(p.entorno().esperarCalma());
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        QVERIFY(elegirEnHoja(p, 4, QStringLiteral("stock-restar")));
        QVERIFY(responderTexto(p, QStringLiteral("2")));
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4/mover")).size(), 3);
        // "+" on the current card adds one, as its button does.
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        // The key acts on the current card, so row 0, product 4, is made current and the view is
        // given the focus before the key is sent.
        auto* vista = p.control<QListView>(QStringLiteral("productos"));
        vista->setCurrentIndex(vista->model()->index(0, 0));
        vista->setFocus();
        QTest::keyClick(vista, Qt::Key_Plus);
        // The complete history in order: the quick button, the arrival, the subtraction and the
        // key. The typed 0 has no entry between 1.5 and -2.
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4/mover")),
                     (QStringList{R"({"cambio":-1})", R"({"cambio":1.5})", R"({"cambio":-2})", R"({"cambio":1})"}));
        QVERIFY(p.soltar());
    }

    // Each card's "Restar uno" and "Sumar uno" are buttons of their own: named by the product, on its
    // card, reached by the keyboard, and pressing one moves that product by one unit.
    void botonesRapidos_data()
    {
        // The second row uses product 5, on the second card, so a button wired to the first or the
        // current product would post to the wrong path.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("cuerpo");
        QTest::newRow("restar") << "stock-menos-4" << "/negocio/stock/4/mover" << R"({"cambio":-1})";
        QTest::newRow("sumar, second card") << "stock-mas-5" << "/negocio/stock/5/mover" << R"({"cambio":1})";
    }
    void botonesRapidos()
    {
        QFETCH(QString, boton);
        QFETCH(QString, ruta);
        QFETCH(QString, cuerpo);
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/stock", Guion::json(stockPrueba()));
        p.servidor().responderApi("POST", ruta, Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("StockPagina"));
        // The buttons exist only once the list has its products, so both the lookup and the
        // visibility are polled before the pointer is kept.
        QTRY_VERIFY(p.control<QToolButton>(boton) && p.control<QToolButton>(boton)->isVisible());
        auto* b = p.control<QToolButton>(boton);
        QVERIFY(!b->accessibleName().isEmpty());
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
        auto* vista = p.control<QListView>(QStringLiteral("productos"));
        auto* modelo = qobject_cast<modulos::ModeloStock*>(vista->model());
        // The id is read back from the button's name: "stock-menos-4" split at "-" gives "stock",
        // "menos" and "4", and field 2 is the id.
        const QRect tarjeta = vista->visualRect(modelo->index(modelo->filaDe(boton.section(u'-', 2).toLongLong())));
        // The button's corner is mapped to the viewport because the card's rectangle is in
        // viewport coordinates; the two could not be compared otherwise.
        const QRect donde(b->mapTo(vista->viewport(), QPoint(0, 0)), b->size());
        QVERIFY2(!donde.isEmpty() && tarjeta.contains(donde), "the button lies on its own card");
        // Space presses a focused button, so this takes the keyboard's path, where movimientos
        // uses the mouse.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QTRY_COMPARE(cuerposDe(p.servidor(), ruta), QStringList{cuerpo});
        // Pressing the button must not count as a tap on the card below it, which would open the
        // product's sheet.
        QVERIFY(!p.dialogo(QStringLiteral("hoja-producto")));
        QVERIFY(p.sinNombreAccesible().isEmpty());
        QVERIFY(p.soltar());
    }

    // A new product: empty numbers send 0; a refusal keeps the dialog with what was typed; a change
    // never sends the quantity.
    void productos()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/stock", Guion::json(stockPrueba()));
        // Queued answers are used up in order: the first save that reaches the server is refused
        // with 422 and the second is accepted. The attempt with the unreadable number must not
        // reach the server, or it would take the refusal meant for the next one.
        p.servidor().encolarApi("POST", "/negocio/stock", Guion::json(objeto({{"ok", false}, {"message", "Ya existe."}}), 422));
        p.servidor().encolarApi("POST", "/negocio/stock", Guion::json(objeto({{"ok", true}})));
        p.servidor().responderApi("POST", "/negocio/stock/4", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("StockPagina"));
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        p.control<QPushButton>(QStringLiteral("stock-nuevo"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("producto")));
        QDialog* d = p.dialogo(QStringLiteral("producto"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("stock-unidad"))->text(), QStringLiteral("ud"));
        // The spaces around the name are deliberate: the field must keep them after a refusal,
        // while the body sent carries the trimmed "Pan de pita".
        d->findChild<QLineEdit*>(QStringLiteral("stock-nombre"))->setText(QStringLiteral(" Pan de pita "));
        d->findChild<QLineEdit*>(QStringLiteral("stock-minimo"))->setText(QStringLiteral("dos"));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        // A number that does not read: nothing sent, the dialog stays with it.
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Escribe un número, por ejemplo 1,5.")));
        QTRY_VERIFY(p.dialogo(QStringLiteral("producto")));
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/stock")).size(), 0);
        // The dialog is looked up again after the wait, so the check looks at the one on screen
        // now and not at an earlier pointer.
        d = p.dialogo(QStringLiteral("producto"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("stock-minimo"))->text(), QStringLiteral("dos"));
        // An empty minimum is accepted where "dos" was not; it goes out as 0.
        d->findChild<QLineEdit*>(QStringLiteral("stock-minimo"))->clear();
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Ya existe.")));
        QTRY_VERIFY(p.dialogo(QStringLiteral("producto")));
        QCOMPARE(p.dialogo(QStringLiteral("producto"))->findChild<QLineEdit*>(QStringLiteral("stock-nombre"))->text(), QStringLiteral(" Pan de pita "));
        p.dialogo(QStringLiteral("producto"))->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        // The refused attempt counts too, so two bodies mean that the corrected save has arrived.
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock")).size(), 2);
        QCOMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock")).last(),
                 QStringLiteral(R"({"nombre":"Pan de pita","unidad":"ud","minimo":0,"cantidad":0})"));
        // The dialog has to be gone and the list ready before the product's card can be tapped for
        // the next part.
        QTRY_VERIFY(!p.dialogo(QStringLiteral("producto")));
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        QVERIFY(elegirEnHoja(p, 4, QStringLiteral("stock-cambiar")));
        QTRY_VERIFY(p.dialogo(QStringLiteral("producto")));
        // A change offers no quantity field, since quantities go through movements; the body
        // checked below has no "cantidad" either.
        QVERIFY(!p.dialogo(QStringLiteral("producto"))->findChild<QLineEdit*>(QStringLiteral("stock-cantidad")));
        QCOMPARE(p.dialogo(QStringLiteral("producto"))->findChild<QLineEdit*>(QStringLiteral("stock-minimo"))->text(), QStringLiteral("2"));
        p.dialogo(QStringLiteral("producto"))->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4")), QStringList{R"({"nombre":"Harina","unidad":"kg","minimo":2})"});
        QVERIFY(p.soltar());
    }

    // A minimum the dialog writes comes back unchanged in every language; a typed "0.250" is a quarter.
    void cifrasQueVuelven_data()
    {
        // The values are ones that a mix-up of decimal and thousands marks would alter: 1.125
        // would come back as 1125 if its dot were taken for a thousands mark, and 1500 written as
        // "1,500" could come back as 1.5.
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<double>("minimo");
        QTest::newRow("es 0.125") << "es" << 0.125;
        QTest::newRow("ca 1234.5") << "ca" << 1234.5;
        QTest::newRow("en 0.125") << "en" << 0.125;
        QTest::newRow("en 1.125") << "en" << 1.125;
        QTest::newRow("en 1500") << "en" << 1500.0;
    }
    void cifrasQueVuelven()
    {
        QFETCH(QString, lengua);
        QFETCH(double, minimo);
        // Set before the window is created, so the page and its dialogs are built in that
        // language.
        Idioma::poner(lengua);
        PantallaPrueba p;
        Json stock = stockPrueba();
        // Element 0 is product 4, the one whose dialog is opened below.
        stock["productos"][0]["minimo"] = minimo;
        p.servidor().responderApi("GET", "/negocio/stock", Guion::json(stock));
        p.servidor().responderApi("POST", "/negocio/stock/4", Guion::json(objeto({{"ok", true}})));
        p.servidor().responderApi("POST", "/negocio/stock/4/mover", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("StockPagina"));
        QVERIFY(elegirEnHoja(p, 4, QStringLiteral("stock-cambiar")));
        QTRY_VERIFY(p.dialogo(QStringLiteral("producto")));
        // Accepted without touching a field, so the minimum sent is the dialog's own text read
        // back.
        p.dialogo(QStringLiteral("producto"))->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4")).size(), 1);
        // The body is parsed and the minimum compared as a number, because this test is about the
        // value and not about how it is written.
        const Json enviado = json::leer(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4")).first().toUtf8());
        QCOMPARE(json::en(enviado, "minimo").get<double>(), minimo);
        QTRY_VERIFY(!subtituloDe(p, 4).isEmpty());
        QVERIFY(elegirEnHoja(p, 4, QStringLiteral("stock-llegado")));
        // A dot is typed in every language, also where the comma is the decimal mark. Read as a
        // thousands mark it would send 250 in place of 0.25.
        QVERIFY(responderTexto(p, QStringLiteral("0.250")));
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/stock/4/mover")), QStringList{R"({"cambio":0.25})"});
        QVERIFY(p.soltar());
    }

    // Opens the movements of product 5 from its sheet. The page takes its title and the unit of
    // each line from the product, since the movement itself brings only a change and a date.
    void historial()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/stock", Guion::json(stockPrueba()));
        p.servidor().responderApi("GET", "/negocio/stock/5/historial",
                                  Guion::json(objeto({{"historial", Json::array({objeto({{"cambio", -3}, {"fecha", "2025-05-05T10:00:00"}})})}})));
        p.abrir(QStringLiteral("StockPagina"));
        QTRY_VERIFY(!subtituloDe(p, 5).isEmpty());
        QVERIFY(elegirEnHoja(p, 5, QStringLiteral("stock-movimientos")));
        QTRY_VERIFY(p.control<QListWidget>(QStringLiteral("movimientos")));
        QCOMPARE(p.arriba()->titulo(), QStringLiteral("Cajas"));
        const QString texto = p.control<QListWidget>(QStringLiteral("movimientos"))->item(0)->text();
        QVERIFY2(texto.startsWith(QStringLiteral("-3 ud\n")), qPrintable(texto));
        // The scripted movement has nothing to put after the date, so the line ends at the
        // separator.
        QVERIFY2(texto.endsWith(QStringLiteral(" · ")), qPrintable(texto));
        // The movements stand 16 in from the page's edges.
        auto* lista = p.control<QListWidget>(QStringLiteral("movimientos"));
        // Polled because the list reaches its place only once the layout has run. The right margin
        // is the page's width less the list's right edge: on a page 400 wide, a list 368 wide at
        // 16 leaves 16.
        QTRY_COMPARE(lista->mapTo(p.arriba(), QPoint(0, 0)).x(), 16);
        QCOMPARE(p.arriba()->width() - (lista->mapTo(p.arriba(), QPoint(0, 0)).x() + lista->width()), 16);
        QVERIFY(p.soltar());
    }

    // The main premises has no delete button and ignores taps; a refused save keeps the dialog.
    void locales()
    {
        PantallaPrueba p;
        // Premises 1 is the main one, and 2 lacks a phone, which the dialog must still send as an
        // empty text.
        p.servidor().responderApi("GET", "/negocio/locales",
                                  Guion::json(objeto({{"locales", Json::array({objeto({{"id", 1}, {"nombre", "Centro"}, {"principal", true}}),
                                                                               objeto({{"id", 2}, {"nombre", "Playa"}, {"direccion", "Mar 1"}})})}})));
        p.servidor().encolarApi("POST", "/negocio/locales/2", Guion::json(objeto({{"ok", false}, {"message", "Nombre repetido."}}), 422));
        p.servidor().encolarApi("POST", "/negocio/locales/2", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("LocalesPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("local-1")));
        QVERIFY(!p.control(QStringLiteral("local-quitar-1")));
        QVERIFY(p.control(QStringLiteral("local-quitar-2")));
        qobject_cast<Tocable*>(p.control(QStringLiteral("local-1")))->tocar();
        // Checking at once would pass before a dialog had the chance to open, so the test first
        // waits for things to settle.
        QVERIFY(p.entorno().esperarCalma());
        QVERIFY(!p.dialogo(QStringLiteral("local")));
        qobject_cast<Tocable*>(p.control(QStringLiteral("local-2")))->tocar();
        QTRY_VERIFY(p.dialogo(QStringLiteral("local")));
        p.dialogo(QStringLiteral("local"))->findChild<QLineEdit*>(QStringLiteral("local-nombre"))->setText(QStringLiteral(" Playa Sur "));
        p.dialogo(QStringLiteral("local"))->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Nombre repetido.")));
        QTRY_VERIFY(p.dialogo(QStringLiteral("local")));
        QCOMPARE(p.dialogo(QStringLiteral("local"))->findChild<QLineEdit*>(QStringLiteral("local-nombre"))->text(), QStringLiteral(" Playa Sur "));
        p.dialogo(QStringLiteral("local"))->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/locales/2")).size(), 2);
        // The name goes out trimmed although the field kept its spaces, the address is the one
        // that was loaded, and the absent phone is "".
        QCOMPARE(cuerposDe(p.servidor(), QStringLiteral("/negocio/locales/2")).last(),
                 QStringLiteral(R"({"nombre":"Playa Sur","direccion":"Mar 1","telefono":""})"));
        // One read on opening the page and another after the accepted save.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/locales")).size(), 2);
        QVERIFY(p.soltar());
    }
};

// Supplies main() with the application object that widgets need. The .moc include has to follow
// the class, because its Q_OBJECT is declared in a .cpp.
QTEST_MAIN(PruebaStockLocales)
#include "prueba_stock_locales.moc"
