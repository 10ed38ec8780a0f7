// Preferences and the usage switch they set.
#include <QtTest>

#include "idioma.h"
#include "preferencias.h"
#include "soporte.h"
#include "uso.h"

// Most tests load preferences from a file written in a fresh test folder, change them through
// cambiar and compare the members or the exact bytes of app/preferencias.json. The language and
// the usage switch belong to the whole process, not to a Preferencias object, so init and cleanup
// put them back between tests.
class PruebaPreferencias : public QObject {
    Q_OBJECT

    std::unique_ptr<CarpetaPrueba> c;

    // Loads preferences from a stored file (none when empty).
    std::unique_ptr<Preferencias> cargadas(const QByteArray& archivo)
    {
        // Only a null array skips the writing. A test can therefore pass QByteArray() to load
        // again whatever file it has already saved.
        if (!archivo.isNull())
            c->escribir(QStringLiteral("app/preferencias.json"), archivo);
        auto p = std::make_unique<Preferencias>(c->dispositivo());
        auto fin = terminar(p->cargar());
        // QVERIFY leaves through a bare return, which a function returning a value cannot use, so
        // a failed load stops the run.
        if (!fin.bien())
            qFatal("cargar falló");
        return p;
    }

private Q_SLOTS:
    void init()
    {
        c = std::make_unique<CarpetaPrueba>();
        Idioma::poner(QStringLiteral("es"));
        // Set before each test because the switch outlives the test that changed it.
        Uso::ponerActivo(true);
    }
    void cleanup()
    {
        c.reset();
        // Some tests leave the language in Catalan or English; this keeps it from reaching
        // whatever runs next.
        Idioma::poner(QStringLiteral("es"));
    }

    void valoresPorDefectoSinLeerNada()
    {
        Preferencias p(c->dispositivo());
        QCOMPARE(p.tema, QStringLiteral("sistema"));
        QCOMPARE(p.letra, 1.0);
        QVERIFY(!p.bloqueo);
        QVERIFY(p.avisos);
        QVERIFY(!p.avisosPreguntado);
        QCOMPARE(p.ultimoAviso, 0);
        QCOMPARE(p.versionAvisada, QString());
        QCOMPARE(p.versionUsada, QString());
        QCOMPARE(p.idioma, QStringLiteral("auto"));
        QVERIFY(p.uso);
        QVERIFY(!p.bandejaAvisada);
        // Building the object leaves no file behind; the values above come from the members'
        // defaults.
        QVERIFY(!c->existe(QStringLiteral("app/preferencias.json")));
    }

