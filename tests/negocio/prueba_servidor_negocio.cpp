/*
 * Checks the requests that the functions of the negocio namespace send and what they make of the
 * answers. The simple calls are rows of the table that casos() hands to the base class, one
 * request each. The tests written out below cover what a row does not show: failures that are
 * turned into a value or passed on, a call made of two requests in order, and a file upload. Those
 * script e->servidor first, run the call to its end with terminar(), and then look at its value or
 * failure and at the requests received.
 */
#include <QtTest>

#include "api.h"
#include "pantallas/negocio/servidor.h"
#include "soporte.h"
#include "tabla_llamadas.h"

namespace {

// The answer for rows where only the request matters. Calls that give back the JSON return it
// unchanged, the CSV ones return its text as it came, and those with no result are written "nada"
// in the table.
const Json kOkNegocio = Json{{"ok", true}};

// Builds a filter in one expression, for use inside the lambdas of the table. A {} means no value
// for tipo and cuenta and an empty string for buscar, and each of these leaves its key out of the
// path; estado goes in all the paths here, as "abiertos" when the filter is left at its default.
negocio::FiltroContactos filtroNegocio(QString estado, std::optional<QString> tipo, QString buscar, std::optional<qint64> cuenta)
{
    // The values are matched by position, so their order has to stay that of the fields in
    // FiltroContactos.
    return {std::move(estado), std::move(tipo), std::move(buscar), cuenta};
}

} // namespace

