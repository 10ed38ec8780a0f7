/*
 * Checks the demonstration mode, in which ServidorDemo answers the panel's requests from JSON data
 * sets. The tests go from the inside out: the text passes that move dates and fill in facts, then
 * a server built from small texts, then the network client it creates, and then an Api over the
 * packaged data. Later tests open a second session with a pass and look at the data files
 * themselves. The shared fixture loads with the data's own day as today, so its dates stand still
 * and answers compare word for word. Replies finish through the event loop, so a test has to wait
 * before it reads one.
 */
#include <QtTest>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include "api.h"
#include "datos_prueba.h"
#include "demo/demo.h"
#include "json.h"
#include "preferencias.h"
#include "soporte.h"
#include "ver_como.h"


namespace {

const QByteArray kDatos = R"({
  "/yo": {"ok": true, "sin_leer": 2, "usuario": {"id": 1, "nombre": "Lucía Pérez", "rol": "cliente"}},
  "/inicio": {"servicios": [], "peticiones": [], "fallidos": [{"servicio": "Web"}], "hoy": "2026-11-24"},
  "/contactos?estado=nuevo": {"cual": "nuevos"},
  "/contactos?estado=todos": {"cual": "todos"},
  "/citas": {"cual": "sin consulta"},
  "/citas?dia=2026-11-25": {"cual": "del día"},
  "/buscar?q=pan+de+centeno": {"cual": "centeno"}
})";

// Handed to the server apart from the data set. The answer to "/app" comes from here, and a test
// compares its "windows" object whole.
const QByteArray kInfo = R"({"/app": {"windows": {"ultima": "1.28.0", "publicada": "2026-11-24"}}})";

// Date shifting cases; a missing expectation means the text must stay as it is.
struct CasoFecha {
    // Becomes the row name in the test's output.
    const char* nombre;
    QDate hoy;
    // Raw bytes rather than parsed JSON, so a case may hold text that is cut off in the middle of
    // a string.
    const char* texto;
    const char* esperado;
};

// The first is the day on which nothing moves; the other two shift days by one and by two. They
// stand above the table because objects at namespace scope in one file are initialised in the
// order they are written.
const QDate d24(2026, 11, 24), d25(2026, 11, 25), d26(2026, 11, 26);

