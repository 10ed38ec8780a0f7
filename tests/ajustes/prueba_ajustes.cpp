/*
 * Exercises the settings page in two surroundings: abrir() puts it in a bare Marco with a scripted
 * /cuenta answer, while abrirEnRaiz() puts it in a whole KorvelaApp, for the tests that need theme
 * and text size applied to a real window. Tests press controls found by object name, then compare
 * the stored preferences, the requests the server received and the message shown. init builds a
 * new environment for each test and cleanup takes it down, but the verification fake, the
 * language, the theme and the usage switch outlive a test and have to be put back. Answers are
 * scripted before the step that asks for them.
 */
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimeEdit>

#include "api.h"
#include "avisos_movil.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/ajustes.h"
#include "pantallas/ajustes/ajustes_mas.h"
#include "plataforma/verificacion_falsa.h"
#include "preferencias.h"
#include "raiz.h"
#include "pintados.h"
#include "revision_letra.h"
#include "revision_tamanos.h"
#include "soporte.h"
#include "tema.h"
#include "uso.h"
#include "widgets/boton_lineas.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Builds a /cuenta answer. A null `horario` or `correos` leaves its key out altogether, which lets
// a test tell a missing key from an empty list.
Json cuenta(const Json& avisos, const Json& horario = nullptr, const Json& correos = nullptr)
{
    Json r = Json::object();
    r["avisos"] = avisos;
    if (!correos.is_null())
        r["correos"] = correos;
    if (!horario.is_null())
        r["horario_avisos"] = horario;
    return r;
}

// `activo` is a Json and not a bool so that a test can send a value of the wrong type, such as the
// number 1, and check that it does not count as on.
Json tipo(const char* clave, const char* texto, const Json& activo)
{
    Json t = Json::object();
    t["clave"] = clave;
    t["texto"] = texto;
    t["activo"] = activo;
    return t;
}

// The body is parsed and written out again, so comparisons do not depend on the spacing the page
// used when sending it.
QString cuerpo(const Recibida& r) { return QString::fromStdString(r.json().dump()); }

} // namespace

// One verification fake serves the whole run, so its state is reset before each test. The
// environment is declared before the frame and the notice service because both use its api:
// members are destroyed in reverse order, which keeps the api alive longer than its users.
// `pagina` is a QPointer because the page belongs to the navigator it is put in; it turns null
// when the page is deleted, and reabrirAjustes waits for just that.
class PruebaAjustes : public QObject {
    Q_OBJECT
    VerificacionFalsa verificacion_;
    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<Marco> marco;
    std::unique_ptr<AvisosMovil> servicio;
    QPointer<AjustesPagina> pagina;

