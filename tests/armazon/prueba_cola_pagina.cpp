/*
 * Drives the outbox strip and the outbox page of one signed-in account against a scripted server.
 * Tests put writes straight into the Api's outbox, open the page over a base page that holds the
 * strip, click what a person would click, and compare the words on screen, the requests received
 * and the items left. The session, the frame and the strip are members that init builds anew for
 * each test; the page exists after abrirPagina, and the helpers that read it need that call first.
 */
#include <QtTest>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "cola.h"
#include "corrutinas_prueba.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/armazon/cola.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/texto.h"

namespace {

// The id ties writes to this account: pendiente takes "7" as its default owner, so an item made
// without an owner is Ana's and one made with "99" is not.
const Json kAna = {{"id", 7}, {"rol", "cliente"}, {"nombre", "Ana"}};

// The title doubles as the text of the body, so a test gives one string and recognises the item by
// it. The id matters beyond the outbox: the page names the card after it and the request carries
// it in a header.
Pendiente pendiente(const QString& id, const QString& ruta, const QString& titulo, const QString& dueno = QStringLiteral("7"))
{
    Pendiente p;
    p.id = id;
    p.ruta = ruta;
    p.datos = Json{{"texto", titulo.toStdString()}};
    p.titulo = titulo;
    // Five minutes back, 300 seconds, which is what mandarTodo expects to read as "Hecho hace 5
    // min". The moments the test itself takes only add to the 300.
    p.creado = QDateTime::currentDateTime().addSecs(-300);
    p.dueno = dueno;
    return p;
}

} // namespace