// Three shifts are at work, all counted from 2026-11-24. Full dates move by days: d26 is two days
// on, so 2026-11-20 becomes 2026-11-22. Bare months move by months: March 2027 is four after
// November 2026, so 2026-06 becomes 2026-10. Quarters move by quarters: 2027-T1 is one after
// 2026-T4, so 2026-T3 becomes 2026-T4. A moved time loses its fraction of a second but keeps its
// zone as written. Rows that end in nullptr list near misses that must come through untouched.
const CasoFecha kCasosFecha[] = {
    {"el día de los datos no cambia nada", d24, R"(["2026-11-20","2026-11-24T18:00:00.250Z"])", nullptr},
    {"fecha, dos días", d26, R"({"f":"2026-11-20"})", R"({"f":"2026-11-22"})"},
    {"con zona", d25, R"("2026-11-24T18:00:00+01:00")", R"("2026-11-25T18:00:00+01:00")"},
    {"fracción y Z", d25, R"("2026-11-24T18:00:00.250Z")", R"("2026-11-25T18:00:00Z")"},
    {"zona negativa", d25, R"("2026-11-30T23:30:00-03:30")", R"("2026-12-01T23:30:00-03:30")"},
    {"sin zona, fracción fuera", d25, R"("2026-11-24T09:05:07.5")", R"("2026-11-25T09:05:07")"},
    {"hacia atrás", QDate(2026, 11, 20), R"("2026-11-24")", R"("2026-11-20")"},
    {"fin de mes y de año", QDate(2026, 12, 1), R"(["2026-12-25","2026-02-28"])", R"(["2027-01-01","2026-03-07"])"},
    // Across daylight saving: whole calendar days, and the wall-clock time stays.
    {"cambio de hora", QDate(2027, 4, 1), R"(["2026-10-20","2026-11-24T18:00:00","2026-11-24T18:00:00+01:00"])",
     R"(["2027-02-25","2027-04-01T18:00:00","2027-04-01T18:00:00+01:00"])"},
    {"claves también", d25, R"({"2026-11-24":[1]})", R"({"2026-11-25":[1]})"},
    // An appointment of the agency lands on a working day away from today: ahead on the Monday after the
    // weekend it moved onto, behind on the Friday before it.
    {"una cita en laborable", d26, R"(["{laborable:2026-11-26T10:00:00+01:00}","{laborable:2026-11-20}"])",
     R"(["2026-11-30T10:00:00+01:00","2026-11-20"])"},
    // A slot offered for a meeting is a day and an hour apart by a blank.
    {"un hueco para una reunión", d26, R"(["2026-11-24 10:00"])", R"(["2026-11-26 10:00"])"},
    {"textos que parecen fechas", d26,
     R"(["2026-11-24 9:00","2026-02-30","2026-11-24T25:00:00","2026-11-24T10:00","2026-11-24T10:00:00+0100",)"
     R"("2026-11-24T10:00:00+25:00","Entrega 2026-11-24","2026-11-24x","20261124","2026-11-24T10:00:00.",)"
     R"("2026-11-24T10:00:60Z",2026,"2026-1-24"])",
     nullptr},
    // Escaped quotes inside a text are not the ends of a string.
    {"comillas escapadas", d26, "[\"a\\\"2026-11-24\",\"\\\"2026-11-24\\\"\"]", nullptr},
    {"texto roto al final", d26, R"(["2026-11-24","2026-11-)", R"(["2026-11-26","2026-11-)"},
    // Months move by whole months, so the data sets' month is today's and a chart's months stay in order.
    {"meses", QDate(2027, 3, 10), R"(["2026-06","2026-11","2027-01"])", R"(["2026-10","2027-03","2027-05"])"},
    {"meses hacia atrás", QDate(2026, 8, 2), R"({"2026-11":"2027-01"})", R"({"2026-08":"2026-10"})"},
    {"días del mismo mes", QDate(2026, 11, 30), R"(["2026-11","2026-11-24"])", R"(["2026-11","2026-11-30"])"},
    {"meses en un texto", QDate(2027, 3, 10), R"("Cuota de {mes:2026-11} · {Mes:2026-12} {año:2026-12}")",
     R"("Cuota de marzo · Abril 2027")"},
    {"meses cortos", QDate(2027, 3, 10), R"(["{mesCorto:2026-06}","{mesCorto:2026-09}"])", R"(["oct","ene"])"},
    {"meses en un texto, el mismo mes", d24, R"("{Mes:2026-11} y {mes:2027-01}")", R"("Noviembre y enero")"},
    {"textos que parecen meses", QDate(2027, 3, 10),
     R"(["2026-13","2026-1","2026-11x","2026/11","{mes:2026-13}","{mes 2026-11}","{MES:2026-11}"])", nullptr},
    // A day's marks follow the day as it moves by days: its number, weekday, month and year agree.
    {"días en un texto", QDate(2027, 3, 10),
     R"(["{Semana:2026-11-23} {día:2026-11-23}","{semana:2026-11-24}","{día:2026-11-10} de {mes:2026-11-10} de {año:2026-11-10}"])",
     R"(["Martes 9","miércoles","24 de febrero de 2027"])"},
    {"días en un texto, el mismo día", d24, R"("{Semana:2026-11-29} {día:2026-11-29}, {Mes:2026-12-01}")", R"("Domingo 29, Diciembre")"},
    {"tramos de días", d24,
     R"(["{días:2026-11-23/2026-11-29}","{días:2026-11-30/2026-12-06}","{días:2026-12-28/2027-01-03}","{días:2026-11-24/2026-11-24}"])",
     R"(["23 – 29 de noviembre","30 de noviembre – 6 de diciembre","28 de diciembre de 2026 – 3 de enero de 2027","24 de noviembre"])"},
    // Moved, a span may cross into another month.
    {"tramo movido", QDate(2026, 11, 30), R"("{días:2026-11-23/2026-11-29}")", R"("29 de noviembre – 5 de diciembre")"},
    {"textos que parecen días", QDate(2027, 3, 10),
     R"(["{día:2026-11}","{semana:2026-11}","{día:2026-02-30}","{días:2026-11-23}","{días:2026-11-29/2026-11-23}",)"
     R"("{días:2026-11-23/2026-11-2}","{Día:2026-11-23}","{t:2026-11-23}","{trimestre:2026-11-23}"])",
     nullptr},
    // A moment's marks tell its day and hour on this machine's clock (the tests run on Madrid's).
    {"horas y días de un momento", d25,
     R"(["{hora:2026-11-24T17:00:00+01:00}","{Semana:2026-11-26T23:30:00Z} {día:2026-11-26T23:30:00Z}","{hora:2026-11-24T09:05:00}"])",
     R"(["17:00","Sábado 28","09:05"])"},
    // A weekly figure ends on its weekday before the moved day; a feast keeps its day of the calendar.
    {"el domingo de antes", d25, R"(["{antes:7:2026-11-22}","{antes:7:2026-11-23}","{antes:1:2026-10-27}"])",
     R"(["2026-11-22","2026-11-22","2026-10-26"])"},
    {"el domingo de antes, otra semana", QDate(2026, 11, 30), R"("{antes:7:2026-11-23}")", R"("2026-11-29")"},
    {"fiestas", QDate(2026, 12, 16), R"(["{anual:01-05}","{anual:01-05T18:00:00+01:00}","{anual:12-16}"])",
     R"(["2027-01-05","2027-01-05T18:00:00+01:00","2026-12-16"])"},
    {"fiestas pasadas", QDate(2027, 1, 6), R"("{anual:01-05}")", R"("2028-01-05")"},
    {"textos que parecen momentos", d25,
     R"(["{hora:2026-11-24}","{hora:2026-11-24T25:00:00}","{antes:8:2026-11-23}","{antes:7:2026-11}","{anual:02-30}","{anual:2027-01-05}"])",
     nullptr},
    // Quarters move by whole quarters, so the data sets' quarter is today's and a list of them stays in order.
    {"trimestres", QDate(2027, 3, 10), R"(["2026-T4","2026-T3","2027-T1"])", R"(["2027-T1","2026-T4","2027-T2"])"},
    {"trimestres hacia atrás", QDate(2026, 8, 2), R"({"2026-T4":"2026-T1"})", R"({"2026-T3":"2025-T4"})"},
    {"el mismo trimestre", QDate(2026, 10, 1), R"(["2026-T4","2026-11"])", R"(["2026-T4","2026-10"])"},
    {"trimestres y años en un texto", QDate(2028, 1, 17),
     R"("{trimestre:2026-T4} de {año:2026-T4} · T{t:2026-T3} {año:2026-T3} · {trimestre:2026-T1} · Hasta {año:2027-11}")",
     R"("1.er trimestre de 2028 · T4 2027 · 2.º trimestre · Hasta 2029")"},
    {"textos que parecen trimestres", QDate(2027, 3, 10),
     R"(["2026-T5","2026-T0","2026-t4","2026T4","{trimestre:2026-11}","{t:2026-11}","{mes:2026-T4}","{t:2026-T9}"])", nullptr},
    // A path's query values move like whole values, so an answer keyed by one still matches the moved request.
    {"consultas", QDate(2027, 3, 10), R"({"/x?t=2026-T3&dia=2026-11-24&mes=2026-11&n=2026&q=":1})",
     R"({"/x?t=2026-T4&dia=2027-03-10&mes=2027-03&n=2026&q=":1})"},
    {"consultas que no se mueven", QDate(2027, 3, 10), R"(["x?t=2026-T4","/x?2026-T4","/x?t=2026-T4x","/x/2026-T4"])", nullptr},
};

// Builds a server over kDatos, optionally with an extra data set laid on top. It returns a plain
// value, so tests need not check for a failed load.
ServidorDemo fixture(const QByteArray& info = kInfo, std::optional<QByteArray> extra = std::nullopt)
{
    // The data's own day is passed as today, which makes the shift zero: a key such as
    // "/citas?dia=2026-11-25" keeps its date and can be requested as written.
    auto s = ServidorDemo::desdeTextos(kDatos, extra, info, demo::origen());
    // QVERIFY leaves by returning from a void function, which does not fit here. qFatal ends the
    // run instead, so the dereference below is reached only with a value.
    if (!s)
        qFatal("the fixture must load");
    return *s;
}

// The query is part of ruta, and QUrl splits it off at the question mark. Data set keys lack the
// path prefix added here, so the server has to drop it before it looks an answer up.
QUrl direccion(const QString& ruta) { return QUrl(QStringLiteral("https://korvela.es/api/panel/v1") + ruta); }

// A copy of what a reply held, usable after the reply is deleted. The defaults double as the
// result of a timeout: a state of 0 matches no expected status.
struct Leido {
    int estado = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray tipo;
    QByteArray cuerpo;
};

// Waits up to five seconds for the reply, copies what the tests look at and deletes the reply. The
// caller must not use the pointer afterwards.
Leido esperar(QNetworkReply* r)
{
    // Takes ownership first, so the reply is deleted on the timeout path as well.
    std::unique_ptr<QNetworkReply> dueno(r);
    // The spy only sees signals emitted after it is made. Waiting on a reply that had already
    // finished would use up the five seconds and report a timeout.
    if (!r->isFinished()) {
        QSignalSpy fin(r, &QNetworkReply::finished);
        if (!fin.wait(5000))
            return {};
    }
    // The result is built before the local owner is destroyed, so the reply is still alive while
    // its header and body are read.
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->error(),
            r->header(QNetworkRequest::ContentTypeHeader).toByteArray(), r->readAll()};
}

