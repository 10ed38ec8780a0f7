/*
 * Checks that a record whose id can't be read leads nowhere from the boards. A table lists the
 * places: page, server path, answer builder and control. tocarSinId_data crosses it with the
 * unreadable ids, and tocarSinId opens each page against the test server, presses the control and
 * expects no page to have been opened. juntarSinId follows the merge through two pages and expects
 * no POST. The fake pages in falsas serve the whole run and are made to forget before each test
 * row, so one row's opening can't count against the next.
 */
#include <QtTest>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "ids_ilegibles.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "soporte.h"

namespace {

// One place of the boards where a record's id leads somewhere: the page, its answer with the case's
// id put in, and the control that a person taps.
struct LugarIdAdmin {
    const char* pagina;
    // What the page is opened with. Where it carries an id, 21 or 5, ruta ends in the same number
    // and that id stays good: only the one inside the answer is spoiled.
    Json args;
    const char* ruta;
    std::function<Json(const Json& id)> respuesta;
    // Name of the control, complete except when it ends in '-': tocarSinId then adds the id's
    // text.
    const char* control;
    bool conDecimales = true;
    // Also -3 and 12.7: the places that once cut any number to a whole one.
    bool conNegativos = false;
};

// Parses texto, walks down camino and lets idsIlegibles::poner place the id there under clave. A
// step starting with '#' is an array index of a single digit: {"tablero", "atascadas", "#0"} ends
// at the first stuck row, but "#12" would be read as index 1. Other steps are keys, and a misspelt
// one is created by operator[] rather than refused, so the path has to match the text.
Json conIdAdmin(const char* texto, std::initializer_list<const char*> camino, const Json& id, const char* clave = "id")
{
    Json r = Json::parse(texto);
    Json* en = &r;
    for (const char* paso : camino)
        en = paso[0] == '#' ? &(*en)[static_cast<std::size_t>(paso[1] - '0')] : &(*en)[paso];
    // en points inside r, so the change is made in the document that is returned.
    idsIlegibles::poner(*en, id, clave);
    return r;
}

const QList<LugarIdAdmin>& lugaresIdAdmin()
{
    // Built once and never changed, so the index kept in a test row names the same place when the
    // test runs.
    static const QList<LugarIdAdmin> l = {
        {"TableroZonaPagina", Json::object(), "/equipo/tablero",
         [](const Json& id) {
             // The next entry gives the page this same answer; they differ in the control pressed
             // for the stuck row, tablero-0 here and reasignar-0 there.
             return conIdAdmin(R"({"ok":true,"zonas":{"sur":"Sur"},"tablero":{"zona":"sur","nombre":"Sur","personas":[],
                 "atascadas":[{"id":7,"titulo":"Cambiar la carta","responsable":"Lina","dias":3}],"necesitan_persona":[]},
                 "acierto":[]})", {"tablero", "atascadas", "#0"}, id);
         },
         "tablero-0", true, true},
        {"TableroZonaPagina", Json::object(), "/equipo/tablero",
         [](const Json& id) {
             return conIdAdmin(R"({"ok":true,"zonas":{"sur":"Sur"},"tablero":{"zona":"sur","nombre":"Sur","personas":[],
                 "atascadas":[{"id":7,"titulo":"Cambiar la carta","responsable":"Lina","dias":3}],"necesitan_persona":[]},
                 "acierto":[]})", {"tablero", "atascadas", "#0"}, id);
         },
         "reasignar-0", true, true},
        {"ColaHoyPagina", Json::object(), "/equipo/cola",
         [](const Json& id) { return conIdAdmin(R"({"items":[{"tipo":"peticion","titulo":"T","texto":"x"}]})", {"items", "#0"}, id); },
         "cola-peticion-", true, true},
        {"SaludServiciosPagina", Json::object(), "/equipo/salud",
         [](const Json& id) {
             // This record is named by contratacion_id, so that key is given instead of the
             // default id.
             return conIdAdmin(R"({"servicios":[{"cliente":"Pili","servicio":"Web","estado":"mal","puntos":[]}]})", {"servicios", "#0"}, id,
                               "contratacion_id");
         },
         "salud-0"},
        {"AdminCuentaPagina", Json{{"id", 21}}, "/admin/cuentas/21",
         [](const Json& id) {
             return conIdAdmin(R"({"ok":true,"cuenta":{"nombre":"Bar","personas":[{"nombre":"Iker","activo":true}],"servicios":[]}})",
                               {"cuenta", "personas", "#0"}, id);
         },
         "cuenta-persona-0"},
        {"AdminCuentaPagina", Json{{"id", 21}}, "/admin/cuentas/21",
         [](const Json& id) {
             return conIdAdmin(R"({"ok":true,"cuenta":{"nombre":"Bar","personas":[],"servicios":[{"nombre":"Web"}]}})",
                               {"cuenta", "servicios", "#0"}, id);
         },
         "cuenta-servicio-0"},
        {"AdminUsuarioPagina", Json{{"id", 5}}, "/admin/usuarios/5",
         [](const Json& id) {
             // The user's own id, 5, is left readable; camino stops at the nested cuenta, so only
             // the account's id is spoiled.
             return conIdAdmin(R"({"ok":true,"usuario":{"id":5,"nombre":"Iker","rol":"ventas","activo":true,"cuenta":{"nombre":"Bar"}},
                 "roles":{"ventas":"Ventas"},"zonas":{}})", {"usuario", "cuenta"}, id);
         },
         "admin-usuario-cuenta"},
        // The long lists: a row without an id that reads opens nothing.
        {"AdminCuentasPagina", Json::object(), "/admin/cuentas",
         [](const Json& id) { return conIdAdmin(R"({"ok":true,"cuentas":[{"nombre":"Bar","usuarios":1}]})", {"cuentas", "#0"}, id); },
         "admin-lista-cuentas"},
        {"AdminUsuariosPagina", Json::object(), "/admin/usuarios",
         [](const Json& id) { return conIdAdmin(R"({"ok":true,"total":1,"usuarios":[{"nombre":"Iker","rol":"ventas"}]})", {"usuarios", "#0"}, id); },
         "admin-lista-usuarios"},
        {"AdminPagosPagina", Json::object(), "/admin/pagos",
         [](const Json& id) {
             return conIdAdmin(R"({"ok":true,"pagos":[{"nombre":"Cuota","estado":"pendiente","importe":30}]})", {"pagos", "#0"}, id);
         },
         "admin-lista-pagos"},
        // Older activity is asked for from the last entry's id.
        {"ActividadPagina", Json::object(), "/equipo/actividad",
         [](const Json& id) { return conIdAdmin(R"({"filas":[{"texto":"Entró","quien":"persona"}],"mas":true,"filtros":{}})", {"filas", "#0"}, id); },
         "actividad-mas"},
    };
    return l;
}

} // namespace

