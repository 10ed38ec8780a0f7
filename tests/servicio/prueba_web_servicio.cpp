// The service page's "Web" tab and its "Estado" tab against ServidorPrueba: the rows a record gets,
// the domain saved (also empty), which screens make the service reload on return; the status
// sections for records with sections missing, pending or not maps, a failed reload that keeps the
// record, the recovery parked offline, the contact-form switch, and the flows: added (then the
// reload, then its dialog), refused when blank, removed by its number, and never for an id that does
// not read as one.
#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "cola.h"
#include "datos_prueba.h"
#include "ids_ilegibles.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/servicio/estado_servicio.h"
#include "pantallas/servicio/servicio.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The extra keys are assigned on top of the base record, so an extra named like a base key
// replaces it. The id has to stay 7, because abrir prepares the answer and opens the page for that
// service.
Json servicioWeb(std::initializer_list<std::pair<const char*, Json>> extra)
{
    Json s = objeto({{"id", 7}, {"nombre", "Web del bar"}, {"pagos", Json::array()}, {"peticiones", Json::array()}});
    for (const auto& [k, v] : extra)
        s[k] = v;
    return s;
}

// Every label shown inside a widget, in order.
QStringList textosDe(const QWidget* w)
{
    // Labels come in the order of the object tree, not of their position on screen. isVisible is
    // also false under a hidden ancestor, so labels on a tab that is not selected are left out. w
    // must not be null.
    QStringList r;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible())
            r << l->text();
    return r;
}

// Not every section is usable, on purpose: copias is text instead of a map, seguridad is pending,
// and velocidad and legal are missing. The two flows fill the maximum of 2: one has a text id and
// a heartbeat, the other the number 5 and no heartbeat. Each call builds a new record, so a test
// can change its own to reach another case.
Json registroCompleto()
{
    return objeto(
        {{"puede_flujos", true},
         {"monitor", objeto({{"estado", "ok"}, {"disponibilidad", 99.5}})},
         {"copias", "no es un mapa"},
         {"seguridad", objeto({{"pendiente", true}})},
         {"sla", objeto({{"fuera_de_plazo", 2.7}, {"en_plazo", 4}, {"peticiones", 6}, {"respuesta_horas", objeto({{"normal", 24}, {"urgente", 4}})}})},
         {"formulario", objeto({{"estado", "ok"}})},
         {"flujos", objeto({{"maximo", 2},
                            {"lista", Json::array({objeto({{"id", "a/b"}, {"nombre", "Pedidos"}, {"estado", "ok"}, {"latido", "https://k.es/l/1"}}),
                                                   objeto({{"id", 5}, {"nombre", "Sin latido"}})})}})}});
}

} // namespace

