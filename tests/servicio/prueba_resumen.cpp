// The service summary against ServidorPrueba: which items show and in which order for a table of
// records in both views, the phase change, ticks put back when their write fails, the improvements
// pack, the testimonial, the portfolio write and the plan change (also with the page closed while it
// hangs).
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "aspecto_elegido.h"
#include "tema_prueba.h"
#include "api.h"
#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "pantallas/servicio/servicio.h"
#include "sitio.h"
#include "soporte.h"
#include "widgets/botones.h"
#include "widgets/interruptor.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

namespace {

// A running service with the four lists empty and no optional field, for which the summary comes
// down to its card alone. Anything passed in extra is written last, so a row can replace estado or
// one of the lists.
Json baseResumen(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json s = objeto({{"id", 7}, {"nombre", "Web de Ana"}, {"estado", "activa"}, {"estado_texto", "En marcha"}, {"fases", Json::array()},
                     {"pagos", Json::array()}, {"peticiones", Json::array()}, {"archivos", Json::array()}});
    for (const auto& [k, v] : extra)
        s[k] = v;
    return s;
}

// One unfinished step that the system does by itself. It is for the team to see and launch, so the
// same record gives different items in the two views.
Json autoPendiente() { return Json::array({objeto({{"clave", "correo"}, {"titulo", "Buzones"}, {"ok", false}, {"quien", "auto"}})}); }

// The result follows the order in which the widgets are found, not the order of the names searched
// for, so comparing it with the expected list checks the order as well. A name met again deeper in
// the tree is counted once.
QStringList nombresEn(const QWidget* tab, const QStringList& buscados)
{
    // Top-level items of the tab's list, in their order on screen.
    QStringList r;
    for (QWidget* w : tab->findChildren<QWidget*>()) {
        const QString n = w->objectName();
        if (buscados.contains(n) && !r.contains(n))
            r << n;
    }
    return r;
}

} // namespace

class PruebaResumen : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<PaginasFalsas> falsas;

    // Opens service 7 with the user that fits the view and returns its first tab, or null if the
    // page did not open or its tabs did not arrive in time; callers check that before going on.
    // Routes the page calls on opening must be answered beforehand. The pointer belongs to this
    // load: after a reload, ask the page for vistaDe(0) again.
    QWidget* abrirResumen(const Json& servicio, bool equipo)
    {
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", true}, {"servicio", servicio}})));
        auto* pagina = qobject_cast<ServicioPagina*>(p->abrir(QStringLiteral("ServicioPagina"), objeto({{"id", 7}, {"equipo", equipo}}),
                                                             equipo ? PantallaPrueba::equipo() : PantallaPrueba::cliente()));
        // The tabs are empty until the record has arrived, so they serve as the sign that the page
        // is ready.
        if (!pagina || !QTest::qWaitFor([pagina] { return !pagina->pestanas().isEmpty(); }, pruebas::kEsperaMs))
            return nullptr;
        return pagina->vistaDe(0);
    }
    // Loads of the record so far: 1 after abrirResumen, and 2 once an action has made the page ask
    // again.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/servicios/7")).size()); }
    QList<Recibida> posts(const char* ruta) const { return p->servidor().recibidasDe("POST", QString::fromLatin1(ruta)); }

