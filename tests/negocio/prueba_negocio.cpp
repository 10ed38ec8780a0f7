/*
 * Checks the business hub by feeding it one rich answer with small variations and watching the
 * rows it builds, the pages it opens and the requests it makes. `datosHub` builds the answer,
 * `abrir` scripts it and shows the page, and `filas` reads the tool rows back in order. The pages
 * the hub leads to are replaced by fakes, so `falsas` can tell which one was opened and with what
 * arguments, and closing a fake triggers the hub's reload. Counting loads before and after the
 * page settles tells a single reload from none or two.
 */
#include <QtTest>
#include <QClipboard>
#include <QPushButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "paginas_falsas.h"
#include "pantallas/negocio/negocio.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

namespace {

// The pages the hub opens, and the ones its rows name.
const QStringList kPaginasDelHub = {
    QStringLiteral("ContactosPagina"),     QStringLiteral("FichaPagina"),         QStringLiteral("ResenasPagina"),
    QStringLiteral("CartaPagina"),         QStringLiteral("PublicacionesPagina"), QStringLiteral("ConectorPagina"),
    QStringLiteral("CambiosPagina"),       QStringLiteral("ReservasPagina"),      QStringLiteral("RecomendarPagina"),
    QStringLiteral("MostradorPagina"),     QStringLiteral("EquipoLocalPagina"),   QStringLiteral("PedidosPagina"),
    QStringLiteral("StockPagina"),         QStringLiteral("LocalesPagina"),       QStringLiteral("AgendaNegocioPagina"),
    QStringLiteral("BandejaNegocioPagina"), QStringLiteral("ObjetivosPagina"),    QStringLiteral("PromocionesPagina"),
    QStringLiteral("HorariosEspecialesPagina"), QStringLiteral("TicketsPagina"),  QStringLiteral("RespuestasPagina"),
};

// Replaces whole top-level keys and does not merge what is inside them. An extra of
// {"contactos":{"respuesta_media_min":59.6}} therefore also drops `pendientes`, `mes` and the
// other counts, which the figures then treat as 0.
Json conHub(Json base, const Json& extra)
{
    for (const auto& [k, v] : extra.items())
        base[k] = v;
    return base;
}

// A null notice leaves the `aviso` key out instead of sending it as null.
Json webHub(int id, const char* dominio, bool conectada, const Json& aviso = nullptr)
{
    Json w{{"servicio_id", id}, {"dominio", dominio}, {"url", std::string("https://") + dominio}, {"estado", "ok"},
           {"estado_texto", "Funciona bien"}, {"conectada", conectada}};
    if (!aviso.is_null())
        w["aviso"] = aviso;
    return w;
}

// The two webs complement each other: 101 is connected and has a notice, so it gets the remove
// button, while 102 is neither and gets the connect button. `extra` overrides whole keys of this
// answer, as `conHub` does.
Json datosHub(const Json& extra = Json::object())
{
    return conHub(Json{{"ok", true},
                       {"webs", Json::array({webHub(101, "espiga.es", true, {{"texto", "Cerrado el lunes"}}),
                                             webHub(102, "encargos.espiga.es", false)})},
                       {"consejo", {{"texto", "Contesta antes."}, {"accion", "contactos"}}},
                       {"disponible", true},
                       {"contactos", {{"pendientes", 3}, {"mes", 27}, {"contestados", 22}, {"ganados", 0}, {"respuesta_media_min", 135}}},
                       {"resenas", {{"nota", 4.7}}},
                       {"espacio_url", "https://espiga.es/mi-espacio"},
                       {"modulos_pago", {{"tiene", {{"sms", {{"incluidos", 100}, {"usados", 12}, {"proveedor", false}}}}}}}},
                  extra);
}

// Starts from the ordinary client and adds the employee mark and the list of permissions, so an
// employee differs from the owner in nothing else.
Json empleadoHub(const Json& permisos)
{
    Json u = PantallaPrueba::cliente();
    u["empleado"] = true;
    u["permisos"] = permisos;
    return u;
}

// What the owner sees with the full answer, in screen order. The comparison with `filas` is of
// whole lists, so a row that is moved, added or lost makes the test fail.
const QStringList kFilasDueno = {
    "negocio-agenda",   "negocio-bandeja", "negocio-objetivos", "negocio-promociones", "negocio-horarios",
    "negocio-tickets",  "negocio-mostrador", "negocio-equipo",  "negocio-pedidos",     "negocio-stock",
    "negocio-locales",  "negocio-espacio", "negocio-sms",       "negocio-cambios",     "negocio-ficha",
    "negocio-pedir-resenas", "negocio-carta", "negocio-respuestas", "negocio-reservas", "negocio-publicaciones",
    "negocio-recomendar"};

} // namespace

