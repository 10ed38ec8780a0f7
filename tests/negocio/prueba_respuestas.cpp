/*
 * Drives the saved-replies page of the business area against a scripted server and checks the
 * bodies it posts, what it leaves on screen and the notices it shows. abrir() scripts a good load
 * and a good save, opens the page and waits for it, so a test that wants a save to fail or hang
 * scripts that answer after abrir(). editor() then opens the template sheet, and guardados() gives
 * the saves received so far, failed ones included. One table test calls aplicarEdicion directly,
 * with no page. Tests that change the theme put it back, as it belongs to the whole application.
 */
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/respuestas.h"
#include "revision_flotante.h"
#include "soporte.h"
#include "tema.h"
#include "widgets/lineas_maximas.h"
#include "widgets/interruptor.h"
#include "widgets/marco.h"
#include "widgets/tarjetas_web.h"

namespace {

// The default answer: switch off, an automatic text with blanks at both ends, and two templates
// that become the cards "plantilla-0" and "plantilla-1". The second has the kind "antiguo", which
// "tipos" does not list, so tests can tell whether a kind the page does not know survives a save.
Json respuestaRespuestas()
{
    return Json{{"ok", true},
                {"auto", {{"activa", false}, {"texto", " Gracias "}}},
                {"plantillas", Json::array({{{"titulo", "Encargo"}, {"texto", "Lo tenemos."}, {"tipo", "pedido"}},
                                            {{"titulo", "Rara"}, {"texto", "Hola."}, {"tipo", "antiguo"}}})},
                {"tipos", {{"todos", "Todos"}, {"pedido", "Pedidos"}}},
                {"huecos", Json::array({"{nombre}", "{fecha}"})}};
}

} // namespace

// The saved replies: what every kind of change sends, the editor's outcomes, a failed save and a
// failed load.
class PruebaRespuestas : public QObject, protected FijacionNegocio {
    Q_OBJECT

    QList<Recibida> guardados() const { return p->servidor().recibidasDe("POST", QStringLiteral("/negocio/respuestas")); }
    // Both answers are scripted before the page opens, since opening it starts the load. False
    // means the page did not come up loaded within kEsperaMs.
    bool abrir(const Json& respuesta = respuestaRespuestas(), const Json& args = Json::object())
    {
        p->servidor().responderApi("GET", "/negocio/respuestas", Guion::json(respuesta));
        p->servidor().responderApi("POST", "/negocio/respuestas", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("RespuestasPagina"), args);
        // The page is looked up again on each turn, as it may not exist yet on the first ones; a
        // null page casts to null and just keeps the wait going.
        return QTest::qWaitFor([this] {
            auto* r = qobject_cast<RespuestasPagina*>(p->pagina());
            return r && r->cargada();
        }, pruebas::kEsperaMs);
    }
    // An empty name presses the button for a new template, any other taps that card. The call
    // needs its argument even for a new template: editor() with none is the test slot further
    // down. Null means the sheet did not appear in time, so callers check it before reaching
    // inside.
    QDialog* editor(const QString& tarjeta)
    {
        if (tarjeta.isEmpty())
            p->control<QPushButton>(QStringLiteral("respuestas-nueva"))->click();
        else
            p->control<Tocable>(tarjeta)->tocar();
        if (!QTest::qWaitFor([this] { return p->dialogo(QStringLiteral("plantilla-hoja")); }, pruebas::kEsperaMs))
            return nullptr;
        return p->dialogo(QStringLiteral("plantilla-hoja"));
    }
    // Returned by value, since the parsed body is a temporary that ends with this line.
    static Json plantillasDe(const Recibida& r) { return json::leer(r.cuerpo).at("plantillas"); }

private Q_SLOTS:
    void init() { preparar(); }
    // QtTest runs this after each test and each data row, also after a failed one, so trouble
    // while releasing the fixture is charged to the test that caused it.
    void cleanup() { QVERIFY(soltar()); }

