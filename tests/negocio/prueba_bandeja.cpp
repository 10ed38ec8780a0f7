/*
 * Runs the team's inbox page against a scripted server and checks what it shows, what its rows
 * open and what its reply sheet sends. A test registers the answer to GET /equipo/bandeja, opens
 * the page and waits for its load, then acts through named controls or the page's own methods.
 * Most tests share one list of seven items, so the row numbers and group counts they use depend on
 * that list's order. Reloads are recognised by counting the GET requests the server received,
 * where the opening load counts as the first. An answer has to be registered before the action
 * that asks for it.
 */
#include <QtTest>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "api.h"
#include "fechas.h"
#include "pantalla_negocio.h"
#include "paginas_falsas.h"
#include "pantallas/negocio/bandeja.h"
#include "dictado_dentro.h"
#include "soporte.h"
#include "textos_pintados.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/campo_mensaje.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"

namespace {

// Builds an item with plain defaults and then writes the extra keys over them: {"urgente", true}
// replaces the default false, while "borrador", which has no default, is added. An item is
// therefore without a draft, e-mail or phone unless the caller gives one. The id may be a number
// or a text, as the origins differ in this.
Json itemEquipo(const char* origen, const Json& id, const Json& extra = Json::object())
{
    Json i{{"origen", origen}, {"id", id}, {"quien", "Ana"}, {"titulo", "Asunto"}, {"texto", "Hola"},
           {"fecha", "2026-11-24T08:40:00+01:00"}, {"urgente", false}, {"etiqueta", "Etiqueta"}};
    for (const auto& [k, v] : extra.items())
        i[k] = v;
    return i;
}

// The order is part of the contract: tests open items by row. Row 0 is the request, 1 the quote, 2
// the service, 3 the web message, 4 WhatsApp, 5 the e-mail and 6 telegram, an origin that gets no
// name of its own. Adding or moving an item changes the rows, the chip counts and the chip indexes
// expected below.
Json todasLasBandejas()
{
    return Json::array({itemEquipo("peticion", 601, {{"urgente", true}, {"borrador", "Ya va."}}), itemEquipo("presupuesto", 602),
                        itemEquipo("servicio", 103), itemEquipo("web", "w-1", {{"email", "a@b.es"}, {"whatsapp", "https://wa.me/34"}}),
                        itemEquipo("whatsapp", 34655, {{"borrador", "Borrador"}, {"telefono", "+34 655 11"}}),
                        itemEquipo("email", "m-8", {{"email", "x@y.es?subject=otro&body=z"}}), itemEquipo("telegram", "t-1")});
}

// The extra keys go in last at the top level of the answer, so one named "ok" or "items" would
// replace the value set here.
Json respuestaEquipo(const Json& items, const Json& extra = Json::object())
{
    Json r{{"ok", true}, {"items", items}};
    for (const auto& [k, v] : extra.items())
        r[k] = v;
    return r;
}

} // namespace

// The team's inbox: groups and chips, what each origin opens and the reload after it, and the reply
// sheet's requests.
class PruebaBandeja : public QObject, protected FijacionNegocio {
    Q_OBJECT

    BandejaPagina* pagina() const { return qobject_cast<BandejaPagina*>(p->pagina()); }
    // The opening load counts too: 1 means no reload so far, and 2 means exactly one. The query is
    // part of the match, so a load without refrescar=1 would not be counted.
    int cargas() const { return p->servidor().recibidasDe("GET", QStringLiteral("/equipo/bandeja?refrescar=1")).size(); }
    // The answer is registered first because opening the page starts its load; the wait at the end
    // lets the tests read the model straight away.
    void abrir(const Json& respuesta)
    {
        p->servidor().responderApi("GET", "/equipo/bandeja", Guion::json(respuesta));
        p->abrir(QStringLiteral("BandejaPagina"), Json::object(), PantallaPrueba::equipo());
        esperarCarga<BandejaPagina>();
    }
    QStringList chips() const
    {
        QStringList r;
        for (QPushButton* b : p->controles<QPushButton>())
            if (b->objectName().startsWith(QLatin1String("bandeja-chip-")))
                r << b->text();
        return r;
    }
    // Reads the ids from the model after filtering, not from what is painted. Each id is turned
    // into text, so the number 602 and the text "w-1" can be compared in one list of strings.
    QStringList mostrados() const
    {
        QStringList r;
        for (int i = 0; i < pagina()->modelo()->rowCount(); ++i)
            r << json::comoTexto(json::en(pagina()->modelo()->item(i), "id"));
        return r;
    }
    // Opens the sheet of the shown row.
    QDialog* hoja(int fila)
    {
        // The sheet may appear some turns of the event loop after the call, so it is waited for by
        // name. If it does not come in time the result is null, which callers that go on to use
        // the sheet have to allow for. The search is by name alone: an earlier sheet must be
        // closed first, or it would be taken for the new one.
        pagina()->abrirFila(fila);
        if (!QTest::qWaitFor([this] { return p->dialogo(QStringLiteral("bandeja-responder")); }, pruebas::kEsperaMs))
            return nullptr;
        return p->dialogo(QStringLiteral("bandeja-responder"));
    }

private Q_SLOTS:
    // The two pages a row can open, as abrirYRecargar expects: it reads their names and arguments
    // from falsas instead of working with the real screens.
    void initTestCase() { falsear(QStringList{"PeticionPagina", "ServicioPagina"}); }
    void init() { preparar(); }
    // QVERIFY inside cleanup makes a failed release count against the test that has just run.
    void cleanup() { QVERIFY(soltar()); }