// "Mi negocio": what it asks for, which rows each person sees, what each row opens, and that closing
// what it opened reloads it once.
class PruebaNegocio : public QObject, protected FijacionNegocio {
    Q_OBJECT

    // GET /negocio, with or without its query.
    int cargas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/negocio")).size(); }
    NegocioPagina* hub() const { return qobject_cast<NegocioPagina*>(p->pagina()); }

    // The answer is scripted first because the page asks for it as soon as it opens. It then waits
    // for the load, so callers can read the rows at once.
    void abrir(const Json& datos, const Json& args = {{"cuenta", nullptr}}, const Json& usuario = PantallaPrueba::cliente())
    {
        p->servidor().responderApi("GET", "/negocio", Guion::json(datos));
        p->abrir(QStringLiteral("NegocioPagina"), args, usuario);
        esperarCarga<NegocioPagina>();
    }
    // The tool rows shown, in order.
    QStringList filas() const
    {
        // Web cards and the advice are `Tocable` too. The `icono` property is what marks a tool
        // row, so a tool row without it would be missed here.
        QStringList r;
        for (Tocable* t : p->controles<Tocable>())
            if (t->property("icono").isValid())
                r << t->objectName();
        return r;
    }

private Q_SLOTS:
    // The fakes are put in place once, before any test opens the hub, so pressing a row cannot
    // build a real page with requests of its own.
    void initTestCase() { falsear(kPaginasDelHub); }
    void init() { preparar(); }
    void cleanup() { QVERIFY(soltar()); }

