/*
 * Opens the app's shell in a real window against a scripted server and checks what a person would
 * see: tabs, bars, strips, badge, dialogs and the two-step gate. init() builds the session,
 * default answers, window and page recorder; abrir() then sizes the window, builds the shell for
 * one user and makes it the navigator's start. What the shell reads on opening has to be set
 * before abrir(), and changes made after it test live updates. Widgets are found by object name,
 * so those names are part of what is tested. Theme and language belong to the process, so a value
 * left set reaches the next test.
 */
#include <QtTest>

#include <QAccessible>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "api.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "entorno_api.h"
#include "idioma.h"
#include "paginas_falsas.h"
#include "avisos_movil.h"
#include "cola.h"
#include "pantallas/armazon/armazon.h"
#include "revision_bordes.h"
#include "revision_cortes.h"
#include "revision_letra.h"
#include "tema.h"
#include "tema_prueba.h"
#include "pantallas/armazon/cola.h"
#include "preferencias.h"
#include "soporte.h"
#include "pantallas/armazon/inicio.h"
#include "tareas.h"
#include "uso.h"
#include "version.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pestanas.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"


namespace {

// A client without the employee mark, so the account's owner. Its id 1 matters in the outbox
// tests, where parked writes carry their owner as the text "1".
const Json kDueno = {{"id", 1}, {"rol", "cliente"}, {"nombre", "Ana Pérez"}};
// Employees get no Contratar tab, and without "contactos" in permisos the Contactos tab goes too,
// which leaves three tabs.
const Json kEmpleadoSinContactos = {{"id", 2}, {"rol", "cliente"}, {"empleado", true}, {"permisos", {"reservas", "pagos"}}};
const Json kEmpleadoConContactos = {{"id", 3}, {"rol", "cliente"}, {"empleado", true}, {"permisos", {"contactos"}}};
const Json kEquipo = {{"id", 4}, {"rol", "soporte"}, {"nombre", "Luis"}};
// The two entries of "puede" are followed through to the arguments of the Clientes page in
// argumentosDeLasPestanas().
const Json kJefe = {{"id", 5}, {"rol", "jefe"}, {"puede", {{"dinero", true}, {"ver_todas_las_cuentas", true}}}};
// No "rol" key at all: the shell is expected to treat this user as staff, not as a client.
const Json kSinRol = {{"id", 6}};

} // namespace

// Test fixture for the shell. Qt Test runs init() and cleanup() around each data row, so one row's
// session, window and page records do not reach the next. Within one test abrir() may be called
// again: the new shell then shares the session, server log and preferences of the earlier one.
class PruebaArmazon : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoApi> e;
    // Its environment is handed raw pointers to the Api and the notice service, which is why
    // cleanup() destroys the window before either of them.
    std::unique_ptr<Marco> marco;
    // Records the pages opened through it in order, with name, arguments, user and page pointer.
    // The list goes on growing across several abrir() calls in a test, so most checks look at its
    // end.
    std::unique_ptr<PaginasFalsas> falsas;
    // Null unless the test opened the shell through abrirConAvisos().
    std::unique_ptr<AvisosMovil> avisos;
    // Borrowed from the window and set again by each abrir(); use it only after that call in the
    // same test.
    Navegador* nav = nullptr;

    // Builds a shell for the user and shows it. The default width of 1000 is above the 840 px
    // limit, so tests that give no width get the side rail and may click its buttons.
    Armazon* abrir(const Json& usuario, int ancho = 1000)
    {
        // The size is set before the shell exists, so its first layout already has the width under
        // test and no later resize can hide a wrong start.
        marco->resize(ancho, 700);
        // The page comes from the factory by name and the cast is not checked at run time: the
        // name has to create an Armazon.
        auto* a = static_cast<Armazon*>(crearPagina(QStringLiteral("Armazon"), e->api.get(), usuario));
        nav = marco->empezar(a);
        marco->show();
        return a;
    }

    // The own account's shell: the root gives the notice service to it alone.
    void abrirConAvisos()
    {
        // The service has to exist before it goes into the environment, and the environment has to
        // be filled before abrir(), because the start question belongs to the shell's opening.
        // This replaces the null that init() put there.
        avisos = std::make_unique<AvisosMovil>(e->api.get());
        marco->entorno()->poner(e->api.get(), avisos.get());
        abrir(kDueno);
    }
    // The dialog of that name once it is on screen; null if it never comes.
    QDialog* dialogoVisible(const char* nombre) const
    {
        // Looked up afresh on each turn of the wait, since the dialog is created some time after
        // the shell opens. A timeout can leave d pointing at a dialog that was found but not
        // visible, so the result of the wait decides what is returned.
        QDialog* d = nullptr;
        const bool visto =
            QTest::qWaitFor([&] { return (d = marco->findChild<QDialog*>(QString::fromLatin1(nombre))) && d->isVisible(); });
        return visto ? d : nullptr;
    }

    // Both bars hold a button for each tab under the same object name, so the bar has to be named
    // first. The label is the Spanish source text whatever the language shown. Neither lookup is
    // checked for null: bar and tab must exist.
    static QToolButton* boton(Armazon* a, const QString& barra, const QString& etiqueta)
    {
        return a->findChild<QWidget*>(barra)->findChild<QToolButton*>(QStringLiteral("pestana-") + etiqueta);
    }
    // isVisible() is also false while a parent is hidden, so the answer means something only once
    // the window is shown, as abrir() does.
    static bool pedirVisible(Armazon* a) { return a->findChild<QPushButton*>(QStringLiteral("pedir"))->isVisible(); }