    void clases()
    {
        // The order of precedence: a draft with text wins over urgency, so an urgent item with
        // draft "x" is "en_curso". An empty draft counts as none, and the same urgent item is then
        // "mal". With neither, the item is "aviso".
        QCOMPARE(claseBandeja(itemEquipo("web", 1, {{"urgente", true}, {"borrador", "x"}})), QStringLiteral("en_curso"));
        QCOMPARE(claseBandeja(itemEquipo("web", 1, {{"urgente", true}, {"borrador", ""}})), QStringLiteral("mal"));
        QCOMPARE(claseBandeja(itemEquipo("web", 1)), QStringLiteral("aviso"));
        // An origin the app does not know is its own group, labelled with its text as it came.
        const OrigenBandeja otro = origenBandeja(QStringLiteral("google_business"));
        QCOMPARE(otro.grupo, QStringLiteral("google_business"));
        QCOMPARE(otro.icono, QStringLiteral("inbox"));
    }

    // The groups in order of first appearance, counted; the selected one kept across reloads.
    void gruposYChips()
    {
        abrir(respuestaEquipo(todasLasBandejas()));
        QCOMPARE(p->servidor().recibidas().first().rutaApi(), QStringLiteral("/equipo/bandeja?refrescar=1"));
        QCOMPARE(chips(), (QStringList{"Todo (7)", "Peticiones (1)", "Presupuestos (2)", "Web (1)", "WhatsApp (1)", "Correo (1)",
                                       "telegram (1)"}));
        // The answer has no externo_ok key, and its absence must not be read as a failure of the
        // outside channels.
        QVERIFY(!p->control(QStringLiteral("bandeja-externo")));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-1")));
        p->control<QPushButton>(QStringLiteral("bandeja-chip-1"))->click();
        QTRY_COMPARE(mostrados(), (QStringList{"602", "103"}));
        // recargar returns a coroutine task; terminar takes it over and waits for its end, so the
        // lines that follow see the new data.
        QCoro::Task<> recarga = pagina()->cargador()->recargar();
        QVERIFY_BIEN(terminar(std::move(recarga)));
        QCOMPARE(cargas(), 2);
        QCOMPARE(pagina()->grupo(), QStringLiteral("Presupuestos"));
        // The filter has to hold as soon as the reload ends, without waiting for the chips to be
        // redrawn, so this is a plain comparison and not a QTRY one.
        QCOMPARE(mostrados(), (QStringList{"602", "103"}));
        // The chips are drawn again on the next turn of the event loop.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-1")) && p->control<QPushButton>(QStringLiteral("bandeja-chip-1"))->isChecked());
        // Turning the group off shows everything again.
        p->control<QPushButton>(QStringLiteral("bandeja-chip-1"))->click();
        QTRY_COMPARE(mostrados().size(), 7);
        QVERIFY(!pagina()->grupo());
    }

