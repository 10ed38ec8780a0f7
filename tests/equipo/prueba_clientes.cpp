#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "ganchos.h"
#include "pantalla_prueba.h"
#include "paginas_falsas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/clientes.h"
#include "hojas_equipo.h"
#include "soporte.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/tarjetas_web.h"

namespace {

// The first row is client 12, the one whose card recargas() reaches by clicking at index 0, so the
// order of the rows matters.
Json listaDePrueba()
{
    return Json{{"ok", true},
                {"clientes", Json::array({Json{{"id", 12}, {"nombre", "Panadería La Espiga"}, {"servicios", 2}},
                                          Json{{"id", 15}, {"nombre", "Clínica Sonríe"}, {"servicios", 1}}})}};
}

// A card with every block that a flow needs: services, two people (one pending), a guide.
Json fichaDePrueba(bool unaPersona = false)
{
    // Lucía has no ultimo_acceso, which is what makes her the pending person; her id gives the
    // names reinvitar-7 and invitar-7 that the flows tap.
    Json personas = Json::array({Json{{"id", 7}, {"nombre", "Lucía"}, {"email", "lucia@espiga.es"}, {"cliente", true}, {"activo", true}}});
    // Jorge comes second, so he is como-1 in the sheet that asks whom to view as. Leaving him out
    // gives the one-person card of verComoEnLaApp().
    if (!unaPersona)
        personas.push_back(Json{{"id", 8}, {"nombre", "Jorge"}, {"cliente", true}, {"activo", true}, {"ultimo_acceso", "2026-11-02T09:00:00Z"}});
    return Json{{"ok", true},
                {"cliente", Json{{"id", 12},
                                 {"nombre", "Panadería La Espiga"},
                                 {"servicios", Json::array({Json{{"id", 101}, {"nombre", "Web"}, {"estado", "activa"}},
                                                            Json{{"id", 102}, {"nombre", "Redes"}, {"estado", "activa"}}})},
                                 {"personas", personas},
                                 {"puede_notas", true},
                                 {"notas", "Prefiere WhatsApp "},
                                 {"guia_invitacion", "Tu web y tus reservas"}}}};
}

// Wraps the fields of a reply as a success. The argument is taken by value, so the caller's object
// is not changed, and with no argument the reply is just the ok field.
Json ok(Json extra = Json::object())
{
    extra["ok"] = true;
    return extra;
}

// The two adjacent literals join into one URL, the same that flujos() scripts in its reply. The
// text is compared with a compact dump, so spacing and key order count.
const QByteArray kArgsInvitacion = "{\"invitacion\":{\"nombre\":\"Lucía\",\"url\":\"https:/" "/k.es/i/1\"}}";

} // namespace

