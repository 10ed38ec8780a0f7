// The task guide card: folded summary, what it shows expanded, ticks, opening the accesses, the editor.
#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "anfitrion_relevos.h"
#include "pantallas/admin/equipo_mas.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/tarjetas_web.h"

namespace {

// The base guide for the tests: one of two checks ticked, which gives the "1/2" summary, and
// access 7 chosen out of the available 7, 9 and 12. Tests change a copy, so expected values
// elsewhere depend on these.
Json guiaDePrueba()
{
    return Json::parse(R"({"pasos":["Confirmar el horario","Cambiarlo en la web"],
        "comprobar":[{"i":"a","texto":"Coincide en Google","hecho":true,"por":"Ana"},{"i":"b","texto":"Se ve en el móvil","hecho":false}],
        "accesos":[{"id":7,"titulo":"Panel de la web"}],
        "disponibles":[{"id":7,"titulo":"Panel de la web"},{"id":9,"titulo":"Google"},{"id":12,"titulo":"Correo"}],
        "listo":false,"puede_editar":true})");
}

} // namespace

// Each test builds its card on a fresh AnfitrionRelevos, with the server's answers set before the
// card that asks for them. The card replaces child widgets when it redraws, so tests look them up
// by object name again after a tap or a write instead of keeping pointers.
class PruebaGuiaTarea : public QObject {
    Q_OBJECT
    std::unique_ptr<AnfitrionRelevos> h;

    // A card over `guia`, loaded and expanded.
    GuiaTareaTarjeta* abierta(const Json& guia)
    {
        h->srv().responderApi("GET", "/peticiones/7/guia", Guion::json(Json{{"ok", true}, {"guia", guia}}));
        auto* tarjeta = h->poner(new GuiaTareaTarjeta(h->api(), 7));
        QSignalSpy cargada(tarjeta, &GuiaTareaTarjeta::cargada);
        // A wait that times out still passes if the signal was already recorded. Failure is
        // returned as nullptr because QVERIFY contains a plain return and cannot be used in a
        // function with a result; callers check the pointer.
        if (!cargada.wait(pruebas::kEsperaMs) && cargada.isEmpty())
            return nullptr;
        // The tap only starts the expansion; callers wait with QTRY_VERIFY for the part they need.
        tarjeta->findChild<Tocable*>(QStringLiteral("guia-cabecera"))->tocar();
        return tarjeta;
    }
    // Searches all descendants and ignores visibility, so true means the widget exists, not that
    // it can be seen.
    static bool hay(QWidget* w, const QString& nombre) { return w->findChild<QWidget*>(nombre) != nullptr; }
    static QString resumen(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("guia-resumen"))->text(); }

