/*
 * Checks the home pages of clients and of team members, and the website and failed-fee cards, by
 * feeding them scripted server answers and reading back the widgets they build. Most page tests go
 * through mostrar, which sets the answer for GET /inicio, puts the page in a window and waits for
 * its data; the card tests build the card straight from JSON. Clicks end in recorders instead of
 * the outside world: opened pages land in falsas, links in abiertos and requests in the test
 * server. That state is rebuilt before each test or data row and the window is taken down before
 * the session, because pages hold a bare pointer to the API object.
 */
#include <QtTest>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "datos_prueba.h"
#include "ayudas.h"
#include "entorno.h"
#include "entorno_api.h"
#include "ids_ilegibles.h"
#include "paginas_falsas.h"
#include "pantallas/armazon/armazon.h"
#include "pantallas/armazon/inicio.h"
#include "tareas.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"


namespace {

// The signed-in client of the client tests. clienteVacio expects only the first word of the name
// in the greeting.
const Json kDuenaInicio = {{"id", 1}, {"rol", "cliente"}, {"nombre", "Ana María Pérez"}};

// Builds the smallest client answer, with both lists empty, and lays extra over it. The merge is
// by top-level key: passing "servicios" replaces the empty list whole, and keys such as "negocio"
// are added next to it.
Json respuestaCliente(Json extra = Json::object())
{
    Json r = {{"servicios", Json::array()}, {"peticiones", Json::array()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// The state text is "Caída" whatever estado says, so a site built with "ok" still carries that
// text. Tests that read the text depend on it, while the choice between notice and plain card is
// exercised through estado.
Json web(const char* dominio, const char* estado)
{
    return {{"dominio", dominio}, {"estado", estado}, {"estado_texto", "Caída"}, {"servicio_id", 70}};
}

// The cards of the home list, top to bottom, by object name (the greeting and titles by class).
QStringList piezas(QWidget* pagina)
{
    // An empty result means the list itself was not found, so a comparison with the expected
    // pieces fails instead of crashing.
    QStringList l;
    auto* lista = pagina->findChild<Lista*>(QStringLiteral("lista-inicio"));
    if (!lista)
        return l;
    // Walking the layout rather than the child widgets gives the order on screen, which
    // findChildren does not promise after widgets are inserted or moved.
    for (int i = 0; i < lista->columna()->count(); ++i) {
        QWidget* w = lista->columna()->itemAt(i)->widget();
        // Layout items such as spacers and nested layouts have no widget and are not pieces.
        if (!w)
            continue;
        // Titles are marked with "# " so that a heading cannot be mistaken for a card whose object
        // name happens to read the same.
        if (qobject_cast<Saludo*>(w))
            l << QStringLiteral("saludo");
        else if (qobject_cast<Titulo*>(w))
            l << QStringLiteral("# ") + w->findChild<QLabel*>()->text();
        else
            l << w->objectName();
    }
    return l;
}

// Gives a missing label a text of its own, so a failed comparison tells "no such label" apart from
// "label present but empty". The widget w must exist: it is dereferenced without a check.
QString textoDe(QWidget* w, const char* nombre)
{
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(nombre));
    return l ? l->text() : QStringLiteral("<ninguno>");
}

} // namespace

// Fixture for all the tests. Qt Test runs the private slots as tests, except init and cleanup,
// which it calls around each one, and the slots ending in _data, which only supply rows to the
// slot of the same name.
class PruebaInicio : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after e, so that even without cleanup the window and its pages would be destroyed
    // before the API object they point to.
    std::unique_ptr<Marco> marco;
    std::unique_ptr<PaginasFalsas> falsas;
    // Set by mostrar on each call. Tests that start the window themselves leave it alone, so it
    // may only be read after mostrar in the same test.
    Navegador* nav = nullptr;
    // Links the code under test asked to open, in order. The opener installed in init fills it.
    QList<QUrl> abiertos;

    // Loads a home page of type P as the given user and returns it once its data is in, or null if
    // that takes longer than kEsperaMs. Callers must check the result with QVERIFY themselves: the
    // macro returns from the function it stands in without a value, so it cannot be used here.
    template <typename P>
    P* mostrar(const Json& respuesta, const Json& usuario)
    {
        // Scripted before the page exists, so the answer is ready however early the page asks for
        // it.
        e->servidor.responderApi("GET", "/inicio", Guion::json(respuesta));
        auto* base = new Pagina(QStringLiteral("Casa"));
        auto* p = new P(e->api.get(), usuario);
        base->ponerContenido(p);
        nav = marco->empezar(base);
        marco->show();
        // Spins the event loop while waiting, which the network reply and the building of the rows
        // both need.
        if (!QTest::qWaitFor([p] { return p->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            return nullptr;
        return p;
    }

    // Counts the loads of the home: 1 after mostrar, and one more for each reload. Tests use it to
    // tell a page that reloads from one that does not.
    int peticionesInicio() const { return static_cast<int>(e->servidor.recibidasDe("GET", "/inicio").size()); }

private Q_SLOTS:
    // Runs before every test and every data row, so no row sees the requests, pages or links of
    // another.
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->resize(900, 2400);
        // The environment needs the API object, so e has to be created first.
        marco->entorno()->poner(e->api.get(), nullptr);
        // Has to be in place before a test taps a row, since the pages opened from the home are
        // recorded here instead of being the real ones.
        falsas = std::make_unique<PaginasFalsas>(kPaginasDeOtros);
        abiertos.clear();
        // Answering true tells the caller that the link was opened. The function captures this,
        // and the test object outlives every test.
        ponerAbridorEnlaces([this](const QUrl& u) {
            abiertos << u;
            return true;
        });
    }
    // Runs after a failed test too, so the order of teardown and the language reset hold whatever
    // happened before.
    void cleanup()
    {
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        // Only now, when the window and its pages are gone, may the API object they point to be
        // destroyed.
        e.reset();
        // The language is global. saludoConNombres leaves it in English, and the other tests
        // compare against Spanish texts.
        Idioma::poner(QStringLiteral("es"));
    }

    // The names of the person and of the zone fill the greeting as they are, even when they are words
    // of the dictionaries; the greeting's own words follow the language.
    void saludoConNombres()
    {
        Idioma::poner(QStringLiteral("ca"));
        // "Inicio" as a zone and "Pagos" as a first name are also interface words, so translating
        // them by mistake would show up as a changed name in the greeting.
        auto* p = mostrar<InicioEquipo>(Json{{"abiertas", Json::array()}},
                                        Json{{"rol", "zona"}, {"zona", "Inicio"}, {"nombre", "Pagos Ruiz"}});
        QVERIFY(p);
        // Reads the labels afresh on each call, so the same check serves before and after the
        // language switch.
        auto textos = [p] {
            QStringList r;
            for (auto* l : p->findChild<Saludo*>()->findChildren<QLabel*>())
                r << l->text();
            return r;
        };
        QVERIFY2(textos().contains(QStringLiteral("Hola, Pagos. Soc l'Orsen.")), qPrintable(textos().join(u'|')));
        QVERIFY(textos().contains(QStringLiteral("Veus la feina de la teva zona: Inicio.")));
        // The page is already on screen: the switch has to change its texts in place, at once and
        // without a new request, since the next check does not wait.
        Idioma::poner(QStringLiteral("en"));
        QVERIFY2(textos().contains(QStringLiteral("Hi, Pagos. I'm Orsen.")), qPrintable(textos().join(u'|')));
        QVERIFY(textos().contains(QStringLiteral("You see the work of your zone: Inicio.")));
    }

    // A missing name and an empty one must both give an empty text, not an error.
    void primerNombre_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("tres palabras") << Json{{"nombre", "Ana María Pérez"}} << "Ana";
        QTest::newRow("una") << Json{{"nombre", "Luis"}} << "Luis";
        QTest::newRow("sin nombre") << Json::object() << "";
        QTest::newRow("vacío") << Json{{"nombre", ""}} << "";
    }
    void primerNombre()
    {
        QFETCH(Json, usuario);
        QFETCH(QString, nombre);
        // The leading :: picks the free function; without it the name would mean this test slot.
        QCOMPARE(::primerNombre(usuario), nombre);
    }

    // ---------------------------------------------------------------- client

    void clienteVacio()
    {
        auto* p = mostrar<InicioCliente>(respuestaCliente(), kDuenaInicio);
        QVERIFY(p);
        // The two empty lists behave differently: no services still shows its title and a
        // placeholder card, while no requests shows nothing, not even a title.
        QCOMPARE(piezas(p), (QStringList{"saludo", "# Tus servicios", "sin-servicios"}));
        QVERIFY(p->findChild<Saludo*>()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively));
        bool hola = false;
        for (auto* l : p->findChild<Saludo*>()->findChildren<QLabel*>())
            hola = hola || l->text() == QStringLiteral("¡Hola, Ana!");
        QVERIFY(hola);
    }

    // One answer with every kind of notice at once, to pin down their order. The order comes from
    // the page and not from the answer, whose keys are deliberately unlike the expected list in
    // sequence.
    void ordenDeLosAvisos()
    {
        const Json r = respuestaCliente({
            {"negocio", {{"webs", {web("a.es", "ok"), web("b.es", "mal"), web("c.es", "ok")}},
                         {"contactos", {{"pendientes", 2}}},
                         {"consejo", {{"texto", "Sube fotos"}}}}},
            {"cita", {{"modo", "telefono"}, {"inicio", "2026-12-15T10:00:00"}, {"tema", "Web nueva"}}},
            {"fallidos", {{{"servicio", "Web"}, {"importe", 30}}}},
            {"reservas", {{"hoy", 2}, {"por_confirmar", 0}}},
            {"encargo_pendiente", true},
            {"pendientes", {{{"id", 3}, {"nombre", "Cuota"}, {"importe", 49.9}}}},
            {"servicios", {{{"id", 8}, {"nombre", "Web"}, {"estado", "activa"}, {"estado_texto", "Activa"}, {"mejoras_mes", 0}, {"mejoras_disponibles", 3}}}},
            {"sugerencias", {{{"nombre", "SEO"}, {"precio", 20}, {"clave", "seo"}}, {{"nombre", "Redes"}, {"precio", 30}, {"periodo", "mes"}, {"clave", "redes"}}}},
            {"peticiones", {{{"id", 5}, {"titulo", "Cambiar foto"}, {"estado", "abierta"}, {"estado_texto", "Abierta"}, {"servicio", "Web"}, {"fecha", "2026-12-14T09:00:00"}}}},
        });
        auto* p = mostrar<InicioCliente>(r, kDuenaInicio);
        QVERIFY(p);
        // Three websites go in: b.es, with estado "mal", gives the notice near the top, and two
        // website cards appear under the business title. The greeting comes first, then what needs
        // the client, then the sections.
        QCOMPARE(piezas(p), (QStringList{"saludo", "aviso-contactos", "aviso-web-mal", "aviso-cita", "cuota-rechazada",
                                         "aviso-reservas", "aviso-encargo", "pendiente-3", "# Mi negocio hoy",
                                         "tarjeta-web", "tarjeta-web", "# Tus servicios", "servicio-8",
                                         "# Te puede interesar", "sugerencia", "sugerencia",
                                         "# Lo último que has pedido", "peticion-5"}));
        auto* lista = p->findChild<Lista*>();
        QCOMPARE(textoDe(lista->findChild<QWidget*>("aviso-contactos"), "titulo"), QStringLiteral("Tienes 2 contactos sin contestar"));
        // The notice joins the domain and the state text in lower case: "b.es" and "Caída" give
        // "b.es: caída".
        QCOMPARE(textoDe(lista->findChild<QWidget*>("aviso-web-mal"), "titulo"), QStringLiteral("b.es: caída"));
        // With nothing to confirm the second line invites to the agenda; with 3 to confirm it
        // would give that figure, as avisosSegunCifras checks.
        QCOMPARE(textoDe(lista->findChild<QWidget*>("aviso-reservas"), "subtitulo"), QStringLiteral("Toca para ver tu agenda."));
        // The tip waits while a contact does or a website is down; no improvements text at 0.
        QVERIFY(!lista->findChild<QWidget*>("consejo"));
        QVERIFY(!lista->findChild<QWidget*>("mejoras"));
        const auto precios = lista->findChildren<QLabel*>(QStringLiteral("precio"));
        // The first suggestion has no periodo and shows a bare price; the second has "mes" and its
        // price ends in "/mes".
        QCOMPARE(precios.size(), 2);
        QVERIFY(!precios[0]->text().contains(QLatin1Char('/')));
        QVERIFY(precios[1]->text().endsWith(QStringLiteral("/mes")));
    }

    // Each row gives a text, a window width and whether the text must come out cut at that width.
    void descripcionDeSugerencia_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("recortada");
        const QString dosLineas = QStringLiteral("Fotos, horario de fiestas y respuestas a reseñas para salir arriba en las búsquedas "
                                                 "de tu barrio, con una revisión al mes de lo que ha cambiado.");
        QString larga;
        // Eight copies of a sentence are far more than two lines can hold, even at the wider of
        // the two widths.
        for (int i = 0; i < 8; ++i)
            larga += QStringLiteral("Un correo bonito a tus clientes con los encargos de Navidad, listo en dos días. ");
        QTest::newRow("cabe en dos líneas") << dosLineas << 1100 << false;
        QTest::newRow("larga") << larga.trimmed() << 1100 << true;
        QTest::newRow("larga en una ventana estrecha") << larga.trimmed() << 520 << true;
    }
    // A suggestion's description takes the row's width up to the price, in at most two lines: whole
    // when it fits, otherwise cut with "…" at the end of the second line.
    void descripcionDeSugerencia()
    {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFETCH(bool, recortada);
        // Resized before the page is built, so the description is laid out for this width from the
        // start.
        marco->resize(ancho, 1200);
        const Json r = respuestaCliente(
            {{"sugerencias", {{{"nombre", "Ficha de Google"}, {"texto", texto.toStdString()}, {"precio", 120}, {"clave", "seo"}}}}});
        auto* p = mostrar<InicioCliente>(r, kDuenaInicio);
        QVERIFY(p);
        auto* tarjeta = p->findChild<QWidget*>(QStringLiteral("sugerencia"));
        QVERIFY(tarjeta);
        auto* descripcion = tarjeta->findChild<QLabel*>(QStringLiteral("subtitulo"));
        auto* precio = tarjeta->findChild<QLabel*>(QStringLiteral("precio"));
        QVERIFY(descripcion && precio);
        // Up to the price: only the gap between them is left.
        QTRY_VERIFY2(precio->geometry().left() - descripcion->geometry().right() <= 14,
                     qPrintable(QStringLiteral("%1 .. %2").arg(descripcion->geometry().right()).arg(precio->geometry().left())));
        // Measured with the label's own font and its inner width, so the checks below follow theme
        // and scale instead of fixed pixel values.
        const QFontMetrics m(descripcion->font());
        const int dentro = descripcion->contentsRect().width();
        // The label holds its line breaks as real newlines in the text, so splitting on them gives
        // the lines as drawn. It is called anew each time because the text may change with the
        // layout.
        const auto lineas = [descripcion] { return descripcion->text().split(QLatin1Char('\n')); };
        if (!recortada) {
            // Joining the lines with spaces must give back the original: the break took the place
            // of a space and no word was lost.
            QTRY_COMPARE(lineas().join(QLatin1Char(' ')), texto);
        } else {
            QTRY_VERIFY2(descripcion->text().endsWith(QChar(0x2026)), qPrintable(descripcion->text()));
            QCOMPARE(lineas().size(), 2);
            // Cut where the label ends, not short of it.
            QVERIFY2(m.horizontalAdvance(lineas().last()) > dentro - m.horizontalAdvance(QStringLiteral("WW")),
                     qPrintable(QStringLiteral("%1 of %2").arg(m.horizontalAdvance(lineas().last())).arg(dentro)));
        }
        // Leaves out the last character, the one place where the ellipsis may stand. An uncut text
        // passes as well, having none.
        QVERIFY(!descripcion->text().left(descripcion->text().size() - 1).contains(QChar(0x2026)));
        // The other side of the width check: no line may run past the label's inner edge, or its
        // end would be clipped.
        for (const QString& l : lineas())
            QVERIFY2(m.horizontalAdvance(l) <= dentro, qPrintable(QStringLiteral("%1 > %2: %3").arg(m.horizontalAdvance(l)).arg(dentro).arg(l)));
        // The label must be tall enough for its lines; otherwise the second one would be in the
        // text but not visible.
        QTRY_VERIFY(descripcion->height() >= m.height() * lineas().size());
    }

