/*
 * Drives the live page through a scripted server whose answers can be queued, held back or left
 * hanging, which lets a test decide the order in which loads finish. The page is opened with a
 * period of an hour, so the loads after the first are the ones a test starts itself with cargar().
 * The rooms paint their agents themselves, so clicks and pixel checks go through the rectangles
 * SalaVivo reports rather than through child widgets. Rooms are looked up again by name after a
 * click or a load instead of reusing earlier pointers.
 */
#include <QtTest>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

#include "api.h"
#include "pantalla_prueba.h"
#include "pixeles.h"
#include "pantallas/asistente/ecosistema_vivo.h"
#include "pantallas/asistente/ficha_ia.h"
#include "pantallas/asistente/modelos_ia.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"

namespace {

// The cost is the one value that varies, so two answers can be told apart by it, as
// respuestaAtrasada() does with 1 and 2.
Json vivoDePrueba(double coste = 3.5)
{
    // The three rooms cover one with an agent at work, one paused although its agent works, and
    // one empty. The totals in "cifras" differ from what the rooms add up to, so a room line built
    // from them would be noticed.
    Json d = Json::parse(R"({
      "cifras": {"trabajando": 2, "en_cola": 5, "ia_ultima_hora": 40},
      "zonas": [
        {"clave": "lev", "nombre": "Levante", "agentes": [
          {"id": 41, "nombre": "Nerea", "estado": "pensando", "coordinador": true, "cola": 3, "bloqueadas": 0, "ia_30min": 4,
           "tarea": {"titulo": "Reseñas"}},
          {"id": 42, "nombre": "Bruno", "estado": "pausado", "cola": 0, "bloqueadas": 2}]},
        {"clave": "cen", "nombre": "Centro", "pausada": true, "agentes": [{"id": 43, "nombre": "Teo", "estado": "trabajando"}]},
        {"clave": "vac", "nombre": "Vacía", "agentes": []}
      ],
      "ultimo": []
    })");
    d["cifras"]["coste_hoy_usd"] = coste;
    return d;
}

// A missing figure gives an empty string, so the comparison fails with a message instead of
// crashing. A figure that does exist must hold a label named "valor".
QString valorDe(QWidget* figura) { return figura ? figura->findChild<QLabel*>(QStringLiteral("valor"))->text() : QString(); }

} // namespace

