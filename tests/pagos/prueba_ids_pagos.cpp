/*
 * Runs one shared check over the payments list with payment ids that cannot be used. Five canned
 * answers, each with one pending payment, are crossed with the shared list of unreadable ids plus
 * a negative one. Each data row carries only the index of the place and the id to try, and the
 * test hands both to the shared check.
 */
#include <QtTest>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "soporte.h"

namespace {

// None of these answers gives its payment an id, since that is the value each data row supplies.
const char* const kPagoCliente = R"({"ok":true,"pagos":[{"nombre":"Cuota","importe":49,"estado":"pendiente","fecha":"2026-11-05"}]})";
const char* const kPagoTransferencia =
    R"({"ok":true,"pagos":[{"nombre":"Cuota","importe":49,"estado":"pendiente","fecha":"2026-11-05","manual":true}]})";
const char* const kPagoJustificante = R"({"ok":true,"pagos":[{"nombre":"Cuota","cliente":"Bar Pepe","importe":49,"estado":"pendiente",
    "fecha":"2026-11-05","justificante_id":44}]})";
const char* const kPagoEfectivo = R"({"ok":true,"pagos":[{"nombre":"Cuota","cliente":"Bar Pepe","importe":49,"estado":"pendiente",
    "fecha":"2026-11-05","efectivo":true}]})";
const char* const kPagoAgencia =
    R"({"ok":true,"pagos":[{"nombre":"Cuota","cliente":"Bar Pepe","importe":49,"estado":"pendiente","fecha":"2026-11-05"}]})";

// A tap on a pending payment in each view and each way of paying or collecting it.
const QList<idsIlegibles::Lugar>& lugaresIdPagos()
{
    // Static, so the returned reference stays valid. The first two places open the page with
    // "cliente" true, the other three with false.
    static const QList<idsIlegibles::Lugar> l = {
        {"PagosPagina", Json{{"cliente", true}}, false, "/pagos", kPagoCliente, "/pagos/0", "id", "lista-pagos"},
        {"PagosPagina", Json{{"cliente", true}}, false, "/pagos", kPagoTransferencia, "/pagos/0", "id", "lista-pagos"},
        {"PagosPagina", Json{{"cliente", false}}, true, "/pagos", kPagoJustificante, "/pagos/0", "id", "lista-pagos"},
        {"PagosPagina", Json{{"cliente", false}}, true, "/pagos", kPagoEfectivo, "/pagos/0", "id", "lista-pagos"},
        {"PagosPagina", Json{{"cliente", false}}, true, "/pagos", kPagoAgencia, "/pagos/0", "id", "lista-pagos"},
    };
    return l;
}

} // namespace

// A payment whose id does not read: a tap pays, confirms, collects or charges nothing, opens no sheet
// and says it could not be done.
class PruebaIdsPagos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void tocarSinId_data()
    {
        QTest::addColumn<int>("lugar");
        QTest::addColumn<Json>("id");
        // Names for the places, matched by position: formas[3] is "efectivo" because the fourth
        // place uses kPagoEfectivo. A place added, removed or moved needs the same change here.
        static const char* const formas[] = {"tarjeta", "cómo pagar", "confirmar a mano", "efectivo", "enlace de cobro"};
        for (int i = 0; i < lugaresIdPagos().size(); ++i) {
            for (const auto& [caso, id] : idsIlegibles::casos())
                QTest::addRow("%s, %s", formas[i], caso) << i << id;
            // A negative id is a well-formed number, yet it must be refused like the unreadable
            // ones.
            QTest::addRow("%s, negativo", formas[i]) << i << Json(-7);
        }
    }
    void tocarSinId()
    {
        QFETCH(int, lugar);
        QFETCH(Json, id);
        idsIlegibles::probar(lugaresIdPagos().at(lugar), id);
    }
};

QTEST_MAIN(PruebaIdsPagos)
#include "prueba_ids_pagos.moc"
