// Every relation between the figures of the demonstration's answers holds over both data sets: each rule
// of the table is applied to every answer it matches, as stored and as the server answers it, and each
// rule is shown to catch a figure that breaks it.
#include <QtTest>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <functional>
#include <tuple>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/reglas.h"
#include "reloj.h"
#include "soporte.h"

namespace {

// The answers of one data set as the app receives them: a stored answer as it stands once loaded, any
// other request as the server answers it (a period, a search).
class RespuestasRegla {
public:
    explicit RespuestasRegla(const ServidorDemo& s) : servidor_(s) {}

    // A request is looked up by its whole text, query included, so a stored answer wins over a
    // computed one. The rules see another answer through this method when they ask for it by its
    // path.
    std::optional<Json> pedir(const QString& ruta) const
    {
        if (const auto it = servidor_.datos().find(json::s(ruta)); it != servidor_.datos().end())
            return *it;
        return respondida(ruta);
    }

    // Unlike pedir, this one does not look at the stored answers itself: cadaRespuestaRegla calls
    // it on a stored path to see whether the server says something else.
    std::optional<Json> respondida(const QString& ruta) const
    {
        // Failures are kept too: an empty optional in the hash means the request was tried and
        // gave nothing, so the server is asked once for each path.
        if (const auto it = respondidas_.constFind(ruta); it != respondidas_.constEnd())
            return *it;
        // The rules write paths without host or prefix ("/clientes/7"), while the server takes a
        // full address, so the base is put in front. A query in the path is parsed by QUrl along
        // with it.
        const ServidorDemo::Respuesta r = servidor_.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta));
        std::optional<Json> j;
        // Only a 200 whose body is a JSON object counts as an answer. A refusal, or a body that is
        // a list or a bare value, leaves j empty, which the callers take as "no such answer".
        if (r.estado == 200)
            if (Json leido = json::leer(r.cuerpo); leido.is_object())
                j = std::move(leido);
        respondidas_.insert(ruta, j);
        return j;
    }

    // The function returned holds this object's address, not a copy of it, so it must not be used
    // after the object is gone.
    demo::PedirRespuesta pedidor() const
    {
        return [this](const QString& ruta) { return pedir(ruta); };
    }

private:
    // Held by reference: the server must outlive this object.
    const ServidorDemo& servidor_;
    // Mutable because pedir and respondida are const for their callers and still fill it.
    mutable QHash<QString, std::optional<Json>> respondidas_;
};

// One line for a breach, with both figures at twelve significant digits so that a difference of
// cents shows on large amounts. An empty place means the root of the answer and is written "·".
QString textoDesacuerdo(const QString& conjunto, const demo::Desacuerdo& d)
{
    return QStringLiteral("%1 %2 [%3] %4: %5, y sus partes dan %6")
        .arg(conjunto, d.ruta, d.regla, d.donde.isEmpty() ? QStringLiteral("·") : d.donde)
        .arg(d.dicha, 0, 'g', 12)
        .arg(d.debida, 0, 'g', 12);
}

// Every answer of a set a rule can read: each stored one, and the server's answer to the same request
// when it differs (a period computed from the stored lists).
template <typename F>
void cadaRespuestaRegla(const ServidorDemo& s, const RespuestasRegla& respuestas, F&& f)
{
    // f gets each stored answer once, and a second time in the server's version when that one
    // differs. It may therefore see the same path twice with different contents.
    for (const auto& [clave, guardada] : s.datos().items()) {
        const QString ruta = json::q(clave);
        f(ruta, guardada);
        // The comparison is by value. When the server gives no answer, the stored one is still
        // read alone.
        if (const std::optional<Json> dada = respuestas.respondida(ruta); dada && *dada != guardada)
            f(ruta, *dada);
    }
}

// The answer with a rule's figure moved off what its parts give, in every entry that holds it.
void moverCifraRegla(Json& j, const QStringList& partes, int i, bool alMenos)
{
    // The path ran out without a number or a flag to move, as when its last key holds an object:
    // the value is left as it is.
    if (i == partes.size())
        return;
    const QString parte = partes[i];
    const bool ultima = i + 1 == partes.size();
    // The filter after the star is not applied: for "pagos.*[estado=pendiente].importe" the amount
    // of each payment moves, paid ones too. Those that the filter leaves out do not count in the
    // rule, so moving them does no harm.
    if (parte == u'*' || parte.startsWith(QLatin1String("*["))) {
        // Iterating over a plain value would visit the value itself as its own single member, so
        // only lists and objects are entered.
        if (j.is_array() || j.is_object())
            for (auto& [k, v] : j.items())
                moverCifraRegla(v, partes, i + 1, alMenos);
        return;
    }
    Json* hijo = nullptr;
    // A key with filters of its own ("servicio[estado=activa]") is moved whatever they say.
    const QString clave = parte.contains(u'[') ? parte.left(parte.indexOf(u'[')) : parte;
    // In a list, the part must be a position that exists. The bound is checked first because
    // indexing a non-const list past its end would make it grow, and the test would then change
    // more than the figure.
    if (j.is_array()) {
        bool numero = false;
        const int k = parte.toInt(&numero);
        if (numero && k >= 0 && static_cast<size_t>(k) < j.size())
            hijo = &j[static_cast<size_t>(k)];
    } else if (j.is_object() && j.contains(json::s(clave))) {
        hijo = &j[json::s(clave)];
    }
    // An entry without the key is passed over, and none is created: rules are not applied to
    // entries that lack their figure.
    if (!hijo)
        return;
    // Seven more breaks an equality but would satisfy a rule that only asks for a minimum, so
    // there the figure drops to -1, below a sum that is not negative. A flag reads as 1 or 0 in
    // the rules, so flipping it moves it by one.
    if (ultima && hijo->is_number())
        *hijo = alMenos ? -1.0 : hijo->get<double>() + 7;
    else if (ultima && hijo->is_boolean())
        *hijo = !hijo->get<bool>();
    else
        moverCifraRegla(*hijo, partes, i + 1, alMenos);
}