// Loads one of the packaged data sets by name and runs the task to its end. A failed load comes
// back as an empty optional, which the caller checks with QVERIFY.
std::optional<ServidorDemo> cargarReal(const QString& nombre)
{
    auto fin = terminar(ServidorDemo::cargar(nombre));
    return fin.valor;
}

// An Api that the test owns and that goes once its calls are over.
struct SinApi {
    // Retires the Api instead of deleting it, so calls still under way can end first. A unique_ptr
    // skips its deleter when it holds null; the check inside covers a direct call.
    void operator()(Api* a) const
    {
        if (a)
            a->retirar();
    }
};
using ApiPrestada = std::unique_ptr<Api, SinApi>;

} // namespace

// Qt Test runs the private slots, and where a slot has a twin ending in _data it runs once for
// each row added there. QFETCH finds columns by name and type, so a column renamed or retyped in
// one of the two must change in the other.
class PruebaDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Turns the table into rows. A null expectation is replaced by the input itself, so "must not
    // change" is checked by the same comparison as a real move.
    void mueveFechas_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("esperado");
        for (const CasoFecha& c : kCasosFecha)
            QTest::newRow(c.nombre) << c.hoy << QByteArray(c.texto) << QByteArray(c.esperado ? c.esperado : c.texto);
    }
    // Compares bytes, not parsed JSON. This also catches a change in spacing, key order or quoting
    // around a date, and lets the truncated case take part.
    void mueveFechas()
    {
        QFETCH(QDate, hoy);
        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, esperado);
        QCOMPARE(demo::moverFechas(texto, hoy), esperado);
    }

    // A data set's facts go where its answers name them, as values or as words of a text.
    void ponerHechos_data()
    {
        // An empty expectation means that the text must stay as it is; ponerHechos puts the input
        // in its place.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("esperado");
        // A string that is nothing but one mark is replaced by the fact with its own type: the
        // result is the number 2, not the text "2".
        QTest::newRow("un número sigue siendo número") << QByteArray(R"({"activos":"{h:cuentas.bonos}"})") << QByteArray(R"({"activos":2})");
        // The same holds for a whole object, which takes the place of the string.
        QTest::newRow("un mapa entero") << QByteArray(R"({"pausa":"{h:redes.pausa}"})") << QByteArray(R"({"pausa":{"desde":"2026-12-24"}})");
        // Inside a longer text the fact is written in as words. The dots walk down through object
        // keys, so "31" here is a key of "personas", not a position in a list.
        QTest::newRow("palabras de un texto") << QByteArray(R"(["Para {h:personas.31.nombre} · +34 {h:tel}","{h:tel}"])")
                                              << QByteArray(R"(["Para Pilar Gracia · +34 644 556 677","644 556 677"])");
        // Only the inner mark is filled in, which leaves a complete {hora:...} mark behind. Facts
        // therefore have to go in before the dates are moved, or that pass would meet a mark with
        // no moment in it.
        QTest::newRow("marcas de fecha sobre un hecho") << QByteArray(R"(["{hora:{h:cita}}"])") << QByteArray(R"(["{hora:2026-11-24T17:00:00+01:00}"])");
        // Three ways to stay unresolved: a name that is not there, a path that breaks off at its
        // second step, and a fact that exists but is an object, which cannot become words inside a
        // text.
        QTest::newRow("sin hecho, como está") << QByteArray(R"(["{h:nada}","a {h:cuentas.nada} b","{h:redes} y más"])") << QByteArray();
        // "tel" is a known fact, so the mark stays only because it stands in a key.
        QTest::newRow("las claves no cambian") << QByteArray(R"({"{h:tel}":1})") << QByteArray();
    }
    void ponerHechos()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, esperado);
        // The facts that the rows name, at one, two and three levels deep, with a number, texts
        // and an object among them.
        const Json hechos = json::leer(QByteArray(R"({"cuentas":{"bonos":2},"redes":{"pausa":{"desde":"2026-12-24"}},"tel":"644 556 677",)")
                                       + R"("personas":{"31":{"nombre":"Pilar Gracia"}},"cita":"2026-11-24T17:00:00+01:00"})");
        Json j = json::leer(texto);
        demo::ponerHechos(j, hechos);
        // Both sides are parsed and written out again, so spacing in the rows does not matter,
        // while a number turned into text still shows.
        QCOMPARE(QByteArray::fromStdString(j.dump()), QByteArray::fromStdString(json::leer(esperado.isEmpty() ? texto : esperado).dump()));
    }

    // Each row sends one request to the fixture and checks the status and a single field of the
    // answer. "valor" is that field written as compact JSON, which is why expected texts carry
    // their own quotes.
    void respondeComoUnServidor_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("valor");

        // The full key, path and query, is found as it stands and wins over the "nuevo" entry that
        // comes first.
        QTest::newRow("consulta exacta") << QByteArray("GET") << "/contactos?estado=todos" << 200 << QByteArray("cual")
                                         << QByteArray("\"todos\"");
        QTest::newRow("otra consulta: la primera que empieza igual")
            << QByteArray("GET") << "/contactos?estado=pendiente" << 200 << QByteArray("cual") << QByteArray("\"nuevos\"");
        // The same fallback serves a request without a query when the data has the path only with
        // one.
        QTest::newRow("ruta sin consulta") << QByteArray("GET") << "/contactos" << 200 << QByteArray("cual")
                                           << QByteArray("\"nuevos\"");
        // No key has this day. The bare "/citas" is preferred to "/citas?dia=2026-11-25", which
        // would show another day's appointments as if they were the ones asked for.
        QTest::newRow("la ruta desnuda antes que otra consulta")
            << QByteArray("GET") << "/citas?dia=2026-11-30" << 200 << QByteArray("cual") << QByteArray("\"sin consulta\"");
        // With a key for the exact day, the bare path is not used.
        QTest::newRow("consulta con fecha") << QByteArray("GET") << "/citas?dia=2026-11-25" << 200 << QByteArray("cual")
                                            << QByteArray("\"del día\"");
        // The key holds the query in its encoded form, plus signs included, and the request has to
        // match it in that form.
        QTest::newRow("consulta codificada") << QByteArray("GET") << "/buscar?q=pan+de+centeno" << 200 << QByteArray("cual")
                                             << QByteArray("\"centeno\"");
        // The data set does list a failed service here; the server answers with an empty list.
        QTest::newRow("sin fallidos en inicio") << QByteArray("GET") << "/inicio" << 200 << QByteArray("fallidos")
                                                << QByteArray("[]");
        // The flag is added to the user the data set names, after its own fields. The comparison
        // includes field order, so it would notice the flag being put elsewhere.
        QTest::newRow("yo dice demo") << QByteArray("GET") << "/yo" << 200 << QByteArray("usuario")
                                      << QByteArray(R"({"id":1,"nombre":"Lucía Pérez","rol":"cliente","demo":true})");
        // The fixture has no thread 3 at all. The poll for new messages is still answered as a
        // success with nothing new, rather than as a missing page.
        QTest::newRow("mensajes nuevos") << QByteArray("GET") << "/peticiones/3/nuevos" << 200 << QByteArray("mensajes")
                                         << QByteArray("[]");
        // With no thread to take the state from, a fixed text is given. Where the thread exists,
        // apiDeLaDemostracion checks that the poll repeats the thread's own state text.
        QTest::newRow("estado de los nuevos") << QByteArray("GET") << "/peticiones/3/nuevos?desde=9" << 200
                                              << QByteArray("estado") << QByteArray("\"En marcha\"");
        // "/app" is not a key of the data set: the answer comes from the separate information
        // text.
        QTest::newRow("información de la app, fechas intactas")
            << QByteArray("GET") << "/app" << 200 << QByteArray("windows")
            << QByteArray(R"({"ultima":"1.28.0","publicada":"2026-11-24"})");
        // A missing path is an ordinary JSON answer with its own message, so it can be read in the
        // same way as the others.
        QTest::newRow("no está") << QByteArray("GET") << "/nada" << 404 << QByteArray("error") << QByteArray(R"("En la demostración esto no está.")");
        // Only a numeric id counts as a file. "/archivos/7" gives a picture in archivoEsUnaImagen,
        // while "7a" ends as a path that is not there.
        QTest::newRow("archivo con letras no es un archivo")
            << QByteArray("GET") << "/archivos/7a" << 404 << QByteArray("ok") << QByteArray("false");
        // The quotes are added because the field is compared as JSON. This works as long as the
        // message has no character that JSON would write escaped.
        const QByteArray refusal = QByteArray("\"") + demo::kNoSeGuarda + "\"";
        QTest::newRow("escritura") << QByteArray("POST") << "/peticiones/3/mensajes" << 403 << QByteArray("error") << refusal;
        // A new request is a write like any other, also with files.
        QTest::newRow("nueva petición") << QByteArray("POST") << "/servicios/101/peticiones" << 403 << QByteArray("error") << refusal;
        QTest::newRow("nueva petición con archivos")
            << QByteArray("POST") << "/servicios/101/peticiones/archivos" << 403 << QByteArray("error") << refusal;
        // GET "/inicio" has an answer in the data, so this row shows that the method is looked at
        // before the path.
        QTest::newRow("escritura sobre algo que existe") << QByteArray("POST") << "/inicio" << 403 << QByteArray("error") << refusal;
        QTest::newRow("PUT") << QByteArray("PUT") << "/cuenta/datos" << 403 << QByteArray("error") << refusal;
        QTest::newRow("DELETE") << QByteArray("DELETE") << "/contactos/3" << 403 << QByteArray("error") << refusal;
        QTest::newRow("PATCH") << QByteArray("PATCH") << "/contactos/3" << 403 << QByteArray("error") << refusal;
        // Leaving is the exception among these writes: it succeeds, so the demonstration can be
        // closed like a normal session.
        QTest::newRow("salir") << QByteArray("POST") << "/salir" << 200 << QByteArray("ok") << QByteArray("true");
    }
    void respondeComoUnServidor()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QString, ruta);
        QFETCH(int, estado);
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, valor);

        // The server is a temporary that is gone at the end of this statement, so the client has
        // to hold whatever it needs to answer later.
        std::unique_ptr<QNetworkAccessManager> red(fixture().crearCliente());
        QNetworkRequest peticion(direccion(ruta));
        peticion.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        peticion.setRawHeader("X-KV-Idem", "abcdefghijklmnopqrstuvwx");
        QNetworkReply* r = nullptr;
        // QNetworkAccessManager has no method of its own for PATCH, so the last branch sends the
        // verb by name.
        if (metodo == "GET")
            r = red->get(peticion);
        else if (metodo == "POST")
            r = red->post(peticion, QByteArray(R"({"titulo":"Horario","texto":"hola"})"));
        else if (metodo == "PUT")
            r = red->put(peticion, QByteArray("{}"));
        else if (metodo == "DELETE")
            r = red->deleteResource(peticion);
        else
            r = red->sendCustomRequest(peticion, metodo, QByteArray("{}"));

        // The reply is deleted in here; only the copy is used from now on.
        const Leido l = esperar(r);
        QCOMPARE(l.estado, estado);
        // Refusals and missing pages are checked for the same content type as successes.
        QCOMPARE(l.tipo, QByteArray("application/json; charset=utf-8"));
        // A status of 400 or more must also set the reply's error, as Qt does for a real HTTP
        // answer, since code may look at either one.
        QCOMPARE(l.error == QNetworkReply::NoError, estado < 400);
        const Json cuerpo = json::leer(l.cuerpo);
        QVERIFY(cuerpo.is_object());
        QCOMPARE(QByteArray::fromStdString(json::en(cuerpo, clave.toStdString()).dump()), valor);
    }

    // Nothing in the fixture mentions file 7, yet it is answered with a picture of one pixel, so
    // an attachment always has something to draw here.
    void archivoEsUnaImagen()
    {
        std::unique_ptr<QNetworkAccessManager> red(fixture().crearCliente());
        const Leido l = esperar(red->get(QNetworkRequest(direccion(QStringLiteral("/archivos/7")))));
        QCOMPARE(l.estado, 200);
        QCOMPARE(l.tipo, QByteArray("image/png"));
        // Decoding as PNG checks that the bytes agree with the announced type. A failed decode
        // gives a null image of size 0 by 0, which the size comparison rejects.
        const QImage imagen = QImage::fromData(l.cuerpo, "PNG");
        QCOMPARE(imagen.size(), QSize(1, 1));
    }

    // Broken information does not stop the data set from loading, or fixture would end the run;
    // only "/app" is lost and becomes a 404.
    void sinAppEnInfoFalla()
    {
        std::unique_ptr<QNetworkAccessManager> red(fixture(QByteArray("no es json")).crearCliente());
        const Leido l = esperar(red->get(QNetworkRequest(direccion(QStringLiteral("/app")))));
        QCOMPARE(l.estado, 404);
    }

    void extraReemplazaYAnade()
    {
        // "/citas" is in the base set and gets replaced, while "/resumen" is new and gets added.
        // Key order is that of the files: sorted by name, "/buscar" would come before "/yo".
        const auto s = fixture(kInfo, QByteArray(R"({"/citas": {"cual": "extra"}, "/resumen": {"dia": "2026-11-24"}})"));
        QCOMPARE(json::texto(json::mapa(s.datos(), "/citas"), "cual"), QStringLiteral("extra"));
        QCOMPARE(json::texto(json::mapa(s.datos(), "/resumen"), "dia"), QStringLiteral("2026-11-24"));
        // The replaced key keeps its place: the prefix search still finds the data set's order.
        QCOMPARE(s.datos().begin().key(), std::string("/yo"));

        // Today is three days after the data's day, so 2026-11-24 becomes 2026-11-27. The extra
        // set must move by the same amount as the base, or the two would disagree about today.
        const auto movido = ServidorDemo::desdeTextos(kDatos, QByteArray(R"({"/resumen": {"dia": "2026-11-24"}})"), kInfo,
                                                      QDate(2026, 11, 27));
        QVERIFY(movido);
        QCOMPARE(json::texto(json::mapa(movido->datos(), "/resumen"), "dia"), QStringLiteral("2026-11-27"));
        QCOMPARE(json::texto(json::mapa(movido->datos(), "/inicio"), "hoy"), QStringLiteral("2026-11-27"));
    }

    // The screens ask for the moved quarter: the answer keyed by the written one answers it, and the
    // current quarter, which has no key of its own, gets the answer without a query.
    void consultaMovidaEncuentraSuRespuesta()
    {
        // March 2027 lies one quarter after the data's own, so on loading the key "/x?t=2026-T3"
        // becomes "/x?t=2026-T4".
        const auto s = ServidorDemo::desdeTextos(R"({"/x": {"cual": "actual"}, "/x?t=2026-T3": {"cual": "anterior"}})",
                                                 std::nullopt, kInfo, QDate(2027, 3, 10));
        QVERIFY(s);
        // Asks the server directly, without a network client, so there is no reply to wait for.
        const auto cual = [&](const QString& ruta) {
            return json::texto(json::leer(s->responder("GET", direccion(ruta)).cuerpo), "cual");
        };
        QCOMPARE(cual(QStringLiteral("/x?t=2026-T4")), QStringLiteral("anterior"));
        // 2027-T1 is the current quarter once moved. No key names it, so the bare "/x" answers.
        QCOMPARE(cual(QStringLiteral("/x?t=2027-T1")), QStringLiteral("actual"));
    }

    // The extra set is optional and the base set is not: the same broken text is dropped as an
    // extra and refuses the load as the base.
    void extraRotoSeIgnoraPrincipalRotoNo()
    {
        // Three kinds of unusable text: JSON that breaks off, valid JSON that is not an object,
        // and no text at all.
        for (const QByteArray& roto : {QByteArray("{\"/citas\": "), QByteArray("[1,2]"), QByteArray()}) {
            const auto s = ServidorDemo::desdeTextos(kDatos, roto, kInfo, demo::origen());
            QVERIFY(s);
            // The base answer is still in place, so a broken extra does not damage what it would
            // have replaced.
            QCOMPARE(json::texto(json::mapa(s->datos(), "/citas"), "cual"), QStringLiteral("sin consulta"));
            QVERIFY(!ServidorDemo::desdeTextos(roto, std::nullopt, kInfo, demo::origen()));
        }
        // A data set without a user still marks the demonstration.
        const auto sinYo = ServidorDemo::desdeTextos("{}", std::nullopt, kInfo, demo::origen());
        // An empty object is a valid data set, unlike the empty text above. The user is then made
        // up of at least the demonstration mark.
        QVERIFY(sinYo);
        QVERIFY(json::verdad(sinYo->usuario(), "demo"));
    }

    // A reply must not be finished when get returns: callers connect to its signals afterwards and
    // would miss one that had already gone out.
    void respondeMasTarde()
    {
        std::unique_ptr<QNetworkAccessManager> red(fixture().crearCliente());
        // The manager has a finished signal of its own, and code that listens there instead of on
        // the reply must be told once as well.
        QSignalSpy delGestor(red.get(), &QNetworkAccessManager::finished);
        QNetworkReply* r = red->get(QNetworkRequest(direccion(QStringLiteral("/yo"))));
        QCOMPARE(r->manager(), red.get());
        QVERIFY(!r->isFinished());
        QCOMPARE(r->bytesAvailable(), 0);
        QSignalSpy fin(r, &QNetworkReply::finished);
        QSignalSpy leer(r, &QIODevice::readyRead);
        QVERIFY(fin.wait(5000));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(leer.count(), 1);
        QCOMPARE(delGestor.count(), 1);
        // Compared before anything is read, while the bytes available are still the whole body.
        QCOMPARE(r->header(QNetworkRequest::ContentLengthHeader).toLongLong(), r->bytesAvailable());
        // Read in pieces, as a streaming reader would.
        QByteArray todo;
        // Deliberately small, so that the body takes several reads and the reply has to remember
        // its position between them.
        char trozo[7];
        qint64 n = 0;
        // Ends at 0 as well as at -1, since a device may report the end of its data either way.
        while ((n = r->read(trozo, sizeof trozo)) > 0)
            todo.append(trozo, n);
        QVERIFY(json::leer(todo).is_object());
        // This reply did not go through esperar, so it is deleted here, before its manager.
        delete r;
    }

    // Covers replies that end early: aborted, deleted, or dropped along with their manager, both
    // before the answer is due and from inside the reply's own signals.
    void cancelarOBorrarAntesDeTiempo()
    {
        std::unique_ptr<QNetworkAccessManager> red(fixture().crearCliente());

        QNetworkReply* cancelada = red->get(QNetworkRequest(direccion(QStringLiteral("/yo"))));
        QSignalSpy fin(cancelada, &QNetworkReply::finished);
        QSignalSpy error(cancelada, &QNetworkReply::errorOccurred);
        // The count is checked on the next line with no turn of the event loop in between, so
        // abort has to emit finished before it returns.
        cancelada->abort();
        QCOMPARE(fin.count(), 1);
        QCOMPARE(cancelada->error(), QNetworkReply::OperationCanceledError);
        // A second abort on a finished reply must do nothing. The event loop then turns, so that
        // an answer still on its way would get its chance to arrive and be noticed.
        cancelada->abort();
        QVERIFY(darVueltas(2));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(error.count(), 1);
        // An aborted reply offers no data, even though its answer was ready to be given.
        QCOMPARE(cancelada->bytesAvailable(), 0);
        delete cancelada;

        // Gone before the answer came: nothing runs on the deleted reply.
        delete red->get(QNetworkRequest(direccion(QStringLiteral("/yo"))));

        // Deleted by a caller reacting to the first signal.
        QNetworkReply* borrada = red->post(QNetworkRequest(direccion(QStringLiteral("/x"))), QByteArray("{}"));
        // The handler destroys the sender in the middle of its sequence of signals. After
        // emitting, the reply has to check that it still exists before it touches its members or
        // emits the next signal.
        connect(borrada, &QNetworkReply::metaDataChanged, borrada, [borrada] { delete borrada; });
        QNetworkReply* abortada = red->get(QNetworkRequest(direccion(QStringLiteral("/yo"))));
        // Aborting from readyRead ends the reply through abort. The sequence that was under way
        // must then stop, or finished would be emitted a second time.
        connect(abortada, &QNetworkReply::readyRead, abortada, [abortada] { abortada->abort(); });
        QSignalSpy finAbortada(abortada, &QNetworkReply::finished);
        QTRY_COMPARE(finAbortada.count(), 1);
        QVERIFY(darVueltas(2));
        QCOMPARE(finAbortada.count(), 1);
        // The early end has the last word: the error stays that of a cancelled request, although
        // data had already been announced.
        QCOMPARE(abortada->error(), QNetworkReply::OperationCanceledError);
        delete abortada;

        // Replies belong to the manager: dropping it mid-request is safe.
        red->get(QNetworkRequest(direccion(QStringLiteral("/yo"))));
        red.reset();
        // Gives an answer that was still pending the chance to run, now that both manager and
        // reply are gone.
        QVERIFY(darVueltas(2));
    }

    // Lists per role the paths that must be answered, as the full request with its query. A screen
    // that starts to read another path needs it added here.
    void cargaLosDatosDeVerdad_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("rutas");
        const QStringList comunes = {"/yo", "/inicio", "/avisos", "/buscar?q=pan", "/cuenta", "/cuenta/exportar"};
        QTest::newRow("cliente") << "cliente" << "cliente"
                                 << (comunes + QStringList{"/recomendar", "/pagos", "/servicios/101", "/pagos/901/transferencia", "/gestoria"});
        QTest::newRow("jefe") << "jefe" << "jefe"
                              << (comunes + QStringList{"/equipo/uso?dias=7", "/equipo/uso?dias=30", "/equipo/uso?dias=90", "/pagos",
                                                        "/pagos?estado=pendiente", "/pagos?estado=reembolsado"});
    }
    void cargaLosDatosDeVerdad()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, rol);
        QFETCH(QStringList, rutas);
        // Reads the packaged set rather than the fixture, so the checks below hold for the content
        // of the data files as well as for the code.
        const auto s = cargarReal(nombre);
        QVERIFY(s);
        // What the screens of the role read is answered as a success.
        for (const QString& ruta : rutas) {
            const auto r = s->responder("GET", direccion(ruta));
            QVERIFY2(r.estado == 200, qPrintable(ruta));
            QVERIFY2(json::leer(r.cuerpo).is_object(), qPrintable(ruta));
        }
        // The role decides which screens are shown, so a set filed under the wrong name is caught
        // here.
        QCOMPARE(json::texto(s->usuario(), "rol"), rol);
        QVERIFY(json::verdad(s->usuario(), "demo"));
        QVERIFY(!json::texto(s->usuario(), "nombre").isEmpty());
        QVERIFY(json::en(s->info(), "/app").is_object());

        // Every request the home page lists opens in its own thread.
        const Json& inicio = json::mapa(s->datos(), "/inicio");
        QVERIFY(json::lista(inicio, "fallidos").empty());
        // The two roles keep their requests under different names on the home page.
        const Json& filas = json::lista(inicio, rol == QLatin1String("cliente") ? "peticiones" : "abiertas");
        // Without this an empty list would skip the loop and the test would pass having checked
        // nothing.
        QVERIFY(!filas.empty());
        for (const Json& fila : filas) {
            const auto id = json::entero(fila, "id");
            QVERIFY(id);
            // The thread is looked up by its exact key in the data, not through responder, whose
            // search by prefix could cover up a missing one.
            const std::string ruta = "/peticiones/" + std::to_string(*id);
            const Json& hilo = json::mapa(json::mapa(s->datos(), ruta), "peticion");
            // Both sides are optionals, so a thread without an id differs from the row's id
            // instead of counting as a match.
            QVERIFY2(json::entero(hilo, "id") == id, ruta.c_str());
            QVERIFY(!json::lista(hilo, "mensajes").empty());
        }
        // Every notice that names a request points to one the data set has.
        for (const Json& aviso : json::lista(json::mapa(s->datos(), "/avisos"), "avisos")) {
            // Notices about other things have no request and are passed over.
            const auto pet = json::entero(json::mapa(aviso, "datos"), "peticion");
            if (pet)
                QVERIFY(json::en(s->datos(), "/peticiones/" + std::to_string(*pet)).is_object());
        }
        QVERIFY(!json::lista(json::mapa(s->datos(), "/buscar"), "resultados").empty());

        // Every payment that offers a transfer has its page, and every uploaded proof its file.
        for (const Json& pago : json::lista(json::mapa(s->datos(), "/pagos"), "pagos")) {
            const auto id = json::entero(pago, "id");
            QVERIFY(id);
            // The transfer page is only required of the client's set; the other role may list a
            // manual payment without one.
            if (json::verdad(pago, "manual") && rol == QLatin1String("cliente")) {
                const std::string ruta = "/pagos/" + std::to_string(*id) + "/transferencia";
                QVERIFY2(json::en(s->datos(), ruta).is_object(), ruta.c_str());
            }
            if (const auto proof = json::entero(pago, "justificante_id")) {
                // A status of 200 would not be enough: archivoEsUnaImagen shows that an id the
                // data does not mention can be answered with a PNG. The type and the opening
                // "%PDF-" tell a real document apart.
                const auto r = s->responder("GET", direccion(QStringLiteral("/archivos/%1").arg(*proof)));
                QCOMPARE(r.tipo, QByteArray("application/pdf"));
                QVERIFY(r.cuerpo.startsWith("%PDF-"));
            }
        }
    }

    // "lista" names the list on the home page that has to have content for the role.
    void apiDeLaDemostracion_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QByteArray>("lista");
        QTest::newRow("cliente") << "cliente" << "cliente" << QByteArray("servicios");
        QTest::newRow("jefe") << "jefe" << "jefe" << QByteArray("abiertas");
    }
    // Goes through the same Api calls as a normal session, so it covers what the direct calls to
    // the server leave out: the session, preferences, downloads and errors turned into ApiError.
    void apiDeLaDemostracion()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, rol);
        QFETCH(QByteArray, lista);
        CarpetaPrueba carpeta;
        // Written before the Api is made, so that the preferences are there to be read when it
        // starts.
        carpeta.escribir(QStringLiteral("app/preferencias.json"), R"({"tema":"oscuro","letra":1.2})");

        auto hecha = terminar(apiDemo(nombre, carpeta.dispositivo()));
        QVERIFY_BIEN(hecha);
        // Takes over the pointer at once: from here on a failed check, which returns early, still
        // retires the Api.
        ApiPrestada api(*hecha.valor);
        QVERIFY(api->demo);
        QVERIFY(!api->verComo);
        QCOMPARE(json::texto(*api->usuario, "rol"), rol);
        QVERIFY(json::verdad(*api->usuario, "demo"));
        // Theme and text size stay those of the device.
        QCOMPARE(api->prefs().tema, QStringLiteral("oscuro"));
        QCOMPARE(api->prefs().letra, 1.2);

        auto sesion = terminar(api->tieneSesion());
        QVERIFY(sesion.bien() && *sesion.valor);
        auto yo = terminar(api->yo());
        QVERIFY_BIEN(yo);
        QCOMPARE(json::texto(*yo.valor, "rol"), rol);
        QVERIFY(json::verdad(*yo.valor, "demo"));
        QVERIFY(api->sinLeer() > 0);
        auto inicio = terminar(api->get(QStringLiteral("/inicio")));
        QVERIFY_BIEN(inicio);
        QVERIFY(!json::lista(*inicio.valor, lista.toStdString()).empty());
        QVERIFY(!inicio.valor->contains("_guardado"));
        auto info = terminar(api->info());
        // Two layers: the call has to succeed, and the optional inside its value has to be filled.
        QVERIFY(info.bien() && *info.valor);
        QVERIFY(json::en(**info.valor, "windows").is_object());

        // Writes are refused with the demonstration's words, also the ones that could be parked.
        auto escrito = terminar(api->post(QStringLiteral("/peticiones/501/mensajes"), Json{{"texto", "Hola"}}, 30,
                                          QStringLiteral("abcdefghijklmnopqrstuvwx")));
        // Gives the error when the task failed with an ApiError and is empty otherwise, so the
        // check below also fails if the write went through.
        auto rechazo = escrito.fallo<ApiError>();
        QVERIFY(rechazo);
        QCOMPARE(rechazo->codigo, 403);
        QCOMPARE(rechazo->mensaje, QString::fromUtf8(demo::kNoSeGuarda));
        // No data set has this path; the server's 404 arrives as an ApiError carrying the server's
        // own wording.
        auto falta = terminar(api->get(QStringLiteral("/equipo/nada")));
        QVERIFY(falta.fallo<ApiError>());
        QCOMPARE(falta.fallo<ApiError>()->mensaje, QString::fromUtf8(demo::kNoEsta));
        // A request opens with its thread: its poll keeps the state text, and every file it shows is there.
        auto peticion = terminar(api->peticion(501));
        QVERIFY_BIEN(peticion);
        auto nuevos = terminar(api->nuevos(501, 0));
        QVERIFY_BIEN(nuevos);
        // The poll and the thread name the state under different fields. If they disagreed, the
        // state on screen would change at the first poll.
        QCOMPARE(json::texto(*nuevos.valor, "estado"), json::texto(*peticion.valor, "estado_texto"));
        // Counts what the loops really downloaded; with no attachments they would pass without
        // checking a file.
        int archivos = 0;
        for (const Json& m : json::lista(*peticion.valor, "mensajes")) {
            for (const Json& a : json::lista(m, "adjuntos")) {
                auto bytes = terminar(api->descargar(QStringLiteral("/archivos/") + json::texto(a, "id")));
                QVERIFY_BIEN(bytes);
                // A width above 100 rules out the one-pixel picture that stands for files the data
                // does not have.
                if (json::texto(a, "mime").startsWith(QLatin1String("image/")))
                    QVERIFY(QImage::fromData(*bytes.valor).width() > 100);
                else
                    QVERIFY(bytes.valor->startsWith("%PDF"));
                ++archivos;
            }
        }
        // The same for both roles, so adding an attachment to thread 501 in either set means
        // changing this number.
        QCOMPARE(archivos, 2);

        // Leaving answers well and tells the root.
        std::optional<bool> cerrada;
        api->alSesionCerrada = [&cerrada](bool caducada) { cerrada = caducada; };
        QVERIFY_BIEN(terminar(api->salir()));
        // The optional tells "never called" from "called with false", the value for a session that
        // was closed by choice and had not expired.
        QCOMPARE(cerrada, std::optional<bool>(false));
    }

    // The demonstration gets the real device, with which it shares the preferences but not the
    // cached answers.
    void laDemostracionNoTocaLoGuardadoDeLaCuenta()
    {
        CarpetaPrueba carpeta;
        auto propio = carpeta.dispositivo();
        // Stored under a path that the demonstration also answers, so a shared cache would
        // overwrite it.
        QVERIFY_BIEN(terminar(propio->guardarCache(QStringLiteral("/inicio"), QStringLiteral(R"({"mio":true})"))));

        auto hecha = terminar(apiDemo(QStringLiteral("cliente"), propio));
        QVERIFY_BIEN(hecha);
        ApiPrestada api(*hecha.valor);
        QVERIFY_BIEN(terminar(api->get(QStringLiteral("/inicio"))));
        // Unlike the cache, this change is meant to reach the device, as the last comparison
        // shows.
        QVERIFY_BIEN(terminar(api->prefs().cambiar([](Preferencias& p) { p.tema = QStringLiteral("claro"); })));
        QVERIFY_BIEN(terminar(api->salir()));

        auto copia = terminar(propio->leerCache(QStringLiteral("/inicio")));
        QVERIFY(copia.bien() && *copia.valor);
        // The first star opens the task's result, the second the cached entry, which may be
        // absent.
        QCOMPARE(**copia.valor, QStringLiteral(R"({"mio":true})"));
        auto prefs = terminar(propio->leerJson(QStringLiteral("preferencias")));
        QCOMPARE(json::texto(*prefs.valor, "tema"), QStringLiteral("claro"));
    }

    // Opens a second session from a pass while the own one stays open, and checks that each keeps
    // its own token, client and cache.
    void verComo()
    {
        EntornoApi e(QStringLiteral("tok-propio"));
        e.servidor.responderApi("GET", QStringLiteral("/yo"),
                                Guion::json({{"ok", true}, {"sin_leer", 5},
                                             {"usuario", {{"id", 214}, {"nombre", "Lucía"}, {"rol", "cliente"}}}}));
        // The token serves to authorise the session; the other four fields describe it and are the
        // ones kept in verComo.
        const Json pase = {{"token", "pase-123"}, {"persona", "Lucía Martín"}, {"cuenta", "Panadería La Espiga"},
                           {"hasta", "2026-12-14T16:00:00+01:00"}, {"cuenta_id", 12}};

        auto hecha = terminar(VerComo::apiVerComo(e.api.get(), pase));
        QVERIFY_BIEN(hecha);
        ApiPrestada api(*hecha.valor);
        // The request for "/yo" carried the pass's token, not the one of the account that opened
        // the session.
        QCOMPARE(e.servidor.ultima().cabecera("Authorization"), QByteArray("Bearer pase-123"));
        QCOMPARE(json::texto(*api->usuario, "nombre"), QStringLiteral("Lucía"));
        QVERIFY(api->verComo);
        // Compared whole, so this also shows that the token is not copied into the description.
        QCOMPARE(*api->verComo, Json({{"persona", "Lucía Martín"}, {"cuenta", "Panadería La Espiga"},
                                      {"hasta", "2026-12-14T16:00:00+01:00"}, {"cuenta_id", 12}}));
        QVERIFY(!api->demo);
        QCOMPARE(api->base(), e.api->base());
        QVERIFY(api->cliente() != e.api->cliente());

        // What the session keeps offline stays in memory, away from the own account's folder.
        auto copia = terminar(e.api->dispositivo()->leerCache(QStringLiteral("/yo")));
        // Reading the cache succeeds but finds nothing: the borrowed session's "/yo" was not
        // stored on the own device.
        QVERIFY(copia.bien() && !*copia.valor);
        auto suya = terminar(api->dispositivo()->leerCache(QStringLiteral("/yo")));
        QVERIFY(suya.bien() && *suya.valor);
        QCOMPARE(e.almacenEstado->token, std::optional<QString>(QStringLiteral("tok-propio")));
    }

    // An absent token and an empty one both expect no Authorization header. In neither case may
    // the request fall back to the own account's token, which would open the wrong session without
    // notice.
    void paseRechazado_data()
    {
        QTest::addColumn<Json>("pase");
        QTest::addColumn<QByteArray>("autorizacion");
        QTest::newRow("caducado") << Json{{"token", "viejo"}, {"persona", "Ana"}} << QByteArray("Bearer viejo");
        QTest::newRow("sin token") << Json{{"persona", "Ana"}} << QByteArray();
        QTest::newRow("token vacío") << Json{{"token", ""}} << QByteArray();
    }
    void paseRechazado()
    {
        QFETCH(Json, pase);
        QFETCH(QByteArray, autorizacion);
        EntornoApi e(QStringLiteral("tok-propio"));
        // A 401 usually ends a session. The flag shows that this one, which belongs to the pass,
        // does not end the session that tried it.
        bool cerradaPropia = false;
        e.api->alSesionCerrada = [&cerradaPropia](bool) { cerradaPropia = true; };
        e.servidor.responderApi("GET", QStringLiteral("/yo"),
                                Guion::json({{"ok", false}, {"error", "El pase ha caducado."}}, 401));

        auto fin = terminar(VerComo::apiVerComo(e.api.get(), pase));
        const auto error = fin.fallo<ApiError>();
        QVERIFY2(error, qPrintable(fin.descripcion()));
        QCOMPARE(error->codigo, 401);
        // The server's message is passed on unchanged.
        QCOMPARE(error->mensaje, QStringLiteral("El pase ha caducado."));
        QCOMPARE(e.servidor.ultima().cabecera("Authorization"), autorizacion);
        // The own session stays as it was.
        QVERIFY(!cerradaPropia);
        QCOMPARE(e.almacenEstado->token, std::optional<QString>(QStringLiteral("tok-propio")));
        QVERIFY(darVueltas(1));
    }

    // Files of a set are merged by path and a later file silently wins: each path has one owner file,
    // or one area's screens read another area's copy.
    void cadaRutaEnUnSoloArchivo()
    {
        for (const QString& conjunto : {QStringLiteral("cliente"), QStringLiteral("jefe")}) {
            const QString carpeta = QStringLiteral(":/assets/demo/") + conjunto;
            // Sorted by name, so a clash is reported with the same pair of files in each run.
            const QStringList nombres = QDir(carpeta).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
            // A resource folder that is missing gives an empty list, which would otherwise pass as
            // a set without clashes.
            QVERIFY(!nombres.isEmpty());
            // Maps each path to the file that first declared it, so a failure can name both files.
            QHash<QString, QString> duenos;
            for (const QString& n : nombres) {
                QFile f(carpeta + QLatin1Char('/') + n);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const Json parte = json::leer(f.readAll());
                QVERIFY2(parte.is_object(), qPrintable(n));
                for (const auto& [clave, valor] : parte.items()) {
                    const QString ruta = QString::fromStdString(clave);
                    QVERIFY2(!duenos.contains(ruta), qPrintable(conjunto + QLatin1Char(' ') + ruta + QStringLiteral(": ") + duenos.value(ruta) +
                                                              QStringLiteral(", ") + n));
                    duenos.insert(ruta, n);
                }
            }
        }
    }

    // An unknown name, one that climbs out of the demonstration's folder and an empty one all end
    // in the same error, with no Api made.
    void cargaFallida()
    {
        CarpetaPrueba carpeta;
        for (const QString& nombre : {QStringLiteral("no-existe"), QStringLiteral("../idioma/ca/nucleo"), QString()}) {
            const auto e = terminar(apiDemo(nombre, carpeta.dispositivo())).fallo<ApiError>();
            QVERIFY(e);
            QCOMPARE(e->mensaje, QString::fromUtf8(demo::kSinDatos));
        }
    }
};

// Supplies main with an application object, which the event loop and the network classes need. The
// moc include after it is required because the class with Q_OBJECT is declared in a source file,
// not in a header.
QTEST_MAIN(PruebaDemo)
#include "prueba_demo.moc"