    // An empty pieza means that the answer must add nothing to the home. The rows cover singular
    // wording, zeros, and a value of the wrong type, which has to count as absent.
    void avisosSegunCifras_data()
    {
        QTest::addColumn<Json>("extra");
        QTest::addColumn<QString>("pieza");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("1 contacto") << Json{{"negocio", {{"contactos", {{"pendientes", 1}}}}}} << "aviso-contactos"
                                    << "Tienes 1 contacto sin contestar" << "Contestar pronto es lo que más vende.";
        QTest::newRow("0 contactos") << Json{{"negocio", {{"contactos", {{"pendientes", 0}}}}}} << "" << "" << "";
        QTest::newRow("reservas 0 y 0") << Json{{"reservas", {{"hoy", 0}, {"por_confirmar", 0}}}} << "" << "" << "";
        // One of the two figures above zero is enough for the notice: none for today but 3 to
        // confirm still shows it, with the 0 in its title.
        QTest::newRow("reservas por confirmar") << Json{{"reservas", {{"hoy", 0}, {"por_confirmar", 3}}}} << "aviso-reservas"
                                                << "Reservas de hoy: 0" << "3 por confirmar.";
        QTest::newRow("reservas no es mapa") << Json{{"reservas", "x"}} << "" << "" << "";
        QTest::newRow("negocio no es mapa") << Json{{"negocio", Json::array()}} << "" << "" << "";
    }
    void avisosSegunCifras()
    {
        QFETCH(Json, extra);
        QFETCH(QString, pieza);
        QFETCH(QString, titulo);
        QFETCH(QString, subtitulo);
        auto* p = mostrar<InicioCliente>(respuestaCliente(extra), kDuenaInicio);
        QVERIFY(p);
        const QStringList hay = piezas(p);
        if (pieza.isEmpty()) {
            // Compares the whole home and not just the one notice, so any stray card fails the
            // row.
            QCOMPARE(hay, (QStringList{"saludo", "# Tus servicios", "sin-servicios"}));
            return;
        }
        // Position 0 is the greeting, so a lone notice has to come directly below it.
        QCOMPARE(hay.at(1), pieza);
        auto* w = p->findChild<QWidget*>(pieza);
        QCOMPARE(textoDe(w, "titulo"), titulo);
        QCOMPARE(textoDe(w, "subtitulo"), subtitulo);
    }