    // A reload that leaves one group hides the chips and, with them, the only way to clear a choice:
    // the filter goes back to "Todo", so the items that wait show; more groups later start from "Todo".
    void unGrupoVuelveATodo_data()
    {
        // The first case leaves a group other than the chosen one. The second leaves the chosen
        // one: "servicio" belongs to Presupuestos, so the old filter would still match both items,
        // and only the check on grupo() shows that the choice was cleared.
        QTest::addColumn<QString>("origen");
        QTest::newRow("otro grupo") << "web";
        QTest::newRow("el grupo elegido") << "servicio";
    }
    void unGrupoVuelveATodo()
    {
        QFETCH(QString, origen);
        abrir(respuestaEquipo(todasLasBandejas()));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-1")));
        p->control<QPushButton>(QStringLiteral("bandeja-chip-1"))->click();
        QTRY_COMPARE(mostrados(), (QStringList{"602", "103"}));
        // Kept in a named variable because itemEquipo takes a const char*: the bytes must stay
        // alive for both calls below.
        const QByteArray o = origen.toUtf8();
        // Replaces the answer given at the opening; it must be in place before the reload asks for
        // it.
        p->servidor().responderApi("GET", "/equipo/bandeja",
                                   Guion::json(respuestaEquipo(Json::array({itemEquipo(o.constData(), 1), itemEquipo(o.constData(), 2)}))));
        QVERIFY_BIEN(terminar(pagina()->cargador()->recargar()));
        // The chips are redrawn after the reload has ended. Without these turns the next check
        // could still find the old ones.
        QVERIFY(darVueltas(2));
        QVERIFY(chips().isEmpty());
        QVERIFY(!pagina()->grupo());
        QCOMPARE(mostrados(), (QStringList{"1", "2"}));
        QVERIFY(!p->control(QStringLiteral("bandeja-vacia")));

        // With several groups again the chips return. The earlier choice must not come back with
        // them, although Presupuestos is once more among the groups.
        p->servidor().responderApi("GET", "/equipo/bandeja", Guion::json(respuestaEquipo(todasLasBandejas())));
        QVERIFY_BIEN(terminar(pagina()->cargador()->recargar()));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-todo")));
        QVERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-todo"))->isChecked());
        QCOMPARE(mostrados().size(), 7);
        // Filter chips, whole inside their row.
        auto* zona = p->control(QStringLiteral("bandeja-chips"));
        for (QPushButton* b : p->controles<QPushButton>()) {
            if (!b->objectName().startsWith(QLatin1String("bandeja-chip-")))
                continue;
            QCOMPARE(b->property("clase").toString(), QStringLiteral("chip"));
            QTRY_VERIFY(b->isVisible());
            // The chip's lower edge, in the coordinates of the row that holds it. The point at y =
            // height() lies just below the last pixel, so being equal to the row's height still
            // means the chip is whole.
            QVERIFY2(b->mapTo(zona, QPoint(0, b->height())).y() <= zona->height(), qPrintable(b->text()));
        }
    }

