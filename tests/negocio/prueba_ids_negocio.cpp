/*
 * Runs one shared check over several business screens whose answers hold a record with no readable
 * id. The table gives, for an entry, the page and its arguments, the route and its answer, where
 * the record sits, which key is its id and which control to press. `filasDe` turns that table into
 * data rows, and `probar` carries out one of them.
 */
#include <QtTest>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "soporte.h"

namespace {

// The web is unconnected and also has a notice, so both its connect and its remove buttons are
// there to press.
const char* const kHubIds = R"({"ok":true,"disponible":true,"contactos":{"pendientes":0,"mes":0},
    "consejo":{"texto":"Conecta tu web.","accion":"conector"},
    "webs":[{"dominio":"espiga.es","url":"https://espiga.es","estado":"ok","conectada":false,"aviso":{"texto":"Cerrado el lunes"}}]})";

// The list is static, so the index stored in a data row points at the same entry when the test
// runs.
const QList<idsIlegibles::Lugar>& lugaresIdNegocio()
{
    // None of the answers carries the id key named beside it; the value to try comes from the
    // row's `id`.
    static const QList<idsIlegibles::Lugar> l = {
        {"NegocioPagina", Json{{"cuenta", nullptr}}, false, "/negocio", kHubIds, "/webs/0", "servicio_id", "negocio-quitar-0"},
        {"NegocioPagina", Json{{"cuenta", nullptr}}, false, "/negocio", kHubIds, "/webs/0", "servicio_id", "negocio-conectar-0"},
        {"NegocioPagina", Json{{"cuenta", nullptr}}, false, "/negocio", kHubIds, "/consejo", "id", "negocio-consejo"},
        {"ContactosPagina", Json{{"cuenta", nullptr}, {"embebida", false}}, false, "/contactos",
         R"({"ok":true,"disponible":true,"contactos":[{"nombre":"Ana","estado":"nuevo"}],"hay_mas":false})", "/contactos/0", "id", "contacto-0"},
        {"TicketsPagina", Json::object(), false, "/negocio/tickets",
         R"({"ok":true,"disponible":true,"tickets":[{"estado":"leido","fecha":"2026-11-20","proveedor":"Harinas","total":15.13}]})", "/tickets/0",
         "id", "ticket-"},
    };
    return l;
}

} // namespace

// Business records whose id does not read: pressing what would open or write to one opens nothing,
// sends nothing and says it could not be done.
class PruebaIdsNegocio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void pulsarSinId_data() { idsIlegibles::filasDe(lugaresIdNegocio()); }
    void pulsarSinId()
    {
        QFETCH(int, lugar);
        QFETCH(Json, id);
        idsIlegibles::probar(lugaresIdNegocio().at(lugar), id);
    }
};

QTEST_MAIN(PruebaIdsNegocio)
#include "prueba_ids_negocio.moc"
