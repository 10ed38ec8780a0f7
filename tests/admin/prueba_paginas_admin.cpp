/*
 * Drives the console's pages with Qt Test against a scripted server: a typical case scripts the
 * answers, opens a page, clicks its widgets, and then compares the requests received and the texts
 * shown. The builders at the top make the answer bodies, so a case states just the fields it is
 * about. The screen fixture is rebuilt before each case, while the recorder of faked pages lives
 * for the whole run and has its record emptied in between. Answers have to be scripted before the
 * page opens, because opening starts the first load. A case that must prove nothing was sent first
 * waits for the environment to fall quiet, since a count taken at once would pass too early.
 */
#include <QtTest>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/cuentas.h"
#include "pantallas/admin/piezas_admin.h"
#include "pantallas/admin/servicio_admin.h"
#include "pantallas/admin/usuarios.h"
#include "reloj.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/hoja.h"
#include "widgets/interruptor.h"
#include "widgets/qr.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds the answer for one user from a fixed salesperson with id 5, then lays extra over it. An
// empty extra gives the plain user; {"yo": true} adds a key, and {"zona": "este"} sets a zone that
// the zonas list beside it does not hold.
Json usuarioDePrueba(const Json& extra)
{
    Json u = Json::parse(R"({"id":5,"nombre":"Iker","email":"iker@korvela.es","rol":"ventas","rol_nombre":"Ventas","activo":true,
        "se_puede":{"dos_pasos":true,"borrar":true}})");
    // The overlay works on top-level keys and replaces each value whole. Passing se_puede with a
    // single right would therefore drop the other right, not merge with it.
    for (const auto& [k, v] : extra.items())
        u[k] = v;
    // roles and zonas map a key to its label. The dialog cases look entries up by the key, such as
    // "zona", while the screen shows "Jefe de zona".
    return {{"ok", true}, {"usuario", u}, {"roles", {{"jefe", "Jefe"}, {"zona", "Jefe de zona"}, {"ventas", "Ventas"}}},
            {"zonas", {{"norte", "Norte"}, {"sur", "Sur"}}}};
}

// Builds the answer for one account. cerrada_at is filled in for an open account too, so the flag
// alone tells the two states apart. Both lists are empty, which cuentaCerradaSoloReabre relies on
// for its "no people" and "no services" texts.
Json cuentaDePrueba(bool cerrada)
{
    return {{"ok", true},
            {"cuenta",
             {{"nombre", "Bar Casa Pili"}, {"email", "pili@bar.es"}, {"cerrada", cerrada}, {"cerrada_at", "2026-10-31T18:30:00+01:00"},
              {"personas", Json::array()}, {"servicios", Json::array()}}}};
}

// Builds the answer for one service: active, plan basico, monthly, renewing on 2026-12-05. These
// are the values the service dialog starts from, and the bodies expected in the cases below leave
// out whatever still equals them, so changing one here changes what those cases must expect.
Json servicioDePrueba(bool stripe)
{
    Json s = Json::parse(R"({"nombre":"Web","estado":"activa","estado_nombre":"Activa","plan":"basico","periodicidad":"mensual",
        "renovacion":"2026-12-05","zona":"norte","opciones":{"estados":{"activa":"Activa","cancelada":"Cancelada"},
        "planes":{"basico":"Básico","pro":"Pro"},"periodicidades":{"mensual":"Mensual","anual":"Anual"},"zonas":{"norte":"Norte"}}})");
    // The charge by Stripe is the one thing that varies. With true the dialog is expected to lock
    // periodicity and date; with false servicioFecha can pick a new date.
    s["stripe"] = stripe;
    return {{"ok", true}, {"servicio", s}};
}

// Scripts the question half of the confirmation handshake: status 409 with confirmar true and the
// question in error. The page shows that text in the "confirmar" dialog, and a yes sends the same
// body again with confirmar added, so {"otra":22} becomes {"otra":22,"confirmar":true}.
Guion pideConfirmarPagina(const char* mensaje) { return Guion::json({{"ok", false}, {"confirmar", true}, {"error", mensaje}}, 409); }

} // namespace

