/*
 * Tests the button that blocks itself while its action runs and the one that dictates into a
 * field. The moment an action ends is decided by the test through a Promesa, so the state in
 * between can be examined at leisure. Dictation runs on a fake that keeps the button's handlers
 * and calls them when the case says so, which makes partial texts, the end, a failed start and a
 * stop repeatable without a microphone. The cases share a window built by init(); cleanup()
 * removes it together with the process-wide error handler.
 */
#include <QtTest>
#include <QLineEdit>

#include "esperas_prueba.h"
#include "tareas.h"
#include "widgets/botones.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/pagina.h"

namespace {

// Takes the promise by value so that the coroutine holds its own handle across the wait; copies
// share one state, so cumplir() on the test's copy wakes it. true ends the action well and false
// makes it throw.
QCoro::Task<> esperarA(Promesa<bool> p)
{
    const bool bien = co_await p.esperar();
    if (!bien)
        throw std::runtime_error("falló");
}

// A recogniser driven by the test: it keeps the handlers it was given.
struct DictadoFalso {
    // Empty until the button starts dictating, so a non-empty handler also shows that the start
    // function was called.
    std::function<void(QString)> alTexto;
    std::function<void()> alTerminar;
    int paradas = 0;
    bool fallar = false;
    // Returns the start and stop functions, in that order. Both capture `this`, so the fake must
    // outlive any button that is still listening.
    BotonDictar::Dictado dictado()
    {
        return {[this](std::function<void(QString)> t, std::function<void()> f) {
                    alTexto = std::move(t);
                    alTerminar = std::move(f);
                    return empezar(fallar);
                },
                [this] {
                    ++paradas;
                    // Stopping also reports the end, as a device may do. The button thus hears of
                    // the end twice, from its own stop and from this call, and has to count it
                    // once.
                    if (alTerminar)
                        alTerminar();
                    return empezar(false);
                }};
    }
    static QCoro::Task<> empezar(bool fallar)
    {
        // Thrown inside a coroutine, so the error is kept in the returned task and appears when
        // the button awaits it, not at the call itself.
        if (fallar)
            throw std::runtime_error("sin micrófono");
        // Makes this function a coroutine although it never waits for anything.
        co_return;
    }
};

} // namespace

class PruebaBotones : public QObject {
    Q_OBJECT
    std::unique_ptr<Marco> marco;
    Pagina* pagina = nullptr;

private Q_SLOTS:
    void init()
    {
        marco = std::make_unique<Marco>();
        marco->resize(600, 400);
        pagina = new Pagina;
        marco->empezar(pagina);
        marco->show();
    }
    void cleanup()
    {
        marco.reset();
        // The handler is shared by the whole process and one case installs a lambda that refers to
        // its local variables, so it must not survive that case.
        ponerErrorSuelto({});
    }

    // A second press while the action runs is nothing, whether a click or Enter in a field the button
    // took: one press, one action. Free again, either starts it.
    void esperaNoSePulsaDosVeces_data()
    {
        QTest::addColumn<bool>("primeroIntro");
        QTest::addColumn<bool>("luegoIntro");
        QTest::newRow("clic y clic") << false << false;
        QTest::newRow("Enter y Enter") << true << true;
        QTest::newRow("Enter y clic") << true << false;
        QTest::newRow("clic y Enter") << false << true;
    }
    void esperaNoSePulsaDosVeces()
    {
        QFETCH(bool, primeroIntro);
        QFETCH(bool, luegoIntro);
        int pulsaciones = 0;
        Promesa<bool> fin;
        auto* campo = new QLineEdit(pagina->contenido());
        auto* b = new BotonEspera(QStringLiteral("Enviar"), [&] {
            ++pulsaciones;
            return esperarA(fin);
        }, {.textoEspera = QStringLiteral("Enviando…")}, pagina->contenido());
        // From here on Enter in the field acts as a press of the button, and so falls under the
        // same block while the action runs.
        b->tomarIntro(campo);
        campo->move(0, 100);
        campo->show();
        b->show();
        const auto pulsar = [&](bool intro) {
            if (intro)
                QTest::keyClick(campo, Qt::Key_Return);
            else
                QTest::mouseClick(b, Qt::LeftButton);
        };
        pulsar(primeroIntro);
        // No waiting needed: the action starts within the press itself, and the button is disabled
        // and reworded by the time the press returns.
        QCOMPARE(pulsaciones, 1);
        QVERIFY(b->esperando());
        QVERIFY(!b->isEnabled());
        QCOMPARE(b->text(), QStringLiteral("Enviando…"));
        pulsar(luegoIntro);
        QCOMPARE(pulsaciones, 1);
        fin.cumplir(true);
        QTRY_VERIFY(!b->esperando());
        QVERIFY(b->isEnabled());
        QCOMPARE(b->text(), QStringLiteral("Enviar"));
        pulsar(luegoIntro);
        QCOMPARE(pulsaciones, 2);
    }