    // A reload after a reply sheet closes keeps the layout, in each theme: the chips whole, as tall as
    // they are drawn and as before; and each card as tall as what it shows, with no band left under
    // a short message.
    void recargaGuardaLaDisposicion_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void recargaGuardaLaDisposicion()
    {
        // The theme is set before the page opens and stays in force through the local object,
        // which must live until the end of the test.
        QFETCH(bool, oscuro);
        TemaPrueba tema(oscuro);
        Json items = todasLasBandejas();
        // Three message lengths for the card heights below: row 3 has none, row 4 is too long for
        // a single line, and row 0 keeps the default "Hola".
        items[3]["texto"] = "";
        items[4]["texto"] = std::string(400, 'a') + " y mucho más texto del mensaje";
        abrir(respuestaEquipo(items));
        auto* zona = p->control(QStringLiteral("bandeja-chips"));
        QVERIFY(zona);
        // Gives one line of text for each visible chip that is cut, in one of two ways: squeezed
        // below the height it asks for, or reaching past the bottom of its row. An empty list
        // means all is well, and the text is the failure message. Hidden chips are skipped, as
        // their geometry may not be settled.
        auto chipsMal = [&] {
            QStringList mal;
            for (QPushButton* b : p->controles<QPushButton>()) {
                if (!b->objectName().startsWith(QLatin1String("bandeja-chip-")) || !b->isVisible())
                    continue;
                const int pie = b->mapTo(zona, QPoint(0, b->height())).y();
                if (b->height() < b->sizeHint().height() || pie > zona->height())
                    mal << QStringLiteral("%1: %2 de %3 px").arg(b->text()).arg(b->height()).arg(b->sizeHint().height());
            }
            return mal;
        };
        // The heights in chip order. Comparing two of these lists also notices a chip that was
        // added or lost, not only one that changed its size.
        auto alturas = [&] {
            QList<int> r;
            for (QPushButton* b : p->controles<QPushButton>())
                if (b->objectName().startsWith(QLatin1String("bandeja-chip-")))
                    r << b->height();
            return r;
        };
        // Waits for a chip to be visible first: chipsMal skips hidden ones, so it would give an
        // empty list, and pass, before anything was shown.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-todo")) && p->control<QPushButton>(QStringLiteral("bandeja-chip-todo"))->isVisible());
        QTRY_VERIFY2(chipsMal().isEmpty(), qPrintable(chipsMal().join(QStringLiteral("; "))));
        const QList<int> antes = alturas();

        // Nothing is sent from the sheet; closing it is enough to cause the reload whose effect on
        // the layout is measured.
        QVERIFY(hoja(3));
        QCOMPARE(p->cerrarDialogos(), 1);
        QTRY_COMPARE(cargas(), 2);
        // The request having arrived does not mean its answer is on screen. Calm and two more
        // turns let the chips be redrawn, so that the new layout is measured and not the one
        // before the reload.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(darVueltas(2));
        QTRY_VERIFY2(chipsMal().isEmpty(), qPrintable(chipsMal().join(QStringLiteral("; "))));
        QCOMPARE(alturas(), antes);

        // A card without a message, with one line and with two: each a line taller than the last.
        auto* lista = p->control<QListView>(QStringLiteral("bandeja-lista"));
        QVERIFY(lista);
        // The height of one message line: the line spacing of the list's font at 0.9 of its size.
        // If the card came to draw its message at another scale, this factor would have to follow.
        const int linea = QFontMetrics(fuenteEscalada(lista->font(), 0.9)).lineSpacing();
        const int sinTexto = lista->visualRect(pagina()->modelo()->index(3)).height();
        const int unaLinea = lista->visualRect(pagina()->modelo()->index(0)).height();
        const int dosLineas = lista->visualRect(pagina()->modelo()->index(4)).height();
        // Only differences are compared, so the card's margins, title and last line cancel out and
        // need not be known here. An empty message must take no line at all, and the 400 letters
        // plus text must stop at two.
        QCOMPARE(unaLinea - sinTexto, linea);
        QCOMPARE(dosLineas - unaLinea, linea);
    }

    // The card's last line, the pill and the time, stays inside the card: at a narrow width or a
    // large text each is cut with an ellipsis at the card's inner edge, and a wide card shows both whole.
    void ultimaLineaDentro_data()
    {
        // Width in pixels and the factor applied to the font. The two narrow cases use letters at
        // 1.45 so that the pill and the time cannot both fit whole.
        QTest::addColumn<int>("ancho");
        QTest::addColumn<qreal>("letra");
        QTest::newRow("ancha") << 900 << 1.0;
        QTest::newRow("estrecha y grande") << 300 << 1.45;
        QTest::newRow("muy estrecha") << 150 << 1.45;
    }
    void ultimaLineaDentro()
    {
        QFETCH(int, ancho);
        QFETCH(qreal, letra);
        abrir(respuestaEquipo(Json::array({itemEquipo("peticion", 601, {{"etiqueta", "Necesita a una persona"}})})));
        auto* lista = p->control<QListView>(QStringLiteral("bandeja-lista"));
        QTRY_VERIFY(lista && pagina()->modelo()->rowCount() == 1);
        const QModelIndex i = pagina()->modelo()->index(0);
        // The option is filled by hand and given to the delegate directly, so any width and font
        // can be tried without resizing the window or changing the application's scale.
        QStyleOptionViewItem op;
        op.widget = lista;
        op.font = fuenteEscalada(lista->font(), letra);
        op.palette = lista->palette();
        op.state = QStyle::State_Enabled;
        // The height is asked from the delegate with the scaled font already in the option. With
        // the list's own font the card would be too low for the larger letters.
        op.rect = QRect(0, 0, ancho, lista->itemDelegate()->sizeHint(op, i).height());
        // A paint device that keeps each run of text with its origin and font. The check can then
        // measure words instead of comparing pixels.
        TextosPintados hoja(op.rect.size());
        QPainter pintor(&hoja);
        lista->itemDelegate()->paint(&pintor, op, i);
        pintor.end();
        // QRect::right() is left + width - 1, so a card 900 wide has its last pixel at 899 and its
        // inner edge at 887, after a margin of 12.
        const int borde = op.rect.right() - 12;
        QStringList fuera;
        // A run ends at its origin plus its advance, measured in the font it was drawn with, as
        // the runs on a card differ in size. One pixel is allowed for rounding: at a width of 900
        // a run may end at 888.
        for (const TextoPintado& c : hoja.corridas())
            if (c.origen.x() + QFontMetricsF(c.fuente).horizontalAdvance(c.texto) > borde + 1)
                fuera << QStringLiteral("«%1» to %2").arg(c.texto).arg(c.origen.x() + QFontMetricsF(c.fuente).horizontalAdvance(c.texto));
        QVERIFY2(fuera.isEmpty(), qPrintable(fuera.join(QStringLiteral("; ")) + QStringLiteral(" past ") + QString::number(borde)));
        // Only the 900 case passes this. In the narrow ones the texts may end in an ellipsis, so
        // looking for them whole would fail rightly drawn cards.
        if (ancho > 600) {
            QVERIFY(hoja.textos().contains(QStringLiteral("Necesita a una persona")));
            QVERIFY(hoja.textos().contains(haceCuanto(QStringLiteral("2026-11-24T08:40:00+01:00"))));
        }
    }

