/*
 * Exercises the outbox of writes waiting to be sent, first over a file held in memory with a
 * scripted sender, then over a real folder, and last through the API client against a scripted
 * server. Tasks are run to their end by esperar, which rethrows what they threw, or by terminar
 * where the failure itself is examined. Many tests compare the list in the object with what
 * reached the store, so that a change made in one of the two places shows up. The real-disk part
 * covers a process killed while writing, a disk that takes a limited number of bytes, and a
 * truncated file. For the killed process the program starts itself again with a special argument,
 * which main handles before any test runs.
 */
#include <QtTest>

#include <QCoroSignal>
#include <QCoroTimer>

#include "api.h"
#include "cola.h"
#include "idioma.h"
#include "soporte.h"

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Runs a task to its end; what it threw is thrown here.
template<typename T>
T esperar(QCoro::Task<T> tarea)
{
    auto fin = terminar(std::move(tarea));
    // A task that timed out has neither a value nor an error to look at, so this is checked before
    // both.
    if (!fin.terminado)
        throw std::runtime_error("la tarea no terminó a tiempo");
    if (fin.error)
        std::rethrow_exception(fin.error);
    // For a void task the branch is discarded at compile time, so no value has to exist to be
    // moved out.
    if constexpr (!std::is_void_v<T>)
        return std::move(*fin.valor);
}

// The outbox file kept in memory; reads and writes may take a while, as a disk can, and may fail.
class ArchivoColaMemoria : public QObject {
public:
    // What the file holds, already parsed. It is what leer writes out while crudo is empty.
    Json contenido = Json::object();
    std::optional<QByteArray> crudo; // the file's bytes as they are, in place of `contenido`
    // False makes leer answer nullopt, which is different from a file with no bytes (crudo set to
    // an empty array). Setting the file aside turns it false and a successful write turns it true
    // again.
    bool existe = true;
    bool fallaEscribir = false;
    bool fallaApartar = false;
    // Counted on entry, before the delay, so a read still under way is included.
    int lecturas = 0;
    // Counts attempts, those that end up failing included. A test that expects no write at all
    // compares this number rather than the content.
    int escrituras = 0;
    std::chrono::milliseconds demora{0};
    QList<Json> historia;     // every state written, in order
    QByteArray ultimo;        // the text last written
    QStringList sucesos;      // "guardar" and "apartar", in order
    QList<QByteArray> apartados;

    // The functions go by position: read, write, set aside. They capture this, so the file must
    // outlive the queue that uses them; the tests declare it before the queue, and it is therefore
    // destroyed after it.
    ColaSalida::Almacen almacen()
    {
        return {[this]() { return leer(); },
                [this](QByteArray texto) {
                    // Kept as raw text because parsing loses the exact bytes, and
                    // elArchivoEsElDeLaLista compares bytes. It is set even when the write then
                    // fails.
                    ultimo = texto;
                    return guardar(json::leer(texto));
                },
                [this]() { return apartar(); }};
    }

    // The content is picked after the delay, so a slow read returns the file as it is when the
    // read ends, not as it was when it was asked for.
    QCoro::Task<std::optional<QByteArray>> leer()
    {
        ++lecturas;
        if (demora.count() > 0)
            co_await QCoro::sleepFor(demora);
        if (!existe)
            co_return std::nullopt;
        co_return crudo ? *crudo : json::escribir(contenido);
    }

    // Takes its argument by value because the coroutine may sleep before using it, and a reference
    // could be left dangling by then.
    QCoro::Task<bool> guardar(Json j)
    {
        ++escrituras;
        sucesos << QStringLiteral("guardar");
        if (demora.count() > 0)
            co_await QCoro::sleepFor(demora);
        // Failing comes after the delay and before any field changes, so the file keeps its
        // previous whole content, as when a disk refuses a replacement.
        if (fallaEscribir)
            co_return false;
        // With raw bytes still present, leer would go on returning them instead of what was just
        // written.
        crudo.reset();
        existe = true;
        contenido = j;
        historia.append(std::move(j));
        co_return true;
    }

    // The attempt is noted in sucesos even if it is then refused. On success the bytes are copied
    // before they are cleared, so a test can check that the damaged file was kept exactly as it
    // was.
    QCoro::Task<bool> apartar()
    {
        sucesos << QStringLiteral("apartar");
        if (fallaApartar)
            co_return false;
        apartados << (crudo ? *crudo : json::escribir(contenido));
        crudo.reset();
        contenido = Json::object();
        existe = false;
        co_return true;
    }

    // The ids in the file. Its counterpart idsDe gives those in the queue's own list, and
    // comparing the two shows whether memory and disk agree.
    QStringList ids() const
    {
        QStringList r;
        for (const Json& e : json::lista(contenido, "items"))
            r << json::texto(e, "id");
        return r;
    }
};

// The default date is evaluated at each call, so an item made without one counts as just parked.
// An empty owner stands for a write that belongs to no particular account.
Pendiente item(const QString& id, const QString& dueno = {}, QDateTime creado = QDateTime::currentDateTime())
{
    Pendiente p;
    p.id = id;
    p.ruta = QStringLiteral("/peticiones/1/mensajes");
    p.datos = Json{{"texto", json::s(id)}};
    p.titulo = QStringLiteral("Mensaje: ") + id;
    p.creado = creado;
    p.dueno = dueno;
    return p;
}

QStringList idsDe(const QList<Pendiente>& items)
{
    QStringList r;
    for (const Pendiente& p : items)
        r << p.id;
    return r;
}

// A sending operation that answers from a script, keyed by item id, and notes what it tried.
class EnvioGuionado {
public:
    QMap<QString, std::optional<QString>> respuestas; // missing: delivered
    QStringList probados;
    std::chrono::milliseconds demora{0};

    ColaSalida::Envio envio()
    {
        // Captures this, so the script has to live until the round that uses it has ended.
        return [this](Pendiente p) { return enviar(std::move(p)); };
    }

    // The id is noted before the delay, so probados includes a send still under way. The answer is
    // looked up after it: no entry gives nullopt, meaning delivered, and a text gives the reason
    // it was not.
    QCoro::Task<std::optional<QString>> enviar(Pendiente p)
    {
        probados << p.id;
        if (demora.count() > 0)
            co_await QCoro::sleepFor(demora);
        co_return respuestas.value(p.id, std::nullopt);
    }
};

// The co_return is not reached, but it is what makes this function a coroutine. Without it the
// exception would leave the call itself instead of being stored in the task and rethrown to
// whoever awaits it.
QCoro::Task<std::optional<QString>> enviarRompiendo(Pendiente)
{
    throw std::runtime_error("roto");
    co_return std::nullopt;
}

// ---- the outbox on a real disk ----

// The device storage of the program over a folder of the test.
std::shared_ptr<Dispositivo> discoEn(const QString& carpeta)
{
    // Makes a new object at each call. A second queue built over the same folder therefore shares
    // nothing in memory with the first and shows what is really on disk.
    return std::make_shared<DispositivoEscritorio>(carpeta + QStringLiteral("/app"), carpeta + QStringLiteral("/tmp"));
}

// A large body, so that a write takes long enough to be caught half way.
Pendiente itemGrande(int n)
{
    // The number goes into the data so that order and gaps can be checked after reading back, and
    // it also picks the filling letter: n = 27 gives 27 % 26 = 1, so 30000 times 'b'. It must not
    // be negative, or the letter would fall outside a to z.
    Pendiente p;
    p.id = ColaSalida::clave();
    p.ruta = QStringLiteral("/equipo/gastos");
    p.datos = Json{{"n", n}, {"concepto", std::string(30000, static_cast<char>('a' + n % 26))}};
    p.titulo = QStringLiteral("Gasto: %1").arg(n);
    p.creado = QDateTime::currentDateTime();
    return p;
}

