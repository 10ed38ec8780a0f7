// What each client still has to provide, against ServidorPrueba: the "Llamar" address, who may be
// asked, the list fetched again after a write and after a pushed page closes, a missing count read
// as 0, the billing proposals by permission, and a page closed while its write hangs.
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantallas/peticion/falta.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

namespace {

// Builds one entry for the "clientes" list. The fields set to null here stay null unless an extra
// pair with the same key overwrites them, so a row names just what differs. "puede_pedir" is left
// out altogether unless the caller passes it.
Json clienteFalta(qint64 id, const char* nombre, std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json c = objeto({{"id", id}, {"nombre", nombre}, {"pedido_at", nullptr}, {"motivo", nullptr}, {"telefono", nullptr}});
    for (const auto& [k, v] : extra)
        c[k] = v;
    return c;
}

// The standard reply, where each client stands for a different case: 12 has an exact true, 15 an
// exact false with a phone, and 18 the text "true" instead of the boolean. No client carries a
// count of missing items, and pedirUnoConCuentaQueFalta relies on that. Adding a client, a service
// or a proposal changes the totals and the lookups in the tests below.
Json listaFalta(bool facturacion = true)
{
    // The two lists must stay apart on screen: "cliente" ends up on the "Del cliente" line and
    // "auto" on the "Se hace solo" line that laLista compares word for word.
    const Json servicio = objeto({{"id", 101},
                                  {"nombre", "Web"},
                                  {"cliente", Json::array({objeto({{"titulo", "Fotos"}}), objeto({{"titulo", "Horario"}})})},
                                  {"auto", Json::array({objeto({{"titulo", "Copia"}})})}});
    // Only the flag follows the parameter. The proposals and client 18's "falta_facturacion" are
    // sent either way, so when they don't show, it is because the page obeyed "puede_facturacion".
    return objeto(
        {{"ok", true},
         {"puede_facturacion", facturacion},
         {"clientes",
          Json::array({clienteFalta(12, "Espiga", {{"puede_pedir", true}, {"servicios", Json::array({servicio})}}),
                       clienteFalta(15, "Sonríe", {{"puede_pedir", false}, {"motivo", "Pedido ayer"}, {"telefono", "+34 (974) 55-66"}}),
                       clienteFalta(18, "Pili", {{"puede_pedir", "true"}, {"motivo", "Sin correo"}, {"falta_facturacion", true}})})},
         {"propuestas", Json::array({objeto({{"cuenta_id", 18},
                                             {"cliente", "Pili"},
                                             {"propuesta", objeto({{"nombre", "Pilar"}, {"nif", "1K"}})},
                                             {"ahora", objeto({{"nif", "2K"}})},
                                             {"fuente", "pili.es/legal"}}),
                                     objeto({{"cuenta_id", 15}, {"cliente", "Sonríe"}, {"propuesta", objeto({{"ciudad", "Huesca"}})}})})}});
}

// Collects the text of the labels at any depth, so a test can look for one sentence without
// depending on the label's object name or its place in the dialog.
QStringList textosDialogoFalta(const QDialog* d)
{
    QStringList l;
    for (const QLabel* e : d->findChildren<QLabel*>())
        l << e->text();
    return l;
}

} // namespace