    // A reload whose groups no longer hold the chosen one, while two or more remain: the chips stay,
    // and the filter goes back to "Todo" rather than showing an empty inbox over items that wait.
    void grupoQueSeVaVuelveATodo()
    {
        abrir(respuestaEquipo(todasLasBandejas()));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-1")));
        p->control<QPushButton>(QStringLiteral("bandeja-chip-1"))->click();
        QTRY_COMPARE(pagina()->grupo(), QStringLiteral("Presupuestos"));
        // Three groups remain and none is Presupuestos, so the chips stay in place and the choice
        // has to be dropped for another reason than in unGrupoVuelveATodo.
        p->servidor().responderApi("GET", "/equipo/bandeja",
                                   Guion::json(respuestaEquipo(Json::array({itemEquipo("web", 1), itemEquipo("email", 2),
                                                                            itemEquipo("whatsapp", 3)}))));
        QVERIFY_BIEN(terminar(pagina()->cargador()->recargar()));
        QVERIFY(darVueltas(2));
        QVERIFY(!pagina()->grupo());
        QCOMPARE(mostrados(), (QStringList{"1", "2", "3"}));
        QVERIFY(!p->control(QStringLiteral("bandeja-vacia")));
        // The order follows the new answer: the e-mail now comes before WhatsApp, the reverse of
        // the full list.
        QCOMPARE(chips(), (QStringList{"Todo (3)", "Web (1)", "Correo (1)", "WhatsApp (1)"}));
        QVERIFY(p->control<QPushButton>(QStringLiteral("bandeja-chip-todo"))->isChecked());
        // Position 1 was Presupuestos and is now Correo. The check mark must not pass to whichever
        // group takes the old position.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!p->control<QPushButton>(QStringLiteral("bandeja-chip-%1").arg(i))->isChecked());
    }

    void sinChips_data()
    {
        // The items carry only an origin and an id, so these cases also show that the page opens
        // without texts or dates. What decides is the number of groups, not of origins: a quote
        // and a service are two origins in one group.
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("vacia");
        QTest::addColumn<bool>("nota");
        QTest::newRow("un grupo") << R"({"ok":true,"items":[{"origen":"web","id":1},{"origen":"web","id":2}]})" << false << false;
        QTest::newRow("un grupo de dos orígenes") << R"({"ok":true,"items":[{"origen":"presupuesto","id":1},{"origen":"servicio","id":2}]})"
                                                 << false << false;
        QTest::newRow("un origen desconocido") << R"({"ok":true,"items":[{"origen":"telegram","id":1},{"origen":"telegram","id":2}]})"
                                              << false << false;
        // The two empty answers differ only in externo_ok. When it is false the note appears in
        // addition to the empty state and does not replace it.
        QTest::newRow("vacía") << R"({"ok":true,"items":[],"externo_ok":true})" << true << false;
        QTest::newRow("fuera no responde") << R"({"ok":true,"items":[],"externo_ok":false})" << true << true;
    }
    void sinChips()
    {
        QFETCH(QString, respuesta);
        QFETCH(bool, vacia);
        QFETCH(bool, nota);
        abrir(json::leer(respuesta.toUtf8()));
        QVERIFY(chips().isEmpty());
        // The row itself must be absent, not just left without chips.
        QVERIFY(!p->control(QStringLiteral("bandeja-chips")));
        QCOMPARE(bool(p->control(QStringLiteral("bandeja-vacia"))), vacia);
        QCOMPARE(bool(p->control(QStringLiteral("bandeja-externo"))), nota);
    }

