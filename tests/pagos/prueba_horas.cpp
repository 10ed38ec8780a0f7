// "Horas" against the test server: what each answer of the dialogs sends, the stop button from the
// first running entry, the feature not there yet, and a write that fails.
#include <QtTest>

#include "libros_prueba.h"
#include "pantallas/pagos/horas.h"
#include "paginas.h"
#include "tema.h"

namespace {

// Builds the list answer used by the tests: entries of 30, 95 and 20 minutes with ids 31, 32 and
// 33. Entry 33 has no start date and only entry 31 has a client and a note, so the page also gets
// entries with fields left out.
Json datosHoras(bool enMarcha)
{
    Json d = Json::parse(R"j({
      "ok": true, "minutos_hoy": 50, "minutos_total": 600,
      "horas": [
        {"id": 31, "en_marcha": false, "servicio": "Web", "cliente": "Bar Pili", "nota": "Portada", "inicio": "2025-03-07T09:00:00+01:00", "minutos": 30},
        {"id": 32, "en_marcha": false, "servicio": "Redes", "inicio": "2025-03-07T08:00:00+01:00", "minutos": 95},
        {"id": 33, "en_marcha": false, "servicio": "Web", "minutos": 20}
      ]
    })j");
    // Two entries run at once on purpose. A page that took the last one would show 20 min on its
    // stop button instead of the 95 minutes of the first.
    if (enMarcha) {
        d["horas"][1]["en_marcha"] = true;
        d["horas"][2]["en_marcha"] = true;
    }
    return d;
}

} // namespace

class PruebaHoras : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Null until abrir() sets it, which is why control() checks it before asking for its loader.
    HorasPagina* pagina = nullptr;

    // Looks a widget up by object name among what the page's loader shows. The tests rely on a
    // null result to prove that a control is absent, as in !control("horas-empezar").
    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    // Counts the list requests with their query included, so it also proves that the page asked
    // for service 7. It is 1 after opening and 2 once a write has reloaded the list.
    int cargas() const { return s.recibidas("GET", QStringLiteral("/equipo/horas?servicio=7")); }
    void abrir(const Guion& respuesta)
    {
        // The answer is set before the page is created, so that its first load already finds it.
        s.servidor().responderApi("GET", "/equipo/horas", respuesta);
        Json args = Json::object();
        // This service comes back in three places the tests check: the title "Horas · Web", the
        // servicio=7 of the query and the "servicio":7 of the bodies sent.
        args["servicio"] = Json{{"id", 7}, {"nombre", "Web"}};
        pagina = qobject_cast<HorasPagina*>(s.encima(crearPagina(QStringLiteral("HorasPagina"), s.api(), Json::object(), args)));
        QVERIFY(pagina);
        // A timeout only prints a warning. The test goes on, and its own checks decide whether it
        // fails.
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("las horas no cargaron");
    }

