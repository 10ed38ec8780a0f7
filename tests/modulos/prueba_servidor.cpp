/*
 * Checks the requests that the modulos functions build, and what they give back for a prepared
 * answer. Each row of the table holds the expected request, the answer and a lambda making the
 * call through the Api it receives; the table reaches the base class through the casos() override.
 * The bodies are compared as exact text, so a change in key order, number format or trimming shows
 * up here. Two slots add what the table does not cover: the name of the downloaded file and an
 * answer of the wrong shape.
 */
#include <QtTest>

#include "pantallas/modulos/servidor.h"
#include "tabla_llamadas.h"

namespace {

// Stands in most rows both as the server's answer and as the expected result, which states that
// those functions hand the answer back unchanged.
const Json kOkModulos = Json{{"ok", true}};

} // namespace

// Every server call of the time clock: method, path with its encoded query and id segments, and the
// body's bytes with its keys in order; the multipart mark with its one picture.
class PruebaServidorModulos : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override
    {
        // The week's answer is a map with more than "ok", so the row also shows that the other
        // keys get through.
        const Json semana = Json{{"ok", true}, {"manda", true}};
        // The shift crosses midnight on purpose: start and end must each carry their own date,
        // "2025-05-05 22:00" and "2025-05-06 06:00", without seconds or zone.
        const QDateTime inicio(QDate(2025, 5, 5), QTime(22, 0));
        const QDateTime fin(QDate(2025, 5, 6), QTime(6, 0));
        // Each row reads: name, method, path, body, answer, expected result and call; "marcar con
        // foto" adds the multipart parts and leaves the body empty, with "hecho" and "i" sent as
        // the texts "1" and "2". A POST with nothing to say still sends "{}". Optional keys appear
        // only when they matter: "forzar" is absent when false, "local_id" when no place is given,
        // and llegadaPedido sends either "mas" or "hora". Whole numbers carry no decimals: a stock
        // change of -1 is written -1, not -1.0.
        return {
            {"semana", {"GET", "/negocio/equipo?semana=2025-05-05", {}, semana, semana,
                        [](Api& a) { return modulos::equipo(a, QDate(2025, 5, 5)); }}},
            {"fichar vacío", {"POST", "/negocio/fichar", "{}", kOkModulos, kOkModulos,
                              [](Api& a) { return modulos::fichar(a, Json::object()); }}},
            {"turno", {"POST", "/negocio/turnos", R"({"user_id":7,"inicio":"2025-05-05 22:00","fin":"2025-05-06 06:00"})", kOkModulos,
                       kOkModulos, [inicio, fin](Api& a) { return modulos::ponerTurno(a, {7, inicio, fin, false}); }}},
            {"turno forzado", {"POST", "/negocio/turnos",
                               R"({"user_id":7,"inicio":"2025-05-05 22:00","fin":"2025-05-06 06:00","forzar":true})", kOkModulos,
                               kOkModulos, [inicio, fin](Api& a) { return modulos::ponerTurno(a, {7, inicio, fin, true}); }}},
            {"quitar turno", {"POST", "/negocio/turnos/31/borrar", "{}", kOkModulos, kOkModulos,
                              [](Api& a) { return modulos::quitarTurno(a, 31); }}},
            {"pedir cambio", {"POST", "/negocio/turnos/31/cambio", R"({"a_user_id":8})", kOkModulos, kOkModulos,
                              [](Api& a) { return modulos::pedirCambio(a, 31, 8); }}},
            {"rechazar cambio", {"POST", "/negocio/cambios/4", R"({"si":false})", kOkModulos, kOkModulos,
                                 [](Api& a) { return modulos::decidirCambio(a, 4, false); }}},
            {"libres completos", {"POST", "/negocio/dias-libres",
                                  R"({"desde":"2025-05-06","hasta":"2025-05-08","tipo":"vacaciones","nota":"boda","user_id":9})",
                                  kOkModulos, kOkModulos,
                                  [](Api& a) {
                                      // The note is trimmed, "  boda " to "boda", and the person's
                                      // id closes the body. Both dates go without an hour, and the
                                      // last day is the one given, not the day after.
                                      return modulos::pedirLibres(a, {QDate(2025, 5, 6), QDate(2025, 5, 8), QStringLiteral("vacaciones"),
                                                                      QStringLiteral("  boda "), 9});
                                  }}},
            {"libres sin nota ni persona", {"POST", "/negocio/dias-libres", R"({"desde":"2025-05-06","hasta":"2025-05-06","tipo":"libre"})",
                                            kOkModulos, kOkModulos,
                                            [](Api& a) {
                                                // A note of only spaces counts as none and its key
                                                // is left out, as is user_id when no person is
                                                // given. A single day still sends both ends, with
                                                // the same date. The reason in decidirLibres follows
                                                // the same rule: " inventario " is sent trimmed, and
                                                // a blank one leaves only "si".
                                                return modulos::pedirLibres(a, {QDate(2025, 5, 6), QDate(2025, 5, 6), QStringLiteral("libre"),
                                                                                QStringLiteral("   "), std::nullopt});
                                            }}},
            {"anular libres", {"POST", "/negocio/dias-libres/12/anular", "{}", kOkModulos, kOkModulos,
                               [](Api& a) { return modulos::anularLibres(a, 12); }}},
            {"rechazar libres con motivo", {"POST", "/negocio/dias-libres/12", R"({"si":false,"motivo":"inventario"})", kOkModulos,
                                            kOkModulos, [](Api& a) { return modulos::decidirLibres(a, 12, false, QStringLiteral(" inventario ")); }}},
            {"rechazar libres con motivo en blanco", {"POST", "/negocio/dias-libres/12", R"({"si":false})", kOkModulos, kOkModulos,
                                                     [](Api& a) { return modulos::decidirLibres(a, 12, false, QStringLiteral("   ")); }}},
            {"nueva lista", {"POST", "/negocio/listas",
                             R"({"nombre":"Apertura","momento":"cierre","items":[{"texto":"Barrer"},{"texto":"Cerrar caja"}]})", kOkModulos,
                             kOkModulos,
                             [](Api& a) {
                                 // The list's name is trimmed before it is sent. Each task is
                                 // wrapped in a map of its own under "texto", and the tasks keep
                                 // the order given.
                                 return modulos::nuevaLista(a, QStringLiteral(" Apertura "), QStringLiteral("cierre"),
                                                            {QStringLiteral("Barrer"), QStringLiteral("Cerrar caja")});
                             }}},
            {"quitar lista", {"POST", "/negocio/listas/3/borrar", "{}", kOkModulos, kOkModulos,
                              [](Api& a) { return modulos::quitarLista(a, 3); }}},
            {"marcar", {"POST", "/negocio/listas/3/marcar", R"({"i":2,"hecho":false})", kOkModulos, kOkModulos,
                        [](Api& a) { return modulos::marcarTarea(a, 3, 2, false); }}},
            {"marcar con foto", {"POST", "/negocio/listas/3/marcar", {}, kOkModulos, kOkModulos,
                                 [](Api& a) { return modulos::marcarConFoto(a, 3, 2, Adjunto{QStringLiteral("foto1.png"), "PNG"}); },
                                 {{QStringLiteral("hecho"), std::nullopt, "1"},
                                  {QStringLiteral("i"), std::nullopt, "2"},
                                  {QStringLiteral("foto"), QStringLiteral("foto1.png"), "PNG"}}}},
            {"fijar sitio de un local", {"POST", "/negocio/sitio-fichaje", R"({"lat":41.5,"lng":2.25,"radio":300,"local_id":"principal"})",
                                         kOkModulos, kOkModulos,
                                         [](Api& a) { return modulos::fijarSitio(a, 41.5, 2.25, 300, QStringLiteral("principal")); }}},
            {"fijar sitio del negocio", {"POST", "/negocio/sitio-fichaje", R"({"lat":41.5,"lng":2.25,"radio":150})", kOkModulos, kOkModulos,
                                         [](Api& a) { return modulos::fijarSitio(a, 41.5, 2.25, 150, std::nullopt); }}},
            {"quitar sitio", {"POST", "/negocio/sitio-fichaje/quitar", R"({"local_id":"principal"})", kOkModulos, kOkModulos,
                              [](Api& a) { return modulos::quitarSitio(a, QStringLiteral("principal")); }}},
            {"a mano", {"POST", "/negocio/fichajes", R"({"user_id":9,"tipo":"salida","at":"2025-05-05 18:30","nota":""})", kOkModulos,
                        kOkModulos,
                        [](Api& a) {
                            // Here a blank note is trimmed and still sent as an empty text, unlike
                            // in pedirLibres, where the key disappears. The time goes in the same
                            // format as the shifts, down to the minute.
                            return modulos::apuntarFichaje(a, 9, QStringLiteral("salida"), QDateTime(QDate(2025, 5, 5), QTime(18, 30)),
                                                           QStringLiteral("  "));
                        }}},
            {"pedidos", {"GET", "/negocio/pedidos", {}, kOkModulos, kOkModulos, [](Api& a) { return modulos::pedidos(a); }}},
            {"estado del pedido", {"POST", "/negocio/pedidos/9/estado", R"({"estado":"listo"})", kOkModulos, kOkModulos,
                                   [](Api& a) { return modulos::estadoPedido(a, 9, QStringLiteral("listo")); }}},
            {"llegada más tarde", {"POST", "/negocio/pedidos/9/llegada", R"({"mas":20})", kOkModulos, kOkModulos,
                                   [](Api& a) { return modulos::llegadaPedido(a, 9, 20, {}); }}},
            {"llegada a una hora", {"POST", "/negocio/pedidos/9/llegada", R"({"hora":"21:05"})", kOkModulos, kOkModulos,
                                    [](Api& a) { return modulos::llegadaPedido(a, 9, std::nullopt, QStringLiteral("21:05")); }}},
            {"llegando", {"POST", "/negocio/pedidos/9/llegando", "{}", kOkModulos, kOkModulos,
                          [](Api& a) { return modulos::llegandoPedido(a, 9); }}},
            {"mostrador", {"GET", "/negocio/mostrador", {}, kOkModulos, kOkModulos, [](Api& a) { return modulos::mostrador(a); }}},
            {"cita", {"POST", "/reservas/3", R"({"estado":"no_vino"})", kOkModulos, kOkModulos,
                      [](Api& a) { return modulos::estadoReserva(a, 3, QStringLiteral("no_vino")); }}},
            {"producto nuevo", {"POST", "/negocio/stock", R"({"nombre":"Pan","unidad":"kg","minimo":0,"cantidad":1.5})", kOkModulos,
                                kOkModulos,
                                [](Api& a) { return modulos::guardarProducto(a, std::nullopt, QStringLiteral(" Pan "), QStringLiteral("kg "), 0, 1.5); }}},
            {"producto cambiado", {"POST", "/negocio/stock/4", R"({"nombre":"Pan","unidad":"ud","minimo":2.5})", kOkModulos, kOkModulos,
                                   [](Api& a) { return modulos::guardarProducto(a, 4, QStringLiteral("Pan"), QStringLiteral("ud"), 2.5, 9); }}},
            {"mover stock", {"POST", "/negocio/stock/4/mover", R"({"cambio":-1})", kOkModulos, kOkModulos,
                             [](Api& a) { return modulos::moverStock(a, 4, -1); }}},
            {"mover stock decimal", {"POST", "/negocio/stock/4/mover", R"({"cambio":1.5})", kOkModulos, kOkModulos,
                                     [](Api& a) { return modulos::moverStock(a, 4, 1.5); }}},
            {"borrar producto", {"POST", "/negocio/stock/4/borrar", "{}", kOkModulos, kOkModulos,
                                 [](Api& a) { return modulos::borrarProducto(a, 4); }}},
            {"historial", {"GET", "/negocio/stock/4/historial", {}, kOkModulos, kOkModulos, [](Api& a) { return modulos::historialStock(a, 4); }}},
            {"local nuevo", {"POST", "/negocio/locales", R"({"nombre":"Playa","direccion":"","telefono":"977 00 00 00"})", kOkModulos, kOkModulos,
                             [](Api& a) {
                                 // Without an id the place is created at "/negocio/locales"; with
                                 // one, the id joins the path, as in "/negocio/locales/2". The
                                 // three texts are trimmed and all of them are sent, even when
                                 // empty. guardarProducto chooses its path in the same way, but
                                 // sends "cantidad" only on creation: the 9 passed when changing
                                 // product 4 does not appear in its body.
                                 return modulos::guardarLocal(a, std::nullopt, QStringLiteral(" Playa "), QStringLiteral("  "),
                                                              QStringLiteral("977 00 00 00 "));
                             }}},
            {"local cambiado", {"POST", "/negocio/locales/2", R"({"nombre":"Playa","direccion":"Mar 1","telefono":""})", kOkModulos, kOkModulos,
                                [](Api& a) { return modulos::guardarLocal(a, 2, QStringLiteral("Playa"), QStringLiteral("Mar 1"), {}); }}},
            {"quitar local", {"POST", "/negocio/locales/2/quitar", "{}", kOkModulos, kOkModulos,
                              [](Api& a) { return modulos::quitarLocal(a, 2); }}},
            {"registro del mes", {"GET", "/negocio/equipo/informe?mes=2025-05%2F1&formato=csv", {}, "a;b", "\"a;b\"",
                                  [](Api& a) { return comoJson(a.descargar(modulos::rutaRegistro(QStringLiteral("2025-05/1")))); }}},
        };
    }

private Q_SLOTS:
    // The month goes into the file name as it is. In the path it is encoded instead: the table's
    // last row uses "2025-05/1" so that the slash must become %2F. That row's answer is plain
    // text, not Json, so comoJson turns a;b into a quoted Json string for the comparison.
    void nombreDelRegistro() { QCOMPARE(modulos::nombreRegistro(QStringLiteral("2025-05")), QStringLiteral("registro-jornada-2025-05.csv")); }

    // An answer that is not a map never reaches the page as its data.
    void semanaRota()
    {
        // The array is valid Json, so it is its type and not its syntax that has to be refused.
        // The call is found by its row name: renaming "semana" in the table means changing it here
        // too.
        comprobarRespuestaRota(*e, casoLlamada(casos(), QStringLiteral("semana")), Json::array({1, 2}));
    }
};

// The main function made here runs this class's slots and those inherited from its base. The moc
// include must come after the class, since that code refers to it.
QTEST_MAIN(PruebaServidorModulos)
#include "prueba_servidor.moc"