// Every call of the business area: method, path with its query, body bytes.
class PruebaServidorNegocio : public PruebaTablaLlamadas {
    Q_OBJECT
    TablaLlamadas casos() const override
    {
        // A row is its name and then the method, the path with its query, the body sent, the
        // server's answer, the expected result and the call. A GET has an empty body, while a POST
        // with nothing to say still sends "{}". Blanks are encoded in two ways, and the rows hold
        // both: the contact search and the ticket period write "+", the client search writes
        // "%20". An id placed in the path has its "/" written as "%2F", so "a/b" stays one
        // segment.
        const Json lista{{"ok", true}, {"contactos", Json::array()}};
        return {
            {"hub propio", {"GET", "/negocio", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::hub(a, std::nullopt); }}},
            {"hub de una cuenta", {"GET", "/negocio?cuenta=7", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::hub(a, 7); }}},
            {"quitar el aviso",
             {"POST", "/servicios/101/aviso/quitar", "{}", kOkNegocio, "nada", [](Api& a) { return comoJson(negocio::quitarAviso(a, 101)); }}},
            {"contactos por defecto",
             {"GET", "/contactos?estado=abiertos", "", lista, lista,
              [](Api& a) { return negocio::contactos(a, negocio::rutaContactos({})); }}},
            {"contactos de una cuenta",
             {"GET", "/contactos?estado=abiertos&cuenta=7", "", lista, lista,
              [](Api& a) { return negocio::contactos(a, negocio::rutaContactos(filtroNegocio("abiertos", {}, {}, 7))); }}},
            // The keys in their order; a blank is "+", and "+", "&" and "=" stay inside the value.
            {"contactos con todo",
             {"GET", "/contactos?estado=nuevo&tipo=pedido&buscar=Ana+Mar%C3%ADa+%26+co%2B%3D1&cuenta=7", "", lista, lista,
              [](Api& a) {
                  // The blanks become "+", so the real plus sign must go as "%2B" or it would be
                  // read back as a blank. The "í" is two bytes in UTF-8, hence "%C3%AD", and the
                  // "&" goes as "%26" so that it does not start a new key.
                  return negocio::contactos(
                      a, negocio::rutaContactos(filtroNegocio("nuevo", QStringLiteral("pedido"), QStringLiteral("Ana María & co+=1"), 7)));
              }}},
            {"contactos de un tipo",
             {"GET", "/contactos?estado=todos&tipo=reserva", "", lista, lista,
              [](Api& a) {
                  // No search and no account: the path ends after tipo, with no empty "buscar=" or
                  // "cuenta=".
                  return negocio::contactos(a, negocio::rutaContactos(filtroNegocio("todos", QStringLiteral("reserva"), {}, {})));
              }}},
            {"CSV propio", {"GET", "/contactos.csv", "", kOkNegocio, kOkNegocio.dump(),
                            [](Api& a) { return comoJson(negocio::csvContactos(a, std::nullopt)); }}},
            {"CSV de una cuenta", {"GET", "/contactos.csv?cuenta=7", "", kOkNegocio, kOkNegocio.dump(),
                                   [](Api& a) { return comoJson(negocio::csvContactos(a, 7)); }}},
            {"estado",
             {"POST", "/contactos/9", R"({"estado":"contestado"})", kOkNegocio, "nada",
              [](Api& a) { return comoJson(negocio::estadoContacto(a, 9, QStringLiteral("contestado"))); }}},
            {"nota",
             {"POST", "/contactos/9", "{\"nota\":\"Llamar el lunes \\\"sin falta\\\"\"}", kOkNegocio, "nada",
              [](Api& a) { return comoJson(negocio::notaContacto(a, 9, QStringLiteral("Llamar el lunes \"sin falta\""))); }}},
            {"bandeja del negocio", {"GET", "/negocio/bandeja", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::bandeja(a); }}},
            // The id goes as text to "proponer" and "hecho", as a number to "responder".
            {"proponer",
             {"POST", "/negocio/bandeja/proponer", R"({"tipo":"contacto","id":"12"})", {{"ok", true}, {"texto", "Hola"}}, "Hola",
              [](Api& a) { return comoJson(negocio::proponer(a, QStringLiteral("contacto"), 12)); }}},
            {"proponer sin texto",
             {"POST", "/negocio/bandeja/proponer", R"({"tipo":"resena","id":"g-1"})", kOkNegocio, "",
              [](Api& a) { return comoJson(negocio::proponer(a, QStringLiteral("resena"), "g-1")); }}},
            {"responder",
             {"POST", "/negocio/bandeja/responder", R"({"id":12,"texto":"Hola"})", kOkNegocio, "nada",
              [](Api& a) { return comoJson(negocio::responderCorreo(a, 12, QStringLiteral("Hola"))); }}},
            {"hecho",
             {"POST", "/negocio/bandeja/hecho", R"({"tipo":"resena","id":"g-1"})", kOkNegocio, "nada",
              [](Api& a) { return comoJson(negocio::atendido(a, QStringLiteral("resena"), "g-1")); }}},
            {"bandeja del equipo", {"GET", "/equipo/bandeja?refrescar=1", "", kOkNegocio, kOkNegocio,
                                    [](Api& a) { return negocio::bandejaEquipo(a); }}},
            // The id goes as the item holds it; the key order is origen, id, accion, texto.
            {"externa",
             {"POST", "/equipo/bandeja/externa", R"({"origen":"whatsapp","id":34655,"accion":"enviar","texto":"Hola"})", kOkNegocio,
              kOkNegocio, [](Api& a) {
                  // The item holds id before origen, yet the expected body starts with origen: the
                  // order is that of the call and not of the item. The id 34655 stays a number,
                  // without quotes.
                  return negocio::externaBandeja(a, Json{{"id", 34655}, {"origen", "whatsapp"}}, QStringLiteral("enviar"), QStringLiteral("Hola"));
              }}},
            {"web con signos",
             {"POST", "/equipo/bandeja/web/a%2Fb%3F", R"({"accion":"leido"})", kOkNegocio, kOkNegocio,
              [](Api& a) { return negocio::webBandeja(a, "a/b?", QStringLiteral("leido")); }}},
            {"borrar",
             {"POST", "/contactos/9/borrar", "{}", kOkNegocio, "nada", [](Api& a) { return comoJson(negocio::borrarContacto(a, 9)); }}},
            {"respuestas de una cuenta", {"GET", "/negocio/respuestas?cuenta=7", "", kOkNegocio, kOkNegocio,
                                          [](Api& a) { return negocio::respuestas(a, 7); }}},
            {"guardar respuestas",
             {"POST", "/negocio/respuestas", R"({"auto":{"activa":true,"texto":" "},"plantillas":[]})", kOkNegocio, "nada",
              [](Api& a) {
                  // The single blank in "texto" goes as it is, untrimmed, and an empty list goes
                  // as "[]" and is not left out. With no account, neither the path nor the body
                  // mentions "cuenta".
                  return comoJson(negocio::guardarRespuestas(a, std::nullopt, Json{{"auto", {{"activa", true}, {"texto", " "}}}, {"plantillas", Json::array()}}));
              }}},
            {"agenda", {"GET", "/negocio/agenda?desde=2026-03-07&dias=14", "", kOkNegocio, kOkNegocio,
                        [](Api& a) { return negocio::agenda(a, QDate(2026, 3, 7)); }}},
            {"tickets", {"GET", "/negocio/tickets", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::tickets(a, std::nullopt); }}},
            // The period is a query value: encoded.
            {"tickets de un periodo", {"GET", "/negocio/tickets?periodo=2026+T1%26x%3D1", "", kOkNegocio, kOkNegocio,
                                       [](Api& a) { return negocio::tickets(a, QStringLiteral("2026 T1&x=1")); }}},
            {"revisar ticket",
             {"POST", "/negocio/tickets/5", R"({"proveedor":"Harinas","base":12.5})", kOkNegocio, "nada",
              [](Api& a) { return comoJson(negocio::guardarTicket(a, 5, Json{{"proveedor", "Harinas"}, {"base", 12.5}})); }}},
            {"quitar ticket", {"POST", "/negocio/tickets/5/borrar", "{}", kOkNegocio, "nada",
                               [](Api& a) { return comoJson(negocio::borrarTicket(a, 5)); }}},
            {"mis clientes", {"GET", "/negocio/clientes", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::misClientes(a, {}); }}},
            {"mis clientes buscados", {"GET", "/negocio/clientes?q=Ana%20Mar%C3%ADa%26co%2B1", "", kOkNegocio, kOkNegocio,
                                       [](Api& a) { return negocio::misClientes(a, QStringLiteral("Ana María&co+1")); }}},
            {"CSV de mis clientes", {"GET", "/negocio/clientes.csv", "", kOkNegocio, kOkNegocio.dump(),
                                     [](Api& a) { return comoJson(negocio::csvMisClientes(a)); }}},
            // A text id from the server is one path segment.
            {"mi cliente", {"GET", "/negocio/clientes/a%2Fb", "", kOkNegocio, kOkNegocio,
                            [](Api& a) { return negocio::miCliente(a, QStringLiteral("a/b")); }}},
            {"nota de mi cliente", {"POST", "/negocio/clientes/31/nota", R"({"nota":""})", kOkNegocio, "nada",
                                    [](Api& a) { return comoJson(negocio::notaMiCliente(a, QStringLiteral("31"), {})); }}},
            {"objetivos", {"GET", "/negocio/objetivos", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::objetivos(a); }}},
            {"guardar objetivos",
             {"POST", "/negocio/objetivos", R"({"mes":"2026-11","metas":{"ventas":1500,"nota":4.5}})", kOkNegocio, "nada",
              [](Api& a) { return comoJson(negocio::guardarObjetivos(a, QStringLiteral("2026-11"), Json{{"ventas", 1500}, {"nota", 4.5}})); }}},
            {"promociones", {"GET", "/negocio/promociones", "", kOkNegocio, kOkNegocio, [](Api& a) { return negocio::promociones(a); }}},
            {"parar promoción", {"POST", "/negocio/promociones/a%2Fb/parar", "{}", kOkNegocio, "nada",
                                 [](Api& a) { return comoJson(negocio::pararPromocion(a, QStringLiteral("a/b"))); }}},
            {"horarios especiales", {"GET", "/negocio/horarios-especiales", "", kOkNegocio, kOkNegocio,
                                     [](Api& a) { return negocio::horariosEspeciales(a); }}},
            {"quitar horario", {"POST", "/negocio/horarios-especiales/9/borrar", "{}", kOkNegocio, "nada",
                                [](Api& a) { return comoJson(negocio::quitarHorarioEspecial(a, QStringLiteral("9"))); }}},
            {"borrar mi cliente", {"POST", "/negocio/clientes/31/borrar", "{}", kOkNegocio, "nada",
                                   [](Api& a) { return comoJson(negocio::borrarMiCliente(a, QStringLiteral("31"))); }}},
        };
    }

