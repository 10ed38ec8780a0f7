/*
 * Runs one shared check over a table of marketing pages. Each entry gives a page with its
 * arguments, the route and body that feed it, the place of a record in that body, the name of its
 * id field and the control to press. The data function turns the table into rows, and the test
 * uses a row's index to find its entry again.
 */
#include <QtTest>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "soporte.h"

namespace {

const QList<idsIlegibles::Lugar>& lugaresIdMarketing()
{
    // Built on the first call and shared afterwards. The bodies leave out the id field that their
    // entry names.
    static const QList<idsIlegibles::Lugar> l = {
        {"CampanasPagina", Json::object(), true, "/equipo/campanas",
         R"({"campanas":[{"nombre":"Restaurantes","estado":"enviando","total":100,"enviados":40,"pendientes":60,"cupo_diario":20,
             "puede":{"pausar":true},"autorizada":true}]})",
         "/campanas/0", "id", "pausar-0"},
        {"EmailCampanasPagina", Json{{"servicio", 103}, {"puede", true}}, false, "/servicios/103/email",
         R"({"campanas":[{"nombre":"Roscón","estado_texto":"Borrador"}]})", "/campanas/0", "id", "campana-0"},
        {"EmailContactosPagina", Json{{"servicio", 103}, {"puede", true}}, false, "/servicios/103/email",
         R"({"contactos":{"lista":[{"email":"ana@x.es","origen":"Web","estado":"vip"}],"reciben":1},"secuencias":[]})", "/contactos/lista/0", "id",
         "contacto-quitar-0"},
        {"RedesClientesPagina", Json::object(), true, "/equipo/redes-clientes", R"({"clientes":[{"cuenta":"Bar","revisar_perfil":true}]})",
         "/clientes/0", "contratacion_id", "producir-0"},
    };
    return l;
}

} // namespace

// Marketing records whose id does not read: pressing what would write to one or open it sends
// nothing, asks nothing, opens nothing and says it could not be done.
class PruebaIdsMarketing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void pulsarSinId_data() { idsIlegibles::filasDe(lugaresIdMarketing()); }
    void pulsarSinId()
    {
        // `lugar` is a position in the same list that made the rows, so both calls must use that
        // list.
        QFETCH(int, lugar);
        QFETCH(Json, id);
        idsIlegibles::probar(lugaresIdMarketing().at(lugar), id);
    }
};

QTEST_MAIN(PruebaIdsMarketing)
#include "prueba_ids_marketing.moc"