// The child process: parks writes one after another until it is killed, telling the parent
// each one whose parking completed.
QCoro::Task<> escribirSinFin(QString carpeta)
{
    // The folder is received by value, since this coroutine goes on after the expression that
    // started it has ended.
    ColaSalida cola(discoEn(carpeta));
    co_await cola.cargar();
    // Numbering goes on from the last item found on disk: if the previous child left 12 as the
    // last, this one starts at 13, and with an empty outbox at 1. The parent relies on this to
    // demand consecutive numbers across rounds.
    int n = cola.items().isEmpty() ? 1 : static_cast<int>(json::entero(cola.items().last().datos, "n").value_or(0)) + 1;
    for (;; ++n) {
        Pendiente p = itemGrande(n);
        // Copied before the item is moved into the queue, since it is needed for the report
        // afterwards.
        const QString id = p.id;
        co_await cola.anadir(std::move(p));
        const QByteArray linea = QStringLiteral("%1 %2\n").arg(n).arg(id).toUtf8();
        // Written straight to the descriptor, without a buffer in the process: a report such as
        // "12 <id>" is in the pipe as soon as the call returns, and SIGKILL cannot take it away.
        // It comes after the wait, so a report means that the parking had completed.
        if (::write(STDOUT_FILENO, linea.constData(), static_cast<size_t>(linea.size())) < 0)
            std::abort();
    }
}

int escritor(int argc, char** argv)
{
    // The folder is argv[2]; main has checked that it exists. The coroutine starts at the call and
    // is resumed from the event loop that exec runs, and the process is meant to end by the
    // parent's kill rather than by returning.
    QCoreApplication app(argc, argv);
    auto tarea = escribirSinFin(QString::fromLocal8Bit(argv[2]));
    return app.exec();
}

} // namespace