    // What each origin opens, and one reload once it closes, also when nothing was done.
    void abrirYRecargar_data()
    {
        // An empty page name stands for the reply sheet. A quote opens PeticionPagina like a
        // request does, with its own id, and each page is told that the team opens it.
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("args");
        QTest::newRow("petición") << 0 << "PeticionPagina" << R"({"id":601,"equipo":true})";
        QTest::newRow("presupuesto") << 1 << "PeticionPagina" << R"({"id":602,"equipo":true})";
        QTest::newRow("servicio") << 2 << "ServicioPagina" << R"({"id":103,"equipo":true})";
        QTest::newRow("web") << 3 << "" << "";
        QTest::newRow("otro origen") << 6 << "" << "";
    }
    void abrirYRecargar()
    {
        QFETCH(int, fila);
        QFETCH(QString, pagina);
        QFETCH(QString, args);
        abrir(respuestaEquipo(todasLasBandejas()));
        if (pagina.isEmpty()) {
            QVERIFY(hoja(fila));
            QCOMPARE(p->cerrarDialogos(), 1);
        } else {
            // The fetched column named pagina hides the method of the same name, hence this->.
            this->pagina()->abrirFila(fila);
            QTRY_COMPARE(falsas->abiertas().size(), 1);
            QCOMPARE(falsas->abiertas().first().nombre, pagina);
            // The expected text is parsed and written out again, so its spacing does not matter.
            QCOMPARE(falsas->abiertas().first().args.dump(), json::leer(args.toUtf8()).dump());
            QVERIFY(p->entorno().esperarCalma());
            // Still 1 while the opened page is there: it is closing the page that causes the
            // reload, not opening it.
            QCOMPARE(cargas(), 1);
            falsas->abiertas().first().pagina->cerrar();
        }
        QTRY_COMPARE(cargas(), 2);
        QVERIFY(p->entorno().esperarCalma());
        // Reaching 2 is not enough, since a second reload could follow. Counting again after the
        // calm proves there was just one.
        QCOMPARE(cargas(), 2);
    }

    // Each action of the sheet: its path and body, in order; closing ones close the sheet and reload.
    void acciones_data()
    {
        // The row, the button pressed, the path and exact body expected, and whether the sheet
        // closes afterwards. Web items have their id in the path; the other origins share /externa
        // and name their origin and id in the body. The id keeps the type it came with: 34655 goes
        // as a number, "m-8" as a text.
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("web: enviar") << 3 << "bandeja-enviar" << "/equipo/bandeja/web/w-1"
                                     << R"({"accion":"responder","texto":"Buenos días"})" << true;
        // The same button sends "leido" for a web item and "atendido" for the other origins that
        // have it here.
        QTest::newRow("web: leído") << 3 << "bandeja-cerrar-item" << "/equipo/bandeja/web/w-1" << R"({"accion":"leido"})" << true;
        QTest::newRow("whatsapp: enviar") << 4 << "bandeja-enviar" << "/equipo/bandeja/externa"
                                          << R"({"origen":"whatsapp","id":34655,"accion":"enviar","texto":"Buenos días"})" << true;
        // The one action that leaves the sheet open, as its result is a new draft to be read in
        // it.
        QTest::newRow("whatsapp: borrador") << 4 << "bandeja-borrador" << "/equipo/bandeja/externa"
                                            << R"({"origen":"whatsapp","id":34655,"accion":"borrador"})" << false;
        QTest::newRow("whatsapp: descartar") << 4 << "bandeja-descartar" << "/equipo/bandeja/externa"
                                             << R"({"origen":"whatsapp","id":34655,"accion":"descartar"})" << true;
        QTest::newRow("correo: atendido") << 5 << "bandeja-cerrar-item" << "/equipo/bandeja/externa"
                                          << R"({"origen":"email","id":"m-8","accion":"atendido"})" << true;
        QTest::newRow("otro: atendido") << 6 << "bandeja-cerrar-item" << "/equipo/bandeja/externa"
                                        << R"({"origen":"telegram","id":"t-1","accion":"atendido"})" << true;
    }
    void acciones()
    {
        QFETCH(int, fila);
        QFETCH(QString, boton);
        QFETCH(QString, ruta);
        QFETCH(QString, cuerpo);
        QFETCH(bool, cierra);
        abrir(respuestaEquipo(todasLasBandejas()));
        // The same answer serves each row. The closing actions get a "borrador" as well, and must
        // close all the same.
        p->servidor().responderApi("POST", ruta, Guion::json({{"ok", true}, {"borrador", "Nuevo borrador"}}));
        QDialog* h = hoja(fila);
        QVERIFY(h);
        // The e-mail's sheet has no reply field, so its absence is allowed. The spaces typed
        // around the text must be gone from the body, where "Buenos días" is expected.
        if (auto* campo = p->control<QPlainTextEdit>(QStringLiteral("bandeja-respuesta"), h))
            campo->setPlainText(QStringLiteral("  Buenos días "));
        p->control<QPushButton>(boton, h)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", ruta).size(), 1);
        // Compared byte by byte: the order of the keys and the types of the values count, not just
        // their meaning.
        QCOMPARE(p->servidor().recibidasDe("POST", ruta).first().cuerpo, cuerpo.toUtf8());
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        if (cierra) {
            QTRY_VERIFY(!p->dialogo(QStringLiteral("bandeja-responder")));
            QTRY_COMPARE(cargas(), 2);
        } else {
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(p->dialogo(QStringLiteral("bandeja-responder")));
            // The new draft takes the place of what had been typed, and the inbox is not loaded
            // again.
            QCOMPARE(p->control<QPlainTextEdit>(QStringLiteral("bandeja-respuesta"), h)->toPlainText(), QStringLiteral("Nuevo borrador"));
            QCOMPARE(cargas(), 1);
        }
    }

