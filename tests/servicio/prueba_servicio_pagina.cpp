// The service page against ServidorPrueba: the tabs a record gets and the one that opens, the position
// kept across a reload that changes them, the work tab's requests and tools, the team's proposal (its
// multipart body, and a failed upload keeping what was prepared) and pages closed mid-request.
#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/servicio/servicio.h"
#include "revisiones.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/mensajero.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Builds the smallest service record the page accepts in these tests: id 7, a name and four empty
// lists. Fields passed in extra are added on top, so a test states just what matters to it. With
// no extras the page shows four tabs to a client and five to the team.
Json registroServicio(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json s = objeto({{"id", 7}, {"nombre", "Web de la panadería"}, {"pagos", Json::array()}, {"fases", Json::array()},
                     {"peticiones", Json::array()}, {"archivos", Json::array()}});
    // Assigning by key replaces a value already set, so passing "fases" here swaps the empty list
    // for the given one instead of joining the two.
    for (const auto& [k, v] : extra)
        s[k] = v;
    return s;
}

// Wraps a record in the reply shape the page's GET reads, with the record under "servicio" next to
// the ok flag.
Json respuestaServicio(const Json& s) { return objeto({{"ok", true}, {"servicio", s}}); }

// Adds the seven fields that bring optional tabs to the bare record. A client then sees 11 tabs,
// the four of the bare record plus seven, and turning es_app off leaves 10.
Json todasLasPestanas()
{
    return registroServicio({{"es_app", true},
                             {"redes", objeto({{"aplica", true}, {"puede_vincular", true}})},
                             {"email", objeto({{"aplica", true}, {"disponible", true}})},
                             {"anuncios", objeto({{"aplica", true}})},
                             {"seo", objeto({{"aplica", true}})},
                             {"estado_web", objeto({{"aplica", true}})},
                             {"web", Json::object()}});
}

// A record with content for the work tab, with edge cases built in. One tool's "disponible" is the
// text "true" rather than the boolean, so it has to count as unavailable. The available tool also
// has a "motivo", and the middle one of the three phases has a blank name, so two can be chosen.
Json conHerramientas()
{
    return registroServicio(
        {{"entregables", Json::array({"Web de 6 páginas", "Copias cada noche"})},
         {"peticiones", Json::array({objeto({{"id", 55}, {"titulo", "Cambiar el horario"}, {"estado", "en_curso"},
                                             {"estado_texto", "En marcha"}, {"fecha", "2026-12-14T10:00:00+01:00"}})})},
         {"herramientas", Json::array({objeto({{"clave", "informe"}, {"icono", "📈"}, {"titulo", "Informe"}, {"disponible", true},
                                               {"texto", "Visitas del mes"}, {"motivo", "no"}}),
                                       objeto({{"clave", "rivales"}, {"icono", "🏪"}, {"titulo", "Competencia"},
                                               {"disponible", "true"}, {"texto", "Quién hay cerca"},
                                               {"motivo", "Llega con el plan Crece."}})})},
         {"informes_usados", 1},
         {"informes_mes", 4},
         {"fases", Json::array({objeto({{"nombre", "Diseño"}}), objeto({{"nombre", ""}}), objeto({{"nombre", "Web"}})})}});
}

} // namespace