// Splits a path at its dots, except those inside brackets: "pagos.*[importe>1.5].id" gives
// "pagos", "*[importe>1.5]" and "id". Each filter stays whole with the part it belongs to.
QStringList partesRegla(const QString& camino)
{
    QStringList r;
    QString actual;
    int hondo = 0;
    for (const QChar c : camino) {
        // The depth is updated before the dot is tested, so a dot between brackets sees a depth
        // above zero and is kept as text.
        hondo += c == u'[' ? 1 : c == u']' ? -1 : 0;
        if (c == u'.' && hondo == 0) {
            r << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    // An empty path gives no parts at all, not one empty part. A rule whose entry is the root has
    // an empty `en`, and joined to its figure it must leave just the figure's own path.
    if (!camino.isEmpty())
        r << actual;
    return r;
}

// What lies at the end of the path `partes` from `i` on ("*" every member), handed to `hacer`.
void enCadaHoja(Json& j, const QStringList& partes, int i, const std::function<void(Json&)>& hacer)
{
    // With no parts left the node itself is handed over, so an empty path hands over the whole
    // answer.
    if (i == partes.size()) {
        hacer(j);
        return;
    }
    // As in moverCifraRegla, filters after the star are ignored and every member is entered.
    if (partes[i].startsWith(u'*')) {
        for (auto& [k, v] : j.items())
            enCadaHoja(v, partes, i + 1, hacer);
        return;
    }
    const QString clave = partes[i].contains(u'[') ? partes[i].left(partes[i].indexOf(u'[')) : partes[i];
    // Where the key is missing, the branch ends without a call to `hacer`, and nothing is added to
    // the answer.
    if (j.is_object() && j.contains(json::s(clave)))
        enCadaHoja(j[json::s(clave)], partes, i + 1, hacer);
}

// Works on its own copy of the answer, so the stored one stays whole for the rules that follow.
// The figure has three forms, told apart by its text: "#list" is a count, "path~pattern" a number
// inside a text, and the rest a plain value.
Json conCifraMovida(const demo::Regla& regla, Json respuesta)
{
    QString cifra = QString::fromUtf8(regla.cifra);
    const QStringList en = partesRegla(QString::fromUtf8(regla.en));
    if (cifra.startsWith(u'#')) {
        // One entry more in the list counted.
        QStringList partes = en + partesRegla(cifra.mid(1));
        // The last part is the star that stands for the entries. Without it the path ends at the
        // list: "#pagos.*" gives "pagos", and that is where the entry is added. The new entry is a
        // copy of the first, so it has real keys for a filter to read.
        partes.removeLast();
        enCadaHoja(respuesta, partes, 0, [](Json& j) {
            if (j.is_array())
                j.push_back(j.empty() ? Json::object() : j.front());
        });
        return respuesta;
    }
    // The tilde splits the figure into the path of a text and the pattern that finds the number in
    // it; the number must be the pattern's first group.
    if (const qsizetype tilde = cifra.indexOf(u'~'); tilde >= 0) {
        // The number in the text, seven more.
        const QStringList partes = en + partesRegla(cifra.left(tilde));
        const QRegularExpression patron(cifra.mid(tilde + 1));
        enCadaHoja(respuesta, partes, 0, [&patron](Json& j) {
            if (!j.is_string())
                return;
            QString t = json::q(j.get<std::string>());
            const auto m = patron.match(t);
            // Only the digits captured are replaced, and the rest of the text stays: with "^Hay
            // (\d+)", "Hay 4 pagos" becomes "Hay 11 pagos". A text that does not match is left
            // alone.
            if (m.hasMatch())
                t.replace(m.capturedStart(1), m.capturedLength(1), QString::number(m.captured(1).toInt() + 7));
            j = json::s(t);
        });
        return respuesta;
    }
    // The entry's path and the figure's are joined and walked as one, so the figure moves in all
    // the entries together.
    moverCifraRegla(respuesta, en + partesRegla(cifra), 0, regla.alMenos);
    return respuesta;
}

// Whether the rule's figure is a sum over a list of which this answer holds no value: nothing there to move
// (an account with no service running has no fee to move off the margins board's).
bool sumaVaciaRegla(const demo::Regla& regla, const Json& respuesta)
{
    const QString cifra = QString::fromUtf8(regla.cifra);
    // The other forms always have something to try: a count of an empty list is still a figure,
    // zero, and conCifraMovida can add an entry to it.
    if (!cifra.contains(u'*') || cifra.startsWith(u'#') || cifra.contains(u'~'))
        return false;
    // One value found under one entry is enough for the rule to be tried. The result is true only
    // when no entry holds a value, and also when the rule's path reaches no entry.
    for (const demo::Alcance& a : demo::alcanzar(respuesta, QString::fromUtf8(regla.en)))
        if (!demo::alcanzar(*a.valor, cifra).isEmpty())
            return false;
    return true;
}

// Turns breaches into texts so that two runs of a rule can be compared. The texts carry the
// figures, so a breach whose stated value changes counts as a difference even if the number of
// breaches does not.
QStringList textosRegla(const QList<demo::Desacuerdo>& l)
{
    QStringList r;
    for (const demo::Desacuerdo& d : l)
        r << textoDesacuerdo(QString(), d);
    return r;
}

} // namespace

// Most checks come in pairs: a table of small handwritten answers shows what a check catches and
// what it lets pass, and then the same check runs over the two loaded data sets. Qt Test runs
// initTestCase before the rest, and a slot with a "_data" partner once for each row of its table.
class PruebaDemoReglas : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;
    // These two refer to the servers declared above. Members are destroyed in reverse order, so
    // they go before the servers they read.
    std::optional<RespuestasRegla> deCliente;
    std::optional<RespuestasRegla> deJefe;

private Q_SLOTS:
    void initTestCase()
    {
        // The loader reports by text, and an empty one means both sets are filled. On failure
        // QCOMPARE leaves the method before the optionals are dereferenced, and Qt Test does not
        // run the tests that need them.
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
        deCliente.emplace(*cliente);
        deJefe.emplace(*jefe);
    }

    // The forms a rule is written in: what a figure is, what its parts are, and which answers and
    // entries it reads.
    void formasDeRegla_data()
    {
        // `en` is the path of the entries the rule is applied to, empty for the root; `cifra` is
        // the figure inside each entry, and `igual` the expression it must equal. `fallos` lists
        // the expected breaches as place, stated figure and figure due.
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("igual");
        QTest::addColumn<bool>("alMenos");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("fallos");
        // The figures to keep in mind for the rows below: the three payments add up to 110, the
        // pending ones (60 and 10) to 70, and the paid one is 40. `n` is 2, the number of pending
        // payments.
        const QByteArray pagos = R"({"total":110,"n":2,"pagos":[{"id":1,"estado":"pendiente","importe":60},)"
                                 R"({"id":2,"estado":"pagado","importe":40,"fecha":"2026-11-24"},{"id":3,"estado":"pendiente","importe":10,"previsto":true}]})";
        const auto fila = [](const char* nombre, const char* en, const char* cifra, const char* igual, const QByteArray& respuesta,
                             const QStringList& fallos, bool alMenos = false) {
            QTest::newRow(nombre) << QString::fromUtf8(en) << QString::fromUtf8(cifra) << QString::fromUtf8(igual) << alMenos << respuesta
                                  << fallos;
        };
        fila("suma que cuadra", "", "total", "pagos.*.importe", pagos, {});
        fila("suma que no cuadra", "", "n", "pagos.*.importe", pagos, {"· 2 110"});
        fila("cuenta filtrada", "", "n", "#pagos.*[estado=pendiente]", pagos, {});
        // A negated filter passes when the key is missing: payment 1 has no "previsto" and counts,
        // payment 3 has it true and does not, which leaves 1.
        fila("filtro negado y clave que falta", "", "n", "#pagos.*[estado!=pagado&previsto!=true]", pagos, {"· 2 1"});
        // 110 less 70 pending less 40 paid is 0. The filter comes before the key that is summed.
        fila("resta", "", "n", "total - pagos.*[estado=pendiente].importe - pagos.*[estado=pagado].importe", pagos, {"· 2 0"});
        // 100 - 0.5 × 110 - 0.25 × 3 = 100 - 55 - 0.75 = 44.25, so products bind tighter than
        // subtraction.
        fila("una parte de un término", "", "n", "100 - 0.5 × total - 0.25 × #pagos.*", pagos, {"· 2 44.25"});
        // "x" is not in the answer. The rule is then dropped, not worked out with a zero, which
        // would give 100 against 2 and a breach.
        fila("una parte que no se lee", "", "n", "100 - x × total", pagos, {});
        // 110 ÷ 110 is 1, and 60 × 3 ÷ 180 is 1 more, which gives the 2 stated. Products and
        // quotients go from left to right.
        fila("un cociente", "", "n", "total ÷ 110 + 60 × #pagos.* ÷ 180", pagos, {});
        fila("un cociente que no cuadra", "", "n", "total ÷ 11", pagos, {"· 2 10"});
        // No payment is "anulado", so the divisor is 0 and the figure is left unchecked.
        fila("un cociente sobre nada no se comprueba", "", "n", "total ÷ #pagos.*[estado=anulado]", pagos, {});
        // The two rows mark the edge of the tolerance: 2 against 1.995 differs by 0.005 and
        // passes, 2 against 1.99 differs by 0.01 and is reported.
        fila("medio céntimo de redondeo vale", "", "n", "1.995", pagos, {});
        fila("un céntimo ya no", "", "n", "1.99", pagos, {"· 2 1.99"});
        // Payments 2 and 3 have 40 or less, and the same two have an amount above their id with an
        // id of at least 2: 2 + 2 = 4. The right side of a comparison may be a number or another
        // key of the same entry.
        fila("un número contra una cifra y contra otra clave", "", "n", "#pagos.*[importe<=40] + #pagos.*[importe>id&id>=2]", pagos, {"· 2 4"});
        fila("una clave que no es número no pasa", "", "n", "#pagos.*[fecha>0] + #pagos.*[importe<previsto]", pagos, {"· 2 0"});
        // "^" starts from the root of the answer instead of the entry, and {id} is filled with the
        // entry's own id. Only payment 3 has "previsto"; its amount, 10, is under 20, so the count
        // is 1 and equals true. The other two entries lack the figure and are skipped.
        fila("una marca se lee como uno o cero", "pagos.*", "previsto", "#^pagos.*[id={id}&importe<20]", pagos, {});
        fila("una marca que no cuadra", "pagos.*", "previsto", "#^pagos.*[id={id}&importe>20]", pagos, {"pagos.2 1 0"});
        // One payment is dated 2026-11-24, the day handed to the check, so the count is 1 and the
        // sum 2. The next row asks for the month before, October, and finds none.
        fila("día de hoy", "", "n", "#pagos.*[fecha@hoy] + 1", pagos, {});
        fila("mes anterior", "", "n", "#pagos.*[fecha@mes-1]", pagos, {"· 2 0"});
        // With the last argument true the figure may be larger than its parts: 110 against 70
        // passes, while in the next row 2 against 70 does not.
        fila("la cifra puede pasar de sus partes", "", "total", "pagos.*[estado=pendiente].importe", pagos, {}, true);
        fila("pero no quedarse corta", "", "n", "pagos.*[estado=pendiente].importe", pagos, {"· 2 70"}, true);
        // The first month adds up (1 + 2 = 3), the second says 5 where its parts give 3, and the
        // third has no total and is not checked. The place in the breach counts from zero.
        fila("cada entrada", "meses.*", "total", "a + b",
             R"({"meses":[{"mes":"2026-11","total":3,"a":1,"b":2},{"mes":"2026-10","total":5,"a":1,"b":2},{"mes":"2026-09"}]})", {"meses.1 5 3"});
        // The quarter's name works as a period: 2026-T4 takes in November and October, which makes
        // 2, and 2026-T3 only September, so its stated 2 should be 1.
        fila("un periodo que nombra la entrada", "trimestres.*", "n", "#^meses.*[mes@{trimestre}]",
             R"({"meses":[{"mes":"2026-11"},{"mes":"2026-10"},{"mes":"2026-09"}],"trimestres":[{"trimestre":"2026-T4","n":2},{"trimestre":"2026-T3","n":2}]})",
             {"trimestres.1 2 1"});
        // {nombre} is filled from the entry, so only Ana's 5 is added and Jon's 9 stays out.
        fila("una clave de la entrada en un filtro", "clientes.*", "pendiente", "^pagos.*[cliente={nombre}].importe",
             R"({"clientes":[{"nombre":"Ana","pendiente":5}],"pagos":[{"cliente":"Ana","importe":5},{"cliente":"Jon","importe":9}]})", {});
        fila("la cifra en un texto", "", "texto~^Hay (\\d+)", "#pagos.*", R"({"texto":"Hay 4 pagos","pagos":[1,2,3]})", {"· 4 3"});
        // The number in the text is read in Spanish form, with a dot for thousands and a comma for
        // decimals: "5.390,50" is 5390.5, the sum of 5000 and 390.5.
        fila("un importe en un texto", "", "texto~Total ([\\d.,]+) €", "a + b", R"({"texto":"Total 5.390,50 €","a":5000,"b":390.5})", {});
        fila("una lista contada", "", "#pagos.*", "n", R"({"n":3,"pagos":[1,2]})", {"· 2 3"});
        fila("sin la cifra no hay regla", "", "falta", "n", R"({"n":3})", {});
        // A list that is missing is not a list of zero entries: taken as 0 it would be a breach
        // against the 3 of `n`.
        fila("sin la lista tampoco", "", "#lista.*", "n", R"({"n":3})", {});
        // "@" asks for another answer, and what follows the bar is the path to read inside it.
        // Client 7 agrees at 5, and client 8 says 1 where its own page says 4.
        fila("otra respuesta", "clientes.*", "pendiente", "@/clientes/{id}|cliente.pendiente",
             R"({"clientes":[{"id":7,"pendiente":5},{"id":8,"pendiente":1},{"id":9,"pendiente":2}]})", {"clientes.1 1 4"});
        // "\1" is the first group of the rule's request pattern: the request is /lista/7, so the
        // answer asked for is /clientes/7, whose 5 matches `n`.
        fila("un grupo de la ruta", "", "n", "@/clientes/\\1|cliente.pendiente", R"({"n":5})", {});
    }
    void formasDeRegla()
    {
        QFETCH(QString, en);
        QFETCH(QString, cifra);
        QFETCH(QString, igual);
        QFETCH(bool, alMenos);
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, fallos);
        // The rule keeps bare pointers to its texts, so these byte arrays must live as long as it
        // does. Passing temporaries to it would leave the pointers dangling.
        const QByteArray e = en.toUtf8();
        const QByteArray c = cifra.toUtf8();
        const QByteArray i = igual.toUtf8();
        const demo::Regla regla{"prueba", R"(/lista/(\d+))", e.constData(), c.constData(), i.constData(), alMenos};
        // Another answer: client 7 owes 5, client 8 owes 4; client 9 has none, and leaves its entry unchecked.
        const demo::PedirRespuesta pedir = [](const QString& ruta) -> std::optional<Json> {
            if (ruta == QLatin1String("/clientes/7"))
                return json::leer(R"({"cliente":{"pendiente":5}})");
            if (ruta == QLatin1String("/clientes/8"))
                return json::leer(R"({"cliente":{"pendiente":4}})");
            return std::nullopt;
        };
        // Fixed request and day, so that the group in the pattern is always 7 and the rows about
        // today and last month do not depend on when the test runs.
        const QList<demo::Desacuerdo> r
            = demo::comprobarReglas(std::span(&regla, 1), QStringLiteral("/lista/7"), json::leer(respuesta), pedir, QDate(2026, 11, 24));
        QStringList dados;
        for (const demo::Desacuerdo& d : r)
            dados << QStringLiteral("%1 %2 %3").arg(d.donde.isEmpty() ? QStringLiteral("·") : d.donde).arg(d.dicha).arg(d.debida);
        QCOMPARE(dados, fallos);
        // A request the rule does not name is not read.
        QVERIFY(demo::comprobarReglas(std::span(&regla, 1), QStringLiteral("/lista/7/otra"), json::leer(respuesta), pedir, QDate(2026, 11, 24))
                    .isEmpty());
    }

    // One account's monthly fees and hours read the same on the margins board, the forecast, the summary
    // and Gastos: what each page told apart before is caught, and one record read by all of them passes.
    void cuotasYHorasDeUnaCuenta_data()
    {
        // Each row holds a whole set of answers in one object, keyed by request, since these rules
        // compare one page with another. The full table of rules is applied, so a row must list
        // each breach it causes, not just the one it is named for.
        QTest::addColumn<QByteArray>("respuestas");
        QTest::addColumn<QStringList>("fallos");
        // Account 24 costs 39 + 59 = 98 a month, and its row in the margins has no monthly figure,
        // which counts as 0. Account 15 costs 120, because the single 4800 payment is not monthly.
        // The 39 of the paused service is left out, so the 218 of the summary is 98 + 120, against
        // 65.83 on the whole board.
        QTest::newRow("el margen no cobra cada mes lo que cuestan sus servicios")
            << QByteArray(R"j({"/admin/cuentas/24": {"cuenta": {"nombre": "Gimnasio Forma", "servicios": [
                                 {"id": 9, "nombre": "Web del gimnasio", "estado_nombre": "Activa", "precio": 39, "periodicidad": "mensual"},
                                 {"id": 161, "nombre": "Agente de WhatsApp", "estado_nombre": "Activa", "precio": 59, "periodicidad": "mensual"}]}},
                             "/admin/cuentas/15": {"cuenta": {"nombre": "Clínica Dental Sonríe", "servicios": [
                                 {"id": 7, "nombre": "Web de la clínica", "estado_nombre": "Activa", "precio": 120, "periodicidad": "mensual"},
                                 {"id": 121, "nombre": "App de citas", "estado_nombre": "Activa", "precio": 4800, "periodicidad": "unico"}]}},
                             "/admin/cuentas/27": {"cuenta": {"nombre": "Taller Hermanos Roca", "servicios": [
                                 {"id": 151, "nombre": "Web del taller", "estado_nombre": "Pausada", "precio": 39, "periodicidad": "mensual"}]}},
                             "/equipo/margen": {"clientes": [{"cuenta_id": 15, "cliente": "Clínica Dental Sonríe", "recurrente_mes": 65.83},
                                                             {"cuenta_id": 24, "cliente": "Gimnasio Forma"}]},
                             "/resumen": {"negocio": {"mrr": 218}}})j")
            << QStringList{QStringLiteral("cada mes de una cuenta en el margen /admin/cuentas/24 cuenta 98 0"),
                           QStringLiteral("cada mes de una cuenta en el margen /admin/cuentas/15 cuenta 120 65.83"),
                           QStringLiteral("cada mes de todas las cuentas /resumen negocio 218 65.83")};
        // Service 102 is missing from the first two months, hence 29 against 0 twice. The third
        // rule takes the mean of the three months: 29 ÷ 3 = 9.66666666667. Service 101 passes in
        // all of them, since the instalment of 225 has another name and is not taken for its fee.
        QTest::newRow("la previsión deja fuera la cuota de un servicio en marcha")
            << QByteArray(R"j({"/admin/servicios/102": {"servicio": {"nombre": "Reservas y encargos online", "cuenta": {"id": 12, "nombre": "Panadería La Espiga"},
                                                                    "estado": "activa", "precio": 29, "periodicidad": "mensual", "stripe": true}},
                             "/admin/servicios/101": {"servicio": {"nombre": "Web de la panadería", "cuenta": {"id": 12, "nombre": "Panadería La Espiga"},
                                                                    "estado": "activa", "precio": 49, "periodicidad": "mensual", "stripe": true}},
                             "/admin/servicios/151": {"servicio": {"nombre": "Web del taller", "cuenta": {"id": 27, "nombre": "Taller Hermanos Roca"},
                                                                    "estado": "pausada", "precio": 39, "periodicidad": "mensual", "stripe": true}},
                             "/equipo/prevision": {"meses": [
                                 {"cuotas": [{"tipo": "automatico", "cliente": "Panadería La Espiga", "nombre": "Web de la panadería", "importe": 49},
                                             {"tipo": "automatico", "cliente": "Panadería La Espiga", "nombre": "Web de la panadería · tercer plazo", "importe": 225}]},
                                 {"cuotas": [{"tipo": "automatico", "cliente": "Panadería La Espiga", "nombre": "Web de la panadería", "importe": 49}]},
                                 {"cuotas": [{"tipo": "automatico", "cliente": "Panadería La Espiga", "nombre": "Web de la panadería", "importe": 49},
                                             {"tipo": "automatico", "cliente": "Panadería La Espiga", "nombre": "Reservas y encargos online", "importe": 29}]}]}})j")
            << QStringList{QStringLiteral("cuota de un servicio, próximos 30 días /admin/servicios/102 servicio 29 0"),
                           QStringLiteral("cuota de un servicio, de 30 a 60 días /admin/servicios/102 servicio 29 0"),
                           QStringLiteral("cuota que se cobra sola /admin/servicios/102 servicio 29 9.66666666667")};
        // The fee appears in all three months, so the rules for each month pass. As a plan that
        // must be requested, only "a_mano" and "pedido" count: (45 + 45 + 0) ÷ 3 = 30 against 45.
        QTest::newRow("un plan que se pide a mano no se cobra solo")
            << QByteArray(R"j({"/admin/servicios/131": {"servicio": {"nombre": "Web del bar", "cuenta": {"id": 18, "nombre": "Bar Casa Pili"},
                                                                    "estado": "activa", "precio": 45, "periodicidad": "mensual", "stripe": false}},
                             "/equipo/prevision": {"meses": [
                                 {"cuotas": [{"tipo": "automatico", "cliente": "Bar Casa Pili", "nombre": "Web del bar", "importe": 45}]},
                                 {"cuotas": [{"tipo": "a_mano", "cliente": "Bar Casa Pili", "nombre": "Web del bar", "importe": 45}]},
                                 {"cuotas": [{"tipo": "pedido", "cliente": "Bar Casa Pili", "nombre": "Web del bar", "importe": 45}]}]}})j")
            << QStringList{QStringLiteral("cuota que hay que pedir /admin/servicios/131 servicio 45 30")};
        // 960 minutes are 16 hours, and 1761.5 ÷ 16 = 110.09375, not 112.59. The margins tell 31.5
        // hours in a year, 1890 minutes, and the minutes since the beginning cannot be fewer than
        // that.
        QTest::newRow("gastos cuenta menos horas desde siempre que el margen en un año, y su €/h no divide")
            << QByteArray(R"j({"/equipo/rentabilidad": {"clientes": [{"nombre": "Panadería La Espiga", "ingresos": 1850, "gastos": 88.5, "beneficio": 1761.5,
                                                                        "minutos": 960, "por_hora": 112.59}]},
                             "/equipo/margen": {"clientes": [{"cuenta_id": 12, "cliente": "Panadería La Espiga", "horas_12m": 31.5}]}})j")
            << QStringList{QStringLiteral("euros por hora de un cliente /equipo/rentabilidad clientes.0 112.59 110.09375"),
                           QStringLiteral("horas de un cliente desde siempre y en el año /equipo/rentabilidad clientes.0 960 1890")};
        // One record of hours: a month's, a client's since the beginning and the last twelve months' are its
        // entries of each period; a month that tells other hours is caught.
        const QByteArray registro = R"j("/equipo/horas": {"minutos_total": 150, "horas": [
                                          {"cliente": "Panadería La Espiga", "inicio": "2026-11-20T10:00:00+01:00", "minutos": 60},
                                          {"cliente": "Panadería La Espiga", "inicio": "2025-10-02T10:00:00+02:00", "minutos": 90}]},
                                        "/equipo/margen": {"clientes": [{"cuenta_id": 12, "cliente": "Panadería La Espiga", "horas_12m": 1}]})j";
        // The shared text has no opening brace, and each row adds it. Here 60 + 90 = 150 minutes
        // are 2.5 hours, and 300 ÷ 2.5 = 120 an hour. The entry of October 2025 is older than
        // twelve months, so the margin counts 1 hour, and it does not belong to October 2026
        // either.
        QTest::newRow("un registro de horas para las dos páginas")
            << QByteArray("{" + registro + R"j(, "/equipo/rentabilidad": {"meses": [{"mes": "2026-11", "minutos": 60}, {"mes": "2026-10", "minutos": 0}],
                             "clientes": [{"nombre": "Panadería La Espiga", "ingresos": 300, "gastos": 0, "beneficio": 300, "minutos": 150, "por_hora": 120}]}})j")
            << QStringList{};
        // The month says 2310 where its entries give 60. It also goes over the 150 of the whole
        // record, which may be more than the months listed but never less.
        QTest::newRow("un mes de gastos que no es el de su registro")
            << QByteArray("{" + registro + R"j(, "/equipo/rentabilidad": {"meses": [{"mes": "2026-11", "minutos": 2310}],
                             "clientes": [{"nombre": "Panadería La Espiga", "ingresos": 300, "gastos": 0, "beneficio": 300, "minutos": 150}]}})j")
            << QStringList{QStringLiteral("minutos de un mes en gastos /equipo/rentabilidad meses.0 2310 60"),
                           QStringLiteral("minutos en total, los de cada mes /equipo/horas · 150 2310")};
        // A running entry's minutes grow with the clock on the hours page: the periods count it once it stops.
        const QByteArray enMarcha = R"j("/equipo/horas": {"minutos_total": 195, "horas": [
                                          {"cliente": "Panadería La Espiga", "inicio": "2026-11-24T09:15:00+01:00", "minutos": 45, "en_marcha": true},
                                          {"cliente": "Panadería La Espiga", "inicio": "2026-11-20T10:00:00+01:00", "minutos": 60, "en_marcha": false},
                                          {"cliente": "Panadería La Espiga", "inicio": "2025-10-02T10:00:00+02:00", "minutos": 90}]})j";
        // The hours page adds 45 + 60 + 90 = 195 with the running entry. The other pages leave its
        // 45 out: 60 for the month, 150 for the client and 1 hour in the margin.
        QTest::newRow("lo que sigue en marcha no cuenta aún")
            << QByteArray("{" + enMarcha + R"j(, "/equipo/rentabilidad": {"meses": [{"mes": "2026-11", "minutos": 60}],
                             "clientes": [{"nombre": "Panadería La Espiga", "ingresos": 300, "gastos": 0, "beneficio": 300, "minutos": 150}]},
                             "/equipo/margen": {"clientes": [{"cuenta_id": 12, "cliente": "Panadería La Espiga", "horas_12m": 1}]}})j")
            << QStringList{};
        // The same record with the running 45 minutes counted everywhere: 105 for 60, 195 for 150,
        // and 1.75 hours for 1. The rules for a single client and for the total of all clients
        // each report it.
        QTest::newRow("un mes, un cliente y el margen cuentan lo que sigue en marcha")
            << QByteArray("{" + enMarcha + R"j(, "/equipo/rentabilidad": {"meses": [{"mes": "2026-11", "minutos": 105}],
                             "clientes": [{"nombre": "Panadería La Espiga", "ingresos": 300, "gastos": 0, "beneficio": 300, "minutos": 195}]},
                             "/equipo/margen": {"clientes": [{"cuenta_id": 12, "cliente": "Panadería La Espiga", "horas_12m": 1.75}]}})j")
            << QStringList{QStringLiteral("minutos de un mes en gastos /equipo/rentabilidad meses.0 105 60"),
                           QStringLiteral("minutos de un cliente en gastos /equipo/rentabilidad clientes.0 195 150"),
                           QStringLiteral("minutos de todos los clientes en gastos /equipo/rentabilidad · 195 150"),
                           QStringLiteral("horas de un cliente en el margen /equipo/margen clientes.0 1.75 1"),
                           QStringLiteral("horas de todos los clientes en el margen /equipo/margen · 1.75 1")};
    }
    void cuotasYHorasDeUnaCuenta()
    {
        QFETCH(QByteArray, respuestas);
        QFETCH(QStringList, fallos);
        const Json todas = json::leer(respuestas);
        // Stops at a slip in the handwritten JSON before the rules run on it; a row that expects
        // no breaches could otherwise pass without having read anything.
        QVERIFY(todas.is_object());
        const demo::PedirRespuesta pedir = [&todas](const QString& ruta) -> std::optional<Json> {
            if (const auto it = todas.find(json::s(ruta)); it != todas.end())
                return *it;
            return std::nullopt;
        };
        QStringList dados;
        for (const auto& [ruta, respuesta] : todas.items())
            for (const demo::Desacuerdo& d : demo::comprobarReglas(demo::reglas(), json::q(ruta), respuesta, pedir, QDate(2026, 11, 24)))
                dados << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(d.regla, d.ruta, d.donde.isEmpty() ? QStringLiteral("·") : d.donde)
                             .arg(d.dicha, 0, 'g', 12)
                             .arg(d.debida, 0, 'g', 12);
        // Breaches come out in the order of the keys and of the table of rules. Both lists are
        // sorted so that the rows can list theirs in whatever order reads best.
        dados.sort();
        fallos.sort();
        QCOMPARE(dados, fallos);
    }

    // Every relation holds over every answer of both data sets.
    void reglasEnLosConjuntos_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << QStringLiteral("cliente");
        QTest::newRow("jefe") << QStringLiteral("jefe");
    }
    void reglasEnLosConjuntos()
    {
        QFETCH(QString, conjunto);
        const ServidorDemo& s = conjunto == QLatin1String("jefe") ? *jefe : *cliente;
        const RespuestasRegla& respuestas = conjunto == QLatin1String("jefe") ? *deJefe : *deCliente;
        // The day comes from reloj() here, not from the fixed 24 November 2026 of the handwritten
        // rows.
        const QDate hoy = reloj().date();
        QStringList mal;
        // Counts breaches by rule: one wrong record can show in many answers, and the tally tells
        // whether one rule or several are behind a long list.
        QMap<QString, int> porRegla;
        cadaRespuestaRegla(s, respuestas, [&](const QString& ruta, const Json& respuesta) {
            for (const demo::Desacuerdo& d : demo::comprobarReglas(demo::reglas(), ruta, respuesta, respuestas.pedidor(), hoy)) {
                mal << textoDesacuerdo(conjunto, d);
                ++porRegla[d.regla];
            }
        });
        // All the breaches are written out before the check below, which stops the test and can
        // show only the first.
        for (const QString& m : std::as_const(mal))
            qWarning("%s", qPrintable(m));
        for (auto it = porRegla.cbegin(); it != porRegla.cend(); ++it)
            qWarning("%s: %d", qPrintable(it.key()), it.value());
        // value(0) gives an empty text on an empty list, where indexing would fail, so the message
        // can be built even when there is nothing to tell.
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 desacuerdos; el primero: %2").arg(mal.size()).arg(mal.value(0))));
    }

    // A last date is never after today and a next one never before it, wherever a key says which it is.
    void ultimasYProximas_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("fallos");
        // Today is 24 November: the first date is today's and passes, the one of the 27th is
        // reported, and a null is not a date.
        QTest::newRow("una última vez en una reserva que aún no llega")
            << QByteArray(R"({"personas":[{"ultima":"2026-11-24T09:12:00+01:00"},{"ultima":"2026-11-27T11:00:00"},{"ultima":null}]})")
            << QStringList{QStringLiteral("personas.1.ultima 2026-11-27T11:00:00")};
        // The date may lie one level down, in the "fecha" of the object under the key. The same
        // date in the history is not reported, because no key there says it is the next one.
        QTest::newRow("una próxima ya pasada, en su objeto")
            << QByteArray(R"({"persona":{"proxima":{"fecha":"2026-11-20T10:00:00"},"historial":[{"fecha":"2026-11-20T10:00:00"}]}})")
            << QStringList{QStringLiteral("persona.proxima 2026-11-20T10:00:00")};
        // Days are compared, not hours, so 23:30 today is not after today. A text or a number
        // under an "ultimo" key is passed over when it is not a date.
        QTest::newRow("hoy vale para las dos, y lo que no es fecha no cuenta")
            << QByteArray(R"({"ultimo_acceso":"2026-11-24T23:30:00","proxima":{"fecha":"2026-11-24"},"ultimo_mensaje":"Sin respuesta","ultimo_ms":212})")
            << QStringList{};
        QTest::newRow("un último día de mañana")
            << QByteArray(R"({"monitor":{"ultimo_at":"2026-11-25"}})") << QStringList{QStringLiteral("monitor.ultimo_at 2026-11-25")};
    }
    void ultimasYProximas()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, fallos);
        QCOMPARE(demo::fechasFueraDeSitio(json::leer(respuesta), QDate(2026, 11, 24)), fallos);
    }

    // So it is in every answer of both sets, as stored and as the server gives it.
    void ultimasYProximasEnLosConjuntos()
    {
        const QDate hoy = reloj().date();
        QStringList mal;
        // The tuples carry pointers because an initializer list copies its elements: with the
        // objects themselves, the loop would copy the servers.
        for (const auto& [conjunto, s, respuestas] : {std::tuple{"cliente", &*cliente, &*deCliente}, std::tuple{"jefe", &*jefe, &*deJefe}})
            cadaRespuestaRegla(*s, *respuestas, [&](const QString& ruta, const Json& respuesta) {
                for (const QString& f : demo::fechasFueraDeSitio(respuesta, hoy))
                    mal << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(conjunto), ruta, f);
            });
        for (const QString& m : std::as_const(mal))
            qWarning("%s", qPrintable(m));
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 fechas fuera de sitio; la primera: %2").arg(mal.size()).arg(mal.value(0))));
    }

    // What is told as done lies no later than now; what is booked, planned or due may lie ahead.
    void hechosPorVenir_data()
    {
        // The request is a column too, because the same key can mean a fact on one page and a plan
        // on another. The time is set at five in the morning of 24 November 2026.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QStringList>("fallos");
        QTest::newRow("un mensaje de esta mañana leído de madrugada")
            << QByteArray(R"({"contactos":[{"fecha":"2026-11-24T09:12:00+01:00"},{"fecha":"2026-11-24T04:00:00+01:00"}]})")
            << QStringLiteral("/contactos") << QStringList{QStringLiteral("contactos.0.fecha 2026-11-24T09:12:00+01:00")};
        // 10:12 and 09:15 lie after five and are reported, each under its own key and at its own
        // depth; the site checked at 04:00 is not.
        QTest::newRow("un acceso, una revisión y un cronómetro por venir")
            << QByteArray(R"({"ultimo_acceso":"2026-11-24T10:12:00","webs":[{"revisada_at":"2026-11-24T04:00:00+01:00"}],)"
                          R"("cronometro":{"inicio":"2026-11-24T09:15:00+01:00"}})")
            << QStringLiteral("/equipo/dia")
            << QStringList{QStringLiteral("ultimo_acceso 2026-11-24T10:12:00"), QStringLiteral("cronometro.inicio 2026-11-24T09:15:00+01:00")};
        // The "fecha" of an item is at 18:00 and still passes, because this page is an agenda. The
        // next row has the same "items" and "fecha" on the inbox page, where it is reported, even
        // with a query after the path.
        QTest::newRow("reservas, turnos, recogidas y vencimientos pueden estar por llegar")
            << QByteArray(R"({"reservas":[{"inicio":"2026-11-24T12:00:00"}],"turnos":[{"inicio":"2026-11-24T14:00:00"}],)"
                          R"("pedidos":[{"recogida_at":"2026-11-24T13:30:00"}],"items":[{"fecha":"2026-11-24T18:00:00","vence":"2026-11-24T12:00:00"}]})")
            << QStringLiteral("/negocio/agenda") << QStringList{};
        QTest::newRow("lo de una bandeja ya llegó")
            << QByteArray(R"({"items":[{"fecha":"2026-11-24T08:31:00+01:00"}]})") << QStringLiteral("/equipo/bandeja?refrescar=1")
            << QStringList{QStringLiteral("items.0.fecha 2026-11-24T08:31:00+01:00")};
    }
    void hechosPorVenir()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(QString, ruta);
        QFETCH(QStringList, fallos);
        QCOMPARE(demo::hechosPorVenir(json::leer(respuesta), ruta, QDateTime(QDate(2026, 11, 24), QTime(5, 0))), fallos);
    }

    // One person keeps the agenda: no two meetings of a list take the same time.
    void citasALaVez_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("fallos");
        // Offsets are taken into account: A runs from 10:00 to 10:30 UTC and B from 10:15 to
        // 11:00, though as written 11:00 and 10:15 do not look like a clash.
        QTest::newRow("dos clientes a la misma hora, en otra zona horaria")
            << QByteArray(R"({"citas":[{"tema":"A","inicio":"2026-11-26T11:00:00+01:00","minutos":30},
                                       {"tema":"B","inicio":"2026-11-26T10:15:00Z","minutos":45}]})")
            << QStringList{QStringLiteral("citas.0 y citas.1: A y B")};
        // A ends at 10:30, just when B starts, and touching is not overlapping. C covers both but
        // is cancelled. The list is also found inside another object.
        QTest::newRow("una detrás de otra, y una cancelada encima")
            << QByteArray(R"({"x":{"citas":[{"tema":"A","inicio":"2026-11-26T10:00:00+01:00","minutos":30},
                                            {"tema":"B","inicio":"2026-11-26T10:30:00+01:00","minutos":30},
                                            {"tema":"C","inicio":"2026-11-26T10:00:00+01:00","minutos":60,"estado":"cancelada"}]}})")
            << QStringList{};
    }
    void citasALaVez()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, fallos);
        QCOMPARE(demo::citasQueSeSolapan(json::leer(respuesta)), fallos);
    }

    // So it is in every answer of both sets, as the server gives it.
    void citasALaVezEnLosConjuntos()
    {
        QStringList mal;
        for (const auto& [conjunto, s, respuestas] : {std::tuple{"cliente", &*cliente, &*deCliente}, std::tuple{"jefe", &*jefe, &*deJefe}})
            cadaRespuestaRegla(*s, *respuestas, [&](const QString& ruta, const Json& respuesta) {
                for (const QString& f : demo::citasQueSeSolapan(respuesta))
                    mal << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(conjunto), ruta, f);
            });
        for (const QString& m : std::as_const(mal))
            qWarning("%s", qPrintable(m));
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 citas a la vez; la primera: %2").arg(mal.size()).arg(mal.value(0))));
    }

    // Nobody works a shift on approved days off: not its holder, and not the one a swap hands it to.
    void turnosEnDiasLibres_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("fallos");
        // Pau is not off, but the swap hands the shift of the 28th to Nerea, whose approved days
        // run from the 27th to the 29th.
        QTest::newRow("el cambio lo da a quien está de vacaciones")
            << QByteArray(R"({"turnos":[{"nombre":"Pau","inicio":"2026-11-28T09:00:00","cambio":{"a":"Nerea"}}],
                              "dias_libres":[{"nombre":"Nerea","desde":"2026-11-27","hasta":"2026-11-29","estado":"aprobado"}]})")
            << QStringList{QStringLiteral("turnos.0: Nerea libra el 2026-11-28")};
        // Both ends of the range count, so days off that start and end on the 25th cover the shift
        // of that day. A null swap leaves only the holder to look at.
        QTest::newRow("su titular libra ese día, dentro de otro mapa")
            << QByteArray(R"({"x":{"turnos":[{"nombre":"Pau","inicio":"2026-11-25T14:00:00","cambio":null}],
                                   "dias_libres":[{"nombre":"Pau","desde":"2026-11-25","hasta":"2026-11-25","estado":"aprobado"}]}})")
            << QStringList{QStringLiteral("x.turnos.0: Pau libra el 2026-11-25")};
        // Nerea's days are only requested. Jordi's approved day is the 24th, the day before his
        // shift, and his request for the 25th was rejected, so nobody here is working on approved
        // days off.
        QTest::newRow("pedidos o rechazados, y el día siguiente, no cuentan")
            << QByteArray(R"({"turnos":[{"nombre":"Pau","inicio":"2026-11-26T09:00:00","cambio":{"a":"Nerea"}},
                                        {"nombre":"Jordi","inicio":"2026-11-25T09:00:00"}],
                              "dias_libres":[{"nombre":"Nerea","desde":"2026-11-26","hasta":"2026-11-27","estado":"pedido"},
                                             {"nombre":"Jordi","desde":"2026-11-24","hasta":"2026-11-24","estado":"aprobado"},
                                             {"nombre":"Jordi","desde":"2026-11-25","hasta":"2026-11-25","estado":"rechazado"}]})")
            << QStringList{};
    }
    void turnosEnDiasLibres()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, fallos);
        QCOMPARE(demo::turnosEnDiasLibres(json::leer(respuesta)), fallos);
    }

    // So it is in every answer of both sets.
    void turnosEnDiasLibresEnLosConjuntos()
    {
        QStringList mal;
        for (const auto& [conjunto, s, respuestas] : {std::tuple{"cliente", &*cliente, &*deCliente}, std::tuple{"jefe", &*jefe, &*deJefe}})
            cadaRespuestaRegla(*s, *respuestas, [&](const QString& ruta, const Json& respuesta) {
                for (const QString& f : demo::turnosEnDiasLibres(respuesta))
                    mal << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(conjunto), ruta, f);
            });
        for (const QString& m : std::as_const(mal))
            qWarning("%s", qPrintable(m));
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 turnos en días libres; el primero: %2").arg(mal.size()).arg(mal.value(0))));
    }

    // A record that links a service names one the set has: a row that opens a missing service shows the
    // demonstration's "not here" message where a person expects the service, and its name is made up.
    void serviciosQueExisten()
    {
        // Anchored at both ends so that only the page of a service itself counts as having it, not
        // a longer path that begins the same way.
        static const QRegularExpression pagina(QStringLiteral("^/servicios/(\\d+)$"));
        QStringList mal;
        for (const auto& [conjunto, s] : {std::pair{"cliente", &*cliente}, std::pair{"jefe", &*jefe}}) {
            // Collected anew for each set: a service that only the other set has does not make a
            // link valid here. All the pages are gathered first, since a record may come before
            // the service it names.
            QSet<qint64> hay;
            for (const auto& [clave, valor] : s->datos().items())
                if (const auto m = pagina.match(json::q(clave)); m.hasMatch())
                    hay.insert(m.captured(1).toLongLong());
            // "**" looks for the key at every depth of the answer. A value that json::entero does
            // not read as a number names no service and is passed over.
            for (const auto& [clave, valor] : s->datos().items())
                for (const demo::Alcance& a : demo::alcanzar(valor, QStringLiteral("**.servicio_id")))
                    if (const std::optional<qint64> id = json::entero(*a.valor); id && !hay.contains(*id))
                        mal << QStringLiteral("%1 %2 %3 = %4").arg(QString::fromUtf8(conjunto), json::q(clave), a.donde).arg(*id);
        }
        for (const QString& m : std::as_const(mal))
            qWarning("%s", qPrintable(m));
        QVERIFY2(mal.isEmpty(), qPrintable(QStringLiteral("%1 servicios que no están; el primero: %2").arg(mal.size()).arg(mal.value(0))));
    }

    // Each rule reads some answer of the data sets, and a figure moved off its parts there is caught.
    void cadaReglaCazaSuFallo_data()
    {
        // The column holds the rule's position in the table, and the row bears its name, so a
        // failure tells which rule it was and one rule can be run alone.
        QTest::addColumn<int>("indice");
        for (size_t i = 0; i < demo::reglas().size(); ++i)
            QTest::newRow(demo::reglas()[i].nombre) << static_cast<int>(i);
    }
    void cadaReglaCazaSuFallo()
    {
        QFETCH(int, indice);
        const demo::Regla& regla = demo::reglas()[static_cast<size_t>(indice)];
        const QDate hoy = reloj().date();
        int leidas = 0;
        for (const auto& [s, respuestas] : {std::pair{&*cliente, &*deCliente}, std::pair{&*jefe, &*deJefe}}) {
            cadaRespuestaRegla(*s, *respuestas, [&](const QString& ruta, const Json& respuesta) {
                // Two kinds of answer prove nothing about the rule: those in which it has no entry
                // to read, and those where its sum has no value to move.
                if (demo::entradasDeRegla(regla, ruta, respuesta) == 0 || sumaVaciaRegla(regla, respuesta))
                    return;
                ++leidas;
                // The rule runs alone on the answer as it is and on a copy with the figure moved,
                // and the two lists of breaches must differ. Comparing lists, and not asking for
                // an empty one first, keeps this test apart from reglasEnLosConjuntos, which is
                // the one that demands no breaches.
                const auto antes = textosRegla(demo::comprobarReglas(std::span(&regla, 1), ruta, respuesta, respuestas->pedidor(), hoy));
                const auto despues
                    = textosRegla(demo::comprobarReglas(std::span(&regla, 1), ruta, conCifraMovida(regla, respuesta), respuestas->pedidor(), hoy));
                // The macro returns from the lambda only, so a failure is recorded and the
                // remaining answers are still visited.
                QVERIFY2(antes != despues, qPrintable(ruta));
            });
        }
        // A rule whose pattern or paths match nothing would otherwise pass here and in
        // reglasEnLosConjuntos without having checked a single figure.
        QVERIFY2(leidas > 0, "la regla no lee ninguna respuesta");
    }
};

// The class is declared in this source and not in a header, so the code moc generates for it has
// to be included after it. Qt Test finds the slots through that meta-object.
QTEST_MAIN(PruebaDemoReglas)
#include "prueba_demo_reglas.moc"