// The live view: the initials, the rooms, a slow load that keeps the ticks from piling up, an older
// answer that never replaces a newer one, the agent's sheet leading to its model sheet, and the page
// closed while its load hangs.
class PruebaEcosistemaVivo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Returns without waiting for the load, unlike a helper that polls for data, because several
    // tests need the page while its first request is still out.
    EcosistemaVivoPagina* abrir()
    {
        return qobject_cast<EcosistemaVivoPagina*>(
            p->abrir(QStringLiteral("EcosistemaVivoPagina"), {{"periodo", 3600}}, PantallaPrueba::equipo()));
    }
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/ecosistema/vivo")).size()); }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        // A test that stops halfway can leave a dialog open, so dialogs are closed before the
        // screen is let go.
        p->cerrarDialogos();
        QVERIFY(p->soltar());
        p.reset();
    }

    void iniciales_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("iniciales");
        // A single word gives one initial at three letters and two at five; several words give the
        // first letter of the first two, so "Jefe de ventas" is "JD" and the third word is
        // ignored.
        QTest::newRow("corta") << "Vod" << "V";
        QTest::newRow("una palabra") << "Lucía" << "LU";
        QTest::newRow("varias") << "Jefe de ventas" << "JD";
        QTest::newRow("con cifras") << "3D" << "D";
        QTest::newRow("solo cifras") << "2024" << "?";
        QTest::newRow("vacío") << "" << "?";
        QTest::newRow("eñe y acentos") << "ñandú Ágil" << "ÑÁ";
        QTest::newRow("signos entre palabras") << "bot-de_redes" << "BD";
        // Ç is skipped rather than folded to C, so the first letter that counts is the "a" after
        // it.
        QTest::newRow("otras letras no cuentan") << "Çava" << "A";
    }
    void iniciales()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, iniciales);
        QCOMPARE(inicialesVivo(nombre), iniciales);
    }

    // The figures (a comma in every language), the rooms' borders and counts, and opening one room.
    void salas()
    {
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba()));
        auto* pagina = abrir();
        QTRY_VERIFY(p->control<SalaVivo>(QStringLiteral("vivo-zona-lev")));
        QCOMPARE(valorDe(p->control(QStringLiteral("vivo-coste"))), QStringLiteral("3,50\u00A0$"));
        QVERIFY(!p->control(QStringLiteral("vivo-corriendo")));
        // The fixture's "ultimo" list is empty, and its block is expected all the same.
        QVERIFY(p->control(QStringLiteral("vivo-ultimo")));
        auto* lev = p->control<SalaVivo>(QStringLiteral("vivo-zona-lev"));
        auto* cen = p->control<SalaVivo>(QStringLiteral("vivo-zona-cen"));
        auto* vac = p->control<SalaVivo>(QStringLiteral("vivo-zona-vac"));
        // Counted from the room's own agents: "pensando" counts as working and "pausado" does not,
        // which gives 1, and the queues add 3 + 0. Bruno's 2 blocked tasks stay out of the queue.
        QCOMPARE(lev->lineaCuentas(), QStringLiteral("2 agentes · 1 trabajando · 3 en cola"));
        QCOMPARE(vac->lineaCuentas(), QStringLiteral("0 agentes · 0 trabajando · 0 en cola"));
        QCOMPARE(lev->colorBorde(), QColor::fromRgb(Colores::verde));
        // Teo is working here, so red also shows that a paused zone wins over a busy agent.
        QCOMPARE(cen->colorBorde(), QColor::fromRgb(Colores::rojo));
        QVERIFY(vac->colorBorde() != QColor::fromRgb(Colores::verde) && vac->colorBorde() != QColor::fromRgb(Colores::rojo));
        QVERIFY(lev->brilla());
        // The animation may not exist yet, so the pointer is tested before its state on each poll.
        QTRY_VERIFY(pagina->animacion() && pagina->animacion()->state() == QAbstractAnimation::Running);
        QCOMPARE(p->control<QLabel>(QStringLiteral("vivo-pie"))->text(), QStringLiteral("Se actualiza sola cada 3600 s · "));

        QTest::mouseClick(lev, Qt::LeftButton, {}, lev->cabecera().center());
        QCOMPARE(pagina->zonaElegida(), std::optional<QString>(QStringLiteral("lev")));
        // Choosing one room folds the others. The room is fetched anew on each poll, with a null
        // check first, because the click may rebuild the rooms.
        QTRY_VERIFY(p->control<SalaVivo>(QStringLiteral("vivo-zona-cen")) && !p->control<SalaVivo>(QStringLiteral("vivo-zona-cen"))->abierta());
        QVERIFY(p->control<SalaVivo>(QStringLiteral("vivo-zona-lev"))->abierta());
        // The selection survives a reload.
        QCoro::Task<> carga = pagina->cargar();
        // A QCoro::Task can't be copied, so it is moved in; terminar() waits for it to end before
        // the rooms are checked.
        QVERIFY(terminar(std::move(carga)).bien());
        QTRY_VERIFY(p->control<SalaVivo>(QStringLiteral("vivo-zona-cen")) && !p->control<SalaVivo>(QStringLiteral("vivo-zona-cen"))->abierta());
        lev = p->control<SalaVivo>(QStringLiteral("vivo-zona-lev"));
        QTest::mouseClick(lev, Qt::LeftButton, {}, lev->cabecera().center());
        // A second click on the same header clears the choice and leaves the optional empty.
        QVERIFY(!pagina->zonaElegida());
    }

    // What just happened names a task's state in the app's words, never the server's code.
    void estadoDeTareaEnPalabras()
    {
        Json d = vivoDePrueba();
        d["ultimo"] = Json::parse(R"([{"tipo": "tarea", "estado": "failed", "quien": "Vigía", "que": "Comprobar el certificado"},
                                     {"tipo": "tarea", "estado": "completed", "quien": "Nerea", "que": "Resumen semanal"}])");
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::json(d));
        abrir();
        // Rows are numbered from 0, so two events end at row 1.
        QTRY_VERIFY(p->control(QStringLiteral("vivo-evento-1")));
        // Joins the row's label texts with a bar, so a title and its state match only when they
        // sit in the same label. The row must exist, since the lookup isn't checked for null.
        const auto textos = [this](const QString& fila) {
            QStringList r;
            for (const QLabel* l : p->control(fila)->findChildren<QLabel*>())
                r << l->text();
            return r.join(u'|');
        };
        QVERIFY2(textos(QStringLiteral("vivo-evento-0")).contains(QStringLiteral("Comprobar el certificado · Fallida")), qPrintable(textos(QStringLiteral("vivo-evento-0"))));
        QVERIFY2(textos(QStringLiteral("vivo-evento-1")).contains(QStringLiteral("Resumen semanal · Hecha")), qPrintable(textos(QStringLiteral("vivo-evento-1"))));
    }

    // White initials read on their filled circle in both themes: the fill is never lightened under
    // them, whatever the state's colour.
    void inicialesBlancasLegibles_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    void inicialesBlancasLegibles()
    {
        QFETCH(bool, oscuro);
        // Set before the page opens and kept in a named variable, so the theme object lives until
        // the grab is done.
        const TemaPrueba tema(oscuro);
        // Agents 1 and 2 differ only in being coordinator, which changes the circle's size; the
        // last one has an unknown state, so the fallback colour is measured too.
        const Json d = Json::parse(R"({"cifras": {}, "ultimo": [], "zonas": [{"clave": "z", "nombre": "Zona", "agentes": [
            {"id": 1, "nombre": "Rita Duarte", "estado": "trabajando", "coordinador": true},
            {"id": 2, "nombre": "Rita Duarte", "estado": "trabajando"},
            {"id": 3, "nombre": "Vera Wolff", "estado": "pensando"},
            {"id": 4, "nombre": "Elsa Marín", "estado": "en_cola"},
            {"id": 5, "nombre": "Otto Ruiz", "estado": "desconocido"}]}]})");
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::json(d));
        abrir();
        QTRY_VERIFY(p->control<SalaVivo>(QStringLiteral("vivo-zona-z")));
        auto* sala = p->control<SalaVivo>(QStringLiteral("vivo-zona-z"));
        // A node's rectangle is empty until the room has been laid out, and sampling it earlier
        // would measure nothing.
        QTRY_VERIFY(sala->isVisible() && !sala->rectNodo(5).isEmpty());
        QWidget* ventana = sala->window();
        const QPoint origen = sala->mapTo(ventana, QPoint(0, 0));
        // Grabbing the room's area out of the window makes the image start at the room's corner,
        // so the boxes from rectNodo() apply to it without any shift.
        const QImage imagen = ventana->grab(QRect(origen, sala->size())).toImage();
        QStringList mal;
        for (qint64 id = 1; id <= 5; ++id) {
            const QRect caja = sala->rectNodo(id);
            // The coordinator, id 1, has the larger circle.
            const int diametro = id == 1 ? 48 : 38;
            // The middle of the circle: its fill and the initials, clear of the border and the glow.
            const QPoint centro(caja.center().x(), caja.top() + 24);
            // Integer arithmetic gives 28 for a circle of 48 and 22 for one of 38. A square of
            // that side keeps its corners inside the circle: for 48, half the diagonal is about 20
            // against a radius of 24.
            const int lado = diametro * 6 / 10;
            const QRect dentro(centro.x() - lado / 2, centro.y() - lado / 2, lado, lado);
            QColor relleno;
            const double c = pruebas::contrasteEnCaja(imagen, dentro, &relleno);
            // Failures are gathered instead of stopping at the first, so one run names every
            // circle below the limit with its ratio and fill.
            if (c < 4.5)
                mal << QStringLiteral("%1: %2:1 sobre %3").arg(id).arg(c, 0, 'f', 2).arg(relleno.name());
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
    }

    // A load still out keeps the ticks from starting another; once it ends, the next tick loads.
    void cargaLentaNoSeAmontona()
    {
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba()).retenida());
        auto* pagina = abrir();
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        // With true the call behaves like a tick and gives way to a load in progress; without it,
        // as in respuestaAtrasada(), a second load starts regardless.
        lanzar(pagina->cargar(true));
        lanzar(pagina->cargar(true));
        QCOMPARE(pagina->cargasEnCurso(), 1);
        p->servidor().soltar();
        QTRY_COMPARE(pagina->cargasEnCurso(), 0);
        QVERIFY(pagina->datos());
        // Replaces the held answer, which would otherwise keep the next load waiting too.
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba()));
        lanzar(pagina->cargar(true));
        // The first load and this tick make 2; had the two earlier ticks gone out, the server
        // would have seen 4.
        QTRY_COMPARE(cargas(), 2);
    }

    // The refresh button's newer answer stays when the older one arrives after it.
    void respuestaAtrasada()
    {
        // Queued answers are used in order: the first request gets the held one with cost 1, the
        // second gets cost 2 at once.
        p->servidor().encolarApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba(1)).retenida());
        p->servidor().encolarApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba(2)));
        auto* pagina = abrir();
        // The first request must have taken its answer before the second leaves, or the two could
        // swap answers.
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        lanzar(pagina->cargar());
        QTRY_VERIFY(pagina->datos());
        QCOMPARE(json::numero(json::mapa(*pagina->datos(), "cifras"), "coste_hoy_usd"), 2.0);
        p->servidor().soltar();
        // Waiting for 0 means the late answer has been dealt with, so the checks below see its
        // effect, if it had any.
        QTRY_COMPARE(pagina->cargasEnCurso(), 0);
        QCOMPARE(json::numero(json::mapa(*pagina->datos(), "cifras"), "coste_hoy_usd"), 2.0);
        QCOMPARE(valorDe(p->control(QStringLiteral("vivo-coste"))), QStringLiteral("2,00\u00A0$"));
    }

    // A failed first load shows its text; a failed later one changes nothing.
    void fallos()
    {
        p->servidor().encolarApi("GET", "/ecosistema/vivo", Guion::json({{"ok", false}, {"message", "Velmaro no contesta."}}, 502));
        p->servidor().encolarApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba()));
        p->servidor().encolarApi("GET", "/ecosistema/vivo", Guion::json({{"ok", false}, {"message", "Otra vez."}}, 502));
        auto* pagina = abrir();
        QTRY_VERIFY(p->control<QLabel>(QStringLiteral("vivo-error")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("vivo-error"))->text(), QStringLiteral("Velmaro no contesta."));
        lanzar(pagina->cargar());
        QTRY_VERIFY(p->control(QStringLiteral("vivo-zona-lev")));
        lanzar(pagina->cargar());
        QTRY_COMPARE(cargas(), 3);
        // The count above rises when the request arrives, before its answer is handled; this wait
        // lets the failure reach the page.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->control(QStringLiteral("vivo-zona-lev")));
        QVERIFY(!p->control(QStringLiteral("vivo-error")));
    }

    // An agent's sheet, and from it the model map opening that agent's sheet by itself.
    void hojaDelAgente()
    {
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::json(vivoDePrueba()));
        // The model map asks for this when it is opened from the agent's sheet, and id 41 must be
        // in it for that agent to be found.
        p->servidor().responderApi("GET", "/ecosistema/mapa-ia",
                                   Guion::json({{"agentes", Json::array({{{"tipo", "agente"}, {"id", 41}, {"nombre", "Nerea"}}})}}));
        abrir();
        QTRY_VERIFY(p->control<SalaVivo>(QStringLiteral("vivo-zona-lev")));
        auto* lev = p->control<SalaVivo>(QStringLiteral("vivo-zona-lev"));
        QTRY_VERIFY(!lev->rectNodo(41).isEmpty());
        // The node is painted by the room and is no widget, so the click goes to the room at the
        // node's centre.
        QTest::mouseClick(lev, Qt::LeftButton, {}, lev->rectNodo(41).center());
        QTRY_VERIFY(p->dialogo(QStringLiteral("vivo-agente")));
        QDialog* h = p->dialogo(QStringLiteral("vivo-agente"));
        // Each line comes from one part of the agent's data: role and zone, state, current task,
        // queue and recent calls. With "bloqueadas" at 0 there is no line for it.
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("vivo-agente-lineas"))->text(),
                 QStringLiteral("Coordinador de Levante\nPensando con la IA\nCon: Reseñas\n3 tareas en cola\n4 llamadas a la IA en 30 min"));
        h->findChild<QPushButton*>(QStringLiteral("vivo-abrir-ficha"))->click();
        // The sheet ends up on top without a click on the map, because the map opens it for the
        // agent it was given.
        QTRY_VERIFY(qobject_cast<FichaIAPagina*>(p->arriba()));
        QCOMPARE(json::texto(qobject_cast<FichaIAPagina*>(p->arriba())->elemento(), "nombre"), QStringLiteral("Nerea"));
    }

    void cerradaMientrasCarga()
    {
        p->servidor().responderApi("GET", "/ecosistema/vivo", Guion::colgado());
        abrir();
        // The request must have reached the server first, so that closing falls in the middle of
        // the load.
        QTRY_COMPARE(cargas(), 1);
        QVERIFY(p->cerrar());
    }
};

QTEST_MAIN(PruebaEcosistemaVivo)
#include "prueba_ecosistema_vivo.moc"
