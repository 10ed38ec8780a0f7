/*
 * Tests the model map, the item's sheet and the model picker at two levels. Free functions for
 * formatting, filtering and grouping are called directly with small tables of JSON. The pages run
 * against a scripted server that init() prepares with the map for GET and a plain success for
 * POST; a test that needs another answer registers its own over it. Sheets are opened straight
 * from an element of the fixture, without passing through the map, and their changes are checked
 * through the exact bodies the server received.
 */
#include <QtTest>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/asistente/ficha_ia.h"
#include "pantallas/asistente/modelos_ia.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/interruptor.h"

namespace {

// The entries differ in what they lack. "correo" has a group key and a group name, "resumen" only
// the key, "nuevo" only the name and no "usa". Among the agents, one has a listed zone, one a zone
// that isn't listed and one none at all, along with an unknown bridge. Only llama says it is free,
// and haiku says nothing either way. Tests index these lists by position, so new entries belong at
// the end.
Json mapaDePrueba()
{
    return Json::parse(R"({
      "resumen": {"llamadas_30d": 1200, "coste_30d_usd": 3.456, "de_pago": 2},
      "procesos": [
        {"tipo": "proceso", "clave": "correo", "nombre": "Clasificar correo", "grupo": "g1", "grupo_nombre": "Bandeja",
         "usa": {"proveedor": "Local", "modelo": "llama", "gratis": true}, "consumo": {"llamadas": 40, "coste_usd": 0}},
        {"tipo": "proceso", "clave": "resumen", "nombre": "Resumen diario", "grupo": "g2", "que": "Resume el Camión de reparto",
         "usa": {"proveedor": "Anthropic", "modelo": "sonnet", "gratis": false}, "regla": {"reserva_proveedor": "Local", "reserva_modelo": "llama"},
         "consumo": {"llamadas": 3, "coste_usd": 0.004},
         "programado": {"comando": "resumen.py", "horario": "cada día a las 8", "activo": true}},
        {"tipo": "proceso", "clave": "nuevo", "nombre": "Sin estrenar", "grupo_nombre": "Bandeja"}
      ],
      "agentes": [
        {"tipo": "agente", "id": 17, "clave": "nerea", "nombre": "Nerea", "zona": "lev", "coordinador": true, "activo": true,
         "usa": {"proveedor": "Anthropic", "gratis": false}, "puente": "claude", "latido_minutos": 15},
        {"tipo": "agente", "id": 18, "clave": "teo", "nombre": "Teo", "zona": "perdida", "activo": false},
        {"tipo": "agente", "id": 19, "clave": "solo", "nombre": "Suelto", "puente": "raro"}
      ],
      "zonas": [{"tipo": "zona", "clave": "lev", "nombre": "Levante", "agentes": 2, "coordinador": "Nerea"}],
      "funciones": [{"tipo": "funcion", "clave": "redes", "nombre": "Escribir posts", "de_agentes": true, "regla": {}}],
      "modelos": [
        {"proveedor": "Anthropic", "modelo": "sonnet", "nombre": "Claude Sonnet", "gratis": false, "entrada_m": 3},
        {"proveedor": "Local", "modelo": "llama", "nombre": "Llama", "gratis": true},
        {"proveedor": "Anthropic", "modelo": "haiku", "nombre": "Claude Haiku", "entrada_m": 0.8}
      ],
      "puente_opciones": {"claude": "Claude de escritorio", "opencode": "OpenCode"}
    })");
}

// Flattens the list into one string per row, titles marked with "# " and items given by their key,
// so grouping, order and the counts in the titles are checked in a single comparison.
QStringList filasDe(const ModeloMapaIA* m)
{
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i)
        r << (m->index(i).data(ModeloMapaIA::EsTitulo).toBool() ? QStringLiteral("# ") + m->index(i).data().toString()
                                                                  : m->index(i).data(ModeloMapaIA::Clave).toString());
    return r;
}

} // namespace

