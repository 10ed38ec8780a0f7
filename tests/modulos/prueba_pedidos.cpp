/*
 * Checks orders on two levels. The texts, the numbers and the card are tested by calling their
 * functions or building the widget directly, with no server. The arrival sheet, the delivery
 * settings and cancelling run through the whole page, with the request bodies compared as text and
 * reloads counted by GET requests. The orders come from one builder whose fields a test can
 * replace, always with id 1, which is why the control names end in "-1". The texts expected are
 * Spanish, so the language is set once at the start and a test that changes it has to put it back.
 */
#include <QPointer>
#include <QtTest>
#include <QLabel>
#include <QLineEdit>

#include "equipo_prueba.h"
#include "pantallas/modulos/domicilio.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/pedidos.h"
#include "widgets/comunes.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"

namespace {

// An order with every field the card reads, of which a test changes only what it is about. `extra`
// is written last, so it can add a key or replace one of these.
Json pedidoPrueba(const char* estado, const char* entrega, bool tienda, const Json& extra = Json::object())
{
    Json p = objeto({{"id", 1}, {"codigo", "ab12"}, {"nombre", "Nuria"}, {"estado", estado}, {"estado_texto", "Estado"},
                     {"entrega", entrega}, {"tienda", tienda}, {"total", 18.5}, {"telefono", "600 12 34 56"},
                     {"maps_url", "https://maps.example/ruta"}, {"items", Json::array({objeto({{"c", 2}, {"n", "Empanada"}})})}});
    for (const auto& [k, v] : extra.items())
        p[k] = v;
    return p;
}

// The names of the action buttons a card shows, in order.
QStringList accionesDe(const QWidget* tarjeta)
{
    // Takes the middle of the name, between the prefix and the id: "pedido-sig-1" gives "sig", and
    // a longer "pedido-llegada-cambiar-1" would give "llegada-cambiar".
    QStringList r;
    // The search goes through nested widgets too, and the order is that of the widget tree, so
    // adding the same buttons in another order changes the result.
    for (auto* b : tarjeta->findChildren<QAbstractButton*>())
        if (b->objectName().startsWith(QStringLiteral("pedido-")))
            r << b->objectName().section(QLatin1Char('-'), 1, -2);
    return r;
}

} // namespace

