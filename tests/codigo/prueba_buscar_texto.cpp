/*
 * Drives the text search page through its own widgets against scripted server replies, then checks
 * what the page shows and the exact requests it sent. A new screen and a default two-file answer
 * are set up before each test; abrir() puts the page on it, buscar() types and clicks, and
 * responderConfirmar() answers the question that precedes a replace. The server's answer is
 * handled after buscar() has returned, so a test waits on the page's state before it reads
 * results. Replies that differ from the default have to be registered before the click that asks
 * for them.
 */
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "ayudas.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/buscar.h"

using pruebas_codigo::cambioPrueba;
using pruebas_codigo::conCambio;
using pruebas_codigo::rutaCambio;

namespace {

const QString kBuscarTexto = QStringLiteral("/proyectos/31/codigo/5/buscar-texto");
const QString kSustituir = QStringLiteral("/proyectos/31/codigo/5/sustituir");

// Gives each file two lines, one numbered and one without "linea" or "despues", so both row forms
// appear in the results. The overall total is archivos * 2: two files give 4 matches. The prefix
// lets a test tell two answers apart by their paths.
Json respuestaTexto(int archivos, const char* prefijo = "f")
{
    Json l = Json::array();
    for (int i = 0; i < archivos; ++i) {
        const std::string ruta = std::string(prefijo) + std::to_string(i) + ".php";
        l.push_back(Json{{"ruta", ruta},
                         {"nombre", ruta},
                         {"total", 1},
                         {"lineas", Json::array({Json{{"linea", 3}, {"antes", "a "}, {"coincide", "hola"}, {"despues", " b"}},
                                                 Json{{"antes", "x"}, {"coincide", "hola"}}})}});
    }
    return Json{{"ok", true}, {"total", archivos * 2}, {"archivos", archivos}, {"resultados", l}};
}

struct AbiertoTexto {
    QString ruta;
    std::optional<int> linea;
    std::optional<QString> texto;
};

} // namespace

// Searching a text in every file, and replacing it in the files chosen.
class PruebaBuscarTexto : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<pruebas_codigo::RelojRapido> reloj;
    // A QPointer because the screen can destroy the page: it then turns null by itself, which
    // cerradaDuranteLaEspera() relies on.
    QPointer<BuscarTextoPagina> b;
    std::shared_ptr<QList<AbiertoTexto>> abiertos;

    // The project 31, the piece 5 and the branch dev come back in the URLs the tests expect. tipo
    // and gestiona decide which controls the page offers, as quienSustituye() checks.
    void abrir(const char* tipo, bool gestiona)
    {
        pruebas_codigo::registrarAnfitrion();
        p->abrir(pruebas_codigo::kAnfitrion, Json::object(), PantallaPrueba::equipo());
        auto lista = abiertos;
        b = new BuscarTextoPagina(p->api(), 31, Json{{"id", 5}, {"tipo", tipo}}, gestiona, QStringLiteral("dev"),
                                  [lista](QWidget*, QString ruta, std::optional<int> linea, std::optional<QString> texto) {
                                      lista->append({ruta, linea, texto});
                                  });
        // The task is a parameter, not a capture: a coroutine keeps its parameters in its own
        // frame, while captures would die with the temporary lambda at the end of this statement.
        lanzar([](QCoro::Task<Json> t) -> QCoro::Task<> { co_await std::move(t); }(ir(p->pagina(), b)));
        QTRY_VERIFY(b->isVisible());
    }
    void buscar(const QString& q)
    {
        p->control<QLineEdit>(QStringLiteral("campo"))->setText(q);
        p->control<QToolButton>(QStringLiteral("buscar"))->click();
    }
    void responderConfirmar(bool si)
    {
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        p->control<QPushButton>(QString::fromLatin1(si ? "si" : "no"), d)->click();
    }