    // The server's own words replace "Hecho." when it sends them.
    void mensajeDelServidor()
    {
        abrir(respuestaEquipo(todasLasBandejas()));
        p->servidor().responderApi("POST", "/equipo/bandeja/externa", Guion::json({{"ok", true}, {"message", "Marcado como atendido."}}));
        QDialog* h = hoja(5);
        p->control<QPushButton>(QStringLiteral("bandeja-cerrar-item"), h)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Marcado como atendido."));
        QTRY_VERIFY(!p->dialogo(QStringLiteral("bandeja-responder")));
    }

    // What each kind of item offers.
    void contenidoDeLaHoja()
    {
        abrir(respuestaEquipo(todasLasBandejas()));
        QDialog* web = hoja(3);
        QVERIFY(p->control(QStringLiteral("bandeja-whatsapp"), web));
        QVERIFY(p->control(QStringLiteral("bandeja-correo"), web));
        QVERIFY(!p->control(QStringLiteral("bandeja-borrador"), web));
        QVERIFY(!p->control(QStringLiteral("bandeja-descartar"), web));
        // Each sheet is closed and its reload awaited before the next one opens. That keeps hoja
        // from finding the old dialog, and from opening a row while the list is being replaced.
        p->cerrarDialogos();
        QTRY_COMPARE(cargas(), 2);
        QDialog* wa = hoja(4);
        QCOMPARE(p->control<QPlainTextEdit>(QStringLiteral("bandeja-respuesta"), wa)->toPlainText(), QStringLiteral("Borrador"));
        // A short draft: three lines high, growing with what is written, up to ten; the field ends in its
        // dictation button, inside its border.
        auto* respuesta = p->control<QPlainTextEdit>(QStringLiteral("bandeja-respuesta"), wa);
        QTRY_VERIFY2(pruebas::dictadoDentro(respuesta).isEmpty(), qPrintable(pruebas::dictadoDentro(respuesta)));
        // The draft is a single word, so this is the minimum height. Five lines give five; "x" and
        // a line break 14 times make 15 lines, counting the empty last one, and stop at ten.
        QTRY_COMPARE(respuesta->height(), altoDeLineas(respuesta, 3));
        respuesta->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
        QTRY_COMPARE(respuesta->height(), altoDeLineas(respuesta, 5));
        respuesta->setPlainText(QString(QStringLiteral("x\n")).repeated(14));
        QTRY_COMPARE(respuesta->height(), altoDeLineas(respuesta, 10));
        QVERIFY(p->control(QStringLiteral("bandeja-descartar"), wa));
        QVERIFY(!p->control(QStringLiteral("bandeja-correo"), wa));
        QVERIFY(p->control(QStringLiteral("bandeja-llamar"), wa));
        // The composer's label stands apart from the contact buttons above it.
        const QWidget* llamar = p->control(QStringLiteral("bandeja-llamar"), wa);
        const QLabel* rotulo = nullptr;
        // The label is looked up by its text, so changing that wording also means changing it
        // here.
        for (const QLabel* l : wa->findChildren<QLabel*>())
            if (l->text() == QLatin1String("Respuesta por WhatsApp"))
                rotulo = l;
        QVERIFY(rotulo);
        // The gap runs from the button's lower edge to the label's top, both in the sheet's
        // coordinates because the two may have different parents. It is waited for, as the layout
        // may not be settled when the sheet appears.
        QTRY_VERIFY2(rotulo->mapTo(wa, QPoint(0, 0)).y() - llamar->mapTo(wa, QPoint(0, llamar->height())).y() >= 8,
                     qPrintable(QString::number(rotulo->mapTo(wa, QPoint(0, 0)).y() - llamar->mapTo(wa, QPoint(0, llamar->height())).y())));
        p->cerrarDialogos();
        QTRY_COMPARE(cargas(), 3);
        // An e-mail item has no composer; its sender's address stays one recipient.
        QDialog* correo = hoja(5);
        QVERIFY(!p->control(QStringLiteral("bandeja-respuesta"), correo));
        p->control<QPushButton>(QStringLiteral("bandeja-correo"), correo)->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        // The sender's address has a "?" and an "&" in it. Read back decoded, the path must hold
        // all of it, which means both were encoded and started no query. The one query item
        // counted next is therefore not from the address, which would have brought its own subject
        // and body.
        QCOMPARE(p->falsos().enlaces.first().path(QUrl::FullyDecoded), QStringLiteral("x@y.es?subject=otro&body=z"));
        QCOMPARE(QUrlQuery(p->falsos().enlaces.first()).queryItems().size(), 1);
    }

