/*
 * Drives the code history against a scripted server: each page test registers answers first, opens
 * a page in a fresh harness, then finds controls by object name and checks both what is shown and
 * what was sent. The harness p is rebuilt around each test, while the time zone is set once for
 * the whole run because the day labels depend on it. Saving is followed from the tapped entry
 * through its dialog to the POST body and the reload. The client's list is tested through a small
 * host page registered here, and its day label by calling the static function directly.
 */
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "idioma.h"
#include "paginas.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/codigo_pagina.h"
#include "pantallas/codigo/historial.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"

namespace {

const QString kHistorialPrueba = QStringLiteral("/proyectos/31/codigo/historial");

// A null nota or pieza leaves the key out of the object, while an empty string keeps it with an
// empty value. The two cases differ for the page under test, so the pointer is tested and not the
// text.
Json entradaHistorialPrueba(qint64 id, const char* titulo, const char* nota, bool visible, bool interno, const char* pieza = nullptr)
{
    Json e{{"id", id}, {"titulo", titulo}, {"visible", visible}, {"interno", interno}, {"ruta", "app/x.php"},
           {"fecha", "2026-12-14T10:00:00+01:00"}};
    if (nota)
        e["nota"] = nota;
    if (pieza)
        e["pieza"] = pieza;
    return e;
}

// The ids run from 1 to 4 but the controls are named by position from 0, so entrada-3 is the entry
// with id 4. Between them the entries cover a real note, an empty note, a missing note on a hidden
// entry, and an internal entry that is still marked visible.
Json historialPrueba()
{
    return Json{{"ok", true},
                {"historial",
                 {entradaHistorialPrueba(1, "fix: pie", "Nuevo teléfono", true, false, "Web"),
                  entradaHistorialPrueba(2, "css: colores", "", true, false),
                  entradaHistorialPrueba(3, "logo", nullptr, false, false),
                  entradaHistorialPrueba(4, "composer update", nullptr, true, true)}},
                {"cliente", {Json{{"titulo", "Nuevo teléfono"}, {"fecha", "2026-12-14T10:00:00+01:00"}, {"detalle", "Pie"}}}}};
}

// Starts from an explicit array so that n = 0 gives an empty list and not null. Titles count from
// 0: n = 12 ends at "Cambio 11".
Json entradasWebPrueba(int n)
{
    Json r = Json::array();
    for (int i = 0; i < n; ++i)
        r.push_back(Json{{"titulo", "Cambio " + std::to_string(i)}, {"fecha", "2026-12-01T10:00:00+01:00"}});
    return r;
}

} // namespace