    // The counterpart of ordenDeLosAvisos, where the same tip is held back: here no contact is
    // waiting and the only website is fine, so it shows.
    void consejoSinContactosNiWebCaida()
    {
        const Json r = respuestaCliente({{"negocio", {{"webs", {web("a.es", "ok")}},
                                                      {"contactos", {{"pendientes", 0}}},
                                                      {"consejo", {{"texto", "Sube fotos"}}}}}});
        auto* p = mostrar<InicioCliente>(r, kDuenaInicio);
        QVERIFY(p);
        QVERIFY(p->findChild<QWidget*>("consejo"));
    }

    // The unread count arrives with the home answer and has to be passed on to the API object,
    // where it can be read apart from the page.
    void sinLeerPasaAlApi()
    {
        auto* p = mostrar<InicioCliente>(respuestaCliente({{"sin_leer", 4}}), kDuenaInicio);
        QVERIFY(p);
        QCOMPARE(e->api->sinLeer(), 4);
    }

    // A service opened from the home reloads it on return; the meeting does not.
    void abrirYRecargar()
    {
        const Json r = respuestaCliente({
            {"cita", {{"modo", "video"}, {"inicio", "2026-12-15T10:00:00"}, {"tema", "Web"}}},
            {"servicios", {{{"id", 8}, {"nombre", "Web"}, {"estado", "activa"}, {"estado_texto", "Activa"}}}},
        });
        auto* p = mostrar<InicioCliente>(r, kDuenaInicio);
        QVERIFY(p);
        QCOMPARE(peticionesInicio(), 1);
        // The cast is not checked at run time: it relies on the row with this name being a
        // Tocable. The same holds for the other taps in these tests.
        static_cast<Tocable*>(p->findChild<QWidget*>("servicio-8"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{"ServicioPagina"});
        // The arguments are compared whole, so the id and the client's view (equipo false) must
        // both be passed and nothing else.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 8}, {"equipo", false}}));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(peticionesInicio(), 2);

        // The reload may replace the rows, so the card is looked up again instead of keeping a
        // pointer from before; p itself stays valid.
        QTRY_VERIFY(p->findChild<QWidget*>("aviso-cita"));
        static_cast<Tocable*>(p->findChild<QWidget*>("aviso-cita"))->tocar();
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("CitasPagina"));
        QCOMPARE(falsas->abiertas().last().args, (Json{{"cliente", true}}));
        falsas->abiertas().last().pagina->cerrar();
        // A missing request can only be checked once traffic has died down. Comparing at once
        // would pass on the old count even if a reload were about to start.
        QVERIFY(e->esperarCalma());
        QCOMPARE(peticionesInicio(), 2);
    }