    // What an edit makes of the list, whatever screen it came from.
    void edicion_data()
    {
        // An index of -1 stands for a template that is not in the list yet; 0 and 1 point at A and
        // B.
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("eleccion");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tipo"); // empty: "Para" untouched
        QTest::addColumn<QString>("lista");
        const QString a = R"({"titulo":"A","texto":"a","tipo":"pedido"})";
        const QString b = R"({"titulo":"B","texto":"b","tipo":"antiguo"})";
        QTest::newRow("nueva, recortada") << -1 << "ok" << "  Nueva " << " Hola {nombre} " << "" << "[" + a + "," + b + R"(,{"titulo":"Nueva","texto":"Hola {nombre}","tipo":"todos"}])";
        // Two blanks trim to an empty text, and a new template without text leaves the list as it
        // was.
        QTest::newRow("nueva sin texto") << -1 << "ok" << "Nueva" << "  " << "" << "[" + a + "," + b + "]";
        // The edited template keeps its place and its kind "pedido", as no kind was chosen.
        QTest::newRow("editada en su sitio") << 0 << "ok" << "A2" << "a2" << "" << R"([{"titulo":"A2","texto":"a2","tipo":"pedido"},)" + b + "]";
        QTest::newRow("tipo ajeno guardado") << 1 << "ok" << "B" << "b2" << "" << "[" + a + R"(,{"titulo":"B","texto":"b2","tipo":"antiguo"}])";
        // The same template as the row above, now with a choice made: "pedido" replaces "antiguo".
        QTest::newRow("tipo elegido") << 1 << "ok" << "B" << "b" << "pedido" << "[" + a + R"(,{"titulo":"B","texto":"b","tipo":"pedido"}])";
        // Once A is gone, B moves up from index 1 to 0.
        QTest::newRow("quitada") << 0 << "quitar" << "A" << "a" << "" << "[" + b + "]";
    }
    void edicion()
    {
        QFETCH(int, indice);
        QFETCH(QString, eleccion);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        QFETCH(QString, tipo);
        QFETCH(QString, lista);
        const Json antes = json::leer(R"([{"titulo":"A","texto":"a","tipo":"pedido"},{"titulo":"B","texto":"b","tipo":"antiguo"}])");
        // The table writes an untouched kind as an empty string, but aplicarEdicion needs it as no
        // value at all: that is what keeps a stored kind instead of overwriting it.
        EdicionPlantilla e{eleccion, titulo, texto, tipo.isEmpty() ? std::nullopt : std::optional<QString>(tipo)};
        // Compared as text, so the key order titulo, texto, tipo is checked along with the values.
        QCOMPARE(QString::fromStdString(aplicarEdicion(antes, indice, e).dump()), lista);
    }

    // The switch saves at once, with the text as typed; the session's refresh reloads nothing.
    void interruptorYTexto()
    {
        QVERIFY(abrir());
        QVERIFY(!p->control<Interruptor>(QStringLiteral("respuestas-auto"))->isChecked());
        p->control<Interruptor>(QStringLiteral("respuestas-auto"))->click();
        QTRY_COMPARE(guardados().size(), 1);
        // A save carries the whole state and not just the switch. The automatic text keeps its
        // outer blanks, unlike a template's.
        QCOMPARE(guardados().at(0).cuerpo,
                 QByteArray(R"({"auto":{"activa":true,"texto":" Gracias "},"plantillas":[{"titulo":"Encargo","texto":"Lo tenemos.","tipo":"pedido"},{"titulo":"Rara","texto":"Hola.","tipo":"antiguo"}]})"));
        // The first save has come back before the text changes, so the two saves do not overlap.
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        p->control<QPlainTextEdit>(QStringLiteral("respuestas-texto"))->setPlainText(QStringLiteral("Vuelvo el lunes "));
        p->control<QPushButton>(QStringLiteral("respuestas-guardar-texto"))->click();
        QTRY_COMPARE(guardados().size(), 2);
        // "activa" is still true: the second save builds on the switch as the first one left it.
        QCOMPARE(json::leer(guardados().at(1).cuerpo).at("auto").dump(), std::string(R"({"activa":true,"texto":"Vuelvo el lunes "})"));
        p->api()->refrescar();
        // A reload would need turns of the event loop to reach the server, so some are given
        // before counting that the one GET is still alone.
        QVERIFY(darVueltas(5));
        QCOMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/negocio/respuestas")).size(), 1);
    }