// Each test gets a new PantallaPrueba in init and lets it go in cleanup. That is why some tests
// can compare request counts with plain totals, such as 2 for the first load plus one reload.
class PruebaWebServicio : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Shared by the whole run; init only calls olvidar, so that abiertas() starts empty in each
    // test.
    std::unique_ptr<PaginasFalsas> falsas;

    // Opens service 7 on the given tab. The answer is set before the page opens, since the page
    // asks for its record on its own. Null means that the page opened is not a ServicioPagina; a
    // load that takes too long only logs a warning and still returns the page, so callers wait for
    // the controls they need.
    ServicioPagina* abrir(const Json& servicio, bool equipo, const QString& pestana, const Json& usuario = Json())
    {
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", true}, {"servicio", servicio}})));
        const Json args = objeto({{"id", 7}, {"equipo", equipo}, {"pestana", json::s(pestana)}});
        // A usuario that is not an object, such as the null default, means the standard team or
        // client user, picked by equipo.
        const Json u = usuario.is_object() ? usuario : (equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente());
        auto* pagina = qobject_cast<ServicioPagina*>(p->abrir(QStringLiteral("ServicioPagina"), args, u));
        if (pagina && !QTest::qWaitFor([pagina] { return !pagina->pestanas().isEmpty(); }, pruebas::kEsperaMs))
            qWarning("el servicio no cargó");
        return pagina;
    }
    // Counts the GETs received so far in this test, the first load included. A test about reloads
    // takes the count before its action and compares afterwards.
    int cargas(const char* ruta = "/servicios/7") const
    {
        return static_cast<int>(p->servidor().recibidasDe("GET", QString::fromLatin1(ruta)).size());
    }
    // Opens the "Estado" tab as a client and waits until its widget holds a record, or returns
    // null when time runs out. The service needs estado_web with aplica set, and both answers must
    // be in place before the page opens. It does not suit a first load that fails, as no record
    // would ever arrive.
    EstadoServicio* abrirEstado(const Json& registro, const Json& usuario = Json())
    {
        p->servidor().responderApi("GET", "/servicios/7/estado", Guion::json(registro));
        abrir(servicioWeb({{"estado_web", objeto({{"aplica", true}})}}), false, QStringLiteral("Estado"), usuario);
        EstadoServicio* e = nullptr;
        // The widget is looked up again on each poll, because it may not exist yet when the wait
        // begins.
        if (!QTest::qWaitFor([&] { return (e = p->control<EstadoServicio>(QStringLiteral("estado-servicio"))) && e->registro(); },
                             pruebas::kEsperaMs))
            return nullptr;
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The names have to match the screens listed in volverRecargaSegunLaPantalla_data, where a
        // tap on each row is checked through the fake that it opens.
        falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("ChatWebPagina"), QStringLiteral("ConectorPagina"),
                                                             QStringLiteral("CambiosPagina")});
    }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    void cleanup() { soltarPantalla(p); }

    // One client record with deliberately odd values: a site not connected, a flag given as text,
    // a domain without a certificate, a registration in "aviso" and a module item whose state is
    // unknown. Each should give a definite row or chip, or none at all.
    void filasSegunElRegistro()
    {
        const Json s = servicioWeb({{"web", objeto({{"url", "https://bar.es"}, {"conectada", false}})},
                                    {"chat", objeto({{"aplica", true}, {"activo", true}})},
                                    {"cambios_rapidos", "true"},
                                    {"dominio_info", objeto({{"dominio", "bar.es"}, {"registro", objeto({{"estado", "aviso"}, {"texto", "40 días"}})}})},
                                    {"modulos", Json::array({objeto({{"titulo", "Tienda"}, {"items", Json::array({objeto({{"etiqueta", "Pagos"}, {"estado", "raro"}, {"valor", "?"}})})}})})}});
        ServicioPagina* pagina = abrir(s, false, QStringLiteral("Web"));
        QVERIFY(pagina);
        QTRY_VERIFY(p->control<TarjetaWeb>(QStringLiteral("tarjeta-web")));
        QVERIFY(p->control(QStringLiteral("web-chat")));
        QVERIFY(textosDe(p->control(QStringLiteral("web-chat"))).contains("Encendido: mira sus conversaciones"));
        QVERIFY2(!p->control(QStringLiteral("web-cambios")), "cambios_rapidos cuenta solo si es true");
        QVERIFY(textosDe(p->control(QStringLiteral("web-conector"))).contains("Conectar con la app"));
        QVERIFY2(!p->control(QStringLiteral("web-dominio")), "el dominio es solo del equipo");
        // No certificate: an empty blue chip, and no renewal line.
        auto* cert = p->control<EstadoChip>(QStringLiteral("dominio-certificado"));
        QVERIFY(cert);
        QCOMPARE(cert->texto(), QString());
        // Chips are compared by background with a chip built on the spot for the expected state,
        // so the test holds no colour values of its own.
        QCOMPARE(cert->fondo(), EstadoChip(QStringLiteral("en_curso"), QString()).fondo());
        QVERIFY(!p->control(QStringLiteral("dominio-renueva")));
        // The state "aviso" shares its colour with "pendiente".
        QCOMPARE(p->control<EstadoChip>(QStringLiteral("dominio-registro"))->fondo(), EstadoChip(QStringLiteral("pendiente"), QString()).fondo());
        auto* modulo = p->control(QStringLiteral("modulo-0"));
        QVERIFY(modulo);
        // The unknown state "raro" falls back to the colour of "en_curso".
        QCOMPARE(modulo->findChild<EstadoChip*>()->fondo(), EstadoChip(QStringLiteral("en_curso"), QString()).fondo());

        // A tap on the traffic card opens the site.
        p->control<TarjetaWeb>(QStringLiteral("tarjeta-web"))->tocar();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QCOMPARE(p->falsos().enlaces.first(), QUrl(QStringLiteral("https://bar.es")));
    }

    void soloUnModulo()
    {
        // With no web, chat or domain in the record, the module is all that the tab has to show.
        const Json s = servicioWeb({{"modulos", Json::array({objeto({{"titulo", "Reservas"}, {"nota", "Cada noche."}})})}});
        ServicioPagina* pagina = abrir(s, false, QStringLiteral("Web"));
        QVERIFY(pagina);
        QTRY_VERIFY(p->control(QStringLiteral("modulo-0")));
        auto* lista = qobject_cast<Lista*>(pagina->vistaDe(pagina->seleccionada()));
        // The column counts 3 entries, and taking off the end leaves 2. A further row, or an empty
        // block for the missing parts, would raise the number.
        QCOMPARE(lista->columna()->count() - 1, 2); // the title, the card (and the list's end)
    }

    // Each case gives the row to tap, the fake screen that it must open and how many times the
    // service is asked for again once that screen closes.
    void volverRecargaSegunLaPantalla_data()
    {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<int>("recargas");
        QTest::newRow("chat: no") << "web-chat" << "ChatWebPagina" << 0;
        QTest::newRow("cambios: sí") << "web-cambios" << "CambiosPagina" << 1;
        QTest::newRow("conector: sí") << "web-conector" << "ConectorPagina" << 1;
    }
    void volverRecargaSegunLaPantalla()
    {
        QFETCH(QString, fila);
        QFETCH(QString, pantalla);
        QFETCH(int, recargas);
        // All three rows need to exist whichever one is tapped, so the record turns them all on.
        // Here cambios_rapidos is a real boolean, which is what brings its row up.
        const Json s = servicioWeb({{"web", objeto({{"conectada", true}})}, {"chat", objeto({{"aplica", true}})}, {"cambios_rapidos", true}});
        QVERIFY(abrir(s, false, QStringLiteral("Web")));
        QTRY_VERIFY(p->control<Tocable>(fila));
        QVERIFY(textosDe(p->control(QStringLiteral("web-conector"))).contains("Conectada con la app"));
        // Taken after the tab is on screen, so that the first load is not counted as a reload.
        const int antes = cargas();
        p->control<Tocable>(fila)->tocar();
        QTRY_COMPARE(falsas->abiertas().size(), 1);
        QCOMPARE(falsas->abiertas().first().nombre, pantalla);
        // The whole argument object is compared: a client's row passes the id and nothing else.
        QCOMPARE(falsas->abiertas().first().args, objeto({{"id", 7}}));
        falsas->abiertas().first().pagina->cerrar();
        // The chat case expects no reload, and something that must not happen cannot be polled
        // for. The count is read only once the traffic has settled.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas() - antes, recargas);
    }

    // The record has no domain, so the row says that none is set and the dialog opens with an
    // empty field. The test then saves a blank one.
    void dominioDelEquipo()
    {
        QVERIFY(abrir(servicioWeb({}), true, QStringLiteral("Web")));
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("web-dominio")));
        QVERIFY(textosDe(p->control(QStringLiteral("web-dominio"))).contains("Dominio: sin poner"));
        p->servidor().responderApi("POST", "/servicios/7/dominio", Guion::json(objeto({{"ok", true}})));
        const int antes = cargas();
        p->control<Tocable>(QStringLiteral("web-dominio"))->tocar();
        QTRY_VERIFY(p->dialogo(QStringLiteral("pedir-texto")));
        QDialog* d = p->dialogo(QStringLiteral("pedir-texto"));
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("campo"));
        QVERIFY(campo);
        QCOMPARE(campo->text(), QString());
        // Three spaces are cut down to an empty text, which is still sent: a blank domain is a
        // valid answer here, unlike the blank name of a flow.
        campo->setText(QStringLiteral("   "));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/dominio")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/dominio")).first().cuerpo, QByteArray(R"({"dominio":""})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Dominio guardado. Sus datos llegan en la próxima hora."));
        // A successful save makes the service load once more.
        QTRY_COMPARE(cargas(), antes + 1);
    }

    // Goes through registroCompleto section by section: which ones appear, what their texts say,
    // their order, and what a full list of flows allows.
    void seccionesPresentes()
    {
        EstadoServicio* e = abrirEstado(registroCompleto());
        QVERIFY(e);
        QTRY_VERIFY(p->control(QStringLiteral("estado-monitor")));
        QVERIFY2(!p->control(QStringLiteral("estado-copias")), "copias no es un mapa");
        // A pending section is still shown, as a Vacio with an explanation, while a missing one
        // leaves nothing behind.
        QVERIFY(p->control<Vacio>(QStringLiteral("estado-seguridad")));
        QVERIFY(!p->control(QStringLiteral("estado-velocidad")));
        QVERIFY(!p->control(QStringLiteral("estado-legal")));
        const QStringList textos = textosDe(e);
        QVERIFY(textos.contains("La revisamos cada lunes: aquí verás su nota y qué mejorar."));
        // Urgent comes before normal, although the record lists them the other way round.
        QVERIFY(textos.contains("Te respondemos en: urgente 4 h · normal 24 h"));
        // The record says 2.7, and the fraction is dropped rather than rounded up to 3.
        QVERIFY(textos.contains("2 tarde"));
        QVERIFY(textos.contains("La comprobamos cada 5 minutos, día y noche."));
        QVERIFY(textos.contains("2 de 2 incluidas en tu plan"));
        // The notes keep the size they are given, whatever the theme.
        for (const bool oscuro : {false, true}) {
            TemaPrueba tema(oscuro);
            // The label is looked up again under each theme instead of keeping a pointer from the
            // pass before.
            auto* tiempos = p->control<QLabel>(QStringLiteral("sla-tiempos"));
            QVERIFY(tiempos);
            QCOMPARE(tiempos->font().pixelSize(), 13);
        }
        // The sections' titles in their order.
        const QStringList titulos = {"¿Funciona tu web?", "Seguridad", "Tu acuerdo de servicio (SLA)", "Formulario de contacto",
                                     "Tus automatizaciones"};
        // Each search starts just after the last title found. If "Seguridad" is at index 5, the
        // next title is sought from 6, so one that comes too early is not found and the check
        // fails with its name.
        qsizetype desde = 0;
        for (const QString& titulo : titulos) {
            const qsizetype i = textos.indexOf(titulo, desde);
            QVERIFY2(i >= 0, qPrintable(titulo));
            desde = i + 1;
        }
        // Full: no add button; a card without a heartbeat opens nothing.
        QVERIFY(!p->control(QStringLiteral("flujo-nuevo")));
        QVERIFY(p->control<QToolButton>(QStringLiteral("flujo-borrar-5")));
        // Flow 5 has no latido. The wait before the check gives a dialog time to open, as looking
        // at once would prove nothing.
        p->control<Tocable>(QStringLiteral("flujo-5"))->tocar();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->dialogo(QStringLiteral("dialogo-latido")));
    }

    void sinSecciones()
    {
        // A list in place of the monitor map does not count as a section, and puede_flujos alone
        // does not bring one up, so only the empty notice is left.
        EstadoServicio* e = abrirEstado(objeto({{"ok", true}, {"monitor", Json::array()}, {"puede_flujos", true}}));
        QVERIFY(e);
        QTRY_VERIFY(p->control<Vacio>(QStringLiteral("estado-vacio")));
        QVERIFY(textosDe(e).contains("En cuanto tu web esté conectada verás aquí si funciona, su seguridad y su velocidad."));
    }

    void primeraCargaFallida()
    {
        // The error text of the 422 answer is what the tab must show. The page is opened with
        // abrir because abrirEstado would wait for a record that never comes.
        p->servidor().responderApi("GET", "/servicios/7/estado", Guion::json(objeto({{"ok", false}, {"error", "No hay web."}}), 422));
        QVERIFY(abrir(servicioWeb({{"estado_web", objeto({{"aplica", true}})}}), false, QStringLiteral("Estado")));
        QTRY_VERIFY(p->control<Vacio>(QStringLiteral("estado-fallo")));
        QVERIFY(textosDe(p->control(QStringLiteral("estado-fallo"))).contains("No hay web."));
    }

    void interruptorYRecargaFallida()
    {
        EstadoServicio* e = abrirEstado(registroCompleto());
        QVERIFY(e);
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("formulario-prueba")));
        // The form section carries only estado "ok", with no on or off value, and the switch
        // starts on.
        QVERIFY(p->control<Interruptor>(QStringLiteral("formulario-prueba"))->isChecked());
        p->servidor().responderApi("POST", "/servicios/7/formulario", Guion::json(objeto({{"ok", true}})));
        // Set before the click, because the reload follows the POST without any further action
        // from the test.
        p->servidor().responderApi("GET", "/servicios/7/estado", Guion::json(objeto({{"ok", false}, {"error", "Roto."}}), 500));
        p->control<Interruptor>(QStringLiteral("formulario-prueba"))->click();
        // The first load and the reload after the switch.
        QTRY_COMPARE(cargas("/servicios/7/estado"), 2);
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/formulario")).first().cuerpo, QByteArray(R"({"encendida":false})"));
        // The failed reload keeps the record as it was, with no message.
        QVERIFY(p->control(QStringLiteral("estado-monitor")));
        // The switch is on again although the POST for off was accepted: what it shows follows the
        // record that was kept, not the last click.
        QVERIFY(p->control<Interruptor>(QStringLiteral("formulario-prueba"))->isChecked());
        QVERIFY(p->avisos().isEmpty());
    }

    void elEmpleadoNoVeElInterruptor()
    {
        // An employee here is the client user with one more flag. The form section stays, and only
        // its switch goes.
        Json empleado = PantallaPrueba::cliente();
        empleado["empleado"] = true;
        QVERIFY(abrirEstado(registroCompleto(), empleado));
        QTRY_VERIFY(p->control(QStringLiteral("estado-formulario")));
        QVERIFY(!p->control(QStringLiteral("formulario-prueba")));
    }

    void recuperarSinConexion()
    {
        Json r = registroCompleto();
        // Replaces the text by a map, so that the section and its button appear; activas being
        // false does not hide the button.
        r["copias"] = objeto({{"activas", false}});
        QVERIFY(abrirEstado(r));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("copias-recuperar")));
        // Blank: nothing sent, nothing shown.
        p->control<QPushButton>(QStringLiteral("copias-recuperar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("dialogo-recuperar")));
        p->dialogo(QStringLiteral("dialogo-recuperar"))->findChild<QPlainTextEdit*>(QStringLiteral("copias-que"))->setPlainText(QStringLiteral("  "));
        p->dialogo(QStringLiteral("dialogo-recuperar"))->findChild<QPushButton*>(QStringLiteral("recuperar-pedir"))->click();
        // Waits for quiet before checking that nothing was sent, otherwise a late request would go
        // unnoticed.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/peticiones")).isEmpty());
        QVERIFY(p->avisos().isEmpty());

        // The connection is cut during the POST, so the request must end up in the queue instead
        // of being lost.
        p->servidor().responderApi("POST", "/servicios/7/peticiones", Guion::cortado());
        p->control<QPushButton>(QStringLiteral("copias-recuperar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("dialogo-recuperar")));
        auto* campo = p->dialogo(QStringLiteral("dialogo-recuperar"))->findChild<QPlainTextEdit*>(QStringLiteral("copias-que"));
        campo->setPlainText(QString(2100, QLatin1Char('x')));
        // The field itself holds the limit: of 2100 characters set, 2000 remain.
        QCOMPARE(campo->toPlainText().size(), 2000);
        campo->setPlainText(QStringLiteral("  Los productos de ayer  "));
        p->dialogo(QStringLiteral("dialogo-recuperar"))->findChild<QPushButton*>(QStringLiteral("recuperar-pedir"))->click();
        QTRY_COMPARE(p->api()->cola().items().size(), 1);
        const Pendiente& pendiente = p->api()->cola().items().first();
        QCOMPARE(pendiente.titulo, QStringLiteral("Petición: Recuperar una copia de seguridad"));
        // Compared as text, so the order of the keys counts too. The spaces around the description
        // are gone, and the request goes out as an urgent incident with a fixed title.
        QCOMPARE(QString::fromStdString(pendiente.datos.dump()),
                 QStringLiteral(R"({"tipo":"incidencia","titulo":"Recuperar una copia de seguridad","descripcion":"Los productos de ayer","prioridad":"alta"})"));
        QTRY_VERIFY(!p->aviso().isEmpty());
        // No reload, nothing opened.
        QCOMPARE(cargas("/servicios/7/estado"), 1);
    }

    void flujoNuevoLuegoRecargaLuegoSuLatido()
    {
        Json r = registroCompleto();
        // Two flows out of 3 leave room for one more, which is what makes the add button appear.
        r["flujos"]["maximo"] = 3;
        QVERIFY(abrirEstado(r));
        QTRY_VERIFY(p->control<QToolButton>(QStringLiteral("flujo-nuevo")));
        p->control<QToolButton>(QStringLiteral("flujo-nuevo"))->click();
        QTRY_VERIFY(p->control<QLineEdit>(QStringLiteral("flujo-nombre")));
        // The interval starts at "Cada día", so the 15 minutes in the body sent later can only
        // come from the choice made below.
        QCOMPARE(p->control<QComboBox>(QStringLiteral("flujo-cada"))->currentText(), QStringLiteral("Cada día"));
        // Blank: refused before sending.
        p->control<QLineEdit>(QStringLiteral("flujo-nombre"))->setText(QStringLiteral("   "));
        p->control<QPushButton>(QStringLiteral("flujo-guardar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pon qué hace la automatización."));
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/flujos")).isEmpty());

        p->servidor().responderApi(
            "POST", "/servicios/7/flujos",
            Guion::json(objeto({{"ok", true}, {"flujo", objeto({{"id", 9}, {"nombre", "Reservas"}, {"latido", "https://k.es/latido/9"}})}})));
        p->control<QLineEdit>(QStringLiteral("flujo-nombre"))->setText(QStringLiteral(" Reservas "));
        // The second entry of the list, sent as cada_min 15.
        p->control<QComboBox>(QStringLiteral("flujo-cada"))->setCurrentIndex(1);
        p->control<QPushButton>(QStringLiteral("flujo-guardar"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("dialogo-latido")));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/flujos")).first().cuerpo,
                 QByteArray(R"({"nombre":"Reservas","apps":"","cada_min":15})"));
        // Compared without waiting, once the dialog is up: the reload must already have reached
        // the server by then, which fixes the order of reload first and dialog second.
        QCOMPARE(cargas("/servicios/7/estado"), 2);
        QDialog* d = p->dialogo(QStringLiteral("dialogo-latido"));
        // This address comes from the answer to the POST. The reload returns the old record again,
        // which has no flow 9, so the dialog cannot be relying on it.
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("flujo-latido"))->text(), QStringLiteral("https://k.es/latido/9"));
        d->findChild<QPushButton*>(QStringLiteral("latido-copiar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Copiado."));
        QCOMPARE(p->falsos().portapapeles.contenido, QStringLiteral("https://k.es/latido/9"));
        // Copying also closes the dialog.
        QVERIFY(!p->dialogo(QStringLiteral("dialogo-latido")));
    }

    // Removal asks first and posts only after "si". The status is then loaded again; the prepared
    // answer still lists flow 5, so the test looks at the requests and not at the card going away.
    void quitarUnFlujo()
    {
        QVERIFY(abrirEstado(registroCompleto()));
        QTRY_VERIFY(p->control<QToolButton>(QStringLiteral("flujo-borrar-5")));
        p->servidor().responderApi("POST", "/servicios/7/flujos/5/borrar", Guion::json(objeto({{"ok", true}})));
        p->control<QToolButton>(QStringLiteral("flujo-borrar-5"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Quitado."));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/flujos/5/borrar")).size(), 1);
        QTRY_COMPARE(cargas("/servicios/7/estado"), 2);
    }

    // A flow whose id does not read (text like "a/b" too): its remove button asks nothing and sends
    // nothing, and says it could not be done.
    void quitarUnFlujoSinId_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [caso, id] : idsIlegibles::casosYNegativo())
            QTest::addRow("%s", caso) << id;
        // Placed in a route as it is, this id would add a path segment. The first flow of the
        // record already has the same id.
        QTest::newRow("con barra") << Json("a/b");
    }
    void quitarUnFlujoSinId()
    {
        QFETCH(Json, id);
        Json r = registroCompleto();
        // Changes the second flow, the one without a heartbeat.
        idsIlegibles::poner(r["flujos"]["lista"][1], id);
        QVERIFY(abrirEstado(r));
        // Gives other requests a good answer, so that one sent by mistake would not fail just for
        // want of a reply.
        p->servidor().responderResto(Guion::json(objeto({{"ok", true}})));
        // The button's name ends in the id as text; a discarded value is turned into null first.
        idsIlegibles::pulsarSinEfecto(*p, QStringLiteral("flujo-borrar-") + json::comoTexto(id.is_discarded() ? Json() : id));
    }

    void sinPermisoNoSeGestiona()
    {
        Json r = registroCompleto();
        // The text "true" is not a permission, only the boolean is. With maximo at 5 there is room
        // for more flows, so the missing add button can only be due to the permission.
        r["puede_flujos"] = "true";
        r["flujos"]["maximo"] = 5;
        QVERIFY(abrirEstado(r));
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("flujo-a/b")));
        QVERIFY(!p->control(QStringLiteral("flujo-nuevo")));
        QVERIFY(!p->control(QStringLiteral("flujo-borrar-a/b")));
        // This flow does have a latido, so the dialog stays closed for lack of permission and not
        // for lack of an address.
        p->control<Tocable>(QStringLiteral("flujo-a/b"))->tocar();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->dialogo(QStringLiteral("dialogo-latido")));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here, after
// the class.
QTEST_MAIN(PruebaWebServicio)
#include "prueba_web_servicio.moc"