// Qt Test runs the private slots in the order of declaration and feeds a test from the slot of the
// same name ending in _data. The tests build their own store and queue, so the items of one do not
// reach another. The language is shared by the whole process, and the test that changes it sets
// Spanish again at its end.
class PruebaCola : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jsonDeUnItem()
    {
        Pendiente p = item(QStringLiteral("k1"), QStringLiteral("42"),
                           QDateTime(QDate(2026, 3, 29), QTime(1, 30, 5, 250)));
        // With both an error and an owner set, the two optional keys are written and the whole set
        // of keys can be compared.
        p.error = QStringLiteral("No vale");
        const Json j = p.aJson();
        QStringList claves;
        for (auto it = j.begin(); it != j.end(); ++it)
            claves << json::q(it.key());
        // The list is compared in order, not as a set, so moving a field in the writing code fails
        // here too.
        QCOMPARE(claves, (QStringList{"id", "ruta", "datos", "titulo", "creado", "error", "dueno"}));
        QCOMPARE(json::texto(j, "creado"), QStringLiteral("2026-03-29T01:30:05.250"));

        const auto vuelta = Pendiente::deJson(j);
        QVERIFY(vuelta);
        // Comparing the JSON of both rather than field by field covers the milliseconds of the
        // date, the error and the owner in one go.
        QCOMPARE(vuelta->aJson(), j);

        // Without error nor owner the keys are not written at all.
        const Json limpio = item(QStringLiteral("k2")).aJson();
        QVERIFY(!limpio.contains("error"));
        QVERIFY(!limpio.contains("dueno"));
    }

    // An entry is accepted when id and ruta are both texts. The remaining fields do not invalidate
    // it: a number as title becomes its text, 12 giving "12", and an error that is not a text is
    // dropped, which leaves the item waiting instead of failed.
    void leerEntradas_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("conError");
        QTest::newRow("completa") << R"({"id":"a","ruta":"/x","datos":{"t":1},"titulo":"T","creado":"2026-01-02T03:04:05","error":"mal"})"
                                  << true << "T" << true;
        QTest::newRow("no es objeto") << R"(["a","/x"])" << false << "" << false;
        QTest::newRow("sin ruta") << R"({"id":"a"})" << false << "" << false;
        QTest::newRow("id numero") << R"({"id":5,"ruta":"/x"})" << false << "" << false;
        QTest::newRow("minima") << R"({"id":"a","ruta":"/x"})" << true << "" << false;
        QTest::newRow("titulo numero") << R"({"id":"a","ruta":"/x","titulo":12})" << true << "12" << false;
        QTest::newRow("error no texto") << R"({"id":"a","ruta":"/x","error":true})" << true << "" << false;
    }
    void leerEntradas()
    {
        QFETCH(QString, entrada);
        QFETCH(bool, valida);
        QFETCH(QString, titulo);
        QFETCH(bool, conError);
        const auto p = Pendiente::deJson(json::leer(entrada.toUtf8()));
        QCOMPARE(p.has_value(), valida);
        // A rejected entry has nothing more to look at, and reading through the empty optional
        // would be undefined.
        if (!p)
            return;
        QCOMPARE(p->titulo, titulo);
        QCOMPARE(p->error.has_value(), conError);
        // Holds for the minimal entry too: missing data becomes an object and a missing date a
        // valid one, so later code can use both without checking.
        QVERIFY(p->datos.is_object());
        QVERIFY(p->creado.isValid());
    }

    void fechasDeOtrasVersiones()
    {
        // Microseconds, as other writers put them, and a broken date that becomes "now".
        const auto p = Pendiente::deJson(json::leer(R"({"id":"a","ruta":"/x","creado":"2026-01-02T03:04:05.123456"})"));
        // The extra digits are cut off: .123456 seconds becomes 123 milliseconds.
        QCOMPARE(p->creado, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 123)));
        const auto roto = Pendiente::deJson(json::leer(R"({"id":"a","ruta":"/x","creado":"ayer"})"));
        // A few seconds of margin, because the date was taken while parsing and is compared with a
        // later reading of the clock.
        QVERIFY(qAbs(roto->creado.secsTo(QDateTime::currentDateTime())) < 5);
    }

    void clave()
    {
        QSet<QString> vistas;
        QSet<QChar> letras;
        static const QRegularExpression forma(QStringLiteral("^[0-9a-z]{24}$"));
        // 2000 keys of 24 characters are 48000 draws over 36 symbols, some 1333 for each. A symbol
        // missing at the end therefore means that the generator cannot produce it, not bad luck.
        for (int i = 0; i < 2000; ++i) {
            const QString k = ColaSalida::clave();
            QVERIFY2(forma.match(k).hasMatch(), qPrintable(k));
            vistas.insert(k);
            for (QChar c : k)
                letras.insert(c);
        }
        QCOMPARE(vistas.size(), 2000);
        QCOMPARE(letras.size(), 36);
    }

    // The limit is 80 UTF-16 units with the ellipsis included: 81 letters become 79 plus "…". In
    // the emoji row there are 78 letters and then a pair of two units; keeping 79 units would
    // split the pair, so it is dropped and the result is 78 letters plus "…", 79 units in all.
    void cortarTitulo_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("esperado");
        const QString a80(80, QLatin1Char('a'));
        QTest::newRow("80 entero") << a80 << a80;
        QTest::newRow("81 cortado") << a80 + "b" << QString(79, QLatin1Char('a')) + QChar(0x2026);
        QTest::newRow("corto") << "Hola" << "Hola";
        // An emoji across the cut goes whole rather than halved.
        QTest::newRow("par suplente") << QString(78, QLatin1Char('a')) + QString::fromUtf8("😀") + "zz"
                                      << QString(78, QLatin1Char('a')) + QChar(0x2026);
    }
    void cortarTitulo()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, esperado);
        QCOMPARE(ColaSalida::cortarTitulo(titulo), esperado);
    }

    // Separates failures worth repeating from final ones. No answer, 401, 409, 429 and the 5xx
    // rows give "sin_red", which leaves the item waiting; the other 4xx rows give the server's own
    // text, which becomes the item's error.
    void resultadoFallo_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("sinRespuesta");
        QTest::addColumn<QString>("esperado");
        const QString m = QStringLiteral("Texto del servidor");
        QTest::newRow("sin respuesta") << 0 << true << "sin_red";
        QTest::newRow("401") << 401 << false << "sin_red";
        QTest::newRow("409") << 409 << false << "sin_red";
        QTest::newRow("429") << 429 << false << "sin_red";
        QTest::newRow("500") << 500 << false << "sin_red";
        QTest::newRow("503") << 503 << false << "sin_red";
        QTest::newRow("400") << 400 << false << m;
        QTest::newRow("403") << 403 << false << m;
        QTest::newRow("404") << 404 << false << m;
        QTest::newRow("413") << 413 << false << m;
        QTest::newRow("422") << 422 << false << m;
    }
    void resultadoFallo()
    {
        QFETCH(int, codigo);
        QFETCH(bool, sinRespuesta);
        QFETCH(QString, esperado);
        QCOMPARE(ColaSalida::resultadoFallo(codigo, sinRespuesta, QStringLiteral("Texto del servidor")), esperado);
    }

    void cargarDelFichero()
    {
        ArchivoColaMemoria m;
        // Four entries: a is good, b has no ruta, 7 is not an object, and c is good but already
        // failed. Two are loaded, and porMandar counts one, because a failed item is listed but
        // not due to be sent.
        m.contenido = json::leer(R"({"items":[{"id":"a","ruta":"/x"},{"id":"b"},7,{"id":"c","ruta":"/y","error":"mal"}]})");
        ColaSalida cola(m.almacen());
        QSignalSpy cambios(&cola, &ColaSalida::cambiado);
        QVERIFY(!cola.cargada());
        esperar(cola.cargar());
        QVERIFY(cola.cargada());
        QCOMPARE(idsDe(cola.items()), (QStringList{"a", "c"}));
        QCOMPARE(cola.porMandar(), 1);
        QCOMPARE(cambios.count(), 1);
        // Read once per instance.
        m.contenido = Json::object();
        esperar(cola.cargar());
        QCOMPARE(m.lecturas, 1);
        QCOMPARE(cola.items().size(), 2);

        // Valid JSON of the wrong shape must give an empty outbox, not an exception.
        for (const char* roto : {R"({"otra":1})", R"([1,2])", R"({"items":"no"})"}) {
            ArchivoColaMemoria v;
            v.contenido = json::leer(roto);
            ColaSalida c(v.almacen());
            esperar(c.cargar());
            QVERIFY(c.items().isEmpty());
        }
    }

    void anadirDuranteLaPrimeraLectura()
    {
        // A write parked while the file is still being read must neither overwrite the
        // file with only itself nor be dropped when the read lands.
        ArchivoColaMemoria m;
        m.demora = 30ms;
        m.contenido = Json{{"items", Json::array({item("a").aJson(), item("b").aJson()})}};
        ColaSalida cola(m.almacen());
        // The load starts here and sleeps 30 ms in the read, so the item is parked while the
        // stored list is still unknown.
        auto carga = cola.cargar();
        esperar(cola.anadir(item("c")));
        esperar(std::move(carga));
        QCOMPARE(idsDe(cola.items()), (QStringList{"a", "b", "c"}));
        QCOMPARE(m.ids(), (QStringList{"a", "b", "c"}));
        // Looks at the first write, not the last: an early write holding c alone, repaired by a
        // later one, would pass the checks above and still lose a and b if the program died in
        // between.
        QCOMPARE(m.historia.first()["items"].size(), 3u);
    }

    void anadirYQuitar()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        esperar(cola.anadir(item("a")));
        esperar(cola.anadir(item("b")));
        QCOMPARE(m.ids(), (QStringList{"a", "b"}));
        QCOMPARE(m.contenido.size(), 1u); // {"items": [...]} and nothing else

        // Parking an id that is already there changes nothing: the first item keeps its title and
        // the file is not written again.
        const int escrituras = m.escrituras;
        Pendiente otraVez = item("a");
        otraVez.titulo = QStringLiteral("Otro");
        esperar(cola.anadir(otraVez));
        QCOMPARE(cola.items().size(), 2);
        QCOMPARE(cola.items().first().titulo, QStringLiteral("Mensaje: a"));
        QCOMPARE(m.escrituras, escrituras);

        esperar(cola.quitar(QStringLiteral("a")));
        QCOMPARE(m.ids(), (QStringList{"b"}));
        // Removing an id that is not in the queue is accepted without an error and leaves the list
        // as it was.
        esperar(cola.quitar(QStringLiteral("nada")));
        QCOMPARE(m.ids(), (QStringList{"b"}));
    }

    void limiteDeCincuenta()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        // p0 plus the 49 of the loop make 50. The next one, p50, fits because p0 has failed and
        // can be dropped; if all 50 were still waiting it would be refused, as the test llena
        // checks.
        Pendiente primero = item("p0");
        primero.error = QStringLiteral("fallido"); // it will never go out: it makes room
        esperar(cola.anadir(primero));
        for (int i = 1; i < 50; ++i)
            esperar(cola.anadir(item(QStringLiteral("p%1").arg(i))));
        QCOMPARE(cola.items().size(), 50);
        esperar(cola.anadir(item("p50")));
        QCOMPARE(cola.items().size(), 50);
        QCOMPARE(cola.items().first().id, QStringLiteral("p1"));
        QCOMPARE(cola.items().last().id, QStringLiteral("p50"));
        QCOMPARE(m.ids().size(), 50);
    }

    void guardadosSeguidos()
    {
        // Many parkings at once on a slow disk: writes do not overlap, the last state wins,
        // and each caller returns only once its own item is on disk.
        ArchivoColaMemoria m;
        m.demora = 10ms;
        ColaSalida cola(m.almacen());
        // Loaded beforehand, so the delayed first read does not mix with the writes being counted.
        esperar(cola.cargar());
        std::vector<QCoro::Task<void>> tareas;
        QStringList esperados;
        for (int i = 0; i < 8; ++i) {
            esperados << QStringLiteral("g%1").arg(i);
            // The tasks are started here without waiting for them, so later items arrive while the
            // first write is still sleeping its 10 ms.
            tareas.push_back(cola.anadir(item(esperados.last())));
        }
        for (int i = 0; i < 8; ++i) {
            esperar(std::move(tareas[static_cast<size_t>(i)]));
            // Checked as each task ends and not after the last, since the promise is that a caller
            // returns once its own item is stored.
            QVERIFY(m.ids().contains(esperados[i]));
        }
        QCOMPARE(m.ids(), esperados);
        // Eight items in fewer than eight writes: items that arrive during a write are put
        // together in a following one.
        QVERIFY(m.escrituras < 8);
    }

    // A round goes in order. "sin_red" stops it: with a, b, c and b offline, a is sent, b is
    // tried, c is not, and b and c stay. A refusal marks the item as failed and the round goes on
    // with the next.
    void reenvio_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("respuestas"); // id=result; no entry: delivered
        QTest::addColumn<int>("enviados");
        QTest::addColumn<QStringList>("probados");
        QTest::addColumn<QStringList>("quedan");
        QTest::addColumn<QStringList>("fallidos");

        QTest::newRow("todo sale") << QStringList{"a", "b", "c"} << QStringList{} << 3
                                   << QStringList{"a", "b", "c"} << QStringList{} << QStringList{};
        QTest::newRow("sin red para y guarda el orden")
            << QStringList{"a", "b", "c"} << QStringList{"a=sin_red"} << 0 << QStringList{"a"}
            << QStringList{"a", "b", "c"} << QStringList{};
        QTest::newRow("sin red a la mitad")
            << QStringList{"a", "b", "c"} << QStringList{"b=sin_red"} << 1 << QStringList{"a", "b"}
            << QStringList{"b", "c"} << QStringList{};
        QTest::newRow("rechazo sigue")
            << QStringList{"a", "b"} << QStringList{"a=El título es obligatorio."} << 1
            << QStringList{"a", "b"} << QStringList{"a"} << QStringList{"a"};
        QTest::newRow("fallidos no se mandan")
            << QStringList{"x!", "b"} << QStringList{} << 1 << QStringList{"b"} << QStringList{"x!"}
            << QStringList{"x!"};
    }
    void reenvio()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, respuestas);
        QFETCH(int, enviados);
        QFETCH(QStringList, probados);
        QFETCH(QStringList, quedan);
        QFETCH(QStringList, fallidos);

        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        for (const QString& id : items) {
            Pendiente p = item(id);
            // An id ending in "!" marks an item that had failed before the round; it must be left
            // alone and keep its place.
            if (id.endsWith(QLatin1Char('!')))
                p.error = QStringLiteral("antes");
            esperar(cola.anadir(p));
        }
        EnvioGuionado g;
        // "a=sin_red" gives the key a and the result sin_red. The second part takes all that
        // follows the first "=", so a reason may itself contain that sign.
        for (const QString& r : respuestas)
            g.respuestas[r.section(QLatin1Char('='), 0, 0)] = r.section(QLatin1Char('='), 1);

        QSignalSpy cambios(&cola, &ColaSalida::cambiado);
        QCOMPARE(esperar(cola.mandar(g.envio(), {})), enviados);
        QCOMPARE(g.probados, probados);
        QCOMPARE(idsDe(cola.items()), quedan);
        QStringList conError;
        for (const Pendiente& p : cola.items()) {
            if (p.fallido())
                conError << p.id;
        }
        QCOMPARE(conError, fallidos);
        // Applies to the row in which the server refuses a: its words must be stored as they came,
        // because they are what explains the failure.
        if (g.respuestas.contains(QStringLiteral("a")) && *g.respuestas["a"] != ColaSalida::sinRed())
            QCOMPARE(*cola.items().first().error, QStringLiteral("El título es obligatorio."));
        QVERIFY(!cola.mandando());
        QVERIFY(cambios.count() >= 1);
        // Waited for rather than compared at once, so the test does not depend on the last write
        // having landed when the round returns.
        QTRY_COMPARE(m.ids(), quedan);
    }

    // The file is written from each item's kept text: the same bytes as writing the whole list, texts
    // that need escaping included, and an item marked failed is written with its error.
    void elArchivoEsElDeLaLista()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        Pendiente raro = item(QStringLiteral("raro"));
        // Quotes, a backslash, line breaks, a tab, an emoji and a control character all need care
        // in JSON, and the list adds nested values and a null. Any difference between the kept
        // text and a fresh one would show in the bytes.
        raro.datos = Json{{"texto", json::s(QStringLiteral("«comillas\" y \\ barra»\n\tñ 😀 \x01"))},
                          {"lista", Json::array({1, 2.5, nullptr, true, Json::object()})}};
        raro.titulo = QStringLiteral("Línea\nsegunda");
        esperar(cola.anadir(raro));
        esperar(cola.anadir(item(QStringLiteral("b"))));
        esperar(cola.anadir(item(QStringLiteral("c"))));
        QCOMPARE(m.ultimo, json::escribir(cola.aJson()));

        EnvioGuionado g;
        g.respuestas[QStringLiteral("b")] = QStringLiteral("El título es obligatorio.");
        g.respuestas[QStringLiteral("c")] = ColaSalida::sinRed();
        // raro has no scripted answer and is delivered, b is refused and c finds no network: one
        // sent, two left. Of those two, b alone gains an error, so its kept text has to be renewed
        // while c's stays valid.
        QCOMPARE(esperar(cola.mandar(g.envio(), {})), 1);
        QTRY_COMPARE(m.ids(), (QStringList{"b", "c"}));
        QCOMPARE(m.ultimo, json::escribir(cola.aJson()));
        QCOMPARE(json::texto(json::lista(m.contenido, "items").at(0), "error"), QStringLiteral("El título es obligatorio."));
        QVERIFY(!json::lista(m.contenido, "items").at(1).contains("error"));

        // A copy taken from the outbox, changed and parked again in place of the item.
        Pendiente otra = cola.items().last();
        // The copy has the same id but other data. If the text kept for the old item went along
        // with the copy, the file would still show the old data while the list showed the new.
        otra.datos = Json{{"texto", "cambiado"}};
        esperar(cola.quitar(otra.id));
        esperar(cola.anadir(otra));
        QCOMPARE(m.ultimo, json::escribir(cola.aJson()));
        QCOMPARE(json::texto(json::mapa(json::lista(m.contenido, "items").at(1), "datos"), "texto"), QStringLiteral("cambiado"));
    }

    void sieteDias()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        const QDateTime ahora(QDate(2026, 11, 2), QTime(10, 0)); // a week that crosses the clock change
        // The clock is replaced by a fixed moment. With the real one, the time the test takes
        // would push the item "justo" over the limit.
        cola.ahora = [ahora] { return ahora; };
        // Seven days are 7 × 86400 = 604800 seconds. One second more is expired, while exactly
        // 604800 still goes out.
        esperar(cola.anadir(item("viejo", {}, ahora.addSecs(-604801))));
        esperar(cola.anadir(item("justo", {}, ahora.addSecs(-604800))));
        EnvioGuionado g;
        QCOMPARE(esperar(cola.mandar(g.envio(), {})), 1);
        // The expired item is not offered to the sender at all; it is marked failed with its own
        // message and stays in the list.
        QCOMPARE(g.probados, QStringList{"justo"});
        QCOMPARE(cola.items().size(), 1);
        QCOMPARE(*cola.items().first().error, ColaSalida::mensajeCaducado());
        QCOMPARE(cola.porMandar(), 0);
    }

    // An item without an owner goes with whichever account is asked about: for luis both "viejo"
    // and "luis1" count, 2 in all. Asking with no account gives 1, the ownerless one, and leaves
    // out what belongs to ana and luis.
    void soloLaCuentaQueLoHizo()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        esperar(cola.anadir(item("ana1", "ana")));
        esperar(cola.anadir(item("viejo")));
        esperar(cola.anadir(item("luis1", "luis")));
        esperar(cola.anadir(item("ana2", "ana")));
        QCOMPARE(cola.porMandar(QStringLiteral("luis")), 2);
        QCOMPARE(idsDe(cola.itemsDe(QStringLiteral("luis"))), (QStringList{"viejo", "luis1"}));
        QCOMPARE(cola.porMandar(QString()), 1);

        EnvioGuionado g;
        QCOMPARE(esperar(cola.mandar(g.envio(), QStringLiteral("luis"))), 2);
        QCOMPARE(g.probados, (QStringList{"viejo", "luis1"}));
        QCOMPARE(idsDe(cola.items()), (QStringList{"ana1", "ana2"}));
        // Nobody who owns them is signed in: nothing goes, nothing fails.
        QCOMPARE(esperar(cola.mandar(g.envio(), {})), 0);
        QCOMPARE(esperar(cola.mandar(g.envio(), QStringLiteral("ana"))), 2);
        QVERIFY(cola.items().isEmpty());
    }

    void unaRondaALaVez()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        esperar(cola.anadir(item("a")));
        esperar(cola.anadir(item("b")));
        esperar(cola.anadir(item("c")));
        EnvioGuionado g;
        g.demora = 20ms;
        // The round starts at the call and sleeps in the sending of a, so it is already marked as
        // running on the next line.
        auto ronda = cola.mandar(g.envio(), {});
        QVERIFY(cola.mandando());
        // A second round during the first returns 0 without sending, instead of joining in or
        // waiting its turn. Otherwise a could go out twice.
        QCOMPARE(esperar(cola.mandar(g.envio(), {})), 0);
        // Changes during the run: a new item waits for the next one; a removed one is not resent.
        esperar(cola.anadir(item("d")));
        esperar(cola.quitar(QStringLiteral("c")));
        // a and b are sent. c was removed before its turn and d was added after the start, so
        // neither counts, and d is what remains.
        QCOMPARE(esperar(std::move(ronda)), 2);
        QVERIFY(!cola.mandando());
        QCOMPARE(idsDe(cola.items()), QStringList{"d"});
        QCOMPARE(g.probados.count(QStringLiteral("a")), 1);
    }

    void envioQueRompe()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        esperar(cola.anadir(item("a")));
        QSignalSpy cambios(&cola, &ColaSalida::cambiado);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, esperar(cola.mandar(&enviarRompiendo, {})));
        // The running mark must be cleared on the way out of an exception too, or later rounds
        // would take this one as still going and send nothing.
        QVERIFY(!cola.mandando());
        QCOMPARE(cambios.count(), 1);
        // An unexpected exception says nothing about the write itself, so the item stays waiting
        // and is not marked as failed.
        QCOMPARE(cola.porMandar(), 1);
    }

    void muerteDuranteLaEscritura()
    {
        // A child parks writes in a loop and is killed at several moments; after each kill
        // the file holds every completed write exactly once, in order, with its key.
        QTemporaryDir dir;
        QMap<int, QString> claves; // every write the child saw completed
        // The folder is shared by the eight rounds, so each child starts from what the previous
        // kill left behind and damage would carry forward and be noticed.
        for (int ronda = 0; ronda < 8; ++ronda) {
            QProcess hijo;
            hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--escritor-cola"), dir.path()});
            QVERIFY(hijo.waitForStarted());
            QByteArray leido;
            int ultimo = 0;
            // Waits for 1, 2, 3, 4 and again 1 to 4 reports, so the kill comes after different
            // numbers of completed writes.
            const int espera = 1 + ronda % 4;
            int vistos = 0;
            while (vistos < espera && hijo.waitForReadyRead(20000)) {
                leido += hijo.readAllStandardOutput();
                vistos = static_cast<int>(leido.count('\n'));
            }
            QVERIFY2(vistos >= espera, "the writer did not report");
            // From 0 to 4900 microseconds, in steps of 700.
            QThread::usleep(static_cast<unsigned long>(ronda * 700)); // land at different points of a write
            ::kill(static_cast<pid_t>(hijo.processId()), SIGKILL);
            hijo.waitForFinished();
            // Reports written between the last count and the kill are still in the pipe. Without
            // them ultimo would be too low and the check on the last item could fail for no
            // reason.
            leido += hijo.readAllStandardOutput();
            for (const QByteArray& linea : leido.split('\n')) {
                const QList<QByteArray> partes = linea.split(' ');
                // Splitting at line ends leaves an empty piece after the last one, and that has no
                // two parts.
                if (partes.size() != 2)
                    continue;
                const int n = partes[0].toInt();
                claves[n] = QString::fromLatin1(partes[1]);
                ultimo = qMax(ultimo, n);
            }

            ColaSalida cola(discoEn(dir.path()));
            esperar(cola.cargar());
            const QList<Pendiente>& items = cola.items();
            QVERIFY(!items.isEmpty());
            QSet<QString> ids;
            int anterior = 0;
            for (const Pendiente& p : items) {
                const int n = static_cast<int>(json::entero(p.datos, "n").value_or(-1));
                // Zero means that no item has been seen yet; the child numbers from 1, so it
                // cannot be confused with a real one. The first item may have any number, and from
                // then on each must be one more than the one before.
                if (anterior)
                    QCOMPARE(n, anterior + 1); // none lost, none twice, in order
                anterior = n;
                QVERIFY(!ids.contains(p.id));
                ids.insert(p.id);
                // A write may have reached the disk without its report being sent, so a number
                // that is not in the map is accepted.
                if (claves.contains(n))
                    QCOMPARE(p.id, claves[n]);
                QCOMPARE(json::texto(p.datos, "concepto").size(), 30000);
            }
            // Every write whose parking completed is there; at most the one under way is extra.
            QVERIFY(anterior == ultimo || anterior == ultimo + 1);
            // The first item must still be number 1, unless the outbox is at its maximum. This
            // catches losses at the start of the list, which the check for consecutive numbers
            // cannot see.
            QVERIFY(items.size() == ColaSalida::maximo || json::entero(items.first().datos, "n") == 1);
        }
    }

    void discoQueFallaTrasNBytes()
    {
        // A disk that takes only N bytes of a write: the file on disk stays the previous whole
        // outbox, and the write is refused rather than kept in memory only, where it would be lost at
        // exit; the next write that fits does not bring it back.
        QTemporaryDir dir;
        ColaSalida cola(discoEn(dir.path()));
        QStringList esperados;
        for (int i = 0; i < 3; ++i) {
            Pendiente p = itemGrande(i);
            esperados << p.id;
            esperar(cola.anadir(p));
        }
        const QString fichero = dir.filePath(QStringLiteral("app/cola.json"));
        // Three bodies of 30000 characters; confirms that the file is large enough for the
        // fractions below to fall at different points of a write.
        QVERIFY(QFileInfo(fichero).size() > 90000);

        int n = 3;
        // Cut points from nothing at all to just short of the new outbox's end.
        for (double parte : {0.0, 0.00001, 0.0002, 0.05, 0.5, 0.99, 1.0}) {
            // The fraction is of the current file, while the refused write would be about 30000
            // bytes longer, so even 1.0 falls short. With 0.00001 and four items of a little over
            // 30000 bytes, the product is about 1.2 and the limit is 1 byte.
            const qint64 limite = static_cast<qint64>(QFileInfo(fichero).size() * parte);
            Pendiente p = itemGrande(n++);
            {
                // The inner block ends the limit before the file is read back and before the write
                // that has to fit.
                DiscoLleno lleno(limite);
                QVERIFY_THROWS_EXCEPTION(ColaNoGuardada, esperar(cola.anadir(p)));
            }
            QCOMPARE(idsDe(cola.items()), esperados);

            ColaSalida tras(discoEn(dir.path()));
            esperar(tras.cargar());
            QCOMPARE(idsDe(tras.items()), esperados);
            // No notice means that the file was read whole: the failed write left no damage
            // behind, not even damage that could be repaired.
            QVERIFY(!tras.tomarAviso());

            // The next write that fits holds what the person was told.
            Pendiente otro = itemGrande(n++);
            // Only the accepted item joins the expected list. The refused one would show up here
            // if the queue had kept it for the next write.
            esperados << otro.id;
            esperar(cola.anadir(otro));
            ColaSalida luego(discoEn(dir.path()));
            esperar(luego.cargar());
            QCOMPARE(idsDe(luego.items()), esperados);
        }
    }

    // ---- A write that cannot be kept is refused, never kept in memory only

    void unaEscrituraFallidaNoSeAparca()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        esperar(cola.anadir(item("a")));
        m.fallaEscribir = true;
        try {
            esperar(cola.anadir(item("b")));
            QFAIL("parked without being written");
        } catch (const ColaNoGuardada& e) {
            QCOMPARE(e.mensaje, QStringLiteral("Sin cobertura, y «Mensaje: b» no se pudo guardar en este ordenador: no se ha mandado."));
        }
        QCOMPARE(idsDe(cola.items()), QStringList{"a"});
        // The file is checked as well as the list, because the refusal promises that the item is
        // in neither.
        QCOMPARE(m.ids(), QStringList{"a"});
        // Two at once: neither is kept.
        auto c = cola.anadir(item("c"));
        // Both tasks are created before either is waited for, and both callers must get the
        // exception: one that returned normally would tell the person that a lost write was kept.
        auto d = cola.anadir(item("d"));
        QVERIFY_THROWS_EXCEPTION(ColaNoGuardada, esperar(std::move(c)));
        QVERIFY_THROWS_EXCEPTION(ColaNoGuardada, esperar(std::move(d)));
        QCOMPARE(idsDe(cola.items()), QStringList{"a"});
        // The disk is back: the next one is written alone.
        m.fallaEscribir = false;
        esperar(cola.anadir(item("e")));
        QCOMPARE(m.ids(), (QStringList{"a", "e"}));
    }

    void quitarQueNoSeGuardaVuelveASuSitio()
    {
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        for (const char* id : {"a", "b", "c"})
            esperar(cola.anadir(item(QString::fromLatin1(id))));
        m.fallaEscribir = true;
        try {
            esperar(cola.quitar(QStringLiteral("b")));
            QFAIL("removed without being written");
        } catch (const ColaNoGuardada& e) {
            QCOMPARE(e.mensaje, QStringLiteral("No se pudo guardar el cambio en este ordenador. Inténtalo de nuevo."));
        }
        // b has to come back between a and c and not at the end, since items are sent in the order
        // of the list.
        QCOMPARE(idsDe(cola.items()), (QStringList{"a", "b", "c"}));
        QCOMPARE(m.ids(), (QStringList{"a", "b", "c"}));
    }

    // ---- Fifty items

    void llena_data()
    {
        QTest::addColumn<QList<int>>("fallidos");   // positions of items that failed for good
        QTest::addColumn<QList<int>>("caducados");  // positions of items parked more than 7 days ago
        QTest::addColumn<int>("fuera");             // the position dropped; -1: the new write is refused
        QTest::newRow("todo espera: se rechaza") << QList<int>{} << QList<int>{} << -1;
        QTest::newRow("un fallido") << QList<int>{30} << QList<int>{} << 30;
        QTest::newRow("un caducado") << QList<int>{} << QList<int>{12} << 12;
        // Item 40 has failed and item 7 has expired, so neither will go out. The one nearer the
        // front is dropped, whichever the reason: 7, not 40.
        QTest::newRow("el más antiguo de los que no saldrán") << QList<int>{40} << QList<int>{7} << 7;
    }
    void llena()
    {
        QFETCH(QList<int>, fallidos);
        QFETCH(QList<int>, caducados);
        QFETCH(int, fuera);
        ArchivoColaMemoria m;
        ColaSalida cola(m.almacen());
        const QDateTime ahora = QDateTime::currentDateTime();
        cola.ahora = [ahora] { return ahora; };
        QStringList ids;
        for (int i = 0; i < ColaSalida::maximo; ++i) {
            // Eight days back is past the limit of seven, measured against the fixed clock set
            // above.
            Pendiente p = item(QStringLiteral("p%1").arg(i), {}, caducados.contains(i) ? ahora.addDays(-8) : ahora);
            if (fallidos.contains(i))
                p.error = QStringLiteral("No vale.");
            ids << p.id;
            esperar(cola.anadir(p));
        }
        const int escrituras = m.escrituras;
        if (fuera < 0) {
            try {
                esperar(cola.anadir(item("nuevo")));
                QFAIL("an old write was dropped");
            } catch (const ColaNoGuardada& e) {
                QCOMPARE(e.mensaje, QStringLiteral("Ya hay 50 cosas esperando a mandarse: «Mensaje: nuevo» no se ha "
                                                   "guardado. Inténtalo cuando vuelva internet."));
            }
            QCOMPARE(idsDe(cola.items()), ids);
            // The refusal for lack of room comes without any attempt to write, so the file is not
            // touched.
            QCOMPARE(m.escrituras, escrituras);
            return;
        }
        esperar(cola.anadir(item("nuevo")));
        // The expected list loses just the position named in the row, and the new item goes to the
        // end.
        ids.removeAt(fuera);
        ids << QStringLiteral("nuevo");
        QCOMPARE(idsDe(cola.items()), ids);
        QCOMPARE(m.ids(), ids);
    }

    // ---- A damaged file

    void unArchivoDanado_data()
    {
        // The entries are made by the program's own writer, so the rows differ from a real file
        // just in the damage done to them.
        const QByteArray a = item("a").aJson().dump().c_str();
        const QByteArray b = item("b").aJson().dump().c_str();
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("quedan");
        QTest::addColumn<QString>("aviso"); // empty: the file read whole, nothing to say
        const QString dos = QStringLiteral("La lista de lo que queda por mandar estaba dañada: se han recuperado 2 y "
                                           "el archivo dañado se ha guardado aparte.");
        const QString uno = QStringLiteral("La lista de lo que queda por mandar estaba dañada: se han recuperado 1 y "
                                           "el archivo dañado se ha guardado aparte.");
        const QString nada = QStringLiteral("La lista de lo que queda por mandar estaba dañada y no se pudo leer: el "
                                            "archivo dañado se ha guardado aparte.");
        // The third entry breaks off inside a text. The two complete ones before it are recovered
        // and the count in the notice is 2.
        QTest::newRow("cortada tras dos") << "{\"items\":[" + a + "," + b + ",{\"id\":\"c\",\"ruta\":\"/x\",\"datos\":{\"t\":\"tr"
                                          << QStringList{"a", "b"} << dos;
        QTest::newRow("cortada dentro del primero") << "{\"items\":[" + a.left(30) << QStringList{} << nada;
        QTest::newRow("basura al final") << "{\"items\":[" + a + "]}xx" << QStringList{"a"} << uno;
        // A file with no bytes counts as damaged and is set aside, even though there is nothing to
        // recover from it.
        QTest::newRow("vacía") << QByteArray() << QStringList{} << nada;
        QTest::newRow("no es json") << QByteArray("\x01\x02" "basura") << QStringList{} << nada;
        QTest::newRow("una lista") << QByteArray("[1,2]") << QStringList{} << nada;
        QTest::newRow("items no es lista") << QByteArray("{\"items\":\"no\"}") << QStringList{} << nada;
        // 100000 open brackets: a reader that calls itself for each level could exhaust the stack
        // here. The good entry in front must still be recovered.
        QTest::newRow("honda") << "{\"items\":[" + a + "," + QByteArray("[").repeated(100000) << QStringList{"a"} << uno;
        QTest::newRow("sana") << "{\"items\":[" + a + "]}" << QStringList{"a"} << "";
        // Whole JSON without the list is an empty outbox and not damage, so there is no notice and
        // nothing is set aside. The next row is alike: an entry with no ruta is left out without a
        // word.
        QTest::newRow("sin items") << QByteArray("{\"otra\":1}") << QStringList{} << "";
        QTest::newRow("una entrada inválida") << "{\"items\":[" + a + ",{\"id\":\"b\"}]}" << QStringList{"a"} << "";
    }
    void unArchivoDanado()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, quedan);
        QFETCH(QString, aviso);
        ArchivoColaMemoria m;
        m.crudo = archivo;
        ColaSalida cola(m.almacen());
        esperar(cola.cargar());
        QCOMPARE(idsDe(cola.items()), quedan);
        // Told once.
        QCOMPARE(cola.tomarAviso().value_or(QString()), aviso);
        QVERIFY(!cola.tomarAviso());
        // A write after the load, to see that it keeps the recovered items and does not go over
        // the damaged bytes before they were set aside.
        esperar(cola.anadir(item("n")));
        if (aviso.isEmpty()) {
            QVERIFY(m.apartados.isEmpty());
        } else {
            // Set aside, exactly as it was, before anything was written over it.
            QCOMPARE(m.apartados, QList<QByteArray>{archivo});
            // sucesos holds writes and set-asides in one list, so its first entry proves the
            // order. With an empty list, value(0) gives an empty text and the comparison fails
            // cleanly.
            QCOMPARE(m.sucesos.value(0), QStringLiteral("apartar"));
        }
        QCOMPARE(m.ids(), quedan + QStringList{"n"});
    }

    void unArchivoDanadoQueNoSePuedeApartarNoSeSobrescribe()
    {
        ArchivoColaMemoria m;
        // One whole entry and then the start of another: something can be recovered, but the file
        // has to be set aside before it may be replaced.
        const QByteArray roto = "{\"items\":[" + QByteArray(item("a").aJson().dump().c_str()) + ",{";
        m.crudo = roto;
        m.fallaApartar = true;
        ColaSalida cola(m.almacen());
        esperar(cola.cargar());
        QCOMPARE(idsDe(cola.items()), QStringList{"a"});
        QCOMPARE(cola.tomarAviso().value_or(QString()),
                 QStringLiteral("La lista de lo que queda por mandar está dañada y no se puede apartar: no se guardará "
                                "nada nuevo en ella."));
        // With the damaged file still in place, parking is refused before any write is tried,
        // which the zero count below confirms. Writing would destroy the last copy of what could
        // not be read.
        QVERIFY_THROWS_EXCEPTION(ColaNoGuardada, esperar(cola.anadir(item("b"))));
        QCOMPARE(m.crudo, std::optional<QByteArray>(roto));
        QCOMPARE(m.escrituras, 0);
        // Once it can be moved, writing goes on.
        m.fallaApartar = false;
        // Setting aside is tried again on the next parking, so the same queue recovers without
        // being rebuilt. The refused b is not in the result.
        esperar(cola.anadir(item("c")));
        QCOMPARE(m.apartados, QList<QByteArray>{roto});
        QCOMPARE(m.ids(), (QStringList{"a", "c"}));
    }

    void unArchivoDanadoEnElDisco()
    {
        QTemporaryDir dir;
        // The folder is made by hand, because no queue has written into it yet.
        QDir().mkpath(dir.filePath(QStringLiteral("app")));
        const QString fichero = dir.filePath(QStringLiteral("app/cola.json"));
        const QByteArray roto = "{\"items\":[" + QByteArray(item("a").aJson().dump().c_str()) + ",{\"id\":\"b\",\"ru";
        {
            // Closed at the end of the block, so all the bytes are on disk before the queue reads
            // them.
            QFile f(fichero);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(roto);
        }
        ColaSalida cola(discoEn(dir.path()));
        esperar(cola.cargar());
        QCOMPARE(idsDe(cola.items()), QStringList{"a"});
        const QStringList aparte = QDir(dir.filePath(QStringLiteral("app"))).entryList({QStringLiteral("cola.json.danada-*")});
        QCOMPARE(aparte.size(), 1);
        QFile f(dir.filePath(QStringLiteral("app/") + aparte.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), roto);
        esperar(cola.anadir(item("c")));
        ColaSalida tras(discoEn(dir.path()));
        esperar(tras.cargar());
        QCOMPARE(idsDe(tras.items()), (QStringList{"a", "c"}));
        // After the new write the file is whole again, so a later start has nothing to announce.
        QVERIFY(!tras.tomarAviso());
    }

    // ---- Through the server client

    void postOColaConRespuesta()
    {
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::json(Json{{"ok", true}, {"id", 4}}));
        auto fin = terminar(e.api->postOCola(QStringLiteral("/equipo/gastos"), Json{{"concepto", "Taxi"}}, QStringLiteral("Gasto: Taxi")));
        QVERIFY_BIEN(fin);
        QCOMPARE(json::entero(*fin.valor, "id"), std::optional<qint64>(4));
        static const QRegularExpression forma(QStringLiteral("^[0-9a-z]{24}$"));
        // The request carries a key in the form made by ColaSalida::clave even when it succeeds at
        // once. It has to be there from the first attempt, since whether the answer will arrive is
        // not known beforehand.
        QVERIFY(forma.match(QString::fromLatin1(e.servidor.ultima().cabecera("X-KV-Idem"))).hasMatch());
        QVERIFY(e.api->cola().items().isEmpty());

        // A refusal reaches the caller as it came; nothing is parked.
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::json(Json{{"error", "Falta el importe."}}, 422));
        auto mal = terminar(e.api->postOCola(QStringLiteral("/equipo/gastos"), Json::object(), QStringLiteral("Gasto: ")));
        QCOMPARE(mal.fallo<ApiError>()->mensaje, QStringLiteral("Falta el importe."));
        QVERIFY(e.api->cola().items().isEmpty());
    }

    void sinRespuestaSeAparca()
    {
        EntornoApi e(QStringLiteral("tok"));
        // The signed-in account decides the owner of what is parked: the number 7 is kept as the
        // text "7".
        e.api->usuario = Json{{"id", 7}, {"rol", "cliente"}};
        e.servidor.responderApi("POST", "/peticiones/3/mensajes", Guion::cortado());
        // "Mensaje: " is 9 characters and 72 more make 81, one over the limit, so the title is cut
        // to 79 and the ellipsis. The cut title is expected both in the exception and in the
        // parked item.
        const QString largo = QStringLiteral("Mensaje: ") + QString(72, QLatin1Char('x')); // 81 characters
        const Json datos = Json{{"zeta", 1}, {"alfa", "ñandú"}};
        auto fin = terminar(e.api->postOCola(QStringLiteral("/peticiones/3/mensajes"), datos, largo));
        const auto en = fin.fallo<EnCola>();
        QVERIFY2(en, qPrintable(fin.descripcion()));
        const QString cortado = largo.left(79) + QChar(0x2026);
        QCOMPARE(en->titulo, cortado);
        QCOMPARE(en->mensaje(), QStringLiteral("Sin cobertura: «") + cortado + QStringLiteral("» se mandará sola en cuanto vuelva internet."));

        const QList<Pendiente>& items = e.api->cola().items();
        QCOMPARE(items.size(), 1);
        // The parked item takes the key already sent in the request. With a new one, a server that
        // had applied the write before the cut could not tell the resend from a second write.
        QCOMPARE(items[0].id, QString::fromLatin1(e.servidor.ultima().cabecera("X-KV-Idem")));
        QCOMPARE(items[0].ruta, QStringLiteral("/peticiones/3/mensajes"));
        QCOMPARE(items[0].datos, datos);
        QCOMPARE(items[0].titulo, cortado);
        QCOMPARE(items[0].dueno, QStringLiteral("7"));
        QVERIFY(!items[0].fallido());
        // On disk before the caller hears of it.
        const Json archivo = json::leer(e.carpeta.leer(QStringLiteral("app/cola.json")));
        QCOMPARE(json::texto(json::lista(archivo, "items").at(0), "id"), items[0].id);
    }

    void sinSitioNiDiscoNoSeDiceQueSeMandaraSola_data()
    {
        QTest::addColumn<bool>("llena");
        QTest::newRow("disco lleno") << false;
        QTest::newRow("cola llena") << true;
    }
    void sinSitioNiDiscoNoSeDiceQueSeMandaraSola()
    {
        QFETCH(bool, llena);
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::cortado());
        if (llena) {
            for (int i = 0; i < ColaSalida::maximo; ++i)
                esperar(e.api->cola().anadir(item(QStringLiteral("p%1").arg(i))));
        }
        // The file as it was, to compare byte for byte at the end: neither kind of refusal may
        // alter it.
        const QByteArray antes = e.carpeta.leer(QStringLiteral("app/cola.json"));
        Fin<Json> fin;
        {
            // The disk is limited in one row only. With the queue full it works normally, so the
            // refusal there can come only from the lack of room. The block lifts the limit before
            // the file is read again.
            std::unique_ptr<DiscoLleno> lleno = llena ? nullptr : std::make_unique<DiscoLleno>(8);
            fin = terminar(e.api->postOCola(QStringLiteral("/equipo/gastos"), Json{{"concepto", "Taxi"}},
                                            QStringLiteral("Gasto: Taxi")));
        }
        QVERIFY(!fin.fallo<EnCola>());
        const auto err = fin.fallo<ApiError>();
        QVERIFY2(err, qPrintable(fin.descripcion()));
        // The failure is still reported as one of the network, but as an ApiError and not as
        // EnCola, which would promise that the write goes out by itself later.
        QVERIFY(err->sinRed);
        QCOMPARE(err->mensaje, llena ? ColaSalida::mensajeLlena(QStringLiteral("Gasto: Taxi"))
                                     : ColaSalida::mensajeNoGuardado(QStringLiteral("Gasto: Taxi")));
        QCOMPARE(e.api->cola().items().size(), llena ? ColaSalida::maximo : 0);
        QCOMPARE(e.carpeta.leer(QStringLiteral("app/cola.json")), antes);
    }

    void losAvisosEstanTraducidos()
    {
        const QStringList mensajes{ColaSalida::mensajeLlena(QStringLiteral("Mensaje: hola")),
                                   ColaSalida::mensajeNoGuardado(QStringLiteral("Mensaje: hola")),
                                   ColaSalida::mensajeQuitarNoGuardado(),
                                   Dispositivo::mensajeNoGuardado(QStringLiteral("factura.exe"))};
        QStringList avisos;
        // The first file lets one entry be recovered and the second none. With and without the
        // possibility of setting it aside, that makes four notices, the first being "one recovered
        // and set aside", which is compared in Catalan below.
        for (const QByteArray& archivo : {QByteArray("{\"items\":[{\"id\":\"a\",\"ruta\":\"/x\"},"), QByteArray("x")}) {
            for (bool apartar : {true, false}) {
                ArchivoColaMemoria m;
                m.crudo = archivo;
                m.fallaApartar = !apartar;
                ColaSalida cola(m.almacen());
                esperar(cola.cargar());
                avisos << cola.tomarAviso().value_or(QString());
            }
        }
        for (const char* idioma : {"ca", "en"}) {
            Idioma::poner(QString::fromLatin1(idioma));
            // A message that comes out equal to its Spanish text counts as untranslated.
            for (const QString& m : mensajes + avisos)
                QVERIFY2(t(m) != m, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(idioma), m)));
        }
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(t(mensajes[0]), QStringLiteral("There are already 50 things waiting to be sent: «Message: hola» has not "
                                                "been saved. Try again when the internet is back."));
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(t(avisos[0]), QStringLiteral("La llista del que queda per enviar estava malmesa: se n'han recuperat 1 i "
                                              "l'arxiu malmès s'ha desat a part."));
        // The language holds for the whole process, so it is put back for the tests that follow.
        Idioma::poner(QStringLiteral("es"));
    }

    void enLaDemoNoSeAparca()
    {
        EntornoApi e(QStringLiteral("tok"));
        // In the demonstration the lost connection reaches the caller as a plain network error,
        // and the outbox stays empty.
        e.api->demo = true;
        e.servidor.responderApi("POST", "/equipo/recordatorios", Guion::cortado());
        auto fin = terminar(e.api->postOCola(QStringLiteral("/equipo/recordatorios"), Json::object(), QStringLiteral("Recordatorio: x")));
        const auto err = fin.fallo<ApiError>();
        QVERIFY(err && err->sinRed);
        QVERIFY(!fin.fallo<EnCola>());
        QVERIFY(e.api->cola().items().isEmpty());
    }

    void respuestaPerdidaSeReenviaIgual()
    {
        // The server applies the write but the answer never arrives, twice; every attempt
        // carries the same key and the very same body, so the server can apply it once.
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("POST", "/servicios/2/peticiones", Guion::cortado());
        auto fin = terminar(e.api->postOCola(QStringLiteral("/servicios/2/peticiones"),
                                             Json{{"tipo", "cambio"}, {"titulo", "Menú"}, {"descripcion", "Añadir\nplatos"}, {"prioridad", "normal"}},
                                             QStringLiteral("Petición: Menú")));
        QVERIFY(fin.fallo<EnCola>());
        // The resend meets the same cut connection: nothing counts as delivered, and the item goes
        // on waiting without being marked as failed.
        QCOMPARE(terminar(e.api->mandarCola()).valor, std::optional<int>(0));
        QCOMPARE(e.api->cola().porMandar(), 1);
        e.servidor.responderApi("POST", "/servicios/2/peticiones", Guion::json(Json{{"ok", true}}));
        QCOMPARE(terminar(e.api->mandarCola()).valor, std::optional<int>(1));
        QVERIFY(e.api->cola().items().isEmpty());

        // Qt itself sends a request once more when a reused connection drops before any answer:
        // one more copy on the wire, with the same key, which is exactly what the key is for.
        const QList<Recibida> r = e.servidor.recibidasDe("POST", QStringLiteral("/servicios/2/peticiones"));
        // At least three requests: the first attempt, the resend that was cut and the one that was
        // answered.
        QVERIFY(r.size() >= 3);
        for (const Recibida& x : r) {
            QCOMPARE(x.cabecera("X-KV-Idem"), r[0].cabecera("X-KV-Idem"));
            QCOMPARE(x.cuerpo, r[0].cuerpo);
        }
        // The list in memory is already empty; the file is given time to follow.
        QTRY_VERIFY(json::lista(json::leer(e.carpeta.leer(QStringLiteral("app/cola.json"))), "items").empty());
    }

    void reenvioSegunLaRespuesta_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("sigue");   // the second item is tried
        QTest::addColumn<QString>("error"); // of the first item; empty: still waiting
        QTest::newRow("409 para") << 409 << false << "";
        QTest::newRow("401 para") << 401 << false << "";
        QTest::newRow("429 para") << 429 << false << "";
        QTest::newRow("503 para") << 503 << false << "";
        QTest::newRow("422 falla y sigue") << 422 << true << "El concepto es obligatorio.";
        QTest::newRow("404 falla y sigue") << 404 << true << "El concepto es obligatorio.";
    }
    void reenvioSegunLaRespuesta()
    {
        QFETCH(int, estado);
        QFETCH(bool, sigue);
        QFETCH(QString, error);
        EntornoApi e(QStringLiteral("tok"));
        // Both connections are cut so that the two writes are parked in a known order, the expense
        // first. Its answer decides whether the reminder behind it gets a turn.
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::cortado());
        e.servidor.responderApi("POST", "/equipo/recordatorios", Guion::cortado());
        QVERIFY(terminar(e.api->postOCola(QStringLiteral("/equipo/gastos"), Json::object(), QStringLiteral("Gasto: a"))).fallo<EnCola>());
        QVERIFY(terminar(e.api->postOCola(QStringLiteral("/equipo/recordatorios"), Json::object(), QStringLiteral("Recordatorio: b"))).fallo<EnCola>());
        // Forgets the first attempts, so the counts below are of the resend alone.
        e.servidor.olvidarRecibidas();
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::json(Json{{"error", "El concepto es obligatorio."}}, estado));
        e.servidor.responderApi("POST", "/equipo/recordatorios", Guion::json(Json{{"ok", true}}));

        auto fin = terminar(e.api->mandarCola());
        QVERIFY_BIEN(fin);
        // With 422 the expense is refused, the reminder goes out and one item is left; with 409
        // the round stops at the expense, none is sent and two are left.
        QCOMPARE(*fin.valor, sigue ? 1 : 0);
        QCOMPARE(e.servidor.recibidasDe("POST", QStringLiteral("/equipo/recordatorios")).size(), sigue ? 1 : 0);
        const QList<Pendiente>& items = e.api->cola().items();
        QCOMPARE(items.size(), sigue ? 1 : 2);
        QCOMPARE(items[0].ruta, QStringLiteral("/equipo/gastos"));
        QCOMPARE(items[0].error.value_or(QString()), error);
    }

    void cadaCuentaMandaLoSuyo()
    {
        EntornoApi e(QStringLiteral("tok"));
        // The write is parked under account 7, which is what separates it from account 8 further
        // on.
        e.api->usuario = Json{{"id", 7}};
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::cortado());
        QVERIFY(terminar(e.api->postOCola(QStringLiteral("/equipo/gastos"), Json::object(), QStringLiteral("Gasto: a"))).fallo<EnCola>());
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::json(Json{{"ok", true}}));
        e.servidor.olvidarRecibidas();

        // Another account signs in on this computer: the write waits for its owner.
        e.api->usuario = Json{{"id", 8}};
        QCOMPARE(terminar(e.api->mandarCola()).valor, std::optional<int>(0));
        QVERIFY(e.servidor.recibidas().isEmpty());
        QCOMPARE(e.api->cola().porMandar(e.api->cuentaCola()), 0);
        // An answer to the other account's request does not start a resend for it either.
        e.servidor.responderApi("GET", "/inicio", Guion::json(Json::object()));
        QVERIFY_BIEN(terminar(e.api->get(QStringLiteral("/inicio"))));
        // Waits until the client is at rest before checking that nothing was sent. Checked right
        // away, a resend that started a little later would go unnoticed.
        QVERIFY(e.esperarCalma());
        QCOMPARE(e.servidor.recibidasDe("POST", QStringLiteral("/equipo/gastos")).size(), 0);

        e.api->usuario = Json{{"id", 7}};
        QCOMPARE(terminar(e.api->mandarCola()).valor, std::optional<int>(1));
        QVERIFY(e.api->cola().items().isEmpty());
    }

    void unaRespuestaDisparaElReenvio()
    {
        EntornoApi e(QStringLiteral("tok"));
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::cortado());
        QVERIFY(terminar(e.api->postOCola(QStringLiteral("/equipo/gastos"), Json::object(), QStringLiteral("Gasto: a"))).fallo<EnCola>());
        e.servidor.responderApi("POST", "/equipo/gastos", Guion::json(Json{{"ok", true}}));
        e.servidor.responderApi("GET", "/inicio", Guion::json(Json::object()));
        // The round is not asked for here: an answered request, even one that has nothing to do
        // with the outbox, shows that the network is back and starts it.
        QVERIFY_BIEN(terminar(e.api->get(QStringLiteral("/inicio"))));
        QTRY_VERIFY(e.api->cola().items().isEmpty());
        // The parked write and its resend (plus, at most, the transport's own retry of the dropped one).
        const QList<Recibida> r = e.servidor.recibidasDe("POST", QStringLiteral("/equipo/gastos"));
        QVERIFY(r.size() >= 2 && r.size() <= 3);
        QCOMPARE(r.last().cabecera("X-KV-Idem"), r.first().cabecera("X-KV-Idem"));
    }
};

int main(int argc, char** argv)
{
    // Comes before the QApplication because the child makes its own QCoreApplication and a process
    // can have just one, and before qExec, which would try to read the option as one of its own.
    if (argc >= 3 && qstrcmp(argv[1], "--escritor-cola") == 0)
        return escritor(argc, argv);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    PruebaCola prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "prueba_cola.moc"