    // A template's text shows two lines at most, the second ending in "…" when there is more, in a
    // wide and a narrow window, at the design's size and the largest set with the page open; a short
    // one shows whole.
    void textoDeDosLineas_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        // Two widths by two sizes make four rows, with names such as "420 px, 150 %".
        for (int ancho : {1000, 420})
            for (double letra : {1.0, 1.5})
                QTest::addRow("%d px, %d %%", ancho, qRound(letra * 100)) << ancho << letra;
    }
    void textoDeDosLineas()
    {
        QFETCH(int, ancho);
        QFETCH(double, letra);
        // A failed check returns from the test at once, so the theme is put back by a guard and
        // not by a last line that might not be reached.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        // The two line breaks alone make three lines, so the text has to be cut even where the
        // window is wide enough for the first sentence.
        const QString largo = QStringLiteral("Hola {nombre}, gracias por tu encargo de pan de masa madre y de la tarta de cumpleaños. "
                                             "Te avisamos en cuanto esté listo.\nUn saludo,\nla panadería");
        Json r = respuestaRespuestas();
        r["plantillas"][0]["texto"] = json::s(largo);
        p->marco()->resize(ancho, 800);
        QVERIFY(abrir(r));
        aplicarTema(*qApp, temaKorvela(false), letra);
        QCoreApplication::processEvents();
        for (const char* tarjeta : {"plantilla-0", "plantilla-1"}) {
            auto* texto = p->control<QLabel>(QStringLiteral("texto"), p->control(QString::fromLatin1(tarjeta)));
            QVERIFY(texto);
            // How the text breaks depends on the label's width, so nothing is measured until the
            // layout has given it one.
            QTRY_VERIFY(texto->isVisible() && texto->width() > 0);
            const QStringList lineas = lineasLimitadas(texto);
            // Read per label after the theme change, so it follows the current size. With a
            // spacing of 20, the long text must be under 60 high, which leaves some slack over two
            // lines but no room for a third.
            const int alto = texto->fontMetrics().lineSpacing();
            // The first card holds the long text, whatever the label keeps as its own text.
            if (QByteArray(tarjeta) == "plantilla-0") {
                QCOMPARE(lineas.size(), 2);
                QVERIFY2(lineas.last().endsWith(QStringLiteral("…")), qPrintable(lineas.last()));
                QVERIFY2(texto->height() < 3 * alto, qPrintable(QStringLiteral("%1 de alto, líneas de %2").arg(texto->height()).arg(alto)));
            } else {
                QCOMPARE(lineas, QStringList{texto->text()});
            }
            // What it draws stays inside it: two lines' height holds them.
            QVERIFY(texto->height() >= qMin(texto->heightForWidth(texto->width()), 2 * alto));
        }
    }

    // "+ Plantilla" floats over the page's own list: scrolled to its end, the last template (its
    // text and its pencil) shows above the button, on a narrow window at the largest text size and
    // after the size changes while the page is open.
    void ultimaPlantillaSobreElBoton()
    {
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        Json r = respuestaRespuestas();
        // Six on top of the two default ones make eight cards, in a window of 420 by 728.
        for (int i = 0; i < 6; ++i)
            r["plantillas"].push_back({{"titulo", "Gracias " + std::to_string(i)},
                                       {"texto", "Hola {nombre}, gracias por escribirnos. Te respondemos hoy mismo."},
                                       {"tipo", "todos"}});
        aplicarTema(*qApp, temaKorvela(false), 1.5);
        p->marco()->resize(420, 728);
        QVERIFY(abrir(r));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("respuestas-nueva")));
        // Starts at the size the page was opened with, then shrinks and grows again, so the room
        // left for the button must follow the size both ways.
        for (double letra : {1.5, 1.0, 1.5}) {
            aplicarTema(*qApp, temaKorvela(false), letra);
            QCoreApplication::processEvents();
            const QStringList mal = pruebas::finalesTapados(p->pagina());
            QVERIFY2(mal.isEmpty(), qPrintable(QString::number(letra) + QStringLiteral(": ") + mal.join(QLatin1Char('\n'))));
        }
    }

    // The editor on a template of an unknown kind starts at "todos" and keeps the stored kind; a
    // dismissed editor sends nothing; "Quitar" only for an existing template.
    void editor()
    {
        QVERIFY(abrir());
        QDialog* hoja = editor(QStringLiteral("plantilla-1"));
        QVERIFY(hoja);
        QCOMPARE(p->control<QComboBox>(QStringLiteral("plantilla-tipo"), hoja)->currentData().toString(), QStringLiteral("todos"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("plantilla-huecos"), hoja)->text(), QStringLiteral("Huecos: {nombre}  {fecha}"));
        QVERIFY(p->control<QPushButton>(QStringLiteral("plantilla-quitar"), hoja));
        p->control<QPlainTextEdit>(QStringLiteral("plantilla-texto"), hoja)->setPlainText(QStringLiteral("Hola otra vez."));
        p->control<QPushButton>(QStringLiteral("plantilla-listo"), hoja)->click();
        QTRY_COMPARE(guardados().size(), 1);
        QCOMPARE(plantillasDe(guardados().at(0)).at(1).dump(), std::string(R"({"titulo":"Rara","texto":"Hola otra vez.","tipo":"antiguo"})"));

        hoja = editor(QString());
        QVERIFY(hoja);
        QVERIFY(!p->control<QPushButton>(QStringLiteral("plantilla-quitar"), hoja));
        p->control<QLineEdit>(QStringLiteral("plantilla-titulo"), hoja)->setText(QStringLiteral("Sin enviar"));
        // The count of 1 shows that the sheet was really open when it was dismissed.
        QCOMPARE(p->cerrarDialogos(), 1);
        QVERIFY(darVueltas(5));
        // The one save is that of the first half of the test.
        QCOMPARE(guardados().size(), 1);
        QVERIFY(!p->control(QStringLiteral("plantilla-2")));
    }

    // A failed save keeps the change on screen, and the next save sends it.
    void guardadoFallido()
    {
        QVERIFY(abrir());
        // Takes the place of the good answer that abrir() scripted.
        p->servidor().responderApi("POST", "/negocio/respuestas", Guion::json({{"ok", false}, {"error", "No se pudo guardar."}}, 422));
        QDialog* hoja = editor(QStringLiteral("plantilla-0"));
        QVERIFY(hoja);
        p->control<QPushButton>(QStringLiteral("plantilla-quitar"), hoja)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo guardar."));
        // The page's own list has already lost the template although the server refused: a failed
        // save is not rolled back.
        QCOMPARE(qobject_cast<RespuestasPagina*>(p->pagina())->plantillas().size(), size_t(1));
        // Cards are numbered by position, so after removing the first one "Rara" becomes
        // "plantilla-0" and it is the name "plantilla-1" that goes away.
        QTRY_VERIFY(!p->control(QStringLiteral("plantilla-1")));
        p->servidor().responderApi("POST", "/negocio/respuestas", Guion::json({{"ok", true}}));
        // Any change posts the full list, so the switch takes the earlier removal along. The
        // refused save counts too, hence 2.
        p->control<Interruptor>(QStringLiteral("respuestas-auto"))->click();
        QTRY_COMPARE(guardados().size(), 2);
        QCOMPARE(plantillasDe(guardados().at(1)).dump(), std::string(R"([{"titulo":"Rara","texto":"Hola.","tipo":"antiguo"}])"));
    }

    // In agency view the account goes in the query and, last, in the body.
    void cuentaAjena()
    {
        Json sinNada{{"ok", true}};
        QVERIFY(abrir(sinNada, {{"cuenta", 7}}));
        QCOMPARE(p->servidor().recibidasDe("GET", QStringLiteral("/negocio/respuestas?cuenta=7")).size(), 1);
        QVERIFY(p->control(QStringLiteral("respuestas-sin-plantillas")));
        QDialog* hoja = editor(QString());
        QVERIFY(hoja);
        QComboBox* para = p->control<QComboBox>(QStringLiteral("plantilla-tipo"), hoja);
        QCOMPARE(para->count(), 1);
        QCOMPARE(para->currentData().toString(), QStringLiteral("todos"));
        p->control<QLineEdit>(QStringLiteral("plantilla-titulo"), hoja)->setText(QStringLiteral("Hola"));
        p->control<QPlainTextEdit>(QStringLiteral("plantilla-texto"), hoja)->setPlainText(QStringLiteral("Qué tal"));
        p->control<QPushButton>(QStringLiteral("plantilla-listo"), hoja)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/respuestas?cuenta=7")).size(), 1);
        // The bytes fix both the place of "cuenta", after the other keys, and its form, the number
        // 7 without quotes.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/negocio/respuestas?cuenta=7")).at(0).cuerpo,
                 QByteArray(R"({"auto":{"activa":false,"texto":""},"plantillas":[{"titulo":"Hola","texto":"Qué tal","tipo":"todos"}],"cuenta":7})"));
    }

    // A failed load says why and shows no control.
    void cargaFallida()
    {
        // Opened by hand, because abrir() would script a good answer over this one.
        p->servidor().responderApi("GET", "/negocio/respuestas", Guion::json({{"ok", false}, {"error", "Mantenimiento."}}, 422));
        p->abrir(QStringLiteral("RespuestasPagina"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Mantenimiento."));
        QVERIFY(!p->control(QStringLiteral("respuestas-auto")));
    }

    // A page closed while its save hangs goes quietly.
    void cerradaMientrasGuarda()
    {
        QVERIFY(abrir());
        p->servidor().responderApi("POST", "/negocio/respuestas", Guion::colgado());
        p->control<Interruptor>(QStringLiteral("respuestas-auto"))->click();
        // The save must have reached the server before the page closes, or nothing would be in
        // flight.
        QTRY_COMPARE(guardados().size(), 1);
        QVERIFY(p->cerrar());
    }
};

// The class is declared in a .cpp file, so its .moc is included below, after the declaration that
// the meta-object code refers to.
QTEST_MAIN(PruebaRespuestas)
#include "prueba_respuestas.moc"
