#include <QtTest>
#include <QAbstractButton>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "pantalla_prueba.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// One place of the marketing pages where a record's id goes into a path or opens the record: the
// page, its answer, where in it the record sits, the key of its id and the control a person presses.
struct LugarIdMarketing {
    const char* pagina;
    Json args;
    bool equipo;
    const char* ruta;
    const char* respuesta;
    const char* registro;
    const char* clave;
    const char* control;
};

const QList<LugarIdMarketing>& lugaresIdMarketing()
{
    static const QList<LugarIdMarketing> l = {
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

    void pulsarSinId_data()
    {
        QTest::addColumn<int>("lugar");
        QTest::addColumn<Json>("id");
        const QList<std::pair<const char*, Json>> casos = {{"falta", idsIlegibles::falta()}, {"texto", Json("7")}, {"nulo", Json()},
                                                           {"lista", Json::array({7})}, {"con decimales", Json(3.5)}};
        for (int i = 0; i < lugaresIdMarketing().size(); ++i)
            for (const auto& [nombre, id] : casos)
                QTest::addRow("%s, %s", lugaresIdMarketing().at(i).control, nombre) << i << id;
    }
    void pulsarSinId()
    {
        QFETCH(int, lugar);
        QFETCH(Json, id);
        const LugarIdMarketing& l = lugaresIdMarketing().at(lugar);
        Json respuesta = Json::parse(l.respuesta);
        idsIlegibles::poner(respuesta[Json::json_pointer(l.registro)], id, l.clave);
        PantallaPrueba p;
        p.servidor().responderApi("GET", l.ruta, Guion::json(respuesta));
        p.abrir(QString::fromLatin1(l.pagina), l.args, l.equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente());
        const QString nombre = QString::fromLatin1(l.control);
        QTRY_VERIFY(p.control(nombre));
        QVERIFY(p.entorno().esperarCalma());
        const int antes = p.servidor().recibidas().size();
        Pagina* arriba = p.arriba();
        if (auto* b = qobject_cast<QAbstractButton*>(p.control(nombre)))
            b->click();
        else
            p.control<Tocable>(nombre)->tocar();
        QTRY_COMPARE(p.aviso(), idsIlegibles::kAviso);
        QVERIFY(p.entorno().esperarCalma());
        QCOMPARE(p.servidor().recibidas().size(), antes);
        QVERIFY(!p.dialogo());
        QCOMPARE(p.arriba(), arriba);
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaIdsMarketing)
#include "prueba_ids_marketing.moc"
