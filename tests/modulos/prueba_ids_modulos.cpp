#include <QtTest>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "soporte.h"

namespace {

// One place of the business modules where a record's id goes into a path: the page, its answer with
// the case's id put into the first record of `lista`, and the control a person presses.
struct LugarIdModulos {
    const char* pagina;
    const char* ruta;
    const char* respuesta;
    const char* lista;
    const char* control;
};

// The control's name as the page gives it: a trailing "-" takes the id as it reads, others read 0.
QString nombreIdModulos(const LugarIdModulos& l, const Json& id)
{
    QString n = QString::fromLatin1(l.control);
    return n.endsWith(QLatin1Char('-')) ? n + json::comoTexto(id.is_discarded() ? Json() : id) : n;
}

const QList<LugarIdModulos>& lugaresIdModulos()
{
    static const QList<LugarIdModulos> l = {
        {"StockPagina", "/negocio/stock", R"({"ok":true,"productos":[{"nombre":"Harina","cantidad":1,"unidad":"kg"}]})", "productos",
         "productos"},
        {"StockPagina", "/negocio/stock", R"({"ok":true,"productos":[{"nombre":"Harina","cantidad":1,"unidad":"kg"}]})", "productos",
         "stock-menos-"},
        {"LocalesPagina", "/negocio/locales", R"({"locales":[{"nombre":"Playa"}]})", "locales", "local-0"},
        {"LocalesPagina", "/negocio/locales", R"({"locales":[{"nombre":"Playa"}]})", "locales", "local-quitar-0"},
        {"MostradorPagina", "/negocio/mostrador", R"({"reservas":[{"hora":"10:30","nombre":"Marc","estado":"confirmada"}]})", "reservas",
         "mostrador-llego-0"},
        {"PedidosPagina", "/negocio/pedidos",
         R"({"ok":true,"pedidos":[{"codigo":"ab12","nombre":"Nuria","estado":"recibido","entrega":"domicilio","total":18.5,"items":[]}]})",
         "pedidos", "pedido-sig-"},
        {"PedidosPagina", "/negocio/pedidos",
         R"({"ok":true,"pedidos":[{"codigo":"ab12","nombre":"Nuria","estado":"recibido","entrega":"domicilio","total":18.5,"items":[]}]})",
         "pedidos", "pedido-cancelar-"},
        {"PedidosPagina", "/negocio/pedidos",
         R"({"ok":true,"pedidos":[{"codigo":"ab12","nombre":"Nuria","estado":"en_reparto","entrega":"domicilio","total":18.5,
             "llegada":"2025-05-05T19:40:00","items":[]}]})",
         "pedidos", "pedido-llegada-cambiar-"},
    };
    return l;
}

// The team week of a manager, with the record under test stripped of its id.
Json semanaIdModulos(const char* lista, const Json& id)
{
    Json s = Json::parse(R"({"ok":true,"manda":true,"yo_id":7,"yo":{"dentro":false},"personas":[{"id":7,"nombre":"Marta"},{"id":8,"nombre":"Luis"}],
        "cambios":[{"id":4,"de":"Luis","a":"Marta","a_user_id":7,"estado":"aceptado"}],
        "turnos":[{"id":31,"user_id":8,"nombre":"Luis","inicio":"2025-05-05T09:00:00","fin":"2025-05-05T15:00:00","cambio":null}],
        "dias_libres":[{"id":12,"nombre":"Luis","desde":"2025-05-20","hasta":"2025-05-21","estado":"pedido","mio":false}],
        "listas":[],"todas_listas":[{"id":9,"nombre":"Abrir","items":[]}]})");
    idsIlegibles::poner(s[lista][0], id);
    return s;
}

} // namespace

// The business modules' records whose id does not read: pressing what would write to one sends
// nothing, asks nothing and says it could not be done.
class PruebaIdsModulos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void pulsarSinId_data()
    {
        QTest::addColumn<int>("lugar");
        QTest::addColumn<Json>("id");
        for (int i = 0; i < lugaresIdModulos().size(); ++i)
            for (const auto& [nombre, id] : idsIlegibles::casos())
                QTest::addRow("%s %s, %s", lugaresIdModulos().at(i).pagina, lugaresIdModulos().at(i).control, nombre) << i << id;
    }
    void pulsarSinId()
    {
        QFETCH(int, lugar);
        QFETCH(Json, id);
        const LugarIdModulos& l = lugaresIdModulos().at(lugar);
        Json respuesta = Json::parse(l.respuesta);
        idsIlegibles::poner(respuesta[l.lista][0], id);
        PantallaPrueba p;
        p.servidor().responderApi("GET", l.ruta, Guion::json(respuesta));
        p.abrir(QString::fromLatin1(l.pagina));
        idsIlegibles::pulsarSinEfecto(p, nombreIdModulos(l, id));
        QVERIFY(p.soltar());
    }

    // The team week: shifts, swaps, days off and lists.
    void semanaSinId_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Json>("id");
        const QList<std::pair<const char*, const char*>> lugares = {
            {"turnos", "turno-quitar-0"}, {"cambios", "cambio-si-0"}, {"cambios", "cambio-no-0"},
            {"dias_libres", "libres-si-0"}, {"dias_libres", "libres-no-0"}, {"todas_listas", "lista-quitar-0"}};
        for (const auto& [lista, control] : lugares)
            for (const auto& [nombre, id] : idsIlegibles::casos())
                QTest::addRow("%s, %s", control, nombre) << QString::fromLatin1(lista) << QString::fromLatin1(control) << id;
    }
    void semanaSinId()
    {
        QFETCH(QString, lista);
        QFETCH(QString, control);
        QFETCH(Json, id);
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(semanaIdModulos(qPrintable(lista), id)));
        p.abrir(QStringLiteral("EquipoLocalPagina"));
        idsIlegibles::pulsarSinEfecto(p, control);
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaIdsModulos)
#include "prueba_ids_modulos.moc"