// The client list and the client card against a scripted server, with the other areas' screens
// stood in for.
class PruebaClientesEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<PaginasFalsas> falsas;
    // Made anew for every test, so recorded requests, notices and dialogs start from nothing and
    // the counts in the tests can be absolute.
    std::unique_ptr<PantallaPrueba> p;

    // GETs of exactly this path and query.
    int pedidas(const QString& ruta) const
    {
        // A plain /equipo/clientes does not count a search (with ?buscar=) or a card (with /12),
        // so a test can tell from the number alone which of the three was asked for.
        int n = 0;
        for (const Recibida& r : p->servidor().recibidas())
            n += r.metodo == "GET" && r.rutaApi() == ruta;
        return n;
    }

    Pagina* abrirFicha(const Json& ficha = fichaDePrueba())
    {
        // The reply has to be in place before the page opens, because opening it is what loads the
        // card. A test that needs other content passes its own ficha.
        p->servidor().responderApi("GET", "/equipo/clientes/12", Guion::json(ficha));
        Pagina* pagina = p->abrir(QStringLiteral("ClientePagina"), Json{{"id", 12}, {"dinero", true}}, PantallaPrueba::equipo());
        return pagina;
    }

    void tocarEnHoja(const QString& hoja, const QString& fila) { tocarEnHojaEquipo(*p, hoja, fila); }

    // Answers the next text dialog, whether it has a one-line or a multi-line field. A QTRY macro
    // that fails here returns from this helper only, so the calling test runs on; flujos() checks
    // for that after its switch.
    void responderTexto(const QString& texto, bool aceptar = true)
    {
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("pedir-texto"))));
        // The dialog uses the same object name for both kinds of field, so the type in the lookup
        // is what tells them apart.
        if (auto* l = p->control<QLineEdit>(QStringLiteral("campo"), d))
            l->setText(texto);
        else if (auto* a = p->control<QPlainTextEdit>(QStringLiteral("campo"), d))
            a->setPlainText(texto);
        p->control<QPushButton>(aceptar ? QStringLiteral("aceptar") : QStringLiteral("cancelar"), d)->click();
        // Some flows ask several texts in a row under the same dialog name, such as name, email
        // and guide in case 1 of flujos(). Waiting for this dialog to go keeps the next call from
        // answering it a second time.
        QTRY_VERIFY(!d->isVisible() || p->dialogo(QStringLiteral("pedir-texto")) != d);
    }

    QPushButton* boton(const QString& nombre)
    {
        QPushButton* b = nullptr;
        // On failure QTRY_VERIFY returns without a value, which would not compile in a function
        // that returns a pointer; the lambda gives it a void function to return from.
        [&] { QTRY_VERIFY((b = p->control<QPushButton>(nombre))); }();
        return b;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // These are the pages that the list and the card can lead to. ClientesPagina and
        // ClientePagina are left out because they are the real ones under test.
        falsas = std::make_unique<PaginasFalsas>(QStringList{"AltaPagina", "ServicioPagina", "PeticionPagina", "CobrarPagina",
                                                             "NegocioPagina", "CodigoPagina", "InvitacionPagina"});
    }
    void init()
    {
        falsas->olvidar();
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        // verComoEnLaApp() installs a hook that refers to one of its local variables. It is
        // removed here because cleanup() also runs when the test fails halfway.
        ganchos::entrarVerComo = {};
        if (p) {
            // cerradaAMedias() calls soltar() itself, so it is called here only while there is
            // still an api().
            if (p->api())
                QVERIFY(p->soltar());
            // Whatever is left over fails the test that left it, with one item per line in the
            // message. A failed check returns before the reset below, and then init() replaces the
            // old p.
            QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join('\n')));
        }
        p.reset();
    }

    // Typing never searches; submitting applies the trimmed text; the clear button follows what was applied.
    void busqueda()
    {
        p->servidor().responderApi("GET", "/equipo/clientes", Guion::json(listaDePrueba()));
        // The expected query is form encoded: the blank inside the name becomes a plus sign and
        // the í becomes its two UTF-8 bytes, C3 and AD. The blanks around the text must be gone.
        p->servidor().responderApi("GET", "/equipo/clientes?buscar=ana+garc%C3%ADa", Guion::json(ok({{"clientes", Json::array()}})));
        p->abrir(QStringLiteral("ClientesPagina"), Json{{"dinero", true}, {"ver_todas", false}}, PantallaPrueba::equipo());
        QTRY_COMPARE(pedidas("/equipo/clientes"), 1);
        // With ver_todas false the button for a new client must not exist; recargas() opens the
        // list with true and presses it. The check waits for the first request so that it does not
        // run on a page that has not started.
        QVERIFY(!p->control<QToolButton>(QStringLiteral("nuevo-cliente")));
        // The field is looked up once and used to the end, so it has to survive every reload of
        // the list.
        auto* campo = p->control<QLineEdit>(QStringLiteral("buscar"));
        QVERIFY(campo);
        campo->setText(QStringLiteral("  ana garcía "));
        // Text is in the field but nothing has been applied yet, so there is nothing to clear.
        QVERIFY(!p->control<QToolButton>(QStringLiteral("limpiar")));
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(pedidas("/equipo/clientes?buscar=ana+garc%C3%ADa"), 1);
        QTRY_VERIFY(p->control(QStringLiteral("sin-clientes")));
        // Emptying the field without submitting keeps the search and its button.
        campo->clear();
        QTRY_VERIFY(p->control<QToolButton>(QStringLiteral("limpiar")));
        // Still the one request from opening the page: emptying the field has not asked for the
        // full list.
        QCOMPARE(pedidas("/equipo/clientes"), 1);
        p->control<QToolButton>(QStringLiteral("limpiar"))->click();
        // Clearing applies the empty search at once, as a second request without the buscar
        // parameter.
        QTRY_COMPARE(pedidas("/equipo/clientes"), 2);
        QVERIFY(!p->control<QToolButton>(QStringLiteral("limpiar")));
        // Blanks alone apply an empty search.
        QTest::keyClicks(campo, QStringLiteral("   "));
        QTest::keyClick(campo, Qt::Key_Return);
        // The request goes out with no buscar parameter rather than an encoded run of blanks, and
        // it is sent although the search applied before was empty too.
        QTRY_COMPARE(pedidas("/equipo/clientes"), 3);
    }

    // Back from a card the list reloads in place; back from the new-client form it loads afresh.
    void recargas()
    {
        p->servidor().responderApi("GET", "/equipo/clientes?buscar=pan", Guion::json(listaDePrueba()));
        p->servidor().responderApi("GET", "/equipo/clientes/12", Guion::json(fichaDePrueba()));
        auto* pagina = qobject_cast<ClientesPagina*>(
            p->abrir(QStringLiteral("ClientesPagina"), Json{{"dinero", true}, {"ver_todas", true}}, PantallaPrueba::equipo()));
        // The search is there to be kept: both ways back must ask again with buscar=pan, not for
        // the full list.
        QTest::keyClicks(p->control<QLineEdit>(QStringLiteral("buscar")), QStringLiteral("pan"));
        QTest::keyClick(p->control<QLineEdit>(QStringLiteral("buscar")), Qt::Key_Return);
        QListView* vista = nullptr;
        QTRY_VERIFY((vista = p->control<QListView>(QStringLiteral("lista-clientes"))));
        // A row has no height until the view has laid it out, and a click at the centre of an
        // empty rectangle would miss it.
        QTRY_VERIFY(vista->visualRect(vista->model()->index(0, 0)).height() > 0);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(vista->model()->index(0, 0)).center());
        QTRY_VERIFY(p->arriba() && p->arriba()->objectName() == QLatin1String("ClientePagina"));
        QTRY_COMPARE(pedidas("/equipo/clientes/12"), 1);
        // The loader tells the two kinds of reload apart: the same object afterwards means the
        // list was refreshed in place, another one means it was built afresh. The old pointer is
        // only compared, never followed.
        Cargador* antes = pagina->cargador();
        p->arriba()->cerrar();
        QTRY_COMPARE(pedidas("/equipo/clientes?buscar=pan"), 2);
        QCOMPARE(pagina->cargador(), antes);
        p->control<QToolButton>(QStringLiteral("nuevo-cliente"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("AltaPagina")});
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(pedidas("/equipo/clientes?buscar=pan"), 3);
        QVERIFY(pagina->cargador() != antes);
        // Loading afresh replaces the loader but not the search that was applied.
        QCOMPARE(pagina->buscado(), QStringLiteral("pan"));
    }

    // Each flow of the card, driven as a person would: the path and body it posts, and where it lands.
    void flujos_data()
    {
        // caso picks the branch of the switch in flujos(), and the other columns are what must
        // come out of it. An empty abierta means that the flow opens no page, and then args is not
        // looked at.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("abierta");
        QTest::addColumn<QByteArray>("args");
        const QString base = QStringLiteral("/equipo/clientes/12");
        // An empty guide leaves the guia key out instead of sending it blank, and choosing only
        // the QR leaves out correo, so the body is just the person.
        QTest::newRow("invitar desde la fila pendiente: sin hoja de personas, guía vacía, solo QR")
            << 0 << base + "/invitacion" << QByteArray(R"({"persona":7})") << "InvitacionPagina"
            << kArgsInvitacion;
        QTest::newRow("invitar a otra persona por correo con guía")
            << 1 << base + "/invitacion"
            << QByteArray(R"({"nombre":"Eva Ruiz","email":"eva@espiga.es","guia":"Tu web y tus reservas","correo":true})")
            << "InvitacionPagina" << kArgsInvitacion;
        QTest::newRow("invitar a una de sus personas") << 2 << base + "/invitacion" << QByteArray(R"({"persona":7,"guia":"Hola"})")
                                                     << "InvitacionPagina"
                                                     << kArgsInvitacion;
        QTest::newRow("presupuesto sin plantilla") << 3 << base + "/presupuesto" << QByteArray(R"({"texto":"Quiere tienda"})")
                                                   << "ServicioPagina" << QByteArray(R"({"id":140,"equipo":true})");
        // Unlike the guide, an empty text is still sent as "". The template is the optional key
        // here: the row before this one picks none and its body has no plantilla.
        QTest::newRow("presupuesto con plantilla, notas vacías") << 4 << base + "/presupuesto"
                                                                 << QByteArray(R"({"texto":"","plantilla":"tienda"})") << "ServicioPagina"
                                                                 << QByteArray(R"({"id":140,"equipo":true})");
        QTest::newRow("escribir, con el segundo servicio") << 5 << base + "/escribir"
                                                           << QByteArray(R"({"servicio_id":102,"titulo":"Fotos","texto":"¿Nos las mandas?"})")
                                                           << "PeticionPagina" << QByteArray(R"({"id":77,"equipo":true})");
        QTest::newRow("ver como en el navegador") << 6 << base + "/ver-como" << QByteArray(R"({"persona":8})") << QString()
                                                  << QByteArray();
        QTest::newRow("pedírselo") << 7 << base + "/pedir-lo-que-falta" << QByteArray("{}") << QString() << QByteArray();
    }
    void flujos()
    {
        QFETCH(int, caso);
        QFETCH(QString, ruta);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, abierta);
        QFETCH(QByteArray, args);
        // One reply carries the fields of every flow at once, so a flow that reads the wrong field
        // shows up as a wrong page, id or URL.
        p->servidor().responderApi("POST", ruta,
                                   Guion::json(ok({{"invitacion", {{"nombre", "Lucía"}, {"url", "https://k.es/i/1"}}},
                                                   {"servicio_id", 140},
                                                   {"peticion_id", 77},
                                                   {"url", "https://korvela.es/panel?v=1"}})));
        // For cases 3 and 4. The clave gives the row its name, plantilla-tienda, and is also the
        // value that gets posted.
        p->servidor().responderApi("GET", "/equipo/plantillas",
                                   Guion::json(ok({{"plantillas", Json::array({Json{{"clave", "tienda"}, {"nombre", "Tienda"}}})}})));
        Json ficha = fichaDePrueba();
        // fichaDePrueba() has no falta block, so it is added before the card is opened. Case 7 is
        // the flow that asks the client for what is missing.
        ficha["cliente"]["falta"] = Json{{"del_cliente", 2}, {"puede_pedir", true}};
        abrirFicha(ficha);
        switch (caso) {
        case 0:
            // From the pending person's row it is already known who is invited, so the first
            // dialog to answer is the one for the guide.
            boton(QStringLiteral("reinvitar-7"))->click();
            responderTexto(QString());
            tocarEnHoja(QStringLiteral("hoja-entrega"), QStringLiteral("solo-qr"));
            break;
        case 1:
            boton(QStringLiteral("invitar"))->click();
            tocarEnHoja(QStringLiteral("hoja-invitar"), QStringLiteral("otra-persona"));
            // Typed with blanks around it; the expected body has "Eva Ruiz" without them.
            responderTexto(QStringLiteral(" Eva Ruiz "));
            responderTexto(QStringLiteral("eva@espiga.es"));
            responderTexto(QStringLiteral("Tu web y tus reservas"));
            tocarEnHoja(QStringLiteral("hoja-entrega"), QStringLiteral("por-correo"));
            QTRY_VERIFY(p->avisos().contains(QStringLiteral("Le hemos mandado la invitación por correo.")));
            break;
        case 2:
            boton(QStringLiteral("invitar"))->click();
            tocarEnHoja(QStringLiteral("hoja-invitar"), QStringLiteral("invitar-7"));
            responderTexto(QStringLiteral("Hola"));
            tocarEnHoja(QStringLiteral("hoja-entrega"), QStringLiteral("solo-qr"));
            break;
        case 3:
        case 4:
            boton(QStringLiteral("presupuesto"))->click();
            // Both cases walk the same dialogs: 3 writes a text and picks no template, 4 leaves
            // the text empty and picks one.
            responderTexto(caso == 3 ? QStringLiteral("Quiere tienda") : QString());
            tocarEnHoja(QStringLiteral("hoja-plantillas"), caso == 3 ? QStringLiteral("plantilla-ninguna") : QStringLiteral("plantilla-tienda"));
            break;
        case 5: {
            boton(QStringLiteral("escribir"))->click();
            QDialog* d = nullptr;
            QTRY_VERIFY((d = p->dialogo(QStringLiteral("dialogo-escribir"))));
            auto* servicio = d->findChild<QComboBox*>(QStringLiteral("servicio"));
            // The first service comes preselected, so the test has to move to the second to prove
            // that the choice reaches the body.
            QCOMPARE(servicio->currentIndex(), 0);
            // The dialog says in sight whom it writes to, and each field keeps its label.
            auto* titulo = d->findChild<QLabel*>(QStringLiteral("titulo"));
            QVERIFY(titulo && titulo->isVisible());
            QVERIFY(titulo->text().startsWith(QStringLiteral("Escribir a ")));
            for (const auto& [campo, texto] : {std::pair{"asunto", "Asunto"}, std::pair{"mensaje", "Mensaje"}}) {
                QLabel* etiqueta = etiquetaDe(d->findChild<QWidget*>(QLatin1String(campo)));
                QVERIFY2(etiqueta && etiqueta->text() == QLatin1String(texto), campo);
            }
            // Index 1 is the second service on the card, sent as servicio_id 102.
            servicio->setCurrentIndex(1);
            d->findChild<QLineEdit*>(QStringLiteral("asunto"))->setText(QStringLiteral(" Fotos "));
            // The line break at the end must not be posted, nor the blanks around the subject.
            d->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"))->setPlainText(QStringLiteral("¿Nos las mandas?\n"));
            d->findChild<QPushButton*>(QStringLiteral("enviar"))->click();
            break;
        }
        case 6:
            boton(QStringLiteral("ver-panel"))->click();
            // The number in this row's name is a position counted from 0, not an id: como-1 is
            // Jorge, posted as persona 8. In invitar-7 the number is the person's id.
            tocarEnHoja(QStringLiteral("hoja-como-quien"), QStringLiteral("como-1"));
            tocarEnHoja(QStringLiteral("hoja-ver-como"), QStringLiteral("en-el-navegador"));
            QTRY_COMPARE(p->falsos().enlaces.size(), 1);
            // The link opened is the url of the reply, taken by the fake system instead of a
            // browser.
            QCOMPARE(p->falsos().enlaces.last(), QUrl(QStringLiteral("https://korvela.es/panel?v=1")));
            break;
        case 7:
            boton(QStringLiteral("pedirselo"))->click();
            QTRY_VERIFY(p->avisos().contains(QStringLiteral("Pedido.")));
            // One request from opening the card and one more after asking.
            QTRY_COMPARE(pedidas("/equipo/clientes/12"), 2);
            break;
        }
        // A failed check inside a helper or the lambda of boton() does not leave this function, so
        // stop here before comparing requests that were never sent.
        if (QTest::currentTestFailed())
            return;
        // Exactly one request: a flow that posted twice would fail here.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", ruta).size(), 1);
        // Compared as bytes, so the order of the keys is part of what is expected.
        QCOMPARE(p->servidor().recibidasDe("POST", ruta).first().cuerpo, cuerpo);
        if (abierta.isEmpty())
            return;
        QTRY_VERIFY(!falsas->abiertas().isEmpty());
        QCOMPARE(falsas->abiertas().last().nombre, abierta);
        QCOMPARE(QByteArray::fromStdString(falsas->abiertas().last().args.dump()), args);
        // Back from an invitation or a new service the card reloads; a message to the client does not.
        const int antes = pedidas("/equipo/clientes/12");
        falsas->abiertas().last().pagina->cerrar();
        if (caso == 5) {
            // There is nothing to wait for when no reload is expected, so pending events get one
            // chance to run before the count is compared.
            QTest::qWait(0);
            QCOMPARE(pedidas("/equipo/clientes/12"), antes);
        } else {
            QTRY_COMPARE(pedidas("/equipo/clientes/12"), antes + 1);
        }
    }

    // A refused message opens the dialog again with what was written.
    void escribirRechazadoConservaElTexto()
    {
        // The subject is never filled in below, and the scripted refusal carries the text that has
        // to appear as a notice.
        p->servidor().responderApi("POST", "/equipo/clientes/12/escribir",
                                   Guion::json(Json{{"ok", false}, {"error", "Pon un asunto."}}, 422));
        abrirFicha();
        boton(QStringLiteral("escribir"))->click();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("dialogo-escribir"))));
        d->findChild<QComboBox*>(QStringLiteral("servicio"))->setCurrentIndex(1);
        d->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"))->setPlainText(QStringLiteral("Un texto largo"));
        d->findChild<QPushButton*>(QStringLiteral("enviar"))->click();
        QTRY_VERIFY(p->avisos().contains(QStringLiteral("Pon un asunto.")));
        QDialog* otra = nullptr;
        // It must be another dialog than the first, or the check could pass on the one that has
        // just been sent.
        QTRY_VERIFY((otra = p->dialogo(QStringLiteral("dialogo-escribir"))) && otra != d);
        // The chosen service has to come back as well as the text; index 0 would mean that the
        // choice was lost.
        QCOMPARE(otra->findChild<QComboBox*>(QStringLiteral("servicio"))->currentIndex(), 1);
        QCOMPARE(otra->findChild<QPlainTextEdit*>(QStringLiteral("mensaje"))->toPlainText(), QStringLiteral("Un texto largo"));
        QVERIFY(falsas->abiertas().isEmpty());
        // The second dialog is still waiting for an answer, so it is closed here to let the flow
        // end.
        p->cerrarDialogos();
    }

    // View-as in the app: with one person no choice is asked, and the pass goes on with the account
    // id even when the card was closed while the server answered.
    void verComoEnLaApp()
    {
        std::optional<Json> entregado;
        // Stands in for the app's own entry into view-as and keeps the pass it is given. It writes
        // to a local variable, hence the reset in cleanup().
        ganchos::entrarVerComo = [&entregado](Json pase) -> QCoro::Task<> {
            entregado = pase;
            co_return;
        };
        // The reply is held back until soltar() is called on the server, which leaves room to
        // close the card while the request is under way.
        p->servidor().responderApi("POST", "/equipo/clientes/12/ver-como-app",
                                   Guion::json(ok({{"token", "v1"}, {"persona", "Lucía"}, {"cuenta", 12}, {"hasta", "2026-11-24T11:00:00Z"}}))
                                       .retenida());
        abrirFicha(fichaDePrueba(true));
        boton(QStringLiteral("ver-panel"))->click();
        QVERIFY(!p->dialogo(QStringLiteral("hoja-como-quien")));
        tocarEnHoja(QStringLiteral("hoja-ver-como"), QStringLiteral("en-la-app"));
        // Wait until the request is being held; closing the card earlier could end the flow before
        // anything was sent.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QCOMPARE(p->servidor().ultima().cuerpo, QByteArray(R"({"persona":7})"));
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QTRY_VERIFY(entregado.has_value());
        // The hook gets the account under cuenta_id, a key that the reply does not have. Its
        // value, 12, is both the id of the card and the cuenta of the reply.
        QCOMPARE(json::entero(*entregado, "cuenta_id"), 12);
        QCOMPARE(json::texto(*entregado, "token"), QStringLiteral("v1"));
    }

    // Closing the card while a flow waits on a dialog or on the server shows nothing and breaks nothing.
    void cerradaAMedias_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("con el diálogo de escribir abierto") << 0;
        QTest::newRow("con la hoja de invitar abierta") << 1;
        QTest::newRow("con la invitación en el servidor") << 2;
        QTest::newRow("con las notas guardándose") << 3;
    }
    void cerradaAMedias()
    {
        QFETCH(int, caso);
        // These two requests get no answer, so cases 2 and 3 are still waiting on the server when
        // the card closes.
        p->servidor().responderApi("POST", "/equipo/clientes/12/invitacion", Guion::colgado());
        p->servidor().responderApi("POST", "/equipo/clientes/12/notas", Guion::colgado());
        abrirFicha();
        switch (caso) {
        case 0:
            boton(QStringLiteral("escribir"))->click();
            QTRY_VERIFY(p->dialogo(QStringLiteral("dialogo-escribir")));
            break;
        case 1:
            boton(QStringLiteral("invitar"))->click();
            QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-invitar")));
            break;
        case 2:
            boton(QStringLiteral("reinvitar-7"))->click();
            responderTexto(QString());
            tocarEnHoja(QStringLiteral("hoja-entrega"), QStringLiteral("solo-qr"));
            QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/clientes/12/invitacion").size(), 1);
            break;
        case 3:
            boton(QStringLiteral("guardar-notas"))->click();
            // The request must have reached the server before the card closes, or the case would
            // test nothing.
            QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/clientes/12/notas").size(), 1);
            // Sent exactly as typed, blanks included.
            QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/clientes/12/notas").first().cuerpo,
                     QByteArray(R"({"notas":"Prefiere WhatsApp "})"));
            break;
        }
        // Notices shown up to here belong to the flow itself; only new ones after closing count as
        // a fault. soltar() runs before the comparison so that late effects are included.
        const QStringList antes = p->avisos();
        QVERIFY(p->cerrar());
        QVERIFY(p->soltar());
        QCOMPARE(p->avisos(), antes);
        QVERIFY(falsas->abiertas().isEmpty());
    }

    // What the notes field holds survives a reload of the card.
    void notasNoSeReemplazan()
    {
        auto* pagina = abrirFicha();
        QPlainTextEdit* campo = nullptr;
        QTRY_VERIFY((campo = p->control<QPlainTextEdit>(QStringLiteral("campo-notas"))));
        QCOMPARE(campo->toPlainText(), QStringLiteral("Prefiere WhatsApp "));
        // Typed but not saved, so the server does not know this text when the card is asked for
        // again.
        campo->setPlainText(QStringLiteral("A medias"));
        Json otra = fichaDePrueba();
        otra["cliente"]["notas"] = "Del servidor";
        // The second load brings different notes; with the same ones the test could not tell a
        // kept text from a replaced one.
        p->servidor().responderApi("GET", "/equipo/clientes/12", Guion::json(otra));
        auto fin = terminar(qobject_cast<ClientePagina*>(pagina)->recargar());
        QVERIFY_BIEN(fin);
        // Look the field up again, as the reload may have built a new one.
        QTRY_VERIFY((campo = p->control<QPlainTextEdit>(QStringLiteral("campo-notas"))));
        QCOMPARE(campo->toPlainText(), QStringLiteral("A medias"));
    }
};

QTEST_MAIN(PruebaClientesEquipo)
#include "prueba_clientes.moc"