    // A reply under two characters is refused; a failed send keeps the sheet and its text.
    void enviarRechazado()
    {
        abrir(respuestaEquipo(todasLasBandejas()));
        QDialog* h = hoja(3);
        auto* campo = p->control<QPlainTextEdit>(QStringLiteral("bandeja-respuesta"), h);
        // One letter between spaces: three characters typed, one once trimmed, so it is below the
        // minimum of two.
        campo->setPlainText(QStringLiteral(" x "));
        p->control<QPushButton>(QStringLiteral("bandeja-enviar"), h)->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Escribe la respuesta."));
        QVERIFY(p->entorno().esperarCalma());
        // Looked at after the calm, so that a request sent late would be seen too.
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/bandeja/web/w-1")).isEmpty());
        // The time limits scaled down: a send that hangs ends as the no-connection failure.
        p->api()->escalaLimites = 0.01;
        p->servidor().responderApi("POST", "/equipo/bandeja/web/w-1", Guion::colgado());
        campo->setPlainText(QStringLiteral("Buenos días"));
        p->control<QPushButton>(QStringLiteral("bandeja-enviar"), h)->click();
        QTRY_VERIFY(p->aviso().startsWith(QStringLiteral("Sin conexión")));
        QVERIFY(p->dialogo(QStringLiteral("bandeja-responder")));
        // The same field pointer is read as before the failure: the text stays in the field it was
        // typed in.
        QCOMPARE(campo->toPlainText(), QStringLiteral("Buenos días"));
    }

    // A sheet closed while its send hangs goes quietly, and the inbox reloads.
    void hojaCerradaMientrasEnvia()
    {
        // Row 4 is used because its draft already fills the reply, so the send button works
        // without typing.
        abrir(respuestaEquipo(todasLasBandejas()));
        p->servidor().responderApi("POST", "/equipo/bandeja/externa", Guion::colgado());
        QDialog* h = hoja(4);
        p->control<QPushButton>(QStringLiteral("bandeja-enviar"), h)->click();
        // The request must have reached the server before the sheet is closed; otherwise the test
        // would not cover a send under way.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/bandeja/externa")).size(), 1);
        QCOMPARE(p->cerrarDialogos(), 1);
        QTRY_COMPARE(cargas(), 2);
        // The whole screen must also close properly while that request still has no answer.
        QVERIFY(p->cerrar());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(PruebaBandeja)
#include "prueba_bandeja.moc"