// The AI model map and the item's sheet: the two filters and the grouping as tables, the body of each
// change and its question, the automatic opening of an agent, and pages closed mid-request.
class PruebaModelosIA : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    // What the sheet handed back when it closed; empty while it is still open. It is shared with
    // the coroutine that waits for the sheet, so a late write lands in memory that still exists,
    // even if another sheet has been opened since.
    std::shared_ptr<std::optional<Json>> resultadoFicha;

    ModelosIAPagina* abrirMapa(const Json& args = Json::object())
    {
        auto* pagina = qobject_cast<ModelosIAPagina*>(p->abrir(QStringLiteral("ModelosIAPagina"), args, PantallaPrueba::equipo()));
        // As a timeout only warns, the caller gets the page either way and its own checks are what
        // fail.
        if (!QTest::qWaitFor([pagina] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("el mapa no cargó");
        return pagina;
    }
    // Puts a sheet on top of a placeholder page and listens for its result. The sheet gets the
    // element to show and the whole map, where it finds the models and the bridge options.
    FichaIAPagina* abrirFicha(const Json& elemento)
    {
        auto* ficha = new FichaIAPagina(p->api(), elemento, mapaDePrueba());
        // The placeholder must be open before the coroutine starts, because p->pagina() is the
        // context the sheet is opened from.
        p->abrir(QStringLiteral("Nada"), {}, PantallaPrueba::equipo());
        resultadoFicha = std::make_shared<std::optional<Json>>();
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine's frame, while captures would stay in the temporary lambda, which is
        // gone once this statement ends and the coroutine is still suspended.
        lanzar([](QWidget* ctx, Pagina* f, std::shared_ptr<std::optional<Json>> r) -> QCoro::Task<> {
            QCoro::Task<Json> ida = ir(ctx, f);
            *r = co_await std::move(ida);
        }(p->pagina(), ficha, resultadoFicha));
        return ficha;
    }
    QList<Recibida> cambios() const { return p->servidor().recibidasDe("POST", QStringLiteral("/ecosistema/mapa-ia")); }
    // If the dialog never appears, QTRY_VERIFY returns from this helper only; the test goes on and
    // fails at its next check.
    void responderDialogo(bool si)
    {
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(si ? QStringLiteral("si") : QStringLiteral("no"))->click();
    }

private Q_SLOTS:
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        p->servidor().responderApi("GET", "/ecosistema/mapa-ia", Guion::json(mapaDePrueba()));
        // This answer carries no "ficha", so after a successful change the sheet keeps showing the
        // element it had. Several tests below depend on that.
        p->servidor().responderApi("POST", "/ecosistema/mapa-ia", Guion::json({{"ok", true}}));
    }
    void cleanup()
    {
        p->cerrarDialogos();
        QVERIFY(p->soltar());
        p.reset();
    }

    // "Gratis" and "De pago" are 11 logical pixels, bold, as every size of the theme, so the pill
    // stays smaller than the 13-pixel lines beside it.
    void chipDeOnce()
    {
        const TemaPrueba tema(false);
        for (const bool gratis : {true, false}) {
            // The chip is made without a parent, so the test has to delete it.
            const std::unique_ptr<QWidget> chip(chipGratis(gratis));
            // The expected height comes from the theme's font at run time, plus 4 pixels, so it
            // holds whatever font the machine has.
            QCOMPARE(chip->sizeHint().height(), QFontMetrics(fuenteTema(11, QFont::Bold)).height() + 4);
        }
    }

    void formatos()
    {
        QCOMPARE(dolaresIA(1.5), QStringLiteral("1,50\u00A0$"));
        // Amounts are rounded to two decimals, so a small cost reads as zero, the same as a null
        // one. The larger amount below shows that thousands get no separator.
        QCOMPARE(dolaresIA(0.004), QStringLiteral("0,00\u00A0$"));
        QCOMPARE(dolaresIA(nullptr), QStringLiteral("0,00\u00A0$"));
        QCOMPARE(dolaresIA(12345.678), QStringLiteral("12345,68\u00A0$"));
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(dolaresIA(1.5), QStringLiteral("1,50\u00A0$"));
        // The language is global, not part of PantallaPrueba, so it is put back by hand for the
        // tests that follow.
        Idioma::poner(QStringLiteral("es"));
        QCOMPARE(usaIA(Json::object()), QStringLiteral("Sin llamadas todavía"));
        // A provider without a model still counts as use and names the default; only an empty
        // object reads as no calls.
        QCOMPARE(usaIA({{"proveedor", "Local"}}), QStringLiteral("Local · modelo por defecto"));
        QCOMPARE(usaIA({{"proveedor", "Local"}, {"modelo", "llama"}}), QStringLiteral("Local · llama"));
    }

    void filtro_data()
    {
        QTest::addColumn<QByteArray>("elemento");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<bool>("soloPago");
        QTest::addColumn<bool>("pasa");
        const QByteArray pago = R"({"nombre":"Resumen","clave":"r","que":"Camión","usa":{"modelo":"Sonnet","gratis":false}})";
        const QByteArray sinGratis = R"({"nombre":"X","usa":{"proveedor":"A"}})";
        QTest::newRow("sin búsqueda") << QByteArray(R"({"nombre":"x"})") << "" << false << true;
        QTest::newRow("sin usa, solo de pago") << QByteArray(R"({"nombre":"x"})") << "" << true << false;
        // Paid needs "gratis" to be present and false. An element that doesn't say is left out
        // when only paid ones are wanted.
        QTest::newRow("gratis ausente no es de pago") << sinGratis << "" << true << false;
        QTest::newRow("de pago") << pago << "" << true << true;
        QTest::newRow("sin acentos ni mayúsculas") << pago << "camion" << false << true;
        QTest::newRow("por modelo") << pago << "sonnet" << false << true;
        // The search text puts the name before the key with a space between them, so "resumen r"
        // matches across the two fields.
        QTest::newRow("por clave y nombre juntos") << pago << "resumen r" << false << true;
        QTest::newRow("no está") << pago << "haiku" << false << false;
        QTest::newRow("zona") << QByteArray(R"({"nombre":"Teo","zona":"Levante"})") << "levante" << false << true;
    }
    void filtro()
    {
        QFETCH(QByteArray, elemento);
        QFETCH(QString, busqueda);
        QFETCH(bool, soloPago);
        QFETCH(bool, pasa);
        const Json e = Json::parse(elemento.toStdString());
        // The search must arrive trimmed and without accents, as pasaFiltroIA() is given it ready
        // to compare; "camion" matches "Camión" because both sides were folded beforehand.
        QCOMPARE(pasaFiltroIA(e, textoBusquedaIA(e), sinAcentos(busqueda.trimmed()), soloPago), pasa);
    }

    void filtroDelSelector_data()
    {
        QTest::addColumn<QByteArray>("modelo");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<bool>("soloGratis");
        QTest::addColumn<bool>("pasa");
        // The mirror of the map's filter: here a missing "gratis" is not free. A model that
        // doesn't say is therefore left out by this switch, and an element that doesn't say by the
        // paid one.
        QTest::newRow("gratis ausente no es gratis") << QByteArray(R"({"modelo":"a"})") << "" << true << false;
        QTest::newRow("gratis") << QByteArray(R"({"modelo":"a","gratis":true})") << "" << true << true;
        QTest::newRow("mayúsculas") << QByteArray(R"({"proveedor":"Anthropic","modelo":"x"})") << "ANTHROP" << false << true;
        // The picker ignores case but not accents, unlike the map's search, so the same word gives
        // opposite results in the two places.
        QTest::newRow("acentos no se pliegan") << QByteArray(R"({"nombre":"Camión"})") << "camion" << false << false;
        QTest::newRow("por nombre") << QByteArray(R"({"nombre":"Claude Haiku"})") << "haiku" << false << true;
    }
    void filtroDelSelector()
    {
        QFETCH(QByteArray, modelo);
        QFETCH(QString, busqueda);
        QFETCH(bool, soloGratis);
        QFETCH(bool, pasa);
        // The search is passed as typed: lower-casing happens inside, as the "ANTHROP" row shows.
        QCOMPARE(pasaModeloIA(Json::parse(modelo.toStdString()), busqueda, soloGratis), pasa);
    }

    void grupos()
    {
        const Json m = mapaDePrueba();
        // The group's name wins over its key, and the next line shows the key used when there is
        // no name.
        QCOMPARE(grupoProcesoIA(m["procesos"][0]), QStringLiteral("Bandeja"));
        QCOMPARE(grupoProcesoIA(m["procesos"][1]), QStringLiteral("g2"));
        QCOMPARE(grupoAgenteIA(m["agentes"][0], m["zonas"]), QStringLiteral("Levante"));
        // A zone missing from the list is shown by its raw key, so the agent still appears under
        // some title; only an agent with no zone goes to "Sin zona".
        QCOMPARE(grupoAgenteIA(m["agentes"][1], m["zonas"]), QStringLiteral("perdida"));
        QCOMPARE(grupoAgenteIA(m["agentes"][2], m["zonas"]), QStringLiteral("Sin zona"));
        // Row i belongs to label i. Groups keep the order in which labels first appear, not the
        // alphabetical one, so this gives b with rows 0 and 2, then a with 1, then c with 3.
        const std::vector<GrupoIA> g = agruparIA({0, 1, 2, 3}, {"b", "a", "b", "c"});
        QCOMPARE(g.size(), size_t(3));
        QCOMPARE(g[0].etiqueta, QStringLiteral("b"));
        QCOMPARE(g[0].filas, (std::vector<int>{0, 2}));
        QCOMPARE(g[2].etiqueta, QStringLiteral("c"));
    }

    // The tabs, the shared search and switch, and the empty state of the grouped tabs only.
    void pestanas()
    {
        auto* pagina = abrirMapa();
        QVERIFY(pagina);
        // Three processes become five rows. "nuevo" comes last in the data but moves up beside
        // "correo", since both share the label "Bandeja".
        QTRY_COMPARE(filasDe(pagina->modelo()),
                     (QStringList{"# Bandeja · 2", "ia-proceso-correo", "ia-proceso-nuevo", "# g2 · 1", "ia-proceso-resumen"}));
        // Titles take up rows too, so "nuevo" is at index 2 and "resumen" at 4.
        const QModelIndex nuevo = pagina->modelo()->index(2);
        QCOMPARE(nuevo.data(ModeloMapaIA::Subtitulo).toString(), QStringLiteral("Sin llamadas todavía"));
        // With no "usa" the row is marked as free, although the paid filter and the picker treat a
        // missing "gratis" in their own way.
        QVERIFY(nuevo.data(ModeloMapaIA::Gratis).toBool());
        // The "(regla)" mark appears because this process has a rule, and its cost of 0.004 rounds
        // to 0,00.
        QCOMPARE(pagina->modelo()->index(4).data(ModeloMapaIA::Subtitulo).toString(),
                 QStringLiteral("Anthropic · sonnet (regla)\n3 llamadas en 30 días · 0,00\u00A0$"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("ia-resumen"))->text(),
                 QStringLiteral("1200 llamadas en 30 días · 3,46\u00A0$ · 2 usan un modelo de pago"));

        pagina->elegirPestana(ModelosIAPagina::Agentes);
        QCOMPARE(filasDe(pagina->modelo()), (QStringList{"# Levante · 1", "ia-agente-nerea", "# perdida · 1", "ia-agente-teo",
                                                          "# Sin zona · 1", "ia-agente-solo"}));
        // The spaces are trimmed before searching, and what is left matches no agent, which brings
        // up the empty state.
        p->control<QLineEdit>(QStringLiteral("ia-buscar"))->setText(QStringLiteral("  zzz "));
        QTRY_VERIFY(p->control(QStringLiteral("ia-nada")));
        pagina->elegirPestana(ModelosIAPagina::Zonas);
        // The search typed in the other tab applies here as well and empties the list, yet this
        // tab has no empty state of its own.
        QCOMPARE(pagina->modelo()->rowCount(), 0);
        QVERIFY(!p->control(QStringLiteral("ia-nada")));
        p->control<QLineEdit>(QStringLiteral("ia-buscar"))->clear();
        p->control<Interruptor>(QStringLiteral("ia-solo-pago"))->click();
        pagina->elegirPestana(ModelosIAPagina::Procesos);
        // Only "resumen" is explicitly paid: "correo" is free and "nuevo" has no use recorded. The
        // title counts the rows left after filtering, so it reads 1.
        QCOMPARE(filasDe(pagina->modelo()), (QStringList{"# g2 · 1", "ia-proceso-resumen"}));
        // A reload keeps the search, the switch and the tab.
        QCoro::Task<> recarga = pagina->cargador()->recargar();
        auto fin = terminar(std::move(recarga));
        QVERIFY(fin.bien());
        QCOMPARE(filasDe(pagina->modelo()), (QStringList{"# g2 · 1", "ia-proceso-resumen"}));
    }

    // Each group's rows share one card: the slice each row draws (where the card opens and closes),
    // and the card's colour beside a row but not beside a group's title; light, dark and back.
    void gruposEnTarjetas()
    {
        const TemaPrueba tema(false);
        auto* pagina = abrirMapa();
        QVERIFY(pagina);
        QTRY_COMPARE(pagina->modelo()->rowCount(), 5);
        QList<int> tramos;
        for (int i = 0; i < 5; ++i)
            tramos << pagina->modelo()->index(i).data(ModeloMapaIA::Tramo).toInt();
        // 0 is a title, 1 the row that opens a card, 2 the one that closes it and 3 a row alone in
        // its card. "Bandeja" gives 0, 1, 2 and "g2" gives 0, 3.
        QCOMPARE(tramos, (QList<int>{0, 1, 2, 0, 3}));
        auto* vista = p->control<QListView>(QStringLiteral("ia-lista"));
        QVERIFY(vista);
        // Going back to light after dark shows whether anything drawn or cached for the earlier
        // theme is left behind.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            // The viewport is grabbed, not the view, because visualRect() answers in viewport
            // coordinates. The grab paints at once, so no wait is needed after changing the theme.
            const QImage imagen = vista->viewport()->grab().toImage();
            // Samples one pixel 16 in from the row's left edge at mid height; beside a title that
            // point falls on the background, not on a card.
            auto junto = [&](int fila) {
                const QRect r = vista->visualRect(pagina->modelo()->index(fila));
                return imagen.pixelColor(r.left() + 16, r.center().y());
            };
            const char* que = oscuro ? "oscuro" : "claro";
            QVERIFY2(junto(1) == temaActual().tarjeta, que);
            QVERIFY2(junto(2) == temaActual().tarjeta, que);
            QVERIFY2(junto(0) != temaActual().tarjeta, que);
        }
    }

    // With an agent id, its sheet opens once after the first build, and never on a reload.
    void aperturaAutomatica()
    {
        auto* pagina = abrirMapa({{"agenteId", 18}});
        QTRY_VERIFY(qobject_cast<FichaIAPagina*>(p->arriba()));
        auto* ficha = qobject_cast<FichaIAPagina*>(p->arriba());
        QCOMPARE(json::texto(ficha->elemento(), "nombre"), QStringLiteral("Teo"));
        ficha->alVolver();
        // QCOMPARE needs both sides to have the same type, hence the cast to the base page.
        QTRY_COMPARE(p->arriba(), static_cast<Pagina*>(pagina));
        QCoro::Task<> recarga = pagina->cargador()->recargar();
        QVERIFY(terminar(std::move(recarga)).bien());
        // Nothing is expected to happen, so the test has to let things settle; checking straight
        // away would pass before a second sheet had time to open.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->arriba(), static_cast<Pagina*>(pagina));
    }

    void agenteQueNoEsta()
    {
        auto* pagina = abrirMapa({{"agenteId", 99}});
        // An unknown id opens nothing and leaves the map on top, which can only be seen once the
        // page has gone quiet.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(p->arriba(), static_cast<Pagina*>(pagina));
    }

    // The body of each kind of change: tipo, clave (an agent's id), then the change's keys.
    void cambiosSinPregunta()
    {
        const Json m = mapaDePrueba();
        auto* ficha = abrirFicha(m["agentes"][0]);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-pausa-agente")));
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-agente")));
        QTRY_COMPARE(cambios().size(), 1);
        // For an agent, "clave" carries the numeric id as text, "17", and not its own key "nerea".
        // Nerea was active, so the button asks for the opposite.
        QCOMPARE(cambios()[0].cuerpo, QByteArray(R"({"tipo":"agente","clave":"17","activo":false})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Agente en pausa."));
        QVERIFY(ficha->cambiado());
        QVERIFY(p->dialogos().isEmpty());

        // The answer's item replaces the one shown.
        p->servidor().responderApi("POST", "/ecosistema/mapa-ia",
                                   Guion::json({{"ficha", {{"tipo", "agente"}, {"id", 17}, {"nombre", "Nerea"}, {"activo", false}}}}));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-pausa-agente")));
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-agente")));
        QTRY_COMPARE(cambios().size(), 2);
        // The same body as the first time: the first answer brought no item, so the sheet still
        // showed the agent as active.
        QCOMPARE(cambios()[1].cuerpo, QByteArray(R"({"tipo":"agente","clave":"17","activo":false})"));
        // This second answer did bring an item with "activo" false, so the button changes its text
        // and the next press sends true.
        QTRY_COMPARE(p->textoDe<QPushButton>(QStringLiteral("ia-pausa-agente")), QStringLiteral("Reactivar el agente"));
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-agente")));
        QTRY_COMPARE(cambios().size(), 3);
        QCOMPARE(cambios()[2].cuerpo, QByteArray(R"({"tipo":"agente","clave":"17","activo":true})"));
        QVERIFY(p->dialogos().isEmpty());
        ficha->alVolver();
        QTRY_VERIFY(resultadoFicha->has_value());
        // Going back ends the wait in abrirFicha(), and true tells the page underneath that
        // something was changed.
        QCOMPARE(**resultadoFicha, Json(true));
    }

    // Switching a schedule off and pausing a zone ask first; a cancelled question sends nothing.
    void cambiosConPregunta()
    {
        const Json m = mapaDePrueba();
        // This process is the one in the fixture with both a schedule and a rule, so one sheet
        // serves for the two questions.
        abrirFicha(m["procesos"][1]);
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("ia-programado")));
        p->control<Interruptor>(QStringLiteral("ia-programado"))->click();
        responderDialogo(false);
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(cambios().isEmpty());
        // The click had already moved the switch, so a cancelled question must also move it back
        // to on.
        QVERIFY(p->control<Interruptor>(QStringLiteral("ia-programado"))->isChecked());
        p->control<Interruptor>(QStringLiteral("ia-programado"))->click();
        responderDialogo(true);
        QTRY_COMPARE(cambios().size(), 1);
        QCOMPARE(cambios()[0].cuerpo, QByteArray(R"({"tipo":"proceso","clave":"resumen","programado_activo":false})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Apagado."));

        // The previous answer brought no item, so the rule is still shown and can be removed in
        // the same sheet.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-quitar-regla")));
        QVERIFY(p->pulsar(QStringLiteral("ia-quitar-regla")));
        responderDialogo(true);
        QTRY_COMPARE(cambios().size(), 2);
        QCOMPARE(cambios()[1].cuerpo, QByteArray(R"({"tipo":"proceso","clave":"resumen","quitar_regla":true})"));
    }

    void pausarZona()
    {
        abrirFicha(mapaDePrueba()["zonas"][0]);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-pausa-zona")));
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-zona")));
        responderDialogo(false);
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(cambios().isEmpty());
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-zona")));
        responderDialogo(true);
        QTRY_COMPARE(cambios().size(), 1);
        // A zone is sent by its key, unlike an agent. The fixture has no "pausada" for it, which
        // counts as running, so the press asks for true.
        QCOMPARE(cambios()[0].cuerpo, QByteArray(R"({"tipo":"zona","clave":"lev","pausada":true})"));
    }

    void deAgentesSinBotonesDeModelo()
    {
        abrirFicha(mapaDePrueba()["funciones"][0]);
        // Once this notice is there the sheet has been built, so the two missing buttons below are
        // really absent and not just late.
        QTRY_VERIFY(p->control(QStringLiteral("ia-de-agentes")));
        QVERIFY(!p->control(QStringLiteral("ia-cambiar-modelo")));
        QVERIFY(!p->control(QStringLiteral("ia-quitar-regla")));
    }

    // A model, then the reserve: "Sin reserva" and going back from the second picker send none.
    void cambiarModelo_data()
    {
        QTest::addColumn<int>("reserva"); // 0: "Sin reserva"; 1: back from the picker; 2: one chosen
        QTest::addColumn<QByteArray>("cuerpo");
        // This row and the next expect the same body: without a reserve its two keys are left out,
        // not sent empty.
        QTest::newRow("sin reserva") << 0 << QByteArray(R"({"tipo":"proceso","clave":"correo","proveedor":"Anthropic","modelo":"haiku"})");
        QTest::newRow("atrás en la reserva") << 1 << QByteArray(R"({"tipo":"proceso","clave":"correo","proveedor":"Anthropic","modelo":"haiku"})");
        QTest::newRow("con reserva") << 2
            << QByteArray(R"({"tipo":"proceso","clave":"correo","proveedor":"Anthropic","modelo":"haiku","reserva_proveedor":"Local","reserva_modelo":"llama"})");
    }
    void cambiarModelo()
    {
        QFETCH(int, reserva);
        QFETCH(QByteArray, cuerpo);
        abrirFicha(mapaDePrueba()["procesos"][0]);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-cambiar-modelo")));
        QVERIFY(p->pulsar(QStringLiteral("ia-cambiar-modelo")));
        QTRY_VERIFY(qobject_cast<ElegirModeloPagina*>(p->arriba()));
        QCOMPARE(p->arriba()->titulo(), QStringLiteral("Modelo de Clasificar correo"));
        // The free switch leaves the one model that says so.
        p->control<Interruptor>(QStringLiteral("modelo-solo-gratis"))->click();
        // Haiku has no "gratis" at all, so it disappears along with the paid one.
        QTRY_VERIFY(!p->control(QStringLiteral("modelo-Anthropic-haiku")));
        QTRY_VERIFY(p->control(QStringLiteral("modelo-Local-llama")));
        p->control<Interruptor>(QStringLiteral("modelo-solo-gratis"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("modelo-Anthropic-haiku")));
        QVERIFY(p->control<QLabel>(QStringLiteral("precio"), p->control(QStringLiteral("modelo-Anthropic-haiku"))));
        QTest::mouseClick(p->control(QStringLiteral("modelo-Anthropic-haiku")), Qt::LeftButton);
        // The question after choosing a model is whether to add a reserve; "no" is the answer for
        // "Sin reserva" and skips the second picker.
        responderDialogo(reserva != 0);
        if (reserva != 0) {
            QTRY_VERIFY(qobject_cast<ElegirModeloPagina*>(p->arriba()));
            QCOMPARE(p->arriba()->titulo(), QStringLiteral("Reserva de Clasificar correo"));
            if (reserva == 1) {
                // Leaving the second picker gives up the reserve only; the model already chosen is
                // still sent.
                p->arriba()->alVolver();
            } else {
                QTRY_VERIFY(p->control(QStringLiteral("modelo-Local-llama")));
                QTest::mouseClick(p->control(QStringLiteral("modelo-Local-llama")), Qt::LeftButton);
            }
        }
        // Model and reserve travel in a single change, sent once the reserve is settled, so the
        // count is 1 in the three cases.
        QTRY_COMPARE(cambios().size(), 1);
        QCOMPARE(cambios()[0].cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Modelo cambiado. Se usa desde su próxima llamada."));
    }

    // The agent data dialog: a heartbeat with a unit is left out, an unknown bridge reads "No lo usa"
    // and is sent as "", empty instructions are left out.
    void datosDelAgente()
    {
        abrirFicha(mapaDePrueba()["agentes"][2]);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-editar-agente")));
        QVERIFY(p->pulsar(QStringLiteral("ia-editar-agente")));
        QTRY_VERIFY(p->dialogo(QStringLiteral("ia-datos-agente")));
        QDialog* d = p->dialogo(QStringLiteral("ia-datos-agente"));
        // The agent's bridge, "raro", is not among the options, so the dialog falls back to the
        // first entry.
        QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("ia-agente-puente"))->currentText(), QStringLiteral("No lo usa"));
        d->findChild<QLineEdit*>(QStringLiteral("ia-agente-nombre"))->setText(QStringLiteral("  Suelto 2 "));
        d->findChild<QLineEdit*>(QStringLiteral("ia-agente-latido"))->setText(QStringLiteral("15 min"));
        d->findChild<QPushButton*>(QStringLiteral("ia-agente-guardar"))->click();
        QTRY_COMPARE(cambios().size(), 1);
        // The name is trimmed. The heartbeat and the instructions are missing because one isn't a
        // plain number and the other is empty, while an empty "funcion" is sent as it is.
        QCOMPARE(cambios()[0].cuerpo, QByteArray(R"({"tipo":"agente","clave":"19","nombre":"Suelto 2","funcion":"","puente":""})"));

        QVERIFY(p->pulsar(QStringLiteral("ia-editar-agente")));
        QTRY_VERIFY(p->dialogo(QStringLiteral("ia-datos-agente")));
        // Each press opens another dialog, so the pointer is taken again before touching its
        // fields.
        d = p->dialogo(QStringLiteral("ia-datos-agente"));
        d->findChild<QLineEdit*>(QStringLiteral("ia-agente-latido"))->setText(QStringLiteral(" 30 "));
        // Entry 0 is "No lo usa" and the options follow in the map's order: claude is 1 and
        // opencode is 2.
        d->findChild<QComboBox*>(QStringLiteral("ia-agente-puente"))->setCurrentIndex(2);
        d->findChild<QPlainTextEdit*>(QStringLiteral("ia-agente-instrucciones"))->setPlainText(QStringLiteral(" Sé breve. "));
        d->findChild<QPushButton*>(QStringLiteral("ia-agente-guardar"))->click();
        QTRY_COMPARE(cambios().size(), 2);
        // The name is "Suelto" again because the first answer brought no item, so the dialog
        // started from the original data. The heartbeat " 30 " is trimmed and sent as a number.
        QCOMPARE(cambios()[1].cuerpo,
                 QByteArray(R"({"tipo":"agente","clave":"19","nombre":"Suelto","funcion":"","latido_minutos":30,"puente":"opencode","instrucciones":"Sé breve."})"));

        QVERIFY(p->pulsar(QStringLiteral("ia-editar-agente")));
        QTRY_VERIFY(p->dialogo(QStringLiteral("ia-datos-agente")));
        p->dialogo(QStringLiteral("ia-datos-agente"))->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        QVERIFY(p->entorno().esperarCalma());
        // Still the two saves from before: cancelling sends nothing.
        QCOMPARE(cambios().size(), 2);
    }

    // A change that fails says why and leaves the sheet as it was; a sheet closed mid-change is left alone.
    void falloYCierre()
    {
        // Takes the place of the success set up in init(), so it has to be registered before the
        // button is pressed.
        p->servidor().responderApi("POST", "/ecosistema/mapa-ia", Guion::json({{"ok", false}, {"message", "No se puede."}}, 409));
        auto* ficha = abrirFicha(mapaDePrueba()["agentes"][0]);
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("ia-pausa-agente")));
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-agente")));
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se puede."));
        QVERIFY(!ficha->cambiado());
        p->servidor().responderApi("POST", "/ecosistema/mapa-ia", Guion::colgado());
        QVERIFY(p->pulsar(QStringLiteral("ia-pausa-agente")));
        // The failed attempt counts too, so 2 means the hanging request is now out and the page
        // closes in the middle of it.
        QTRY_COMPARE(cambios().size(), 2);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaModelosIA)
#include "prueba_modelos_ia.moc"