    // One table of people and answers: the request, the rows and what hangs on `disponible`.
    void filasPorPersona_data()
    {
        // `usuario` holds either the word "dueno", the word "equipo" or a JSON list of
        // permissions, which stands for an employee who has them.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QStringList>("esperadas");
        const QString propia = QStringLiteral(R"({"cuenta":null})");
        QTest::newRow("dueño") << "dueno" << propia << "{}" << "/negocio" << kFilasDueno;
        QTest::newRow("empleado solo de contactos")
            << R"(["contactos"])" << propia << "{}" << "/negocio"
            << QStringList{"negocio-mostrador", "negocio-equipo", "negocio-cambios", "negocio-recomendar"};
        // The saved replies follow the reviews' permission.
        QTest::newRow("empleado de reseñas, redes y pedidos")
            << R"(["resenas","redes","pedidos"])" << propia << "{}" << "/negocio"
            << QStringList{"negocio-mostrador", "negocio-equipo", "negocio-pedidos", "negocio-cambios", "negocio-pedir-resenas",
                           "negocio-respuestas", "negocio-publicaciones", "negocio-recomendar"};
        // With an account in the arguments the request carries it as a query. The day-to-day
        // tools, which belong to the business's own people, are gone from the rows.
        QTest::newRow("agencia") << "equipo" << R"({"cuenta":7})" << "{}" << "/negocio?cuenta=7"
                                 << QStringList{"negocio-cambios", "negocio-ficha", "negocio-pedir-resenas", "negocio-carta",
                                                "negocio-respuestas", "negocio-publicaciones"};
        // Not available and no websites: the day-to-day tools stay, the rest goes.
        QTest::newRow("sin servidor ni webs")
            << "dueno" << propia << R"({"disponible":false,"webs":[]})" << "/negocio"
            << QStringList{"negocio-agenda",  "negocio-bandeja", "negocio-objetivos", "negocio-promociones", "negocio-horarios",
                           "negocio-tickets", "negocio-mostrador", "negocio-equipo",  "negocio-pedidos",     "negocio-stock",
                           "negocio-locales", "negocio-espacio", "negocio-sms",       "negocio-publicaciones"};
        // A null link removes the "Mi espacio" row. The SMS row goes because no messages are
        // included, even though 3 count as used.
        QTest::newRow("sin enlace ni SMS")
            << "dueno" << propia << R"({"espacio_url":null,"modulos_pago":{"tiene":{"sms":{"incluidos":0,"usados":3}}}})"
            << "/negocio"
            << QStringList{"negocio-agenda",  "negocio-bandeja", "negocio-objetivos", "negocio-promociones", "negocio-horarios",
                           "negocio-tickets", "negocio-mostrador", "negocio-equipo",  "negocio-pedidos",     "negocio-stock",
                           "negocio-locales", "negocio-cambios", "negocio-ficha",     "negocio-pedir-resenas", "negocio-carta",
                           "negocio-respuestas", "negocio-reservas", "negocio-publicaciones", "negocio-recomendar"};
    }
    void filasPorPersona()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, args);
        QFETCH(QString, extra);
        QFETCH(QString, ruta);
        QFETCH(QStringList, esperadas);
        // Anything other than the two words is parsed as a permission list, so a misspelt word
        // would end up in the JSON reader.
        const Json u = usuario == QLatin1String("dueno")    ? PantallaPrueba::cliente()
                       : usuario == QLatin1String("equipo") ? PantallaPrueba::equipo()
                                                            : empleadoHub(json::leer(usuario.toUtf8()));
        // The agency's route gets the same answer as the plain one. What tells them apart is the
        // check of the route below, not a load that fails.
        p->servidor().responderApi("GET", "/negocio?cuenta=7", Guion::json(datosHub(json::leer(extra.toUtf8()))));
        abrir(datosHub(json::leer(extra.toUtf8())), json::leer(args.toUtf8()), u);
        // Looks at the first request of all, so the hub must ask for its own data before anything
        // else.
        QCOMPARE(p->servidor().recibidas().first().rutaApi(), ruta);
        QCOMPARE(filas(), esperadas);

        // Both flags are read from the text of `extra`, not from parsed JSON. A new row has to
        // write these pairs in the same way, without spaces, to be recognised.
        const bool disponible = !extra.contains(QLatin1String("\"disponible\":false"));
        const bool webs = !extra.contains(QLatin1String("\"webs\":[]"));
        // The figures and the "not available" notice exclude each other, and both hang on
        // `disponible`.
        QCOMPARE(bool(p->control(QStringLiteral("cifra-pendientes"))), disponible);
        QCOMPARE(bool(p->control(QStringLiteral("negocio-no-disponible"))), !disponible);
        QCOMPARE(bool(p->control(QStringLiteral("negocio-sin-webs"))), !webs);
        QCOMPARE(bool(p->control(QStringLiteral("negocio-web-101"))), webs);
        QCOMPARE(bool(p->control(QStringLiteral("negocio-aviso-101"))), webs);
        // Connecting needs a web that is not yet connected and an available service; either one
        // missing removes the button.
        QCOMPARE(bool(p->control(QStringLiteral("negocio-conectar-102"))), webs && disponible);
        // Web 101 is already connected, so it must not offer the button in any of the rows.
        QVERIFY(!p->control(QStringLiteral("negocio-conectar-101")));
    }

    // A web whose service id does not read offers no quick changes: they would go to the service 0.
    void cambiosSinServicioLegible()
    {
        // The id comes as text instead of a number, and the rest of the web is missing. The
        // employee is the same as in the contacts-only row above, whose list differs from this one
        // just by "negocio-cambios".
        abrir(datosHub(Json{{"webs", Json::array({Json{{"servicio_id", "101"}}})}}), json::leer(R"({"cuenta":null})"),
              empleadoHub(Json::array({"contactos"})));
        QCOMPARE(filas(), (QStringList{"negocio-mostrador", "negocio-equipo", "negocio-recomendar"}));
    }

    // The figures: absent counts are 0, the duration format, the SMS counter's subtitle.
    void cifrasYContador_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("tardas");
        QTest::addColumn<QString>("sms");
        // The base answer has 135 minutes, which is two hours of 60 and 15 left over. `proveedor`
        // is false, so the counter adds that the messages go by e-mail.
        QTest::newRow("sin activar") << "{}" << "2 h 15 min" << "12 de 100 · todavía sin activar: van por correo";
        // With no average a dash takes the place of the duration. The counter here has no
        // `usados`, which reads as 0, and with `proveedor` true the extra words go.
        QTest::newRow("activo y sin media")
            << R"({"contactos":{"respuesta_media_min":null},"modulos_pago":{"tiene":{"sms":{"incluidos":100,"proveedor":true}}}})"
            << "—" << "0 de 100";
        // The rounding comes before the split into hours: 59.6 becomes 60, which is 1 h with no
        // minutes written. Splitting first would give "60 min".
        QTest::newRow("redondeo") << R"({"contactos":{"respuesta_media_min":59.6}})" << "1 h"
                                  << "12 de 100 · todavía sin activar: van por correo";
    }
    void cifrasYContador()
    {
        QFETCH(QString, extra);
        QFETCH(QString, tardas);
        QFETCH(QString, sms);
        abrir(datosHub(json::leer(extra.toUtf8())));
        // The figure's value is drawn: its accessible name holds it.
        auto textos = [this](const char* nombre) {
            QStringList r;
            // Gathers what the widgets inside the card say, taking the text of a label and the
            // accessible name of anything else. Names that are empty are collected too, so the
            // test looks for the duration among them instead of comparing the list.
            for (QWidget* w : p->control(QString::fromLatin1(nombre))->findChildren<QWidget*>())
                r << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : w->accessibleName());
            return r;
        };
        QVERIFY2(textos("cifra-respuesta").contains(tardas), qPrintable(textos("cifra-respuesta").join(u'|')));
        // Several rows have a label called `subtitulo`, so the search starts from the SMS row.
        QCOMPARE(p->control<QLabel>(QStringLiteral("subtitulo"), p->control(QStringLiteral("negocio-sms")))->text(), sms);
    }

    // Every row, figure and advice that opens a page: its name and arguments, and one reload after it closes.
    void abreYRecargaUnaVez_data()
    {
        // `args` are the ones given to the hub, and `esperados` the ones it must hand to the page
        // it opens.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("esperados");
        const QString propia = QStringLiteral(R"({"cuenta":null})");
        const QString contactos = QStringLiteral(R"({"cuenta":null,"embebida":false})");
        QTest::newRow("consejo") << "negocio-consejo" << propia << "ContactosPagina" << contactos;
        QTest::newRow("sin contestar") << "cifra-pendientes" << propia << "ContactosPagina" << contactos;
        QTest::newRow("han llegado") << "cifra-mes" << propia << "ContactosPagina" << contactos;
        // The page receives the service of the web whose button was pressed, here the second one.
        QTest::newRow("conectar") << "negocio-conectar-102" << propia << "ConectorPagina" << R"({"id":102})";
        // This row belongs to no single web, so the hub has to choose the service itself: with
        // these two webs it is 101.
        QTest::newRow("cambios") << "negocio-cambios" << propia << "CambiosPagina" << R"({"id":101})";
        // These tools get no arguments at all, not even a null account, unlike the record and the
        // saved replies below.
        QTest::newRow("agenda") << "negocio-agenda" << propia << "AgendaNegocioPagina" << "{}";
        QTest::newRow("mostrador") << "negocio-mostrador" << propia << "MostradorPagina" << "{}";
        QTest::newRow("ficha") << "negocio-ficha" << propia << "FichaPagina" << propia;
        QTest::newRow("respuestas") << "negocio-respuestas" << propia << "RespuestasPagina" << propia;
        QTest::newRow("recomendar") << "negocio-recomendar" << propia << "RecomendarPagina" << "{}";
        // The account the agency is looking at must follow into the page. Passing null here would
        // open the agency's own business instead.
        QTest::newRow("ficha de la agencia") << "negocio-ficha" << R"({"cuenta":7})" << "FichaPagina" << R"({"cuenta":7})";
        QTest::newRow("publicaciones de la agencia")
            << "negocio-publicaciones" << R"({"cuenta":7})" << "PublicacionesPagina" << R"({"cuenta":7})";
        QTest::newRow("contactos de la agencia")
            << "cifra-mes" << R"({"cuenta":7})" << "ContactosPagina" << R"({"cuenta":7,"embebida":false})";
    }
    void abreYRecargaUnaVez()
    {
        QFETCH(QString, control);
        QFETCH(QString, args);
        QFETCH(QString, pagina);
        QFETCH(QString, esperados);
        // Scripted for the agency rows, which ask with the query; the rest use the plain answer
        // set by `abrir`.
        p->servidor().responderApi("GET", "/negocio?cuenta=7", Guion::json(datosHub()));
        abrir(datosHub(), json::leer(args.toUtf8()));
        QCOMPARE(cargas(), 1);
        QWidget* w = p->control(control);
        QVERIFY2(w, qPrintable(control));
        // The controls in the table are of different kinds. Buttons and touchable rows have their
        // own call, and anything else gets a real mouse click.
        if (auto* b = qobject_cast<QPushButton*>(w))
            b->click();
        else if (auto* t = qobject_cast<Tocable*>(w))
            t->tocar();
        else
            QTest::mouseClick(w, Qt::LeftButton);
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        const PaginaAbierta& abierta = falsas->abiertas().first();
        QCOMPARE(abierta.nombre, pagina);
        // The expected text is parsed and written out again, so its spacing does not matter but
        // its keys and values do.
        QCOMPARE(QString::fromStdString(abierta.args.dump()), QString::fromStdString(json::leer(esperados.toUtf8()).dump()));
        // Once everything has settled there is still one load: opening a page must not reload the
        // hub by itself.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 1);
        abierta.pagina->cerrar();
        QTRY_COMPARE(cargas(), 2);
        // The wait above ends as soon as the count reaches 2. Settling again and repeating the
        // check is what would catch a second reload.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 2);
    }

    // An advice leads where its `accion` says; one the app does not know shows and does nothing.
    void consejo_data()
    {
        // In `pagina`, an empty text means that the card shows but opens nothing, and "-" means
        // that there is no card.
        QTest::addColumn<QString>("consejo");
        QTest::addColumn<QString>("pagina");
        // The advice brings its own service id, 55, which matches neither web, so a page opened
        // with a web's id would be noticed.
        QTest::newRow("conector") << R"({"texto":"Conecta tu web.","accion":"conector","id":55})" << "ConectorPagina";
        QTest::newRow("publicaciones") << R"({"texto":"Publica.","accion":"publicaciones"})" << "PublicacionesPagina";
        QTest::newRow("otra") << R"({"texto":"Hola.","accion":"otra"})" << "";
        // Valid JSON, but a text where a map is expected: the hub leaves the card out and still
        // loads.
        QTest::newRow("no es un mapa") << R"("Hola.")" << "-";
    }
    void consejo()
    {
        QFETCH(QString, consejo);
        QFETCH(QString, pagina);
        abrir(datosHub({{"consejo", json::leer(consejo.toUtf8())}}));
        auto* tarjeta = p->control<Tocable>(QStringLiteral("negocio-consejo"));
        if (pagina == QLatin1String("-")) {
            QVERIFY(!tarjeta);
            return;
        }
        QVERIFY(tarjeta);
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), tarjeta)->text(), QString::fromStdString(json::leer(consejo.toUtf8())["texto"]));
        tarjeta->tocar();
        // Settling comes before the names are read, because for an unknown action the expected
        // result is that nothing opens.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(falsas->nombres(), pagina.isEmpty() ? QStringList() : QStringList{pagina});
        if (pagina == QLatin1String("ConectorPagina"))
            QCOMPARE(json::entero(falsas->abiertas().first().args, "id"), 55);
    }

    // "Quitar": the notice goes and the hub reloads; a refusal shows the server's words and keeps the list.
    void quitarAviso_data()
    {
        // The HTTP status of the answer; 422 plays the refusal.
        QTest::addColumn<int>("estado");
        QTest::newRow("bien") << 200;
        QTest::newRow("mal") << 422;
    }
    void quitarAviso()
    {
        QFETCH(int, estado);
        abrir(datosHub());
        // One answer serves both rows: `ok` follows the status, and the error text is sent in
        // both, so the good row also proves that it is ignored on success.
        p->servidor().responderApi("POST", "/servicios/101/aviso/quitar",
                                   Guion::json({{"ok", estado == 200}, {"error", "Ese aviso ya no está."}}, estado));
        p->control<QPushButton>(QStringLiteral("negocio-quitar-101"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/101/aviso/quitar")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/101/aviso/quitar")).first().cuerpo, QByteArray("{}"));
        if (estado == 200) {
            QTRY_COMPARE(p->aviso(), QStringLiteral("Aviso quitado."));
            // The notice leaves the screen through a fresh load of the hub, which is why a second
            // request is expected.
            QTRY_COMPARE(cargas(), 2);
        } else {
            QTRY_COMPARE(p->aviso(), QStringLiteral("Ese aviso ya no está."));
            // A refusal must not reload. The wait gives a wrong request time to arrive before the
            // count is checked, and the notice must still be in its place.
            QVERIFY(p->entorno().esperarCalma());
            QCOMPARE(cargas(), 1);
            QVERIFY(p->control(QStringLiteral("negocio-aviso-101")));
        }
    }

    // "Mi espacio" copies its link; the SMS row does nothing; a website's card opens its address.
    void espacioSmsYWeb()
    {
        abrir(datosHub());
        p->control<Tocable>(QStringLiteral("negocio-espacio"))->tocar();
        // Checked without waiting, so the copy has to happen within the touch itself.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://espiga.es/mi-espacio"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Enlace copiado."));
        p->control<Tocable>(QStringLiteral("negocio-sms"))->tocar();
        p->control<Tocable>(QStringLiteral("negocio-web-102"))->tocar();
        QVERIFY(p->entorno().esperarCalma());
        // Neither the SMS row nor the web card may open a page of the app. By now both have been
        // touched and the hub has settled.
        QVERIFY(falsas->abiertas().isEmpty());
        // The whole list is compared, so the web's address must be the one link opened; copying
        // "Mi espacio" must not add another.
        QCOMPARE(p->falsos().enlaces, QList<QUrl>{QUrl(QStringLiteral("https://encargos.espiga.es"))});
        QCOMPARE(cargas(), 1);
    }

    // A hub closed while its load hangs goes quietly.
    void cerradoMientrasCarga()
    {
        // The `abrir` helper is not used here because it scripts a normal answer and waits for the
        // load to finish, which this one does not do.
        p->servidor().responderApi("GET", "/negocio", Guion::colgado());
        p->abrir(QStringLiteral("NegocioPagina"), {{"cuenta", nullptr}});
        // The request must have arrived first; otherwise the page could close before its load
        // began.
        QTRY_COMPARE(cargas(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaNegocio)
#include "prueba_negocio.moc"