private Q_SLOTS:
    void initTestCase()
    {
        // The pages the summary leads to are replaced for the whole class, so a test can read
        // which one was opened and with which arguments without running it.
        falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("PeticionPagina"), QStringLiteral("ClientePagina"),
                                                             QStringLiteral("CodigoPagina"), QStringLiteral("EditorPresupuesto")});
    }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        falsas->olvidar();
    }
    void cleanup() { soltarPantalla(p); }

    void items_data()
    {
        QTest::addColumn<Json>("servicio");
        QTest::addColumn<bool>("equipo");
        // Whether purchases are allowed in this session; the pack depends on it as well as on the
        // record.
        QTest::addColumn<bool>("compras");
        QTest::addColumn<QStringList>("esperados");
        // Just the first payment earns a card. The second is pending but marked as previsto, and
        // the third is already paid.
        const Json pagos = Json::array({objeto({{"id", 1}, {"estado", "pendiente"}}), objeto({{"id", 2}, {"estado", "pendiente"}, {"previsto", true}}),
                                        objeto({{"id", 3}, {"estado", "pagado"}})});
        const Json todo = baseResumen({{"previsto", objeto({{"dia", "01/02"}})},
                                       {"cliente", "Ana"},
                                       {"cliente_id", 9},
                                       {"presupuesto", objeto({{"total", 10}})},
                                       {"acciones", objeto({{"dinero", true}, {"presupuesto", true}})},
                                       {"pagos", pagos},
                                       {"necesitamos", Json::array({objeto({{"clave", "logo"}, {"texto", "Logo"}})})},
                                       {"tipo", "proyecto"},
                                       {"fases", Json::array({objeto({{"orden", 1}, {"nombre", "A"}, {"estado", "pending"}})})},
                                       {"proyecto", objeto({{"titulo", "P"}})},
                                       {"codigo", objeto({{"proyecto_id", 4}})},
                                       {"historial_web", Json::array({objeto({{"titulo", "x"}})})},
                                       {"portfolio", objeto({{"slug", "p"}})},
                                       {"modelo", objeto({{"titulo", "M"}})},
                                       {"puede_opinar", true},
                                       {"pack_mejoras", objeto({{"nombre", "Pack"}, {"precio", 29}})},
                                       {"puede_cambiar_plan", true}});
        QTest::newRow("todo, equipo") << todo << true << true
                                      << QStringList{"tarjeta", "previsto", "ficha-cliente", "presupuesto", "preparar-presupuesto",
                                                     "pendiente-1", "listo", "plantilla", "fases", "proyecto", "codigo", "historial",
                                                     "portfolio", "modelo", "opinar", "pack", "cambiar-plan"};
        // The same record seen by the client loses three items, the client's file, preparing the
        // quote and the template, and the rest keep their order.
        QTest::newRow("todo, cliente") << todo << false << true
                                       << QStringList{"tarjeta", "previsto", "presupuesto", "pendiente-1", "listo", "fases", "proyecto",
                                                      "codigo", "historial", "portfolio", "modelo", "opinar", "pack", "cambiar-plan"};
        // The pack is in the record but purchases are off, and puede_opinar is the text "true" and
        // not the boolean, so neither item appears.
        QTest::newRow("sin compras, sin opinar exacto") << baseResumen({{"pack_mejoras", objeto({{"precio", 1}})}, {"puede_opinar", "true"}})
                                                        << false << false << QStringList{"tarjeta"};
        // There is a code id but no project, and the history's single entry is a number and not a
        // map. Just the card remains.
        QTest::newRow("codigo sin proyecto") << baseResumen({{"codigo", objeto({{"proyecto_id", 4}})}, {"historial_web", Json::array({1})}})
                                             << true << true << QStringList{"tarjeta"};
        // The next three rows share the pending automatic step. It puts the checklist in the
        // team's view, not in the client's, and not while the service is still a quote.
        QTest::newRow("paso automático, equipo") << baseResumen({{"equipamiento", autoPendiente()}}) << true << true
                                                 << QStringList{"tarjeta", "listo"};
        QTest::newRow("paso automático, cliente") << baseResumen({{"equipamiento", autoPendiente()}}) << false << true
                                                  << QStringList{"tarjeta"};
        QTest::newRow("paso automático en presupuesto") << baseResumen({{"equipamiento", autoPendiente()}, {"estado", "presupuesto"}})
                                                        << true << true << QStringList{"tarjeta"};
        // The type and the money permission would bring the template, but a cancelled service does
        // not offer it.
        QTest::newRow("plantilla, servicio cancelado") << baseResumen({{"tipo", "proyecto"}, {"estado", "cancelada"},
                                                                       {"acciones", objeto({{"dinero", true}})}})
                                                       << true << true << QStringList{"tarjeta"};
    }
    // Pending payments without an id, or sharing one, each get the card of their own payment.
    void pagosSinIdPropio()
    {
        const Json pagos = Json::array({objeto({{"nombre", "Cuota marzo"}, {"estado", "pendiente"}, {"importe", 10}}),
                                        objeto({{"nombre", "Cuota abril"}, {"estado", "pendiente"}, {"importe", 20}}),
                                        objeto({{"id", 5}, {"nombre", "Dominio"}, {"estado", "pendiente"}, {"importe", 30}}),
                                        objeto({{"id", 5}, {"nombre", "Hosting"}, {"estado", "pendiente"}, {"importe", 40}}),
                                        objeto({{"id", 6}, {"nombre", "Logo"}, {"estado", "pendiente"}, {"importe", 50}}),
                                        objeto({{"id", 6}, {"nombre", "Viejo"}, {"estado", "pagado"}})});
        // A card is keyed by its payment's id when that id is its own among the pending ones, and
        // by position otherwise. The first two have no id and the next two share 5, so they become
        // #0 to #3. Id 6 is also on a paid entry, which does not count, so that card keeps
        // pendiente-6.
        QCOMPARE(resumen::items(baseResumen({{"pagos", pagos}}), false, true),
                 (QStringList{"tarjeta", "pendiente-#0", "pendiente-#1", "pendiente-#2", "pendiente-#3", "pendiente-6"}));
        QWidget* tab = abrirResumen(baseResumen({{"pagos", pagos}}), true);
        QVERIFY(tab);
        QStringList mostrados;
        // The accessible name carries the payment's own name. Keys alone would not show whether
        // two cards had ended up with the data of the same payment.
        for (auto* tarjeta : tab->findChildren<Tocable*>())
            if (tarjeta->objectName().startsWith(QLatin1String("pendiente-")))
                mostrados << tarjeta->accessibleName();
        QCOMPARE(mostrados, (QStringList{"Cuota marzo", "Cuota abril", "Dominio", "Hosting", "Logo"}));
    }

    // Two items with one key are one flag: both boxes follow it, also when a failed tick puts it back.
    void dosCasillasConUnaClave()
    {
        p->servidor().encolarApi("POST", "/servicios/7/necesitamos", Guion::json(objeto({{"ok", false}, {"message", "No se pudo."}}), 500));
        const Json items = Json::array({objeto({{"clave", "logo"}, {"texto", "Logo"}}), objeto({{"clave", "logo"}, {"texto", "Logo en SVG"}})});
        QWidget* tab = abrirResumen(baseResumen({{"necesitamos", items}}), false);
        QVERIFY(tab);
        const QList<QCheckBox*> cajas = tab->findChildren<QCheckBox*>(QStringLiteral("listo-logo"));
        // Both boxes also share their object name, since it is built from the key; finding a
        // single child by that name would return just the first.
        QCOMPARE(cajas.size(), 2);
        QTRY_VERIFY(cajas.last()->isVisible());
        cajas.last()->click();
        // Checked right after the click, before any answer: the tick shows at once and the write
        // follows.
        QVERIFY(cajas.first()->isChecked() && cajas.last()->isChecked());
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo."));
        // The rollback is waited for once, on the first box. The second is then read without
        // waiting, because both must change together.
        QTRY_VERIFY(!cajas.first()->isChecked());
        QVERIFY(!cajas.last()->isChecked());
    }

    void items()
    {
        QFETCH(Json, servicio);
        QFETCH(bool, equipo);
        QFETCH(bool, compras);
        QFETCH(QStringList, esperados);
        // The decision is tested as a plain function of the record, the view and the purchases,
        // with no service page opened. laPestanaSigueElOrden checks that the widgets follow it.
        QCOMPARE(resumen::items(servicio, equipo, compras), esperados);
    }

    void textosDeLaTarjeta()
    {
        QCOMPARE(resumen::diaCorto(QStringLiteral("2027-01-15T10:00:00")), QStringLiteral("15/01"));
        // A text that is not a date gives an empty string instead of a made-up day.
        QCOMPARE(resumen::diaCorto(QStringLiteral("mañana")), QString());
        // With no folders and no databases there is nothing to count, so the line says what the
        // client can do with the code. With figures, the team also reads how much the client sees.
        QCOMPARE(resumen::subtituloCodigo(objeto({{"carpetas", 0}}), false), QStringLiteral("solo para ver y descargar"));
        QCOMPARE(resumen::subtituloCodigo(objeto({{"carpetas", 2}, {"bases", 1}, {"cliente", "todo"}}), true),
                 QStringLiteral("2 carpeta(s) · 1 base(s) de datos · el cliente ve todo"));
        const Json fases = Json::array({objeto({{"estado", "completed"}}), objeto({{"estado", "done"}}),
                                        objeto({{"estado", "in_progress"}}), objeto({{"estado", "pending"}})});
        // Both completed and done count as finished, in progress does not: 2 of 4 is 50.
        QCOMPARE(resumen::progresoFases(fases), 50);
        // Approved counts too. Phases without a state still weigh in the total: 1 of 3 is 33.3,
        // shown as 33.
        QCOMPARE(resumen::progresoFases(Json::array({objeto({{"estado", "approved"}}), Json::object(), Json::object()})), 33);
        QCOMPARE(resumen::progresoFases(Json::array({objeto({{"estado", "done"}}), Json::object(), Json::object(), Json::object(),
                                                     Json::object(), Json::object(), Json::object(), Json::object()})),
                 13); // 12.5 rounds away from zero
        // No phases give 0, with no division by an empty total.
        QCOMPARE(resumen::progresoFases(Json::array()), 0);
        // The client reads the state and the price with its period, but not that the charge is
        // still inactive; that part is for the team, as the next check shows. Without a price the
        // line closes up and leaves no empty gap.
        QCOMPARE(resumen::subtituloServicioProyecto(objeto({{"estado_texto", "En marcha"}, {"precio", 49}, {"periodicidad", "mensual"},
                                                           {"cobro_sin_activar", true}}),
                                                    false),
                 QStringLiteral("En marcha · 49\u00A0€ / mes"));
        QCOMPARE(resumen::subtituloServicioProyecto(objeto({{"estado_texto", "En marcha"}, {"cobro_sin_activar", true}}), true),
                 QStringLiteral("En marcha · cobro sin activar"));
    }

    // The widgets follow the decided order, and the summary card's lines their conditions.
    void laPestanaSigueElOrden()
    {
        QWidget* tab = abrirResumen(baseResumen({{"mejoras_mes", 0}, {"mejoras_disponibles", 3}, {"renovacion_at", "no es fecha"},
                                                 {"previsto", objeto({{"dia", "01/02"}, {"puede_cancelar", true}})},
                                                 {"fases", Json::array({objeto({{"orden", 1}, {"nombre", "Diseño"}, {"estado", "done"}})})},
                                                 {"puede_cambiar_plan", true}}),
                                    false);
        QVERIFY(tab);
        // The record says that three improvements are available, but the monthly allowance is 0,
        // and that hides the line.
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("mejoras")));
        auto* renueva = tab->findChild<QLabel*>(QStringLiteral("renovacion"));
        QVERIFY(renueva);
        // The renewal line depends on the field being there, not on its date being readable, so
        // the label stays with its opening words alone.
        QCOMPARE(renueva->text(), QStringLiteral("Renueva el "));
        QCOMPARE(nombresEn(tab, {"resumen-servicio", "servicio-previsto", "fases", "cambiar-plan"}),
                 (QStringList{"resumen-servicio", "servicio-previsto", "fases", "cambiar-plan"}));
        auto* barra = tab->findChild<QProgressBar*>(QStringLiteral("progreso-fases"));
        // The accessible name gives the count of finished phases, so the progress does not depend
        // on seeing the bar.
        QCOMPARE(barra->accessibleName(), QStringLiteral("Progreso: 1 de 1"));
    }

    void cancelarElPrevisto_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("sí") << true;
        QTest::newRow("no") << false;
    }
    void cancelarElPrevisto()
    {
        QFETCH(bool, acepta);
        p->servidor().responderApi("POST", "/servicios/7/cancelar-previsto", Guion::json(objeto({{"ok", true}})));
        QWidget* tab = abrirResumen(baseResumen({{"previsto", objeto({{"dia", "01/02"}, {"puede_cancelar", true}})}}), false);
        QVERIFY(tab);
        tab->findChild<QPushButton*>(QStringLiteral("cancelar-previsto"))->click();
        QDialog* pregunta = nullptr;
        // The assignment is inside the condition on purpose: the macro evaluates it again until
        // the dialog exists, and pregunta then holds it. The extra parentheses mark it as an
        // assignment and not a mistyped comparison.
        QTRY_VERIFY((pregunta = p->dialogo(QStringLiteral("confirmar"))));
        // The name comes from the record, and the question says what will be lost before anything
        // is sent.
        QCOMPARE(pregunta->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("«Web de Ana» ya no empezará y no se cobrará nada."));
        pregunta->findChild<QPushButton*>(acepta ? QStringLiteral("si") : QStringLiteral("no"))->click();
        if (acepta) {
            // Accepting sends the request, loads the record again and says so, and each of the
            // three is waited for, since they arrive through the event loop.
            QTRY_COMPARE(posts("/servicios/7/cancelar-previsto").size(), 1);
            QTRY_COMPARE(cargas(), 2);
            QTRY_COMPARE(p->aviso(), QStringLiteral("Cancelado: no empezará y no se cobrará nada."));
        } else {
            // A closed dialog may already be gone or merely hidden, so either state counts as
            // closed.
            QTRY_VERIFY(!p->dialogo(QStringLiteral("confirmar")) || !p->dialogo(QStringLiteral("confirmar"))->isVisible());
            QVERIFY(posts("/servicios/7/cancelar-previsto").isEmpty());
        }
    }

    void cambioDeFase_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("elegido");
        // An empty body stands for no request at all, and the test takes its other branch.
        QTest::addColumn<QByteArray>("enviado");
        QTest::newRow("a hecha") << "in_progress" << "completed" << QByteArray(R"({"orden":2,"estado":"completed"})");
        // Both words mean a finished phase in the progress, but the comparison is with the state
        // as stored, so going from done to completed is still a change and is sent.
        QTest::newRow("done a hecha se envía") << "done" << "completed" << QByteArray(R"({"orden":2,"estado":"completed"})");
        QTest::newRow("el mismo estado") << "in_progress" << "in_progress" << QByteArray();
    }
    void cambioDeFase()
    {
        QFETCH(QString, estado);
        QFETCH(QString, elegido);
        QFETCH(QByteArray, enviado);
        p->servidor().responderApi("POST", "/servicios/7/fase", Guion::json(objeto({{"ok", true}})));
        // The second phase's number arrives as 2.0 and has to leave as the integer 2. Its row is
        // named fase-1, because rows are numbered from zero while orden is the server's own
        // number.
        const Json fases = Json::array({objeto({{"orden", 1}, {"nombre", "Diseño"}, {"estado", "done"}}),
                                        objeto({{"orden", 2.0}, {"nombre", "Web"}, {"estado", json::s(estado)}})});
        QWidget* tab = abrirResumen(baseResumen({{"fases", fases}}), true);
        QVERIFY(tab);
        auto* fila = tab->findChild<Tocable*>(QStringLiteral("fase-1"));
        QVERIFY(fila && fila->tocable());
        fila->tocar();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-fase"))));
        {
            // Themed as a person sees it: the chosen phase looks chosen.
            TemaPrueba tema;
            // An empty list of failures proves something only if options were examined, so the
            // number seen is checked below as well.
            int vistos = 0;
            const QStringList sin = pruebas::sinAspectoElegido(hoja, &vistos);
            QVERIFY2(sin.isEmpty(), qPrintable(sin.join(QStringLiteral("; "))));
            QCOMPARE_GE(vistos, 3);
        }
        hoja->findChild<QPushButton*>(QStringLiteral("fase-") + elegido)->click();
        if (enviado.isEmpty()) {
            // Choosing the current phase closes the sheet and does nothing else: no request and no
            // second load.
            QTRY_VERIFY(!hoja->isVisible());
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(posts("/servicios/7/fase").isEmpty());
            QCOMPARE(cargas(), 1);
            return;
        }
        QTRY_COMPARE(posts("/servicios/7/fase").size(), 1);
        QCOMPARE(posts("/servicios/7/fase").first().cuerpo, enviado);
        // The new state is not just painted: the page asks for the record again after the write.
        QTRY_COMPARE(cargas(), 2);
    }

    void elClienteNoCambiaFases()
    {
        QWidget* tab = abrirResumen(baseResumen({{"fases", Json::array({objeto({{"orden", 1}, {"nombre", "A"}, {"estado", "pending"}})})}}), false);
        QVERIFY(tab);
        // The client sees the same row, but it cannot be tapped, so the sheet cannot be reached
        // from it.
        QVERIFY(!tab->findChild<Tocable*>(QStringLiteral("fase-0"))->tocable());
    }

    // The cards' headings keep their weight in both themes, and the rows inside a card are rows,
    // not cards of their own.
    void pesosYFilasDeLasTarjetas()
    {
        const Json items = Json::array({objeto({{"clave", "logo"}, {"texto", "Logo"}})});
        const Json fases = Json::array({objeto({{"orden", 1}, {"nombre", "A"}, {"estado", "in_progress"}})});
        const Json proyecto = objeto({{"titulo", "Web de Ana"},
                                      {"servicios", Json::array({objeto({{"id", 7}, {"nombre", "Web"}}), objeto({{"id", 8}, {"nombre", "Redes"}})})}});
        QWidget* tab = abrirResumen(baseResumen({{"necesitamos", items}, {"fases", fases}, {"proyecto", proyecto}}), true);
        QVERIFY(tab);
        QTRY_VERIFY(tab->findChild<QLabel*>(QStringLiteral("cabecera-listo")) && tab->findChild<QLabel*>(QStringLiteral("cabecera-listo"))->isVisible());
        // Light, dark and light again: the last pass catches a weight that is lost when the theme
        // is put back, which a single change would not show. The widgets are the same throughout.
        for (const bool oscuro : {false, true, false}) {
            TemaPrueba tema(oscuro);
            QCOMPARE_GE(tab->findChild<QLabel*>(QStringLiteral("cabecera-listo"))->font().weight(), QFont::Bold);
            QCOMPARE_GE(tab->findChild<QLabel*>(QStringLiteral("titulo-proyecto"))->font().weight(), QFont::ExtraBold);
            // The open record is service 7, so the row for 8 is the project's other service. It
            // and the phase must not have the card class, which would draw a card inside a card.
            for (const char* fila : {"fase-0", "servicio-proyecto-8"}) {
                auto* w = tab->findChild<Tocable*>(QString::fromLatin1(fila));
                QVERIFY2(w, fila);
                QVERIFY2(w->property("clase").toString() != QLatin1String("tarjeta"), fila);
            }
        }
    }

    // A failed tick puts its box to the opposite of what that tick sent, whatever answers come later.
    void ticksQueFallan()
    {
        // The three answers are held back and queued in this order, so the first tick gets the
        // failure and the later two succeed. Being held, they let all the ticks happen before any
        // answer is seen.
        const Guion mal = Guion::json(objeto({{"ok", false}, {"message", "No se pudo."}}), 500).retenida();
        const Guion bien = Guion::json(objeto({{"ok", true}})).retenida();
        p->servidor().encolarApi("POST", "/servicios/7/necesitamos", mal);
        p->servidor().encolarApi("POST", "/servicios/7/necesitamos", bien);
        p->servidor().encolarApi("POST", "/servicios/7/necesitamos", bien);
        const Json items = Json::array({objeto({{"clave", "logo"}, {"texto", "Logo"}, {"hecho", true}}),
                                        objeto({{"clave", "fotos"}, {"texto", "Fotos"}})});
        QWidget* tab = abrirResumen(baseResumen({{"necesitamos", items}}), false);
        QVERIFY(tab);
        auto* listo = tab->findChild<Listo*>();
        auto* fotos = tab->findChild<QCheckBox*>(QStringLiteral("listo-fotos"));
        auto* cabecera = tab->findChild<QLabel*>(QStringLiteral("cabecera-listo"));
        // The record brings one of the two items already done, and the heading counts it before
        // anything is touched.
        QCOMPARE(cabecera->text(), QStringLiteral("Para tenerlo todo listo · 1 de 2"));
        QTRY_VERIFY(fotos->isVisible());
        // Three quick ticks, each waiting only for its request to arrive.
        fotos->click();
        QVERIFY(fotos->isChecked());
        QCOMPARE(cabecera->text(), QStringLiteral("Para tenerlo todo listo · 2 de 2"));
        // Waiting for each request to arrive before the next click fixes which tick takes which
        // queued answer. With the requests free to overtake one another, the failure could fall on
        // another tick.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        fotos->click();
        QTRY_COMPARE(p->servidor().retenidas(), 2);
        fotos->click();
        QTRY_COMPARE(p->servidor().retenidas(), 3);
        const QList<Recibida> enviados = posts("/servicios/7/necesitamos");
        // A tick sends the state it has just put in the box, so the three bodies alternate true,
        // false, true.
        QCOMPARE(enviados[0].cuerpo, QByteArray(R"({"clave":"fotos","hecho":true})"));
        QCOMPARE(enviados[1].cuerpo, QByteArray(R"({"clave":"fotos","hecho":false})"));
        QCOMPARE(enviados[2].cuerpo, QByteArray(R"({"clave":"fotos","hecho":true})"));
        QVERIFY(fotos->isChecked());
        // Until here the box shows the last tick. The returned number confirms that all three
        // answers were still held.
        QCOMPARE(p->servidor().soltar(), 3);
        // The first tick failed: its box goes to the opposite of the true it sent.
        QTRY_COMPARE(p->aviso(), QStringLiteral("No se pudo."));
        QTRY_VERIFY(!fotos->isChecked());
        // The list's own record of the item must agree with the box, and the heading goes back to
        // 1 of 2 with them.
        QVERIFY(!listo->marcado(QStringLiteral("fotos")));
        QCOMPARE(cabecera->text(), QStringLiteral("Para tenerlo todo listo · 1 de 2"));
        // Ticks are corrected in place: neither the failure nor the successes load the record
        // again.
        QCOMPARE(cargas(), 1);
    }

    void equiparAhora_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<QString>("mensaje");
        // The server's message wins when there is one; otherwise the page uses its own sentence.
        QTest::newRow("sin mensaje") << objeto({{"ok", true}}) << "Servicio equipado.";
        QTest::newRow("con mensaje") << objeto({{"ok", true}, {"message", "Buzones creados."}}) << "Buzones creados.";
    }
    void equiparAhora()
    {
        QFETCH(Json, respuesta);
        QFETCH(QString, mensaje);
        p->servidor().responderApi("POST", "/servicios/7/equipar", Guion::json(respuesta));
        QWidget* tab = abrirResumen(baseResumen({{"equipamiento", autoPendiente()}}), true);
        QVERIFY(tab);
        // The single step is automatic, so there is nothing for a person to complete and the bar
        // stays hidden.
        QVERIFY(!tab->findChild<QProgressBar*>(QStringLiteral("progreso-listo"))->isVisible());
        auto* b = tab->findChild<QPushButton*>(QStringLiteral("equipar"));
        QTRY_VERIFY(b && b->isVisible());
        b->click();
        QTRY_COMPARE(posts("/servicios/7/equipar").size(), 1);
        QTRY_COMPARE(p->aviso(), mensaje);
        QTRY_COMPARE(cargas(), 2);
    }

    void packDeMejoras_data()
    {
        QTest::addColumn<Json>("respuesta");
        QTest::addColumn<std::optional<qint64>>("pago");
        QTest::newRow("con pago") << objeto({{"ok", true}, {"pago_id", 55}, {"checkout_url", "https://pagos.ejemplo/55"}}) << std::optional<qint64>(55);
        QTest::newRow("sin pago_id") << objeto({{"ok", true}, {"checkout_url", "https://pagos.ejemplo/56"}}) << std::optional<qint64>();
    }
    void packDeMejoras()
    {
        QFETCH(Json, respuesta);
        QFETCH(std::optional<qint64>, pago);
        p->servidor().responderApi("POST", "/servicios/7/mejoras", Guion::json(respuesta));
        QWidget* tab = abrirResumen(baseResumen({{"pack_mejoras", objeto({{"nombre", "Pack 10"}, {"precio", 29}})}}), false);
        QVERIFY(tab);
        // An earlier payment is left in place so that both rows prove something: with a payment id
        // it must become 55, and without one it must be emptied. Starting from empty, the second
        // row would pass even if nothing touched it.
        p->api()->pagoEnCurso = 1;
        auto* comprar = tab->findChild<QPushButton*>(QStringLiteral("comprar-mejoras"));
        QTRY_VERIFY(comprar->isVisible());
        comprar->click();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QCOMPARE(p->falsos().enlaces.first(), QUrl(json::texto(respuesta, "checkout_url")));
        QCOMPARE(p->api()->pagoEnCurso, pago);
        // There is nothing to choose, yet the request carries an empty map as its body.
        QCOMPARE(posts("/servicios/7/mejoras").first().cuerpo, QByteArray("{}"));
        // Opening the payment link does not load the record again.
        QCOMPARE(cargas(), 1);
    }

    void packSinCompras()
    {
        // The pack is in the record, so its absence can only come from purchases being off. They
        // are turned off before the page is built.
        p->api()->ponerCompras(false);
        QWidget* tab = abrirResumen(baseResumen({{"pack_mejoras", objeto({{"nombre", "Pack 10"}, {"precio", 29}})}}), false);
        QVERIFY(tab);
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("pack-mejoras")));
    }

    void opinion_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("permiso");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QByteArray>("cuerpo");
        // The length is measured on the trimmed text: nine characters inside blanks are refused,
        // while ten pass in the row that sends.
        QTest::newRow("corto") << "  123456789  " << true << "Cuéntanos un poco más." << QByteArray();
        QTest::newRow("sin permiso") << "  1234567890  " << false << "Marca que podemos publicarla con tu nombre." << QByteArray();
        // Texts go out trimmed, the company is sent even when empty, and the score is the five
        // that the form starts with.
        QTest::newRow("enviada") << "  1234567890  " << true << "¡Gracias por tu opinión!"
                                 << QByteArray(R"({"puntuacion":5,"texto":"1234567890","nombre":"Ana","empresa":"","permiso":true})");
    }
    void opinion()
    {
        QFETCH(QString, texto);
        QFETCH(bool, permiso);
        QFETCH(QString, aviso);
        QFETCH(QByteArray, cuerpo);
        p->servidor().responderApi("POST", "/servicios/7/opinion", Guion::json(objeto({{"ok", true}})));
        QWidget* tab = abrirResumen(baseResumen({{"puede_opinar", true}}), false);
        QVERIFY(tab);
        auto* opinar = tab->findChild<Opinar*>();
        // The form starts folded, so it must be unfolded before its fields can be seen.
        QVERIFY(opinar && !opinar->abierto());
        opinar->abrir(true);
        QTRY_VERIFY(opinar->findChild<QPlainTextEdit*>(QStringLiteral("texto-opinion"))->isVisible());
        QCOMPARE(opinar->puntuacion(), 5);
        opinar->findChild<QPlainTextEdit*>(QStringLiteral("texto-opinion"))->setPlainText(texto);
        auto* nombre = opinar->findChild<QLineEdit*>(QStringLiteral("nombre-opinion"));
        nombre->setText(QStringLiteral(" Ana "));
        // The company may arrive filled in from the user's account, as estrellasYDatosDelUsuario
        // shows. Clearing it makes the expected body independent of the test user.
        opinar->findChild<QLineEdit*>(QStringLiteral("empresa-opinion"))->clear();
        opinar->findChild<QCheckBox*>(QStringLiteral("permiso-opinion"))->setChecked(permiso);
        opinar->findChild<QPushButton*>(QStringLiteral("enviar-opinion"))->click();
        QTRY_COMPARE(p->aviso(), aviso);
        // The refused rows share this path: the notice has been shown, and once things are calm
        // nothing has been sent.
        if (cuerpo.isEmpty()) {
            QVERIFY(p->entorno().esperarCalma());
            QVERIFY(posts("/servicios/7/opinion").isEmpty());
            return;
        }
        QTRY_COMPARE(posts("/servicios/7/opinion").size(), 1);
        QCOMPARE(posts("/servicios/7/opinion").first().cuerpo, cuerpo);
        QTRY_COMPARE(cargas(), 2);
    }

    // The opinion's text field ends in its dictation button, inside its border.
    void opinionDictadaDentroDelCampo()
    {
        QWidget* tab = abrirResumen(baseResumen({{"puede_opinar", true}}), false);
        QVERIFY(tab);
        auto* opinar = tab->findChild<Opinar*>();
        QVERIFY(opinar);
        opinar->abrir(true);
        auto* campo = opinar->findChild<QPlainTextEdit*>(QStringLiteral("texto-opinion"));
        QTRY_VERIFY(campo->isVisible());
        auto* marco = qobject_cast<QFrame*>(campo->parentWidget());
        QVERIFY(marco && marco->property("clase").toString() == QLatin1String("campo"));
        // Just a direct child of the frame will do. A button placed deeper, or outside the border,
        // would not be part of this field.
        auto* boton = marco->findChild<BotonDictar*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(boton);
        QTRY_VERIFY(boton->isVisible());
        QVERIFY(marco->rect().contains(QRect(boton->pos(), boton->size())));
        // The button starts where the text ends. The one pixel of tolerance allows the two to
        // touch or share their edge, but not to overlap further.
        QVERIFY(boton->x() >= campo->x() + campo->width() - 1);
    }

    void estrellasYDatosDelUsuario()
    {
        Json usuario = PantallaPrueba::cliente();
        usuario["nombre"] = "Ana";
        // The company comes from the account's name and not from the person's, so the two are
        // given different values.
        usuario["cuenta"] = objeto({{"nombre", "Panadería Ana"}});
        // The record is answered by hand here because abrirResumen uses the standard users and
        // this test needs its own.
        p->servidor().responderApi("GET", "/servicios/7", Guion::json(objeto({{"ok", true}, {"servicio", baseResumen({{"puede_opinar", true}})}})));
        auto* pagina = qobject_cast<ServicioPagina*>(p->abrir(QStringLiteral("ServicioPagina"), objeto({{"id", 7}}), usuario));
        QTRY_VERIFY(pagina->vistaDe(0) && pagina->vistaDe(0)->findChild<Opinar*>());
        auto* opinar = pagina->vistaDe(0)->findChild<Opinar*>();
        QCOMPARE(opinar->findChild<QLineEdit*>(QStringLiteral("empresa-opinion"))->text(), QStringLiteral("Panadería Ana"));
        opinar->findChild<QToolButton*>(QStringLiteral("estrella-2"))->click();
        // The number in the star's name is the score it gives, counted from one, and it replaces
        // the initial five.
        QCOMPARE(opinar->puntuacion(), 2);
        QCOMPARE(opinar->findChild<QToolButton*>(QStringLiteral("estrella-4"))->toolTip(), QStringLiteral("4 de 5"));
    }

    void portfolio_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("venta");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("cliente") << "panaderia" << "cliente" << "/portfolio/panaderia"
                                 << QByteArray("{\"visible\":false,\"venta\":\"cliente\",\"cliente_url\":\"https:/" "/mia.es\"}");
        // The slug is encoded as a single path segment, / as %2F and ? as %3F. Unencoded, the
        // first would add a level to the route and the second would start a query. The client's
        // address is sent as null because this choice does not use it, although the record has
        // one.
        QTest::newRow("slug con / y ?") << "a/b?c" << "korvela" << "/portfolio/a%2Fb%3Fc"
                                        << QByteArray(R"({"visible":false,"venta":"korvela","cliente_url":null})");
    }
    void portfolio()
    {
        QFETCH(QString, slug);
        QFETCH(QString, venta);
        QFETCH(QString, ruta);
        QFETCH(QByteArray, cuerpo);
        p->servidor().responderApi("POST", ruta, Guion::json(objeto({{"ok", true}})));
        const Json portfolio = objeto({{"slug", json::s(slug)}, {"visible", true}, {"cliente_url", " https://mia.es "}});
        QWidget* tab = abrirResumen(baseResumen({{"portfolio", portfolio}}), false);
        QVERIFY(tab);
        auto* d = tab->findChild<DecidirPortfolio*>();
        QVERIFY(d && !d->abierto());
        QCOMPARE(d->subtitulo()->text(), QStringLiteral("Se ve en %1").arg(sitio::dominio()));
        // The record does not say who sells, and the choice then rests on "no".
        QVERIFY(d->findChild<QRadioButton*>(QStringLiteral("venta-no"))->isChecked());
        d->abrir(true);
        auto* url = d->findChild<QLineEdit*>(QStringLiteral("url-portfolio"));
        // Visibility is asked relative to the card, so the answer does not depend on whether the
        // card itself is on screen. The address field belongs to the choice "cliente" and follows
        // it at once.
        QVERIFY(!url->isVisibleTo(d));
        // The switch turns the subtitle at once, before saving.
        d->findChild<Interruptor*>()->click();
        QCOMPARE(d->subtitulo()->text(), QStringLiteral("No se ve"));
        d->findChild<QRadioButton*>(QStringLiteral("venta-") + venta)->click();
        QCOMPARE(url->isVisibleTo(d), venta == QLatin1String("cliente"));
        d->findChild<QPushButton*>(QStringLiteral("guardar-portfolio"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", ruta).size(), 1);
        // The address had blanks around it in the record and goes out trimmed.
        QCOMPARE(p->servidor().recibidasDe("POST", ruta).first().cuerpo, cuerpo);
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        QTRY_COMPARE(cargas(), 2);
    }

    void cambioDePlan_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("cuerpo");
        // A detail of blanks alone is left out of the body altogether instead of being sent empty;
        // a real one is sent trimmed.
        QTest::newRow("en blanco") << "   " << QByteArray(R"({"que":"baja"})");
        QTest::newRow("con texto") << " Al básico " << QByteArray(R"({"que":"baja","detalle":"Al básico"})");
    }
    void cambioDePlan()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, cuerpo);
        // The first attempt takes the failure and the second the success, so the test covers a
        // retry from the same open sheet.
        p->servidor().encolarApi("POST", "/servicios/7/plan", Guion::json(objeto({{"ok", false}, {"message", "Ahora no."}}), 500));
        p->servidor().encolarApi("POST", "/servicios/7/plan", Guion::json(objeto({{"ok", true}, {"peticion", objeto({{"id", 88}})}})));
        QWidget* tab = abrirResumen(baseResumen({{"puede_cambiar_plan", true}}), false);
        QVERIFY(tab);
        tab->findChild<QPushButton*>(QStringLiteral("cambiar-plan"))->click();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-plan"))));
        auto* que = hoja->findChild<QComboBox*>(QStringLiteral("que-plan"));
        QCOMPARE(que->currentData().toString(), QStringLiteral("cambiar"));
        // The second entry is the one sent as "baja". The test moves away from the initial choice
        // so that a sheet reset by the failure would be noticed.
        que->setCurrentIndex(1);
        hoja->findChild<QPlainTextEdit*>(QStringLiteral("detalle-plan"))->setPlainText(texto);
        auto* enviar = hoja->findChild<QPushButton*>(QStringLiteral("enviar-plan"));
        enviar->click();
        // A failure keeps the sheet open with its values.
        QTRY_COMPARE(p->aviso(), QStringLiteral("Ahora no."));
        // The button comes back once the failed answer has been dealt with; a click before that
        // would not send the second attempt.
        QTRY_VERIFY(enviar->isEnabled());
        QVERIFY(hoja->isVisible());
        QCOMPARE(que->currentIndex(), 1);
        enviar->click();
        QTRY_COMPARE(posts("/servicios/7/plan").size(), 2);
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        // The request page opens with the id from the answer and keeps the client's view.
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 88}, {"equipo", false}}));
        const QList<Recibida> enviados = posts("/servicios/7/plan");
        QCOMPARE(enviados.size(), 2);
        QCOMPARE(enviados[0].cuerpo, cuerpo);
        // The retry must send exactly what the first attempt did, which shows that the values
        // outlived the failure.
        QCOMPARE(enviados[1].cuerpo, cuerpo);
        // The record is loaded again when the request page closes, so this wait needs the close
        // before it.
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(cargas(), 2);
    }

    void planConLaPaginaCerrada()
    {
        p->servidor().responderApi("POST", "/servicios/7/plan", Guion::json(objeto({{"ok", true}, {"peticion", objeto({{"id", 88}})}})).retenida());
        QWidget* tab = abrirResumen(baseResumen({{"puede_cambiar_plan", true}}), false);
        QVERIFY(tab);
        tab->findChild<QPushButton*>(QStringLiteral("cambiar-plan"))->click();
        QDialog* hoja = nullptr;
        QTRY_VERIFY((hoja = p->dialogo(QStringLiteral("hoja-plan"))));
        hoja->findChild<QPushButton*>(QStringLiteral("enviar-plan"))->click();
        // The request must have reached the server before the page is closed; otherwise the test
        // would not cover an answer that arrives with nobody waiting for it.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
        // The late answer carries a valid request id, and even so no page may open on top of
        // whatever replaced the closed one.
        QVERIFY(falsas->nombres().isEmpty());
    }

    void fichaDelClienteYCodigo()
    {
        // The money permission is the number 1 and not true, so the client's page must receive
        // dinero as false. The record has no client name either, and the button's text falls back
        // to a general wording.
        QWidget* tab = abrirResumen(baseResumen({{"cliente_id", 9}, {"acciones", objeto({{"dinero", 1}})},
                                                 {"proyecto", objeto({{"titulo", "P"}})}, {"codigo", objeto({{"proyecto_id", 4}})}}),
                                    true);
        QVERIFY(tab);
        // The code card stands apart from the project's card above it, not flush against it.
        {
            auto* proyecto = tab->findChild<QWidget*>(QStringLiteral("proyecto"));
            auto* codigo = tab->findChild<QWidget*>(QStringLiteral("tarjeta-codigo"));
            QVERIFY(proyecto && codigo);
            QTRY_VERIFY(codigo->isVisible());
            // Both positions are taken in the tab's coordinates, since the cards may have
            // different parents. With a project card at 100 and 60 high, a code card at 168 leaves
            // a gap of 8, the least accepted.
            const int hueco = codigo->mapTo(tab, QPoint()).y() - (proyecto->mapTo(tab, QPoint()).y() + proyecto->height());
            QVERIFY2(hueco >= 8, qPrintable(QString::number(hueco)));
        }
        auto* ficha = tab->findChild<QPushButton*>(QStringLiteral("ficha-cliente"));
        QCOMPARE(ficha->text(), QStringLiteral("Ficha de el cliente: contactar y escribirle"));
        ficha->click();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ClientePagina")});
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 9}, {"dinero", false}}));
        falsas->abiertas().last().pagina->cerrar();
        QTRY_COMPARE(cargas(), 2);
        // The page has reloaded, so the card is looked up again through the page. The tab taken at
        // the start belongs to the earlier load and must not be used from here on.
        QTRY_VERIFY(qobject_cast<ServicioPagina*>(p->pagina())->vistaDe(0)->findChild<Tocable*>(QStringLiteral("tarjeta-codigo")));
        qobject_cast<ServicioPagina*>(p->pagina())->vistaDe(0)->findChild<Tocable*>(QStringLiteral("tarjeta-codigo"))->tocar();
        // The list of opened pages keeps growing within a test: the client's page is still its
        // first entry.
        QTRY_COMPARE(falsas->nombres().size(), 2);
        QCOMPARE(falsas->abiertas().last().args, objeto({{"id", 4}}));
    }

    // The project's small line: the sector and the delivery date as the server sent it, joined only
    // when both are there.
    void lineaDelProyecto_data()
    {
        QTest::addColumn<Json>("proyecto");
        QTest::addColumn<QString>("linea");
        QTest::newRow("sector y entrega") << objeto({{"sector", "Panadería"}, {"entregado", "10 de noviembre de 2026"}})
                                          << QStringLiteral("Panadería · entregado el 10 de noviembre de 2026");
        // The date is shown exactly as it came. It is not read as a date, so an already written
        // one such as the first row's goes through unchanged.
        QTest::newRow("una fecha, como vino") << objeto({{"entregado", "2026-11-10"}}) << QStringLiteral("entregado el 2026-11-10");
        QTest::newRow("solo el sector") << objeto({{"sector", "Panadería"}}) << QStringLiteral("Panadería");
        QTest::newRow("nada") << objeto({{"entregado", nullptr}}) << QString();
    }
    void lineaDelProyecto()
    {
        QFETCH(Json, proyecto);
        QFETCH(QString, linea);
        // The title is added to all the rows so that they differ just in the fields of the small
        // line.
        proyecto["titulo"] = "Web";
        // The card is built directly, without a page or a server answer, as only its text matters.
        Proyecto tarjeta(proyecto, p->api(), 7, false);
        auto* l = tarjeta.findChild<QLabel*>(QStringLiteral("linea-proyecto"));
        // A label that was not created and an empty one are the same result here, so the row with
        // nothing to say accepts both.
        QCOMPARE(l ? l->text() : QString(), linea);
    }

    void historialDeCambios()
    {
        Json entradas = Json::array();
        for (int i = 0; i < 7; ++i)
            entradas.push_back(objeto({{"titulo", "Cambio " + std::to_string(i)}, {"fecha", "2026-01-0" + std::to_string(i + 1)}}));
        HistorialWeb h(entradas, 5, false);
        // The pattern is anchored at both ends, so just the rows named with a number are counted.
        // Seven entries with a limit of five leave five rows and a button that gives the full
        // total.
        QCOMPARE(h.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^cambio-\\d+$"))).size(), 5);
        auto* ver = h.findChild<QPushButton*>(QStringLiteral("ver-historial"));
        QVERIFY(ver);
        QCOMPARE(ver->text(), QStringLiteral("Ver los 7"));
        // One entry fits within the limit, so there is nothing more to show and no button for it.
        HistorialWeb corto(Json::array({entradas[0]}), 5, true);
        QVERIFY(!corto.findChild<QPushButton*>(QStringLiteral("ver-historial")));
        const QDate hoy(2026, 3, 10);
        // Days are compared by the calendar and not by hours passed: 23:59 is still today, and
        // 00:01 of the day before is already yesterday.
        QCOMPARE(HistorialWeb::dia(QStringLiteral("2026-03-10T23:59:00"), hoy), QStringLiteral("Hoy"));
        QCOMPARE(HistorialWeb::dia(QStringLiteral("2026-03-09T00:01:00"), hoy), QStringLiteral("Ayer"));
        // Tomorrow has no word of its own and is written as day, month and time, like any date
        // that is neither today nor yesterday. An unreadable text gives an empty string.
        QCOMPARE(HistorialWeb::dia(QStringLiteral("2026-03-11T10:00:00"), hoy), QStringLiteral("11/03 10:00"));
        QCOMPARE(HistorialWeb::dia(QStringLiteral("ayer"), hoy), QString());
    }
};

QTEST_MAIN(PruebaResumen)
#include "prueba_resumen.moc"