    // Opens the page in the frame and returns once it has settled. The account answer and the
    // service are in place before the page is made, since the page starts from them. Without
    // `conServicio` the environment receives a null service. The waits are needed because the lock
    // check, the loaders and the drawing of the sections each finish on a later turn of the event
    // loop.
    void abrir(const Json& respuesta = cuenta(Json::array()), bool conServicio = true)
    {
        e->servidor.responderApi("GET", "/cuenta", Guion::json(respuesta));
        if (conServicio) {
            servicio = std::make_unique<AvisosMovil>(e->api.get());
            servicio->encender();
        }
        marco->entorno()->poner(e->api.get(), servicio.get());
        pagina = new AjustesPagina(e->api.get());
        marco->empezar(pagina);
        // The optional stays empty until the computer has answered whether it can verify the
        // person; interruptorBloqueo dereferences it after this wait.
        QTRY_VERIFY(pagina->puedeBloquear().has_value());
        QTRY_VERIFY(pagina->cargadorCorreos()->hayDatos());
        // With notifications switched off the page has no loader for them, so waiting for its data
        // would never end.
        if (e->api->prefs().avisos)
            QTRY_VERIFY(pagina->cargadorAvisos() && pagina->cargadorAvisos()->hayDatos());
        QTRY_VERIFY(seccionesMostradas());
    }
    // A section built from the server's answer is shown on a later turn: until then none of its
    // controls can be found.
    bool seccionesMostradas() const
    {
        // A loader that is absent, or that drew no content, does not hold the answer back; content
        // that exists but is still hidden does.
        for (Cargador* c : {pagina->cargadorCorreos(), pagina->cargadorAvisos()})
            if (c && c->contenido() && !c->contenido()->isVisibleTo(pagina))
                return false;
        return true;
    }
    // Finds a control by name among those shown, and a switch when no type is given. It returns
    // null when there is none or it is hidden, so tests use it both to reach a control and to
    // prove that one is gone.
    template <typename T = Interruptor>
    T* hijo(const QString& nombre) const
    {
        // Controls of a redrawn section live on until deleted; only the shown ones count.
        for (T* w : pagina->findChildren<T*>(nombre))
            if (w->isVisibleTo(pagina))
                return w;
        return nullptr;
    }
    // Gives the row around a switch, or null when the switch is not shown or its parent is not
    // such a row.
    FilaInterruptor* fila(const char* interruptor) const
    {
        Interruptor* i = hijo(QString::fromLatin1(interruptor));
        return i ? qobject_cast<FilaInterruptor*>(i->parentWidget()) : nullptr;
    }
    qsizetype cargasCuenta() const { return e->servidor.recibidasDe("GET", QStringLiteral("/cuenta")).size(); }
    QList<Recibida> guardados() const { return e->servidor.recibidasDe("POST", QStringLiteral("/cuenta/preferencias")); }
    QString aviso() const { return marco->mensajero()->texto(); }
    bool hayTexto(const QString& original) const
    {
        for (Texto* t : pagina->findChildren<Texto*>())
            if (t->original() == original && t->isVisibleTo(pagina))
                return true;
        return false;
    }
    // The picker is a window of its own and not a child of the page, so it is looked for among the
    // top-level ones. Requiring it to be visible leaves out a closed picker that has not been
    // deleted yet.
    QDialog* selector() const
    {
        QDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("selector-hora") && w->isVisible())
                d = qobject_cast<QDialog*>(w);
        return d;
    }

    // On the whole root, which applies the size to every widget as it changes (the slider moves under
    // the pointer as the text around it grows), in a window `ancho` wide and active, so keys reach
    // whatever has the keyboard.
    struct RaizAjustes {
        // The root belongs to the test's local value, so it is destroyed when the test returns,
        // before cleanup drops the environment it was built on.
        std::unique_ptr<KorvelaApp> raiz;
        QSlider* slider = nullptr;
    };
    // Replaces the environment made by init with a signed-out one and opens the settings over the
    // log-in page. The slider in the result may be null, so callers check it first.
    RaizAjustes abrirEnRaiz(int ancho)
    {
        RaizAjustes r;
        e = std::make_unique<EntornoApi>();
        r.raiz = std::make_unique<KorvelaApp>(e->api.get());
        r.raiz->resize(ancho, 760);
        r.raiz->show();
        r.raiz->activateWindow();
        r.raiz->mostrar(e->api.get(), true);
        // Signed out: the log-in page, with no call to the server, and the settings over it.
        [&] {
            // QTRY_VERIFY ends in a plain return on failure, which cannot stand in a function that
            // returns a value. The lambda takes that return: the failure is recorded and the
            // function goes on.
            QTRY_VERIFY(r.raiz->navegador() && r.raiz->navegador()->arriba()
                        && QByteArray(r.raiz->navegador()->arriba()->metaObject()->className()) == "EntrarPagina");
        }();
        e->servidor.responderApi("GET", "/cuenta", Guion::json(cuenta(Json::array())));
        reabrirAjustes(r);
        return r;
    }
    // Serves the first opening too: `pagina` is null then, so there is no page to go back from. It
    // also renews r.slider, because the old pointer dies with the old page.
    void reabrirAjustes(RaizAjustes& r)
    {
        // Back to the page under it, then in again, as its back button and its row would.
        if (pagina)
            r.raiz->navegador()->volver();
        // The old page must be deleted before the new one takes its place in `pagina`; otherwise
        // the wait would be looking at the new page and would never see it turn null.
        [&] { QTRY_VERIFY(!pagina); }();
        pagina = new AjustesPagina(e->api.get());
        r.raiz->navegador()->meter(pagina);
        [&] { QTRY_VERIFY(pagina->isVisible() && pagina->puedeBloquear().has_value()); }();
        r.slider = pagina->findChild<QSlider*>(QStringLiteral("ajuste-letra"));
    }
    // The handle's place as the style lays it out (and draws it).
    static QRect asaDe(const QSlider* s)
    {
        // The option is filled in by hand because QSlider's own initStyleOption is protected and
        // cannot be called from here. Range, position and tick placement have to match the
        // slider's, or the style would work out a different place for the handle.
        QStyleOptionSlider op;
        op.initFrom(s);
        op.orientation = s->orientation();
        op.minimum = s->minimum();
        op.maximum = s->maximum();
        op.sliderPosition = s->sliderPosition();
        op.sliderValue = s->value();
        op.singleStep = s->singleStep();
        op.pageStep = s->pageStep();
        op.tickPosition = s->tickPosition();
        op.subControls = QStyle::SC_All;
        return s->style()->subControlRect(QStyle::CC_Slider, &op, QStyle::SC_SliderHandle, s);
    }
    // Where the stop `posicion` is drawn: its tick's column, on the row of the track's line or of the
    // tick marks under it.
    static QPoint puntoDe(const QSlider* s, int posicion, bool enLasMarcas)
    {
        // The handle's left edge travels the slider's width less the handle's own, so a stop's
        // centre lies half a handle further in. With a slider 400 wide, a handle 20 wide and a
        // range of 0 to 13, stop 12 is at 10 + 351 = 361, where 351 is 12/13 of 380, rounded.
        const QRect asa = asaDe(s);
        const int x = asa.width() / 2 + QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), posicion, s->width() - asa.width());
        // The row of the ticks is taken as 5 px under the handle's lower edge, and the line of the
        // track as the handle's middle.
        return {x, enLasMarcas ? asa.bottom() + 5 : asa.center().y()};
    }
    // `pausado`: the page lays itself out again at the new size between the press and the release, as
    // it does under a real pointer, and the release comes where the pointer still is on the screen.
    void clicEn(QSlider* s, int posicion, bool enLasMarcas, bool pausado = false)
    {
        // Both the local and the screen position are fixed before the press, as the press itself
        // may change the text size and move the slider.
        const QPoint p = puntoDe(s, posicion, enLasMarcas);
        const QPoint global = s->mapToGlobal(p);
        // The real pointer is moved as well, so code that asks QCursor where it is gets the same
        // place as the event.
        QCursor::setPos(global);
        if (!pausado) {
            QTest::mouseClick(s, Qt::LeftButton, {}, p);
        } else {
            QTest::mousePress(s, Qt::LeftButton, {}, p);
            (void)pruebas::asentar();
            // The screen point is turned into the slider's coordinates again. If the slider has
            // moved 30 px down since the press, the release comes 30 px higher within it, as it
            // would under a hand that kept still.
            QTest::mouseRelease(s, Qt::LeftButton, {}, s->mapFromGlobal(global));
        }
        QCoreApplication::processEvents();
    }
    // The handle dragged to the stop `posicion`, aiming again as it moves: the slider itself moves as
    // the text around it grows.
    void arrastrarA(QSlider* s, int posicion)
    {
        QPoint p = asaDe(s).center();
        QTest::mousePress(s, Qt::LeftButton, {}, p);
        // The limit of 20 moves ends the loop if the slider never gets to the stop. Nothing is
        // reported here; the comprobarLetra that follows in the test is what fails.
        for (int i = 0; i < 20 && s->value() != posicion; ++i) {
            p = puntoDe(s, posicion, false);
            QCursor::setPos(s->mapToGlobal(p));
            QTest::mouseMove(s, p);
            QCoreApplication::processEvents();
        }
        // The release comes at the last point aimed at, so it does not add a move of its own.
        QTest::mouseRelease(s, Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    // A key goes to whatever has the keyboard, or to the window when nothing has.
    static void teclaAlFoco(RaizAjustes& r, Qt::Key tecla)
    {
        if (QWidget* foco = QApplication::focusWidget())
            QTest::keyClick(foco, tecla);
        else
            QTest::keyClick(r.raiz.get(), tecla);
    }
    // Checks that four places agree on a stop: the slider, the stored preference, the scale in
    // force and the label. Stop 3 reads 85 + 15 = 100 % and stop 12 reads 145 %. A failed check
    // returns from this helper only, so a test that must not go on asks currentTestFailed
    // afterwards.
    void comprobarLetra(const QSlider* s, int posicion)
    {
        const QString pct = QStringLiteral("%1\u00A0%").arg(85 + 5 * posicion);
        QCOMPARE(s->value(), posicion);
        // Compared with == because QCOMPARE accepts doubles that are merely close, and the stored
        // size has to be the exact value of the stop.
        QVERIFY2(e->api->prefs().letra == letraDePosicion(posicion), qPrintable(QString::number(e->api->prefs().letra)));
        QCOMPARE(escalaTexto(), letraDePosicion(posicion));
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("letra-valor"))->text(), pct);
    }