private Q_SLOTS:
    // A 404 is the server without contacts yet; any other failure is the loader's.
    void contactos404EsNoDisponible()
    {
        // Scripted without the query, though the request carries "?estado=abiertos".
        e->servidor.responderApi("GET", "/contactos", Guion::json({{"ok", false}}, 404));
        auto fin = terminar(negocio::contactos(*e->api, negocio::rutaContactos({})));
        // Has to come before fin.valor is read, which holds something only when the call ended
        // well.
        QVERIFY_BIEN(fin);
        // The server's own body does not come through: the result is just the one key
        // "disponible", set to false.
        QCOMPARE(fin.valor->dump(), Json({{"disponible", false}}).dump());

        // The same path is scripted again, and the new answer replaces the 404 for the second
        // call.
        e->servidor.responderApi("GET", "/contactos", Guion::json({{"ok", false}, {"error", "No puedes verlos."}}, 403));
        auto prohibido = terminar(negocio::contactos(*e->api, negocio::rutaContactos({})));
        // The type matters as well as the failure: it must be an ApiError, which is also what
        // makes it possible to read the code in the next line.
        QVERIFY(prohibido.fallo<ApiError>());
        // The HTTP status reaches the caller, so a 403 can be told from other failures.
        QCOMPARE(prohibido.fallo<ApiError>()->codigo, 403);
    }

    // One contact is its GET and then its notices marked read; a failing notices call does not fail it.
    void contactoYSusAvisos_data()
    {
        // The column is the status of the notices call only; the contact itself loads well in both
        // rows.
        QTest::addColumn<int>("estadoAvisos");
        QTest::newRow("avisos bien") << 200;
        QTest::newRow("avisos mal") << 500;
    }
    void contactoYSusAvisos()
    {
        QFETCH(int, estadoAvisos);
        e->servidor.responderApi("GET", "/contactos/9", Guion::json({{"ok", true}, {"contacto", {{"id", 9}}}}));
        // "ok" follows the status, so the 500 row fails by both signs and the 200 row by neither.
        e->servidor.responderApi("POST", "/avisos/leidos", Guion::json({{"ok", estadoAvisos == 200}, {"sin_leer", 4}}, estadoAvisos));
        auto fin = terminar(negocio::contacto(*e->api, 9));
        QVERIFY_BIEN(fin);
        // The result is the answer to the first request, with the contact still under its
        // "contacto" key; "sin_leer" from the second is not what comes back.
        QCOMPARE(json::entero(json::mapa(*fin.valor, "contacto"), "id"), 9);
        const QList<Recibida>& r = e->servidor.recibidas();
        // Exactly two in both rows, so a failed notices call is not tried again.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].metodo, QByteArray("GET"));
        // Position in the list is order of arrival: the contact is asked for first, and its
        // notices are marked only afterwards.
        QCOMPARE(r[0].rutaApi(), QStringLiteral("/contactos/9"));
        QCOMPARE(r[1].rutaApi(), QStringLiteral("/avisos/leidos"));
        // The contact id travels in the body as a number, not in the path.
        QCOMPARE(r[1].cuerpo, QByteArray(R"({"contacto":9})"));
    }

    // A ticket goes in one multipart part named "archivo", with no other field.
    void subirTicket()
    {
        // The path is the one that lists tickets with GET; only the method tells an upload from a
        // listing.
        e->servidor.responderApi("POST", "/negocio/tickets", Guion::json({{"ok", true}}));
        // The name has a blank in it and must arrive unchanged. The content is four plain letters,
        // not a real image, so the bytes have to be passed on as they are.
        auto fin = terminar(negocio::subirTicket(*e->api, Adjunto{QStringLiteral("ticket 1.jpg"), "JPEG"}));
        QVERIFY_BIEN(fin);
        const Recibida r = e->servidor.recibidasDe("POST", QStringLiteral("/negocio/tickets")).first();
        // A single part also means that no text field goes along with the file.
        QCOMPARE(r.partes.size(), 1);
        QCOMPARE(r.partes.first().nombre, QStringLiteral("archivo"));
        // The file name is optional in a received part, so the comparison checks both that it is
        // there and what it says.
        QCOMPARE(r.partes.first().archivo, std::optional<QString>(QStringLiteral("ticket 1.jpg")));
        QCOMPARE(r.partes.first().bytes, QByteArray("JPEG"));
    }

    // A contact that fails to load marks nothing read.
    void contactoQueFallaNoMarca()
    {
        // Only the contact is scripted, because the notices call must not be made at all in this
        // case.
        e->servidor.responderApi("GET", "/contactos/9", Guion::json({{"ok", false}}, 403));
        auto fin = terminar(negocio::contacto(*e->api, 9));
        // Unlike a 404 on the list of contacts, this failure is not turned into a value.
        QVERIFY(fin.fallo<ApiError>());
        // Looked at once the call has ended. Together with contactoYSusAvisos this fixes the rule:
        // notices are marked read only after a contact that loaded.
        QVERIFY(e->servidor.recibidasDe("POST", QStringLiteral("/avisos/leidos")).isEmpty());
    }
};

QTEST_MAIN(PruebaServidorNegocio)
#include "prueba_servidor_negocio.moc"