    // A home row whose record id does not read opens nothing, says so and does not reload the page.
    void filaSinId_data()
    {
        QTest::addColumn<bool>("equipo");
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("donde"); // JSON pointer of the record in the answer
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("control"); // a trailing "-" takes the id as it reads
        QTest::addColumn<Json>("id");
        // Each entry names a kind of row, the answer that shows it, where its record sits and the
        // widget to press. The rows are crossed with every unreadable id from casos.
        const struct {
            const char* nombre;
            bool equipo;
            const char* respuesta;
            const char* donde;
            const char* clave;
            const char* control;
        } filas[] = {
            {"servicio del cliente", false, R"({"servicios":[{"nombre":"Web","estado":"activa"}],"peticiones":[]})", "/servicios/0", "id",
             "servicio-0"},
            {"petición del cliente", false, R"({"servicios":[],"peticiones":[{"titulo":"Logo","estado":"abierta"}]})", "/peticiones/0", "id",
             "peticion-0"},
            {"petición abierta", true, R"({"abiertas":[{"titulo":"Logo","estado":"abierta"}],"proyectos":[]})", "/abiertas/0", "id",
             "peticion-0"},
            {"código del proyecto", true, R"({"abiertas":[],"proyectos":[{"titulo":"Web Pepe","codigo":true}]})", "/proyectos/0", "id",
             "codigo-"},
            {"ficha del cliente", true, R"({"abiertas":[],"proyectos":[{"id":1,"titulo":"Web Pepe","cliente":{"nombre":"Pepe"}}]})",
             "/proyectos/0/cliente", "id", "ficha-cliente"},
            {"servicio reciente", true, R"({"abiertas":[],"proyectos":[],"servicios":[{"nombre":"Web","estado":"activa"}]})", "/servicios/0",
             "id", "servicio-0"},
        };
        for (const auto& f : filas)
            for (const auto& [caso, id] : idsIlegibles::casos())
                QTest::addRow("%s, %s", f.nombre, caso) << f.equipo << QString::fromLatin1(f.respuesta) << QString::fromLatin1(f.donde)
                                                        << QString::fromLatin1(f.clave) << QString::fromLatin1(f.control) << id;
    }
    void filaSinId()
    {
        QFETCH(bool, equipo);
        QFETCH(QString, respuesta);
        QFETCH(QString, donde);
        QFETCH(QString, clave);
        QFETCH(QString, control);
        QFETCH(Json, id);
        Json r = Json::parse(respuesta.toStdString());
        // The id goes into the record the pointer names. This form of access creates a missing
        // place instead of failing, so donde must match the answer text exactly.
        idsIlegibles::poner(r[Json::json_pointer(donde.toStdString())], id, qPrintable(clave));
        // Only the chosen branch runs, so there is a single load. The casts give both branches the
        // common type that the conditional needs.
        QWidget* p = equipo ? static_cast<QWidget*>(mostrar<InicioEquipo>(r, Json{{"rol", "jefe"}, {"puede", {{"dinero", true}}}}))
                            : static_cast<QWidget*>(mostrar<InicioCliente>(r, kDuenaInicio));
        QVERIFY(p);
        // The code button carries the raw id in its name rather than 0, so the name is completed
        // here. A discarded value, which has no text, is treated as null.
        if (control.endsWith(QLatin1Char('-')))
            control += json::comoTexto(id.is_discarded() ? Json() : id);
        QWidget* w = p->findChild<QWidget*>(control);
        QVERIFY2(w, qPrintable(control));
        // Buttons are clicked and the remaining controls are tapped as Tocable, since the table
        // mixes both kinds.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        else
            static_cast<Tocable*>(w)->tocar();
        QTRY_COMPARE(marco->mensajero()->texto(), idsIlegibles::kAviso);
        // Waits for quiet first, so that a late page or request would still be caught by the
        // checks that follow.
        QVERIFY(e->esperarCalma());
        QVERIFY(falsas->abiertas().isEmpty());
        QCOMPARE(nav->profundidad(), 1);
        // The one request is the first load of the home: neither the press nor the notice may
        // cause another.
        QCOMPARE(e->servidor.recibidas().size(), 1);
    }