// The console's pages driven against the test server: the hub by rights, the search query, the user
// page's writes, the join picker, the close sheet and the service dialog.
class PruebaPaginasAdmin : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Records which of the two faked pages were opened, by name. It is built once in initTestCase,
    // unlike p, so its record has to be emptied before each case.
    std::unique_ptr<PaginasFalsas> falsas;

    // Counts the requests received so far for one method and route, as an int like the literals it
    // is compared with. A load expected once counts 1, and a reload after a write makes it 2.
    // Cases that care about the query text use rutasGet.
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }
    // Collects the GET routes, query included, whose text starts with the prefix.
    // "/admin/usuarios" also matches "/admin/usuarios/5", so a case that opens both the list and a
    // user ends its prefix in "?" to count list loads alone.
    QStringList rutasGet(const QString& prefijo) const
    {
        QStringList r;
        for (const Recibida& x : p->servidor().recibidas())
            if (x.metodo == "GET" && x.rutaApi().startsWith(prefijo))
                r << x.rutaApi();
        return r;
    }
    // Polls for a dialog by name, because dialogs open after an answer or an event and not within
    // the click itself. It gives null when the wait runs out, so callers check the result with
    // QVERIFY before they use it.
    QDialog* esperarDialogo(const QString& nombre) const
    {
        // The lambda assigns d on each poll, so the wait's own result can be dropped: after a
        // timeout d is still null.
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    // Taps the row of an id in a list view of the console.
    bool tocarFila(const QString& lista, qint64 id) const
    {
        // A missing list, a model of another type and an unknown id all end in fila being -1, so
        // the caller gets a plain false to verify instead of a crash inside the helper.
        auto* v = p->control<admin::VistaLista>(lista);
        auto* m = v ? qobject_cast<admin::ModeloLista*>(v->model()) : nullptr;
        const int fila = m ? m->filaConId(id) : -1;
        if (fila < 0)
            return false;
        // An item view takes its mouse events on the viewport, and visualRect is given in viewport
        // coordinates, so the click has to go there and not to the view itself. Nothing scrolls
        // first: the row has to be in view.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(fila)).center());
        return true;
    }

private Q_SLOTS:
    // Runs once, before the first init, so the fakes and the blank page are registered by the time
    // a case opens anything.
    void initTestCase()
    {
        falsas = std::make_unique<PaginasFalsas>(QStringList{"AdminPagosPagina", "AdminCatalogoPagina"});
        // A blank page that ignores its arguments and loads nothing. enlaceConWhatsapp needs some
        // page to navigate from, and this one adds no requests or controls of its own.
        registrarPagina(QStringLiteral("PaginaVaciaAdmin"), [](Api*, const Json&, const Json&) -> Pagina* {
            return new Pagina(QStringLiteral("Prueba"));
        });
    }
    // The language goes first because the cases compare Spanish texts literally, and the page must
    // find it already set when it builds them.
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
        // Without this, nombres() would still hold pages opened by an earlier case, and the exact
        // comparison in hubRecargaAlVolver would depend on the order of the cases.
        falsas->olvidar();
    }
    void cleanup()
    {
        // The fixed clock from servicioFecha is cleared here and not at the end of that case,
        // because a failing QVERIFY returns at once while cleanup still runs. Otherwise later
        // cases would go on with the date of 2026-11-24.
        ponerReloj({});
        cerrarPantalla(p);
    }

    // Each row pairs the hub's answer with the exact entries it must produce. "none" spells its
    // rights out as false, while "boss" leaves dinero out and expects no payments entry, so a
    // missing right has to count as not granted.
    void hubPorDerechos_data()
    {
        QTest::addColumn<Json>("resumen");
        QTest::addColumn<QStringList>("entradas");
        QTest::newRow("none") << Json{{"jefe", false}, {"dinero", false}} << QStringList{};
        QTest::newRow("money") << Json{{"dinero", true}, {"cifras", {{"pagos_pendientes", 4}}}} << QStringList{"admin-pagos"};
        QTest::newRow("boss") << Json{{"jefe", true}} << QStringList{"admin-usuarios", "admin-cuentas", "admin-catalogo"};
    }
    // Compares the whole list of entries, so an extra entry or a changed order fails as well as a
    // missing one.
    void hubPorDerechos()
    {
        QFETCH(Json, resumen);
        QFETCH(QStringList, entradas);
        p->servidor().responderApi("GET", "/admin", Guion::json(resumen));
        p->abrir(QStringLiteral("AdminPagina"), Json::object(), PantallaPrueba::equipo());
        // The footer is what to wait for, as it appears in all three rows; waiting for an entry
        // would time out in the row that has none.
        QTRY_VERIFY(p->control(QStringLiteral("admin-pie")));
        QVERIFY(p->control(QStringLiteral("admin-nota")));
        QStringList vistas;
        // The note and the footer carry the same "admin-" prefix; asking for Tocable widgets is
        // what limits the list to the entries that can be tapped.
        for (Tocable* t : p->controles<Tocable>())
            if (t->objectName().startsWith(QLatin1String("admin-")))
                vistas << t->objectName();
        QCOMPARE(vistas, entradas);
    }

    void hubRecargaAlVolver()
    {
        p->servidor().responderApi("GET", "/admin", Guion::json({{"dinero", true}, {"cifras", {{"pagos_pendientes", 4}}}}));
        p->abrir(QStringLiteral("AdminPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("admin-pagos")));
        auto* pagos = p->control<Tocable>(QStringLiteral("admin-pagos"));
        // The 4 comes from cifras.pagos_pendientes in the scripted answer, so this also shows that
        // the hub reads its figures and does not just show a fixed line.
        QCOMPARE(pagos->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("4 pendientes: cambiar, anular, cobrado o devolver"));
        pagos->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{"AdminPagosPagina"});
        // Checked while the other page is still on top. A count of 1 here means the second load
        // seen below comes from the return and not from the tap.
        QCOMPARE(pedidas("GET", "/admin"), 1);
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(pedidas("GET", "/admin"), 2);
    }

    // Typing fetches nothing; the arrow or Enter searches with the text as one query value; a group
    // keeps the search.
    void usuariosBusqueda()
    {
        // total is 120 while two users are listed, so the note must take its second number from
        // the server and its first from the rows received: "Se ven 2 de 120".
        p->servidor().responderApi("GET", "/admin/usuarios",
                                   Guion::json(Json::parse(R"({"ok":true,"total":120,"usuarios":[{"id":5,"nombre":"Iker","rol":"ventas"},
                                       {"id":6,"nombre":"Lucía","rol":"cliente","activo":true}]})")));
        p->abrir(QStringLiteral("AdminUsuariosPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_COMPARE(rutasGet("/admin/usuarios"), QStringList{"/admin/usuarios?grupo=todos&q="});
        QTRY_VERIFY(p->control(QStringLiteral("admin-se-ven")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("admin-se-ven"))->text(), QStringLiteral("Se ven 2 de 120: afina la búsqueda."));
        auto* campo = p->control<QLineEdit>(QStringLiteral("admin-buscar"));
        // The text has spaces at both ends and an ampersand inside. The expected query is
        // Ana+%26+Co: ends trimmed, inner spaces as plus signs, and the ampersand escaped, because
        // a bare one would start a new parameter and cut the search to "Ana".
        QTest::keyClicks(campo, QStringLiteral(" Ana & Co "));
        // Typing is expected to cause no request, and that can be judged after things go quiet;
        // counting right after the keys would pass even if a delayed search were on its way.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(rutasGet("/admin/usuarios").size(), 1);
        p->control<QToolButton>(QStringLiteral("admin-buscar-ir"))->click();
        QTRY_COMPARE(rutasGet("/admin/usuarios").size(), 2);
        QCOMPARE(rutasGet("/admin/usuarios").last(), QStringLiteral("/admin/usuarios?grupo=todos&q=Ana+%26+Co"));
        p->control<QPushButton>(QStringLiteral("admin-grupo-equipo"))->click();
        QTRY_COMPARE(rutasGet("/admin/usuarios").size(), 3);
        QCOMPARE(rutasGet("/admin/usuarios").last(), QStringLiteral("/admin/usuarios?grupo=equipo&q=Ana+%26+Co"));
        // Neither the text nor the group has changed since the last load, yet Enter must fetch
        // again: the count goes from 3 to 4.
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(rutasGet("/admin/usuarios").size(), 4);

        // This answer has no usuarios key at all, so a missing list must be treated as an empty
        // one: the empty note appears and the "Se ven" line goes away.
        p->servidor().responderApi("GET", "/admin/usuarios", Guion::json({{"ok", true}, {"total", 0}}));
        p->control<QToolButton>(QStringLiteral("admin-buscar-ir"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("admin-vacio")));
        QVERIFY(!p->control(QStringLiteral("admin-se-ven")));
    }

    // The newest search wins even when an older answer arrives last.
    void usuariosSoloLaUltima()
    {
        // Scripted with the full query, so each group gets its own answer. This one is held back
        // by the server until soltar, which makes the older search finish last.
        p->servidor().responderApi("GET", "/admin/usuarios?grupo=todos&q=",
                                   Guion::json(Json::parse(R"({"usuarios":[{"id":1,"nombre":"Vieja"}]})")).retenida());
        p->servidor().responderApi("GET", "/admin/usuarios?grupo=clientes&q=",
                                   Guion::json(Json::parse(R"({"usuarios":[{"id":2,"nombre":"Nueva"},{"id":3,"nombre":"Otra"}]})")));
        auto* pagina = static_cast<AdminUsuariosPagina*>(p->abrir(QStringLiteral("AdminUsuariosPagina")));
        // Waits until the first request is held at the server before starting the second. Without
        // it the group could change before the older search was under way, and nothing would be
        // tested.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        p->control<QPushButton>(QStringLiteral("admin-grupo-clientes"))->click();
        // The model is null until an answer has been shown. Two rows identify the newer answer,
        // since the older one has a single row.
        QTRY_VERIFY(pagina->modelo());
        QCOMPARE(pagina->modelo()->rowCount(), 2);
        p->servidor().soltar();
        // The released answer needs time to reach the page. Checking again before that would only
        // repeat the comparison above.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pagina->modelo()->rowCount(), 2);
        QCOMPARE(pagina->modelo()->filaDe(0).titulo, QStringLiteral("Nueva"));
    }

    void usuarioPropio()
    {
        // yo marks the user as the one signed in. The dialog must then leave out role, active and
        // employee, and the body must not name them either, so people cannot change their own
        // rights here.
        p->servidor().responderApi("GET", "/admin/usuarios/5", Guion::json(usuarioDePrueba({{"yo", true}})));
        p->servidor().responderApi("POST", "/admin/usuarios/5", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("AdminUsuarioPagina"), {{"id", 5}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-usuario-editar")));
        p->control<QPushButton>(QStringLiteral("admin-usuario-editar"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("admin-usuario-dialogo"));
        QVERIFY(d);
        QVERIFY(!p->control(QStringLiteral("admin-usuario-rol"), d));
        QVERIFY(!p->control(QStringLiteral("admin-usuario-activo"), d));
        QVERIFY(!p->control(QStringLiteral("admin-usuario-empleado"), d));
        auto* nombre = p->control<QLineEdit>(QStringLiteral("admin-usuario-nombre"), d);
        nombre->setText(QStringLiteral("  Iker E. "));
        p->control<QPushButton>(QStringLiteral("admin-usuario-guardar"), d)->click();
        QTRY_COMPARE(pedidas("POST", "/admin/usuarios/5"), 1);
        // The bytes are compared whole, so an unexpected key fails too. The name arrives trimmed
        // from "  Iker E. ", and telefono, absent in the user's data, is sent as an empty string.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/usuarios/5").first().cuerpo,
                 QByteArray(R"({"nombre":"Iker E.","email":"iker@korvela.es","telefono":""})"));
        // The second GET is the reload after the save. The scripted answer has no message, so the
        // page falls back to its own "Guardado."; other cases script a message and expect that
        // text instead.
        QTRY_COMPARE(pedidas("GET", "/admin/usuarios/5"), 2);
        QCOMPARE(p->aviso(), QStringLiteral("Guardado."));
    }

    // Choosing a zone role shows the zone row at once; a zone the server no longer lists is shown
    // by its key, so what is shown is what is sent.
    void usuarioZona()
    {
        // The user starts as "ventas" with zone "este", while the server lists norte and sur. The
        // zone row is therefore absent at first, and when it appears it has to hold a value
        // outside its own list.
        p->servidor().responderApi("GET", "/admin/usuarios/5", Guion::json(usuarioDePrueba({{"zona", "este"}})));
        p->abrir(QStringLiteral("AdminUsuarioPagina"), {{"id", 5}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-usuario-editar")));
        p->control<QPushButton>(QStringLiteral("admin-usuario-editar"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("admin-usuario-dialogo"));
        QVERIFY(d);
        QVERIFY(!p->control(QStringLiteral("admin-usuario-zona"), d));
        auto* rol = p->control<QComboBox>(QStringLiteral("admin-usuario-rol"), d);
        // Chosen by key through findData, so the case does not depend on the order or the wording
        // of the entries.
        rol->setCurrentIndex(rol->findData(QStringLiteral("zona")));
        auto* zona = p->control<QComboBox>(QStringLiteral("admin-usuario-zona"), d);
        QVERIFY(zona);
        QCOMPARE(zona->currentText(), QStringLiteral("este"));
        // Reads the body straight from the dialog without saving, which leaves the request count
        // at zero for the check after reject.
        QCOMPARE(json::texto(static_cast<admin::DialogoUsuario*>(d)->cuerpo(), "zona"), QStringLiteral("este"));
        rol->setCurrentIndex(rol->findData(QStringLiteral("jefe")));
        QVERIFY(!p->control(QStringLiteral("admin-usuario-zona"), d));
        d->reject();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/usuarios/5"), 0);
    }

    void borrarCierraYLaListaRecarga()
    {
        p->servidor().responderApi("GET", "/admin/usuarios", Guion::json(Json::parse(R"({"usuarios":[{"id":5,"nombre":"Iker"}]})")));
        p->servidor().responderApi("GET", "/admin/usuarios/5", Guion::json(usuarioDePrueba({})));
        // The two answers are queued, so the first POST gets the question and the second gets the
        // success. A fixed answer would repeat the question after the yes.
        p->servidor().encolarApi("POST", "/admin/usuarios/5/borrar", pideConfirmarPagina("Se borrará a Iker."));
        p->servidor().encolarApi("POST", "/admin/usuarios/5/borrar", Guion::json({{"ok", true}, {"message", "Borrado."}}));
        p->abrir(QStringLiteral("AdminUsuariosPagina"));
        QTRY_VERIFY(p->control(QStringLiteral("admin-lista-usuarios")));
        QVERIFY(tocarFila(QStringLiteral("admin-lista-usuarios"), 5));
        QTRY_VERIFY(qobject_cast<AdminUsuarioPagina*>(p->arriba()));
        QTRY_VERIFY(p->control(QStringLiteral("admin-usuario-borrar")));
        QCOMPARE(p->control(QStringLiteral("admin-usuario-borrar"))->property("clase").toString(), QStringLiteral("textoPeligro"));
        p->control<QPushButton>(QStringLiteral("admin-usuario-borrar"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(d);
        auto* si = d->findChild<QPushButton*>(QStringLiteral("si"));
        // Both halves are marked as dangerous: the page's button as red text and the yes button of
        // the question as a red button.
        QCOMPARE(si->property("clase").toString(), QStringLiteral("peligro"));
        si->click();
        QTRY_VERIFY(qobject_cast<AdminUsuariosPagina*>(p->arriba()));
        // Deleting has no data of its own, so the confirmed request carries confirmar alone.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/usuarios/5/borrar").last().cuerpo, QByteArray(R"({"confirmar":true})"));
        // The "?" keeps the load of user 5 out of the count. The two list loads are the first one
        // and the one made when the deleted user's page closes.
        QTRY_COMPARE(rutasGet("/admin/usuarios?").size(), 2);
        QCOMPARE(p->aviso(), QStringLiteral("Borrado."));
    }

    void claveSoloEnlace()
    {
        p->servidor().responderApi("GET", "/admin/usuarios/5", Guion::json(usuarioDePrueba({})));
        // The answer carries a link and a text but no WhatsApp address, so the link page must come
        // up without that button while copying still works.
        p->servidor().responderApi("POST", "/admin/usuarios/5/clave",
                                   Guion::json({{"ok", true}, {"url", "https://korvela.es/clave/abc"}, {"texto", "Tu enlace: https://korvela.es/clave/abc"},
                                                {"correo", false}}));
        p->abrir(QStringLiteral("AdminUsuarioPagina"), {{"id", 5}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-usuario-clave")));
        p->control<QPushButton>(QStringLiteral("admin-usuario-clave"))->click();
        auto* hoja = qobject_cast<Hoja*>(esperarDialogo(QStringLiteral("admin-hoja-clave")));
        QVERIFY(hoja);
        // Dismissed: nothing is sent.
        hoja->reject();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/usuarios/5/clave"), 0);
        // The first sheet was dismissed, so the button is pressed again for a new one. The zero
        // count above is what ties the later POST to the chosen row.
        p->control<QPushButton>(QStringLiteral("admin-usuario-clave"))->click();
        hoja = qobject_cast<Hoja*>(esperarDialogo(QStringLiteral("admin-hoja-clave")));
        QVERIFY(hoja);
        hoja->findChild<Tocable*>(QStringLiteral("clave-enlace"))->tocar();
        QTRY_VERIFY(qobject_cast<EnlaceAdminPagina*>(p->arriba()));
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/usuarios/5/clave").first().cuerpo, QByteArray(R"({"correo":false})"));
        QVERIFY(!p->control(QStringLiteral("admin-enlace-whatsapp")));
        QVERIFY(p->control(QStringLiteral("admin-enlace-copiar")));
        QCOMPARE(p->arriba()->titulo(), QStringLiteral("Contraseña nueva"));
        // The texts are gathered so that a failure prints all of them, which shows what the page
        // said instead of the expected line.
        QStringList textos;
        for (QLabel* l : p->control(QStringLiteral("admin-enlace-qr"))->findChildren<QLabel*>())
            textos << l->text();
        QVERIFY2(textos.contains(QStringLiteral("Vale 7 días y solo para esta persona.")), qPrintable(textos.join(u'|')));
        p->control<QPushButton>(QStringLiteral("admin-enlace-copiar"))->click();
        // What gets copied is texto, the whole message, and not the bare url. The clipboard is a
        // fake held by the fixture, so the system's own is not read.
        QCOMPARE(p->falsos().portapapeles.contenido, QStringLiteral("Tu enlace: https://korvela.es/clave/abc"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Copiado."));
    }

    void enlaceConWhatsapp()
    {
        // The link page is built by hand here, without a server answer, and needs a page beneath
        // it to be opened from.
        p->abrir(QStringLiteral("PaginaVaciaAdmin"));
        auto* enlace = new EnlaceAdminPagina(p->api(), QStringLiteral("Contraseña nueva"), QStringLiteral("https://korvela.es/x"),
                                             QStringLiteral("Hola & adiós"), QStringLiteral("https://wa.me/34600111222"),
                                             QStringLiteral("Vale 7 días."));
        lanzar(ir(p->pagina(), enlace));
        QTRY_VERIFY(p->control(QStringLiteral("admin-enlace-whatsapp")));
        p->control<QPushButton>(QStringLiteral("admin-enlace-whatsapp"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        // Compared in fully encoded form, because the default text of a QUrl shows some escapes
        // decoded. The space must be %20 and the ampersand %26, or WhatsApp would get the message
        // cut at "Hola ".
        QCOMPARE(p->falsos().enlaces.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://wa.me/34600111222?text=Hola%20%26%20adi%C3%B3s"));
    }

    // The picker never lists the account being joined, offers no switch, and its choice is sent
    // through the handshake.
    void juntarCuentas()
    {
        p->servidor().responderApi("GET", "/admin/cuentas/21", Guion::json(cuentaDePrueba(false)));
        // The list includes account 21, the one being joined. The picker has to drop it, leaving
        // one row, the account 22 that is tapped later.
        p->servidor().responderApi("GET", "/admin/cuentas",
                                   Guion::json(Json::parse(R"({"cuentas":[{"id":21,"nombre":"Bar Casa Pili"},{"id":22,"nombre":"Bar Pili"}]})")));
        p->servidor().encolarApi("POST", "/admin/cuentas/21/juntar", pideConfirmarPagina("Se juntarán las dos."));
        p->servidor().encolarApi("POST", "/admin/cuentas/21/juntar", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("AdminCuentaPagina"), {{"id", 21}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-cuenta-juntar")));
        p->control<QPushButton>(QStringLiteral("admin-cuenta-juntar"))->click();
        QTRY_VERIFY(qobject_cast<AdminCuentasPagina*>(p->arriba()));
        auto* picker = static_cast<AdminCuentasPagina*>(p->arriba());
        QCOMPARE(picker->titulo(), QStringLiteral("Elige la otra cuenta"));
        QTRY_VERIFY(picker->modelo());
        QCOMPARE(picker->modelo()->rowCount(), 1);
        QCOMPARE(picker->modelo()->filaConId(21), -1);
        QCOMPARE(picker->modelo()->filaDe(0).alFinal, QStringLiteral("merge"));
        QVERIFY(!p->control(QStringLiteral("admin-cerradas")));
        QCOMPARE(rutasGet("/admin/cuentas?"), QStringList{"/admin/cuentas?cerradas=false&q="});
        QVERIFY(tocarFila(QStringLiteral("admin-lista-cuentas"), 22));
        QDialog* d = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(d);
        // By the time the question shows, the picker must have closed and the original account
        // page must be on top again, since that page sends the request and asks.
        QCOMPARE(qobject_cast<AdminCuentaPagina*>(p->arriba()), p->pagina());
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(pedidas("POST", "/admin/cuentas/21/juntar"), 2);
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/cuentas/21/juntar").at(0).cuerpo, QByteArray(R"({"otra":22})"));
        // The second request repeats the chosen account together with the confirmation; a bare
        // confirmar would not say which account to join.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/cuentas/21/juntar").at(1).cuerpo, QByteArray(R"({"otra":22,"confirmar":true})"));
        QTRY_COMPARE(pedidas("GET", "/admin/cuentas/21"), 2);
    }

    void cuentasCerradas()
    {
        p->servidor().responderApi("GET", "/admin/cuentas", Guion::json({{"cuentas", Json::array()}}));
        p->abrir(QStringLiteral("AdminCuentasPagina"));
        QTRY_VERIFY(p->control(QStringLiteral("admin-vacio")));
        p->control<Interruptor>(QStringLiteral("admin-cerradas"))->click();
        // Turning the switch on fetches again with cerradas=true. The parentheses around the list
        // keep the macro from splitting it at its comma.
        QTRY_COMPARE(rutasGet("/admin/cuentas?"), (QStringList{"/admin/cuentas?cerradas=false&q=", "/admin/cuentas?cerradas=true&q="}));
        QVERIFY(p->control<Interruptor>(QStringLiteral("admin-cerradas"))->isChecked());
    }

    void cuentaCerradaSoloReabre()
    {
        p->servidor().responderApi("GET", "/admin/cuentas/24", Guion::json(cuentaDePrueba(true)));
        p->servidor().responderApi("POST", "/admin/cuentas/24/reabrir", Guion::json({{"ok", true}, {"message", "Reabierta."}}));
        p->abrir(QStringLiteral("AdminCuentaPagina"), {{"id", 24}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-cuenta-reabrir")));
        // Each absence is checked with the control's name as the message, so a failure says which
        // button should not be there.
        for (const char* nombre : {"admin-cuenta-juntar", "admin-cuenta-cerrar", "admin-cuenta-editar"})
            QVERIFY2(!p->control(QString::fromLatin1(nombre)), nombre);
        QVERIFY(p->control(QStringLiteral("admin-cuenta-sin-servicios")));
        // No people: the card says so, as the services' does, rather than an empty strip.
        auto* personas = p->control(QStringLiteral("admin-cuenta-personas-tarjeta"));
        QVERIFY(personas);
        auto* nadie = p->control<QLabel>(QStringLiteral("admin-cuenta-sin-personas"), personas);
        QVERIFY(nadie);
        QCOMPARE(nadie->text(), QStringLiteral("Sin personas."));
        p->control<QPushButton>(QStringLiteral("admin-cuenta-reabrir"))->click();
        QTRY_COMPARE(pedidas("GET", "/admin/cuentas/24"), 2);
        // Reopening sends an empty JSON object and asks no question. The reload counted above
        // comes from the success answer, and its message is shown as it stands.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/cuentas/24/reabrir").first().cuerpo, QByteArray("{}"));
        QCOMPARE(p->aviso(), QStringLiteral("Reabierta."));
    }

    // A red text button (close the account, void a payment, delete) draws its icon red as well, in
    // light and dark.
    void botonRojoConIconoRojo()
    {
        // The theme goes light, dark and light again. The third pass shows that an icon drawn for
        // the dark theme is not kept when the light one returns.
        for (const bool oscuro : {false, true, false}) {
            // Declared before the button, so the theme outlives it and is in force both when the
            // icon is made and when it is drawn.
            const TemaPrueba tema(oscuro);
            std::unique_ptr<QPushButton> b(admin::botonAdmin(QStringLiteral("x"), QStringLiteral("Borrar"), QStringLiteral("delete"), "textoPeligro"));
            const QImage imagen = b->icon().pixmap(QSize(24, 24)).toImage();
            int rojos = 0;
            int otros = 0;
            for (int y = 0; y < imagen.height(); ++y)
                for (int x = 0; x < imagen.width(); ++x) {
                    const QColor c = imagen.pixelColor(x, y);
                    // Faint edge pixels are skipped through the alpha limit. A solid pixel counts
                    // as red when red beats blue by more than 40: (200, 40, 40) does, while a grey
                    // (90, 90, 90) goes to otros.
                    if (c.alpha() > 200)
                        ++(c.red() > c.blue() + 40 ? rojos : otros);
                }
            // No other colour is allowed. The minimum of red pixels matters as well, since an icon
            // that failed to draw would have zero pixels of both kinds and pass the second half
            // alone.
            QVERIFY2(rojos > 20 && otros == 0, oscuro ? "oscuro" : "claro");
        }
    }

    void cerrarCuenta()
    {
        p->servidor().responderApi("GET", "/admin/cuentas/21", Guion::json(cuentaDePrueba(false)));
        // A fixed answer, not a queued one: any POST gets the question, so a request sent by
        // mistake after the "no" would show up in the count.
        p->servidor().responderApi("POST", "/admin/cuentas/21/cerrar", pideConfirmarPagina("Se cierra ya."));
        p->abrir(QStringLiteral("AdminCuentaPagina"), {{"id", 21}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-cuenta-cerrar")));
        p->control<QPushButton>(QStringLiteral("admin-cuenta-cerrar"))->click();
        auto* hoja = esperarDialogo(QStringLiteral("admin-hoja-cerrar"));
        QVERIFY(hoja);
        hoja->reject();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/cuentas/21/cerrar"), 0);
        p->control<QPushButton>(QStringLiteral("admin-cuenta-cerrar"))->click();
        hoja = esperarDialogo(QStringLiteral("admin-hoja-cerrar"));
        QVERIFY(hoja);
        hoja->findChild<Tocable*>(QStringLiteral("cerrar-ya"))->tocar();
        QDialog* d = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->property("clase").toString(), QStringLiteral("peligro"));
        d->findChild<QPushButton*>(QStringLiteral("no"))->click();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/cuentas/21/cerrar"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/cuentas/21/cerrar").first().cuerpo, QByteArray(R"({"cuando":"ya"})"));
        // Declining changes nothing on the server, so the account must not be loaded again and the
        // count stays at the first load.
        QCOMPARE(pedidas("GET", "/admin/cuentas/21"), 1);
    }

    void editarCuenta()
    {
        p->servidor().responderApi("GET", "/admin/cuentas/21", Guion::json(cuentaDePrueba(false)));
        // A refusal with status 422 and no confirmar: the page must show the server's error as a
        // notice and ask nothing.
        p->servidor().responderApi("POST", "/admin/cuentas/21", Guion::json({{"ok", false}, {"error", "Correo no válido."}}, 422));
        p->abrir(QStringLiteral("AdminCuentaPagina"), {{"id", 21}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-cuenta-editar")));
        p->control<QToolButton>(QStringLiteral("admin-cuenta-editar"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("admin-cuenta-dialogo"));
        QVERIFY(d);
        p->control<QLineEdit>(QStringLiteral("admin-cuenta-nif"), d)->setText(QStringLiteral(" B95 "));
        p->control<QPushButton>(QStringLiteral("admin-cuenta-guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Correo no válido."));
        // The account dialog sends all four fields, changed or not, unlike the service dialog. The
        // tax number is trimmed from " B95 ", and the phone missing in the data goes as an empty
        // string.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/cuentas/21").first().cuerpo,
                 QByteArray(R"({"nombre":"Bar Casa Pili","nif":"B95","email":"pili@bar.es","telefono":""})"));
        // After a refusal there is nothing new to read, so no reload is made.
        QCOMPARE(pedidas("GET", "/admin/cuentas/21"), 1);
    }

    // Cancelling a Stripe-charged service: the two moments, nothing for periodicity or date, and the
    // server's question in red.
    void servicioStripeCancelado()
    {
        p->servidor().responderApi("GET", "/admin/servicios/301", Guion::json(servicioDePrueba(true)));
        p->servidor().responderApi("POST", "/admin/servicios/301", pideConfirmarPagina("Se dará de baja ya."));
        p->abrir(QStringLiteral("AdminServicioPagina"), {{"id", 301}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-servicio-editar")));
        QVERIFY(p->control<QLabel>(QStringLiteral("lineas"))->text().contains(QStringLiteral("Plan con tarjeta en Stripe")));
        p->control<QPushButton>(QStringLiteral("admin-servicio-editar"))->click();
        auto* d = qobject_cast<admin::DialogoServicio*>(esperarDialogo(QStringLiteral("admin-servicio-dialogo")));
        QVERIFY(d);
        // Both controls stay visible but locked. The choice of moment, in contrast, is absent
        // until the state becomes "cancelada".
        QVERIFY(!p->control(QStringLiteral("admin-servicio-periodicidad"), d)->isEnabled());
        QVERIFY(!p->control(QStringLiteral("admin-servicio-fecha"), d)->isEnabled());
        QVERIFY(!p->control(QStringLiteral("admin-servicio-cuando"), d));
        auto* plan = p->control<QComboBox>(QStringLiteral("admin-servicio-plan"), d);
        QCOMPARE(plan->currentText(), QStringLiteral("Básico"));
        auto* estado = p->control<QComboBox>(QStringLiteral("admin-servicio-estado"), d);
        estado->setCurrentIndex(estado->findData(QStringLiteral("cancelada")));
        QVERIFY(p->control(QStringLiteral("admin-servicio-cuando"), d));
        // The end of the period is chosen by default, so cancelling at once takes a deliberate
        // click, made on the next line.
        QVERIFY(p->control<QPushButton>(QStringLiteral("admin-servicio-final"), d)->isChecked());
        p->control<QPushButton>(QStringLiteral("admin-servicio-ya"), d)->click();
        p->control<QPushButton>(QStringLiteral("admin-servicio-guardar"), d)->click();
        QDialog* pregunta = esperarDialogo(QStringLiteral("confirmar"));
        QVERIFY(pregunta);
        QCOMPARE(pregunta->findChild<QPushButton*>(QStringLiteral("si"))->property("clase").toString(), QStringLiteral("peligro"));
        // The name goes along each time; of the rest, just what changed is sent. Plan, periodicity
        // and date still equal the loaded values and are left out.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/servicios/301").first().cuerpo,
                 QByteArray(R"({"nombre":"Web","estado":"cancelada","cuando":"ya"})"));
    }

    void servicioFecha()
    {
        // The picker's limits are counted from today, so the clock is fixed before the page opens.
        // cleanup takes it away again.
        ponerReloj([] { return QDateTime(QDate(2026, 11, 24), QTime(10, 0)); });
        p->servidor().responderApi("GET", "/admin/servicios/302", Guion::json(servicioDePrueba(false)));
        p->servidor().responderApi("POST", "/admin/servicios/302", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("AdminServicioPagina"), {{"id", 302}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-servicio-editar")));
        p->control<QPushButton>(QStringLiteral("admin-servicio-editar"))->click();
        auto* d = qobject_cast<admin::DialogoServicio*>(esperarDialogo(QStringLiteral("admin-servicio-dialogo")));
        QVERIFY(d);
        auto* fecha = p->control<Tocable>(QStringLiteral("admin-servicio-fecha"), d);
        QCOMPARE(fecha->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("5/12/2026"));
        fecha->tocar();
        QDialog* dia = esperarDialogo(QStringLiteral("selector-dia"));
        QVERIFY(dia);
        auto* cal = dia->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        // Seen from 2026-11-24, the limits lie 365 days back and 1095 days, three times 365,
        // ahead. The leap day of 2028 falls inside that span, which is why the upper limit is the
        // 23rd and not the 24th.
        QCOMPARE(cal->minimumDate(), QDate(2025, 11, 24));
        QCOMPARE(cal->maximumDate(), QDate(2029, 11, 23));
        QCOMPARE(cal->selectedDate(), QDate(2026, 12, 5));
        cal->setSelectedDate(QDate(2027, 1, 9));
        dia->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(fecha->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(), QStringLiteral("9/1/2027"));
        p->control<QPushButton>(QStringLiteral("admin-servicio-guardar"), d)->click();
        QTRY_COMPARE(pedidas("POST", "/admin/servicios/302"), 1);
        // The day is shown as 9/1/2027 but sent as year-month-day. The other fields are untouched
        // and so do not appear.
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/servicios/302").first().cuerpo,
                 QByteArray(R"({"nombre":"Web","renovacion":"2027-01-09"})"));
        QTRY_COMPARE(pedidas("GET", "/admin/servicios/302"), 2);
    }

    // "Sin plan (proyecto)" can be chosen for a service with a plan, and takes the plan off: the body
    // says so with null, since a key left out keeps the plan.
    void servicioSinPlan()
    {
        p->servidor().responderApi("GET", "/admin/servicios/303", Guion::json(servicioDePrueba(false)));
        p->servidor().responderApi("POST", "/admin/servicios/303", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("AdminServicioPagina"), {{"id", 303}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-servicio-editar")));
        p->control<QPushButton>(QStringLiteral("admin-servicio-editar"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("admin-servicio-dialogo"));
        QVERIFY(d);
        auto* plan = p->control<QComboBox>(QStringLiteral("admin-servicio-plan"), d);
        QCOMPARE(plan->currentText(), QStringLiteral("Básico"));
        QCOMPARE(plan->itemText(0), QStringLiteral("Sin plan (proyecto)"));
        // setCurrentIndex also works on an entry that a person could not pick, so the flags are
        // checked first to show that it really can be chosen by hand.
        const auto banderas = plan->model()->flags(plan->model()->index(0, 0));
        QVERIFY(banderas.testFlag(Qt::ItemIsEnabled) && banderas.testFlag(Qt::ItemIsSelectable));
        plan->setCurrentIndex(0);
        QCOMPARE(plan->currentIndex(), 0);
        p->control<QPushButton>(QStringLiteral("admin-servicio-guardar"), d)->click();
        QTRY_COMPARE(pedidas("POST", "/admin/servicios/303"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/admin/servicios/303").first().cuerpo, QByteArray(R"({"nombre":"Web","plan":null})"));
    }

    // A page closed while its dialog is open sends nothing.
    void paginaCerradaConDialogo()
    {
        p->servidor().responderApi("GET", "/admin/servicios/302", Guion::json(servicioDePrueba(false)));
        // The dialog is left open on purpose while its page goes away. Whatever was waiting for
        // the dialog's result must end without treating the closing as a save.
        p->abrir(QStringLiteral("AdminServicioPagina"), {{"id", 302}});
        QTRY_VERIFY(p->control(QStringLiteral("admin-servicio-editar")));
        p->control<QPushButton>(QStringLiteral("admin-servicio-editar"))->click();
        QVERIFY(esperarDialogo(QStringLiteral("admin-servicio-dialogo")));
        QVERIFY(p->cerrar());
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/admin/servicios/302"), 0);
    }
};

// Supplies main with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(PruebaPaginasAdmin)
#include "prueba_paginas_admin.moc"
