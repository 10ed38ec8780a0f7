// The social-network screens against the test server: the section's blocks and decisions, the
// guide's sends, comment drafts across reloads, the calendar's months, and pages closed mid-request.
#include <QtTest>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/redes_calendario.h"
#include "pantallas/marketing/redes_cliente.h"
#include "pantallas/marketing/redes_guia.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/marketing/redes_paginas.h"
#include "reloj.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/texto.h"

namespace {

// Base of the scripted routes here; entry ids, actions and the month query are appended to it. The
// 103 must match the service number given to the section and to the pages opened by name.
const QString kRutaRedes = QStringLiteral("/servicios/103/redes");

// The state most section tests start from. It is returned by value, so a test can add keys to its
// own copy without touching the others.
Json estadoRedesPrueba()
{
    // Both accounts are chosen and have a guide, and neither is connected: one is "pendiente", the
    // other "caida". That is why the connect card has to name the two. Entries 7 and 8 give the
    // ids used in control names and in decision routes.
    return Json{{"vinculado", true},
                {"puede_decidir", true},
                {"puede", true},
                {"cuentas", Json::array({Json{{"red", "instagram"}, {"nombre", "Instagram"}, {"elegida", true}, {"guia", true}, {"estado", "pendiente"}},
                                         Json{{"red", "tiktok"}, {"nombre", "TikTok"}, {"elegida", true}, {"guia", true}, {"estado", "caida"}}})},
                {"guias", Json{{"instagram", Json{{"nombre", "Instagram"}}}, {"tiktok", Json{{"nombre", "TikTok"}}}}},
                {"calendario", true},
                {"para_aprobar", Json::array({Json{{"id", 7}, {"titulo", "Menú de otoño"}, {"redes", Json::array({"Instagram"})}},
                                              Json{{"id", 8}, {"titulo", "Nuevo local"}, {"redes", Json::array({"TikTok"})}}})}};
}

// The texts of the labels shown under a widget, in order.
QStringList textosEn(const QWidget* w)
{
    // The search goes down through all levels. isVisible() is also false for a label whose parent
    // is hidden, so text in a part not yet shown is left out; callers wait for the part first.
    QStringList r;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible())
            r << l->text();
    return r;
}

// A page that holds the section as the service page's tab does.
class HuespedRedes : public Pagina {
public:
    HuespedRedes(Api* api, bool puedeVincular) : Pagina(QStringLiteral("Redes"))
    {
        auto* capas = new QVBoxLayout(contenido());
        seccion = new RedesServicio(api, 103, puedeVincular);
        capas->addWidget(seccion);
    }
    RedesServicio* seccion;
};

} // namespace

// Each test owns its screen and its test server, so answers and request counts do not carry over.
// Answers are scripted before the page that asks for them is opened, and results that arrive
// through the event loop are awaited with the QTRY macros. The clock is shared by the whole
// process, which is why cleanup() resets it.
class PruebaRedesPantallas : public QObject {
    Q_OBJECT

    RedesServicio* seccion(PantallaPrueba& p) { return p.control<RedesServicio>(QStringLiteral("redes-servicio")); }

private Q_SLOTS:
    // The registration is done once, before the first test, because the tests open the host by
    // this name.
    void initTestCase()
    {
        registrarPagina(QStringLiteral("PruebaRedesServicio"), [](Api* api, const Json&, const Json& a) -> Pagina* {
            // The tests open this page with no arguments, so "puede_vincular" is absent and the
            // section is built for someone who may not link.
            return new HuespedRedes(api, json::verdad(a, "puede_vincular"));
        });
    }
    // QtTest runs this after every test, even a failed one. Without it the fixed clock of the
    // calendar and request tests would leak into the tests that follow.
    void cleanup() { ponerReloj({}); }