private Q_SLOTS:
    // QtTest runs init and cleanup around each data row too, so the counts of requests start again
    // from nothing in each one.
    void init() { s.preparar(); }
    void cleanup() { s.soltar(); }

    // Two running entries: the button counts the first one's minutes. None: "Empezar".
    void botones()
    {
        abrir(Guion::json(datosHoras(true)));
        QCOMPARE(pagina->titulo(), QStringLiteral("Horas · Web"));
        QVERIFY(!control(QStringLiteral("horas-empezar")));
        // The first running entry has 95 minutes: one hour and 35 more.
        QCOMPARE(control<QPushButton>(QStringLiteral("horas-parar"))->text(), QStringLiteral("Parar (1 h 35 min)"));
        QCOMPARE(control<VistaLibro>(QStringLiteral("horas-lista"))->model()->rowCount(), 3);
        QVERIFY(control(QStringLiteral("horas-apuntar")));
        // A running entry's timer is green; a stopped one keeps the plain outline in the text's colour.
        const Json horas = datosHoras(true)["horas"];
        QCOMPARE(filaHoras(horas[1]).colorIcono, QColor(Colores::verde));
        QVERIFY(!filaHoras(horas[0]).colorIcono.isValid());
    }

    // What each answer of the dialogs sends; nothing for a cancel or minutes that do not read.
    void dialogos_data()
    {
        QTest::addColumn<bool>("enMarcha");
        QTest::addColumn<QString>("boton");
        // One answer per dialog, in the order they open; an empty list means that the button opens
        // none. An empty cuerpo means that no request may leave.
        QTest::addColumn<QStringList>("respuestas"); // "-" cancels
        QTest::addColumn<QString>("cuerpo");
        QTest::newRow("parar con nota") << true << "horas-parar" << QStringList{"  Portada hecha  "}
                                        << R"({"accion":"parar","nota":"Portada hecha"})";
        // An accepted empty note is not a cancel: the entry stops and the body carries "nota":"".
        QTest::newRow("parar sin nota") << true << "horas-parar" << QStringList{""} << R"({"accion":"parar","nota":""})";
        QTest::newRow("parar cancelado") << true << "horas-parar" << QStringList{"-"} << "";
        QTest::newRow("empezar") << false << "horas-empezar" << QStringList{} << R"({"accion":"empezar","servicio":7})";
        QTest::newRow("a mano con nota") << false << "horas-apuntar" << QStringList{"45", " Textos "}
                                         << R"({"accion":"apuntar","servicio":7,"minutos":45,"nota":"Textos"})";
        // Cancelling the note still records the 45 minutes, only without the "nota" key.
        // Cancelling the minutes, as in the last row, sends nothing.
        QTest::newRow("a mano, nota cancelada") << false << "horas-apuntar" << QStringList{"45", "-"}
                                                << R"({"accion":"apuntar","servicio":7,"minutos":45})";
        QTest::newRow("a mano con coma") << false << "horas-apuntar" << QStringList{"1,5"} << "";
        QTest::newRow("a mano con letras") << false << "horas-apuntar" << QStringList{"media"} << "";
        QTest::newRow("a mano cero") << false << "horas-apuntar" << QStringList{"0"} << "";
        QTest::newRow("a mano cancelado") << false << "horas-apuntar" << QStringList{"-"} << "";
    }
    void dialogos()
    {
        QFETCH(bool, enMarcha);
        QFETCH(QString, boton);
        QFETCH(QStringList, respuestas);
        QFETCH(QString, cuerpo);
        s.servidor().responderApi("POST", "/equipo/horas", Guion::json({{"ok", true}}));
        abrir(Guion::json(datosHoras(enMarcha)));
        control<QPushButton>(boton)->click();
        QDialog* antes = nullptr;
        for (const QString& r : respuestas) {
            // For {"45", "-"} the first turn answers the minutes with 45 and the second cancels
            // the note. The dialog answered in one turn is handed to the next call, starting from
            // null.
            antes = contestarTexto(s, r == QLatin1String("-") ? std::nullopt : std::optional<QString>(r), antes);
            QVERIFY(antes);
        }
        // Waits before counting; otherwise a request still on its way would pass for one that was
        // not sent.
        QVERIFY(s.calma());
        const QList<Recibida> r = s.servidor().recibidasDe("POST", QStringLiteral("/equipo/horas"));
        if (cuerpo.isEmpty()) {
            QCOMPARE(r.size(), 0);
            QCOMPARE(cargas(), 1);
            QCOMPARE(s.aviso(), QString());
            return;
        }
        QCOMPARE(r.size(), 1);
        // The comparison is byte by byte, so the order of the keys and the lack of spaces count as
        // well.
        QCOMPARE(r.first().cuerpo, cuerpo.toUtf8());
        // A write that went through reloads, without a message.
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(s.aviso(), QString());
    }

    // A refused write shows the server's message and reloads nothing.
    void escrituraFallida()
    {
        s.servidor().responderApi("POST", "/equipo/horas", Guion::json({{"ok", false}, {"error", "Ya tienes uno en marcha."}}, 409));
        abrir(Guion::json(datosHoras(false)));
        control<QPushButton>(QStringLiteral("horas-empezar"))->click();
        QTRY_COMPARE(s.aviso(), QStringLiteral("Ya tienes uno en marcha."));
        // The message alone does not prove that no reload follows, so the count of loads is read
        // only after this wait.
        QVERIFY(s.calma());
        QCOMPARE(cargas(), 1);
    }

    // A right-click "Borrar" or the Delete key asks with the service and its minutes, then deletes and
    // reloads.
    void borrar_data()
    {
        QTest::addColumn<bool>("tecla");
        QTest::newRow("menú") << false;
        QTest::newRow("tecla Supr") << true;
    }
    void borrar()
    {
        QFETCH(bool, tecla);
        // Id 32 is the entry at row 1, so a request for the wrong row would go to another path and
        // the count below would stay at 0.
        s.servidor().responderApi("POST", "/equipo/horas/32/borrar", Guion::json({{"ok", true}}));
        abrir(Guion::json(datosHoras(false)));
        auto* lista = control<VistaLibro>(QStringLiteral("horas-lista"));
        if (tecla) {
            // The key acts on the current row, so the row has to be chosen before it is pressed.
            lista->setCurrentIndex(lista->model()->index(1, 0));
            QTest::keyClick(lista, Qt::Key_Delete);
        } else {
            QVERIFY(borrarFilaLibro(lista, 1));
        }
        QDialog* d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Redes · 1 h 35 min"));
        QVERIFY(s.contestar(true));
        QTRY_COMPARE(s.recibidas("POST", QStringLiteral("/equipo/horas/32/borrar")), 1);
        QTRY_COMPARE(cargas(), 2);
    }

    // Not offered yet: only the empty state, no figures or buttons. No entries: its own empty state.
    void vacios()
    {
        abrir(Guion::json({{"ok", false}}, 404));
        QVERIFY(control(QStringLiteral("horas-no-disponible")));
        QVERIFY(!control(QStringLiteral("horas-hoy")));
        QVERIFY(!control(QStringLiteral("horas-apuntar")));
        // Both cases share one test function, so the teardown and setup that init and cleanup do
        // between tests are done by hand here.
        s.soltar();
        s.preparar();
        // An answer without the "horas" key counts as an empty list, and the start button is still
        // offered.
        abrir(Guion::json({{"ok", true}}));
        QVERIFY(control(QStringLiteral("horas-vacio")));
        QVERIFY(control(QStringLiteral("horas-empezar")));
    }
};

#include "prueba_horas.moc"
QTEST_MAIN(PruebaHoras)