private Q_SLOTS:
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        reloj = std::make_unique<pruebas_codigo::RelojRapido>();
        abiertos = std::make_shared<QList<AbiertoTexto>>();
        // Registered without a query, this answers a search whatever its text and flags, until a
        // test registers a more exact URL or replaces it.
        p->servidor().responderApi("GET", kBuscarTexto, Guion::json(respuestaTexto(2)));
    }
    void cleanup()
    {
        // Both checks need p alive, so they come before the resets. p then goes before reloj,
        // which is still there while the screen is destroyed.
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
        reloj.reset();
    }

    // The text goes as typed, the flags only when on; the chips search nothing by themselves; every
    // file found is selected.
    void consulta()
    {
        abrir("carpeta", true);
        // Three spaces count as no text, so this click sends nothing. The wait for calm has to
        // come before the check, or a request on its way could be missed.
        buscar(QStringLiteral("   "));
        p->control<QPushButton>(QStringLiteral("mayus"))->click();
        p->control<QPushButton>(QStringLiteral("regex"))->click();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidas().isEmpty());
        QVERIFY(p->control(QStringLiteral("pista-regex")));
        buscar(QStringLiteral(" a+b "));
        QTRY_VERIFY(b->respuesta());
        // The outer spaces belong to the search and travel as "+", so the typed plus has to become
        // %2B: " a+b " gives "+a%2Bb+". first() is this search because nothing had been received
        // before it.
        QCOMPARE(p->servidor().recibidas().first().rutaApi(), kBuscarTexto + QStringLiteral("?q=+a%2Bb+&mayus=1&regex=1&rama=dev"));
        QCOMPARE(b->seleccion(), (QStringList{QStringLiteral("f0.php"), QStringLiteral("f1.php")}));
        QTRY_COMPARE(p->textoDe<QLabel>(QStringLiteral("resumen")), QStringLiteral("4 coincidencia(s) en 2 archivo(s)"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("sustituir"))->text(), QStringLiteral("Sustituir en 2 archivo(s)"));
        // Rows: a title per file, then its lines; a line without number starts with "· ".
        QAbstractItemModel* m = b->vista()->model();
        // Two files give 2 * (1 title + 2 lines) = 6 rows: 0 is f0.php, 1 and 2 are its lines, 3
        // is f1.php.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("3  a hola b"));
        QCOMPARE(m->index(2, 0).data().toString(), QStringLiteral("· xhola"));
        // Unticking every file disables the button.
        b->marcar(QStringLiteral("f0.php"), false);
        // Row 3 is the title of f1.php. With true the tap changes its box, while the plain
        // tocar(0) in abrirDesdeResultados() opens the file.
        b->tocar(3, true);
        QVERIFY(b->seleccion().isEmpty());
        QVERIFY(!p->control<QPushButton>(QStringLiteral("sustituir"))->isEnabled());
    }

    // Who may replace: a repository shows its note instead of chips, field, boxes and button.
    void quienSustituye_data()
    {
        // The last two columns are the expected outcome. Replacing needs both a folder and the
        // right to manage: without that right a folder keeps its chips, and a repository offers
        // neither even to the team.
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<bool>("gestiona");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<bool>("sustituye");
        QTest::newRow("equipo, carpeta") << QByteArray("carpeta") << true << true << true;
        QTest::newRow("cliente, carpeta") << QByteArray("carpeta") << false << true << false;
        QTest::newRow("equipo, repositorio") << QByteArray("repo") << true << false << false;
    }
    void quienSustituye()
    {
        QFETCH(QByteArray, tipo);
        QFETCH(bool, gestiona);
        QFETCH(bool, chips);
        QFETCH(bool, sustituye);
        abrir(tipo.constData(), gestiona);
        buscar(QStringLiteral("hola"));
        QTRY_VERIFY(b->respuesta() && !b->buscando());
        QTRY_VERIFY(p->control(QStringLiteral("resumen")));
        QCOMPARE(bool(p->control(QStringLiteral("mayus"))), chips);
        QCOMPARE(bool(p->control(QStringLiteral("nota-repo"))), !chips);
        QCOMPARE(bool(p->control(QStringLiteral("por"))), sustituye);
        QCOMPARE(bool(p->control(QStringLiteral("sustituir"))), sustituye);
        // Row 0 is a file title. An invalid check state makes the view draw no box, so nothing can
        // be ticked where nothing can be replaced.
        QCOMPARE(b->modelo()->index(0).data(Qt::CheckStateRole).isValid(), sustituye);
    }

    // Two searches answered in reverse order: only the later one is shown.
    void respuestaViejaDescartada()
    {
        abrir("carpeta", true);
        // The answers differ in prefix and size, so the selection tells which one was applied: v0
        // to v2 for the old search, n0 for the new. These exact URLs win over the default reply.
        p->servidor().responderApi("GET", kBuscarTexto + QStringLiteral("?q=viejo&rama=dev"), Guion::json(respuestaTexto(3, "v")).retenida());
        p->servidor().responderApi("GET", kBuscarTexto + QStringLiteral("?q=nuevo&rama=dev"), Guion::json(respuestaTexto(1, "n")));
        buscar(QStringLiteral("viejo"));
        // The old request has to be held at the server before the new one goes out, or the order
        // of the answers would not be certain.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        buscar(QStringLiteral("nuevo"));
        QTRY_VERIFY(b->respuesta() && !b->buscando());
        QCOMPARE(p->servidor().soltar(), 1);
        // Gives the released answer time to reach the page; without this wait the checks below
        // could pass before it arrives.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(b->seleccion(), QStringList{QStringLiteral("n0.php")});
        QVERIFY(!b->buscando());
    }

    // Tapping a title opens the file; tapping a line opens it there with the match.
    void abrirDesdeResultados()
    {
        abrir("carpeta", true);
        buscar(QStringLiteral("hola"));
        QTRY_VERIFY(b->respuesta());
        // Row 0 is the title, row 1 the line numbered 3, row 2 the line without number, which
        // opens the file at no line.
        b->tocar(0);
        b->tocar(1);
        b->tocar(2);
        QCOMPARE(abiertos->size(), 3);
        QCOMPARE(abiertos->at(0).ruta, QStringLiteral("f0.php"));
        QVERIFY(!abiertos->at(0).linea && !abiertos->at(0).texto);
        QCOMPARE(abiertos->at(1).linea, std::optional<int>(3));
        QCOMPARE(abiertos->at(1).texto, std::optional<QString>(QStringLiteral("hola")));
        QVERIFY(!abiertos->at(2).linea);
    }

    // The replace sends the search on screen (not the chips switched on since), the paths in the
    // order chosen, waits for each change, tells what was skipped and searches again.
    void sustituir()
    {
        abrir("carpeta", true);
        buscar(QStringLiteral("hola"));
        QTRY_VERIFY(b->respuesta());
        // Unticking and ticking again moves f0.php to the end, so the body must list f1.php first,
        // unlike the results.
        b->marcar(QStringLiteral("f0.php"), false);
        b->marcar(QStringLiteral("f0.php"), true);
        // Switched on without searching again: the body must still say regex false, as the results
        // on screen were found without it.
        p->control<QPushButton>(QStringLiteral("regex"))->click();
        p->control<QLineEdit>(QStringLiteral("por"))->setText(QStringLiteral("adiós"));
        // One change comes back pending and one already applied, so 51 has to be read again before
        // the step can end.
        p->servidor().responderApi("POST", kSustituir,
                                   Guion::json(Json{{"ok", true},
                                                    {"cambios", {cambioPrueba(51, "pendiente"), cambioPrueba(52, "aplicado")}},
                                                    {"saltados", {Json{{"ruta", "x.php"}}, Json{{"ruta", "y.php"}}}}}));
        p->servidor().responderApi("GET", rutaCambio(51), Guion::json(conCambio(cambioPrueba(51, "aplicado"))));
        p->servidor().responderApi("GET", rutaCambio(52), Guion::json(conCambio(cambioPrueba(52, "aplicado"))));
        p->control<QPushButton>(QStringLiteral("sustituir"))->click();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        QCOMPARE(p->control<QLabel>(QStringLiteral("texto"), d)->text(),
                 QStringLiteral("«hola» por «adiós» en 2 archivo(s). Cada archivo guarda su versión anterior por si hay que volver atrás."));
        responderConfirmar(true);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho. Sin cambiar: x.php, y.php"));
        const QList<Recibida> envios = p->servidor().recibidasDe("POST", kSustituir);
        QCOMPARE(envios.size(), 1);
        QCOMPARE(envios.first().cuerpo,
                 QByteArray(R"({"q":"hola","por":"adiós","mayus":false,"regex":false,"rutas":["f1.php","f0.php"]})"));
        QCOMPARE(p->servidor().recibidasDe("GET", rutaCambio(51)).size(), 1);
        // The first search and the one after the replace ask the same URL, without regex=1, hence
        // two equal requests.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kBuscarTexto + QStringLiteral("?q=hola&rama=dev")).size(), 2);
        QTRY_VERIFY(!b->sustituyendo());
    }

    // More than 50 files: told, nothing sent; 50 is allowed.
    void limiteCincuenta_data()
    {
        QTest::addColumn<int>("archivos");
        QTest::newRow("51") << 51;
        QTest::newRow("50") << 50;
    }
    void limiteCincuenta()
    {
        QFETCH(int, archivos);
        p->servidor().responderApi("GET", kBuscarTexto, Guion::json(respuestaTexto(archivos)));
        abrir("carpeta", true);
        buscar(QStringLiteral("hola"));
        QTRY_COMPARE(b->seleccion().size(), archivos);
        p->control<QPushButton>(QStringLiteral("sustituir"))->click();
        if (archivos > 50) {
            QTRY_COMPARE(p->aviso(), QStringLiteral("Como mucho 50 archivos de una vez: desmarca algunos."));
            QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
        } else {
            // With 50 files the dialog itself proves the limit was passed. Answering no keeps this
            // row without a POST, so the last check fits both rows.
            responderConfirmar(false);
        }
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("POST", kSustituir).isEmpty());
    }

    // The first change that fails ends the step: the later ones are not waited for, no success and
    // no new search.
    void cadenaSeCortaEnElFallo()
    {
        abrir("carpeta", true);
        // Switched on before the search, so it belongs to the search on screen: the dialog names
        // it and the body carries mayus true.
        p->control<QPushButton>(QStringLiteral("mayus"))->click();
        buscar(QStringLiteral("hola"));
        QTRY_VERIFY(b->respuesta());
        p->servidor().responderApi("POST", kSustituir,
                                   Guion::json(Json{{"ok", true},
                                                    {"cambios", {cambioPrueba(51, "pendiente"), cambioPrueba(52, "pendiente")}}}));
        // Reading 51 again finds an error, whose own text becomes the notice. 52 is pending too,
        // so it would be read if the chain went on.
        Json roto = cambioPrueba(51, "error");
        roto["error"] = "El archivo cambió mientras tanto.";
        p->servidor().responderApi("GET", rutaCambio(51), Guion::json(conCambio(roto)));
        p->control<QPushButton>(QStringLiteral("sustituir"))->click();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        QVERIFY(p->control<QLabel>(QStringLiteral("texto"), d)->text().contains(QStringLiteral("Mayúsculas")));
        responderConfirmar(true);
        QTRY_COMPARE(p->aviso(), QStringLiteral("El archivo cambió mientras tanto."));
        QTRY_VERIFY(!b->sustituyendo());
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("GET", rutaCambio(52)).isEmpty());
        QCOMPARE(p->servidor().recibidasDe("POST", kSustituir).first().json()["mayus"], Json(true));
        QCOMPARE(p->servidor().recibidasDe("GET", kBuscarTexto + QStringLiteral("?q=hola&mayus=1&rama=dev")).size(), 1);
    }

    // The page goes while a replaced file is still awaited, and while a search hangs.
    void cerradaDuranteLaEspera()
    {
        abrir("carpeta", true);
        buscar(QStringLiteral("hola"));
        QTRY_VERIFY(b->respuesta());
        p->servidor().responderApi("POST", kSustituir, Guion::json(Json{{"ok", true}, {"cambios", {cambioPrueba(51, "pendiente")}}}));
        // From here on neither the read of 51 nor a search gets an answer. The first search had to
        // succeed before its reply is replaced.
        p->servidor().responderApi("GET", rutaCambio(51), Guion::colgado());
        p->servidor().responderApi("GET", kBuscarTexto, Guion::colgado());
        p->control<QPushButton>(QStringLiteral("sustituir"))->click();
        responderConfirmar(true);
        QTRY_COMPARE(p->servidor().recibidasDe("GET", rutaCambio(51)).size(), 1);
        buscar(QStringLiteral("otra"));
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kBuscarTexto + QStringLiteral("?q=otra&rama=dev")).size(), 1);
        QVERIFY(p->cerrar());
        // Null means the page was destroyed although both requests were still unanswered.
        QVERIFY(!b);
    }
};

QTEST_MAIN(PruebaBuscarTexto)
#include "prueba_buscar_texto.moc"