// Each test scripts the server's reply, acts on the page by object name, then checks the requests
// the server recorded or the pages that were opened. Screen and server are new for every test, so
// counts and scripted replies don't carry over from one to the next.
class PruebaServicioPagina : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Lives for the whole run and is emptied before each test, so nombres() lists just what the
    // current test opened.
    std::unique_ptr<PaginasFalsas> falsas;

    // Opens the page as team or client and waits until its tabs exist. On a timeout it warns and
    // still returns the page, so the caller's QVERIFY(s) catches a null page, while a record that
    // didn't load shows up in the checks after it.
    ServicioPagina* abrir(const Json& servicio, bool equipo, std::optional<QString> pestana = std::nullopt)
    {
        // Has to come before the page is opened, because opening it sends this request straight
        // away.
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(respuestaServicio(servicio)));
        Json args = objeto({{"id", 7}, {"equipo", equipo}});
        // With no tab asked for, the key is left out of the arguments altogether instead of being
        // sent empty.
        if (pestana)
            args["pestana"] = json::s(*pestana);
        // The role is given twice, as the page's "equipo" argument and as the session it opens
        // under, and the two must agree. The cast gives null if the page opened is of another
        // class.
        auto* pagina = qobject_cast<ServicioPagina*>(p->abrir(QStringLiteral("ServicioPagina"), args,
                                                               equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()));
        // qWaitFor keeps the event loop running, which the reply needs in order to arrive. The
        // null test comes first, so the lambda never uses a missing page.
        if (pagina && !QTest::qWaitFor([pagina] { return !pagina->pestanas().isEmpty(); }, pruebas::kEsperaMs))
            qWarning("el servicio no cargó");
        return pagina;
    }
    // Counts the requests for the record so far. Tests take the number before an action and expect
    // one more after it, so the first load doesn't matter.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7")).size()); }
    // Finds a widget by name inside the view at position 1, the work tab, whether or not that tab
    // is selected. It gives null when there is no such widget, which is how tests check that
    // something isn't offered. The record must have loaded first, since the view is used without a
    // null check.
    template <typename T = QWidget>
    T* enTrabajo(ServicioPagina* s, const QString& nombre) const
    {
        return s->vistaDe(1)->findChild<T*>(nombre);
    }
    // Pictures in the test folder, for the file picker to return.
    QStringList archivos(const QStringList& nombres)
    {
        QStringList rutas;
        for (const QString& n : nombres) {
            // The bytes are just the file's own name, not image data, so a picture and a document
            // differ here by their extension alone.
            p->entorno().carpeta.escribir(n, n.toUtf8());
            rutas << p->entorno().carpeta.archivo(n);
        }
        return rutas;
    }
    // Chooses files through the attach sheet.
    void elegirArchivos(const QStringList& rutas)
    {
        // Queued before the click, so that the answer is ready when the button opens the picker.
        p->falsos().selector.respuestas.append(rutas);
        // The sheet may take a moment to appear, hence the wait. By default a failed check returns
        // from this helper only, and the calling test goes on to its next line.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("archivo"), p->dialogo(QStringLiteral("hoja-adjuntos"))));
        p->control<QPushButton>(QStringLiteral("archivo"), p->dialogo(QStringLiteral("hoja-adjuntos")))->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        falsas = std::make_unique<PaginasFalsas>(
            QStringList{QStringLiteral("PeticionPagina"), QStringLiteral("PedirPagina"), QStringLiteral("HorasPagina")});
    }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    // Qt Test runs this after each test, also when a failed check made it return early, so the
    // tests need no release of their own.
    void cleanup() { soltarPantalla(p); }

    void pestanasYLaPrimera()
    {
        ServicioPagina* s = abrir(todasLasPestanas(), false, QStringLiteral("SEO"));
        QVERIFY(s);
        QCOMPARE(s->pestanas().size(), 11);
        // Positions count from zero, so SEO is the seventh tab.
        QCOMPARE(s->seleccionada(), 6);
        QVERIFY(p->control(QStringLiteral("seo-servicio")));
        auto* boton = p->control<QAbstractButton>(QStringLiteral("pestana-SEO"));
        QVERIFY(boton && boton->isChecked());
        QCOMPARE(boton->text(), QStringLiteral("SEO"));
        // The list names the controls that lack an accessible name. It is checked here because
        // this record shows the most tabs.
        QVERIFY(p->sinNombreAccesible().isEmpty());
    }

    // The bare record has no "redes" field, so the tab asked for doesn't exist and position 0
    // opens instead. The same record gives the team five tabs where a client gets four.
    void pestanaQueNoEstaAbreElResumen()
    {
        ServicioPagina* s = abrir(registroServicio(), true, QStringLiteral("Redes"));
        QVERIFY(s);
        QCOMPARE(s->pestanas().size(), 5);
        QCOMPARE(s->seleccionada(), 0);
    }

    // A reload keeps the selected position, or the last tab when it is gone; the views of their own
    // are the same objects after it.
    void recargaConOtrasPestanas()
    {
        ServicioPagina* s = abrir(todasLasPestanas(), false);
        QVERIFY(s);
        // Kept to compare by address after the reload: an equal pointer proves the view was moved
        // and not rebuilt.
        QWidget* redes = s->vistaDe(3);
        QVERIFY(redes && redes->objectName() == QStringLiteral("redes-servicio"));
        s->elegir(3);
        Json menos = todasLasPestanas();
        // Removes a tab that stands before "Redes", so every later tab moves down one position:
        // "Redes" goes from 3 to 2.
        menos["es_app"] = false;
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(respuestaServicio(menos)));
        QVERIFY_BIEN(terminar(s->recargar()));
        QCOMPARE(s->pestanas().size(), 10);
        // The position is kept, not the tab: 3 was "Redes" before the reload and is the tab after
        // it now.
        QCOMPARE(s->seleccionada(), 3);
        QCOMPARE(s->vistaDe(2), redes); // "Redes" moved one place up, the same view

        // Position 9 is the last of the ten tabs. The next reload leaves four, so 9 no longer
        // exists and the selection falls back to 3.
        s->elegir(9);
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(respuestaServicio(registroServicio())));
        QVERIFY_BIEN(terminar(s->recargar()));
        QCOMPARE(s->pestanas().size(), 4);
        QCOMPARE(s->seleccionada(), 3);
        QCOMPARE(s->pestanas()[3].etiqueta, QStringLiteral("Archivos"));
    }

    void trabajoDelCliente()
    {
        ServicioPagina* s = abrir(conHerramientas(), false, QStringLiteral("Trabajo"));
        QVERIFY(s);
        // Sending a proposal and the hours are for the team, so a client's work tab must not even
        // contain the buttons.
        QVERIFY(!enTrabajo(s, QStringLiteral("mandar-propuesta")));
        QVERIFY(!enTrabajo(s, QStringLiteral("horas-servicio")));
        QVERIFY(enTrabajo(s, QStringLiteral("pedir-algo")));
        QVERIFY(enTrabajo(s, QStringLiteral("entregables")));
        QCOMPARE(enTrabajo(s, QStringLiteral("entregables"))->findChildren<QLabel*>().first()->text(), QStringLiteral("•  Web de 6 páginas"));
        // A tool that is not exactly available shows why, looks disabled and does nothing.
        auto* rivales = enTrabajo<Tocable>(s, QStringLiteral("herramienta-rivales"));
        // The flag arrives as the text "true", and only a boolean true makes a tool available.
        QVERIFY(rivales && !rivales->isEnabled() && !rivales->tocable());
        // An unavailable tool shows its "motivo" in place of its "texto".
        QCOMPARE(rivales->findChild<QLabel*>(QStringLiteral("texto-herramienta"))->text(), QStringLiteral("Llega con el plan Crece."));
        // Nothing may come of this tap. The check below for exactly one POST covers it, because a
        // request sent from here would make two.
        rivales->tocar();

        // An available one asks for the report and opens the request the answer names; closing it reloads.
        p->servidor().responderApi("POST", "/servicios/7/herramienta", Guion::json(objeto({{"ok", true}, {"peticion", objeto({{"id", 90}})}})));
        enTrabajo<Tocable>(s, QStringLiteral("herramienta-informe"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/herramienta")).size(), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/herramienta")).first().cuerpo,
                 QByteArray(R"({"herramienta":"informe"})"));
        // The id comes from the reply's "peticion", and "equipo" is passed on from the service
        // page's own role.
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 90}, {"equipo", false}}));
        QVERIFY(p->avisos().contains(QStringLiteral("Orsen está preparando tu informe. Suele tardar menos de un minuto.")));
        // Taken before the page is closed, since the closing is what sets off the reload.
        const int antes = cargas();
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(cargas(), antes + 1);
    }

    // "Pedir algo" opens the new request for this service, empty, and the record reloads after it.
    void pedirAlgoRecarga()
    {
        ServicioPagina* s = abrir(registroServicio(), false);
        QVERIFY(s);
        s->elegir(1);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("pedir-algo")));
        p->control<QPushButton>(QStringLiteral("pedir-algo"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PedirPagina")});
        // The whole map is compared, so a missing or additional argument fails as well as a wrong
        // value.
        QCOMPARE(falsas->abiertas().last().args,
                 objeto({{"servicio", 7}, {"titulo", ""}, {"descripcion", ""}, {"prioridad", "normal"}}));
        const int antes = cargas();
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(cargas(), antes + 1);
    }

    // An empty request list shows a sentence in its place, while a record without tools gets no
    // tools section at all.
    void sinPeticiones()
    {
        ServicioPagina* s = abrir(registroServicio(), false);
        QVERIFY(s);
        auto* nada = enTrabajo<Texto>(s, QStringLiteral("sin-peticiones"));
        QVERIFY(nada);
        QCOMPARE(nada->text(), QStringLiteral("Aún no hay peticiones."));
        QVERIFY(!enTrabajo(s, QStringLiteral("herramientas")));
    }

    // The hours page receives the service as a map under "servicio", not as a bare id. The id is
    // read as an optional, so a missing one fails the comparison instead of passing as 0.
    void horasDelServicio()
    {
        ServicioPagina* s = abrir(conHerramientas(), true);
        QVERIFY(s);
        s->elegir(1);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("horas-servicio")));
        p->control<QPushButton>(QStringLiteral("horas-servicio"))->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("HorasPagina")});
        QCOMPARE(json::entero(json::mapa(falsas->abiertas().last().args, "servicio"), "id"), std::optional<qint64>(7));
    }

    // Ten files, one a document: the sheet counts eight pictures, the phase list has the named
    // phases, and the upload carries the texts, the chosen phase and the first eight pictures.
    void propuestaSubida()
    {
        ServicioPagina* s = abrir(conHerramientas(), true);
        QVERIFY(s);
        s->elegir(1);
        // The document goes first, so a picture's place in this list is one more than its number:
        // foto0 is at 1.
        QStringList nombres{QStringLiteral("informe.pdf")};
        // Endings alternate between png and upper-case JPG, which checks that the case of an
        // extension doesn't matter.
        for (int i = 0; i < 10; ++i)
            nombres << QStringLiteral("foto%1.%2").arg(i).arg(i % 2 ? QStringLiteral("JPG") : QStringLiteral("png"));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("mandar-propuesta")));
        p->control<QPushButton>(QStringLiteral("mandar-propuesta"))->click();
        elegirArchivos(archivos(nombres));
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-propuesta")));
        QDialog* hoja = p->dialogo(QStringLiteral("hoja-propuesta"));
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("cabeza-propuesta"))->text(), QStringLiteral("Propuesta con 8 imágenes"));
        auto* fase = hoja->findChild<QComboBox*>(QStringLiteral("fase"));
        QVERIFY(fase);
        // Three phases in the record, one with a blank name, leave "Diseño" and "Web".
        QCOMPARE(fase->count(), 2);
        // No phase is chosen in advance; the user has to pick one.
        QCOMPARE(fase->currentIndex(), -1);
        // Index 1 is "Web", because the blank phase takes up no place in the list. The first part
        // of the upload confirms it.
        fase->setCurrentIndex(1);
        hoja->findChild<QLineEdit*>(QStringLiteral("que-es"))->setText(QStringLiteral("  Portada nueva "));
        p->servidor().responderApi("POST", "/servicios/7/propuesta", Guion::json(objeto({{"ok", true}})));
        const int antes = cargas();
        hoja->findChild<QPushButton*>(QStringLiteral("mandar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/propuesta")).size(), 1);
        const Recibida r = p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/propuesta")).first();
        // Three text parts and eight pictures make 11.
        QCOMPARE(r.partes.size(), 11);
        QCOMPARE(r.partes[0].nombre, QStringLiteral("fase"));
        QCOMPARE(r.partes[0].bytes, QByteArray("Web"));
        QCOMPARE(r.partes[1].nombre, QStringLiteral("nota"));
        // A note left blank is still sent, as an empty part.
        QVERIFY(r.partes[1].bytes.isEmpty());
        QCOMPARE(r.partes[2].nombre, QStringLiteral("titulo"));
        QCOMPARE(r.partes[2].bytes, QByteArray("Portada nueva"));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(r.partes[3 + i].nombre, QStringLiteral("imagenes[]"));
            // The 1 skips the document: i from 0 to 7 matches foto0.png to foto7.JPG, in the order
            // they were chosen, and foto8 and foto9 are left out.
            QCOMPARE(r.partes[3 + i].archivo, std::optional<QString>(nombres[1 + i]));
        }
        QTRY_COMPARE(p->aviso(), QStringLiteral("Propuesta enviada: el cliente ya tiene el aviso."));
        QTRY_COMPARE(cargas(), antes + 1);
    }

    // A failed upload shows why and offers the sheet again as it was; no phase named, no phase sent.
    void propuestaFallidaGuardaLoPreparado()
    {
        // The app's look, so that the message on the sheet is seen as a person sees it.
        const TemaPrueba tema;
        ServicioPagina* s = abrir(registroServicio({{"fases", Json::array({objeto({{"nombre", ""}})})}}), true);
        QVERIFY(s);
        s->elegir(1);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("mandar-propuesta")));
        p->control<QPushButton>(QStringLiteral("mandar-propuesta"))->click();
        elegirArchivos(archivos({QStringLiteral("portada.webp")}));
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-propuesta")));
        QDialog* hoja = p->dialogo(QStringLiteral("hoja-propuesta"));
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("cabeza-propuesta"))->text(), QStringLiteral("Propuesta con 1 imagen"));
        // The only phase has a blank name, so there is nothing to choose and the sheet leaves the
        // list out.
        QVERIFY(!hoja->findChild<QComboBox*>(QStringLiteral("fase")));
        hoja->findChild<QLineEdit*>(QStringLiteral("que-es"))->setText(QStringLiteral("Portada"));
        hoja->findChild<QPlainTextEdit*>(QStringLiteral("nota-propuesta"))->setPlainText(QStringLiteral("Dos tonos"));
        // The connection is cut instead of answered, so the page has no server message to show and
        // uses its own.
        p->servidor().responderApi("POST", "/servicios/7/propuesta", Guion::cortado());
        hoja->findChild<QPushButton*>(QStringLiteral("mandar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QTRY_VERIFY(p->dialogo(QStringLiteral("hoja-propuesta")));
        // Looked up again because the earlier pointer may not be the sheet now on screen.
        hoja = p->dialogo(QStringLiteral("hoja-propuesta"));
        // The error is seen on the sheet that comes back, not left under it.
        QTRY_COMPARE(Mensajero::de(hoja)->window(), hoja);
        QCOMPARE(p->aviso(), QStringLiteral("No se pudo subir. Revisa la conexión."));
        QVERIFY2(pruebas::avisoSinVer(hoja).isEmpty(), qPrintable(pruebas::avisoSinVer(hoja).join(QStringLiteral("; "))));
        QCOMPARE(hoja->findChild<QLineEdit*>(QStringLiteral("que-es"))->text(), QStringLiteral("Portada"));
        QCOMPARE(hoja->findChild<QPlainTextEdit*>(QStringLiteral("nota-propuesta"))->toPlainText(), QStringLiteral("Dos tonos"));

        // Replaces the cut connection before the second try, which is sent from the restored sheet
        // without typing anything again.
        p->servidor().responderApi("POST", "/servicios/7/propuesta", Guion::json(objeto({{"ok", true}})));
        hoja->findChild<QPushButton*>(QStringLiteral("mandar"))->click();
        // The failed try counts too, so the retry makes two and is the last one recorded.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/propuesta")).size(), 2);
        const Recibida r = p->servidor().recibidasDe("POST", QStringLiteral("/servicios/7/propuesta")).last();
        QCOMPARE(r.partes.size(), 3);
        QCOMPARE(r.partes[0].nombre, QStringLiteral("nota"));
        QCOMPARE(r.partes[0].bytes, QByteArray("Dos tonos"));
        // Without a phase part the others move up one place: note at 0, title at 1 and the picture
        // at 2.
        QCOMPARE(r.partes[2].archivo, std::optional<QString>(QStringLiteral("portada.webp")));
    }

    // Only documents: no sheet and no message.
    void propuestaSinImagenes()
    {
        ServicioPagina* s = abrir(registroServicio(), true);
        QVERIFY(s);
        s->elegir(1);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("mandar-propuesta")));
        p->control<QPushButton>(QStringLiteral("mandar-propuesta"))->click();
        elegirArchivos(archivos({QStringLiteral("a.pdf")}));
        // The queued answer being gone shows that the picker has been used, so the checks below
        // don't run before the choice is made.
        QTRY_VERIFY(p->falsos().selector.respuestas.isEmpty());
        // Gives a sheet or message time to appear; without this wait the two checks for absence
        // could pass too early.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->dialogo(QStringLiteral("hoja-propuesta")));
        QVERIFY(p->aviso().isEmpty());
    }

    void cerradaMientrasCarga()
    {
        p->servidor().responderApi("GET", "/servicios/7", Guion::colgado());
        // Opened directly and not through abrir(), which would wait for tabs that this unanswered
        // request never brings.
        QVERIFY(p->abrir(QStringLiteral("ServicioPagina"), objeto({{"id", 7}, {"equipo", true}}), PantallaPrueba::equipo()));
        // Makes sure the request has reached the server, so that the page really closes in the
        // middle of it.
        QTRY_COMPARE(cargas(), 1);
        QVERIFY(p->cerrar());
    }

    void cerradaMientrasPideElInforme()
    {
        ServicioPagina* s = abrir(conHerramientas(), false);
        QVERIFY(s);
        // The reply is held back until soltar(), which lets the test close the page between the
        // request and its answer.
        p->servidor().responderApi("POST", "/servicios/7/herramienta", Guion::json(objeto({{"ok", true}, {"peticion", objeto({{"id", 90}})}})).retenida());
        enTrabajo<Tocable>(s, QStringLiteral("herramienta-informe"))->tocar();
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        // The answer goes out with the page already closed. It names request 90, which an open
        // page would show, so the empty list below proves that the late answer is ignored.
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(falsas->nombres().isEmpty());
    }
};

QTEST_MAIN(PruebaServicioPagina)
#include "prueba_servicio_pagina.moc"