// The boards' rows and cards whose record has no readable id: tapping one opens nothing, sends
// nothing and says it could not be done.
class PruebaIdsAdmin : public QObject {
    Q_OBJECT
    std::unique_ptr<PaginasFalsas> falsas;

private Q_SLOTS:
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{"PeticionPagina", "ServicioPagina"}); }
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        falsas->olvidar();
    }

    void tocarSinId_data()
    {
        QTest::addColumn<int>("lugar");
        QTest::addColumn<Json>("id");
        for (int i = 0; i < lugaresIdAdmin().size(); ++i) {
            const LugarIdAdmin& l = lugaresIdAdmin().at(i);
            // The page alone would not tell the rows apart: TableroZonaPagina comes twice, with
            // tablero-0 and with reasignar-0.
            const QString lugar = QString::fromLatin1(l.pagina) + QLatin1Char(' ') + QString::fromLatin1(l.control);
            // 12.7 names no request 12, and the boards once cut it to that.
            QList<std::pair<const char*, Json>> casos = idsIlegibles::casos(l.conDecimales);
            if (l.conNegativos)
                casos.append({{"negativo", Json(-3)}, {"12.7", Json(12.7)}});
            for (const auto& [nombre, id] : casos)
                QTest::addRow("%s, %s", qPrintable(lugar), nombre) << i << id;
        }
    }
    void tocarSinId()
    {
        QFETCH(int, lugar);
        QFETCH(Json, id);
        const LugarIdAdmin& l = lugaresIdAdmin().at(lugar);
        PantallaPrueba p;
        p.servidor().responderApi("GET", l.ruta, Guion::json(l.respuesta(id)));
        p.abrir(QString::fromLatin1(l.pagina), l.args, PantallaPrueba::equipo());
        // A text id names the row as it reads.
        QString nombre = QString::fromLatin1(l.control);
        // Only the queue's control, cola-peticion-, needs this: its name ends with the id itself.
        // A discarded id is no value, so null is turned into text in its place.
        if (nombre.endsWith(QLatin1Char('-')))
            nombre += json::comoTexto(id.is_discarded() ? Json() : id);
        idsIlegibles::pulsarSinEfecto(p, nombre);
        QVERIFY(falsas->abiertas().isEmpty());
        QVERIFY(p.soltar());
    }

    // Merging: the other account picked in the list is never posted without an id that reads.
    void juntarSinId_data()
    {
        QTest::addColumn<Json>("id");
        for (const auto& [nombre, id] : idsIlegibles::casos())
            QTest::newRow(nombre) << id;
    }
    void juntarSinId()
    {
        QFETCH(Json, id);
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/admin/cuentas/21",
                                  Guion::json(Json::parse(R"({"ok":true,"cuenta":{"id":21,"nombre":"Bar","personas":[],"servicios":[]}})")));
        p.servidor().responderApi("GET", "/admin/cuentas", Guion::json(conIdAdmin(R"({"ok":true,"cuentas":[{"nombre":"Bar bis"}]})", {"cuentas", "#0"}, id)));
        // Answered with success though no such request is expected: were one sent, it would be
        // counted below and not fail for want of an answer.
        p.servidor().responderApi("POST", "/admin/cuentas/21/juntar", Guion::json({{"ok", true}}));
        p.abrir(QStringLiteral("AdminCuentaPagina"), Json{{"id", 21}}, PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("admin-cuenta-juntar")));
        p.control<QPushButton>(QStringLiteral("admin-cuenta-juntar"))->click();
        // The list has to be on top before its row is pressed; until then the account page is
        // still there.
        QTRY_COMPARE(p.arriba()->objectName(), QStringLiteral("AdminCuentasPagina"));
        idsIlegibles::pulsarSinEfecto(p, QStringLiteral("admin-lista-cuentas"));
        QVERIFY(p.servidor().recibidasDe("POST", "/admin/cuentas/21/juntar").isEmpty());
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaIdsAdmin)
#include "prueba_ids_admin.moc"