// The change history: the agency's editor of what the client sees, the client's own list and the
// day label of its entries.
class PruebaHistorialCodigo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // Holds the process's TZ value from before the run so that cleanupTestCase can put it back.
    QByteArray zonaAntes_;

    // Answers have to be registered on the server before this call, since the page asks for its
    // data once opened.
    void abrir() { p->abrir(QStringLiteral("HistorialCodigoPagina"), Json{{"proyectoId", 31}}, PantallaPrueba::equipo()); }

    // Taps an entry and waits for its dialog.
    QDialog* editar(const QString& entrada)
    {
        Tocable* t = nullptr;
        // The QTRY macros leave the enclosing function with a bare return when they fail, which
        // does not compile in a function that returns a pointer. The lambda takes that return, so
        // the code goes on after a failure and the null check below is needed.
        [&] { QTRY_VERIFY((t = p->control<Tocable>(entrada))); }();
        if (!t)
            return nullptr;
        t->tocar();
        QDialog* d = nullptr;
        // On a timeout d stays null and is returned as such, which is why callers verify the
        // result before using the dialog.
        [&] { QTRY_VERIFY((d = p->dialogo(QStringLiteral("dialogo-historial")))); }();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        zonaAntes_ = qgetenv("TZ");
        // The day labels are worked out in local time, so the zone is fixed here. Without it the
        // expected "Ayer" and "Hoy" would depend on the machine running the tests.
        qputenv("TZ", "Europe/Madrid");
        // HistorialWeb is a widget and not a page, so this registers a page that holds one. It
        // takes its entries from the arguments and shows at most 5 of them, the limit
        // listaDelCliente counts on.
        registrarPagina(QStringLiteral("AnfitrionHistorialWeb"), [](Api*, const Json&, const Json& args) -> Pagina* {
            auto* pagina = new Pagina(QStringLiteral("Resumen"));
            pagina->ponerContenido(new HistorialWeb(json::lista(args, "entradas"), 5, true));
            return pagina;
        });
    }
    void cleanupTestCase()
    {
        // qgetenv gives an empty array when the variable is not set, so an empty value is restored
        // by unsetting TZ and not by writing an empty one.
        if (zonaAntes_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zonaAntes_);
    }
    void init()
    {
        // The language is set again before each test, since the expected texts are compared in
        // Spanish.
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        // The harness is released and checked while it still exists, and destroyed last. A failing
        // check returns early, and the next init then replaces the old harness.
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    // The registered names open their pages with their keys, and each reads its own path.
    void registro_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("ruta");
        // The arguments travel as JSON text and are parsed in the test, so each row can give its
        // page a different key: id for the code page, proyectoId for the history and none for the
        // project list.
        QTest::newRow("código") << "CodigoPagina" << QByteArray(R"({"id":31})") << "/proyectos/31/codigo?sugerencias=1";
        QTest::newRow("proyectos") << "ProyectosCodigoPagina" << QByteArray("{}") << "/proyectos/codigo";
        QTest::newRow("historial") << "HistorialCodigoPagina" << QByteArray(R"({"proyectoId":31})") << "/proyectos/31/codigo/historial";
    }
    void registro()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, args);
        QFETCH(QString, ruta);
        // No request gets an answer here, so the test rests on the page's name and on the request
        // it sends, not on any loaded content.
        p->servidor().responderResto(Guion::colgado());
        Pagina* pagina = p->abrir(nombre, Json::parse(args.toStdString()), PantallaPrueba::equipo());
        QCOMPARE(pagina->objectName(), nombre);
        // The request goes out after abrir returns, hence the wait. Exactly one is expected, so a
        // page that asked twice would fail as well.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", ruta).size(), 1);
    }

    // Each entry: its eye, its note or else its title, and piece · path · when; then the client's view.
    void editor()
    {
        p->servidor().responderApi("GET", kHistorialPrueba, Guion::json(historialPrueba()));
        abrir();
        // Waits for the last of the four entries, after which the others can be read without
        // waiting.
        QTRY_VERIFY(p->control(QStringLiteral("entrada-3")));
        // The last entry has visible true but is internal, so its eye still says the client does
        // not see it: interno wins over visible.
        const QStringList ojos{"lo-ve", "lo-ve", "no-lo-ve", "no-lo-ve"};
        // The second entry's note is an empty string and falls back to the title just as the
        // missing notes do. Only the first shows its note, "Nuevo teléfono", in place of "fix:
        // pie".
        const QStringList titulos{"Nuevo teléfono", "css: colores", "logo", "composer update"};
        for (int i = 0; i < 4; ++i) {
            QWidget* e = p->control(QStringLiteral("entrada-%1").arg(i));
            QVERIFY2(p->control(ojos[i], e), qPrintable(ojos[i]));
            QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), e)->text(), titulos[i]);
        }
        const QString linea = p->control<QLabel>(QStringLiteral("linea"), p->control(QStringLiteral("entrada-0")))->text();
        QVERIFY2(linea.startsWith(QStringLiteral("Web · app/x.php · ")), qPrintable(linea));
        // Without a piece the line starts straight at the path, with no leading separator.
        QVERIFY(p->control<QLabel>(QStringLiteral("linea"), p->control(QStringLiteral("entrada-1")))->text().startsWith(QStringLiteral("app/x.php · ")));
        QVERIFY(p->control(QStringLiteral("seccion-cliente")));
        QVERIFY(p->control<QLabel>(QStringLiteral("linea"), p->control(QStringLiteral("cliente-0")))->text().endsWith(QStringLiteral(" · Pie")));
        QVERIFY(!p->control(QStringLiteral("vacio")));
    }

    void vacio()
    {
        // The answer has neither historial nor cliente, so missing keys have to read as empty
        // lists and not as an error.
        p->servidor().responderApi("GET", kHistorialPrueba, Guion::json(Json{{"ok", true}}));
        abrir();
        QTRY_VERIFY(p->control(QStringLiteral("vacio")));
        QVERIFY(!p->control(QStringLiteral("seccion-cliente")));
    }

    // An internal entry: its switch cannot move, and a note of blanks goes empty with the stored value.
    void internoYBlancos()
    {
        p->servidor().responderApi("GET", kHistorialPrueba, Guion::json(historialPrueba()));
        p->servidor().responderApi("POST", kHistorialPrueba + QStringLiteral("/4"), Guion::json(Json{{"ok", true}}));
        abrir();
        QDialog* d = editar(QStringLiteral("entrada-3"));
        QVERIFY(d);
        auto* visible = p->control<Interruptor>(QStringLiteral("visible"), d);
        // The switch shows the stored value, true, although the list's eye for this same entry
        // says the client does not see it.
        QVERIFY(visible->isChecked());
        QVERIFY(!visible->isEnabled());
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("nota"), d)->maxLength(), 290);
        p->control<QLineEdit>(QStringLiteral("nota"), d)->setText(QStringLiteral("   "));
        // The counter counts the text as typed, so three blanks are 3 of 290. Trimming happens on
        // saving, as the empty nota in the body below shows.
        QCOMPARE(p->control<QLabel>(QStringLiteral("cuenta"), d)->text(), QStringLiteral("3/290"));
        p->control<QPushButton>(QStringLiteral("guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        // The body is compared byte for byte, so key order counts too. The disabled switch still
        // sends its stored true.
        QCOMPARE(p->servidor().recibidasDe("POST", kHistorialPrueba + QStringLiteral("/4")).first().cuerpo,
                 QByteArray(R"({"nota":"","visible":true})"));
        QTRY_VERIFY(p->dialogos().isEmpty());
        // The first GET came from opening the page; the second shows that a successful save
        // reloads the list.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kHistorialPrueba).size(), 2);
    }

    // A refused save keeps the dialog open as typed and reloads nothing; the next try closes it.
    void rechazadoSeQueda()
    {
        p->servidor().responderApi("GET", kHistorialPrueba, Guion::json(historialPrueba()));
        // Queued answers are used in order: the first save gets the 422 and the second the ok. A
        // single fixed answer could not tell the two tries apart.
        p->servidor().encolarApi("POST", kHistorialPrueba + QStringLiteral("/1"),
                                 Guion::json(Json{{"ok", false}, {"error", "La nota es demasiado técnica."}}, 422));
        p->servidor().encolarApi("POST", kHistorialPrueba + QStringLiteral("/1"), Guion::json(Json{{"ok", true}}));
        abrir();
        QDialog* d = editar(QStringLiteral("entrada-0"));
        QVERIFY(d);
        // Shown inside the window, the dialog draws its own title.
        QVERIFY(p->control<QLabel>(QStringLiteral("titulo"), d) && p->control<QLabel>(QStringLiteral("titulo"), d)->isVisible());
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), d)->text(), QStringLiteral("Para el cliente"));
        auto* nota = p->control<QLineEdit>(QStringLiteral("nota"), d);
        QCOMPARE(nota->text(), QStringLiteral("Nuevo teléfono"));
        // The blanks at both ends tell the two rules apart: the field must keep them after the
        // refusal, and the body sent later must not have them.
        nota->setText(QStringLiteral(" Horario de Navidad "));
        auto* visible = p->control<Interruptor>(QStringLiteral("visible"), d);
        // Entry 1 starts visible, so one click turns the switch off. Both this and the note are
        // changed, to see that neither is reset by the refusal.
        visible->click();
        QVERIFY(!visible->isChecked());
        auto* guardar = p->control<QPushButton>(QStringLiteral("guardar"), d);
        guardar->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("La nota es demasiado técnica."));
        // Clicking a disabled button does nothing in Qt, so the second try has to wait until the
        // button is enabled again.
        QTRY_VERIFY(guardar->isEnabled());
        QVERIFY(d->isVisible());
        QCOMPARE(nota->text(), QStringLiteral(" Horario de Navidad "));
        QVERIFY(!visible->isChecked());
        // Still the single GET from opening the page.
        QCOMPARE(p->servidor().recibidasDe("GET", kHistorialPrueba).size(), 1);
        guardar->click();
        QTRY_VERIFY(p->dialogos().isEmpty());
        const auto enviados = p->servidor().recibidasDe("POST", kHistorialPrueba + QStringLiteral("/1"));
        QCOMPARE(enviados.size(), 2);
        QCOMPARE(enviados.last().cuerpo, QByteArray(R"({"nota":"Horario de Navidad","visible":false})"));
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kHistorialPrueba).size(), 2);
    }

    // Cancelling sends nothing.
    void cancelar()
    {
        p->servidor().responderApi("GET", kHistorialPrueba, Guion::json(historialPrueba()));
        abrir();
        QDialog* d = editar(QStringLiteral("entrada-1"));
        QVERIFY(d);
        p->control<QLineEdit>(QStringLiteral("nota"), d)->setText(QStringLiteral("algo"));
        p->control<QPushButton>(QStringLiteral("cancelar"), d)->click();
        QTRY_VERIFY(p->dialogos().isEmpty());
        // entrada-1 is the entry with id 2, hence the path ending in /2.
        QVERIFY(p->servidor().recibidasDe("POST", kHistorialPrueba + QStringLiteral("/2")).isEmpty());
    }

    // The code page shows the history button to managers only, once the answer says so; coming back
    // from the history reloads nothing.
    void botonDeLaPaginaDeCodigo_data()
    {
        QTest::addColumn<bool>("gestiona");
        QTest::newRow("gestor") << true;
        QTest::newRow("solo lectura") << false;
    }
    void botonDeLaPaginaDeCodigo()
    {
        QFETCH(bool, gestiona);
        const QString ruta = QStringLiteral("/proyectos/31/codigo?sugerencias=1");
        p->servidor().responderApi("GET", ruta, Guion::json(Json{{"ok", true}, {"puede_gestionar", gestiona}}));
        p->servidor().responderApi("GET", kHistorialPrueba, Guion::json(historialPrueba()));
        auto* codigo = qobject_cast<CodigoPagina*>(p->abrir(QStringLiteral("CodigoPagina"), Json{{"id", 31}}, PantallaPrueba::equipo()));
        auto* boton = codigo->findChild<QToolButton*>(QStringLiteral("historial"));
        QVERIFY(boton);
        // isHidden tells whether the button itself was hidden, whatever the state of its parents,
        // so the check does not depend on the page being on screen.
        QVERIFY(boton->isHidden());
        // The button starts hidden, so the read-only row would pass before any answer arrived.
        // Waiting for the data first makes the later checks say something about puede_gestionar.
        QTRY_VERIFY(codigo->cargador()->hayDatos());
        QTRY_COMPARE(codigo->puedeGestionar(), gestiona);
        QTRY_COMPARE(!boton->isHidden(), gestiona);
        // The read-only row ends here, as there is no button to press.
        if (!gestiona)
            return;
        QCOMPARE(boton->toolTip(), QStringLiteral("Historial del cliente"));
        boton->click();
        QTRY_VERIFY(qobject_cast<HistorialCodigoPagina*>(p->arriba()));
        QTRY_COMPARE(p->servidor().recibidasDe("GET", kHistorialPrueba).size(), 1);
        p->arriba()->cerrar();
        QTRY_COMPARE(p->arriba(), static_cast<Pagina*>(codigo));
        // The count is still 1 after returning, so the code page kept the data it had.
        QCOMPARE(p->servidor().recibidasDe("GET", ruta).size(), 1);
    }

    // The client's list: the first `maximo`, and "Ver los N" opening the whole list on its own page.
    void listaDelCliente()
    {
        p->abrir(QStringLiteral("AnfitrionHistorialWeb"), Json{{"entradas", entradasWebPrueba(12)}});
        // With 12 entries and a limit of 5, cambio-0 to cambio-4 are shown and cambio-5 is not,
        // while the button counts all 12.
        QVERIFY(p->control(QStringLiteral("cambio-4")));
        QVERIFY(!p->control(QStringLiteral("cambio-5")));
        auto* ver = p->control<QPushButton>(QStringLiteral("ver-historial"));
        QCOMPARE(ver->text(), QStringLiteral("Ver los 12"));
        ver->click();
        Pagina* todas = nullptr;
        // The assignment sits inside the condition so that the top page is fetched again at each
        // poll; read once beforehand, it could still be the host page.
        QTRY_VERIFY((todas = p->arriba()) && todas->objectName() == QLatin1String("HistorialWebPagina"));
        QCOMPARE(todas->titulo(), QStringLiteral("Cambios en tu app"));
        QVERIFY(todas->atrasVisible());
        QVERIFY(p->control(QStringLiteral("cambio-11"), todas));
        QVERIFY(!p->control(QStringLiteral("ver-historial"), todas));

        // The boundary case: 5 entries with a limit of 5 all fit, so there is no button. The
        // widget is built on its own, without page or server, and goes with the scope.
        HistorialWeb justas(entradasWebPrueba(5), 5, false);
        QVERIFY(justas.findChild<QWidget*>(QStringLiteral("cambio-4")));
        QVERIFY(!justas.findChild<QPushButton*>(QStringLiteral("ver-historial")));
    }

    // Calendar days in Madrid, summer time included: the night the clocks go forward a day lasts 23
    // hours and the night they go back 25, and "Ayer" is still yesterday.
    void dia_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("esperado");
        // The day after the clocks went forward in Madrid, on 29 March 2026.
        const QDate tras(2026, 3, 30);
        QTest::newRow("ayer, antes del cambio de hora") << tras << "2026-03-29T00:30:00+01:00" << "Ayer";
        QTest::newRow("ayer, tras el cambio de hora") << tras << "2026-03-29T23:30:00+02:00" << "Ayer";
        // 22:30 UTC on the 29th is 00:30 on the 30th at +02:00. Comparing the date as written
        // would say "Ayer".
        QTest::newRow("hoy en UTC, ya de madrugada aquí") << tras << "2026-03-29T22:30:00Z" << "Hoy";
        QTest::newRow("hoy recién empezado") << tras << "2026-03-30T00:00:00+02:00" << "Hoy";
        // One minute before the 29th begins, so it is already past "Ayer" and takes the form with
        // day, month and time.
        QTest::newRow("anteayer") << tras << "2026-03-28T23:59:00+01:00" << "28/03 23:59";
        // This is 24 hours and 50 minutes before the midnight that starts the 26th, because the
        // 25th lasts 25 hours. Counting back 24 hours from that midnight would miss it.
        QTest::newRow("ayer, noche larga") << QDate(2026, 10, 26) << "2026-10-25T00:10:00+02:00" << "Ayer";
        QTest::newRow("hoy tras noche larga") << QDate(2026, 10, 26) << "2026-10-26T23:50:00+01:00" << "Hoy";
        // A later day gets no word of its own and is written as a date.
        QTest::newRow("mañana") << tras << "2026-03-31T09:00:00+02:00" << "31/03 09:00";
        QTest::newRow("ilegible") << tras << "ayer" << "";
    }
    void dia()
    {
        QFETCH(QDate, hoy);
        QFETCH(QString, fecha);
        QFETCH(QString, esperado);
        QCOMPARE(HistorialWeb::dia(fecha, hoy), esperado);
        // A missing date gives an empty label, the same as one that cannot be read.
        QCOMPARE(HistorialWeb::dia(std::nullopt, hoy), QString());
    }
};

QTEST_MAIN(PruebaHistorialCodigo)
#include "prueba_historial_codigo.moc"