private Q_SLOTS:
    void init() { h = std::make_unique<AnfitrionRelevos>(); }
    void cleanup() { QVERIFY(AnfitrionRelevos::acabar(h)); }

    // The guide is one card: its header is a row of it, with no frame of its own between the header
    // and the steps; light, dark and back.
    void unaSolaTarjeta()
    {
        const TemaPrueba tema(false);
        auto* tarjeta = abierta(guiaDePrueba());
        QVERIFY(tarjeta);
        // The card redraws when it opens: the header shown is the new one.
        auto mostrada = [tarjeta]() -> Tocable* {
            // The replaced header can still be among the children for a while, so the one wanted
            // is visible and already has a real height.
            for (Tocable* t : tarjeta->findChildren<Tocable*>(QStringLiteral("guia-cabecera")))
                if (t->isVisible() && t->height() > 20)
                    return t;
            return nullptr;
        };
        QTRY_VERIFY(mostrada() && hay(tarjeta, QStringLiteral("guia-editar")));
        Tocable* cabeza = mostrada();
        // Light comes twice so that a colour left over from the dark theme would show on the way
        // back.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QImage imagen = tarjeta->grab().toImage();
            // The header's last pixel row in the card's coordinates: with a height of 40 that is
            // row 39 of the header. A frame around the header would paint its lower edge there.
            const int y = cabeza->mapTo(tarjeta, QPoint(0, cabeza->height() - 1)).y();
            // Read after aplicarTema, so the pixel is compared with the border colour of the theme
            // just applied.
            QVERIFY2(imagen.pixelColor(tarjeta->width() / 2, y) != temaActual().borde, oscuro ? "oscuro" : "claro");
        }
    }

    void sinGuiaNoHayTarjeta_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("respuesta"); // empty: the connection drops
        QTest::newRow("failed") << 500 << QByteArray(R"({"ok":false,"message":"No"})");
        QTest::newRow("no guide") << 200 << QByteArray(R"({"ok":true})");
        QTest::newRow("guide not a map") << 200 << QByteArray(R"({"ok":true,"guia":[]})");
        // The status 0 is never sent: an empty respuesta selects the cut connection instead.
        QTest::newRow("dropped") << 0 << QByteArray();
    }
    void sinGuiaNoHayTarjeta()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, respuesta);
        h->srv().responderApi("GET", "/peticiones/7/guia", respuesta.isEmpty() ? Guion::cortado() : Guion::json(Json::parse(respuesta), estado));
        auto* tarjeta = h->poner(new GuiaTareaTarjeta(h->api(), 7));
        QSignalSpy cargada(tarjeta, &GuiaTareaTarjeta::cargada);
        // The signal comes after a failed load too, so it marks the end of the attempt, not a
        // guide being there.
        QTRY_VERIFY(!cargada.isEmpty());
        QVERIFY(tarjeta->isHidden());
        // Even an explicit show() from outside must not bring up a card that has no guide.
        tarjeta->show();
        QVERIFY(tarjeta->isHidden());
        // A failed load stays silent; the missing card is the only sign of it.
        QVERIFY(h->p->avisos().isEmpty());
    }

    // Folded at first with the ticked checks over all of them; a tap shows the rest.
    void plegadaAlEmpezar()
    {
        // Loads the card by hand because abierta() would already have expanded it. This answer
        // carries no ok, and the guide is still shown.
        h->srv().responderApi("GET", "/peticiones/7/guia", Guion::json(Json{{"guia", guiaDePrueba()}}));
        auto* tarjeta = h->poner(new GuiaTareaTarjeta(h->api(), 7));
        QTRY_VERIFY(tarjeta->isVisible());
        QCOMPARE(resumen(tarjeta), QStringLiteral("1/2 comprobado"));
        QVERIFY(!hay(tarjeta, QStringLiteral("guia-cuerpo")));
        tarjeta->findChild<Tocable*>(QStringLiteral("guia-cabecera"))->tocar();
        QTRY_VERIFY(hay(tarjeta, QStringLiteral("guia-cuerpo")));
        QStringList pasos;
        for (QLabel* l : tarjeta->findChildren<QLabel*>(QStringLiteral("guia-paso")))
            pasos << l->text();
        // The numbers are added by the card; the guide holds the bare texts.
        QCOMPARE(pasos, (QStringList{"1. Confirmar el horario", "2. Cambiarlo en la web"}));
        QVERIFY(tarjeta->findChild<QCheckBox*>(QStringLiteral("guia-comprobar-a"))->isChecked());
        QVERIFY(!tarjeta->findChild<QCheckBox*>(QStringLiteral("guia-comprobar-b"))->isChecked());
        QTRY_VERIFY(h->p->sinNombreAccesible(tarjeta).isEmpty());
        // The header is looked up again because the first tap redrew the card.
        tarjeta->findChild<Tocable*>(QStringLiteral("guia-cabecera"))->tocar();
        QTRY_VERIFY(!hay(tarjeta, QStringLiteral("guia-cuerpo")));
    }

    // What the expanded card holds follows the guide's flags.
    void partesSegunLaGuia_data()
    {
        QTest::addColumn<QByteArray>("cambio");
        QTest::addColumn<QStringList>("estan");
        QTest::addColumn<QStringList>("faltan");
        const QStringList todo{"guia-abrir", "guia-falta", "guia-editar"};
        QTest::newRow("as it comes") << QByteArray("{}") << todo << QStringList{"guia-abiertos"};
        // Only listo changes here, while check b stays unticked: guia-falta follows the server's
        // flag, not a count made by the card.
        QTest::newRow("all ticked") << QByteArray(R"({"listo":true})") << QStringList{"guia-abrir", "guia-editar"} << QStringList{"guia-falta"};
        // In a merge patch null removes the key, so this row covers a guide with no puede_editar
        // at all, which must count as no permission.
        QTest::newRow("may not edit") << QByteArray(R"({"puede_editar":null})") << QStringList{"guia-abrir"} << QStringList{"guia-editar"};
        // A merge patch replaces arrays whole, so no access is left to open, although disponibles
        // still lists three.
        QTest::newRow("no accesses") << QByteArray(R"({"accesos":[]})") << QStringList{"guia-falta"}
                                     << QStringList{"guia-abrir", "guia-abiertos"};
        // An opening time swaps the button for the label that says until when.
        QTest::newRow("accesses open") << QByteArray(R"({"abierto_hasta":"2026-03-05T14:07:00"})") << QStringList{"guia-abiertos"}
                                       << QStringList{"guia-abrir"};
    }
    void partesSegunLaGuia()
    {
        QFETCH(QByteArray, cambio);
        QFETCH(QStringList, estan);
        QFETCH(QStringList, faltan);
        Json guia = guiaDePrueba();
        // Applies the row's difference to the base guide: {} leaves it as it is, and
        // {"listo":true} changes that one key.
        guia.merge_patch(Json::parse(cambio));
        auto* tarjeta = abierta(guia);
        QVERIFY(tarjeta);
        QTRY_VERIFY(hay(tarjeta, QStringLiteral("guia-cuerpo")));
        for (const QString& n : estan)
            QVERIFY2(hay(tarjeta, n), qPrintable(n));
        for (const QString& n : faltan)
            QVERIFY2(!hay(tarjeta, n), qPrintable(n));
        // Only the "accesses open" row has this label. Its 14:07 is the time of day in
        // abierto_hasta, without the date or seconds.
        if (auto* abiertos = tarjeta->findChild<QLabel*>(QStringLiteral("guia-abiertos")))
            QCOMPARE(abiertos->text(), QStringLiteral("Abiertos para ti hasta las 14:07: ábrelos en la caja fuerte del servicio."));
    }

    // A tick posts its new state; a failed one is said and the check goes back; an answer without a
    // guide keeps the one shown.
    void marcar_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("marcada");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("resumen");
        Json hecha = guiaDePrueba();
        // Index 1 is check b, the one the test clicks, so the saved answer has both ticked and the
        // summary goes from 1/2 to 2/2.
        hecha["comprobar"][1]["hecho"] = true;
        hecha["listo"] = true;
        QTest::newRow("saved") << 200 << QByteArray::fromStdString(Json{{"ok", true}, {"guia", hecha}}.dump()) << true << QString() << "2/2 comprobado";
        QTest::newRow("refused") << 409 << QByteArray(R"({"ok":false,"message":"Ya está cerrada."})") << false << "Ya está cerrada."
                                 << "1/2 comprobado";
        QTest::newRow("answer without a guide") << 200 << QByteArray(R"({"ok":true,"message":"Anotado."})") << false << "Anotado."
                                                << "1/2 comprobado";
    }
    void marcar()
    {
        QFETCH(int, estado);
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, marcada);
        QFETCH(QString, aviso);
        QFETCH(QString, resumen);
        h->srv().responderApi("POST", "/peticiones/7/guia/marcar", Guion::json(Json::parse(respuesta), estado));
        auto* tarjeta = abierta(guiaDePrueba());
        QVERIFY(tarjeta);
        QTRY_VERIFY(tarjeta->findChild<QCheckBox*>(QStringLiteral("guia-comprobar-b")));
        // Attached before the click so the signal cannot be missed. It is expected once in every
        // row, refused writes included.
        QSignalSpy escrita(tarjeta, &GuiaTareaTarjeta::escrita);
        tarjeta->findChild<QCheckBox*>(QStringLiteral("guia-comprobar-b"))->click();
        QTRY_COMPARE(escrita.size(), 1);
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/peticiones/7/guia/marcar")), QByteArray(R"({"i":"b","hecho":true})"));
        // The lookup sits inside the macro so that each retry finds the current checkbox, as a
        // redraw may have replaced the one clicked.
        QTRY_COMPARE(tarjeta->findChild<QCheckBox*>(QStringLiteral("guia-comprobar-b"))->isChecked(), marcada);
        // Qualified because the local resumen, the expected text, hides the helper of the same
        // name.
        QCOMPARE(PruebaGuiaTarea::resumen(tarjeta), resumen);
        QCOMPARE(h->p->aviso(), aviso);
        // Still expanded after the redraw.
        QVERIFY(tarjeta->expandida());
    }

    // Opening the accesses asks a reason: none, or a cancelled question, sends nothing.
    void abrirAccesos_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QByteArray>("cuerpo");
        // The spaces at both ends are trimmed before sending.
        QTest::newRow("reason") << " Revisar el menú " << true << QByteArray(R"({"motivo":"Revisar el menú"})");
        // Accepted, but nothing is left after trimming, so it ends like a cancelled question. An
        // empty cuerpo stands for "no POST expected".
        QTest::newRow("blank reason") << "   " << true << QByteArray();
        QTest::newRow("cancelled") << "Revisar" << false << QByteArray();
    }
    void abrirAccesos()
    {
        QFETCH(QString, motivo);
        QFETCH(bool, acepta);
        QFETCH(QByteArray, cuerpo);
        Json abierta = guiaDePrueba();
        abierta["abierto_hasta"] = "2026-03-05T16:30:00";
        h->srv().responderApi("POST", "/peticiones/7/guia/abrir", Guion::json(Json{{"ok", true}, {"guia", abierta}}));
        // this-> is needed because the local Json abierta hides the method.
        auto* tarjeta = this->abierta(guiaDePrueba());
        QVERIFY(tarjeta);
        QTRY_VERIFY(hay(tarjeta, QStringLiteral("guia-abrir")));
        tarjeta->findChild<QPushButton*>(QStringLiteral("guia-abrir"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("pedir-texto")));
        QDialog* pregunta = h->p->dialogo(QStringLiteral("pedir-texto"));
        pregunta->findChild<QLineEdit*>(QStringLiteral("campo"))->setText(motivo);
        acepta ? pregunta->accept() : pregunta->reject();
        // Two rows expect nothing to be sent, which can only be judged once the traffic has
        // settled.
        QVERIFY(h->p->entorno().esperarCalma());
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/peticiones/7/guia/abrir")), cuerpo);
        // The label appears exactly in the row that posts, since it comes from the guide in the
        // server's answer.
        QCOMPARE(hay(tarjeta, QStringLiteral("guia-abiertos")), !cuerpo.isEmpty());
    }

    // The editor sends the lines as typed (a trailing empty one too) and the accesses, the current
    // ones first and then those ticked, in order.
    void ajustar()
    {
        Json nueva = guiaDePrueba();
        // The answer has one step while the editor sends four lines, so the final check can tell
        // the server's guide from the typed text.
        nueva["pasos"] = Json::array({"Uno"});
        h->srv().responderApi("POST", "/peticiones/7/guia", Guion::json(Json{{"ok", true}, {"guia", nueva}}));
        auto* tarjeta = abierta(guiaDePrueba());
        QVERIFY(tarjeta);
        QTRY_VERIFY(hay(tarjeta, QStringLiteral("guia-editar")));
        tarjeta->findChild<QPushButton*>(QStringLiteral("guia-editar"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("guia-editor")));
        QDialog* editor = h->p->dialogo(QStringLiteral("guia-editor"));
        auto* pasos = editor->findChild<QPlainTextEdit*>(QStringLiteral("guia-pasos"));
        QCOMPARE(pasos->toPlainText(), QStringLiteral("Confirmar el horario\nCambiarlo en la web"));
        QCOMPARE(editor->findChild<QPlainTextEdit*>(QStringLiteral("guia-checks"))->toPlainText(),
                 QStringLiteral("Coincide en Google\nSe ve en el móvil"));
        // Access 7 starts ticked because the guide already has it in accesos.
        QVERIFY(editor->findChild<QCheckBox*>(QStringLiteral("guia-acceso-7"))->isChecked());
        // Splits into four entries, "Uno", "", "Dos" and "": the blank line and the one after the
        // last break both count.
        pasos->setPlainText(QStringLiteral("Uno\n\nDos\n"));
        // Ticked 12 before 9, against their order in disponibles, so the expected [7,12,9] proves
        // that the order of ticking is kept; list order would give [7,9,12].
        editor->findChild<QCheckBox*>(QStringLiteral("guia-acceso-12"))->click();
        editor->findChild<QCheckBox*>(QStringLiteral("guia-acceso-9"))->click();
        editor->findChild<QPushButton*>(QStringLiteral("guia-guardar"))->click();
        QTRY_COMPARE(h->pedidas("POST", QStringLiteral("/peticiones/7/guia")), 1);
        // The checks go out as bare texts, without their i or hecho.
        QCOMPARE(h->cuerpo("POST", QStringLiteral("/peticiones/7/guia")),
                 QByteArray(R"({"pasos":["Uno","","Dos",""],"comprobar":["Coincide en Google","Se ve en el móvil"],"accesos":[7,12,9]})"));
        // Dropping from two steps to one shows that the card was redrawn from the answer.
        QTRY_COMPARE(tarjeta->findChildren<QLabel*>(QStringLiteral("guia-paso")).size(), 1);
    }

    // Cancelling the editor sends nothing.
    void ajustarCancelado()
    {
        auto* tarjeta = abierta(guiaDePrueba());
        QVERIFY(tarjeta);
        QTRY_VERIFY(hay(tarjeta, QStringLiteral("guia-editar")));
        tarjeta->findChild<QPushButton*>(QStringLiteral("guia-editar"))->click();
        QTRY_VERIFY(h->p->dialogo(QStringLiteral("guia-editor")));
        h->p->dialogo(QStringLiteral("guia-editor"))->findChild<QPushButton*>(QStringLiteral("guia-cancelar"))->click();
        // Gives a POST sent by mistake the time to arrive; without it the count of zero could pass
        // too early.
        QVERIFY(h->p->entorno().esperarCalma());
        QCOMPARE(h->pedidas("POST", QStringLiteral("/peticiones/7/guia")), 0);
    }
};

QTEST_MAIN(PruebaGuiaTarea)
#include "prueba_guia_tarea.moc"