// Each test runs on its own PantallaPrueba, made in init and dropped in cleanup, while the fake
// pages are registered once and merely emptied between tests.
class PruebaFalta : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Stands in for the pages that a tap pushes, so a test can read which page was opened and with
    // what arguments, and close it again.
    std::unique_ptr<PaginasFalsas> falsas;

    // Counts the list requests that reached the server. Opening the page makes it 1 and each
    // reload adds one, which is how the tests below tell a reload from its absence.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/equipo/lo-que-falta")).size()); }
    // Finds a card by object name. The result is passed as the scope of a second lookup, because
    // names such as "cliente-pedir" can repeat from card to card.
    QWidget* tarjeta(const char* nombre) const { return p->control<QWidget>(QString::fromLatin1(nombre)); }
    // The reply is registered before the page opens, since opening already asks for the list. The
    // wait ends on either the filled list or the empty state, so the same helper serves both kinds
    // of reply.
    void abrir(const Json& lista = listaFalta())
    {
        p->servidor().responderApi("GET", "/equipo/lo-que-falta", Guion::json(lista));
        p->abrir(QStringLiteral("FaltaPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control<QWidget>(QStringLiteral("falta")) || p->control<QWidget>(QStringLiteral("falta-vacio")));
    }
    // Clicks a dialog button by its object name, "si" or "no". Call it after waiting for the
    // dialog: neither the dialog nor the button is checked for null.
    void responder(const QDialog* d, const char* boton) { d->findChild<QPushButton*>(QString::fromLatin1(boton))->click(); }

private Q_SLOTS:
    // Runs once, before the first init, so the fakes are in place by the time a test opens a page.
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("ClientePagina"), QStringLiteral("ServicioPagina")}); }
    void init()
    {
        // A new screen brings a new server, so cargas() starts from zero and no scripted reply
        // carries over from the previous test.
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    void cleanup()
    {
        // The order matters: the screen is released first, then asked what was left over, and
        // destroyed last because sueltos() still needs it. Leftovers are printed one per line in
        // the failure message.
        QVERIFY(p->soltar());
        QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join(QLatin1Char('\n'))));
        p.reset();
    }

    void direccionDeLlamar_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("enlace");
        // The leading plus and the digits stay, the spaces go.
        QTest::newRow("espacios") << "+34 976 11 22 33" << "tel:+34976112233";
        // Brackets, hyphen, letters and the final dot are dropped, leaving 974, 55 and 66 joined
        // as 9745566. No plus is added where the number had none.
        QTest::newRow("signos") << "(974) 55-66 ext." << "tel:9745566";
        QTest::newRow("vacío") << "" << "";
        // Text without a digit gives an empty address, not a bare "tel:", the same as an empty
        // phone.
        QTest::newRow("sin cifras") << "no tiene" << "";
    }
    void direccionDeLlamar()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, enlace);
        QCOMPARE(enlaceLlamar(telefono), enlace);
    }

    void cuentaQueFaltaEsCero()
    {
        QCOMPARE(cuentaFalta(objeto({{"del_cliente", 2}}), "del_cliente"), QStringLiteral("2"));
        // A null and an absent key have to read alike: both give the text "0", never an empty
        // string.
        QCOMPARE(cuentaFalta(objeto({{"del_cliente", nullptr}}), "del_cliente"), QStringLiteral("0"));
        QCOMPARE(cuentaFalta(Json::object(), "del_cliente"), QStringLiteral("0"));
    }

    void sinNadaSoloElVacio()
    {
        // "propuestas" and "puede_facturacion" are missing from this reply as well, so the page
        // also has to cope without those keys.
        abrir(objeto({{"ok", true}, {"clientes", Json::array()}}));
        QVERIFY(p->control<Vacio>(QStringLiteral("falta-vacio")));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("falta-rellenar")));
    }

    void laLista()
    {
        abrir();
        QVERIFY(p->control<QLabel>(QStringLiteral("falta-intro"))->text().contains(QStringLiteral("cada 3 días")));
        // Only an exact true may be asked.
        QCOMPARE(p->control<QPushButton>(QStringLiteral("falta-pedir-todos"))->text(), QStringLiteral("Pedírselo a todos (1)"));
        // Client 15 has false and client 18 the text "true", so 12 alone gets the button, and the
        // total above is 1 out of three clients.
        QVERIFY(p->control<QPushButton>(QStringLiteral("cliente-pedir"), tarjeta("cliente-12")));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("cliente-pedir"), tarjeta("cliente-18")));
        // This lookup needs no card as scope because the list holds a single service. A second one
        // would make it ambiguous.
        QCOMPARE(p->control<QLabel>(QStringLiteral("servicio-detalle"))->text(),
                 QStringLiteral("Del cliente: Fotos · Horario\nSe hace solo: Copia"));
        // "Llamar" only with a phone to dial.
        QVERIFY(!p->control<QPushButton>(QStringLiteral("cliente-llamar"), tarjeta("cliente-18")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("cliente-motivo"), tarjeta("cliente-18"))->text(), QStringLiteral("Sin correo"));
        // The phone "+34 (974) 55-66" must arrive as "+349745566". The link is read back from the
        // fakes' record of opened addresses.
        p->control<QPushButton>(QStringLiteral("cliente-llamar"), tarjeta("cliente-15"))->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QCOMPARE(p->falsos().enlaces.first(), QUrl(QStringLiteral("tel:+349745566")));
        QVERIFY(p->control<QPushButton>(QStringLiteral("cliente-facturacion"), tarjeta("cliente-18")));
        // The proposals: a field the client already has is not changed, the source is shown as it is.
        QCOMPARE(p->control<QPushButton>(QStringLiteral("falta-poner-todos"))->text(), QStringLiteral("Ponerlos todos (2)"));
        QWidget* pili = tarjeta("propuesta-18");
        // The proposal for 18 brings a name and a NIF, while "ahora" holds just a NIF. The name
        // therefore shows plainly, and the NIF shows the proposed 1K with the note that the
        // existing one stays.
        QCOMPARE(p->control<QLabel>(QStringLiteral("propuesta-nombre"), pili)->text(), QStringLiteral("Titular: Pilar"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("propuesta-nif"), pili)->text(), QStringLiteral("NIF: 1K (ya tiene uno: no se cambia)"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("propuesta-fuente"), pili)->text(), QStringLiteral("pili.es/legal"));
        // Drawing the list and opening the phone link must not fetch it again.
        QCOMPARE(cargas(), 1);
    }

    // Inside a client's card, its name row and its service rows are rows of that card: no border of
    // their own drawn around them, in either theme.
    void filasSinBordeEnLaTarjeta_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void filasSinBordeEnLaTarjeta()
    {
        QFETCH(bool, oscuro);
        // Built before the page opens, so the page is created under this theme, and kept in scope
        // until the pixels have been read.
        TemaPrueba tema(oscuro);
        abrir();
        QWidget* espiga = tarjeta("cliente-12");
        QVERIFY(espiga);
        for (const char* nombre : {"cliente-nombre", "servicio-101"}) {
            QWidget* fila = p->control<QWidget>(QString::fromLatin1(nombre), espiga);
            QVERIFY2(fila, nombre);
            // The row needs its final place before the grab: a hidden or zero-width row has no
            // edge to sample.
            QTRY_VERIFY(fila->isVisible() && fila->width() > 0);
            const QImage imagen = espiga->grab().toImage();
            // The point is the row's left edge at mid-height, in the card's coordinates. The image
            // is in device pixels, hence the factor: at a ratio of 2, (8, 20) becomes (16, 40).
            const QPoint borde = fila->mapTo(espiga, QPoint(0, fila->height() / 2)) * imagen.devicePixelRatio();
            const QColor en = imagen.pixelColor(borde);
            // Four image pixels further left is the card's own background. A border on the row
            // would make the two colours differ. The card has to leave at least that much space
            // beside the row.
            const QColor fuera = imagen.pixelColor(borde - QPoint(4, 0));
            QVERIFY2(en == fuera, qPrintable(QStringLiteral("%1: %2 en su borde, %3 al lado").arg(QLatin1String(nombre), en.name(), fuera.name())));
        }
    }

    void sinPermisoDeFacturacion()
    {
        abrir(listaFalta(false));
        QVERIFY(!p->control<QWidget>(QStringLiteral("falta-propuestas")));
        QVERIFY(!p->control<QPushButton>(QStringLiteral("cliente-facturacion")));
        // The name row still opens the client without billing permission, but with "dinero" false.
        // volverDeUnaPaginaRecarga shows the billing button passing true.
        p->control<Tocable>(QStringLiteral("cliente-nombre"), tarjeta("cliente-12"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ClientePagina")});
        QCOMPARE(falsas->abiertas().first().args, objeto({{"id", 12}, {"dinero", false}}));
    }

    void pedirUnoConCuentaQueFalta()
    {
        abrir();
        p->servidor().responderApi("POST", "/equipo/clientes/12/pedir-lo-que-falta", Guion::json(objeto({{"ok", true}})));
        auto* pagina = qobject_cast<FaltaPagina*>(p->pagina());
        // Read before the write, so the check at the end measures the one step that the reload
        // adds.
        const int vez = pagina->vez();
        p->control<QPushButton>(QStringLiteral("cliente-pedir"), tarjeta("cliente-12"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        const QStringList textos = textosDialogoFalta(p->dialogo(QStringLiteral("confirmar")));
        // The reply gives client 12 no count, so the question must say 0 instead of leaving a gap
        // in the sentence.
        QVERIFY2(textos.contains(QStringLiteral("Le llega un correo y un aviso con las 0 cosa(s) que faltan por su parte.")),
                 qPrintable(textos.join(QLatin1Char('|'))));
        responder(p->dialogo(QStringLiteral("confirmar")), "si");
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pedido."));
        // The request has nothing to say beyond its address, yet the body is an empty JSON object
        // and not an empty string.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/clientes/12/pedir-lo-que-falta")).first().cuerpo, QByteArray("{}"));
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(pagina->vez(), vez + 1);
    }

    void pedirATodosCancelado()
    {
        abrir();
        p->control<QPushButton>(QStringLiteral("falta-pedir-todos"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        responder(p->dialogo(QStringLiteral("confirmar")), "no");
        // Waiting for calm comes before the negative checks. Without it, a request still on its
        // way would be missed and the test would pass for the wrong reason.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/lo-que-falta/pedir-a-todos")).isEmpty());
        QCOMPARE(cargas(), 1);
    }

    void mensajeDelServidorYRecarga()
    {
        abrir();
        p->servidor().responderApi("POST", "/equipo/clientes/18/propuesta-facturacion",
                                   Guion::json(objeto({{"ok", true}, {"message", "Descartada."}})));
        // Discarding acts at once, with no confirmation to answer, and the notice shown is the
        // server's own "message".
        p->control<QPushButton>(QStringLiteral("propuesta-descartar"), tarjeta("propuesta-18"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Descartada."));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/clientes/18/propuesta-facturacion")).first().cuerpo,
                 QByteArray(R"({"accion":"descartar"})"));
        QTRY_COMPARE(cargas(), 2);
    }

    void unaEscrituraFallidaNoRecarga()
    {
        abrir();
        // The reply fails both ways, with "ok" false and status 500. The test asks only that some
        // notice appears, not for its wording.
        p->servidor().responderApi("POST", "/equipo/lo-que-falta/autocompletar", Guion::json(objeto({{"ok", false}, {"error", "No va."}}), 500));
        p->control<QPushButton>(QStringLiteral("falta-rellenar"))->click();
        QTRY_VERIFY(!p->aviso().isEmpty());
        // Gives a mistaken reload time to reach the server, so that the count of 1 means
        // something.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cargas(), 1);
    }

    void volverDeUnaPaginaRecarga()
    {
        abrir();
        auto* pagina = qobject_cast<FaltaPagina*>(p->pagina());
        p->control<Tocable>(QStringLiteral("servicio-101"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ServicioPagina")});
        QCOMPARE(falsas->abiertas().first().args, objeto({{"id", 101}, {"equipo", true}}));
        // Pushing the page must not reload by itself. The second request has to come from closing
        // it.
        QCOMPARE(cargas(), 1);
        falsas->abiertas().first().pagina->cerrar();
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(pagina->vez(), 1);
        // The billing button opens the client card with money on, and also reloads on return.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("cliente-facturacion")));
        p->control<QPushButton>(QStringLiteral("cliente-facturacion"))->click();
        // The record keeps the page that was already closed, so the second opening makes the size
        // 2 and the new one is read with last().
        QTRY_COMPARE(falsas->abiertas().size(), 2);
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 18}, {"dinero", true}}));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(cargas(), 3);
    }

    void cerradaConLaEscrituraColgada()
    {
        abrir();
        // This reply never completes, so the write is still pending when the page is closed.
        p->servidor().responderApi("POST", "/equipo/lo-que-falta/autocompletar", Guion::colgado());
        p->control<QPushButton>(QStringLiteral("falta-rellenar"))->click();
        // Wait until the request has reached the server. Closing earlier could end the test before
        // any write was under way.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/lo-que-falta/autocompletar")).size(), 1);
        QVERIFY(p->cerrar());
        QCOMPARE(cargas(), 1);
    }
};

QTEST_MAIN(PruebaFalta)
#include "prueba_falta.moc"