    // The button does not swallow a failed action: the exception goes on to the handler for loose
    // errors, and the button is freed as it would be after a success.
    void esperaDejaPasarElFallo()
    {
        std::exception_ptr recogido;
        ponerErrorSuelto([&](std::exception_ptr e) { recogido = e; });
        Promesa<bool> fin;
        auto* b = new BotonEspera(QStringLiteral("Enviar"), [&] { return esperarA(fin); }, {}, pagina->contenido());
        b->show();
        QTest::mouseClick(b, Qt::LeftButton);
        fin.cumplir(false);
        QTRY_VERIFY(recogido);
        QVERIFY(!b->esperando());
        QVERIFY(b->isEnabled());
    }

    // An empty action leaves nothing to run, so the button is born disabled.
    void sinAccionEstaApagado()
    {
        BotonEspera b(QStringLiteral("Enviar"), {});
        QVERIFY(!b.isEnabled());
    }

    void dictar_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::newRow("vacío") << "" << "hola qué tal";
        // The three blanks at the end are reduced to the single space that separates old text from
        // new. An empty field gets no space in front, and "Nota" without one gets it added.
        QTest::newRow("blancos al final") << "Nota:   " << "Nota: hola qué tal";
        QTest::newRow("texto") << "Nota" << "Nota hola qué tal";
    }
    void dictar()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        DictadoFalso f;
        auto* campo = new QLineEdit(antes, pagina->contenido());
        int terminados = 0;
        auto* d = new BotonDictar(f.dictado(), campo, false, [&] { ++terminados; }, pagina->contenido());
        campo->show();
        d->show();
        auto* boton = d->findChild<QAbstractButton*>(QStringLiteral("boton-dictar"));
        QCOMPARE(boton->toolTip(), QStringLiteral("Dictar"));
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_VERIFY(f.alTexto);
        QVERIFY(d->escuchando());
        QCOMPARE(boton->toolTip(), QStringLiteral("Parar de dictar"));
        f.alTexto(QStringLiteral("hola"));
        // Each call brings the whole phrase heard so far and replaces the previous one. Starting
        // from "Nota" the field ends as "Nota hola qué tal", not "Nota hola hola qué tal".
        f.alTexto(QStringLiteral("hola qué tal"));
        QCOMPARE(campo->text(), despues);
        QCOMPARE(campo->cursorPosition(), despues.size());
        // Here the device ends by itself, without a second press, and the button must leave the
        // listening state at once.
        f.alTerminar();
        QVERIFY(!d->escuchando());
        QCOMPARE(terminados, 1);
    }

    // A second press while listening stops the dictation instead of starting another. The button's
    // own text tells the user so and then goes back to "Dictar".
    void pararConSegundaPulsacion()
    {
        DictadoFalso f;
        auto* campo = new QLineEdit(pagina->contenido());
        int terminados = 0;
        auto* d = new BotonDictar(f.dictado(), campo, true, [&] { ++terminados; }, pagina->contenido());
        d->show();
        auto* boton = d->findChild<QAbstractButton*>(QStringLiteral("boton-dictar"));
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_VERIFY(d->escuchando());
        QCOMPARE(boton->text(), QStringLiteral("Te escucho… toca para parar"));
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_VERIFY(!d->escuchando());
        QCOMPARE(f.paradas, 1);
        QCOMPARE(terminados, 1); // once, though the device also reported the end
        QCOMPARE(boton->text(), QStringLiteral("Dictar"));
    }

    // When the start fails the user gets a notice in the app's own words, not the "sin micrófono"
    // of the exception, and the button does not stay listening.
    void falloAlEmpezar()
    {
        DictadoFalso f;
        f.fallar = true;
        auto* d = new BotonDictar(f.dictado(), new QLineEdit(pagina->contenido()), false, {}, pagina->contenido());
        d->show();
        QTest::mouseClick(d->findChild<QAbstractButton*>(QStringLiteral("boton-dictar")), Qt::LeftButton);
        QTRY_COMPARE(marco->mensajero()->texto(), QStringLiteral("No se ha podido dictar ahora mismo."));
        QVERIFY(!d->escuchando());
    }

    void alIrseParaElDictado()
    {
        DictadoFalso f;
        auto* d = new BotonDictar(f.dictado(), new QLineEdit(pagina->contenido()), false, {}, pagina->contenido());
        d->show();
        QTest::mouseClick(d->findChild<QAbstractButton*>(QStringLiteral("boton-dictar")), Qt::LeftButton);
        QTRY_VERIFY(d->escuchando());
        // Destroying the button while it listens must stop the recogniser within the destructor,
        // so the count is read straight away. Otherwise the device would go on calling handlers of
        // a button that no longer exists.
        delete d;
        QCOMPARE(f.paradas, 1);
    }
};

QTEST_MAIN(PruebaBotones)
#include "prueba_botones.moc"
