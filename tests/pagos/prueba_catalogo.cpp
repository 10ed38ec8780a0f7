/*
 * Opens the catalogue page against the test server and checks it from three sides: which cards
 * show, what is sent when a button is pressed, and what the session remembers afterwards. `init`
 * makes a new session, records links instead of opening them and serves the shared catalogue; each
 * test adds the answers it needs before pressing anything. Cards and buttons are found by object
 * name, first the card and then the button inside it. Where nothing should happen, a test waits
 * for the session to fall quiet before it counts requests.
 */
#include <QtTest>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "paginas.h"
#include "pantallas/pagos/catalogo.h"
#include "pantallas/pagos/presupuesto.h"
#include "datos_catalogo.h"
#include "ids_ilegibles.h"
#include "pantalla_pagos.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"

// The catalogue: what the filters and the featured key show, hiring and its outcomes, the purchases
// switch, quote mode and the quote card.
class PruebaCatalogo : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Holds the page of the latest `abrir`, or the one `porNombre` creates; the helpers below read
    // it, so it has to be set first.
    CatalogoPagina* pagina = nullptr;

    // Searches what the loader shows at the moment of the call, so the result should not be kept
    // across a reload. Null when nothing of that name and type is there.
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    // With no options given it opens the full catalogue: nothing featured and no search. Running
    // out of time only logs a warning.
    void abrir(OpcionesCatalogo op = {})
    {
        pagina = s.encima(new CatalogoPagina(s.api(), op));
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("el catálogo no cargó");
    }
    // The cards shown now, by name, in the order of the page.
    QStringList mostradas() const
    {
        QStringList r;
        // `QLabel` is a `QFrame` too, so this list also holds labels and other frames; the name
        // prefixes below pick out the cards.
        const auto hijos = pagina->cargador()->contenido()->findChildren<QFrame*>();
        for (QFrame* f : hijos) {
            const QString n = f->objectName();
            if ((n.startsWith(QLatin1String("plan-")) || n.startsWith(QLatin1String("pack-")) || n.startsWith(QLatin1String("destacado-"))) &&
                f->isVisibleTo(pagina))
                r << n;
        }
        return r;
    }
    // False both for a widget that doesn't exist and for one that is hidden; use `control` to tell
    // the two apart.
    bool visible(const QString& nombre) const
    {
        QWidget* w = control(nombre);
        return w && w->isVisibleTo(pagina);
    }
    // Looks inside one card because the same button name is repeated in several. It also returns
    // hidden buttons, so finding one doesn't mean that it shows.
    QPushButton* boton(const QString& tarjeta, const QString& nombre) const
    {
        QWidget* t = control(tarjeta);
        return t ? t->findChild<QPushButton*>(nombre) : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        s.preparar();
        // Keeps the payment link in a list the tests can read, so that no browser is opened.
        s.grabarEnlaces();
        s.servidor().responderApi("GET", "/catalogo", Guion::json(catalogoPrueba()));
    }
    void cleanup() { s.soltar(); }

    void coincide_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<bool>("si");
        // An empty search matches every text, which is how the page shows everything before the
        // user types.
        QTest::newRow("vacía") << "Diseño web" << "" << true;
        QTest::newRow("sin acentos") << "Diseño web" << "diseno" << true;
        QTest::newRow("mayúsculas") << "diseño web" << "DISEÑO" << true;
        // The search is taken as one run of text: "web a" stands in the title as written, while in
        // the next row both words occur but not side by side, so it fails.
        QTest::newRow("dos palabras juntas") << "Diseño web a medida" << "web a" << true;
        QTest::newRow("dos palabras separadas") << "Diseño web a medida" << "diseño medida" << false;
        QTest::newRow("ç y ü") << "Pingüino català" << "pinguino catala" << true;
    }
    void coincide()
    {
        QFETCH(QString, texto);
        QFETCH(QString, busqueda);
        QFETCH(bool, si);
        // Calls the matching function directly; how the page applies it is checked in `filtros`.
        QCOMPARE(coincideCatalogo(texto, busqueda), si);
    }

    // The filters and the featured key against what shows, as one table.
    void filtros_data()
    {
        // `destacar` holds a plan's or pack's key without the "plan-" or "pack-" prefix, and
        // `categoria` the label written on the chip, not the category's key.
        QTest::addColumn<QString>("destacar");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QStringList>("cartas");
        QTest::addColumn<bool>("saludo");
        const QStringList todas = {"plan-web", "plan-seo", "pack-diseno-web", "pack-tienda", "pack-app-reservas", "pack-redes"};
        QTest::newRow("todo") << "" << "" << "" << todas << true;
        QTest::newRow("blancos cuentan como nada") << "" << "   " << "" << todas << true;
        QTest::newRow("sin acentos") << "" << "diseno" << "" << QStringList{"pack-diseno-web"} << true;
        // "google" appears only in the plan's list of contents, "Ficha de Google", so the search
        // must read that list as well as the names.
        QTest::newRow("en lo que incluye") << "" << "google" << "" << QStringList{"plan-seo"} << true;
        // Plans have no category, so choosing any chip hides them.
        QTest::newRow("categoría quita los planes") << "" << "" << "Webs" << QStringList{"pack-diseno-web", "pack-tienda"} << true;
        QTest::newRow("categoría sin etiqueta") << "" << "" << "marketing" << QStringList{"pack-redes"} << true;
        QTest::newRow("categoría y búsqueda") << "" << "tienda" << "Webs" << QStringList{"pack-tienda"} << true;
        QTest::newRow("nada") << "" << "zzz" << "" << QStringList{} << true;
        // The featured card sits outside the filters: "zzz" matches nothing, and the card remains.
        // The greeting gives way to it.
        QTest::newRow("destacado y filtrado") << "tienda" << "zzz" << "" << QStringList{"destacado-pack-tienda"} << false;
        // A featured plan is not taken out of its own list, so with a search that matches it shows
        // twice.
        QTest::newRow("destacado plan") << "seo" << "seo" << "" << QStringList{"destacado-plan-seo", "plan-seo"} << false;
        // A featured key that belongs to no plan or pack counts as none: the greeting stays and
        // the search works as usual.
        QTest::newRow("clave que nadie tiene") << "nada" << "redes" << "" << QStringList{"pack-redes"} << true;
    }
    void filtros()
    {
        QFETCH(QString, destacar);
        QFETCH(QString, busqueda);
        QFETCH(QString, categoria);
        QFETCH(QStringList, cartas);
        QFETCH(bool, saludo);
        OpcionesCatalogo op;
        // An empty column leaves the option unset instead of setting it to an empty key.
        if (!destacar.isEmpty())
            op.destacar = destacar;
        abrir(op);
        // The chips in the order of the packs.
        QStringList chips;
        for (QPushButton* b : control(QStringLiteral("catalogo-categorias"))->findChildren<QPushButton*>(QStringLiteral("chip")))
            chips << b->text();
        // Two packs share the category "web" and yield a single chip. The extra parentheses keep
        // the commas of the list from splitting the macro's arguments.
        QCOMPARE(chips, (QStringList{"Webs", "Apps", "marketing"}));
        // The search goes in before the chip is pressed, so a row with both checks that they
        // narrow the list together.
        control<QLineEdit>(QStringLiteral("catalogo-buscar"))->setText(busqueda);
        if (!categoria.isEmpty())
            for (QPushButton* b : control(QStringLiteral("catalogo-categorias"))->findChildren<QPushButton*>(QStringLiteral("chip")))
                if (b->text() == categoria)
                    b->click();
        // Compared without waiting: the filters must take effect in the same turn as the typing or
        // the click.
        QCOMPARE(mostradas(), cartas);
        QCOMPARE(bool(pagina->cargador()->contenido()->findChild<Saludo*>()), saludo);
        const auto conPrefijo = [&cartas](const char* prefijo) {
            return std::any_of(cartas.begin(), cartas.end(), [prefijo](const QString& c) { return c.startsWith(QLatin1String(prefijo)); });
        };
        // Each heading shows only while its own list has cards. Names starting with "destacado-"
        // match neither prefix, so with "tienda" featured and "zzz" searched both headings are
        // hidden and the empty notice shows, even with the featured card on screen.
        QCOMPARE(visible(QStringLiteral("titulo-planes")), conPrefijo("plan-"));
        QCOMPARE(visible(QStringLiteral("titulo-proyectos")), conPrefijo("pack-"));
        QCOMPARE(visible(QStringLiteral("catalogo-vacio")), !conPrefijo("plan-") && !conPrefijo("pack-"));
        QVERIFY(control<TarjetaPresupuesto>(QStringLiteral("presupuesto")));
        // A featured pack starts opened, the others closed.
        if (destacar == QLatin1String("tienda"))
            QVERIFY(control(QStringLiteral("destacado-pack-tienda"))->findChild<QWidget*>(QStringLiteral("detalle"))->isVisibleTo(pagina));
        // This is the card in the list, not the featured copy, so it stays closed even when
        // "tienda" is featured.
        QVERIFY(!control(QStringLiteral("pack-tienda"))->findChild<QWidget*>(QStringLiteral("detalle"))->isVisibleTo(pagina));
    }

    // Prices and buttons of plans: by the month and by the year, or only by the year.
    void tarjetasDePlanes()
    {
        abrir();
        QCOMPARE(control(QStringLiteral("plan-web"))->findChild<QLabel*>(QStringLiteral("precio"))->text(),
                 QStringLiteral("29\u00A0€ / mes · o 290\u00A0€ al año"));
        QCOMPARE(control(QStringLiteral("plan-seo"))->findChild<QLabel*>(QStringLiteral("precio"))->text(), QStringLiteral("480\u00A0€ / año"));
        QVERIFY(boton(QStringLiteral("plan-web"), QStringLiteral("contratar-mensual")));
        // Next to a monthly button the yearly one says just "Anual"; as the only button, in the
        // plan sold by the year, it says "Contratar".
        QCOMPARE(boton(QStringLiteral("plan-web"), QStringLiteral("contratar-anual"))->text(), QStringLiteral("Anual"));
        QVERIFY(!boton(QStringLiteral("plan-seo"), QStringLiteral("contratar-mensual")));
        QCOMPARE(boton(QStringLiteral("plan-seo"), QStringLiteral("contratar-anual"))->text(), QStringLiteral("Contratar"));
        // They carry no icon, so they keep no room for one.
        for (const auto& [plan, nombre] : {std::pair{"plan-web", "contratar-mensual"}, std::pair{"plan-web", "contratar-anual"},
                                           std::pair{"plan-seo", "contratar-anual"}})
            QVERIFY2(boton(QString::fromLatin1(plan), QString::fromLatin1(nombre))->icon().isNull(), nombre);
        QCOMPARE(control(QStringLiteral("pack-redes"))->findChild<QLabel*>(QStringLiteral("precio"))->text(), QStringLiteral("89\u00A0€ / mes"));
    }

    // Hiring: the body's keys in order, the payment remembered, and its three outcomes.
    void contratar_data()
    {
        QTest::addColumn<QString>("tarjeta");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<int>("estado");
        // The spaces around the code are trimmed before sending. A pack with no period of its own
        // still sends "mensual".
        QTest::newRow("pack con pago") << "pack-diseno-web" << "contratar-pack" << "  VERANO10 "
                                       << QByteArray(R"({"pack":"diseno-web","periodicidad":"mensual","codigo":"VERANO10"})")
                                       << R"({"ok":true,"pago_id":77,"checkout_url":"https://pago.example/77"})" << 200;
        // A code of blanks is treated as none, and the `codigo` key is left out of the body rather
        // than sent empty.
        QTest::newRow("plan anual sin pago") << "plan-seo" << "contratar-anual" << "   "
                                             << QByteArray(R"({"plan":"seo","periodicidad":"anual"})") << R"({"ok":true,"pago_id":78})" << 200;
        QTest::newRow("plan mensual rechazado") << "plan-web" << "contratar-mensual" << "MAL"
                                                << QByteArray(R"({"plan":"web","periodicidad":"mensual","codigo":"MAL"})")
                                                << R"({"ok":false,"error":"Ese código no vale."})" << 422;
    }
    void contratar()
    {
        QFETCH(QString, tarjeta);
        QFETCH(QString, boton);
        QFETCH(QString, codigo);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, respuesta);
        QFETCH(int, estado);
        s.servidor().responderApi("POST", "/catalogo/contratar", Guion::json(json::leer(respuesta.toUtf8()), estado));
        // Starts from an earlier payment, so that a row can tell a number that was kept from one
        // that was replaced.
        s.api()->pagoEnCurso = 5;
        abrir();
        // Read after the page has loaded, so that just the refreshes caused by hiring are counted.
        const int refresco = s.api()->refresco();
        control<QLineEdit>(QStringLiteral("catalogo-codigo"))->setText(codigo);
        // A pack's buttons are inside it: it is opened first.
        if (auto* cabecera = control(tarjeta)->findChild<Tocable*>(QStringLiteral("cabecera")))
            cabecera->tocar();
        // The fetched column `boton` hides the method of the same name, so the method needs
        // `this->`.
        this->boton(tarjeta, boton)->click();
        QDialog* d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QVERIFY(d->windowTitle().startsWith(QStringLiteral("Contratar ")));
        // The request is sent after the confirmation is accepted, so the body can't be checked
        // before this.
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/catalogo/contratar")), 1);
        QCOMPARE(s.cuerpo("POST", QStringLiteral("/catalogo/contratar")), cuerpo);
        if (estado != 200) {
            // A refusal shows the server's own words and leaves everything as it was: payment 5 is
            // still remembered and nothing is refreshed.
            QTRY_COMPARE(s.aviso(), QStringLiteral("Ese código no vale."));
            QCOMPARE(s.api()->pagoEnCurso, std::optional<qint64>(5));
            QCOMPARE(s.api()->refresco(), refresco);
        } else if (respuesta.contains(QLatin1String("checkout_url"))) {
            // With a checkout link, the page opens it and remembers payment 77 in place of 5.
            QTRY_COMPARE(s.abiertos().size(), 1);
            QCOMPARE(s.abiertos().first(), QUrl(QStringLiteral("https://pago.example/77")));
            QCOMPARE(s.api()->pagoEnCurso, std::optional<qint64>(77));
        } else {
            // Hired but without a link: the notice says where to pay, payment 78 is remembered,
            // and one refresh lets the screens pick up the new service.
            QTRY_COMPARE(s.aviso(), QStringLiteral("Servicio creado. El pago no se pudo abrir ahora: lo tienes con el botón «Pagar» en el inicio."));
            QCOMPARE(s.api()->pagoEnCurso, std::optional<qint64>(78));
            QCOMPARE(s.api()->refresco(), refresco + 1);
        }
    }

    // Cancelled, nothing is sent; an answer without a payment id that reads empties the slot, so that
    // the way back asks for no payment 0.
    void contratarSinPagoNiConfirmacion_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casos())
            QTest::newRow(caso) << id;
        // A well-formed integer, unlike a value that can't be read, but still no payment id: it
        // must empty the slot as well.
        QTest::newRow("negativo") << Json(-90);
    }
    void contratarSinPagoNiConfirmacion()
    {
        QFETCH(Json, id);
        Json respuesta = Json{{"ok", true}};
        idsIlegibles::poner(respuesta, id, "pago_id");
        s.servidor().responderApi("POST", "/catalogo/contratar", Guion::json(respuesta));
        // The slot starts filled, so finding it empty at the end proves that the answer cleared
        // it.
        s.api()->pagoEnCurso = 5;
        abrir();
        boton(QStringLiteral("plan-web"), QStringLiteral("contratar-mensual"))->click();
        QVERIFY(s.contestar(false));
        // Waiting for quiet gives a request sent by mistake time to arrive; counting straight
        // after the click would find 0 either way.
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/catalogo/contratar")), 0);
        // The second press accepts. The hire itself succeeds, but the answer brings no usable
        // payment id, so the earlier 5 has to go rather than stay or turn into 0.
        boton(QStringLiteral("plan-web"), QStringLiteral("contratar-mensual"))->click();
        QVERIFY(s.contestar(true));
        QTRY_VERIFY(!s.api()->pagoEnCurso);
    }

    // Closed while the hire hangs: nothing is shown or remembered afterwards.
    void cerradaConContratoEnCurso()
    {
        s.servidor().responderApi("POST", "/catalogo/contratar", Guion::json(Json{{"ok", true}, {"pago_id", 90}}).retenida());
        abrir();
        boton(QStringLiteral("plan-web"), QStringLiteral("contratar-mensual"))->click();
        QVERIFY(s.contestar(true));
        // Makes sure the request has reached the server and is being held there; closing earlier
        // could test a hire that had not yet been sent.
        QTRY_COMPARE(s.servidor().retenidas(), 1);
        // Becomes null by itself when the page is deleted, which happens some turns after
        // `cerrar`. From then on `pagina` must not be used.
        QPointer<CatalogoPagina> vivo(pagina);
        pagina->cerrar();
        QTRY_VERIFY(!vivo);
        // The answer is let go once the page is gone, so it arrives with nobody left to receive
        // it.
        s.servidor().soltar();
        QTRY_COMPARE(s.api()->enCurso(), 0);
        QVERIFY(s.calma());
        // The answer carried payment 90; the slot, empty since the session began, must still be
        // empty.
        QVERIFY(!s.api()->pagoEnCurso);
        QCOMPARE(s.aviso(), QString());
    }

    // Buying switched off: every hire button asks for a free quote, without a reload; and back.
    void interruptorDeCompras()
    {
        abrir();
        QVERIFY(boton(QStringLiteral("plan-web"), QStringLiteral("contratar-mensual"))->isVisibleTo(pagina));
        // Both buttons are built in the card from the start, and the switch decides which of them
        // shows.
        QVERIFY(!boton(QStringLiteral("plan-web"), QStringLiteral("catalogo-pedir-presupuesto"))->isVisibleTo(pagina));
        s.api()->ponerCompras(false);
        for (const QString& t : {QStringLiteral("plan-web"), QStringLiteral("plan-seo")}) {
            QVERIFY(!boton(t, QStringLiteral("contratar-anual"))->isVisibleTo(pagina));
            QVERIFY(boton(t, QStringLiteral("catalogo-pedir-presupuesto"))->isVisibleTo(pagina));
        }
        // Still the single request from opening: the buttons changed places without asking the
        // server again.
        QCOMPARE(s.recibidas("GET", QStringLiteral("/catalogo")), 1);
        boton(QStringLiteral("plan-web"), QStringLiteral("catalogo-pedir-presupuesto"))->click();
        // The quote opens as another page of the same class, so the type alone isn't enough: it
        // must also differ from the first one.
        QTRY_VERIFY(qobject_cast<CatalogoPagina*>(s.marco->navegador()->arriba()) && s.marco->navegador()->arriba() != pagina);
        auto* presupuesto = static_cast<CatalogoPagina*>(s.marco->navegador()->arriba());
        QCOMPARE(presupuesto->titulo(), QStringLiteral("Presupuesto gratis"));
        QTRY_VERIFY(presupuesto->cargador()->hayDatos());
        QVERIFY(presupuesto->cargador()->contenido()->findChild<TarjetaPresupuesto*>());
        // In quote mode the search field and the greeting are not built at all, which is why they
        // are looked for by absence and not by visibility.
        QVERIFY(!presupuesto->cargador()->contenido()->findChild<QLineEdit*>(QStringLiteral("catalogo-buscar")));
        QVERIFY(!presupuesto->cargador()->contenido()->findChild<Saludo*>());
        presupuesto->cerrar();
        s.api()->ponerCompras(true);
        // The first page follows the switch back as well, without being opened again.
        QVERIFY(boton(QStringLiteral("plan-web"), QStringLiteral("contratar-mensual"))->isVisibleTo(pagina));
    }

    // The quote: 15 UTF-16 units after trimming, its body, the thread it opens, the field emptied.
    void presupuesto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("vale");
        // "catorce letras" is 7 + 1 + 6 = 14 units and "quince letras!!" is 6 + 1 + 6 + 2 = 15, so
        // these rows sit on either side of the limit. The outer spaces would lift the first over
        // it if they were counted.
        QTest::newRow("14") << "  catorce letras  " << false;
        QTest::newRow("15") << "  quince letras!!  " << true;
        // The picture counts as two units.
        QTest::newRow("15 con emoji") << "web 😀 reservas" << true;
    }
    void presupuesto()
    {
        QFETCH(QString, texto);
        QFETCH(bool, vale);
        // Checks the table itself, so that a row edited later can't drift away from the limit
        // unnoticed.
        QCOMPARE(texto.trimmed().size(), vale ? 15 : 14);
        s.servidor().responderApi("POST", "/catalogo/presupuesto", Guion::json(Json{{"ok", true}, {"peticion", Json{{"id", 4321}}}}));
        s.servidor().responderApi("GET", "/peticiones/4321", Guion::json(Json{{"ok", false}, {"error", "No está."}}, 404));
        abrir();
        auto* card = control<TarjetaPresupuesto>(QStringLiteral("presupuesto"));
        // Index 1 is the second service of the shared catalogue, "app".
        card->findChild<QComboBox*>()->setCurrentIndex(1);
        // `setCurrentIndex` does not emit `activated`, which Qt keeps for a choice made by the
        // user, so the test sends it by hand.
        emit card->findChild<QComboBox*>()->activated(1);
        card->descripcion()->setPlainText(texto);
        card->findChild<QPushButton*>(QStringLiteral("presupuesto-pedir"))->click();
        if (!vale) {
            // A text that is too short is refused in the page: the notice shows and, once all is
            // quiet, no request has gone out.
            QTRY_COMPARE(s.aviso(), QStringLiteral("Cuéntanos un poco más de tu proyecto."));
            QVERIFY(s.calma());
            QCOMPARE(s.recibidas("POST", QStringLiteral("/catalogo/presupuesto")), 0);
            return;
        }
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/catalogo/presupuesto")), 1);
        // Read by key and not as bytes, so the order of the fields doesn't matter here.
        const Json cuerpo = json::leer(s.cuerpo("POST", QStringLiteral("/catalogo/presupuesto")));
        QCOMPARE(json::texto(cuerpo, "servicio"), QStringLiteral("app"));
        QCOMPARE(json::texto(cuerpo, "descripcion"), texto.trimmed());
        QTRY_COMPARE(s.marco->navegador()->arriba()->objectName(), QStringLiteral("PeticionPagina"));
        // The catalogue stays open beneath the request page, so its card can still be read. The
        // description is cleared for the next request, while the chosen service is kept.
        QCOMPARE(card->descripcion()->toPlainText(), QString());
        QCOMPARE(card->servicio(), std::optional<QString>(QStringLiteral("app")));
    }

    // No services: every press is refused.
    void presupuestoSinServicios()
    {
        TarjetaPresupuesto card(s.api(), Json::array());
        s.marco->empezar(new Pagina(QStringLiteral("x")));
        s.marco->navegador()->arriba()->ponerContenido(&card);
        // Well over 15 units, so the refusal can't be due to the length: it comes from having no
        // service to choose.
        card.descripcion()->setPlainText(QStringLiteral("Una web para mi panadería con pedidos"));
        card.findChild<QPushButton*>(QStringLiteral("presupuesto-pedir"))->click();
        QTRY_COMPARE(s.aviso(), QStringLiteral("Cuéntanos un poco más de tu proyecto."));
        // The card is a local variable, so it is taken out of its parent before it goes; a parent
        // deletes the children it still has, and this one isn't on the heap.
        card.setParent(nullptr);
    }

    // Opened by name with the keys the shell, the home page and the search send.
    void porNombre()
    {
        // `clave` becomes the featured key and `buscar` the starting search, as the checks below
        // show.
        Json args = Json{{"embebida", true}, {"clave", "tienda"}, {"buscar", "web"}, {"presupuesto", false}};
        pagina = static_cast<CatalogoPagina*>(crearPagina(QStringLiteral("CatalogoPagina"), s.api(), Json::object(), args));
        // The `static_cast` above checks nothing, so the real type is confirmed here before the
        // page is used.
        QVERIFY(qobject_cast<CatalogoPagina*>(pagina));
        s.marco->empezar(pagina);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(control<QLineEdit>(QStringLiteral("catalogo-buscar"))->text(), QStringLiteral("web"));
        // "web" matches "Plan Web" and "Diseño web". The shop shows just as the featured card: its
        // name lacks the word, and its category, labelled "Webs", is not searched.
        QCOMPARE(mostradas(), (QStringList{"destacado-pack-tienda", "plan-web", "pack-diseno-web"}));
    }
};

QTEST_MAIN(PruebaCatalogo)
#include "prueba_catalogo.moc"