    // Two accounts to connect are named together and lead to the accounts page; approving asks first,
    // sends "aprobar" and reloads.
    void seccionConectarYAprobar()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(estadoRedesPrueba()));
        // Only entry 7 gets a scripted decision, matching the button pressed below.
        p.servidor().responderApi("POST", kRutaRedes + QStringLiteral("/7"), Guion::json(Json{{"message", "Aprobada."}}));
        p.abrir(QStringLiteral("PruebaRedesServicio"));
        QTRY_VERIFY(p.control(QStringLiteral("redes-conectar")));
        QVERIFY(textosEn(p.control(QStringLiteral("redes-conectar"))).contains(QStringLiteral("Falta conectar Instagram y TikTok")));
        QVERIFY(p.control<QPushButton>(QStringLiteral("redes-aprobar-todas")));
        // The control's name ends in the entry's id, and the same 7 must come back in the route of
        // the POST.
        p.control<QPushButton>(QStringLiteral("redes-aprobar-si-7"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/7")).size(), 1);
        // The body is compared byte by byte, so an extra key or a space would fail as well.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/7")).first().cuerpo, QByteArray(R"({"que":"aprobar"})"));
        // Two loads in all: the one made on opening and the reload that follows the approval.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaRedes).size(), 2);
        QTRY_COMPARE(p.aviso(), QStringLiteral("Aprobada."));
        // The reload can redraw the section, so the button is looked up again and awaited instead
        // of being kept from before.
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("redes-conectar-boton")));
        p.control<QPushButton>(QStringLiteral("redes-conectar-boton"))->click();
        QTRY_VERIFY(p.arriba() && p.arriba()->objectName() == QStringLiteral("RedesCuentasPagina"));
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
    }

    // The connect card in the tertiary container colour, and each entry's title bold and no smaller
    // than the networks under it, in light, dark and light again.
    void conectarYAprobarComoSeVen()
    {
        // Declared before the screen, so it is destroyed after it: locals go in reverse order.
        TemaPrueba tema(false);
        PantallaPrueba p;
        Json estado = estadoRedesPrueba();
        // Adds the figures and the published post that the shared state lacks; the chip and row
        // checks below need them.
        estado["redes"] = Json::array({Json{{"nombre", "Instagram"}, {"seguidores", 120}}});
        estado["publicados"] = Json::array({Json{{"titulo", "Pan"}, {"red", "Instagram"}, {"url", "https://instagram.com/p/1"}}});
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(estado));
        p.abrir(QStringLiteral("PruebaRedesServicio"));
        QTRY_VERIFY(p.control(QStringLiteral("redes-conectar")) && p.control(QStringLiteral("redes-aprobar-7")));
        // The entries and the figures are chips; a published post is a row of the list, not a card.
        for (const QString& nombre : {QStringLiteral("redes-calendario"), QStringLiteral("redes-ajustes"), QStringLiteral("redes-cifra")})
            QCOMPARE(p.control(nombre)->property("clase").toString(), QStringLiteral("chip"));
        QVERIFY(p.control(QStringLiteral("redes-publicado")));
        QVERIFY(p.control(QStringLiteral("redes-publicado"))->property("clase").toString().isEmpty());
        // This pointer and the two labels are kept across the theme changes below. The test
        // therefore also depends on a theme change restyling these widgets instead of replacing
        // them.
        QWidget* conectar = p.control(QStringLiteral("redes-conectar"));
        QLabel* titulo = nullptr;
        QLabel* redes = nullptr;
        for (QLabel* l : p.control(QStringLiteral("redes-aprobar-7"))->findChildren<QLabel*>()) {
            // The title is matched whole, but the networks only by their first word, so text after
            // "Instagram" does not matter.
            if (l->text() == QStringLiteral("Menú de otoño"))
                titulo = l;
            else if (l->text().startsWith(QStringLiteral("Instagram")))
                redes = l;
        }
        // Without this check a changed text would leave a null pointer for the loop to
        // dereference.
        QVERIFY(titulo && redes);
        // The second light pass catches a colour or font left over from the dark one.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            // Samples the card's own fill, 6 pixels in from the left edge and halfway down, away
            // from the corners. The comparison is retried because the new style may reach the
            // widget a little later.
            QTRY_COMPARE(conectar->grab().toImage().pixelColor(6, conectar->height() / 2).rgb(), temaActual().contenedorTerciario.rgb());
            QCOMPARE(titulo->font().weight(), 700);
            QCOMPARE(titulo->font().pixelSize(), 15);
            QVERIFY(titulo->font().pixelSize() >= redes->font().pixelSize());
        }
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
    }

    // A pause the server gives as a day reads as that day, with no midnight; the figures chips wrap
    // their words in a narrow window at the largest text size instead of pushing the section wider.
    void pausaYCifrasEnVentanaEstrecha()
    {
        TemaPrueba tema(false);
        // The text size and the window width are set before the page opens, so its first layout
        // already has to cope with both.
        aplicarTema(*qApp, temaKorvela(false), 1.45);
        PantallaPrueba p;
        p.marco()->resize(420, 900);
        Json estado = estadoRedesPrueba();
        estado["plan"] = "basico";
        estado["uso"] = Json{{"publicadas", 5}, {"programadas", 4}, {"limite", 12}};
        estado["pausa"] = Json{{"desde", "2026-12-24"}, {"hasta", "2026-12-26"}};
        // Long figures on purpose: the chip needs enough words and digits to overflow 420 pixels
        // if it did not wrap.
        estado["redes"] = Json::array({Json{{"nombre", "Instagram"}, {"seguidores", 12345}, {"vistas", 48200}}});
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(estado));
        p.abrir(QStringLiteral("PruebaRedesServicio"));
        QTRY_VERIFY(p.control(QStringLiteral("redes-uso")) && p.control(QStringLiteral("redes-cifra")));
        // The label has to match whole, so a time after the day would fail. On failure the message
        // lists all the labels that were shown.
        QVERIFY2(textosEn(p.control(QStringLiteral("redes-uso"))).contains(QStringLiteral("En pausa hasta el 26/12")),
                 qPrintable(textosEn(p.control(QStringLiteral("redes-uso"))).join(QLatin1Char('|'))));
        QWidget* cifra = p.control(QStringLiteral("redes-cifra"));
        QTRY_VERIFY(cifra->isVisible());
        // Maps the chip's right edge into the window's coordinates; it may not pass the window's
        // width, 420 as resized above. Retried because wrapping can take more than one layout
        // pass.
        QTRY_VERIFY2(cifra->mapTo(p.marco(), QPoint(cifra->width(), 0)).x() <= p.marco()->width(),
                     qPrintable(QString::number(cifra->mapTo(p.marco(), QPoint(cifra->width(), 0)).x())));
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
    }

    // Changes typed as blanks send nothing; a later failed load keeps what is shown.
    void cambiosEnBlancoYRecargaFallida()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(estadoRedesPrueba()));
        p.abrir(QStringLiteral("PruebaRedesServicio"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("redes-cambios-8")));
        p.control<QPushButton>(QStringLiteral("redes-cambios-8"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("redes-pedir-cambios")));
        QDialog* d = p.dialogo(QStringLiteral("redes-pedir-cambios"));
        // Its counter in small print, as the other fields' counters.
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("contador")));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("contador"))->property("clase").toString(), QStringLiteral("pequeno"));
        // Spaces and a line break only: not an empty string, but nothing is left once it is
        // trimmed.
        d->findChild<QPlainTextEdit*>(QStringLiteral("cambios-texto"))->setPlainText(QStringLiteral("   \n  "));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        // The dialog closes even though nothing is sent, so its closing cannot stand for a
        // request. The missing POST is checked at the end.
        QTRY_VERIFY(!p.dialogo(QStringLiteral("redes-pedir-cambios")));
        // From here the same route fails, which makes the next load the failing one.
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(Json{{"message", "Caído"}}, 500));
        RedesServicio* s = seccion(p);
        // Created after the first load and before the second, so it counts just the reload. The
        // signal comes for a failed load too.
        QSignalSpy cargado(s, &RedesServicio::cargado);
        lanzar(s->cargar());
        QTRY_COMPARE(cargado.size(), 1);
        // The redrawn view shows on the next turn of the event loop.
        QTRY_VERIFY(p.control(QStringLiteral("redes-aprobar-7")));
        // Checked after a whole later exchange with the server, so a POST sent when the dialog was
        // accepted would have had time to arrive.
        QVERIFY(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/8")).isEmpty());
        QVERIFY(p.soltar());
    }

    // The first load failing shows its message; the link button only for who may link.
    void primeraCargaYSinVincular()
    {
        PantallaPrueba p;
        // Nothing has been loaded yet, so there is no earlier state to fall back on and the
        // failure itself is shown.
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(Json{{"message", "No va"}}, 500));
        p.abrir(QStringLiteral("PruebaRedesServicio"));
        QTRY_VERIFY(p.control(QStringLiteral("redes-fallo")));
        // "calendario" comes as the number 1 and the service is not linked; the entries must stay
        // out all the same. The load is launched by hand, on the section that has just failed.
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(Json{{"vinculado", false}, {"calendario", 1}}));
        lanzar(seccion(p)->cargar());
        QTRY_VERIFY(p.control(QStringLiteral("redes-no-vinculado")));
        // The notice is shown to everyone, but the button depends on the permission, which this
        // host was not given.
        QVERIFY(!p.control(QStringLiteral("redes-vincular")));
        QVERIFY(!p.control(QStringLiteral("redes-entradas")));
        QVERIFY(p.soltar());
    }

    // A section closed while its load or its decision hangs shows nothing and does not crash.
    void cerradaConPeticionColgada()
    {
        {
            // The inner block destroys the first screen and its server before the second case
            // starts with new ones.
            PantallaPrueba p;
            p.servidor().responderApi("GET", kRutaRedes, Guion::colgado());
            p.abrir(QStringLiteral("PruebaRedesServicio"));
            // Waits until the request is at the server, so that the page closes with its load
            // pending and not before asking.
            QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaRedes).size(), 1);
            QVERIFY(p.cerrar());
            QVERIFY(p.soltar());
        }
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(estadoRedesPrueba()));
        p.servidor().responderApi("POST", kRutaRedes + QStringLiteral("/aprobar-todo"), Guion::colgado());
        p.abrir(QStringLiteral("PruebaRedesServicio"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("redes-aprobar-todas")));
        p.control<QPushButton>(QStringLiteral("redes-aprobar-todas"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        p.dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("si"))->click();
        // As with the load, the decision has to be on its way before the page closes.
        QTRY_COMPARE(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/aprobar-todo")).size(), 1);
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
        QVERIFY(p.sueltos().isEmpty());
    }

    // The guide's fields are labelled alike: each label looks as the code drop-down's does.
    void guiaEtiquetasIguales()
    {
        // The light theme is set first, so that all the labels are compared under one style.
        TemaPrueba tema(false);
        PantallaPrueba p;
        p.abrir(QStringLiteral("GuiaConectarRedPagina"), Json{{"servicio", 103},
                                                              {"cuenta", Json{{"red", "instagram"}}},
                                                              {"guia", Json{{"nombre", "Instagram"}}},
                                                              {"codigos", Json{{"sms", "Por SMS"}}},
                                                              {"puede_decidir", true}});
        QTRY_VERIFY(p.control(QStringLiteral("guia-codigo")));
        // The drop-down's label is the model the other labels are measured against.
        auto* modelo = p.control<QLabel>(QStringLiteral("etiqueta-guia-codigo"));
        QVERIFY(modelo);
        int vistas = 0;
        for (QLabel* l : p.pagina()->findChildren<QLabel*>()) {
            // A label with a buddy belongs to a field. Headings and loose text have none and are
            // skipped, and so is the model itself.
            if (!l->buddy() || l == modelo)
                continue;
            ++vistas;
            // Three things must agree: the style class, the font size in pixels and the colour the
            // text is drawn in.
            QVERIFY2(l->property("clase") == modelo->property("clase") && l->font().pixelSize() == modelo->font().pixelSize()
                         && l->palette().color(l->foregroundRole()) == modelo->palette().color(modelo->foregroundRole()),
                     qPrintable(l->text()));
        }
        // Shows that the loop compared something: with no buddies found it would pass without one
        // check. Adding or removing a labelled field on this page changes the count.
        QCOMPARE(vistas, 4);
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
    }

    // A refused send keeps the password typed; a good one clears it and closes with true.
    void guiaGuardaYLimpia()
    {
        PantallaPrueba p;
        // The account has a user name but no password, and neither the way in nor the code option
        // is chosen, so the body sent below shows what the page fills in by itself.
        const Json args{{"servicio", 103},
                        {"cuenta", Json{{"red", "instagram"}, {"usuario", "@bar"}}},
                        {"guia", Json{{"nombre", "Instagram"}}},
                        {"codigos", Json{{"sms", "Por SMS"}}},
                        {"puede_decidir", true}};
        p.servidor().responderApi("POST", kRutaRedes + QStringLiteral("/conectar"), Guion::json(Json{{"message", "No se pudo"}}, 422));
        p.abrir(QStringLiteral("GuiaConectarRedPagina"), args);
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("guia-secreto")));
        p.control<QPushButton>(QStringLiteral("guia-guardar"))->click();
        // This text is the page's own. The server's scripted refusal says "No se pudo", so the two
        // notices tell a stop before sending from a refused send.
        QTRY_COMPARE(p.aviso(), QStringLiteral("Pon la contraseña."));
        // The blanks around the password are deliberate: they must stay in the field and reach the
        // server, as a password may not be trimmed.
        p.control<QLineEdit>(QStringLiteral("guia-secreto"))->setText(QStringLiteral(" clave "));
        p.control<QPushButton>(QStringLiteral("guia-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("No se pudo"));
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("guia-secreto"))->text(), QStringLiteral(" clave "));
        // With no choice made, "como" goes as "caja" and "codigo" as "no_se"; empty fields are
        // sent as empty strings and not left out.
        QCOMPARE(p.servidor().ultima().cuerpo,
                 QByteArray(R"({"red":"instagram","como":"caja","usuario":"@bar","acceso":"","secreto":" clave ","codigo":"no_se","notas":""})"));
        // Replaces the refusal, so the same form can be sent again and accepted.
        p.servidor().responderApi("POST", kRutaRedes + QStringLiteral("/conectar"), Guion::json(Json::object()));
        // Closing may delete the page and its fields. A QPointer turns null then, where a plain
        // pointer would dangle.
        QPointer<QLineEdit> secreto = p.control<QLineEdit>(QStringLiteral("guia-secreto"));
        QPointer<Pagina> pagina = p.pagina();
        p.control<QPushButton>(QStringLiteral("guia-guardar"))->click();
        // Either outcome counts as closed: the page is already deleted, or it still exists and
        // reports itself closed. The field below is read in the same way.
        QTRY_VERIFY(!pagina || pagina->estaCerrada());
        QVERIFY(!secreto || secreto->text().isEmpty());
        QVERIFY(p.soltar());
    }

    // The call-back dialog keeps what was typed when reopened; a blank phone sends nothing.
    void guiaLlamadaConservaLoEscrito()
    {
        PantallaPrueba p;
        // No "guia" is passed here, so the title falls back to the network's key as it came,
        // "tiktok" in lower case.
        p.abrir(QStringLiteral("GuiaConectarRedPagina"), Json{{"servicio", 103}, {"cuenta", Json{{"red", "tiktok"}}}, {"puede_decidir", true}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("guia-llamadme")));
        QCOMPARE(p.arriba()->titulo(), QStringLiteral("Conectar tiktok"));
        p.control<QPushButton>(QStringLiteral("guia-llamadme"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("guia-dialogo-llamada")));
        QDialog* d = p.dialogo(QStringLiteral("guia-dialogo-llamada"));
        // Blanks again, to show that the phone is judged by its trimmed text. The other field gets
        // real text, which is what must survive.
        d->findChild<QLineEdit*>(QStringLiteral("llamada-telefono"))->setText(QStringLiteral("   "));
        d->findChild<QLineEdit*>(QStringLiteral("llamada-cuando"))->setText(QStringLiteral("por la tarde"));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Pon un teléfono."));
        p.control<QPushButton>(QStringLiteral("guia-llamadme"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("guia-dialogo-llamada")));
        // The pointer is fetched again because the dialog accepted before may no longer exist.
        d = p.dialogo(QStringLiteral("guia-dialogo-llamada"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("llamada-cuando"))->text(), QStringLiteral("por la tarde"));
        p.cerrarDialogos();
        QVERIFY(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/conectar")).isEmpty());
        QVERIFY(p.soltar());
    }

    // A half-written answer survives the reload that another comment's answer causes.
    void borradoresTrasRecargar()
    {
        PantallaPrueba p;
        // Comment c1 brings a suggested answer, "Sí", and c2 a complaint without one. Both are
        // pending, so answering c2 makes the page reload while c1 is still being edited.
        const Json comentarios{{"comentarios", Json{{"pendientes", Json::array({Json{{"id", "c1"}, {"usuario", "ana"}, {"red", "Instagram"}, {"texto", "¿Abrís?"}, {"borrador", "Sí"}},
                                                                                 Json{{"id", "c2"}, {"usuario", "leo"}, {"red", "TikTok"}, {"texto", "Mal"}, {"queja", true}}})}}}};
        p.servidor().responderApi("GET", kRutaRedes, Guion::json(comentarios));
        p.servidor().responderApi("POST", kRutaRedes + QStringLiteral("/comentario/c2"), Guion::json(Json::object()));
        p.abrir(QStringLiteral("RedesComentariosPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control<QPlainTextEdit>(QStringLiteral("comentario-respuesta-c1")));
        QCOMPARE(p.control<QPlainTextEdit>(QStringLiteral("comentario-respuesta-c1"))->toPlainText(), QStringLiteral("Sí"));
        // Differs from the server's draft, which the reload will send again unchanged. That makes
        // it possible to tell which of the two texts wins.
        p.control<QPlainTextEdit>(QStringLiteral("comentario-respuesta-c1"))->setPlainText(QStringLiteral("Sí, de 9 a 14"));
        p.control<QPushButton>(QStringLiteral("comentario-contestar-c2"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaRedes).size(), 2);
        // The last request is the GET, so the reload came after the answer was posted and not
        // before it.
        QCOMPARE(p.servidor().ultima().rutaApi(), kRutaRedes);
        // c2 was answered with its field empty, and the text still travels as an empty string.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/comentario/c2")).first().cuerpo, QByteArray(R"({"que":"responder","texto":""})"));
        QTRY_COMPARE(p.aviso(), QStringLiteral("Hecho."));
        // The field is looked up again, since the reload may have replaced it. The typed text must
        // win over the "Sí" that came back.
        QTRY_VERIFY(p.control<QPlainTextEdit>(QStringLiteral("comentario-respuesta-c1")));
        QTRY_COMPARE(p.control<QPlainTextEdit>(QStringLiteral("comentario-respuesta-c1"))->toPlainText(), QStringLiteral("Sí, de 9 a 14"));
        QVERIFY(p.soltar());
    }

    // The calendar starts at this month and each arrow asks for its neighbour, across the year.
    void calendarioPorMeses()
    {
        // The clock is fixed before the page opens because the first month asked for comes from
        // it. January makes the previous month fall in another year.
        ponerReloj([] { return QDateTime(QDate(2025, 1, 15), QTime(10, 0)); });
        PantallaPrueba p;
        // The three items carry an id and nothing else. The month is still drawn as empty, while
        // the line below counts all three as waiting.
        p.servidor().responderApi("GET", kRutaRedes + QStringLiteral("?mes=2025-01"),
                                  Guion::json(Json{{"calendario", Json{{"items", Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}})}}}}));
        p.servidor().responderApi("GET", kRutaRedes + QStringLiteral("?mes=2024-12"), Guion::json(Json{{"calendario", Json::object()}}));
        p.abrir(QStringLiteral("RedesCalendarioPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control(QStringLiteral("calendario-vacio")));
        QTRY_VERIFY(p.control<QLabel>(QStringLiteral("calendario-esperando")));
        QCOMPARE(p.control<QLabel>(QStringLiteral("calendario-esperando"))->text(), QStringLiteral("Y 3 esperando tu visto bueno."));
        // One step back from 2025-01 has to give 2024-12: the month wraps to 12 and the year drops
        // by one.
        p.control<QToolButton>(QStringLiteral("mes-anterior"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaRedes + QStringLiteral("?mes=2024-12")).size(), 1);
        // Compared without retrying: once the request has arrived, the heading must already show
        // the new month.
        QCOMPARE(p.control<QLabel>(QStringLiteral("mes"))->text(), QStringLiteral("Diciembre de 2024"));
        // December's answer has no items, so January's line about the three waiting must go.
        QTRY_VERIFY(!p.control<QLabel>(QStringLiteral("calendario-esperando")));
        QVERIFY(p.soltar());
    }

    // Under eight letters nothing is sent; the request always goes as a multipart form.
    void pedirPublicacion()
    {
        PantallaPrueba p;
        p.servidor().responderApi("POST", kRutaRedes + QStringLiteral("/pedir"), Guion::json(Json::object()));
        // Set before the page opens. With today at 4 May 2026, tomorrow is Tuesday 5 May, the day
        // the row and the sent form must show.
        ponerReloj([] { return QDateTime(QDate(2026, 5, 4), QTime(10, 0)); });
        p.abrir(QStringLiteral("RedesPedirPagina"), Json{{"servicio", 103}});
        QTRY_VERIFY(p.control<QPlainTextEdit>(QStringLiteral("pedir-texto")));
        // The day row opens on tomorrow and then reads the chosen day, the event mark before it.
        QCOMPARE(p.textoDe<QLabel>(QStringLiteral("pedir-dia-texto")), QStringLiteral("¿Para qué día? (opcional)"));
        QVERIFY(p.control(QStringLiteral("pedir-dia"))->findChild<IconoVista*>());
        p.control<QPushButton>(QStringLiteral("pedir-dia"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("selector-dia")));
        // Accepted without touching the calendar, so the day taken is the one the picker opened
        // on.
        p.dialogo(QStringLiteral("selector-dia"))->accept();
        QTRY_COMPARE(p.textoDe<QLabel>(QStringLiteral("pedir-dia-texto")), QStringLiteral("martes 5 de mayo"));
        // Eleven characters as typed but seven once trimmed, so this fails only if the blanks are
        // left out of the count.
        p.control<QPlainTextEdit>(QStringLiteral("pedir-texto"))->setPlainText(QStringLiteral("  festivo  "));
        p.control<QPushButton>(QStringLiteral("pedir-enviar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Cuéntanos un poco más de qué quieres la publicación."));
        QVERIFY(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/pedir")).isEmpty());
        QPointer<Pagina> pagina = p.pagina();
        // Eight letters after trimming, the shortest text that is accepted.
        p.control<QPlainTextEdit>(QStringLiteral("pedir-texto"))->setPlainText(QStringLiteral("  festivos  "));
        p.control<QPushButton>(QStringLiteral("pedir-enviar"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/pedir")).size(), 1);
        const Recibida r = p.servidor().recibidasDe("POST", kRutaRedes + QStringLiteral("/pedir")).first();
        // The parts are read by position, so their order matters: the day in ISO form, the trimmed
        // text, and then a "0".
        QCOMPARE(r.partes.size(), 3);
        QCOMPARE(r.partes[0].bytes, QByteArray("2026-05-05"));
        QCOMPARE(r.partes[1].bytes, QByteArray("festivos"));
        QCOMPARE(r.partes[2].bytes, QByteArray("0"));
        // The page may be closed or already deleted by now; both are accepted.
        QTRY_VERIFY(!pagina || pagina->estaCerrada());
        QTRY_COMPARE(p.aviso(), QStringLiteral("Recibido."));
        QVERIFY(p.soltar());
    }

    // Each setting goes alone; the Google switch moves only once the server took it.
    void ajustesUnaClavePorLlamada()
    {
        PantallaPrueba p;
        const QString ruta = kRutaRedes + QStringLiteral("/ajustes");
        // The first send is refused, to see the switch stay where it was.
        p.servidor().responderApi("POST", ruta, Guion::json(Json{{"message", "No"}}, 422));
        p.abrir(QStringLiteral("RedesAjustesPagina"), Json{{"servicio", 103},
                                                          {"aprobacion", "otra"},
                                                          {"pausa", Json{{"desde", "2025-03-01"}, {"hasta", "no es fecha"}}},
                                                          {"puede", true},
                                                          {"google", Json{{"activo", false}}}});
        QTRY_VERIFY(p.control<Interruptor>(QStringLiteral("ajuste-google")));
        QVERIFY(p.control<QRadioButton>(QStringLiteral("aprobacion-cliente")));
        QVERIFY(!p.control<QRadioButton>(QStringLiteral("aprobacion-cliente"))->isChecked());
        // A pause is a range of days: no time of day in it.
        const QString rango = p.textoDe<QLabel>(QStringLiteral("ajuste-pausa-texto"));
        QVERIFY2(rango.startsWith(QStringLiteral("Del 01/03 al ")) && !rango.contains(QLatin1Char(':')), qPrintable(rango));
        p.control<Interruptor>(QStringLiteral("ajuste-google"))->click();
        // The counts on this route add up through the test: 1 is the refused switch, 2 the
        // approval setting, 3 the accepted switch and 4 the removed pause.
        QTRY_COMPARE(p.servidor().recibidasDe("POST", ruta).size(), 1);
        QCOMPARE(p.servidor().ultima().cuerpo, QByteArray(R"({"google":true})"));
        QTRY_COMPARE(p.aviso(), QStringLiteral("No"));
        // Read after the refusal's notice has appeared, so the answer has been handled by then.
        QVERIFY(!p.control<Interruptor>(QStringLiteral("ajuste-google"))->isChecked());
        p.servidor().responderApi("POST", ruta, Guion::json(Json::object()));
        p.control<QPushButton>(QStringLiteral("aprobacion-guardar"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", ruta).size(), 2);
        QCOMPARE(p.servidor().ultima().cuerpo, QByteArray(R"({"aprobacion":"otra"})"));
        p.control<Interruptor>(QStringLiteral("ajuste-google"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", ruta).size(), 3);
        // Retried because the server sees the request before the page has its answer, and the
        // switch waits for that answer.
        QTRY_VERIFY(p.control<Interruptor>(QStringLiteral("ajuste-google"))->isChecked());
        p.control<QPushButton>(QStringLiteral("ajuste-quitar-pausa"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", ruta).size(), 4);
        QCOMPARE(p.servidor().ultima().cuerpo, QByteArray(R"({"quitar_pausa":true})"));
        QTRY_COMPARE(p.textoDe<QLabel>(QStringLiteral("ajuste-pausa-texto")), QStringLiteral("Sin pausa"));
        // The button goes together with the pause: with none set there is nothing to remove.
        QVERIFY(!p.control<QPushButton>(QStringLiteral("ajuste-quitar-pausa")));
        QVERIFY(p.soltar());
    }
};

// Supplies main() with a QApplication, which these widget tests need, and runs the private slots
// as tests.
QTEST_MAIN(PruebaRedesPantallas)
#include "prueba_redes_pantallas.moc"