// The outbox strip and screen against a scripted server: only the signed-in account's writes.
class PruebaColaPagina : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Declared after the session, so it is destroyed before it: members go in reverse order, and
    // the widgets inside were given a raw pointer to the Api.
    std::unique_ptr<Marco> marco;
    // Points into the frame's widgets and owns nothing. It is set again wherever a new frame is
    // built, in init and in unArchivoDanadoSeDiceUnaVez.
    FranjaCola* franja = nullptr;
    // Set by abrirPagina alone. Neither init nor cleanup clears it, so titulos, subtitulos and
    // visible are for tests that have opened the page themselves.
    ColaPagina* pagina = nullptr;

    // Asked of the Api at each call and not kept, because unArchivoDanadoSeDiceUnaVez replaces the
    // whole session halfway.
    ColaSalida& cola() { return e->api->cola(); }
    // Runs the outbox's coroutine to its end before returning, so the next line of a test finds
    // the item already there.
    void anadir(const Pendiente& p) { QVERIFY_BIEN(terminar(cola().anadir(p))); }
    QString aviso() const { return marco->mensajero()->texto(); }
    // Takes the labels by object name in the order of the widget tree, which tests compare with
    // the outbox order. Hidden labels are left out, so a card that is still a child of the page
    // but no longer shown does not count.
    QStringList titulos() const
    {
        QStringList r;
        for (auto* t : pagina->findChildren<QLabel*>(QStringLiteral("titulo-pendiente")))
            if (t->isVisible())
                r << t->text();
        return r;
    }
    // Same reading as titulos, but these are Texto and not QLabel: findChildren needs both the
    // type and the name to match, and a wrong type would give an empty list instead of an error.
    QStringList subtitulos() const
    {
        QStringList r;
        for (auto* t : pagina->findChildren<Texto*>(QStringLiteral("subtitulo-pendiente")))
            if (t->isVisible())
                r << t->text();
        return r;
    }
    // Gives the first shown widget with that name, or null when there is none or all are hidden.
    // Tests use the null as "the person does not see it".
    QWidget* visible(const char* nombre) const
    {
        for (auto* w : pagina->findChildren<QWidget*>(QString::fromLatin1(nombre)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    void abrirPagina()
    {
        // The factory returns a plain Pagina and the cast is not checked, so the name given must
        // stay the one that makes a ColaPagina.
        pagina = static_cast<ColaPagina*>(crearPagina(QStringLiteral("ColaPagina"), e->api.get(), kAna));
        marco->navegador()->meter(pagina);
        QTRY_VERIFY(pagina->isVisible());
    }
    // Polls until the dialog named "confirmar" is on screen, for kEsperaMs at most. It returns
    // null when the time runs out, so callers check the result before using it.
    QDialog* confirmacion() const
    {
        QDialog* d = nullptr;
        const bool visto = QTest::qWaitFor(
            [&] { return (d = marco->findChild<QDialog*>(QStringLiteral("confirmar"))) && d->isVisible(); },
            pruebas::kEsperaMs);
        // The answer rests on visto and not on d: after a timeout d may still hold a dialog that
        // exists but is hidden.
        return visto ? d : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // The account is set by hand, with no request for it, so what the server records is what
        // the outbox sent. mandarTodo counts on that when it expects exactly two requests.
        e->api->usuario = kAna;
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        marco->resize(700, 700);
        auto* base = new Pagina(QStringLiteral("Base"));
        franja = new FranjaCola(e->api.get());
        base->ponerContenido(franja);
        marco->empezar(base);
        // A widget is visible only while its ancestors are shown, so without this every isVisible
        // in the tests would be false.
        marco->show();
    }
    void cleanup()
    {
        // The frame goes first because the strip and the page were built on a raw pointer to the
        // Api, which e.reset() destroys.
        marco.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
        // The language is global to the process: left in Catalan or English, it would change the
        // Spanish words the next test expects.
        Idioma::poner(QStringLiteral("es"));
    }

    // A title holds what the user wrote: the words of its template follow the language, the user's
    // words stay as written even when they are words of the dictionaries.
    void titulosConLoEscrito()
    {
        Idioma::poner(QStringLiteral("ca"));
        anadir(pendiente(QStringLiteral("a"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: Pagos")));
        anadir(pendiente(QStringLiteral("b"), QStringLiteral("/servicios/2/peticiones"), QStringLiteral("Petición: Bandeja")));
        abrirPagina();
        QCOMPARE(titulos(), (QStringList{"Missatge: Pagos", "Petició: Bandeja"}));
        // Switched with the page already open. The comparison below does not wait, so the cards
        // must have their new words as soon as poner returns: "Missatge: Pagos" becomes "Message:
        // Pagos".
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(titulos(), (QStringList{"Message: Pagos", "Request: Bandeja"}));
    }

    // The strip counts the account's items while none failed, then the failed ones in red.
    void franjaCuenta()
    {
        anadir(pendiente(QStringLiteral("a"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        anadir(pendiente(QStringLiteral("b"), QStringLiteral("/servicios/2/peticiones"), QStringLiteral("Petición: Web")));
        // Belongs to account 99: it is in the outbox with the other two, yet the strip must say 2
        // and not 3.
        anadir(pendiente(QStringLiteral("z"), QStringLiteral("/peticiones/9/mensajes"), QStringLiteral("Otra cuenta"),
                         QStringLiteral("99")));
        QVERIFY(franja->isVisible());
        QCOMPARE(franja->height(), FranjaCola::kAlto);
        QCOMPARE(franja->texto(), QStringLiteral("2 por mandar: salen solas al volver internet"));
        QVERIFY(!franja->conFallos());
        const QColor ambar = franja->fondo();

        // The two answers split the run: 422 refuses the first item for good and the second is
        // accepted. That is why mandarCola gives 1 below and the strip speaks of one failure.
        e->servidor.responderApi("POST", "/peticiones/1/mensajes", Guion::json({{"error", "La petición está cerrada."}}, 422));
        e->servidor.responderApi("POST", "/servicios/2/peticiones", Guion::json({{"ok", true}}));
        auto envio = terminar(e->api->mandarCola());
        QVERIFY_BIEN(envio);
        QCOMPARE(*envio.valor, 1);
        QVERIFY(franja->conFallos());
        QCOMPARE(franja->texto(), QStringLiteral("1 no se pudo mandar · toca para verla"));
        // The words change at once, while the colour is waited for.
        QTRY_COMPARE(franja->fondo(), tintada(franja, QColor::fromRgb(Colores::rojo), 0.14));
        QVERIFY(franja->fondo() != ambar);
    }

    // Switched to dark with the strip shown, it takes the tint a fresh start in dark draws.
    void franjaSigueElTema()
    {
        // Starts in light, so that the dark theme applied further down is a real change with the
        // strip already on screen.
        TemaPrueba claro(false);
        anadir(pendiente(QStringLiteral("a"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        QVERIFY(franja->isVisible());
        const QColor ambar = QColor::fromRgb(Colores::ambar);
        // The theme is passed as a flag, false here and true below, so the expected colour is
        // worked out apart from the strip being tested.
        QTRY_COMPARE(franja->fondo(), tintada(false, ambar, 0.14));
        aplicarTema(*qApp, temaKorvela(true));
        QTRY_COMPARE(franja->fondo(), tintada(true, ambar, 0.14));
    }

    // An item is queued first because the strip hides when it has nothing to tell, and the click
    // needs it shown.
    void franjaAbreLaPagina()
    {
        anadir(pendiente(QStringLiteral("a"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        QTest::mouseClick(franja, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ColaPagina*>(marco->navegador()->arriba()));
        QCOMPARE(marco->navegador()->arriba()->titulo(), QStringLiteral("Por mandar"));
    }

    // The page is drawn again on every change of the outbox: the explanation stays first, then the
    // button, then the cards in outbox order, each apart from the next.
    void ordenTrasUnCambio()
    {
        anadir(pendiente(QStringLiteral("a"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: uno")));
        abrirPagina();
        // Queued with the page open, so its card can only come from drawing the page again.
        anadir(pendiente(QStringLiteral("b"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: dos")));
        QTRY_COMPARE(titulos(), (QStringList{"Mensaje: uno", "Mensaje: dos"}));
        QList<QWidget*> filas;
        // A card's object name is "pendiente-" followed by the item's id, hence the ids a and b
        // above.
        for (const char* nombre : {"explicacion-cola", "mandar-cola", "pendiente-a", "pendiente-b"}) {
            QWidget* w = visible(nombre);
            QVERIFY2(w, nombre);
            filas << w;
        }
        // The shared parent is checked before the distance, because geometry() is relative to the
        // parent and tops from two different parents cannot be compared. bottom() is the last row
        // inside the widget: with a bottom of 99 and the next top at 104 the difference is 5,
        // which leaves four free rows, the least that passes.
        for (int i = 1; i < filas.size(); ++i) {
            QCOMPARE(filas[i]->parentWidget(), filas[0]->parentWidget());
            QVERIFY2(filas[i]->geometry().top() - filas[i - 1]->geometry().bottom() > 4, qPrintable(filas[i]->objectName()));
        }
    }

    // An outbox that holds only another account's item is empty for this one: the page shows the
    // empty notice, offers no button and names nothing of the other account.
    void vaciaDiceTodoEnviado()
    {
        anadir(pendiente(QStringLiteral("z"), QStringLiteral("/x"), QStringLiteral("Otra cuenta"), QStringLiteral("99")));
        abrirPagina();
        QVERIFY(visible("cola-vacia"));
        QVERIFY(!visible("mandar-cola"));
        QVERIFY(titulos().isEmpty());
    }

    // "Mandar ahora" sends the account's items in order with their own keys, and the page empties.
    void mandarTodo()
    {
        anadir(pendiente(QStringLiteral("a1"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        anadir(pendiente(QStringLiteral("b2"), QStringLiteral("/servicios/2/peticiones"), QStringLiteral("Petición: Web")));
        anadir(pendiente(QStringLiteral("z9"), QStringLiteral("/peticiones/9/mensajes"), QStringLiteral("Otra cuenta"),
                         QStringLiteral("99")));
        e->servidor.responderApi("POST", "/peticiones/1/mensajes", Guion::json({{"ok", true}}));
        e->servidor.responderApi("POST", "/servicios/2/peticiones", Guion::json({{"ok", true}}));
        abrirPagina();
        QCOMPARE(titulos(), (QStringList{"Mensaje: hola", "Petición: Web"}));
        QCOMPARE(subtitulos(), (QStringList{"Hecho hace 5 min", "Hecho hace 5 min"}));
        QTest::mouseClick(static_cast<QPushButton*>(visible("mandar-cola")), Qt::LeftButton);
        QTRY_COMPARE(aviso(), QStringLiteral("Enviado: 2."));
        QTRY_VERIFY(visible("cola-vacia")); // drawn again when the run ends
        // isHidden asks about the strip itself. Not being visible would prove less here, since a
        // hidden ancestor is enough for that and another page lies over the strip's.
        QTRY_VERIFY(franja->isHidden());
        const auto recibidas = e->servidor.recibidas();
        QCOMPARE(recibidas.size(), 2);
        QCOMPARE(recibidas[0].rutaApi(), QStringLiteral("/peticiones/1/mensajes"));
        // The header carries the item's own id, so a1 and then b2 prove both the key and the order
        // of sending.
        QCOMPARE(recibidas[0].cabecera("X-KV-Idem"), QByteArray("a1"));
        QCOMPARE(recibidas[1].cabecera("X-KV-Idem"), QByteArray("b2"));
        // The other account's write waits for its owner.
        QCOMPARE(cola().items().size(), 1);
        QCOMPARE(cola().items().first().id, QStringLiteral("z9"));
    }

    // A reply cut off is a lost connection and not a refusal: the item keeps waiting with its
    // title, the button stays, and the message promises another attempt.
    void mandarSinConexion()
    {
        anadir(pendiente(QStringLiteral("a1"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        e->servidor.responderApi("POST", "/peticiones/1/mensajes", Guion::cortado());
        abrirPagina();
        QTest::mouseClick(static_cast<QPushButton*>(visible("mandar-cola")), Qt::LeftButton);
        QTRY_COMPARE(aviso(), QStringLiteral("Sigue sin conexión con Korvela. Lo vuelve a intentar solo."));
        // The list is drawn again when the run ends, which may come a turn after the message.
        QTRY_COMPARE(titulos(), QStringList{"Mensaje: hola"});
        QVERIFY(visible("mandar-cola"));
    }

    // Refused by the server, nothing waits any more: the page does not say that it will retry alone.
    void rechazadoNoDiceSinConexion()
    {
        anadir(pendiente(QStringLiteral("a1"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        e->servidor.responderApi("POST", "/peticiones/1/mensajes", Guion::json({{"error", "La petición está cerrada."}}, 422));
        abrirPagina();
        QTest::mouseClick(static_cast<QPushButton*>(visible("mandar-cola")), Qt::LeftButton);
        // The new subtitle is the sign that the refusal has been handled; only after it does
        // looking for a message make sense.
        QTRY_COMPARE(subtitulos(), QStringList{"No se pudo mandar: La petición está cerrada."});
        // The absence of a message cannot be waited for, so the event loop turns a few more times
        // to let a late one appear before the check.
        QVERIFY(darVueltas(3));
        QVERIFY(!aviso().contains(QStringLiteral("Sigue sin conexión")));
        QVERIFY(!visible("mandar-cola"));
    }

    // A refusal marks the item failed with the server's own message; it is shown, not resent.
    void falloMuestraElMensajeDelServidor()
    {
        anadir(pendiente(QStringLiteral("a1"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        anadir(pendiente(QStringLiteral("b2"), QStringLiteral("/servicios/2/peticiones"), QStringLiteral("Petición: Web")));
        e->servidor.responderApi("POST", "/peticiones/1/mensajes", Guion::json({{"error", "La petición está cerrada."}}, 422));
        e->servidor.responderApi("POST", "/servicios/2/peticiones", Guion::json({{"ok", true}}));
        abrirPagina();
        QTest::mouseClick(static_cast<QPushButton*>(visible("mandar-cola")), Qt::LeftButton);
        // The refusal of a1 does not stop the run: b2 still goes out after it, and the message
        // counts the accepted one alone, 1 of 2.
        QTRY_COMPARE(aviso(), QStringLiteral("Enviado: 1."));
        QTRY_COMPARE(titulos(), QStringList{"Mensaje: hola"});
        QTRY_COMPARE(subtitulos(), QStringList{"No se pudo mandar: La petición está cerrada."});
        // Nothing waits any more: no button, and the strip counts the failure.
        QVERIFY(!visible("mandar-cola"));
        QCOMPARE(franja->texto(), QStringLiteral("1 no se pudo mandar · toca para verla"));
    }

    // Removing asks first; only a yes takes the item out, also from the file.
    void quitarConConfirmacion()
    {
        anadir(pendiente(QStringLiteral("a1"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        anadir(pendiente(QStringLiteral("b2"), QStringLiteral("/servicios/2/peticiones"), QStringLiteral("Petición: Web")));
        abrirPagina();
        // Clicks the first card's button, that of a1 while it is there. A failed check in here
        // leaves the lambda and not the test; the test then stops at QVERIFY(d), since no dialog
        // comes.
        auto quitar = [this] {
            auto* b = static_cast<QToolButton*>(visible("quitar-pendiente"));
            QVERIFY(b);
            QCOMPARE(b->toolTip(), QStringLiteral("Quitar"));
            QTest::mouseClick(b, Qt::LeftButton);
        };
        quitar();
        QDialog* d = confirmacion();
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("«Mensaje: hola» no se mandará."));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Quitar"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("no")), Qt::LeftButton);
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(cola().items().size(), 2);

        quitar();
        d = confirmacion();
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("si")), Qt::LeftButton);
        QTRY_COMPARE(cola().items().size(), 1);
        QTRY_COMPARE(titulos(), QStringList{"Petición: Web"});
        // Reads the file again at each call, so the wait below can poll it. The last argument of
        // parse turns exceptions off: a file that does not parse gives a discarded value instead
        // of throwing through the test.
        auto guardados = [this] {
            const Json g = Json::parse(e->carpeta.leer(QStringLiteral("app/cola.json")).toStdString(), nullptr, false);
            return json::lista(g, "items").size();
        };
        QTRY_COMPARE(guardados(), std::size_t(1));
        QCOMPARE(franja->texto(), QStringLiteral("1 por mandar: sale sola al volver internet"));
        // Removing is a local matter: neither the no nor the yes sends anything.
        QVERIFY(e->servidor.recibidas().isEmpty());
    }

    // A removal that cannot reach the disk says so, and the item stays on screen as in the file.
    void quitarSinDiscoLoDice()
    {
        anadir(pendiente(QStringLiteral("a1"), QStringLiteral("/peticiones/1/mensajes"), QStringLiteral("Mensaje: hola")));
        abrirPagina();
        // The bytes before the attempt, to prove at the end that the failed write left the file
        // exactly as it was.
        const QByteArray antes = e->carpeta.leer(QStringLiteral("app/cola.json"));
        QTest::mouseClick(static_cast<QToolButton*>(visible("quitar-pendiente")), Qt::LeftButton);
        QDialog* d = confirmacion();
        QVERIFY(d);
        {
            // The full disk lasts as long as these braces. The message is waited for inside them,
            // because leaving earlier could let the write find room and succeed.
            DiscoLleno lleno(8);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("si")), Qt::LeftButton);
            QTRY_COMPARE(aviso(), QStringLiteral("No se pudo guardar el cambio en este ordenador. Inténtalo de nuevo."));
        }
        QCOMPARE(cola().items().size(), 1);
        QTRY_COMPARE(titulos(), QStringList{"Mensaje: hola"});
        QCOMPARE(e->carpeta.leer(QStringLiteral("app/cola.json")), antes);
    }

    // A damaged outbox file is told once, by the strip of the shell.
    void unArchivoDanadoSeDiceUnaVez()
    {
        // The frame made by init must go before its session is replaced, since its strip was built
        // on the old Api.
        marco.reset();
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        e->api->usuario = kAna;
        // Cut in the middle of the second item: the first one is whole and can be recovered, which
        // is the 1 in the message expected below.
        e->carpeta.escribir(QStringLiteral("app/cola.json"), "{\"items\":[{\"id\":\"a\",\"ruta\":\"/x\"},{\"id\":");
        // Loaded before any strip exists, so the notice has to wait in the outbox until the strip
        // takes it.
        QVERIFY_BIEN(terminar(cola().cargar()));
        marco = std::make_unique<Marco>();
        marco->entorno()->poner(e->api.get(), nullptr);
        auto* base = new Pagina(QStringLiteral("Base"));
        franja = new FranjaCola(e->api.get());
        base->ponerContenido(franja);
        marco->empezar(base);
        marco->show();
        const QString dicho = QStringLiteral("La lista de lo que queda por mandar estaba dañada: se han recuperado 1 y el "
                                             "archivo dañado se ha guardado aparte.");
        QTRY_COMPARE(aviso(), dicho);
        // Taking the notice also empties it: the strip has had it, so nothing is left here or for
        // the second strip.
        QVERIFY(!cola().tomarAviso());
        // A second strip (the shell entered again) says nothing more.
        marco->mensajero()->quitar();
        auto* otra = new FranjaCola(e->api.get());
        base->ponerContenido(otra);
        QVERIFY(darVueltas(2));
        QVERIFY(aviso().isEmpty());
    }
};

// Provides main with an application object, which widgets need. The .moc must be included after
// the class because Q_OBJECT is used in a .cpp and not in a header.
QTEST_MAIN(PruebaColaPagina)
#include "prueba_cola_pagina.moc"