    // Each row gives a stored file, one key and the value expected after loading. The value is
    // compared as text, so that booleans, numbers and strings fit in one column.
    void reglasDeCarga_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor"); // the loaded value written as text
        // The size is kept between 0.85 and 1.5: a number outside is moved to the nearer end, not
        // replaced by the default.
        QTest::newRow("letra 2 → 1.5") << QByteArray(R"({"letra":2})") << "letra" << "1.5";
        QTest::newRow("letra 0.5 → 0.85") << QByteArray(R"({"letra":0.5})") << "letra" << "0.85";
        // A number written as text is not converted, so the default stays. It reads "1.0" because
        // the value is kept as a real.
        QTest::newRow("letra texto → 1") << QByteArray(R"({"letra":"1.2"})") << "letra" << "1.0";
        QTest::newRow("letra 1.2") << QByteArray(R"({"letra":1.2})") << "letra" << "1.2";
        QTest::newRow("tema azul") << QByteArray(R"({"tema":"azul"})") << "tema" << "sistema";
        QTest::newRow("tema oscuro") << QByteArray(R"({"tema":"oscuro"})") << "tema" << "oscuro";
        QTest::newRow("tema número") << QByteArray(R"({"tema":1})") << "tema" << "sistema";
        QTest::newRow("idioma fr") << QByteArray(R"({"idioma":"fr"})") << "idioma" << "auto";
        QTest::newRow("idioma ca") << QByteArray(R"({"idioma":"ca"})") << "idioma" << "ca";
        // Unlike the size, a version accepts a number and turns it into text.
        QTest::newRow("version_usada 3") << QByteArray(R"({"version_usada":3})") << "version_usada" << "3";
        QTest::newRow("version_usada anterior") << QByteArray(R"({"version_usada":"anterior"})") << "version_usada" << "anterior";
        QTest::newRow("version_avisada falta") << QByteArray("{}") << "version_avisada" << "";
        QTest::newRow("version_avisada nula") << QByteArray(R"({"version_avisada":null})") << "version_avisada" << "";
        QTest::newRow("avisos falta") << QByteArray("{}") << "avisos" << "true";
        QTest::newRow("avisos false") << QByteArray(R"({"avisos":false})") << "avisos" << "false";
        // Only a JSON boolean counts: 0 is not taken as false, and the default, true, stays.
        QTest::newRow("avisos 0") << QByteArray(R"({"avisos":0})") << "avisos" << "true";
        QTest::newRow("bloqueo texto true") << QByteArray(R"({"bloqueo":"true"})") << "bloqueo" << "false";
        QTest::newRow("bloqueo true") << QByteArray(R"({"bloqueo":true})") << "bloqueo" << "true";
        QTest::newRow("uso false") << QByteArray(R"({"uso":false})") << "uso" << "false";
        QTest::newRow("uso nulo") << QByteArray(R"({"uso":null})") << "uso" << "true";
        // The decimals are cut, not rounded: 41.9 gives 41.
        QTest::newRow("ultimo_aviso decimal") << QByteArray(R"({"ultimo_aviso":41.9})") << "ultimo_aviso" << "41";
        QTest::newRow("ultimo_aviso texto") << QByteArray(R"({"ultimo_aviso":"41"})") << "ultimo_aviso" << "0";
        QTest::newRow("ultimo_aviso grande") << QByteArray(R"({"ultimo_aviso":9007199254740993})") << "ultimo_aviso"
                                             << "9007199254740993";
        QTest::newRow("bandeja 1") << QByteArray(R"({"bandeja_avisada":1})") << "bandeja_avisada" << "false";
        QTest::newRow("preguntado true") << QByteArray(R"({"avisos_preguntado":true})") << "avisos_preguntado" << "true";
        // Valid JSON that is not an object gives the defaults, like the broken file in the next
        // row; neither makes the load fail.
        QTest::newRow("archivo lista") << QByteArray("[1]") << "tema" << "sistema";
        QTest::newRow("archivo roto") << QByteArray("{\"tema\":\"osc") << "avisos" << "true";
    }
    void reglasDeCarga()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        auto p = cargadas(archivo);
        const Json j = p->aJson();
        // Read through aJson, so a row covers the loaded value and also the form in which it is
        // handed on.
        QCOMPARE(json::comoTexto(json::en(j, clave.toStdString())), valor);
    }

    void ultimoAvisoGrandeNoSeRedondea()
    {
        // 9007199254740993 is not a double: read as an integer it stays exact.
        auto p = cargadas(R"({"ultimo_aviso":9007199254740993})");
        // This is 2^53 + 1; passing through a double would give 9007199254740992. The member
        // itself is compared here, where the table above compares its text.
        QCOMPARE(p->ultimoAviso, Q_INT64_C(9007199254740993));
    }

    // The usage switch is the root's to set (it follows the shown Api): the preferences only hold it.
    void cargarPoneElIdiomaYAvisa()
    {
        c->escribir(QStringLiteral("app/preferencias.json"), R"({"uso":false,"idioma":"ca"})");
        Preferencias p(c->dispositivo());
        // Attached before loading, so that it catches the notice the load gives.
        QSignalSpy cambio(&p, &Preferencias::cambiado);
        QVERIFY_BIEN(terminar(p.cargar()));
        // One notice for the whole load, though the file changes two values.
        QCOMPARE(cambio.count(), 1);
        QVERIFY(!p.uso);
        // The file says false and p.uso follows it, but the process switch stays as init left it.
        QVERIFY(Uso::activo());
        QCOMPARE(Idioma::actual(), QStringLiteral("ca"));
    }

    void cambiarAvisaAntesDeEscribirYEscribeTodoEnOrden()
    {
        // Carries a key the program does not know, to see what becomes of it when the file is
        // written again.
        auto p = cargadas(R"({"tema":"oscuro","desconocida":5})");
        // A mark that no file holds: if the listener never ran, the comparison below would fail on
        // it.
        QByteArray enDisco = "sin mirar";
        connect(p.get(), &Preferencias::cambiado, this, [&] {
            QCOMPARE(p->letra, 1.2);
            enDisco = c->leer(QStringLiteral("app/preferencias.json"));
        });
        // All four fields change in one call, so they are announced together and saved in one
        // file.
        auto fin = terminar(p->cambiar([](Preferencias& x) {
            x.letra = 1.2;
            x.idioma = QStringLiteral("en");
            x.uso = false;
            x.ultimoAviso = 77;
        }));
        QVERIFY_BIEN(fin);
        // The listeners saw the new values while the file still held the old ones.
        QCOMPARE(enDisco, QByteArray(R"({"tema":"oscuro","desconocida":5})"));
        QCOMPARE(Idioma::actual(), QStringLiteral("en"));
        QVERIFY(!p->uso);
        // Compared byte by byte: the keys have a fixed order, those left at their defaults are
        // written too, and "desconocida" is gone.
        QCOMPARE(c->leer(QStringLiteral("app/preferencias.json")),
                 QByteArray(R"({"tema":"oscuro","letra":1.2,"bloqueo":false,"avisos":true,"avisos_preguntado":false,)"
                            R"("ultimo_aviso":77,"version_avisada":"","version_usada":"","idioma":"en","uso":false,)"
                            R"("bandeja_avisada":false})"));
    }

    void laLetraSeEscribeComoReal()
    {
        auto p = cargadas(QByteArray());
        QVERIFY_BIEN(terminar(p->cambiar([](Preferencias& x) { x.tema = QStringLiteral("claro"); })));
        // A whole number keeps its decimal, "1.0" and not "1"; the comma in the pattern makes sure
        // that nothing follows the zero.
        QVERIFY(c->leer(QStringLiteral("app/preferencias.json")).contains("\"letra\":1.0,"));
        // Passing a null array writes no file, so this reads the one cambiar has just saved.
        auto otra = cargadas(QByteArray());
        QCOMPARE(otra->tema, QStringLiteral("claro"));
    }

    void cambiarNoCompruebaValores()
    {
        auto p = cargadas(QByteArray());
        QVERIFY_BIEN(terminar(p->cambiar([](Preferencias& x) { x.letra = 3.0; })));
        // cambiar takes the value as given. The limits belong to loading, so 3.0 stays in memory
        // and goes to the file, and the next load brings it down to 1.5.
        QCOMPARE(p->letra, 3.0);
        QCOMPARE(cargadas(QByteArray())->letra, 1.5); // clamped on the next load
    }

    void unaEscrituraFallidaDejaLosValoresEnMemoria()
    {
        auto p = cargadas(R"({"tema":"oscuro"})");
        {
            // Lives only inside this block, so the file is read back after it has gone.
            DiscoLleno lleno(16);
            // The change still ends well: a failed write is not reported to the caller.
            QVERIFY_BIEN(terminar(p->cambiar([](Preferencias& x) { x.tema = QStringLiteral("claro"); })));
        }
        QCOMPARE(p->tema, QStringLiteral("claro"));
        // The old file remains whole, neither emptied nor half written.
        QCOMPARE(c->leer(QStringLiteral("app/preferencias.json")), QByteArray(R"({"tema":"oscuro"})"));
    }

    void dosCambiosSeguidosEscribenElUltimo()
    {
        auto p = cargadas(QByteArray());
        auto primero = p->cambiar([](Preferencias& x) { x.tema = QStringLiteral("claro"); });
        // Started before the first change has been waited for. Each save holds every preference,
        // so the last one must carry both changes, whatever became of the first.
        auto segundo = p->cambiar([](Preferencias& x) { x.bloqueo = true; });
        QVERIFY_BIEN(terminar(std::move(primero)));
        QVERIFY_BIEN(terminar(std::move(segundo)));
        auto otra = cargadas(QByteArray());
        QCOMPARE(otra->tema, QStringLiteral("claro"));
        QVERIFY(otra->bloqueo);
    }

    void enVerComoLosCambiosNoLleganAlDisco()
    {
        c->escribir(QStringLiteral("app/preferencias.json"), R"({"tema":"oscuro"})");
        // Reads what the real device holds but keeps writes to itself: the checks below find the
        // file untouched and the new theme in the wrapper.
        auto aparte = std::make_shared<DispositivoAparte>(c->dispositivo());
        Preferencias p(aparte);
        QVERIFY_BIEN(terminar(p.cargar()));
        QCOMPARE(p.tema, QStringLiteral("oscuro"));
        QVERIFY_BIEN(terminar(p.cambiar([](Preferencias& x) { x.tema = QStringLiteral("claro"); })));
        QCOMPARE(c->leer(QStringLiteral("app/preferencias.json")), QByteArray(R"({"tema":"oscuro"})"));
        // A second object over the same wrapper finds the change, so it was saved there and not
        // merely held in p.
        Preferencias otra(aparte);
        QVERIFY_BIEN(terminar(otra.cargar()));
        QCOMPARE(otra.tema, QStringLiteral("claro"));
    }

    void lasPreferenciasDeUnaApi()
    {
        EntornoApi e;
        Preferencias& p = e.api->prefs();
        // Each call gives the same object, so a reference kept by one part of the program sees the
        // changes of another.
        QCOMPARE(&p, &e.api->prefs());
        // Written after prefs() was first called, which shows that the file is read by cargar and
        // not before.
        e.carpeta.escribir(QStringLiteral("app/preferencias.json"), R"({"tema":"claro"})");
        QVERIFY_BIEN(terminar(p.cargar()));
        QCOMPARE(p.tema, QStringLiteral("claro"));
    }

    // With one argument the answer is true when the given version is above 1.28.0. Numbers are
    // compared part by part, so 1.3.0 is below 1.28 although it sorts after it as text. Missing
    // parts and parts that are not numbers count as 0, while a fourth part and whatever follows
    // "+" are ignored.
    void versionAnterior_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("anterior");
        QTest::newRow("1.28.1") << "1.28.1" << true;
        QTest::newRow("1.29") << "1.29" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("1.28.0+40") << "1.28.0+40" << false;
        QTest::newRow("1.28") << "1.28" << false;
        QTest::newRow("1.3.0") << "1.3.0" << false;
        QTest::newRow("1.28.0.9") << "1.28.0.9" << false;
        QTest::newRow("1.27.99") << "1.27.99" << false;
        QTest::newRow("texto") << "anterior" << false;
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("1.x.5") << "1.x.5" << false;
        QTest::newRow("1.28.x") << "1.28.x" << false;
        QTest::newRow("1.28.1+3") << "1.28.1+3" << true;
    }
    void versionAnterior()
    {
        QFETCH(QString, version);
        QFETCH(bool, anterior);
        QCOMPARE(Preferencias::versionAnterior(version), anterior);
    }

    void versionAnteriorConOtraApp()
    {
        // With two arguments it tells whether the first is below the second: 1.x.0 is read as
        // 1.0.0, which is below 1.0.1.
        QVERIFY(Preferencias::versionAnterior(QStringLiteral("1.x.0"), QStringLiteral("1.0.1"))); // x counts as 0
        // The first number that differs decides, so 2 against 1 settles it and the 99s do not
        // matter.
        QVERIFY(!Preferencias::versionAnterior(QStringLiteral("2.0.0"), QStringLiteral("1.99.99")));
    }

    void soloArreglo_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("arreglo");
        QTest::newRow("1.28.7") << "1.28.7" << true;
        QTest::newRow("1.28.0") << "1.28.0" << true;
        QTest::newRow("1.28.0+41") << "1.28.0+41" << true;
        QTest::newRow("1.27.0") << "1.27.0" << false;
        QTest::newRow("1.28") << "1.28" << false;
        QTest::newRow("anterior") << "anterior" << false;
        QTest::newRow("1.28.0.1") << "1.28.0.1" << false;
        QTest::newRow("01.28.0") << "01.28.0" << false; // compared as texts
        QTest::newRow("vacío") << "" << false;
    }
    void soloArreglo()
    {
        QFETCH(QString, version);
        QFETCH(bool, arreglo);
        QCOMPARE(Preferencias::soloArreglo(version), arreglo);
    }

    void usoEsUnInterruptorDelProceso()
    {
        Uso::ponerActivo(false);
        QVERIFY(!Uso::activo());
        // Turned on again, which checks the way back and leaves the switch as the other tests
        // expect it.
        Uso::ponerActivo(true);
        QVERIFY(Uso::activo());
    }
};

// Runs with an event loop but without a graphical application, so no display is needed.
QTEST_GUILESS_MAIN(PruebaPreferencias)
#include "prueba_preferencias.moc"
