/*
 * Feeds rows of team screens, each with a canned JSON reply, to one shared check in idsIlegibles.
 * A row names the page and its parameters, the request path, the JSON pointer to an entry, the key
 * that holds its id and the control that shows it. The data slot and the test slot both read the
 * same table, and the test finds its row by position.
 */
#include <QtTest>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "soporte.h"

namespace {

const char* const kFichaIds = R"({"ok":true,"cliente":{"id":12,"nombre":"Panadería La Espiga","personas":[],
    "servicios":[{"nombre":"Web","estado":"activa"}],"peticiones":[{"titulo":"Cambiar la carta","estado":"abierta"}]}})";

// The last entry has both an id (88) and a servicio_id (7); its table row names servicio_id as the
// key under test.
const char* const kDiaIds = R"({"ok":true,"resumen":{},"bloques":[{"titulo":"Hoy","icono":"event","color":"normal","items":[
    {"tipo":"peticion","titulo":"Urgente","id":501},{"tipo":"servicio","titulo":"Web caída","id":9},
    {"tipo":"cobro","titulo":"Cobro","id":88,"servicio_id":7}]}]})";

const QList<idsIlegibles::Lugar>& lugaresIdEquipo()
{
    static const QList<idsIlegibles::Lugar> l = {
        {"ClientePagina", Json{{"id", 12}, {"dinero", true}}, true, "/equipo/clientes/12", kFichaIds, "/cliente/servicios/0", "id",
         "servicio-0"},
        {"ClientePagina", Json{{"id", 12}, {"dinero", true}}, true, "/equipo/clientes/12", kFichaIds, "/cliente/peticiones/0", "id",
         "peticion-0"},
        {"HoyPagina", Json::object(), true, "/equipo/dia", kDiaIds, "/bloques/0/items/0", "id", "item-0-0"},
        {"HoyPagina", Json::object(), true, "/equipo/dia", kDiaIds, "/bloques/0/items/1", "id", "item-0-1"},
        {"HoyPagina", Json::object(), true, "/equipo/dia", kDiaIds, "/bloques/0/items/2", "servicio_id", "item-0-2"},
    };
    return l;
}

} // namespace

// A client's services and requests, and the today page's rows, whose id does not read: tapping one
// opens nothing and says it could not be done.
class PruebaIdsEquipo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row, so every row starts in Spanish.
    void init() { Idioma::poner(QStringLiteral("es")); }

    void tocarSinId_data() { idsIlegibles::filasDe(lugaresIdEquipo()); }
    void tocarSinId()
    {
        QFETCH(int, lugar);
        QFETCH(Json, id);
        idsIlegibles::probar(lugaresIdEquipo().at(lugar), id);
    }
};

QTEST_MAIN(PruebaIdsEquipo)
#include "prueba_ids_equipo.moc"
