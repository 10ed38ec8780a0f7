/*
 * Runs the clocking routine and the team page's clock button against scripted server answers, and
 * compares the bodies that reach the server. The table test starts the coroutine itself, so it can
 * read the value returned, and answers each confirmation as it appears. The other tests press the
 * button, to see the reload and what happens when the page closes halfway. Answers given with
 * encolarApi are taken in order while one given with responderApi serves repeated requests, and
 * each has to be in place before the request it answers.
 */
#include <QtTest>

#include "corrutinas_prueba.h"
#include "equipo_prueba.h"
#include "pantallas/modulos/fichar.h"
#include "widgets/cargador.h"

namespace {

// Builds a refusal body. The extra keys are written last, so one named "ok" or "message" would
// replace the default.
Json rechazoFichar(const char* mensaje, const Json& extra)
{
    Json r = objeto({{"ok", false}, {"message", mensaje}});
    for (const auto& [k, v] : extra.items())
        r[k] = v;
    return r;
}

} // namespace

// Clocking in and out against the test server: the handshakes the server asks for, each answered once
// in the order asked, what each request carries, what is shown and what the routine reports.
class PruebaFichar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a whole conversation: the number of entries in `cuerpos` is the number of
    // requests expected, so a row also fails when the routine sends one too many.
    void apretonesDeManos_data()
    {
        QTest::addColumn<Json>("respuestas");   // the server's answers to POST /negocio/fichar, in order
        QTest::addColumn<bool>("hayPosicion");
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QStringList>("cuerpos"); // what each request carried
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QString>("aviso");       // empty: nothing shown
        QTest::addColumn<QStringList>("dialogos"); // title and confirm button of each confirmation

        const Json ok = objeto({{"ok", true}, {"message", "Entrada apuntada a las 09:00."}});
        const Json okMudo = objeto({{"ok", true}});
        const Json ubicacion = rechazoFichar("Tienes que estar en el local.", objeto({{"necesita_ubicacion", true}}));
        // "tipo" decides the wording of the dialog: "salida" gives "Fichar la salida", and the
        // answer below, which has no "tipo", gives "Fichar la entrada".
        const Json salida = rechazoFichar("¿Seguro que sales ya?", objeto({{"confirmar", true}, {"tipo", "salida"}}));
        const Json entrada = rechazoFichar("Tu turno empieza a las 10:00.", objeto({{"confirmar", true}}));
        // A piece of JSON without braces, so that rows can put it before or after "confirmar".
        // Bodies are compared as text, which makes the order of the keys matter.
        const QString pos = QStringLiteral(R"("lat":41.4,"lng":2.17)");

        QTest::newRow("aceptado a la primera") << Json::array({ok}) << true << true << QStringList{"{}"} << true
                                               << "Entrada apuntada a las 09:00." << QStringList{};
        QTest::newRow("aceptado sin mensaje") << Json::array({okMudo}) << true << true << QStringList{"{}"} << true << "" << QStringList{};
        QTest::newRow("pide la posición") << Json::array({ubicacion, okMudo}) << true << true << QStringList{"{}", "{" + pos + "}"}
                                          << true << "" << QStringList{};
        // Three requests: {} is told to send the position, the second carries it and is told to
        // confirm, and the third carries both. What was already given is kept in the later bodies.
        QTest::newRow("posición y luego confirmar la salida")
            << Json::array({ubicacion, salida, ok}) << true << true
            << QStringList{"{}", "{" + pos + "}", "{" + pos + R"(,"confirmar":true})"} << true << "Entrada apuntada a las 09:00."
            << QStringList{"Fichar la salida", "Sí, fichar la salida"};
        // The same two demands the other way round. "confirmar" now comes first in the last body,
        // because keys are added in the order the server asked for them.
        QTest::newRow("confirmar y luego la posición")
            << Json::array({entrada, ubicacion, okMudo}) << true << true
            << QStringList{"{}", R"({"confirmar":true})", R"({"confirmar":true,)" + pos + "}"} << true << ""
            << QStringList{"Fichar la entrada", "Sí, fichar la entrada"};
        // A demand already met is not met again: the second one counts as a refusal, its message
        // is shown and no third request goes out.
        QTest::newRow("la posición otra vez") << Json::array({ubicacion, rechazoFichar("Sigues lejos.", objeto({{"necesita_ubicacion", true}}))})
                                              << true << true << QStringList{"{}", "{" + pos + "}"} << false << "Sigues lejos." << QStringList{};
        QTest::newRow("la confirmación otra vez") << Json::array({entrada, rechazoFichar("Otra vez.", objeto({{"confirmar", true}}))})
                                                  << true << true << QStringList{"{}", R"({"confirmar":true})"} << false << "Otra vez."
                                                  << QStringList{"Fichar la entrada", "Sí, fichar la entrada"};
        // The flags count only as a JSON true. The text "true" here, and the number 1 below, leave
        // a plain refusal: one request, the message shown, no position read.
        QTest::newRow("posición pedida como texto")
            << Json::array({rechazoFichar("Fuera de horario.", objeto({{"necesita_ubicacion", "true"}}))}) << true << true
            << QStringList{"{}"} << false << "Fuera de horario." << QStringList{};
        QTest::newRow("posición pedida como 1") << Json::array({rechazoFichar("Fuera de horario.", objeto({{"necesita_ubicacion", 1}}))})
                                                << true << true << QStringList{"{}"} << false << "Fuera de horario." << QStringList{};
        QTest::newRow("confirmar como texto") << Json::array({rechazoFichar("No.", objeto({{"confirmar", "true"}}))}) << true << true
                                              << QStringList{"{}"} << false << "No." << QStringList{};
        // The server's words say why the position matters; the device's would not.
        QTest::newRow("sin posición") << Json::array({ubicacion}) << false << true << QStringList{"{}"} << false
                                      << "Tienes que estar en el local." << QStringList{};
        // Saying no is not an error: the routine reports false and shows nothing, not even the
        // server's question as a notice.
        QTest::newRow("no confirma") << Json::array({salida}) << true << false << QStringList{"{}"} << false << ""
                                     << QStringList{"Fichar la salida", "Sí, fichar la salida"};
    }
    void apretonesDeManos()
    {
        QFETCH(Json, respuestas);
        QFETCH(bool, hayPosicion);
        QFETCH(bool, confirma);
        QFETCH(QStringList, cuerpos);
        QFETCH(bool, resultado);
        QFETCH(QString, aviso);
        QFETCH(QStringList, dialogos);

        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(equipoPrueba::semanaEmpleado()));
        // The answers are queued in the order of the row. Refusals go out with status 422, so the
        // routine has to read its flags from the body of a failed response.
        for (const Json& r : respuestas)
            p.servidor().encolarApi("POST", "/negocio/fichar", Guion::json(r, json::verdad(r, "ok") ? 200 : 422));
        // Left out in the "sin posición" row, where the fake source then has no position to give.
        if (hayPosicion)
            p.falsos().posicion.lectura.posicion = QGeoCoordinate(41.4, 2.17);
        Pagina* pagina = p.abrir(QStringLiteral("EquipoLocalPagina"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("fichar")));
        // Opening the page could leave notices of its own, so only those after this count are
        // compared.
        const int avisosAntes = static_cast<int>(p.avisos().size());

        auto r = empezar(modulos::_fichar(pagina, p.api()));
        QStringList vistos;
        // Each turn waits for either the end of the routine or a confirmation. QTRY_VERIFY leaves
        // the test when neither comes in time, so a stuck routine cannot keep the loop going.
        while (!r->hecho) {
            QTRY_VERIFY(r->hecho || p.dialogo(QStringLiteral("confirmar")));
            // The wait above also ends when the routine finishes, and then there is no dialog to
            // answer.
            if (r->hecho)
                break;
            QString titulo, boton;
            QVERIFY(equipoPrueba::responderConfirmacion(p, confirma, &titulo, &boton));
            vistos << titulo << boton;
        }
        // Checked before the value is read, since a routine that threw has no result to compare.
        QVERIFY(!r->fallo);
        QCOMPARE(*r->valor, resultado);
        QCOMPARE(vistos, dialogos);
        const QList<Recibida> recibidas = p.servidor().recibidasDe("POST", QStringLiteral("/negocio/fichar"));
        QStringList enviados;
        for (const Recibida& rec : recibidas)
            enviados << QString::fromUtf8(rec.cuerpo);
        // One comparison covers the number of requests, their order and their exact bodies.
        QCOMPARE(enviados, cuerpos);
        const QStringList nuevos = p.avisos().mid(avisosAntes);
        if (aviso.isEmpty())
            QCOMPARE(nuevos, QStringList());
        else
            QCOMPARE(nuevos, QStringList{aviso});
        // One fresh position at most, asked only when the server wanted it.
        const bool pidioPosicion = cuerpos.join(QString()).contains(QStringLiteral("lat")) || !hayPosicion;
        // A sent "lat" shows that the position was asked for. The row without a position sends
        // none although it was asked for, hence the second half of the condition. When the server
        // demands it twice, the count must still be 1.
        QCOMPARE(p.falsos().posicion.limites.size(), pidioPosicion ? 1 : 0);
        QVERIFY(p.sueltos().isEmpty());
    }

    // The clock button: the page reloads after a clock the server took, and not after a refusal.
    void elBotonRecargaTrasFichar()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(equipoPrueba::semanaEmpleado()));
        // The first press takes this refusal and the second the acceptance below, so one page
        // shows both outcomes.
        p.servidor().encolarApi("POST", "/negocio/fichar", Guion::json(rechazoFichar("Aún no.", Json::object()), 422));
        p.servidor().encolarApi("POST", "/negocio/fichar", Guion::json(objeto({{"ok", true}})));
        p.abrir(QStringLiteral("EquipoLocalPagina"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("fichar")));
        QCOMPARE(p.control<QPushButton>(QStringLiteral("fichar"))->text(), QStringLiteral("Fichar la entrada"));
        p.control<QPushButton>(QStringLiteral("fichar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Aún no."));
        // A reload would come after the notice. Without this pause the count below could be taken
        // too early and miss it.
        QVERIFY(p.entorno().esperarCalma());
        int cargas = 0;
        // The "?" keeps to loads of the week itself and leaves out longer paths with the same
        // beginning.
        for (const Recibida& rec : p.servidor().recibidas())
            cargas += rec.metodo == "GET" && rec.rutaApi().startsWith(QStringLiteral("/negocio/equipo?")) ? 1 : 0;
        QCOMPARE(cargas, 1);
        // Changed before the second press, because the reload that follows reads this answer. The
        // new label can come only from that reload.
        Json dentro = equipoPrueba::semanaEmpleado();
        dentro["yo"] = objeto({{"dentro", true}, {"desde", "2025-05-05T07:30:00Z"}});
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(dentro));
        p.control<QPushButton>(QStringLiteral("fichar"))->click();
        // The reload may take the button away for a moment, so each try looks it up again and
        // reads an empty text when it is missing.
        QTRY_COMPARE(p.control<QPushButton>(QStringLiteral("fichar")) ? p.control<QPushButton>(QStringLiteral("fichar"))->text() : QString(),
                     QStringLiteral("Fichar la salida"));
        // "desde" is 07:30 in UTC and shows as 09:30, so the check rests on a local time two hours
        // ahead in May.
        QCOMPARE(p.control<QLabel>(QStringLiteral("reloj-estado"))->text(), QStringLiteral("Estás dentro desde las 09:30"));
    }

    // The page closed while the clock's request, or the position, hangs: nothing shown, no crash.
    void paginaCerradaConPeticionColgada()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(equipoPrueba::semanaEmpleado()));
        p.servidor().responderApi("POST", "/negocio/fichar", Guion::colgado());
        p.abrir(QStringLiteral("EquipoLocalPagina"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("fichar")));
        p.control<QPushButton>(QStringLiteral("fichar"))->click();
        // Waits until the server has the request, so that the page closes with it under way and
        // not before it was sent.
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/fichar")).size(), 1);
        QVERIFY(p.cerrar());
        QVERIFY(p.soltar());
        QVERIFY(p.sueltos().isEmpty());
    }

    void paginaCerradaConPosicionColgada()
    {
        PantallaPrueba p;
        equipoPrueba::PosicionColgada colgada;
        FuentePosicion::poner(&colgada);
        p.servidor().responderApi("GET", "/negocio/equipo", Guion::json(equipoPrueba::semanaEmpleado()));
        p.servidor().encolarApi("POST", "/negocio/fichar",
                                Guion::json(rechazoFichar("Tienes que estar en el local.", objeto({{"necesita_ubicacion", true}})), 422));
        // Carries a message on purpose: if the closed page still showed notices, this one would
        // raise the count compared below.
        p.servidor().encolarApi("POST", "/negocio/fichar", Guion::json(objeto({{"ok", true}, {"message", "Hecho."}})));
        p.abrir(QStringLiteral("EquipoLocalPagina"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("fichar")));
        p.control<QPushButton>(QStringLiteral("fichar"))->click();
        // From here the routine is waiting for the position, the point at which the page has to
        // close.
        QTRY_COMPARE(colgada.pedidas, 1);
        const int avisos = static_cast<int>(p.avisos().size());
        QVERIFY(p.cerrar());
        FuentePosicion::Lectura lectura;
        lectura.posicion = QGeoCoordinate(41.4, 2.17);
        // The position arrives after the page has gone and wakes the routine, which must go on
        // without it.
        colgada.respuesta.cumplir(lectura);
        // The person asked for the clock: it is still sent, and nothing is shown.
        QTRY_COMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/negocio/fichar")).size(), 2);
        // Gives the second answer time to be handled; otherwise the unchanged count of notices
        // would prove nothing.
        QVERIFY(p.entorno().esperarCalma());
        QCOMPARE(p.avisos().size(), avisos);
        QVERIFY(p.soltar());
        QVERIFY(p.sueltos().isEmpty());
        // The source was given the address of a local object, so the harness's own fake goes back
        // before that object is destroyed.
        FuentePosicion::poner(&p.falsos().posicion);
    }
};

// Supplies main() with an application object. The class is declared in a .cpp with Q_OBJECT, so
// its generated code has to be included below.
QTEST_MAIN(PruebaFichar)
#include "prueba_fichar.moc"
