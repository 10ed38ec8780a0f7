/*
 * Feeds the counter page fixed answers and looks up its controls by object name, which ends in the
 * record's id where there is one. One table checks which parts appear for which data. The other
 * tests press a button and tell a reload from none by counting the GET requests for the page. Each
 * waits for a control that shows the page has loaded before checking that another is absent.
 */
#include <QtTest>

#include "equipo_prueba.h"
#include "paginas.h"
#include "paginas_falsas.h"
#include "pantallas/modulos/mostrador.h"

// The counter screen against the test server: its quick actions by what the person may do, its
// sections by data (empty ones left out with their titles), and the bookings' two buttons.
class PruebaMostrador : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `visibles` and `ocultos` need not cover every control: a row names those its data should
    // decide.
    void secciones_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QStringList>("visibles");
        QTest::addColumn<QStringList>("ocultos");
        // The ids 3, 9 and 5 come back in the control names the rows expect, such as "pedido-9"
        // and "lista-5".
        const Json cita = objeto({{"id", 3}, {"hora", "10:30"}, {"nombre", "Marc"}, {"servicio", "Corte"}, {"estado", "confirmada"}});
        const Json pedido = objeto({{"id", 9}, {"codigo", "x1"}, {"nombre", "Ana"}, {"estado", "recibido"}});
        const Json lista = objeto({{"id", 5}, {"nombre", "Apertura"}, {"items", Json::array()}, {"completada_at", nullptr}});
        QTest::newRow("sin puede ni nada") << objeto({{"ok", true}}) << QStringList{"mostrador-nada"}
                                           << QStringList{"mostrador-fichar", "mostrador-sellar", "mostrador-bonos", "mostrador-citas",
                                                          "mostrador-pedidos", "mostrador-listas"};
        // Permission alone is not enough for the clock button: without "fichaje" the page cannot
        // tell entry from exit and leaves it out. "sellar" as text does not count as true either,
        // so just the vouchers button remains.
        QTest::newRow("fichar sin estado de fichaje") << objeto({{"puede", objeto({{"fichar", true}, {"sellar", "true"}, {"bonos", true}})}})
                                                      << QStringList{"mostrador-bonos", "mostrador-nada"}
                                                      << QStringList{"mostrador-fichar", "mostrador-sellar"};
        // "dentro" is true here, which is what makes the button read "Fichar la salida" in the
        // check below.
        QTest::newRow("solo pedidos") << objeto({{"puede", objeto({{"fichar", true}})}, {"fichaje", objeto({{"dentro", true}})},
                                                 {"pedidos", Json::array({pedido})}})
                                      << QStringList{"mostrador-fichar", "mostrador-pedidos", "pedido-9"}
                                      << QStringList{"mostrador-citas", "mostrador-listas", "mostrador-nada"};
        // No "puede" at all: the sections depend on their data and not on the permissions for
        // quick actions.
        QTest::newRow("todo") << objeto({{"reservas", Json::array({cita})}, {"pedidos", Json::array({pedido})}, {"listas", Json::array({lista})}})
                              << QStringList{"mostrador-citas", "mostrador-reserva-3", "mostrador-pedidos", "mostrador-listas", "lista-5"}
                              << QStringList{"mostrador-nada"};
    }
    void secciones()
    {
        QFETCH(Json, datos);
        QFETCH(QStringList, visibles);
        QFETCH(QStringList, ocultos);
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/mostrador", Guion::json(datos));
        p.abrir(QStringLiteral("MostradorPagina"));
        // The actions block is there in every row, even with no action to offer, so it marks the
        // end of loading. Before it, each absence below would pass for the wrong reason.
        QTRY_VERIFY(p.control(QStringLiteral("mostrador-acciones")));
        for (const QString& v : visibles)
            QVERIFY2(p.control(v), qPrintable(v));
        for (const QString& o : ocultos)
            QVERIFY2(!p.control(o), qPrintable(o));
        // Among the rows, the one that expects this button has the person inside, so the label is
        // always that of leaving.
        if (auto* fichar = p.control<QPushButton>(QStringLiteral("mostrador-fichar")))
            QCOMPARE(fichar->text(), QStringLiteral("Fichar la salida"));
        QVERIFY(p.soltar());
    }

    // "Llegó" marks the booking done and reloads; a state without buttons shows the bookings page's
    // word for it, an unknown one as it comes.
    void citas()
    {
        PantallaPrueba p;
        // One booking for each case: with buttons, two states with a known word, and one the page
        // does not know.
        const Json confirmada = objeto({{"id", 3}, {"hora", "10:30"}, {"nombre", "Marc"}, {"estado", "confirmada"}});
        const Json cancelada = objeto({{"id", 4}, {"hora", "11:00"}, {"nombre", "Eva"}, {"estado", "cancelada"}});
        const Json pendiente = objeto({{"id", 5}, {"hora", "12:00"}, {"nombre", "Jordi"}, {"estado", "pendiente"}});
        const Json otra = objeto({{"id", 6}, {"hora", "13:00"}, {"nombre", "Pau"}, {"estado", "en espera"}});
        p.servidor().responderApi("GET", "/negocio/mostrador", Guion::json(objeto({{"reservas", Json::array({confirmada, cancelada, pendiente, otra})}})));
        p.servidor().responderApi("POST", "/reservas/3", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("MostradorPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("mostrador-llego-3")));
        QCOMPARE(p.control<QLabel>(QStringLiteral("mostrador-estado-4"))->text(), QStringLiteral("Cancelada"));
        // The word differs from the state's name: "pendiente" reads "Por confirmar".
        QCOMPARE(p.control<QLabel>(QStringLiteral("mostrador-estado-5"))->text(), QStringLiteral("Por confirmar"));
        QCOMPARE(p.control<QLabel>(QStringLiteral("mostrador-estado-6"))->text(), QStringLiteral("en espera"));
        QVERIFY(!p.control(QStringLiteral("mostrador-llego-4")));
        p.control<QPushButton>(QStringLiteral("mostrador-llego-3"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/reservas/3")).size(), 1);
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/reservas/3")).first().cuerpo, QByteArray(R"({"estado":"hecha"})"));
        // One load on opening and one after the write. The answer is the same both times, so the
        // requests are counted instead of looking for a change on screen.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/mostrador")).size(), 2);
        QVERIFY(p.soltar());
    }

    // The stamp opens the loyalty page by name, with no card code, and the counter does not reload.
    void sello()
    {
        PaginasFalsas falsas({QStringLiteral("FidelizacionPagina")});
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/mostrador", Guion::json(objeto({{"puede", objeto({{"sellar", true}})}})));
        p.abrir(QStringLiteral("MostradorPagina"));
        QTRY_VERIFY(p.control(QStringLiteral("mostrador-sellar")));
        p.control<QPushButton>(QStringLiteral("mostrador-sellar"))->click();
        QTRY_COMPARE(falsas.abiertas().size(), 1);
        // The key is present with null, not left out: the page is told that there is no code.
        QCOMPARE(QString::fromStdString(falsas.abiertas().first().args.dump()), QStringLiteral(R"({"codigo":null})"));
        // Closes the opened page without a result, which brings the counter back to the top.
        falsas.abiertas().first().pagina->cerrar();
        QTRY_VERIFY(qobject_cast<MostradorPagina*>(p.arriba()));
        // A reload on return would start about now; waiting first makes the count of one mean that
        // none came.
        QVERIFY(p.entorno().esperarCalma());
        QCOMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/negocio/mostrador")).size(), 1);
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaMostrador)
#include "prueba_mostrador.moc"