private Q_SLOTS:
    // Order matters here: the answers are in place before a shell can ask, the session exists
    // before the window's environment points at its Api, and the page recorder is installed before
    // abrir() builds the first tab.
    void init()
    {
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        // The neutral start: nothing unread. A test that needs another count registers its own
        // answer before abrir().
        e->servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", Json::array()}, {"sin_leer", 0}}));
        e->servidor.responderApi("GET", "/inicio", Guion::json({{"servicios", Json::array()}, {"peticiones", Json::array()}, {"abiertas", Json::array()}}));
        marco = std::make_unique<Marco>();
        // No notice service by default; the tests of the notifications question put one in through
        // abrirConAvisos().
        marco->entorno()->poner(e->api.get(), nullptr);
        falsas = std::make_unique<PaginasFalsas>(kPaginasDeOtros);
    }
    // Takes the fixture down from the users to the used: window, notice service, one turn of the
    // event loop for deferred deletions, then the session whose Api they were given.
    void cleanup()
    {
        marco.reset();
        avisos.reset();
        (void)darVueltas(1); // the pages go before the session
        e.reset();
        // Done here and not at the end of the tests that change it, because a failed check returns
        // from the test function at once and would leave the language set for the next one.
        Idioma::poner(QStringLiteral("es"));
    }

    // The "pedir" list runs parallel to the tab list: entry i says whether the button shows while
    // tab i is chosen, so both lists need the same length.
    void pestanasPorRol_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<QStringList>("pestanas");
        QTest::addColumn<QList<bool>>("pedir"); // the "Pedir" button on each tab
        QTest::newRow("dueño") << kDueno << QStringList{"Inicio", "Mi negocio", "Contactos", "Contratar", "Más"}
                               << QList<bool>{true, true, true, false, false};
        // The expected button follows the position, not the name: Más is third here and shows it,
        // while in the other client rows Más is fourth or fifth and does not.
        QTest::newRow("empleado sin contactos") << kEmpleadoSinContactos << QStringList{"Inicio", "Mi negocio", "Más"}
                                                << QList<bool>{true, true, true};
        QTest::newRow("empleado con contactos") << kEmpleadoConContactos << QStringList{"Inicio", "Mi negocio", "Contactos", "Más"}
                                                << QList<bool>{true, true, true, false};
        QTest::newRow("equipo") << kEquipo << QStringList{"Hoy", "Bandeja", "Proyectos", "Clientes", "Más"}
                                << QList<bool>{false, false, false, false, false};
        // Same expectations as the staff row, which pins the outcome for a missing role.
        QTest::newRow("sin rol: equipo") << kSinRol << QStringList{"Hoy", "Bandeja", "Proyectos", "Clientes", "Más"}
                                         << QList<bool>{false, false, false, false, false};
    }
    // Clicks through the rail from left to right in the data's order. The first click lands on the
    // tab that is already chosen, so it also checks that this leaves the choice at 0.
    void pestanasPorRol()
    {
        QFETCH(Json, usuario);
        QFETCH(QStringList, pestanas);
        QFETCH(QList<bool>, pedir);
        Armazon* a = abrir(usuario);
        QCOMPARE(a->etiquetas(), pestanas);
        for (int i = 0; i < pestanas.size(); ++i) {
            QTest::mouseClick(boton(a, QStringLiteral("rail"), pestanas[i]), Qt::LeftButton);
            QCOMPARE(a->elegida(), i);
            QCOMPARE(pedirVisible(a), pedir[i]);
        }
    }

    void argumentosDeLasPestanas()
    {
        Armazon* a = abrir(kJefe);
        // Opening builds the first tab's page and no other; the Clientes page is recorded only
        // after elegir(3).
        QCOMPARE(falsas->nombres(), QStringList{"HoyPagina"});
        a->elegir(3);
        QCOMPARE(falsas->abiertas().last().nombre, QStringLiteral("ClientesPagina"));
        // The permission "ver_todas_las_cuentas" reaches the page under the shorter key
        // "ver_todas", while "dinero" keeps its name.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"dinero", true}, {"ver_todas", true}, {"tercero", true}}));
        QCOMPARE(falsas->abiertas().last().usuario, kJefe);

        Armazon* c = abrir(kDueno);
        c->elegir(2);
        c->elegir(3);
        // Two tabs were chosen in a row, so Contactos is the last but one record and Contratar the
        // last. Counting from the end keeps the records of the first shell out of it.
        QCOMPARE(falsas->abiertas().at(falsas->abiertas().size() - 2).args, (Json{{"cuenta", nullptr}, {"embebida", true}}));
        QCOMPARE(falsas->abiertas().last().args,
                 (Json{{"embebida", true}, {"clave", nullptr}, {"buscar", ""}, {"presupuesto", false}}));
        // A tab's own app bar gives way to the shell's.
        QVERIFY(!falsas->abiertas().last().pagina->findChild<QWidget*>(QStringLiteral("barra"))
                 || !falsas->abiertas().last().pagina->findChild<QWidget*>(QStringLiteral("barra"))->isVisible());
    }

    // The rail's edge is the same quiet hairline as every other divider, in both themes.
    void divisorDelRail_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    // Compares painted pixels with the theme's border colour, so it notices a divider that has the
    // right size but is drawn in another tone.
    void divisorDelRail()
    {
        QFETCH(bool, oscuro);
        const TemaPrueba tema(oscuro);
        Armazon* a = abrir(kDueno, 1000);
        auto* divisor = a->findChild<QWidget*>(QStringLiteral("divisor"));
        // The divider gets its height from the layout, which may come after the show; more than
        // 100 px also guarantees that the loop below samples at least three points (0, 50 and
        // 100).
        QTRY_VERIFY(divisor->isVisible() && divisor->height() > 100);
        QCOMPARE(divisor->width(), 1);
        const QImage imagen = divisor->grab().toImage();
        for (int y = 0; y < imagen.height(); y += 50)
            QCOMPARE(QColor(imagen.pixel(0, y)).name(), temaKorvela(oscuro).borde.name());
    }

    // The two widths on either side of the change: 839 is the last with the bottom bar, 840 the
    // first with the rail.
    void railDesde840_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("rail");
        QTest::newRow("839") << 839 << false;
        QTest::newRow("840") << 840 << true;
    }
    void railDesde840()
    {
        QFETCH(int, ancho);
        QFETCH(bool, rail);
        Armazon* a = abrir(kDueno, ancho);
        // The bars depend on the shell's own width, so that has to have settled before their
        // visibility is read.
        QTRY_COMPARE(a->width(), ancho);
        QCOMPARE(a->findChild<QWidget*>(QStringLiteral("rail"))->isVisible(), rail);
        QCOMPARE(a->findChild<QWidget*>(QStringLiteral("divisor"))->isVisible(), rail);
        // Exactly one of the two bars shows at a time, and the divider goes with the rail.
        QCOMPARE(a->findChild<QWidget*>(QStringLiteral("barra-inferior"))->isVisible(), !rail);
        // Both bars choose the same tab.
        QTest::mouseClick(boton(a, rail ? QStringLiteral("rail") : QStringLiteral("barra-inferior"), QStringLiteral("Contratar")),
                          Qt::LeftButton);
        QCOMPARE(a->elegida(), 3);
        // The hidden bar is checked as well: the click went to the visible one, and without this a
        // later resize could bring up a bar with another tab marked.
        QVERIFY(boton(a, QStringLiteral("rail"), QStringLiteral("Contratar"))->isChecked());
        QVERIFY(boton(a, QStringLiteral("barra-inferior"), QStringLiteral("Contratar"))->isChecked());
        QCOMPARE(a->findChild<QLabel*>(QStringLiteral("titulo-armazon"))->text(), QStringLiteral("Contratar"));
        // Away from the first tab the app bar shows the tab's name and the logo gives way to it.
        QVERIFY(!a->findChild<QLabel*>(QStringLiteral("logo"))->isVisible());
    }

    // Built the first time they are chosen, then kept.
    void paginasConstruidasAlElegirYGuardadas()
    {
        Armazon* a = abrir(kEquipo);
        QVERIFY(a->paginaDe(0));
        QVERIFY(!a->paginaDe(2));
        a->elegir(2);
        // A QPointer turns null if the page is deleted, so the comparison further down cannot be
        // fooled by a new page placed at the old address.
        QPointer<QWidget> proyectos = a->paginaDe(2);
        // This tab's page is the real class and does not appear in the recorder, which is why the
        // count at the end is taken on HoyPagina instead.
        QVERIFY(qobject_cast<InicioEquipo*>(proyectos));
        a->elegir(0);
        a->elegir(2);
        QCOMPARE(a->paginaDe(2), proyectos.data());
        // Tab 0 was left and chosen again, yet its page was created once.
        QCOMPARE(falsas->nombres().count(QStringLiteral("HoyPagina")), 1);
    }

    // Badge and tooltip part ways above 99: the badge stops at "99+", so 100 and 2500 look alike,
    // while the tooltip keeps the exact number. Zero means no badge and a tooltip without
    // brackets.
    void campanaConInsigniaYAyuda_data()
    {
        QTest::addColumn<int>("sinLeer");
        QTest::addColumn<QString>("insignia");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("0") << 0 << "" << "Avisos";
        QTest::newRow("1") << 1 << "1" << "Avisos (1 sin leer)";
        QTest::newRow("99") << 99 << "99" << "Avisos (99 sin leer)";
        QTest::newRow("100") << 100 << "99+" << "Avisos (100 sin leer)";
        QTest::newRow("2500") << 2500 << "99+" << "Avisos (2500 sin leer)";
    }
    void campanaConInsigniaYAyuda()
    {
        QFETCH(int, sinLeer);
        QFETCH(QString, insignia);
        QFETCH(QString, ayuda);
        Armazon* a = abrir(kDueno);
        // Two waits are needed: first that the start's request has reached the server, then that
        // its answer has been dealt with. Otherwise the answer's zero could arrive after
        // ponerSinLeer() and overwrite the number under test.
        QTRY_VERIFY(!e->servidor.recibidasDe("GET", "/avisos").isEmpty());
        QVERIFY(e->esperarCalma()); // the start's count is in before this one
        e->api->ponerSinLeer(sinLeer);
        auto* l = a->findChild<QLabel*>(QStringLiteral("insignia"));
        // An empty badge has to be hidden, not merely without text.
        QCOMPARE(l->isVisible(), !insignia.isEmpty());
        QCOMPARE(l->text(), insignia);
        QCOMPARE(a->findChild<QToolButton*>(QStringLiteral("avisos"))->toolTip(), ayuda);
    }

    // "antes" is the text size when the shell is built and "letra" the one it is checked at. Equal
    // values test the building, different ones a change while the shell is open, in both
    // directions.
    void insigniaALaLetra_data()
    {
        QTest::addColumn<double>("antes");
        QTest::addColumn<double>("letra");
        QTest::newRow("100 %") << 1.0 << 1.0;
        QTest::newRow("150 %") << 1.5 << 1.5;
        QTest::newRow("100 %, then 150 % while open") << 1.0 << 1.5;
        QTest::newRow("150 %, then 100 % while open") << 1.5 << 1.0;
    }
    // The badge's count is in the app's smallest text at the text size of the moment, shown whole in
    // its badge, and the badge stays in the bell's top corner.
    void insigniaALaLetra()
    {
        QFETCH(double, antes);
        QFETCH(double, letra);
        const TemaPrueba tema;
        // A guard and not a last line, because a failed check leaves the function early and the
        // text size is set on the whole application.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        aplicarTema(*qApp, temaKorvela(false), antes);
        Armazon* a = abrir(kDueno);
        QTRY_VERIFY(!e->servidor.recibidasDe("GET", "/avisos").isEmpty());
        QVERIFY(e->esperarCalma());
        // 100 is the smallest count that shows as "99+", the badge's longest text, and so the
        // hardest to fit.
        e->api->ponerSinLeer(100);
        if (letra != antes)
            aplicarTema(*qApp, temaKorvela(false), letra);
        auto* campana = a->findChild<QToolButton*>(QStringLiteral("avisos"));
        auto* l = a->findChild<QLabel*>(QStringLiteral("insignia"));
        QTRY_VERIFY(l->isVisible() && campana->isVisible());
        QCOMPARE(l->text(), QStringLiteral("99+"));
        // QFontInfo gives the size of the font really in use, whatever unit the label's font was
        // set in. The check retries because a live change of size reaches the label through
        // events.
        QTRY_COMPARE(QFontInfo(l->font()).pixelSize(), letraMinimaPx());
        QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                 qPrintable(QStringLiteral("%1 < %2").arg(l->width()).arg(l->fontMetrics().horizontalAdvance(l->text()))));
        QVERIFY(l->height() >= l->fontMetrics().height());
        // QRect's right edge is left + width - 1, hence the - 1: in a bell 40 px wide the badge's
        // top right has to be at (39, 0).
        QTRY_COMPARE(l->geometry().topRight(), QPoint(campana->width() - 1, 0));
        QCOMPARE(pruebas::letrasMenudas(campana), QStringList());
    }

    // One GET /avisos on start sets the count; a failure keeps it.
    void campanaAlEmpezar()
    {
        // Replaces the zero answer from init(), and has to come before abrir(), which sends the
        // request.
        e->servidor.responderApi("GET", "/avisos", Guion::json({{"avisos", Json::array()}, {"sin_leer", 7}}));
        Armazon* a = abrir(kEquipo);
        QTRY_COMPARE(a->findChild<QLabel*>(QStringLiteral("insignia"))->text(), QStringLiteral("7"));
        QCOMPARE(e->servidor.recibidasDe("GET", "/avisos").size(), 1);

        // The count is set to 3 so that the result tells the cases apart: 7 would be the old
        // answer, 0 a reset by the failure, 3 a count left alone.
        e->api->ponerSinLeer(3);
        e->servidor.responderApi("GET", "/avisos", Guion::json({{"error", "x"}}, 403));
        Armazon* b = abrir(kEquipo);
        // The server's log covers both shells, so the second one's request makes it two.
        QTRY_COMPARE(e->servidor.recibidasDe("GET", "/avisos").size(), 2);
        // Without this the last check could pass before the 403 had been handled, as the 3 is
        // already there.
        QVERIFY(e->esperarCalma());
        QCOMPARE(b->findChild<QLabel*>(QStringLiteral("insignia"))->text(), QStringLiteral("3"));
    }

    void alEmpezarPasaElUsuarioAlApi()
    {
        int entradas = 0;
        e->api->alEntrar = [&entradas]() -> QCoro::Task<void> {
            ++entradas;
            co_return;
        };
        // A copy, since the constant is shared by the other tests.
        Json u = kDueno;
        u["dos_pasos_obligatorio"] = false;
        u["avatar"] = "https://x.test/a.png";
        abrir(u);
        QCOMPARE(e->api->usuario, std::optional<Json>(u));
        QCOMPARE(e->api->avatar(), QStringLiteral("https://x.test/a.png"));
        // The entry hook is a coroutine started from the shell's opening, so its effect is waited
        // for; the count also shows that one opening runs it once.
        QTRY_COMPARE(entradas, 1);
    }

    // The order of precedence: view-as wins over the demonstration, and both win over the outbox.
    // With a demo session and 2 writes waiting the strip is Demo; with view-as and demo together
    // it is VerComo.
    void franjas_data()
    {
        QTest::addColumn<bool>("verComo");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("porMandar");
        QTest::addColumn<int>("franja");
        QTest::newRow("nada") << false << false << 0 << int(Armazon::Franja::Ninguna);
        QTest::newRow("cola") << false << false << 2 << int(Armazon::Franja::Cola);
        QTest::newRow("demo con cola") << false << true << 2 << int(Armazon::Franja::Demo);
        QTest::newRow("ver como con cola") << true << false << 1 << int(Armazon::Franja::VerComo);
        QTest::newRow("ver como y demo") << true << true << 0 << int(Armazon::Franja::VerComo);
    }
    void franjas()
    {
        QFETCH(bool, verComo);
        QFETCH(bool, demo);
        QFETCH(int, porMandar);
        QFETCH(int, franja);
        // Enums travel as int through the data table, which spares registering the type with Qt's
        // meta system.
        QCOMPARE(int(Armazon::franjaPara(verComo, demo, porMandar)), franja);
    }

    void franjaVerComoYDemo()
    {
        // The person's name is the server's: shown and tipped as plain text.
        e->api->verComo = Json{{"token", "t"}, {"persona", "<b>Marta</b> & Co"}};
        // Both modes are on from here, so the view-as text below also shows which one wins in the
        // real widget.
        e->api->demo = true;
        Armazon* a = abrir(kDueno);
        auto* texto = a->findChild<QLabel*>(QStringLiteral("texto-franja"));
        QVERIFY(texto && texto->isVisible());
        // With the label's default format the name's tags would be read as markup and vanish from
        // the text.
        QCOMPARE(texto->textFormat(), Qt::PlainText);
        QCOMPARE(texto->text(), QStringLiteral("Viendo como <b>Marta</b> & Co · solo mirar"));
        // A tooltip has no plain-text switch, so the same words go in as rich text with the name
        // escaped: "<b>" becomes "&lt;b&gt;" and "&" becomes "&amp;".
        QCOMPARE(texto->toolTip(), QStringLiteral("<qt>Viendo como &lt;b&gt;Marta&lt;/b&gt; &amp; Co · solo mirar</qt>"));

        // Without a name the strip falls back to a general word for the client.
        e->api->verComo = Json{{"token", "t"}};
        a = abrir(kDueno);
        QCOMPARE(a->findChild<QLabel*>(QStringLiteral("texto-franja"))->toolTip(),
                 QStringLiteral("<qt>Viendo como el cliente · solo mirar</qt>"));

        // The demo flag is still set, so once view-as is gone the demonstration's strip takes its
        // place.
        e->api->verComo.reset();
        a = abrir(kDueno);
        QCOMPARE(a->findChild<QLabel*>(QStringLiteral("texto-franja"))->toolTip(),
                 QStringLiteral("<qt>Demostración: nada de lo que hagas se guarda.</qt>"));

        e->api->demo = false;
        a = abrir(kDueno);
        // An absent strip and a hidden one both count as gone, but the text label must not exist
        // at all.
        QVERIFY(!a->findChild<QWidget*>(QStringLiteral("franja-demo")) || !a->findChild<QWidget*>(QStringLiteral("franja-demo"))->isVisible());
        QVERIFY(!a->findChild<QLabel*>(QStringLiteral("texto-franja")));
    }

    void franjaEnDosLineas_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        QTest::addColumn<bool>("verComo");
        QTest::newRow("demo, 420 px, 150 %") << 420 << 1.5 << false;
        QTest::newRow("demo, 1000 px, 100 %") << 1000 << 1.0 << false;
        QTest::newRow("ver como, 420 px, 150 %") << 420 << 1.5 << true;
    }
    // A narrow window or a large text puts the strip's words on a second line before it cuts them: the
    // strip grows as tall as its lines, which show whole inside it.
    void franjaEnDosLineas()
    {
        QFETCH(int, ancho);
        QFETCH(double, letra);
        QFETCH(bool, verComo);
        // Set before the shell is built, so the strip is laid out at this text size from the
        // start.
        aplicarTema(*qApp, temaKorvela(false), letra);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        e->api->demo = true;
        if (verComo)
            e->api->verComo = Json{{"token", "t"}, {"persona", "Marta Gil"}};
        Armazon* a = abrir(kDueno, ancho);
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
        auto* texto = a->findChild<TextoEnLineas*>(QStringLiteral("texto-franja"));
        QVERIFY(texto);
        // Whole means four things together: no ellipsis, the same words as the full text once line
        // breaks are read as spaces, enough height for the lines at this width, and a place inside
        // the strip. Without the last two a second line could exist but be clipped.
        const auto entero = [&] {
            const QString visto = texto->text();
            // The label's rectangle in its parent's coordinates, the system in which the parent's
            // rect() is given.
            const QRect dentro(texto->mapTo(texto->parentWidget(), QPoint(0, 0)), texto->size());
            return !visto.contains(QChar(0x2026)) && QString(visto).replace(QLatin1Char('\n'), QLatin1Char(' ')) == texto->completo()
                   && texto->height() >= texto->heightForWidth(texto->width()) && texto->parentWidget()->rect().contains(dentro);
        };
        QTRY_VERIFY2(entero(), qPrintable(texto->text()));
    }

    // A theme changed while the strip shows repaints it in the new theme's tint: a light strip under
    // dark text would be left unreadable.
    void franjaSigueAlTema()
    {
        e->api->demo = true;
        TemaPrueba tema(false);
        Armazon* a = abrir(kDueno);
        // The strip is looked up on each call, in case a theme change replaces it, and a missing
        // strip gives an invalid colour, which lets the retrying comparison go on instead of
        // crashing.
        auto fondo = [a] {
            QWidget* f = a->findChild<QWidget*>(QStringLiteral("franja-demo"));
            return f ? f->grab().toImage().pixelColor(4, 4) : QColor();
        };
        QTRY_COMPARE(fondo(), tintada(false, QColor::fromRgb(Colores::ambar)));
        // Light to dark and back: the return shows that the tint follows the theme and does not
        // stay at the last dark one.
        aplicarTema(*qApp, temaKorvela(true), 1.0);
        QTRY_COMPARE(fondo(), tintada(true, QColor::fromRgb(Colores::ambar)));
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        QTRY_COMPARE(fondo(), tintada(false, QColor::fromRgb(Colores::ambar)));
    }

    // A person called like a word of the dictionaries keeps her name; the words around it are translated.
    void franjaVerComoConElNombreTalCual()
    {
        Idioma::poner(QStringLiteral("ca"));
        e->api->verComo = Json{{"token", "t"}, {"persona", "Pagos"}};
        Armazon* a = abrir(kDueno);
        QCOMPARE(a->findChild<QLabel*>(QStringLiteral("texto-franja"))->text(),
                 QStringLiteral("Veient com Pagos · només mirar"));
    }

    // "intercepta" is whether the shell handles the back gesture itself. On the owner's first tab
    // it does not; from another tab it goes to the first one; in view-as it does so even on the
    // first tab, to end that session.
    void atras_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<int>("pestana");
        QTest::addColumn<bool>("verComo");
        QTest::addColumn<bool>("intercepta");
        QTest::addColumn<int>("despues");
        QTest::newRow("primera de la propia cuenta") << kDueno << 0 << false << false << 0;
        QTest::newRow("clientes del equipo") << kEquipo << 3 << false << true << 0;
        QTest::newRow("primera en ver como") << kDueno << 0 << true << true << 0;
    }
    void atras()
    {
        QFETCH(Json, usuario);
        QFETCH(int, pestana);
        QFETCH(bool, verComo);
        QFETCH(bool, intercepta);
        QFETCH(int, despues);
        if (verComo)
            e->api->verComo = Json{{"token", "t"}, {"persona", "Marta"}};
        // Registered before the shell opens for all rows, though only the view-as row is expected
        // to send it.
        e->servidor.responderApi("POST", "/salir", Guion::json({{"ok", true}}));
        Armazon* a = abrir(usuario);
        a->elegir(pestana);
        QCOMPARE(a->interceptaAtras(), intercepta);
        nav->volver();
        QCOMPARE(a->elegida(), despues);
        // The shell is the navigator's root in all three rows, so going back must never take it
        // off.
        QCOMPARE(nav->profundidad(), 1);
        // Ending a view-as session is the view-as Api's log-out.
        if (verComo)
            QTRY_COMPARE(e->servidor.recibidasDe("POST", "/salir").size(), 1);
    }

    void elegirLaMismaNoCuenta()
    {
        // The counters are static and outlive the fixture, so they are emptied before and after.
        Uso::reiniciar();
        Uso::ponerActivo(true);
        Armazon* a = abrir(kEquipo);
        a->elegir(0);
        QCOMPARE(Uso::cuentas(), Json::object());
        a->elegir(1);
        a->elegir(1);
        QTest::mouseClick(boton(a, QStringLiteral("rail"), QStringLiteral("Hoy")), Qt::LeftButton);
        // Five choices lead to two counts: Hoy while already chosen adds nothing, the first
        // Bandeja adds one, the second nothing, and the click back to Hoy adds one.
        QCOMPARE(Uso::cuentas(), (Json{{"Pestaña Bandeja", 1}, {"Pestaña Hoy", 1}}));
        Uso::reiniciar();
    }

    void irADesdeDentro()
    {
        Armazon* a = abrir(kDueno);
        QWidget* inicio = a->paginaDe(0);
        Navegador::irAPestana(inicio, QStringLiteral("Contratar"));
        QCOMPARE(a->elegida(), 3);
        // Clientes is a staff tab that the owner does not have: the request is ignored and
        // Contratar stays chosen.
        Navegador::irAPestana(inicio, QStringLiteral("Clientes"));
        QCOMPARE(a->elegida(), 3);
        Navegador::irAPestana(inicio, QStringLiteral("Mi negocio"));
        QCOMPARE(a->elegida(), 1);
        QWidget suelto;
        Navegador::irAPestana(&suelto, QStringLiteral("Inicio")); // no shell above: nothing
    }

    // Checks that the reload comes with the closing of the request page and not with its opening:
    // the refresh counter is unchanged while the page is up and one higher after it closes.
    void pedirYRecargar()
    {
        Armazon* a = abrir(kDueno);
        const int antes = e->api->refresco();
        QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("pedir")), Qt::LeftButton);
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("PedirPagina"));
        // The page opened from the button starts blank, with normal priority; all keys are passed
        // even when they hold nothing.
        QCOMPARE(falsas->abiertas().last().args,
                 (Json{{"servicio", nullptr}, {"titulo", ""}, {"descripcion", ""}, {"prioridad", "normal"}, {"adjuntos", Json::array()}}));
        QCOMPARE(e->api->refresco(), antes);
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(e->api->refresco(), antes + 1);
    }

    // The floating button sits in the tab area's bottom-right corner from the first show, whichever
    // navigation the width gives, without waiting for a resize.
    void pedirEnSuSitioDesdeElPrincipio_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("839, barra inferior") << 839;
        QTest::newRow("840, carril") << 840;
    }
    void pedirEnSuSitioDesdeElPrincipio()
    {
        QFETCH(int, ancho);
        Armazon* a = abrir(kDueno, ancho);
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
        auto* pedir = a->findChild<QPushButton*>(QStringLiteral("pedir"));
        auto* zona = a->findChild<QWidget*>(QStringLiteral("contenido-pestanas"));
        QVERIFY(pedir->isVisible());
        // The tab area is moved into the coordinates of the button's parent, because geometry() is
        // given in those; the two may have different parents.
        const QRect area(zona->mapTo(pedir->parentWidget(), QPoint(0, 0)), zona->size());
        // Guards against an area that has not been laid out yet, for which the distances below
        // would mean nothing.
        QVERIFY(area.width() > 200);
        // 16 pixels free to the right of it and below it.
        QCOMPARE(area.right() - pedir->geometry().right(), 16);
        // right() and bottom() both lie one pixel inside the edge, so the ones cancel: with the
        // area ending at 999 and the button at 983, 16 pixels are left free.
        QCOMPARE(area.bottom() - pedir->geometry().bottom(), 16);
        QVERIFY(area.contains(pedir->geometry()));
        QVERIFY(QRect(QPoint(0, 0), marco->size()).contains(QRect(pedir->mapTo(marco.get(), QPoint(0, 0)), pedir->size())));
    }

    // Assistive technology sees page tabs; pressing one goes through the click, so the page changes,
    // as it does from the keyboard.
    void pestanasParaLaTecnologiaDeApoyo_data()
    {
        QTest::addColumn<QString>("barra");
        QTest::addColumn<int>("ancho");
        QTest::newRow("carril") << "rail" << 1000;
        QTest::newRow("barra inferior") << "barra-inferior" << 600;
    }
    // Works on the accessible interfaces, as a screen reader would, and then on the keyboard, with
    // the same steps for both bars.
    void pestanasParaLaTecnologiaDeApoyo()
    {
        QFETCH(QString, barra);
        QFETCH(int, ancho);
        Armazon* a = abrir(kDueno, ancho);
        QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(a->findChild<QWidget*>(barra));
        QCOMPARE(lista->role(), QAccessible::PageTabList);
        QToolButton* negocio = boton(a, barra, QStringLiteral("Mi negocio"));
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(negocio);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("Mi negocio"));
        QVERIFY(!tab->state().selected);
        QVERIFY(tab->actionInterface());
        QVERIFY(tab->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // A checkable button would offer a toggle, which suggests that a tab can be switched off;
        // here press is the action offered and toggle must be missing.
        QVERIFY(!tab->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(a->elegida(), 1);
        QVERIFY(a->paginaDe(1) && a->paginaDe(1)->isVisible());
        QVERIFY(tab->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(boton(a, barra, QStringLiteral("Inicio")))->state().selected);
        // Pressing the selected tab keeps it.
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(a->elegida(), 1);

        // The keyboard: the arrows move along the tabs and choose them.
        marco->activateWindow();
        // Keyboard focus exists only in an active window; without this wait focusWidget() could
        // still be null.
        QVERIFY(QTest::qWaitForWindowActive(marco.get()));
        negocio->setFocus();
        QCOMPARE(QApplication::focusWidget(), negocio);
        // The rail runs downwards and the bottom bar sideways, so the arrow that leads from tab 1
        // to tab 2 depends on the width.
        QTest::keyClick(negocio, ancho >= Armazon::kAnchoRail ? Qt::Key_Down : Qt::Key_Right);
        QCOMPARE(a->elegida(), 2);
        // The key goes to whichever button has the focus after the arrow, not to the old one.
        // Space on the chosen tab must leave it chosen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(a->elegida(), 2);
    }

    // The bottom bar's tabs share its width, in each language and at each text size: each label whole
    // while all fit; when they do not, a short label keeps its whole width ("Ini…" beside "Mi
    // negocio" was cut) and the longer ones share the rest, each cut at its end with "…", never in its
    // middle; no label is cut while another tab has room to spare.
    void barraInferiorPareja_data()
    {
        QTest::addColumn<Json>("usuario");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        QTest::addColumn<QString>("idioma");
        // Two users, two widths, two text sizes and three languages make 24 rows, named like
        // "dueño, 420 px, 150 %, es".
        for (const auto& [nombre, usuario] : {std::pair{"dueño", kDueno}, std::pair{"equipo", kEquipo}})
            for (int ancho : {420, 600})
                for (double letra : {1.0, 1.5})
                    for (const char* idioma : {"es", "ca", "en"})
                        QTest::addRow("%s, %d px, %d %%, %s", nombre, ancho, qRound(letra * 100), idioma)
                            << usuario << ancho << letra << QString::fromLatin1(idioma);
    }
    void barraInferiorPareja()
    {
        QFETCH(Json, usuario);
        QFETCH(int, ancho);
        QFETCH(double, letra);
        QFETCH(QString, idioma);
        TemaPrueba tema;
        aplicarTema(*qApp, temaKorvela(false), letra);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Idioma::poner(idioma);
        // The demonstration's strip above, whose words take the lines the width gives them, as in a
        // real session.
        e->api->demo = true;
        Armazon* a = abrir(usuario, ancho);
        QVERIFY(QTest::qWaitForWindowExposed(marco.get()));
        QWidget* barra = a->findChild<QWidget*>(QStringLiteral("barra-inferior"));
        QTRY_VERIFY(barra->isVisible());
        const QList<BotonPestana*> pestanas = barra->findChildren<BotonPestana*>();
        QCOMPARE(pestanas.size(), a->etiquetas().size());
        // How many labels are cut and the width of the widest cut tab: the loop after this one
        // needs both to judge the tabs that show whole.
        int cortadas = 0;
        int anchoCortada = 0;
        for (BotonPestana* b : pestanas) {
            const QString visto = b->textoMostrado();
            // At 600 px and normal size there is room for all labels on one line, so even a line
            // break counts as a failure here.
            if (ancho >= 600 && letra == 1.0)
                QCOMPARE(visto, b->text());
            // Whole on two lines, broken at a space, with the height of both.
            if (visto.contains(QLatin1Char('\n'))) {
                // A label on two lines has to be complete, so breaking and cutting never go
                // together.
                QCOMPARE(QString(visto).replace(QLatin1Char('\n'), QLatin1Char(' ')), b->text());
                QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(visto));
            }
            if (QString(visto).replace(QLatin1Char('\n'), QLatin1Char(' ')) == b->text())
                continue;
            // What stands before the ellipsis must be the beginning of the label: "Mi neg…" passes
            // because "Mi neg" starts "Mi negocio", while a cut in the middle does not.
            QVERIFY2(visto.endsWith(QChar(0x2026)) && b->text().startsWith(visto.chopped(1)), qPrintable(visto));
            // What the tab cannot show stays in its tooltip.
            QCOMPARE(b->toolTip(), consejoLiteral(b->text()));
            ++cortadas;
            anchoCortada = qMax(anchoCortada, b->width());
        }
        // A tab whose label shows whole is never wider than one that is cut: it would have room to give.
        for (BotonPestana* b : pestanas)
            if (cortadas > 0 && QString(b->textoMostrado()).replace(QLatin1Char('\n'), QLatin1Char(' ')) == b->text())
                QVERIFY2(b->width() <= qMax(anchoCortada, b->sizeHint().width()) + 1,
                         qPrintable(QStringLiteral("%1: %2 px junto a una cortada de %3").arg(b->text()).arg(b->width()).arg(anchoCortada)));
        // No name is cut while the tabs hold, beside their names, the blank that would show it whole.
        const QStringList mal = pruebas::cortadosConSitio(barra) + pruebas::pestanasConBlanco(barra);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        // The bar is as tall as its tallest label, every label as tall as its lines, inside the window.
        const auto barraEntera = [&](const QString& cuando) {
            // Retried, since heights settle through layout events after a change of tab, width or
            // text size. The + 1 turns the inclusive bottom coordinate into a height: a button
            // ending at row 55 needs a bar of 56 px.
            for (BotonPestana* b : pestanas)
                QTRY_VERIFY2(b->height() >= b->sizeHint().height() && barra->height() >= b->geometry().bottom() + 1,
                             qPrintable(QStringLiteral("%1: «%2» %3 px de %4, barra de %5")
                                            .arg(cuando, b->textoMostrado()).arg(b->height()).arg(b->sizeHint().height()).arg(barra->height())));
            QTRY_VERIFY2(pruebas::pestanasConBlanco(barra).isEmpty(),
                         qPrintable(cuando + QStringLiteral(": ") + pruebas::pestanasConBlanco(barra).join(QLatin1Char('\n'))));
            const QRect enMarco(barra->mapTo(marco.get(), QPoint()), barra->size());
            QVERIFY2(marco->rect().contains(enMarco),
                     qPrintable(QStringLiteral("%1: la barra acaba en %2 de %3").arg(cuando).arg(enMarco.bottom()).arg(marco->height())));
        };
        // A page whose words take more lines than the window has room for (as Contactos' chips and rows
        // at 420 px and 150 %): its height for the width is more than the column holds, the layout gives
        // each part no more than its minimum, and the bar's minimum is its tabs' height.
        auto* larga = new QWidget;
        auto* palabras = new QLabel(QStringLiteral("Abiertos Sin contestar Ganados Perdidos Todos ").repeated(200), larga);
        palabras->setWordWrap(true);
        (new QVBoxLayout(larga))->addWidget(palabras);
        // Added to the stack but not chosen: a stacked widget takes the size needs of its hidden
        // pages into account too, so the tall page presses on the column whichever tab is showing.
        // The stack takes ownership.
        a->findChild<QStackedWidget*>(QStringLiteral("contenido-pestanas"))->addWidget(larga);
        // The chosen tab's label is drawn bolder, so the others' shares change with each choice: the bar
        // stays whole whichever tab is chosen.
        for (int i = 0; i < pestanas.size(); ++i) {
            // Chosen before paginaDe(i) is asked for, because a page is built when its tab is
            // first chosen.
            a->elegir(i);
            // A page whose fixed part asks for more than the window has (a search and rows of chips at
            // the largest text) does not push the bar out.
            if (QWidget* pagina = a->paginaDe(i))
                pagina->setMinimumHeight(marco->height());
            barraEntera(QString::number(i) + QStringLiteral(" elegida"));
            // A check that fails inside the lambda returns from the lambda only, so the test
            // itself has to stop here; otherwise later steps would pile up failures.
            if (QTest::currentTestFailed())
                return;
        }
        // Changed while open, as a person does: the window narrowed or widened by the window system,
        // and the text size changed, with the tall page chosen.
        const QSize antes = marco->size();
        // Goes to the other width and back: a row of 420 runs 600 then 420, a row of 600 runs 420
        // then 600. The return catches a bar that grows but does not shrink again.
        for (const int otro : {ancho >= 600 ? 420 : 600, ancho}) {
            marco->windowHandle()->resize(otro, antes.height());
            // The window system answers a resize later, so the new width is waited for before the
            // bar is judged.
            QTRY_COMPARE(marco->width(), otro);
            barraEntera(QStringLiteral("a %1 px").arg(otro));
            if (QTest::currentTestFailed())
                return;
        }
        // The same there and back for the text size, at the row's own width.
        for (const double otra : {letra == 1.0 ? 1.5 : 1.0, letra}) {
            aplicarTema(*qApp, temaKorvela(false), otra);
            barraEntera(QStringLiteral("con la letra al %1 %").arg(qRound(otra * 100)));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void botonesDeLaBarra()
    {
        Armazon* a = abrir(kEquipo);
        auto* asistente = a->findChild<QToolButton*>(QStringLiteral("asistente"));
        QCOMPARE(asistente->toolTip(), QStringLiteral("Pregunta a Orsen"));
        QTest::mouseClick(asistente, Qt::LeftButton);
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("AsistentePagina"));
        QCOMPARE(falsas->abiertas().last().args, (Json{{"esCliente", false}}));
        // The pushed page is closed before the next click so that the shell is on top again.
        falsas->abiertas().last().pagina->cerrar();
        QTest::mouseClick(a->findChild<QToolButton*>(QStringLiteral("buscar")), Qt::LeftButton);
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("BuscarPagina"));
        falsas->abiertas().last().pagina->cerrar();
        QTest::mouseClick(a->findChild<QToolButton*>(QStringLiteral("avisos")), Qt::LeftButton);
        QTRY_COMPARE(falsas->abiertas().last().nombre, QStringLiteral("AvisosPagina"));

        Armazon* c = abrir(kDueno);
        // Clients are offered a different assistant by name than staff.
        QCOMPARE(c->findChild<QToolButton*>(QStringLiteral("asistente"))->toolTip(), QStringLiteral("Pregunta a Tavi"));
    }

    // The gate replaces everything; afterwards the same tab is chosen and its page built again.
    void compuertaDeDosPasos()
    {
        Armazon* a = abrir(kEquipo);
        a->elegir(3);
        QCOMPARE(falsas->nombres().count(QStringLiteral("ClientesPagina")), 1);
        QPointer<QWidget> clientes = a->paginaDe(3);
        // Switched on while the shell is open; the gate page has to be there as soon as the call
        // returns, so it is checked without waiting.
        e->api->ponerDosPasosObligatorio(true);
        QCOMPARE(falsas->abiertas().last().nombre, QStringLiteral("DosPasosObligatorioPagina"));
        QPointer<Pagina> compuerta = falsas->abiertas().last().pagina;
        QVERIFY(compuerta->isVisible());
        QVERIFY(!a->findChild<QWidget*>(QStringLiteral("rail"))->isVisible());
        // Deletion is deferred in Qt, hence the wait. The page has to be destroyed, not hidden, so
        // nothing of the account stays behind the gate.
        QTRY_VERIFY(!clientes);
        QVERIFY(!a->paginaDe(3));

        e->api->ponerDosPasosObligatorio(false);
        QTRY_VERIFY(!compuerta);
        QCOMPARE(a->elegida(), 3);
        QVERIFY(a->paginaDe(3));
        // Two creations in total: the one before the gate and the one after it. The chosen tab
        // survives the gate, its page does not.
        QCOMPARE(falsas->nombres().count(QStringLiteral("ClientesPagina")), 2);
        QVERIFY(a->findChild<QWidget*>(QStringLiteral("rail"))->isVisible());
    }

    // The same gate reached by the other way in: the flag comes with the user's data, so the shell
    // itself has to pass it on to the Api while opening.
    void compuertaDesdeElUsuario()
    {
        Json u = kDueno;
        u["dos_pasos_obligatorio"] = true;
        abrir(u);
        QVERIFY(e->api->dosPasosObligatorio());
        QVERIFY(falsas->nombres().contains(QStringLiteral("DosPasosObligatorioPagina")));
    }

    void siguenElIdioma()
    {
        // A small dictionary of its own, so the expected words do not depend on the app's real
        // translations.
        Idioma::usarDiccionarios({}, {{"Inicio", "Home"}, {"Avisos", "Notices"}, {"Pedir", "Ask"}});
        Armazon* a = abrir(kDueno);
        // Changed after the shell is built: the texts have to be updated in place, without opening
        // it again.
        Idioma::poner(QStringLiteral("en"));
        // The button is still found by its Spanish name, since the object name does not follow the
        // language.
        QCOMPARE(boton(a, QStringLiteral("rail"), QStringLiteral("Inicio"))->text(), QStringLiteral("Home"));
        QCOMPARE(a->findChild<QToolButton*>(QStringLiteral("avisos"))->toolTip(), QStringLiteral("Notices"));
        QCOMPARE(a->findChild<QPushButton*>(QStringLiteral("pedir"))->text(), QStringLiteral("Ask"));
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(boton(a, QStringLiteral("rail"), QStringLiteral("Inicio"))->text(), QStringLiteral("Inicio"));
    }

    // First start of the own account: asked once; yes starts the notices, no switches them off.
    void preguntaDeAvisos_data()
    {
        // The value is the object name of the button to press, and "si" is also compared to get
        // the expected outcome.
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("sí, avísame") << "si";
        QTest::newRow("ahora no") << "no";
    }
    void preguntaDeAvisos()
    {
        QFETCH(QString, respuesta);
        const bool si = respuesta == QLatin1String("si");
        abrirConAvisos();
        QDialog* d = dialogoVisible("confirmar");
        QVERIFY(d);
        // With no version recorded and nothing asked yet this counts as a new installation, so the
        // what's-new dialog must stay away.
        QVERIFY(!marco->findChild<QDialog*>(QStringLiteral("novedades")));
        // The mark is set while the question is still on screen, before an answer is given.
        QVERIFY(e->api->prefs().avisosPreguntado);
        QTest::mouseClick(d->findChild<QPushButton*>(respuesta), Qt::LeftButton);
        QTRY_COMPARE(avisos->encendido(), si);
        QTRY_COMPARE(e->api->prefs().avisos, si);
        QVERIFY(darVueltas(2));
        // For "no" the earlier checks hold from the start, so they are repeated after two turns to
        // catch a service that is switched on late.
        QCOMPARE(avisos->encendido(), si);

        // Asked once only.
        abrir(kDueno);
        QVERIFY(e->esperarCalma()); // the shell's start, question or not, is over
        QVERIFY(!marco->findChild<QDialog*>(QStringLiteral("confirmar")));
    }

    // After an update the what's-new dialog comes first, and the notifications question follows once
    // it is closed, however it is closed (it deletes itself on close).
    void preguntaDeAvisosTrasNovedades_data()
    {
        QTest::addColumn<QString>("cierre");
        QTest::newRow("¡A verlo!") << "a-verlo";
        QTest::newRow("escape") << "escape";
    }
    void preguntaDeAvisosTrasNovedades()
    {
        QFETCH(QString, cierre);
        // Stores an older version before the shell opens, which makes this start look like the
        // first one after an update.
        QVERIFY_BIEN(terminar(e->api->prefs().cambiar([](Preferencias& p) { p.versionUsada = QStringLiteral("1.27.3"); })));
        abrirConAvisos();
        QDialog* novedades = dialogoVisible("novedades");
        QVERIFY(novedades);
        QTRY_COMPARE(e->api->prefs().versionUsada, version::app());
        QVERIFY(!marco->findChild<QDialog*>(QStringLiteral("confirmar")));
        // The question must wait: it is neither shown nor marked as asked while the first dialog
        // is open.
        QVERIFY(!e->api->prefs().avisosPreguntado);

        if (cierre == QLatin1String("escape"))
            QTest::keyClick(novedades, Qt::Key_Escape);
        else
            QTest::mouseClick(novedades->findChild<QPushButton*>(cierre), Qt::LeftButton);
        QDialog* pregunta = dialogoVisible("confirmar");
        QVERIFY(pregunta);
        // The closed dialog deletes itself, so the novedades pointer must not be used from here
        // on; its absence is checked by name.
        QTRY_VERIFY(!marco->findChild<QDialog*>(QStringLiteral("novedades")));
        QVERIFY(e->api->prefs().avisosPreguntado);
        QTest::mouseClick(pregunta->findChild<QPushButton*>(QStringLiteral("si")), Qt::LeftButton);
        QTRY_VERIFY(avisos->encendido());
    }

    // Parked writes of the signed-in account show the outbox strip; another account's do not.
    // A damaged outbox file is told once by the shell of whoever signs in next, even when nothing of it
    // is left for that account to show in the outbox strip.
    void colaDanadaSeDiceUnaVez_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("aviso");
        // Cut off inside the first entry, so there is no complete write to recover.
        QTest::newRow("nada legible") << QByteArray("{\"items\":[{\"id\":")
                                      << "La lista de lo que queda por mandar estaba dañada y no se pudo leer: el archivo "
                                         "dañado se ha guardado aparte.";
        // The first entry is complete and the second cut off, so one is recovered. It belongs to
        // account 99, not to the one signing in, which still gets the message but no strip.
        QTest::newRow("solo de otra cuenta")
            << QByteArray("{\"items\":[{\"id\":\"a\",\"ruta\":\"/x\",\"titulo\":\"x\",\"dueno\":\"99\"},{\"id\":")
            << "La lista de lo que queda por mandar estaba dañada: se han recuperado 1 y el archivo dañado se ha "
               "guardado aparte.";
    }
    void colaDanadaSeDiceUnaVez()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, aviso);
        // Written straight to the disk and then loaded, as after a start with a broken file; going
        // through the queue would produce a sound one.
        e->carpeta.escribir(QStringLiteral("app/cola.json"), archivo);
        QVERIFY_BIEN(terminar(e->api->cola().cargar()));
        Armazon* a = abrir(kDueno);
        QVERIFY(!a->findChild<QWidget*>(QStringLiteral("franja-cola")));
        QTRY_COMPARE(marco->mensajero()->texto(), aviso);
        // The shell entered again says nothing more.
        marco->mensajero()->quitar();
        abrir(kDueno);
        QVERIFY(darVueltas(2));
        QVERIFY(!marco->mensajero()->isVisible());
    }

    void franjaDeLaCola()
    {
        Pendiente mio;
        mio.id = QStringLiteral("a1");
        mio.ruta = QStringLiteral("/peticiones/1/mensajes");
        mio.titulo = QStringLiteral("Mensaje: hola");
        mio.creado = QDateTime::currentDateTime();
        // The owner is kept as text and has to match the id 1 of kDueno.
        mio.dueno = QStringLiteral("1");
        Pendiente ajeno = mio;
        ajeno.id = QStringLiteral("b2");
        ajeno.dueno = QStringLiteral("99");
        QVERIFY_BIEN(terminar(e->api->cola().anadir(ajeno)));
        Armazon* a = abrir(kDueno);
        QVERIFY(!a->findChild<QWidget*>(QStringLiteral("franja-cola")));
        // Added while the shell is open, so the strip has to appear without opening it again.
        QVERIFY_BIEN(terminar(e->api->cola().anadir(mio)));
        auto* franja = a->findChild<FranjaCola*>(QStringLiteral("franja-cola"));
        QVERIFY(franja && franja->isVisible());
        // The queue holds two writes by now, but the strip counts the one that belongs to this
        // account.
        QCOMPARE(franja->texto(), QStringLiteral("1 por mandar: sale sola al volver internet"));
        QTest::mouseClick(franja, Qt::LeftButton);
        QTRY_COMPARE(nav->profundidad(), 2);
        QVERIFY(qobject_cast<ColaPagina*>(nav->arriba()));

        // In view-as the mode's strip stands in its place.
        e->api->verComo = Json{{"token", "t"}, {"persona", "Marta"}};
        a = abrir(kDueno);
        QVERIFY(!a->findChild<QWidget*>(QStringLiteral("franja-cola")));
        QVERIFY(a->findChild<QWidget*>(QStringLiteral("franja-ver-como")));
    }

    // Decides on the version last used and on whether the notifications question was asked. An
    // empty version alone means a new installation, where nothing is news; empty but already asked
    // means the app was used before, so the news is due.
    void novedadesDebidas_data()
    {
        QTest::addColumn<QString>("usada");
        QTest::addColumn<bool>("preguntado");
        QTest::addColumn<bool>("debida");
        QTest::newRow("instalación nueva") << "" << false << false;
        QTest::newRow("sin versión pero ya preguntado") << "" << true << true;
        // A text that is not a version number counts as an older one.
        QTest::newRow("anterior") << "anterior" << false << true;
        QTest::newRow("1.27.3") << "1.27.3" << false << true;
        // From 1.28.0 on, a different last number or a build suffix does not make the news due,
        // while 1.27.3 does.
        QTest::newRow("1.28.2") << "1.28.2" << false << false;
        QTest::newRow("1.28.0+12") << "1.28.0+12" << true << false;
        QTest::newRow("la misma") << "1.28.0" << true << false;
    }
    void novedadesDebidas()
    {
        QFETCH(QString, usada);
        QFETCH(bool, preguntado);
        QFETCH(bool, debida);
        // A static function of its two arguments, so it is tested without opening a shell.
        QCOMPARE(Armazon::novedadesDebidas(usada, preguntado), debida);
    }
};

// Provides main() with a QApplication, which the widgets and the theme calls on qApp need. The moc
// file is included after it because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(PruebaArmazon)
#include "prueba_armazon.moc"