// Orders: what a card offers by state, kind and origin; its texts; the arrival and delivery-settings
// bodies; and a page closed while a write hangs.
class PruebaPedidos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, not before each one, so a language left changed would reach
    // those that follow.
    void initTestCase() { Idioma::poner(QStringLiteral("es")); }

    // `siguiente` is the label of the button that moves the order on, and empty where the state
    // has no next step. In that case "sig" must also be missing from `botones`.
    void botonesDeLaTarjeta_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("entrega");
        QTest::addColumn<bool>("tienda");
        QTest::addColumn<QStringList>("botones");
        QTest::addColumn<QString>("siguiente");
        QTest::newRow("recogida recibida") << "recibido" << "recoger" << false << QStringList{"sig", "llamar", "cancelar"} << "Preparando";
        QTest::newRow("recogida preparando") << "preparando" << "recoger" << false << QStringList{"sig", "llamar", "cancelar"} << "Ya está listo";
        QTest::newRow("recogida lista") << "listo" << "recoger" << false << QStringList{"sig", "llamar", "cancelar"} << "Entregado";
        // A collected order is never out for delivery. If one arrives in that state there is no
        // next step, but it can still be called about and cancelled.
        QTest::newRow("recogida en reparto") << "en_reparto" << "recoger" << false << QStringList{"llamar", "cancelar"} << "";
        // A delivery goes from preparing straight to leaving, so this row and the ready one below
        // share the same label.
        QTest::newRow("domicilio preparando") << "preparando" << "domicilio" << false
                                              << QStringList{"sig", "llegar", "llamar", "cancelar"} << "Sale a repartir";
        QTest::newRow("domicilio listo") << "listo" << "domicilio" << false << QStringList{"sig", "llegar", "llamar", "cancelar"}
                                         << "Sale a repartir";
        // Only a delivery already on its way offers "llegando"; "llegar" is there from the
        // preparing state on.
        QTest::newRow("domicilio en reparto") << "en_reparto" << "domicilio" << false
                                              << QStringList{"sig", "llegando", "llegar", "llamar", "cancelar"} << "Entregado";
        // The same state for an order from the online shop loses "llegando" and keeps everything
        // else.
        QTest::newRow("domicilio en reparto de la tienda") << "en_reparto" << "domicilio" << true
                                                           << QStringList{"sig", "llegar", "llamar", "cancelar"} << "Entregado";
        // A closed order, delivered or cancelled, keeps just the call button.
        QTest::newRow("domicilio entregado") << "entregado" << "domicilio" << false << QStringList{"llamar"} << "";
        QTest::newRow("cancelado") << "cancelado" << "domicilio" << true << QStringList{"llamar"} << "";
        // An unknown state is treated as still open: no step can be guessed, yet cancelling stays
        // available.
        QTest::newRow("estado desconocido") << "raro" << "recoger" << false << QStringList{"llamar", "cancelar"} << "";
    }
    void botonesDeLaTarjeta()
    {
        QFETCH(QString, estado);
        QFETCH(QString, entrega);
        QFETCH(bool, tienda);
        QFETCH(QStringList, botones);
        QFETCH(QString, siguiente);
        // The card is built alone, without a page or a server, since its buttons depend on the
        // order and nothing else.
        modulos::TarjetaPedido tarjeta(nullptr, pedidoPrueba(estado.toUtf8().constData(), entrega.toUtf8().constData(), tienda), {});
        QCOMPARE(accionesDe(&tarjeta), botones);
        // Without a next step there is no button to read, and the lookup would give null. The list
        // compared above has already shown that it is absent.
        if (!siguiente.isEmpty())
            QCOMPARE(tarjeta.findChild<QPushButton*>(QStringLiteral("pedido-sig-1"))->text(), siguiente);
        // Compared with a chip made from the same colour function, so the test ties the card to
        // that function without fixing a colour here.
        QCOMPARE(tarjeta.findChild<EstadoChip*>(QStringLiteral("estado"))->fondo(),
                 EstadoChip(modulos::colorPedido(estado), {}).fondo());
        QCOMPARE(tarjeta.findChild<QWidget*>(QStringLiteral("marca-tienda")) != nullptr, tienda);
        QCOMPARE(tarjeta.findChild<QWidget*>(QStringLiteral("marca-domicilio")) != nullptr, entrega == QLatin1String("domicilio"));
    }

    void textosDelPedido_data()
    {
        QTest::addColumn<Json>("pedido");
        QTest::addColumn<QString>("resumen");
        // The delivery charge of 2 is left out because the order is collected; the time gets
        // "Recoge a las" here and "Para las" for a delivery. The space before the euro sign is a
        // no-break one, and an ordinary space would fail the comparison.
        QTest::newRow("recogida sin pagar") << pedidoPrueba("listo", "recoger", false, objeto({{"envio", 2}, {"recogida_at", "2025-05-05T11:30:00"}}))
                                            << "18,50\u00A0€ · Paga al recoger · Recoge a las 11:30";
        // A charge of 0 reads as free delivery, while a missing one says nothing, as in the shop
        // row below.
        QTest::newRow("domicilio envío gratis pagado") << pedidoPrueba("listo", "domicilio", false, objeto({{"envio", 0}, {"pago", "pagado"}}))
                                                       << "18,50\u00A0€ (envío gratis) · Pagado con tarjeta";
        QTest::newRow("domicilio con envío") << pedidoPrueba("listo", "domicilio", false, objeto({{"envio", 2.5}, {"recogida_at", "2025-05-05T20:00:00"}}))
                                             << "18,50\u00A0€ (envío 2,50\u00A0€) · Paga al recibirlo · Para las 20:00";
        // Paid in both cases, but the origin changes the words: a shop order says where it was
        // paid instead of "con tarjeta".
        QTest::newRow("tienda pagado") << pedidoPrueba("listo", "recoger", true, objeto({{"pago", "pagado"}}))
                                       << "18,50\u00A0€ · Pagado en tu tienda online";
        // A payment under way takes the place of "Paga al recoger", so staff do not ask for the
        // money twice.
        QTest::newRow("pagando") << pedidoPrueba("listo", "recoger", false, objeto({{"pago", "pendiente"}})) << "18,50\u00A0€ · Pagando con tarjeta…";
        QTest::newRow("devuelto") << pedidoPrueba("cancelado", "domicilio", false, objeto({{"pago", "devuelto"}})) << "18,50\u00A0€ · Pago devuelto";
    }
    void textosDelPedido()
    {
        QFETCH(Json, pedido);
        QFETCH(QString, resumen);
        QCOMPARE(modulos::resumenPedido(pedido), resumen);
    }

    void textosDeCambios()
    {
        // The same state and kind, so the different texts below come from the origin and the
        // payment.
        const Json tienda = pedidoPrueba("preparando", "recoger", true);
        const Json propio = pedidoPrueba("preparando", "recoger", false, objeto({{"pago", "pagado"}}));
        // For a shop order the text does not claim that the customer was told, although the same
        // change on an order of the business does.
        QCOMPARE(modulos::hechoEstado(tienda, QStringLiteral("listo")), QStringLiteral("Hecho."));
        QCOMPARE(modulos::hechoEstado(propio, QStringLiteral("listo")), QStringLiteral("Le avisamos de que ya puede recogerlo."));
        QCOMPARE(modulos::hechoEstado(propio, QStringLiteral("en_reparto")), QStringLiteral("Le avisamos de que va de camino."));
        QCOMPARE(modulos::hechoEstado(propio, QStringLiteral("entregado")), QStringLiteral("Hecho."));
        // The shop text tells the person to cancel there too. Only its beginning is fixed, so the
        // rest of the sentence can change.
        QVERIFY(modulos::textoCancelar(tienda).startsWith(QStringLiteral("Cancélalo también")));
        QCOMPARE(modulos::textoCancelar(propio), QStringLiteral("Se le devuelve el pago y le avisamos por correo."));
        // With no payment made the text promises an email and no refund.
        QCOMPARE(modulos::textoCancelar(pedidoPrueba("recibido", "recoger", false)), QStringLiteral("Le avisamos por correo."));
        // Without a "ref" the code is shown in capitals, "ab12" as "AB12"; when there is one, as
        // below, it replaces the code.
        QCOMPARE(modulos::cabeceraPedido(pedidoPrueba("recibido", "recoger", false)), QStringLiteral("AB12 · Nuria"));
        QCOMPARE(modulos::cabeceraPedido(pedidoPrueba("recibido", "recoger", false, objeto({{"ref", "#204"}}))), QStringLiteral("#204 · Nuria"));
    }

    void enlaceDeLlamada_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("enlace");
        QTest::newRow("con blancos") << "600 12 34 56" << "tel:600123456";
        QTest::newRow("internacional") << "+34 600-12-34-56" << "tel:+34600123456";
        // A plus sign is kept only at the start, where it marks an international number. Elsewhere
        // it is dropped like blanks and hyphens.
        QTest::newRow("más en medio") << "600+12" << "tel:60012";
        // No digits gives an empty link and not a bare "tel:".
        QTest::newRow("sin cifras") << "llamar" << "";
    }
    void enlaceDeLlamada()
    {
        QFETCH(QString, telefono);
        QFETCH(QString, enlace);
        QCOMPARE(modulos::enlaceTelefono(telefono), enlace);
    }

    void filaDeDomicilio()
    {
        QCOMPARE(modulos::resumenDomicilio(objeto({{"activo", false}})), QStringLiteral("Apagado: tus clientes solo pueden pedir para recoger"));
        // Switched on without a "zonas" key counts as zero zones and not as switched off.
        QCOMPARE(modulos::resumenDomicilio(objeto({{"activo", true}})), QStringLiteral("0 zonas"));
        // One zone takes the singular. Whole amounts have no decimals and others have two: 10
        // stays "10" and 25.5 becomes "25,50". Conditions that are missing are left out, as the
        // check above shows.
        QCOMPARE(modulos::resumenDomicilio(objeto({{"activo", true}, {"zonas", Json::array({objeto({{"cp", "43700"}})})}, {"minimo", 10},
                                                   {"gratis_desde", 25.5}, {"tiempo", "30-45 min"}})),
                 QStringLiteral("1 zona · mínimo 10\u00A0€ · gratis desde 25,50\u00A0€ · 30-45 min"));
    }

    // Amounts and quantities as the fields and lines show them, and typed numbers, in two languages.
    void numeros_data()
    {
        // `que` chooses the function under test: "importe" fills a field, "cifra" shows a quantity
        // and "tecleado" reads what a person typed.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("que");
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("esperado");
        // The value has no trailing zero and takes the separator of the language, unlike the
        // prices in the summaries, where 2.5 reads "2,50".
        QTest::newRow("importe 2.5 es") << "es" << "importe" << Json(2.5) << "2,5";
        QTest::newRow("importe 2.5 en") << "en" << "importe" << Json(2.5) << "2.5";
        QTest::newRow("importe 2.05") << "es" << "importe" << Json(2.05) << "2,05";
        QTest::newRow("importe 3") << "es" << "importe" << Json(3) << "3";
        QTest::newRow("importe 3.0") << "es" << "importe" << Json(3.0) << "3";
        // A field is left empty when the value is not a number, even if the text looks like one. A
        // quantity differs: null gives "0".
        QTest::newRow("importe texto") << "es" << "importe" << Json("2.5") << "";
        QTest::newRow("importe nulo") << "es" << "importe" << Json() << "";
        QTest::newRow("cifra nula") << "es" << "cifra" << Json() << "0";
        QTest::newRow("cifra 1.5 es") << "es" << "cifra" << Json(1.5) << "1,5";
        QTest::newRow("cifra 1.5 en") << "en" << "cifra" << Json(1.5) << "1.5";
        QTest::newRow("cifra 2.0") << "es" << "cifra" << Json(2.0) << "2";
        // Quantities are rounded to three decimals and lose their trailing zeros: 1.0004 becomes
        // 1.000 and then "1", 0.1204 becomes 0.120 and then "0,12", while 0.125 needs all three.
        QTest::newRow("cifra 1.0004") << "es" << "cifra" << Json(1.0004) << "1";
        QTest::newRow("cifra 0.1204") << "es" << "cifra" << Json(0.1204) << "0,12";
        QTest::newRow("cifra 0.125") << "es" << "cifra" << Json(0.125) << "0,125";
        QTest::newRow("cifra -3") << "es" << "cifra" << Json(-3) << "-3";
        QTest::newRow("tecleado 1,5") << "es" << "tecleado" << Json("1,5") << "1.5";
        QTest::newRow("tecleado 1.5") << "en" << "tecleado" << Json("1.5") << "1.5";
        // In Spanish the dot groups thousands, so "1.500" is 1500 and not one and a half. With the
        // language set to English, the row above reads a dot as the decimal mark.
        QTest::newRow("tecleado miles") << "es" << "tecleado" << Json("1.500") << "1500";
        // Blank input and unreadable input are different results: the first means no value was
        // given, the second that what was typed is wrong.
        QTest::newRow("tecleado vacío") << "es" << "tecleado" << Json("  ") << "nada";
        QTest::newRow("tecleado letras") << "es" << "tecleado" << Json("dos") << "roto";
    }
    void numeros()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, que);
        QFETCH(Json, valor);
        QFETCH(QString, esperado);
        Idioma::poner(idioma);
        QString r;
        if (que == QLatin1String("importe")) {
            r = modulos::_importe(valor);
        } else if (que == QLatin1String("cifra")) {
            r = modulos::cifra(valor);
        } else {
            const auto n = modulos::numeroTecleado(json::comoTexto(valor));
            // `roto` is looked at first, so that a bad text is not taken for an empty one, and the
            // value is read only when there is one.
            r = n.roto ? QStringLiteral("roto") : n.valor ? QString::number(*n.valor) : QStringLiteral("nada");
        }
        // Put back before the comparison, because a failed QCOMPARE leaves the function at once
        // and the later tests would run in the other language.
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(r, esperado);
    }

    // The arrival sheet: ten minutes more sends the number 10; another time sends "HH:MM".
    void llegada()
    {
        PantallaPrueba p;
        // The state and the "llegada" time together give the card its arrival line and the button
        // that changes it.
        const Json pedido = pedidoPrueba("en_reparto", "domicilio", false, objeto({{"llegada", "2025-05-05T19:40:00"}}));
        // The same answer serves the reload after each send, so the arrival still reads 19:40 when
        // the second sheet opens.
        p.servidor().responderApi("GET", "/negocio/pedidos", Guion::json(objeto({{"ok", true}, {"pedidos", Json::array({pedido})}})));
        p.servidor().responderApi("POST", "/negocio/pedidos/1/llegada", Guion::json(objeto({{"ok", true}, {"message", "Le avisamos."}})));
        p.abrir(QStringLiteral("PedidosPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("pedido-llegada-cambiar-1")));
        QCOMPARE(p.control<QLabel>(QStringLiteral("titulo"), p.control(QStringLiteral("pedido-llegada-1")))->text(),
                 QStringLiteral("Llega sobre las 19:40"));
        // The send reloads the list and replaces the card: wait for the new one before tapping again,
        // or the second sheet belongs to a card that is about to go.
        const QPointer<QWidget> primera = p.control(QStringLiteral("pedido-llegada-cambiar-1"));
        p.control<QPushButton>(QStringLiteral("pedido-llegada-cambiar-1"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("hoja-llegada")));
        p.dialogo(QStringLiteral("hoja-llegada"))->findChild<QPushButton*>(QStringLiteral("llegada-10"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/pedidos/1/llegada")).size(), 1);
        // The number has no quotes, and the comparison as text would catch it being sent as "10".
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/pedidos/1/llegada")).first().cuerpo, QByteArray(R"({"mas":10})"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Le avisamos.")));

        // The guarded pointer turns null when the old card is destroyed. Waiting for the name
        // alone would not do, since the old and the new button share it.
        QTRY_VERIFY(primera.isNull());
        QTRY_VERIFY(p.control(QStringLiteral("pedido-llegada-cambiar-1")));
        p.control<QPushButton>(QStringLiteral("pedido-llegada-cambiar-1"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("hoja-llegada")));
        p.dialogo(QStringLiteral("hoja-llegada"))->findChild<QPushButton*>(QStringLiteral("llegada-hora"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("selector-hora")));
        auto* hora = p.dialogo(QStringLiteral("selector-hora"))->findChild<QTimeEdit*>(QStringLiteral("hora"));
        // The picker opens at the order's present arrival time, not at the current hour.
        QCOMPARE(hora->time(), QTime(19, 40));
        hora->setTime(QTime(9, 5));
        p.dialogo(QStringLiteral("selector-hora"))->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/pedidos/1/llegada")).size(), 2);
        // Both parts are padded to two digits: 9:05 goes out as "09:05".
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/pedidos/1/llegada")).last().cuerpo, QByteArray(R"({"hora":"09:05"})"));
        QVERIFY(p.soltar());
    }

    // The delivery settings: always one zone row, keys renumbered after a removal, the body's keys in
    // order with the texts as typed; a refused save keeps the page and what was typed.
    void ajustesDeDomicilio()
    {
        PantallaPrueba p;
        // Covers a number with decimals, a whole number and a null, to see how each one fills its
        // field.
        const Json domicilio = objeto({{"disponible", true}, {"activo", true}, {"zonas", Json::array({objeto({{"cp", "43700"}, {"precio", 2.5}}),
                                                                                                     objeto({{"cp", "43710"}, {"precio", 3}})})},
                                       {"minimo", nullptr}, {"gratis_desde", 25}});
        p.servidor().responderApi("GET", "/negocio/pedidos", Guion::json(objeto({{"ok", true}, {"domicilio", domicilio}})));
        // The first save takes this refusal and the second the acceptance, so the same typed
        // values are sent twice.
        p.servidor().encolarApi("POST", "/negocio/domicilio", Guion::json(objeto({{"ok", false}, {"message", "Falta el precio."}}), 422));
        p.servidor().encolarApi("POST", "/negocio/domicilio", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("PedidosPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("pedidos-domicilio")));
        // The answer has no "cobros", and the note about payments appears. The permission test
        // further down sends it active and expects no note.
        QVERIFY(p.control(QStringLiteral("pedidos-nota-cobros")));
        qobject_cast<Tocable*>(p.control(QStringLiteral("pedidos-domicilio")))->tocar();
        QTRY_VERIFY(qobject_cast<DomicilioPagina*>(p.arriba()));
        auto* pagina = qobject_cast<DomicilioPagina*>(p.arriba());
        // A new row shows on the next turn: none until then.
        auto texto = [&p](const char* nombre) {
            // A missing field gives a text no field would hold, so it is not confused with an
            // empty one, and the repeated tries below never read through a null pointer.
            auto* c = p.control<QLineEdit>(QString::fromLatin1(nombre));
            return c ? c->text() : QStringLiteral("(ninguno)");
        };
        QTRY_COMPARE(texto("domicilio-precio-0"), QStringLiteral("2,5"));
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("domicilio-minimo"))->text(), QString());
        // Each condition is named once, by the label inside its field.
        int nombres = 0;
        for (const QLabel* l : pagina->findChildren<QLabel*>())
            nombres += l->text() == QStringLiteral("Pedido mínimo (€, opcional)");
        QCOMPARE(nombres, 1);
        QCOMPARE(p.control<QLabel>(QStringLiteral("domicilio-tiempo-cuenta"))->text(), QStringLiteral("0/60"));
        // Removing the first of two zones moves the second to position 0, so its code is found
        // under that name and "domicilio-cp-1" is gone.
        p.control<QToolButton>(QStringLiteral("domicilio-quitar-0"))->click();
        QTRY_COMPARE(texto("domicilio-cp-0"), QStringLiteral("43710"));
        QVERIFY(!p.control(QStringLiteral("domicilio-cp-1")));
        // Removing the only zone left does not leave the list empty: it comes back as one blank
        // row, so the count stays at 1 and the text becomes empty.
        p.control<QToolButton>(QStringLiteral("domicilio-quitar-0"))->click();
        QTRY_COMPARE(pagina->zonas(), 1);
        QTRY_COMPARE(texto("domicilio-cp-0"), QString());
        // The blanks around the code are there to show that the field keeps them while the body
        // sent drops them.
        p.control<QLineEdit>(QStringLiteral("domicilio-cp-0"))->setText(QStringLiteral(" 43700 "));
        p.control<QPushButton>(QStringLiteral("domicilio-otra"))->click();
        // The count changes at once, with no wait, although the new row is drawn later.
        QCOMPARE(pagina->zonas(), 2);
        p.control<QLineEdit>(QStringLiteral("domicilio-tiempo"))->setText(QStringLiteral(" 30-45 min "));
        // The counter takes the text as typed, blanks included: nine characters and two blanks
        // make 11, while the body carries the nine.
        QCOMPARE(p.control<QLabel>(QStringLiteral("domicilio-tiempo-cuenta"))->text(), QStringLiteral("11/60"));
        p.control<QPushButton>(QStringLiteral("domicilio-guardar"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Falta el precio.")));
        // A click on a disabled button does nothing, so the second save has to wait until the
        // first one has finished and given the button back.
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("domicilio-guardar"))->isEnabled());
        QCOMPARE(p.arriba(), pagina);
        // The refused save must not rewrite the field with the trimmed text, nor reload it from
        // the server.
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("domicilio-cp-0"))->text(), QStringLiteral(" 43700 "));
        p.control<QPushButton>(QStringLiteral("domicilio-guardar"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/domicilio")).size(), 2);
        // Prices go out as the text in their fields, so the 25 received returns as "25" and an
        // empty minimum as "". The blank second zone is sent too, not filtered out. As a text
        // comparison, this fixes the order of the keys as well.
        QCOMPARE(QString::fromUtf8(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/domicilio")).last().cuerpo),
                 QStringLiteral(R"({"activo":true,"zonas":[{"cp":"43700","precio":""},{"cp":"","precio":""}],"minimo":"","gratis_desde":"25","tiempo":"30-45 min"})"));
        // Saved: the page closes and the orders reload.
        QTRY_VERIFY(!qobject_cast<DomicilioPagina*>(p.arriba()));
        // One load on opening and one after the settings were saved.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/pedidos")).size(), 2);
        QVERIFY(p.soltar());
    }

    // Switching delivery off and going back sends nothing, and the orders do not reload.
    void domicilioSinGuardar()
    {
        PantallaPrueba p;
        // Active but with no zones, which also tests the blank row a settings page starts with.
        const Json domicilio = objeto({{"disponible", true}, {"activo", true}});
        p.servidor().responderApi("GET", "/negocio/pedidos", Guion::json(objeto({{"ok", true}, {"domicilio", domicilio}})));
        p.abrir(QStringLiteral("PedidosPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("pedidos-domicilio")));
        qobject_cast<Tocable*>(p.control(QStringLiteral("pedidos-domicilio")))->tocar();
        QTRY_VERIFY(qobject_cast<DomicilioPagina*>(p.arriba()));
        auto* pagina = qobject_cast<DomicilioPagina*>(p.arriba());
        QTRY_VERIFY(p.control<QAbstractButton>(QStringLiteral("domicilio-activo")));
        p.control<QAbstractButton>(QStringLiteral("domicilio-activo"))->click();
        // The change is already in the body that a save would send, which shows that it was going
        // back, and not a click that missed, that sent nothing.
        QCOMPARE(json::verdad(pagina->cuerpo(), "activo"), false);
        QCOMPARE(pagina->zonas(), 1);
        // Calls the page's own way back, which must not save what is pending.
        pagina->alVolver();
        QTRY_VERIFY(!qobject_cast<DomicilioPagina*>(p.arriba()));
        // Both counts below say that something did not happen, so any late request gets its time
        // first.
        QVERIFY(p.entorno().esperarCalma());
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/domicilio")).size(), 0);
        QCOMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/pedidos")).size(), 1);
        QVERIFY(p.soltar());
    }

    // The delivery row is only for who may change the settings, where delivery is offered.
    void filaDeDomicilioPorPermiso_data()
    {
        QTest::addColumn<Json>("domicilio");
        QTest::addColumn<bool>("fila");
        // Without "manda" the person counts as allowed; only an explicit false, as in the next
        // row, hides the delivery settings.
        QTest::newRow("disponible") << objeto({{"disponible", true}}) << true;
        QTest::newRow("plantilla") << objeto({{"disponible", true}, {"manda", false}}) << false;
        // Being in charge is not enough: the row needs "disponible" as well.
        QTest::newRow("no disponible") << objeto({{"manda", true}}) << false;
    }
    void filaDeDomicilioPorPermiso()
    {
        QFETCH(Json, domicilio);
        QFETCH(bool, fila);
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/pedidos",
                                  Guion::json(objeto({{"ok", true}, {"domicilio", domicilio}, {"cobros", objeto({{"activo", true}})}})));
        p.abrir(QStringLiteral("PedidosPagina"));
        // With no orders the page shows its empty notice, which marks the end of loading in all
        // three rows before an absence is checked.
        QTRY_VERIFY(p.control(QStringLiteral("sin-pedidos")));
        QCOMPARE(p.control(QStringLiteral("pedidos-domicilio")) != nullptr, fila);
        QVERIFY(!p.control(QStringLiteral("pedidos-nota-cobros")));
        QVERIFY(p.soltar());
    }

    // Cancelling asks in the danger style; the page closed while the write hangs ends quietly.
    void cancelarYCerrarConEscrituraColgada()
    {
        // The write gets no answer, so the page closes while its routine is still waiting for one.
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/pedidos",
                                  Guion::json(objeto({{"ok", true}, {"pedidos", Json::array({pedidoPrueba("recibido", "recoger", false)})}})));
        p.servidor().responderApi("POST", "/negocio/pedidos/1/estado", Guion::colgado());
        p.abrir(QStringLiteral("PedidosPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("pedido-cancelar-1")));
        p.control<QPushButton>(QStringLiteral("pedido-cancelar-1"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("confirmar")));
        QDialog* d = p.dialogo(QStringLiteral("confirmar"));
        // The button that goes back says "Volver" because "Cancelar" would be unclear in a dialog
        // about cancelling an order.
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("no"))->text(), QStringLiteral("Volver"));
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("si"))->text(), QStringLiteral("Cancelar el pedido"));
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        // The request must have reached the server before closing; otherwise the test would close
        // a page with nothing under way.
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/pedidos/1/estado")).size(), 1);
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/pedidos/1/estado")).first().cuerpo, QByteArray(R"({"estado":"cancelado"})"));
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
        QVERIFY(p.sueltos().isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The include below brings in the
// generated code for the class, which is declared in this .cpp and not in a header.
QTEST_MAIN(PruebaPedidos)
#include "prueba_pedidos.moc"