private Q_SLOTS:
    // The fake has to be in place before the first page is made, since a page asks about
    // verification as it opens.
    void initTestCase() { VerificacionUsuario::poner(&verificacion_); }
    void init()
    {
        SALTAR_SI_FUNCION_AJENA();
        // The texts expected in these tests are Spanish, so the language cannot be left to the
        // computer's own.
        Idioma::poner(QStringLiteral("es"));
        // The fake is shared between tests: a `hay` left false or reasons left in the list would
        // change what the next test sees.
        verificacion_.hay = true;
        verificacion_.motivos.clear();
        e = std::make_unique<EntornoApi>(QStringLiteral("tok"));
        marco = std::make_unique<Marco>();
        marco->resize(700, 900);
        marco->show();
    }
    void cleanup()
    {
        // A prompt still open would be counted in the next test, so it is answered with a refusal
        // first. It is done while the page still exists to receive the answer.
        if (verificacion_.abiertas > 0)
            verificacion_.responder(false);
        // The frame goes first, with the page in it, then the service and last the environment,
        // whose api the other two were built on.
        marco.reset();
        servicio.reset();
        e.reset();
        // One test switches to English, and the language is global to the program.
        Idioma::poner(QStringLiteral("es"));
    }

    // ---- Device preferences

    // Each of the 14 positions stores an exact multiple of 0.05 and reads as its percentage.
    void letraPorPosicion_data()
    {
        // Sizes are given in twentieths so that the expected value is one exact division: position
        // 0 is 17/20 = 0.85, position 3 is 20/20 = 1, and position 13 is 30/20 = 1.5.
        QTest::addColumn<int>("posicion");
        QTest::addColumn<int>("veintavos");
        QTest::addColumn<QString>("texto");
        for (int i = 0; i <= 13; ++i)
            QTest::addRow("%d", i) << i << 17 + i << QStringLiteral("Tamaño de la letra: %1\u00A0%").arg(85 + 5 * i);
    }
    void letraPorPosicion()
    {
        QFETCH(int, posicion);
        QFETCH(int, veintavos);
        QFETCH(QString, texto);
        abrir();
        auto* slider = pagina->findChild<QSlider*>(QStringLiteral("ajuste-letra"));
        QVERIFY(slider);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 13);
        // From the other end, so that every position is a real move.
        slider->setValue(posicion < 7 ? 13 : 0);
        slider->setValue(posicion);
        const double letra = e->api->prefs().letra;
        // An exact comparison again, printed with 17 digits so that a difference in the last bits
        // can be seen in the message.
        QVERIFY2(letra == veintavos / 20.0, qPrintable(QString::number(letra, 'g', 17)));
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("letra-texto"))->text(), texto);
        // The part after the colon and its space: "Tamaño de la letra: 85 %" leaves "85 %", which
        // is what the value label shows by itself.
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("letra-valor"))->text(), texto.mid(texto.indexOf(u':') + 2));
        // The way back from size to position must land on the same stop, or a reopened page would
        // place the handle elsewhere.
        QCOMPARE(posicionDeLetra(letra), posicion);
    }

    // ---- The text size as a person sets it

    // A click on the track, on its line or on the ticks under it, puts the handle on the stop under
    // the pointer, wide and narrow; the handle and its focus ring are drawn inside the slider.
    void clicEnLaPistaVaAlPaso_data()
    {
        // There are 8 plain clicks, from two widths, two stops and two rows, and 6 with a pause.
        // Tests start at stop 3, so 12 and 0 are moves to either side, and 9 is a stop away from
        // both ends.
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<bool>("enLasMarcas");
        QTest::addColumn<bool>("pausado");
        for (int ancho : {1280, 420})
            for (int posicion : {12, 0})
                for (bool marcas : {false, true})
                    QTest::addRow("%d px, paso %d, %s", ancho, posicion, marcas ? "en las marcas" : "en la línea")
                        << ancho << posicion << marcas << false;
        // A click whose press lays the page out again before its release.
        for (int ancho : {1280, 420})
            for (int posicion : {12, 0, 9})
                QTest::addRow("%d px, paso %d, pausado", ancho, posicion) << ancho << posicion << false << true;
    }
    void clicEnLaPistaVaAlPaso()
    {
        QFETCH(int, ancho);
        QFETCH(int, posicion);
        QFETCH(bool, enLasMarcas);
        QFETCH(bool, pausado);
        // The theme and text scale belong to the application and would pass on to the next test.
        // The guard restores them on an early return too, and as it is declared before the root it
        // runs after the root has been destroyed.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        RaizAjustes r = abrirEnRaiz(ancho);
        QVERIFY(r.slider);
        // A new environment starts at 100 %, which is stop 3; from there each stop in the table is
        // a real move.
        comprobarLetra(r.slider, 3);
        clicEn(r.slider, posicion, enLasMarcas, pausado);
        comprobarLetra(r.slider, posicion);
        // comprobarLetra returns from itself alone when it fails, and measuring the drawing of a
        // slider at the wrong stop would only add noise.
        if (QTest::currentTestFailed())
            return;
        // The ring drawn round a focused handle reaches 4 px past it.
        const QRect anillo = asaDe(r.slider).adjusted(-4, -4, 4, 4);
        // QRect's bottom() is the last row inside the rectangle, so it has to be less than the
        // height: in a slider 30 px high, the last row allowed is 29.
        QVERIFY2(anillo.top() >= 0 && anillo.bottom() < r.slider->height(),
                 qPrintable(QStringLiteral("asa %1..%2 en %3 de alto").arg(anillo.top()).arg(anillo.bottom()).arg(r.slider->height())));
        // The handle is drawn where the slider says it is: its fill at its centre.
        const QImage imagen = r.slider->grab().toImage();
        // The grabbed image is in device pixels while the handle's place is in logical ones. At a
        // ratio of 2, the centre (100, 12) is read at (200, 24).
        const QPoint centro = asaDe(r.slider).center() * imagen.devicePixelRatio();
        QCOMPARE(QColor(imagen.pixel(centro)), r.slider->palette().color(QPalette::Highlight));
    }

    // The size set with the handle stays whatever the person does next with the pointer still over the
    // slider: narrow the window, turn the wheel, scroll with the keys, leave the page and open it again.
    void letraElegidaSeQueda_data()
    {
        // The row's name is also the instruction: the test takes words out of it to decide what to
        // do, so renaming a row can change what it tests. "reabrir y estrechar" matches both the
        // reopening and the narrowing and does them in that order.
        QTest::addColumn<QString>("despues");
        for (const char* d : {"estrechar", "ensanchar", "rueda abajo", "rueda arriba", "avanzar página", "flecha abajo",
                              "flecha izquierda", "inicio", "fin", "reabrir", "reabrir y estrechar",
                              "rueda sobre el idioma"})
            QTest::newRow(d) << QString::fromUtf8(d);
    }
    void letraElegidaSeQueda()
    {
        QFETCH(QString, despues);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        // Only the row that widens the window starts narrow; the others begin at 1280.
        RaizAjustes r = abrirEnRaiz(despues == QLatin1String("ensanchar") ? 420 : 1280);
        // Qt hands keys to the focused widget of the active window, so without an active window
        // the key rows would prove nothing.
        QVERIFY(r.slider && QTest::qWaitForWindowActive(r.raiz.get()));
        arrastrarA(r.slider, 12);
        comprobarLetra(r.slider, 12);
        if (QTest::currentTestFailed())
            return;
        // Kept as a point on the screen because the pointer stays where it is while the window and
        // the slider change under it.
        const QPoint sobre = r.slider->mapToGlobal(puntoDe(r.slider, 12, false));
        // These are the keys QSlider acts on when it has the focus: Home would take it to 0 and
        // End to 13. After a drag they must leave the size alone.
        const QMap<QString, Qt::Key> teclas = {{QStringLiteral("avanzar página"), Qt::Key_PageDown},
                                               {QStringLiteral("flecha abajo"), Qt::Key_Down},
                                               {QStringLiteral("flecha izquierda"), Qt::Key_Left},
                                               {QStringLiteral("inicio"), Qt::Key_Home},
                                               {QStringLiteral("fin"), Qt::Key_End}};
        // The reopened page has a new slider, so a handle at stop 12 can come only from the stored
        // preference.
        if (despues.startsWith(QLatin1String("reabrir")))
            reabrirAjustes(r);
        if (despues.endsWith(QLatin1String("estrechar")) || despues == QLatin1String("ensanchar")) {
            r.raiz->resize(despues == QLatin1String("ensanchar") ? 1280 : 420, 760);
            // The window system may apply the new size later, and what follows depends on the
            // layout at that width.
            QTRY_COMPARE(r.slider->window()->width(), despues == QLatin1String("ensanchar") ? 1280 : 420);
            QCursor::setPos(sobre);
        } else if (despues.startsWith(QLatin1String("rueda"))) {
            // The language list is tried as well because a combo box changes its choice on the
            // wheel by default, and this one must not while a person scrolls past it.
            QWidget* bajo = despues.contains(QLatin1String("idioma")) ? pagina->findChild<QWidget*>(QStringLiteral("ajuste-idioma")) : r.slider;
            const QPoint global = bajo == r.slider ? sobre : bajo->mapToGlobal(bajo->rect().center());
            QCursor::setPos(global);
            // An angle of 120 is one notch of an ordinary wheel, positive when it is turned up.
            QWheelEvent rueda(bajo->mapFromGlobal(global), global, {}, QPoint(0, despues.contains(QLatin1String("arriba")) ? 120 : -120),
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            // As the window system hands it over (sendEvent would make it the program's own).
            QSpontaneKeyEvent::setSpontaneous(&rueda);
            qApp->notify(bajo, &rueda);
            QCoreApplication::processEvents();
            // The wheel only passed over it: the keys a person scrolls with are not its own.
            QVERIFY2(!bajo->hasFocus(), qPrintable(bajo->objectName()));
        } else if (teclas.contains(despues)) {
            teclaAlFoco(r, teclas.value(despues));
        }
        QCoreApplication::processEvents();
        comprobarLetra(r.slider, 12);
        // "auto" is the choice a new environment starts with, so the wheel over the language list
        // has not picked a language.
        QCOMPARE(e->api->prefs().idioma, QStringLiteral("auto"));
    }

    void temasConIcono_data()
    {
        // The two rows reach the same end by different ways: one builds the page at the final
        // width and size, the other lays out again a page that was built wide.
        QTest::addColumn<int>("antes");
        QTest::addColumn<double>("letraAntes");
        QTest::newRow("opened at 420 px and 150 %") << 420 << 1.5;
        QTest::newRow("opened wide at 100 %, then 420 px and 150 %") << 1366 << 1.0;
    }
    // At 420 px and 150 % each theme segment keeps its icon, drawn whole inside it, beside or over its
    // words and never on them.
    void temasConIcono()
    {
        QFETCH(int, antes);
        QFETCH(double, letraAntes);
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        aplicarTema(*qApp, temaKorvela(false), letraAntes);
        marco->resize(antes, 900);
        abrir();
        // Skipped when the page was opened at the final size, so that the first row tests the
        // first layout and not a second one.
        if (antes != 420 || letraAntes != 1.5) {
            marco->resize(420, 900);
            aplicarTema(*qApp, temaKorvela(false), 1.5);
        }
        auto* sistema = hijo<BotonEnLineas>(QStringLiteral("tema-sistema"));
        QVERIFY(sistema);
        QTRY_COMPARE(sistema->window()->width(), 420);
        QWidget* fila = sistema->parentWidget();
        // Each segment's icon drawn whole inside it, its words inside it and clear of the icon.
        const auto conIcono = [&](BotonEnLineas* b) -> QString {
            // An icon may be drawn smaller than the size asked for, so the size it really gets is
            // what is looked for among the painted shapes. One pixel either way allows for
            // rounding.
            const QSize lado = b->icon().actualSize(b->iconSize());
            const pruebas::Dibujo d = pruebas::pintadosEn(fila).value(b);
            QRectF dibujo;
            for (const QRectF& f : d.figuras)
                if (qAbs(f.width() - lado.width()) <= 1 && qAbs(f.height() - lado.height()) <= 1)
                    dibujo = f;
            // A null rectangle means that no painted shape had the icon's size, so it counts as
            // missing just as one that sticks out does.
            if (dibujo.isNull() || !QRectF(b->rect()).contains(dibujo))
                return b->objectName() + QStringLiteral(": no icon inside");
            // Without this, a segment with no text would pass, as the loop below would have
            // nothing to check.
            if (d.tramos.isEmpty())
                return b->objectName() + QStringLiteral(": no words");
            for (const pruebas::Tramo& t : d.tramos) {
                const QFontMetricsF m(t.fuente);
                // Text is painted from its baseline, so the box starts one ascent above it. With a
                // baseline at 20, an ascent of 12 and a height of 15, it runs from 8 to 23.
                const QRectF letras(t.x, t.base - m.ascent(), t.ancho, m.height());
                if (!QRectF(b->rect()).contains(letras) || letras.intersects(dibujo))
                    return b->objectName() + QStringLiteral(": «") + t.texto + QStringLiteral("» outside or on the icon");
            }
            // An empty result means that the segment is in order; otherwise the text names the
            // button and the reason, and QCOMPARE prints it.
            return {};
        };
        // This wait comes first because conIcono looks at the drawing once and does not try again,
        // so the new layout has to have settled by then.
        QTRY_COMPARE(pruebas::iconosMenudos(fila), QStringList());
        for (const char* clave : {"sistema", "claro", "oscuro"})
            QCOMPARE(conIcono(hijo<BotonEnLineas>(QStringLiteral("tema-") + QLatin1String(clave))), QString());
    }

    // Theme, text size, language and usage counting: applied by the root at once and kept on disk.
    void preferenciasSeAplicanYSeGuardan()
    {
        // Signed out: the root shows the log-in page without asking the server, then these settings.
        e = std::make_unique<EntornoApi>();
        // The root is local to the test, so it is gone before cleanup drops the environment it
        // uses.
        KorvelaApp raiz(e->api.get());
        raiz.resize(700, 900);
        raiz.show();
        raiz.mostrar(e->api.get(), true);
        QTRY_VERIFY(raiz.navegador() && raiz.navegador()->arriba() &&
                    QByteArray(raiz.navegador()->arriba()->metaObject()->className()) == "EntrarPagina");
        e->servidor.responderApi("GET", "/cuenta", Guion::json(cuenta(Json::array())));
        pagina = new AjustesPagina(e->api.get());
        raiz.empezar(pagina);
        QTRY_VERIFY(pagina->puedeBloquear().has_value());
        // A check of the starting point: if the theme were dark already, the press below would
        // prove nothing.
        QVERIFY(!temaActual().oscuro);

        hijo<QPushButton>(QStringLiteral("tema-oscuro"))->click();
        QCOMPARE(e->api->prefs().tema, QStringLiteral("oscuro"));
        QVERIFY(temaActual().oscuro);
        QVERIFY(hijo<QPushButton>(QStringLiteral("tema-oscuro"))->isChecked());
        QVERIFY(!hijo<QPushButton>(QStringLiteral("tema-sistema"))->isChecked());

        pagina->findChild<QSlider*>(QStringLiteral("ajuste-letra"))->setValue(7);
        // Position 7 is 85 + 35 = 120 %, and the scale must be in force as soon as setValue
        // returns.
        QCOMPARE(escalaTexto(), 1.2);

        auto* idioma = pagina->findChild<QComboBox*>(QStringLiteral("ajuste-idioma"));
        QCOMPARE(idioma->currentData().toString(), QStringLiteral("auto"));
        const int ingles = idioma->findData(QStringLiteral("en"));
        idioma->setCurrentIndex(ingles);
        // Setting the index from code does not send `activated`, which Qt keeps for a choice made
        // by the person, so the test sends it itself.
        Q_EMIT idioma->activated(ingles);
        QCOMPARE(Idioma::actual(), QStringLiteral("en"));
        // The page's own title still comes back in Spanish after the change, while the row and
        // label below already read in English.
        QCOMPARE(pagina->titulo(), QStringLiteral("Ajustes"));
        QCOMPARE(fila("ajuste-uso")->titulo(), QStringLiteral("Help improve the app"));
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("letra-texto"))->text(), QStringLiteral("Text size: 120\u00A0%"));
        // The language names read the same in every language.
        QCOMPARE(idioma->itemText(idioma->findData(QStringLiteral("ca"))), QStringLiteral("Català"));

        hijo(QStringLiteral("ajuste-uso"))->click();
        // Checked in both places, the stored preference and the switch the program counts by, as
        // one could change without the other.
        QVERIFY(!e->api->prefs().uso);
        QVERIFY(!Uso::activo());
        QVERIFY(!hijo(QStringLiteral("ajuste-uso"))->isChecked());

        // Written to the file: a fresh load reads the same choices.
        Preferencias leidas(e->carpeta.dispositivo());
        // Saving finishes after the click has returned. Counting was the last choice made, so the
        // file is read until it shows that one as false, and then it is loaded for the others.
        QTRY_VERIFY(json::esFalso(json::leer(e->carpeta.leer(QStringLiteral("app/preferencias.json"))), "uso"));
        QVERIFY_BIEN(terminar(leidas.cargar()));
        QCOMPARE(leidas.tema, QStringLiteral("oscuro"));
        QVERIFY(leidas.letra == 1.2);
        QCOMPARE(leidas.idioma, QStringLiteral("en"));
        QVERIFY(!leidas.uso);

        // The usage switch is global and was turned off above, so it is turned on again for the
        // tests that follow.
        Uso::ponerActivo(true);
        raiz.empezar(new Pagina);
        aplicarTema(*qApp, temaKorvela(false), 1.0);
    }

    // A disk that refuses the write: the choice stays in force for the run, and nothing breaks.
    void escrituraFallidaConservaLaEleccion()
    {
        abrir();
        {
            // The inner block bounds the full disk: the writes started by the theme and the slider
            // have to be over before it closes, or they could succeed after it.
            DiscoLleno lleno(16);
            hijo<QPushButton>(QStringLiteral("tema-claro"))->click();
            pagina->findChild<QSlider*>(QStringLiteral("ajuste-letra"))->setValue(13);
            // Once a later change is written (or failed), these two met the full disk.
            (void)terminar(e->api->prefs().cambiar([](Preferencias&) {}));
        }
        QCOMPARE(e->api->prefs().tema, QStringLiteral("claro"));
        QVERIFY(e->api->prefs().letra == 1.5);
        QVERIFY(hijo<QPushButton>(QStringLiteral("tema-claro"))->isChecked());
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("letra-valor"))->text(), QStringLiteral("150\u00A0%"));
        // The person is not told about the failed write either.
        QVERIFY(aviso().isEmpty());
    }

    // ---- Lock

    void interruptorBloqueo_data()
    {
        // The switch is enabled when the computer can verify or when the lock is already on, so
        // only the row with neither is disabled. A person whose computer has lost its verification
        // can still take the lock off. The text depends on verification alone.
        QTest::addColumn<bool>("hay");
        QTest::addColumn<bool>("bloqueo");
        QTest::addColumn<bool>("activo");
        QTest::addColumn<QString>("texto");
        const QString sin = QStringLiteral("Este ordenador no tiene Windows Hello configurado.");
        const QString con = QStringLiteral("Al abrir la app o volver a ella después de un minuto.");
        QTest::newRow("sin verificación, apagado") << false << false << false << sin;
        QTest::newRow("sin verificación, encendido") << false << true << true << sin;
        QTest::newRow("con verificación, apagado") << true << false << true << con;
        QTest::newRow("con verificación, encendido") << true << true << true << con;
    }
    void interruptorBloqueo()
    {
        QFETCH(bool, hay);
        QFETCH(bool, bloqueo);
        QFETCH(bool, activo);
        QFETCH(QString, texto);
        verificacion_.hay = hay;
        // Stored before the page is opened, so that the switch starts in the state under test.
        QVERIFY_BIEN(terminar(e->api->prefs().cambiar([bloqueo](Preferencias& p) { p.bloqueo = bloqueo; })));
        abrir();
        QCOMPARE(*pagina->puedeBloquear(), hay);
        Interruptor* i = hijo(QStringLiteral("ajuste-bloqueo"));
        QCOMPARE(i->isEnabled(), activo);
        QCOMPARE(i->isChecked(), bloqueo);
        QCOMPARE(fila("ajuste-bloqueo")->texto(), texto);
        // A disabled switch asks for nothing.
        i->click();
        // Where a prompt has opened it is left unanswered, and cleanup refuses it.
        QCOMPARE(verificacion_.abiertas, activo ? 1 : 0);
    }

    // The lock changes only after the person is verified, with the reason for each way.
    void bloqueoSoloTrasVerificar()
    {
        abrir();
        Interruptor* i = hijo(QStringLiteral("ajuste-bloqueo"));
        i->click();
        QTRY_COMPARE(verificacion_.abiertas, 1);
        QCOMPARE(verificacion_.motivos.last(), QStringLiteral("Activar el bloqueo"));
        i->click(); // a second press while the prompt is open opens no other
        QCOMPARE(verificacion_.abiertas, 1);
        verificacion_.responder(false);
        QTRY_COMPARE(verificacion_.abiertas, 0);
        QVERIFY(darVueltas(2)); // the refusal reaches the page, which changes nothing
        QVERIFY(!e->api->prefs().bloqueo);
        QVERIFY(!i->isChecked());
        QVERIFY(aviso().isEmpty());

        // A refusal must not leave the switch stuck: the next press asks again.
        i->click();
        QTRY_COMPARE(verificacion_.abiertas, 1);
        verificacion_.responder(true);
        QTRY_VERIFY(e->api->prefs().bloqueo);
        QVERIFY(i->isChecked());

        // Without verification on this computer, the lock can still be switched off, verified.
        verificacion_.hay = false;
        // The first page already has its answer about verification. Only a page opened after `hay`
        // has changed can show the new one.
        marco->empezar(new Pagina);
        abrir();
        i = hijo(QStringLiteral("ajuste-bloqueo"));
        QVERIFY(i->isEnabled());
        i->click();
        QTRY_COMPARE(verificacion_.abiertas, 1);
        QCOMPARE(verificacion_.motivos.last(), QStringLiteral("Quitar el bloqueo"));
        verificacion_.responder(true);
        QTRY_VERIFY(!e->api->prefs().bloqueo);
        // With the lock off and no verification the switch is disabled, so the lock cannot be put
        // on again from here.
        QVERIFY(!i->isEnabled());
    }

    // ---- Notifications on this computer

    void apagarYEncenderAvisos()
    {
        // No hours are given besides `disponible`, which is enough for the do-not-disturb switch
        // to appear.
        const Json horario = {{"disponible", true}};
        abrir(cuenta(Json::array({tipo("mensajes", "Mensajes", true)}), horario));
        // The server's sections fill in on their own turn.
        QTRY_VERIFY(hijo(QStringLiteral("aviso-mensajes")));
        QTRY_VERIFY(hijo(QStringLiteral("no-molestar")));
        QVERIFY(servicio->encendido());

        hijo(QStringLiteral("ajuste-avisos"))->click();
        QVERIFY(!e->api->prefs().avisos);
        // Turning notifications off by hand also counts as having been asked about them.
        QVERIFY(e->api->prefs().avisosPreguntado);
        // Gone at once; the poll goes on, only the desktop notifications stop.
        QVERIFY(!hijo(QStringLiteral("aviso-mensajes")));
        QVERIFY(!hijo(QStringLiteral("no-molestar")));
        QVERIFY(!pagina->cargadorAvisos());
        QVERIFY(servicio->encendido());
        QVERIFY(e->esperarCalma());
        // Checked once the traffic has calmed down: switching off does not ask for the app
        // information, and switching on is what does.
        QCOMPARE(e->servidor.recibidasDe("GET", QStringLiteral("/app")).size(), 0);

        const qsizetype antes = cargasCuenta();
        Json firebase = Json::object();
        firebase["proyecto"] = "k";
        Json info = Json::object();
        info["firebase"] = firebase;
        e->servidor.responderApi("GET", "/app", Guion::json(info));
        // The service was still running after the switch went off, so it is stopped here by hand.
        // Otherwise finding it running later would not show that the page had started it.
        servicio->apagar();
        hijo(QStringLiteral("ajuste-avisos"))->click();
        QTRY_VERIFY(e->api->prefs().avisos);
        // Shown again with a fresh account answer, and the poll restarted with the push settings.
        QTRY_VERIFY(hijo(QStringLiteral("aviso-mensajes")));
        // The answer from before the switch went off is not used again; the sections are built
        // from a new one.
        QVERIFY(cargasCuenta() > antes);
        QTRY_VERIFY(servicio->encendido());
        QVERIFY(servicio->firebase());
        QCOMPARE(json::texto(*servicio->firebase(), "proyecto"), QStringLiteral("k"));
    }

    // When the app information cannot be read, the poll restarts all the same.
    void avisosSinInformacionEncienden()
    {
        // Off before opening, so that the press below is a switch-on and abrir does not wait for
        // the notices.
        QVERIFY_BIEN(terminar(e->api->prefs().cambiar([](Preferencias& p) { p.avisos = false; })));
        abrir();
        servicio->apagar();
        e->servidor.responderApi("GET", "/app", Guion::json({{"ok", false}}, 500));
        hijo(QStringLiteral("ajuste-avisos"))->click();
        QTRY_VERIFY(servicio->encendido());
        // The push settings come from the answer that failed, so they stay empty while the poll
        // runs.
        QVERIFY(!servicio->firebase());
    }

    // The demonstration and view-as have no notice service: only the preferences change.
    void sinServicioSoloPreferencias()
    {
        abrir(cuenta(Json::array()), false);
        hijo(QStringLiteral("ajuste-avisos"))->click();
        QVERIFY(!e->api->prefs().avisos);
        hijo(QStringLiteral("ajuste-avisos"))->click();
        QVERIFY(e->api->prefs().avisos);
        QVERIFY(e->esperarCalma());
        // Turning notifications back on asks for /app only when there is a service to hand the
        // answer to, so there is no such request here.
        QCOMPARE(e->servidor.recibidasDe("GET", QStringLiteral("/app")).size(), 0);
        QVERIFY(aviso().isEmpty());
    }

    // ---- Server-side kinds

    void tiposDelServidor_data()
    {
        // The same kinds are sent under both keys, and the control's prefix tells them apart:
        // aviso- for notices and correo- for e-mails.
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("interruptor");
        QTest::newRow("avisos") << "avisos" << "aviso-pagos";
        QTest::newRow("correos") << "correos" << "correo-pagos";
    }
    // A switch sends only its kind and moves only when the reload brings the new value.
    void tiposDelServidor()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, interruptor);
        // The number 1 in `pagos` is there on purpose: the switch must read it as off.
        const Json antes = Json::array({tipo("mensajes", "Mensajes", true), tipo("pagos", "Pagos", 1)});
        abrir(cuenta(antes, nullptr, antes));
        Interruptor* i = hijo(interruptor);
        QVERIFY(i);
        QVERIFY(!i->isChecked()); // only the boolean true is on
        QCOMPARE(fila(qPrintable(interruptor))->titulo(), QStringLiteral("Pagos"));

        // The answer is held back so that the switch can be looked at while the save is still
        // under way.
        e->servidor.responderApi("POST", "/cuenta/preferencias", Guion::json({{"ok", true}}).tras(100));
        const Json despues = Json::array({tipo("mensajes", "Mensajes", true), tipo("pagos", "Pagos", true)});
        // The new values are scripted before the press, since the reload follows the save with no
        // further step from the test.
        e->servidor.responderApi("GET", "/cuenta", Guion::json(cuenta(despues, nullptr, despues)));
        i->click();
        // The switch does not run ahead of the server: right after the press it still shows the
        // old value.
        QVERIFY(!i->isChecked());
        QTRY_COMPARE(guardados().size(), 1);
        // For the first row this is {"avisos":{"pagos":true}}: one kind, and nothing about
        // `mensajes`.
        QCOMPARE(cuerpo(guardados().first()), QStringLiteral("{\"%1\":{\"pagos\":true}}").arg(grupo));
        // Looked up again because the reload draws the section anew, so the old pointer may belong
        // to a hidden switch.
        QTRY_VERIFY(hijo(interruptor) && hijo(interruptor)->isChecked());
        QVERIFY(aviso().isEmpty());
    }

    // A refused change: the server's message, the old value, and no reload.
    void cambioRechazadoConservaElValor()
    {
        abrir(cuenta(Json::array({tipo("mensajes", "Mensajes", true)})));
        const qsizetype cargas = cargasCuenta();
        e->servidor.responderApi("POST", "/cuenta/preferencias",
                                 Guion::json({{"ok", false}, {"error", "No se puede cambiar ahora."}}, 422));
        hijo(QStringLiteral("aviso-mensajes"))->click();
        QTRY_COMPARE(aviso(), QStringLiteral("No se puede cambiar ahora."));
        QVERIFY(hijo(QStringLiteral("aviso-mensajes"))->isChecked());
        // The wait gives an unwanted reload time to arrive before the loads are counted.
        QVERIFY(e->esperarCalma());
        QCOMPARE(cargasCuenta(), cargas);
    }

    void correosSoloConLista_data()
    {
        // The heading needs a list with something in it: a missing key, an empty list and an
        // object all leave it out. The last row has no `avisos` at all, which must not stop the
        // e-mails from showing.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("titulo");
        QTest::newRow("sin correos") << R"({"avisos": []})" << false;
        QTest::newRow("lista vacía") << R"({"avisos": [], "correos": []})" << false;
        QTest::newRow("no es lista") << R"({"avisos": [], "correos": {"a": 1}})" << false;
        QTest::newRow("con correos") << R"({"correos": [{"clave": "x", "texto": "X", "activo": true}]})" << true;
    }
    void correosSoloConLista()
    {
        QFETCH(QString, respuesta);
        QFETCH(bool, titulo);
        abrir(json::leer(respuesta.toUtf8()));
        QTRY_VERIFY(pagina->cargadorCorreos()->hayDatos());
        QCOMPARE(hayTexto(QStringLiteral("Correos de aviso")), titulo);
    }

    // A failed account answer shows nothing and says nothing; the device settings still work.
    void cuentaFallidaCalla()
    {
        // The page is opened by hand here because abrir waits for the account data, which never
        // comes in this test.
        e->servidor.responderApi("GET", "/cuenta", Guion::json({{"ok", false}}, 500));
        servicio = std::make_unique<AvisosMovil>(e->api.get());
        marco->entorno()->poner(e->api.get(), servicio.get());
        pagina = new AjustesPagina(e->api.get());
        // The spies are set before the page goes into the frame, so the loaders' first change
        // cannot be missed.
        QSignalSpy correos(pagina->cargadorCorreos(), &Cargador::cambiado);
        QSignalSpy avisos(pagina->cargadorAvisos(), &Cargador::cambiado);
        marco->empezar(pagina);
        QTRY_COMPARE(correos.size(), 1);
        QTRY_COMPARE(avisos.size(), 1);
        // The loader keeps no content at all after the failure, so there is neither an error text
        // nor an empty section.
        QVERIFY(!pagina->cargadorCorreos()->contenido());
        QVERIFY(!pagina->cargadorAvisos()->contenido());
        QVERIFY(aviso().isEmpty());
        hijo<QPushButton>(QStringLiteral("tema-oscuro"))->click();
        QCOMPARE(e->api->prefs().tema, QStringLiteral("oscuro"));
    }

    // ---- Notification hours

    void horarioSoloDisponible_data()
    {
        // Only the boolean true opens the block: the number 1 does not, and neither do hours or an
        // absence sent without `disponible`.
        QTest::addColumn<QString>("horario");
        QTest::addColumn<bool>("visible");
        QTest::newRow("sin disponible") << R"({"no_molestar": {"activo": true}, "ausencia": "hasta el lunes"})" << false;
        QTest::newRow("disponible false") << R"({"disponible": false, "resumen_dia": {"activo": true}})" << false;
        QTest::newRow("disponible 1") << R"({"disponible": 1})" << false;
        QTest::newRow("disponible") << R"({"disponible": true})" << true;
    }
    void horarioSoloDisponible()
    {
        QFETCH(QString, horario);
        QFETCH(bool, visible);
        abrir(cuenta(Json::array(), json::leer(horario.toUtf8())));
        QCOMPARE(hijo(QStringLiteral("no-molestar")) != nullptr, visible);
        QCOMPARE(hijo(QStringLiteral("resumen-dia")) != nullptr, visible);
        // The first row sends an absence text, and it stays hidden along with the rest of the
        // block.
        QVERIFY(!hijo<QLabel>(QStringLiteral("ausencia")));
    }

    // Switched on, only `activo` travels; after the reload the buttons show the default times.
    void noMolestarYSusHoras()
    {
        // A string where the do-not-disturb object should be is read as switched off, with the
        // default hours of 22:00 and 08:00.
        Json horario = {{"disponible", true}, {"no_molestar", "roto"}, {"ausencia", "hasta el 3 de enero"}};
        abrir(cuenta(Json::array(), horario));
        QCOMPARE(hijo<QLabel>(QStringLiteral("ausencia"))->text(),
                 QStringLiteral("Tienes días fuera: hasta el 3 de enero. Tus avisos esperan hasta que vuelvas."));
        QCOMPARE(fila("no-molestar")->texto(), QStringLiteral("De 22:00 a 08:00. Lo urgente suena igual."));
        QCOMPARE(fila("resumen-dia")->texto(),
                 QStringLiteral("Lo demás junto en un solo aviso a las 19:00. Los mensajes y las reuniones te llegan al momento."));
        // The time buttons exist only while their switch is on; until then the hours appear just
        // in the row's text.
        QVERIFY(!hijo<QPushButton>(QStringLiteral("no-molestar-desde")));
        QVERIFY(!hijo<QPushButton>(QStringLiteral("resumen-hora")));

        e->servidor.responderApi("POST", "/cuenta/preferencias", Guion::json({{"ok", true}}));
        // The new answer switches it on but gives no hours, so the buttons fall back on the
        // defaults.
        horario["no_molestar"] = {{"activo", true}};
        e->servidor.responderApi("GET", "/cuenta", Guion::json(cuenta(Json::array(), horario)));
        hijo(QStringLiteral("no-molestar"))->click();
        QTRY_VERIFY(hijo<QPushButton>(QStringLiteral("no-molestar-desde")));
        QCOMPARE(guardados().size(), 1);
        QCOMPARE(cuerpo(guardados().first()), QStringLiteral(R"({"no_molestar":{"activo":true}})"));
        QVERIFY(hijo(QStringLiteral("no-molestar"))->isChecked());
        QCOMPARE(hijo<QPushButton>(QStringLiteral("no-molestar-desde"))->text(), QStringLiteral("Desde 22:00"));
        QCOMPARE(hijo<QPushButton>(QStringLiteral("no-molestar-hasta"))->text(), QStringLiteral("Hasta 08:00"));
    }

    // The picker opens at the stored time (or the default) and saves the chosen one with two digits.
    void elegirHora_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("horario");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QTime>("inicial");
        QTest::addColumn<QTime>("elegida");
        QTest::addColumn<QString>("enviado");
        // The two marks take JSON values with their quotes included, so a row can put in any text
        // as an hour.
        const QString silencio = QStringLiteral(R"({"disponible": true, "no_molestar": {"activo": true, "desde": %1, "hasta": %2}})");
        // Only the end that was changed is sent, together with `activo`; the 23:00 of the other
        // end does not travel.
        QTest::newRow("hasta 07:05") << "no-molestar-hasta" << silencio.arg(R"("23:00")", R"("06:30")") << "Hasta 06:30"
                                     << QTime(6, 30) << QTime(7, 5)
                                     << R"({"no_molestar":{"activo":true,"hasta":"07:05"}})";
        // The button shows the stored text as it came, with one digit, while the time sent back
        // has two: 9:45 travels as 09:45.
        QTest::newRow("desde de una cifra") << "no-molestar-desde" << silencio.arg(R"("9:30")", R"("10:00")")
                                            << "Desde 9:30" << QTime(9, 30) << QTime(9, 45)
                                            << R"({"no_molestar":{"activo":true,"desde":"09:45"}})";
        QTest::newRow("desde vacío") << "no-molestar-desde" << silencio.arg(R"("")", R"("10:00")") << "Desde "
                                     << QTime(22, 0) << QTime(21, 0)
                                     << R"({"no_molestar":{"activo":true,"desde":"21:00"}})";
        // "ocho" cannot be read as a time, so the button shows it as it is but the picker opens at
        // the default 08:00. Accepting without a change still saves, which replaces the unreadable
        // value.
        QTest::newRow("hasta sin número") << "no-molestar-hasta" << silencio.arg(R"("22:00")", R"("ocho")") << "Hasta ocho"
                                          << QTime(8, 0) << QTime(8, 0)
                                          << R"({"no_molestar":{"activo":true,"hasta":"08:00"}})";
        // With no `hora` stored, both the button and the picker start from 19:00.
        QTest::newRow("resumen") << "resumen-hora" << R"({"disponible": true, "resumen_dia": {"activo": true}})"
                                 << "A las 19:00" << QTime(19, 0) << QTime(20, 15)
                                 << R"({"resumen_dia":{"activo":true,"hora":"20:15"}})";
    }
    void elegirHora()
    {
        QFETCH(QString, boton);
        QFETCH(QString, horario);
        QFETCH(QString, rotulo);
        QFETCH(QTime, inicial);
        QFETCH(QTime, elegida);
        QFETCH(QString, enviado);
        abrir(cuenta(Json::array(), json::leer(horario.toUtf8())));
        auto* b = hijo<QPushButton>(boton);
        QVERIFY(b);
        QCOMPARE(b->text(), rotulo);
        e->servidor.responderApi("POST", "/cuenta/preferencias", Guion::json({{"ok", true}}));
        const qsizetype cargas = cargasCuenta();

        // Cancelled: nothing is saved.
        b->click();
        QTRY_VERIFY(selector());
        QCOMPARE(selector()->findChild<QTimeEdit*>(QStringLiteral("hora"))->time(), inicial);
        selector()->reject();
        QTRY_VERIFY(!selector());
        // The wait is what gives the zero below its meaning, as a wrong save would need time to
        // arrive.
        QVERIFY(e->esperarCalma());
        QCOMPARE(guardados().size(), 0);

        // The same button opens the picker again, so cancelling has left nothing blocking it.
        b->click();
        QTRY_VERIFY(selector());
        selector()->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(elegida);
        selector()->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(guardados().size(), 1);
        QCOMPARE(cuerpo(guardados().first()), enviado);
        // The count was taken before the first press, so the cancelled round is covered as well.
        QTRY_VERIFY(cargasCuenta() > cargas);
    }

    // A failed save says why and keeps showing the old values; nothing reloads.
    void horaNoGuardada()
    {
        const Json horario = json::leer(R"({"disponible": true, "resumen_dia": {"activo": true, "hora": "18:00"}})");
        abrir(cuenta(Json::array(), horario));
        const qsizetype cargas = cargasCuenta();
        // The connection is cut in place of an answer, so there is no text from the server to
        // show. The test asks only that some message appears.
        e->servidor.responderApi("POST", "/cuenta/preferencias", Guion::cortado());
        hijo<QPushButton>(QStringLiteral("resumen-hora"))->click();
        QTRY_VERIFY(selector());
        selector()->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(QTime(7, 0));
        selector()->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(!aviso().isEmpty());
        // The time chosen was 7:00, but the button keeps the stored 18:00 because the page draws
        // what the server last confirmed.
        QCOMPARE(hijo<QPushButton>(QStringLiteral("resumen-hora"))->text(), QStringLiteral("A las 18:00"));
        QVERIFY(hijo(QStringLiteral("resumen-dia"))->isChecked());
        QCOMPARE(cargasCuenta(), cargas);
    }

    // A time chosen after the block went away is not saved.
    void horaTrasCerrarNoSeGuarda()
    {
        abrir(cuenta(Json::array(), json::leer(R"({"disponible": true, "resumen_dia": {"activo": true}})")));
        hijo<QPushButton>(QStringLiteral("resumen-hora"))->click();
        QTRY_VERIFY(selector());
        // Held through a QPointer because the picker may be deleted or only hidden when its block
        // goes, and both are accepted below.
        QPointer<QDialog> d = selector();
        // Turning notifications off takes away the section that opened the picker while the picker
        // is still up.
        hijo(QStringLiteral("ajuste-avisos"))->click();
        QTRY_VERIFY(!d || !d->isVisible());
        QVERIFY(e->esperarCalma());
        QCOMPARE(guardados().size(), 0);
    }

    void deHoraLeeDosNumeros_data()
    {
        // A time needs two numbers that make a valid hour. Seconds are dropped, so "07:05:59"
        // gives 07:05, while "9", "a:b" and "25:00" fall back on the 19:00 the test passes in.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<QTime>("hora");
        QTest::newRow("normal") << "22:15" << true << QTime(22, 15);
        QTest::newRow("una cifra") << "9:30" << true << QTime(9, 30);
        QTest::newRow("segundos") << "07:05:59" << true << QTime(7, 5);
        QTest::newRow("vacío") << "" << true << QTime(19, 0);
        QTest::newRow("sin minutos") << "9" << true << QTime(19, 0);
        QTest::newRow("letras") << "a:b" << true << QTime(19, 0);
        QTest::newRow("fuera de rango") << "25:00" << true << QTime(19, 0);
        // The text of this row is not used: `presente` false makes the test pass no value at all.
        QTest::newRow("ausente") << "" << false << QTime(19, 0);
    }
    void deHoraLeeDosNumeros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, presente);
        QFETCH(QTime, hora);
        QCOMPARE(deHora(presente ? std::optional<QString>(texto) : std::nullopt, QTime(19, 0)), hora);
        // The way back to text pads both numbers to two digits.
        QCOMPARE(horaTexto(QTime(7, 5)), QStringLiteral("07:05"));
    }

    // ---- About

    void borrarCopias()
    {
        abrir();
        auto disp = e->api->dispositivo();
        QVERIFY_BIEN(terminar(disp->guardarCache(QStringLiteral("/inicio"), QStringLiteral("{}"))));
        // The copy is read back first, so that its absence at the end can be put down to the
        // deletion.
        QVERIFY(terminar(disp->leerCache(QStringLiteral("/inicio"))).valor->has_value());
        // The version shown is written out here, so raising the app's version means changing this
        // line too.
        QCOMPARE(pagina->findChild<QWidget*>(QStringLiteral("version"))->findChild<QLabel*>(QStringLiteral("texto"))->text(),
                 QStringLiteral("1.28.0 (39)"));
        auto* borrar = qobject_cast<Tocable*>(pagina->findChild<QWidget*>(QStringLiteral("borrar-copias")));
        QVERIFY(borrar);
        borrar->tocar();
        // The message is waited for before the cache is read, because the deletion finishes after
        // the touch has returned.
        QTRY_COMPARE(aviso(), QStringLiteral("Borrado."));
        QVERIFY(!terminar(disp->leerCache(QStringLiteral("/inicio"))).valor->has_value());
    }

    void registradasPorNombre()
    {
        // The pages are made by name, as navigation makes them, and held in a unique_ptr because
        // no navigator takes them here.
        std::unique_ptr<Pagina> ajustes(crearPagina(QStringLiteral("AjustesPagina"), e->api.get()));
        QVERIFY(qobject_cast<AjustesPagina*>(ajustes.get()));
        QCOMPARE(ajustes->titulo(), QStringLiteral("Ajustes"));
        std::unique_ptr<Pagina> licencias(crearPagina(QStringLiteral("LicenciasPagina"), e->api.get()));
        QVERIFY(qobject_cast<LicenciasPagina*>(licencias.get()));
        QVERIFY(licencias->findChildren<QWidget*>(QStringLiteral("licencia")).size() >= 3);

        abrir();
        // The row has to lead to the same page as the name does, and that page must end up on top
        // of the navigator.
        qobject_cast<Tocable*>(pagina->findChild<QWidget*>(QStringLiteral("licencias")))->tocar();
        QTRY_VERIFY(qobject_cast<LicenciasPagina*>(marco->navegador()->arriba()));
    }
};

KORVELA_PORCIONES(2);
QTEST_MAIN(PruebaAjustes)
#include "prueba_ajustes.moc"