    // A card that opens something is a button named by what it shows, and pressing it opens the same
    // page as a click; a card that does nothing is no button and no keyboard stop.
    void tarjetasParaLaTecnologiaDeApoyo()
    {
        const Json r = respuestaCliente({
            {"servicios", {{{"id", 8}, {"nombre", "Web de la tienda"}, {"estado", "activa"}, {"estado_texto", "Activa"}}}},
            {"negocio", {{"webs", {web("tienda.es", "ok")}}}},
        });
        auto* p = mostrar<InicioCliente>(r, kDuenaInicio);
        QVERIFY(p);
        QAccessibleInterface* servicio = QAccessible::queryAccessibleInterface(p->findChild<QWidget*>("servicio-8"));
        QCOMPARE(servicio->role(), QAccessible::Button);
        // The spoken name joins the service's name and its state text with a comma, as a sighted
        // user reads them on the card.
        QCOMPARE(servicio->text(QAccessible::Name), QStringLiteral("Web de la tienda, Activa"));
        QAccessibleInterface* webCard = QAccessible::queryAccessibleInterface(p->findChild<TarjetaWeb*>());
        // The site is "ok" but web() gives it the text "Caída", so this shows that the name is
        // taken from estado_texto.
        QVERIFY(webCard->text(QAccessible::Name).startsWith(QStringLiteral("Caída, tienda.es")));
        // Presses through the accessibility interface, as a screen reader would, instead of
        // calling the card directly.
        servicio->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(falsas->nombres(), QStringList{"ServicioPagina"});

        // A bare Tocable with no action given to it. It must be reported as a group, stay out of
        // the Tab order and offer no press action. Its layout and label belong to it and go with
        // it at the end of the test.
        Tocable quieta;
        auto* capas = new QVBoxLayout(&quieta);
        capas->addWidget(new QLabel(QStringLiteral("Nada que tocar")));
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&quieta);
        QCOMPARE(i->role(), QAccessible::Grouping);
        QCOMPARE(quieta.focusPolicy(), Qt::NoFocus);
        QVERIFY(!i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    void pagarPendiente()
    {
        // The payment's id is part of the path, so an answer scripted for 3 also proves that the
        // button sends the id of its own row.
        e->servidor.responderApi("POST", "/pagos/3/pagar", Guion::json({{"checkout_url", "https://pago.test/cs_1"}}));
        auto* p = mostrar<InicioCliente>(respuestaCliente({{"pendientes", {{{"id", 3}, {"nombre", "Cuota"}, {"importe", 10}}}}}), kDuenaInicio);
        QVERIFY(p);
        QTest::mouseClick(p->findChild<QPushButton*>("pagar-3"), Qt::LeftButton);
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first(), QUrl(QStringLiteral("https://pago.test/cs_1")));
        // Read without waiting, so the payment in progress must already be noted by the time its
        // link is seen open.
        QCOMPARE(e->api->pagoEnCurso, std::optional<qint64>(3));
    }

