// The decisions of the bookings and vouchers screens, without widgets.
#include <QtTest>

#include "formato.h"
#include "idioma.h"
#include "pantallas/reservas/agenda.h"
#include "pantallas/reservas/bono.h"
#include "pantallas/reservas/bonos.h"
#include "pantallas/reservas/reservas.h"

namespace {

// A fixed "now", Saturday 28 March 2026 at 10:00 local time, passed to the rules as an argument so
// results do not depend on the day the tests run. In Spain the clocks go forward that night.
QDateTime ahoraReglas() { return QDateTime(QDate(2026, 3, 28), QTime(10, 0)); }

// A booking with just the fields these rules read. The id is the same for all, so tests tell
// bookings apart by their start.
Json reservaReglas(const char* estado, const QString& inicio)
{
    return Json{{"id", 1}, {"estado", estado}, {"inicio", json::s(inicio)}};
}

// Keeps just the state each button leads to, in order, so a row can be compared as a plain list of
// texts.
QStringList estadosDe(const QList<reservas::BotonEstado>& botones)
{
    QStringList r;
    for (const auto& b : botones)
        r << b.estado;
    return r;
}

} // namespace

// Each rule is a plain function called directly, with no page or server. Most tests come in pairs:
// the `_data` method fills a table and the method of the same name runs once per row, comparing
// the result with the expected column. To cover a new case, add a row.
class PruebaReglasReservas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected texts are in Spanish, so the language is set again before each row.
    void init() { Idioma::poner(QStringLiteral("es")); }

    // The state buttons by state and by whether the start has passed.
    void botonesEstado_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QStringList>("botones");
        const QStringList anular{QStringLiteral("cancelada")};
        const QStringList pasada{QStringLiteral("hecha"), QStringLiteral("no_vino")};
        QTest::newRow("pendiente, más tarde") << "pendiente" << "2026-03-28T18:00:00" << QStringList{"confirmada", "cancelada"};
        // A pending booking gets the same two buttons before and after its start. The start
        // matters for confirmed ones.
        QTest::newRow("pendiente, pasada") << "pendiente" << "2026-03-27T18:00:00" << QStringList{"confirmada", "cancelada"};
        // One minute on each side of 10:00 pins the boundary: at 10:01 the booking can still be
        // cancelled, at 09:59 it is marked as done or as a no-show.
        QTest::newRow("confirmada, dentro de un minuto") << "confirmada" << "2026-03-28T10:01:00" << anular;
        QTest::newRow("confirmada, hace un minuto") << "confirmada" << "2026-03-28T09:59:00" << pasada;
        // The Z marks UTC. With the local zone one hour ahead this is 09:30, already past at
        // 10:00.
        QTest::newRow("confirmada, con zona, pasada") << "confirmada" << "2026-03-28T08:30:00Z" << pasada;
        // A start that cannot be read counts as not yet passed, so the booking can be cancelled
        // but not marked as done.
        QTest::newRow("confirmada, sin fecha") << "confirmada" << "pronto" << anular;
        QTest::newRow("cancelada") << "cancelada" << "2026-03-28T18:00:00" << QStringList();
        QTest::newRow("hecha") << "hecha" << "2026-03-27T18:00:00" << QStringList();
        QTest::newRow("no vino") << "no_vino" << "2026-03-27T18:00:00" << QStringList();
        // A state the rule does not know gets no buttons, the same as the finished ones above.
        QTest::newRow("desconocido") << "rara" << "2026-03-28T18:00:00" << QStringList();
    }
    void botonesEstado()
    {
        QFETCH(QString, estado);
        QFETCH(QString, inicio);
        QFETCH(QStringList, botones);
        QCOMPARE(estadosDe(reservas::botonesEstado(reservaReglas(estado.toUtf8().constData(), inicio), ahoraReglas())), botones);
    }

    // Today, tomorrow by the calendar (the clocks change that night), then the long date.
    void etiquetaDia_data()
    {
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("etiqueta");
        const QDateTime tarde(QDate(2026, 3, 28), QTime(23, 30));
        QTest::newRow("hoy") << ahoraReglas() << "2026-03-28T20:00:00" << "Hoy";
        // Less than 24 hours ahead, yet "Mañana", because the calendar date decides and not the
        // time elapsed.
        QTest::newRow("mañana") << ahoraReglas() << "2026-03-29T09:00:00" << "Mañana";
        // From 23:30 the night the clocks go forward, 86 400 s later is already the 30th.
        QTest::newRow("mañana, noche del cambio") << tarde << "2026-03-29T23:45:00" << "Mañana";
        QTest::newRow("pasado mañana") << ahoraReglas() << "2026-03-30T09:00:00" << "lunes 30 de marzo";
        QTest::newRow("ilegible") << ahoraReglas() << "" << "";
    }
    void etiquetaDia()
    {
        QFETCH(QDateTime, ahora);
        QFETCH(QString, inicio);
        QFETCH(QString, etiqueta);
        QCOMPARE(reservas::etiquetaDia(inicio, ahora), etiqueta);
    }

    // Groups in the order first met, bookings in the server's order within each.
    void grupos()
    {
        // The days come as 29, 28, unreadable, 29. That makes three groups, "Mañana" with the
        // first and fourth bookings, "Hoy", and one without a label for the start that is not a
        // date.
        const Json lista = Json::array({reservaReglas("pendiente", "2026-03-29T09:00:00"), reservaReglas("pendiente", "2026-03-28T12:00:00"),
                                        reservaReglas("pendiente", "x"), reservaReglas("pendiente", "2026-03-29T08:00:00")});
        const auto g = reservas::gruposPorDia(lista, ahoraReglas());
        QCOMPARE(g.size(), 3);
        QCOMPARE(g.at(0).first, QStringLiteral("Mañana"));
        QCOMPARE(g.at(0).second.size(), 2);
        // The 08:00 booking stays after the 09:00 one, as the server sent them: a group is not
        // sorted by time.
        QCOMPARE(json::texto(g.at(0).second.at(1), "inicio"), QStringLiteral("2026-03-29T08:00:00"));
        QCOMPARE(g.at(1).first, QStringLiteral("Hoy"));
        QCOMPARE(g.at(2).first, QString());
    }

    // The parts are joined with a middle dot in a fixed order, and missing ones leave no gap. The
    // deposit appears only when both its amount and its text are there, so each of the last two
    // rows leaves it out.
    void subtituloReserva_data()
    {
        QTest::addColumn<QString>("reserva");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("todo") << R"({"servicio":"Corte","telefono":"600","nota":"Pelo largo","senal":10,"senal_texto":"Señal pagada"})"
                              << "Corte · 600 · Pelo largo · 10\u00A0€ · Señal pagada";
        QTest::newRow("señal sin texto") << R"({"servicio":"Corte","senal":10})" << "Corte";
        QTest::newRow("texto sin señal") << R"({"servicio":"Corte","senal_texto":"Señal pagada"})" << "Corte";
    }
    void subtituloReserva()
    {
        QFETCH(QString, reserva);
        QFETCH(QString, subtitulo);
        QCOMPARE(reservas::subtituloReserva(json::leer(reserva.toUtf8())), subtitulo);
    }

    // A new id keeps the prefix and the count plus one when free, else the next free number.
    void idLibre_data()
    {
        QTest::addColumn<int>("cuenta");
        QTest::addColumn<QStringList>("ocupados");
        QTest::addColumn<QString>("id");
        QTest::newRow("libre") << 2 << QStringList{"b1", "b2"} << "b3";
        // The count decides the number, not the existing ids: two taken ids of another form still
        // give b3.
        QTest::newRow("otros ids") << 2 << QStringList{"x", "y"} << "b3";
        // With b1 and b3 taken the search starts at b3 and goes up to b4. It does not go back to
        // fill the gap at b2.
        QTest::newRow("tomado") << 2 << QStringList{"b1", "b3"} << "b4";
        QTest::newRow("varios tomados") << 2 << QStringList{"b3", "b4", "b5"} << "b6";
    }
    void idLibre()
    {
        QFETCH(int, cuenta);
        QFETCH(QStringList, ocupados);
        QFETCH(QString, id);
        QCOMPARE(reservas::idLibre(QStringLiteral("b"), cuenta, ocupados), id);
    }

    // The opening hours may come as an object keyed by day name or by number, or as a list by
    // position. A day that is missing or whose value is not a list gives an empty list, so callers
    // can loop over the result without checking.
    void rangosDelDia_data()
    {
        QTest::addColumn<QString>("horario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("rangos");
        QTest::newRow("por clave") << R"({"lunes":[["09:00","14:00"]]})" << "lunes" << R"([["09:00","14:00"]])";
        // The key "01" finds "1", so the two are matched as numbers and not as text.
        QTest::newRow("por número") << R"({"1":[["09:00","14:00"]]})" << "01" << R"([["09:00","14:00"]])";
        QTest::newRow("lista por posición") << R"([[],[["10:00","13:00"]]])" << "1" << R"([["10:00","13:00"]])";
        QTest::newRow("falta") << R"({"2":[]})" << "lunes" << "[]";
        QTest::newRow("no es lista") << R"({"1":"cerrado"})" << "1" << "[]";
    }
    void rangosDelDia()
    {
        QFETCH(QString, horario);
        QFETCH(QString, clave);
        QFETCH(QString, rangos);
        // Both sides are compared as parsed JSON, so spacing in the table's texts does not matter.
        QCOMPARE(reservas::rangosDelDia(json::leer(horario.toUtf8()), clave), json::leer(rangos.toUtf8()));
    }

    // What is left and the list row's line.
    void queda_data()
    {
        QTest::addColumn<QString>("bono");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("bono") << R"({"tipo":"bono","queda":3,"sesiones":5,"estado":"activo","comprador":"Ana"})" << "3 de 5 sesiones"
                              << "Ana · quedan 3 de 5 sesiones";
        // The server may send the count as 3.0, and it must still read "3" and not "3.0".
        QTest::newRow("bono, queda decimal") << R"({"tipo":"bono","queda":3.0,"sesiones":5,"estado":"activo","comprador":"Ana"})"
                                             << "3 de 5 sesiones" << "Ana · quedan 3 de 5 sesiones";
        // For a gift the remainder is money. The expected amount is built with `euros()` itself,
        // so the row checks where it goes and not how it is formatted. The expiry shows day and
        // month without the year.
        QTest::newRow("regalo") << R"({"tipo":"regalo","queda":12.5,"estado":"activo","comprador":"Ana","para":"Leo","caduca":"2027-05-24"})"
                                << euros(12.5) << "Ana · para Leo · quedan " + euros(12.5) + " · hasta 24/05";
        // A used-up voucher still has its "0 de 5 sesiones", but the list row drops that part and
        // keeps the buyer.
        QTest::newRow("agotado") << R"({"tipo":"bono","queda":0,"sesiones":5,"estado":"agotado","comprador":"Ana"})" << "0 de 5 sesiones"
                                 << "Ana";
    }
    void queda()
    {
        QFETCH(QString, bono);
        QFETCH(QString, queda);
        QFETCH(QString, subtitulo);
        const Json b = json::leer(bono.toUtf8());
        QCOMPARE(reservas::queda(BonoVendido(b)), queda);
        QCOMPARE(reservas::subtituloBono(b), subtitulo);
    }

    // Voucher states are mapped to the names of other state classes, so an expired voucher gets
    // `cancelada` and a used-up one `hecha`.
    void claseEstadoBono()
    {
        QCOMPARE(reservas::claseEstadoBono(QStringLiteral("activo")), QStringLiteral("activa"));
        QCOMPARE(reservas::claseEstadoBono(QStringLiteral("agotado")), QStringLiteral("hecha"));
        QCOMPARE(reservas::claseEstadoBono(QStringLiteral("caducado")), QStringLiteral("cancelada"));
    }

    // Refund is offered while nothing is spent and the voucher is active or expired; its question
    // depends on how it was paid.
    void devolver_data()
    {
        QTest::addColumn<QString>("bono");
        QTest::addColumn<bool>("ofrece");
        QTest::addColumn<QString>("texto");
        // The expected question for every row not paid by card, including those where the refund
        // is not offered: the text depends on the payment and not on whether it can be refunded.
        const QString mano = QStringLiteral("El bono se anula. Devuélvele el dinero en mano.");
        // The spent fields are missing here, which counts as nothing spent.
        QTest::newRow("activo, con tarjeta") << R"({"estado":"activo","tarjeta":true,"importe":80})" << true
                                             << "Se le devuelven 80\u00A0€ a su tarjeta y el bono se anula.";
        QTest::newRow("caducado, en mano") << R"({"estado":"caducado","sesiones_usadas":0,"saldo_usado":0})" << true << mano;
        QTest::newRow("una sesión gastada") << R"({"estado":"activo","sesiones_usadas":1})" << false << mano;
        // Half a euro spent is enough to withdraw the offer, just like one session in the row
        // above.
        QTest::newRow("saldo gastado") << R"({"estado":"activo","saldo_usado":0.5})" << false << mano;
        // Nothing is listed as spent, so here it is the state alone that rules the refund out.
        QTest::newRow("agotado") << R"({"estado":"agotado"})" << false << mano;
    }
    void devolver()
    {
        QFETCH(QString, bono);
        QFETCH(bool, ofrece);
        QFETCH(QString, texto);
        const BonoVendido b(json::leer(bono.toUtf8()));
        QCOMPARE(b.sePuedeDevolver(), ofrece);
        QCOMPARE(reservas::textoDevolver(b), texto);
    }

    // The counter sale's body: typed values against what is sent.
    void venta_data()
    {
        QTest::addColumn<QString>("eleccion");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("cuerpo");
        // With an offer chosen, the typed amount 99 is ignored and does not reach the body. Blank
        // email and recipient are left out rather than sent empty.
        QTest::newRow("oferta") << "b1" << "99" << "" << "" << R"({"tipo":"bono","oferta":"b1","nombre":"Ana"})";
        QTest::newRow("regalo con coma") << "regalo" << "12,5" << " ana@x.es " << " Leo "
                                         << R"({"tipo":"regalo","importe":12.5,"nombre":"Ana","email":"ana@x.es","para_nombre":"Leo"})";
        // The dot separates thousands, so "1.500" is 1500 and not one and a half. With a comma, as
        // in the row above, "12,5" is 12.5.
        QTest::newRow("regalo con miles") << "regalo" << "1.500" << "" << "" << R"({"tipo":"regalo","importe":1500.0,"nombre":"Ana"})";
        // A blank amount still gives a body, with `importe` null, while one that cannot be read,
        // as in the next row, gives none.
        QTest::newRow("regalo vacío") << "regalo" << " " << "" << "" << R"({"tipo":"regalo","importe":null,"nombre":"Ana"})";
        QTest::newRow("regalo ilegible") << "regalo" << "doce" << "" << "" << "";
    }
    void venta()
    {
        QFETCH(QString, eleccion);
        QFETCH(QString, importe);
        QFETCH(QString, email);
        QFETCH(QString, para);
        QFETCH(QString, cuerpo);
        // The buyer's name has spaces around it in every row and must arrive trimmed.
        const std::optional<Json> c = reservas::cuerpoVenta({eleccion, importe, QStringLiteral(" Ana "), email, para});
        // An empty `cuerpo` in the table means no body is expected. In the other branch a missing
        // body becomes "null", so it fails the comparison instead of throwing. Comparing the
        // dumped text makes key order and number form count, as in 1500.0.
        if (cuerpo.isEmpty())
            QVERIFY(!c);
        else
            QCOMPARE(QString::fromStdString(c.value_or(Json()).dump()), cuerpo);
    }
};

// As the test class is declared in this .cpp, its moc output is included below, once the class is
// complete.
QTEST_MAIN(PruebaReglasReservas)
#include "prueba_reglas_reservas.moc"