    // A payment waiting stands on amber at 10 % over the card in the light theme and 16 % in the dark
    // one, the same tint as the notices that wait for the client; a theme switch repaints it.
    void pendienteTintadoComoLosAvisos()
    {
        TemaPrueba tema(false);
        const Json r = respuestaCliente({{"negocio", {{"contactos", {{"pendientes", 1}}}}},
                                         {"pendientes", {{{"id", 3}, {"nombre", "Cuota"}, {"importe", 10}}}}});
        auto* p = mostrar<InicioCliente>(r, kDuenaInicio);
        QVERIFY(p);
        // Samples the middle column 4 pixels below the top edge, a spot above the card's content.
        // A missing card gives an invalid colour, which never equals the expected one, so the
        // retry goes on instead of crashing.
        auto fondo = [p](const char* nombre) {
            QWidget* w = p->findChild<QWidget*>(QString::fromLatin1(nombre));
            return w ? w->grab().toImage().pixelColor(w->width() / 2, 4) : QColor();
        };
        auto esperado = [](bool oscuro) {
            const double a = oscuro ? 0.16 : 0.10;
            const QColor base = oscuro ? QColor(0x10, 0x1C, 0x38) : QColor(Qt::white);
            const QColor ambar = QColor::fromRgb(Colores::ambar);
            // Mixes one channel of amber over the card's colour. In the dark theme a channel of
            // 200 over a base of 16 gives 200 × 0.16 + 16 × 0.84 = 45.44, rounded to 45.
            auto m = [a](int c, int b) { return qRound(c * a + b * (1.0 - a)); };
            return QColor(m(ambar.red(), base.red()), m(ambar.green(), base.green()), m(ambar.blue(), base.blue()));
        };
        // Returning to light at the end shows that the tint is worked out again on each switch and
        // not only on the first.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro), 1.0);
            QTRY_COMPARE(fondo("pendiente-3"), esperado(oscuro));
            QCOMPARE(fondo("aviso-contactos"), esperado(oscuro));
        }
    }

    // When the server refuses, its own error text reaches the user, no link is opened and no
    // payment is left noted as in progress.
    void pagarQueFallaNoAbreNada()
    {
        e->servidor.responderApi("POST", "/pagos/3/pagar", Guion::json({{"error", "Ya está pagado."}}, 409));
        auto* p = mostrar<InicioCliente>(respuestaCliente({{"pendientes", {{{"id", 3}, {"nombre", "Cuota"}, {"importe", 10}}}}}), kDuenaInicio);
        QVERIFY(p);
        QTest::mouseClick(p->findChild<QPushButton*>("pagar-3"), Qt::LeftButton);
        QTRY_VERIFY(marco->mensajero()->mostrando());
        QCOMPARE(marco->mensajero()->texto(), QStringLiteral("Ya está pagado."));
        QVERIFY(abiertos.isEmpty());
        QVERIFY(!e->api->pagoEnCurso);
    }

    // ---------------------------------------------------------------- team

    void lineaDeRol_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QString>("linea");
        QTest::newRow("jefe") << Json{{"rol", "jefe"}} << "Ves todo el trabajo de Korvela y Velmaro.";
        QTest::newRow("zona") << Json{{"rol", "zona"}, {"zona", "Norte"}} << "Ves el trabajo de tu zona: Norte.";
        QTest::newRow("ayudante") << Json{{"rol", "ayudante"}, {"zona", "Sur"}} << "Ayudas en tu zona (Sur): ves todo su trabajo.";
        QTest::newRow("colaborador") << Json{{"rol", "colaborador"}} << "Ves lo que tienes asignado.";
        QTest::newRow("sin rol") << Json::object() << "Ves lo que tienes asignado.";
    }
    void lineaDeRol()
    {
        QFETCH(Json, usuario);
        QFETCH(QString, linea);
        QCOMPARE(::lineaDeRol(usuario).escrito(), linea);
    }

    // This user has no "puede" at all, which must count as no permission. The answer still carries
    // the money figures, so it is the page that has to keep them out of sight.
    void equipoSinDinero()
    {
        const Json r = {
            {"abiertas", {{{"id", 11}, {"titulo", "Logo"}, {"estado", "abierta"}, {"estado_texto", "Abierta"}, {"cliente", "Bar Pepe"}, {"servicio", "Web"}, {"requiere_humano", true}}}},
            {"necesitan_persona", 3},
            {"proyectos", {{{"id", 1}, {"titulo", "Web Pepe"}, {"cliente", {{"id", 40}, {"nombre", "Bar Pepe"}}}, {"servicios", 2}, {"cobrado", 100}, {"pendiente", 50}, {"abiertas", 2}, {"sin_cobro", 1}, {"codigo", true}},
                           {{"id", 2}, {"titulo", "Suelto"}}}},
        };
        auto* p = mostrar<InicioEquipo>(r, Json{{"rol", "soporte"}, {"nombre", "Luis"}});
        QVERIFY(p);
        QVERIFY(!p->findChild<QPushButton*>("pagos"));
        QVERIFY(!p->findChild<QPushButton*>("resumen"));
        auto* uno = p->findChild<QWidget*>("proyecto-1");
        QStringList chips;
        for (auto* c : uno->findChildren<EstadoChip*>())
            chips << c->texto();
        // Of project 1's figures only the 2 open requests become a chip: cobrado, pendiente and
        // sin_cobro are in the answer but must not show.
        QCOMPARE(chips, QStringList{"2 petición(es)"});
        QVERIFY(uno->findChild<QToolButton*>("codigo-1"));
        QVERIFY(uno->findChild<QToolButton*>("ficha-cliente"));
        auto* dos = p->findChild<QWidget*>("proyecto-2");
        // The second project has no client, code or service, so it offers no buttons and the row
        // itself does nothing when tapped.
        QVERIFY(dos->findChildren<QToolButton*>().isEmpty());
        QVERIFY(!static_cast<Tocable*>(dos)->tocable());
        QCOMPARE(textoDe(dos, "resumen"), QStringLiteral("Sin cliente ·  servicio(s)"));
        // The request row in the team form.
        auto* fila = p->findChild<QWidget*>("peticion-11");
        QCOMPARE(textoDe(fila, "detalle"), QStringLiteral("Bar Pepe · Web"));
        QCOMPARE(fila->findChildren<EstadoChip*>().size(), 2);
    }

    // The same kind of project seen by a user with both permissions. The requests to /inicio are
    // counted along the way: 1 for the first load, 2 after closing the service and 3 after closing
    // the client; closing the payments page adds none.
    void equipoConDinero()
    {
        const Json r = {
            {"abiertas", Json::array()},
            {"proyectos", {{{"id", 1}, {"titulo", "Web Pepe"}, {"cliente", {{"id", 40}, {"nombre", "Bar Pepe"}}}, {"servicios", 2}, {"cobrado", 100}, {"pendiente", 50}, {"abiertas", 0}, {"sin_cobro", 1}, {"servicio_id", 9}}}},
        };
        const Json jefe = {{"rol", "jefe"}, {"puede", {{"dinero", true}, {"ver_resumen", true}}}};
        auto* p = mostrar<InicioEquipo>(r, jefe);
        QVERIFY(p);
        QVERIFY(p->findChild<QPushButton*>("pagos"));
        QVERIFY(p->findChild<QPushButton*>("resumen"));
        // There are no open requests here, yet three chips appear, where the user without
        // permission saw none of the money figures.
        QCOMPARE(p->findChild<QWidget*>("proyecto-1")->findChildren<EstadoChip*>().size(), 3);
        QVERIFY(p->findChild<QWidget*>("nada-pendiente"));

        QTest::mouseClick(p->findChild<QPushButton*>("pagos"), Qt::LeftButton);
        QTRY_COMPARE(falsas->nombres(), QStringList{"PagosPagina"});
        QCOMPARE(falsas->abiertas().last().args, (Json{{"cliente", false}}));
        falsas->abiertas().last().pagina->cerrar();

        // The row opens its service, and the client card its client; both reload the page.
        static_cast<Tocable*>(p->findChild<QWidget*>("proyecto-1"))->tocar();
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("ServicioPagina"));
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 9}, {"equipo", true}}));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(peticionesInicio(), 2);
        // The previous step reloaded the page, so the button is waited for before it is clicked.
        QTRY_VERIFY(p->findChild<QToolButton*>("ficha-cliente"));
        QTest::mouseClick(p->findChild<QToolButton*>("ficha-cliente"), Qt::LeftButton);
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("ClientePagina"));
        // The permission to see money travels with the client's id to the page that opens.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", 40}, {"dinero", true}}));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(peticionesInicio(), 3);
    }

    // A null value here means that the key is left out of the answer, which must read as 0 and not
    // as an error.
    void necesitanPersonaEnRojo_data()
    {
        QTest::addColumn<Json>("necesitan");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("rojo");
        QTest::newRow("0") << Json(0) << "0" << false;
        QTest::newRow("sin clave") << Json() << "0" << false;
        QTest::newRow("3") << Json(3) << "3" << true;
    }
    void necesitanPersonaEnRojo()
    {
        QFETCH(Json, necesitan);
        QFETCH(QString, valor);
        QFETCH(bool, rojo);
        // Two open requests and no figure for them: the count in "cifra-abiertas" has to come from
        // the length of the list.
        Json r = {{"abiertas", {{{"id", 1}, {"titulo", "A"}}, {{"id", 2}, {"titulo", "B"}}}}};
        if (!necesitan.is_null())
            r["necesitan_persona"] = necesitan;
        auto* p = mostrar<InicioEquipo>(r, Json{{"rol", "gestor"}});
        QVERIFY(p);
        QCOMPARE(textoDe(p->findChild<QWidget*>("cifra-abiertas"), "valor"), QStringLiteral("2"));
        auto* v = p->findChild<QWidget*>("cifra-persona")->findChild<QLabel*>("valor");
        QCOMPARE(v->text(), valor);
        // Asks tinta for red as it applies to this very label, so the comparison follows the
        // theme. The last check works both ways: at 3 the colours must match, and at 0 they must
        // differ.
        const QColor esperado = tinta(v, QColor::fromRgb(Colores::rojo));
        QCOMPARE(v->palette().color(QPalette::WindowText) == esperado, rojo);
    }

    // Twenty services arrive and the first 15 are shown, so number 15 is there and 16 is not.
    void quinceServiciosRecientes()
    {
        Json servicios = Json::array();
        for (int i = 1; i <= 20; ++i)
            servicios.push_back({{"id", i}, {"nombre", "S"}, {"estado", "activa"}, {"estado_texto", "Activa"}});
        auto* p = mostrar<InicioEquipo>(Json{{"abiertas", Json::array()}, {"necesitan_persona", 0}, {"servicios", servicios}},
                                        Json{{"rol", "gestor"}});
        QVERIFY(p);
        QVERIFY(p->findChild<QWidget*>("servicio-15"));
        QVERIFY(!p->findChild<QWidget*>("servicio-16"));
    }

    // ---------------------------------------------------------------- cards

    void tarjetaWebSinNumeros()
    {
        // With detail asked for but no "numeros" in the data, the card must say so and leave out
        // the figures and the action chips instead of showing zeros.
        TarjetaWeb t(Json{{"dominio", "a.es"}, {"estado", "ok"}, {"estado_texto", "Funciona"}}, {}, true);
        QVERIFY(t.findChild<QLabel*>("sin-datos"));
        QVERIFY(!t.findChild<QWidget*>("acciones"));
        QVERIFY(!t.findChild<QLabel*>("hoy"));
    }

    void tarjetaWebDetalle()
    {
        Json paginas = Json::array();
        // Ten pages with visits from 10 down to 1, more than the card shows: only 4 of them get a
        // label.
        for (int i = 0; i < 10; ++i)
            paginas.push_back({{"pagina", "/p" + std::to_string(i)}, {"n", 10 - i}});
        const Json w = {{"dominio", "a.es"}, {"estado", "ok"}, {"estado_texto", "Funciona"},
                        {"numeros", {{"hoy", 12}, {"que_cuenta", "visitas"}, {"ayer", 9}, {"semana", 40}, {"semana_anterior", 40}, {"mes", 160},
                                     {"acciones", {{"mapa", 3}, {"email", 0}, {"llamada", 1}}}, {"paginas", paginas}}}};
        TarjetaWeb t(w, {}, true);
        QCOMPARE(textoDe(&t, "hoy"), QStringLiteral("12"));
        QStringList chips;
        // The chips are picked by the prefix of their object names, and each is read as name=text
        // to check order and wording together.
        for (auto* c : t.findChild<QWidget*>("acciones")->findChildren<QWidget*>(QRegularExpression("^accion-")))
            chips << c->objectName() + QLatin1Char('=') + c->findChild<QLabel*>()->text();
        // Form and WhatsApp are missing from the data and still appear with 0, while email is
        // given as 0 and gets no chip. One call uses the singular.
        QCOMPARE(chips, (QStringList{"accion-formulario=0 formularios", "accion-whatsapp=0 WhatsApp",
                                     "accion-llamada=1 llamada", "accion-mapa=3 cómo llegar"}));
        QCOMPARE(t.findChildren<QLabel*>("pagina-visitada").size(), 4);
        QStringList visitas;
        for (auto* l : t.findChild<QWidget*>("visitas")->findChildren<QLabel*>())
            visitas << l->text();
        // 40 visits this week against 40 the week before read as "(igual)"; yesterday and the
        // month carry no comparison.
        QCOMPARE(visitas, (QStringList{"Ayer 9", "7 días 40 (igual)", "30 días 160"}));

        // Without detail: no chips, no pages.
        TarjetaWeb corta(w, {}, false);
        QVERIFY(!corta.findChild<QWidget*>("acciones"));
        QVERIFY(corta.findChildren<QLabel*>("pagina-visitada").isEmpty());
    }

    // Going from 4 visits to 40 would read as a rise of 900 %, so with such a small earlier week
    // the figure stands alone. Yesterday is missing from the data, yet the week is still the
    // second label.
    void tarjetaWebSemanaAnteriorPequena()
    {
        const Json w = {{"dominio", "a.es"}, {"numeros", {{"hoy", 1}, {"semana", 40}, {"semana_anterior", 4}}}};
        TarjetaWeb t(w, {}, false);
        QStringList visitas;
        for (auto* l : t.findChild<QWidget*>("visitas")->findChildren<QLabel*>())
            visitas << l->text();
        QCOMPARE(visitas.at(1), QStringLiteral("7 días 40"));
    }

    // The two buttons are decided apart: paying needs a pagar_url that is text, and changing the
    // card needs cambiar_tarjeta set to true, so a missing key gives no button. The title falls
    // back to nombre when there is no servicio.
    void cuotaRechazada_data()
    {
        QTest::addColumn<Json>("pago");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("pagar");
        QTest::addColumn<bool>("cambiar");
        QTest::newRow("sin botones") << Json{{"servicio", "Web"}, {"importe", 30}, {"cambiar_tarjeta", false}}
                                     << "No hemos podido cobrar «Web»" << false << false;
        QTest::newRow("nombre en vez de servicio") << Json{{"nombre", "Tienda"}, {"importe", 30}, {"pagar_url", "https://p.test"}}
                                                   << "No hemos podido cobrar «Tienda»" << true << false;
        QTest::newRow("pagar_url no es texto") << Json{{"servicio", "Web"}, {"pagar_url", 5}, {"cambiar_tarjeta", true}, {"servicio_id", 9}}
                                               << "No hemos podido cobrar «Web»" << false << true;
    }
    void cuotaRechazada()
    {
        QFETCH(Json, pago);
        QFETCH(QString, titulo);
        QFETCH(bool, pagar);
        QFETCH(bool, cambiar);
        CuotaRechazada c(e->api.get(), pago);
        QCOMPARE(textoDe(&c, "titulo"), titulo);
        QCOMPARE(c.findChild<QPushButton*>("pagar-ahora") != nullptr, pagar);
        QCOMPARE(c.findChild<QPushButton*>("cambiar-tarjeta") != nullptr, cambiar);
    }

    // Puts the card in a page of its own instead of using mostrar, so no home is loaded and the
    // only traffic is the request for the card page. Its url is what must be opened.
    void cambiarTarjeta()
    {
        e->servidor.responderApi("POST", "/servicios/9/tarjeta", Guion::json({{"url", "https://pago.test/tarjeta"}}));
        auto* base = new Pagina(QStringLiteral("Casa"));
        auto* c = new CuotaRechazada(e->api.get(), Json{{"servicio", "Web"}, {"importe", 30}, {"cambiar_tarjeta", true}, {"servicio_id", 9}});
        base->ponerContenido(c);
        marco->empezar(base);
        marco->show();
        QTest::mouseClick(c->findChild<QPushButton*>("cambiar-tarjeta"), Qt::LeftButton);
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first(), QUrl(QStringLiteral("https://pago.test/tarjeta")));
        // The service is named by the path alone; the body must still be an empty JSON object, not
        // an empty body.
        QCOMPARE(e->servidor.recibidasDe("POST", "/servicios/9/tarjeta").first().cuerpo, QByteArray("{}"));
    }

    // A fee whose service id does not read asks for nothing: never for the service 0.
    void cambiarTarjetaSinServicio_data()
    {
        QTest::addColumn<Json>("servicio");
        QTest::newRow("texto") << Json("9");
        QTest::newRow("nulo") << Json();
        QTest::newRow("decimales") << Json(9.5);
    }
    void cambiarTarjetaSinServicio()
    {
        QFETCH(Json, servicio);
        auto* base = new Pagina(QStringLiteral("Casa"));
        auto* c = new CuotaRechazada(e->api.get(), Json{{"servicio", "Web"}, {"importe", 30}, {"cambiar_tarjeta", true}, {"servicio_id", servicio}});
        base->ponerContenido(c);
        marco->empezar(base);
        marco->show();
        // The button is there even though the id does not read, because it depends on
        // cambiar_tarjeta. The refusal therefore has to happen on the click.
        QTest::mouseClick(c->findChild<QPushButton*>("cambiar-tarjeta"), Qt::LeftButton);
        QTRY_VERIFY(marco->mensajero()->mostrando());
        QCOMPARE(marco->mensajero()->texto(), QStringLiteral("No se pudo hacer. Inténtalo de nuevo."));
        QVERIFY(e->esperarCalma());
        // Nothing at all may have been received: unlike in filaSinId there is no first load to
        // allow for.
        QVERIFY(e->servidor.recibidas().isEmpty());
        QVERIFY(abiertos.isEmpty());
    }
};

// Supplies main and the application object that the widgets need. The generated .moc is included
// after it because the class with Q_OBJECT is declared in a source file, where no header would
// bring its meta-object code in.
QTEST_MAIN(PruebaInicio)
#include "prueba_inicio.moc"
