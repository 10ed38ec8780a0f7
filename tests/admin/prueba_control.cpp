/*
 * Tests the operations console in two layers: the functions that turn server data into texts and
 * decisions, called directly with small Json values, and the page itself, run against a scripted
 * server. Page tests store a console answer, open the page, wait until it holds that answer, and
 * then work the controls by object name. Changes go out as POST requests, and a changed row or
 * WhatsApp map in the answer is put into the data already held, so the tests look at the exact
 * body sent as well as at the redrawn controls. The group names end in "true" or "false" according
 * to whether a filter is on, and a test has to wait for the right one after each change of filter.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>

#include "api.h"
#include "fechas.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/asistente/control.h"
#include "pantallas/asistente/control_reglas.h"
#include "soporte.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include <QToolButton>

namespace {

// One answer with every kind of row the tests need: a process that is on with a fixed hour, a task
// that is off, and a read-only process without `hora`. The count of 1 in `apagados` is task 7.
// There is no `servidor` key, so that card must not appear unless a test adds it.
Json consolaDePrueba()
{
    return Json::parse(R"({"ok":true,"apagados":1,"fallos":0,
      "whatsapp":{"conectado":true,"texto":"Vinculado.","primeros":{"hoy":3,"tope":20},"seguimientos":{"hoy":1,"tope":40},
        "en_horario":true,"modos":{"auto":"Contesta solo","aviso":"Solo avisa"},"modo":"auto","atender_nuevos":false},
      "grupos":[
        {"clave":"videos","texto":"Vídeos","encendidos":1,"total":2,
         "procesos":[{"tipo":"proceso","id":"render","nombre":"Montar vídeos","que":"Junta las tomas","horario":"Cada día a las 03:00","hora":"03:00","activo":true}],
         "tareas":[{"tipo":"tarea","id":7,"nombre":"Publicar reels","horario":"A las 10:00","hora":"10:00","activo":false}]},
        {"clave":"copias","texto":"Copias","encendidos":1,"total":1,
         "procesos":[{"tipo":"proceso","id":"copia","nombre":"Copia nocturna","que":"Base de datos","horario":"Cada noche","activo":true,
           "solo_lectura":"Las copias se cambian en /control."}]}]})");
}

} // namespace

// The operations console: its decisions as tables, and the page against the test server (filter,
// switch, hour, in-place update, the WhatsApp card, failed loads and a page closed mid-request).
class PruebaControl : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Stores the answer, opens the page and waits until the page has it. The rows may still be on
    // their way to the screen, so most tests wait for the control they need afterwards.
    ControlPagina* abrirConsola(const Json& respuesta = consolaDePrueba())
    {
        p->servidor().responderApi("GET", "/equipo/control", Guion::json(respuesta));
        auto* c = static_cast<ControlPagina*>(p->abrir(QStringLiteral("ControlPagina"), Json::object(), PantallaPrueba::equipo()));
        // QTRY_VERIFY leaves its function with a bare return, which does not compile where a
        // pointer must be returned, hence the lambda. A failure is recorded but leaves only the
        // lambda, so the caller goes on.
        [&] { QTRY_VERIFY(c->respuesta()); }();
        return c;
    }
    QDialog* esperarDialogoControl(const QString& nombre) const
    {
        // The dialog found is kept by the condition itself. On a timeout `d` is still null, and
        // the callers check it before use.
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    QList<Recibida> cambios(const QString& ruta = QStringLiteral("/equipo/control")) const { return p->servidor().recibidasDe("POST", ruta); }
    // False for a group that is not there as well as for a closed one, so a negative answer does
    // not prove that the group exists. isVisible() also needs the parents to be shown.
    bool grupoAbierto(const QString& clave) const
    {
        QWidget* g = p->control(clave);
        return g && g->findChild<QWidget*>(QStringLiteral("cuerpo"))->isVisible();
    }

private Q_SLOTS:
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        // Some tests change the language, which is shared by the whole process, so it goes back to
        // Spanish even if they stopped halfway.
        Idioma::poner(QStringLiteral("es"));
        cerrarPantalla(p);
    }

    void gigas_data()
    {
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto");
        // A whole number has no decimal part, even when it arrives as 12.0.
        QTest::newRow("whole") << Json(12.0) << "es" << "12 GB";
        // Rounded to one decimal, 12.46 becomes 12.5, and the separator follows the language: a
        // comma here, a point in English.
        QTest::newRow("one decimal") << Json(12.46) << "es" << "12,5 GB";
        QTest::newRow("English") << Json(12.46) << "en" << "12.5 GB";
        QTest::newRow("from 100 no decimals") << Json(250.4) << "es" << "250 GB";
        // A value of the wrong type gives a dash and not 0 GB, which would read as a full disk.
        QTest::newRow("not a number") << Json("x") << "es" << "—";
    }
    void gigas()
    {
        QFETCH(Json, valor);
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        Idioma::poner(idioma);
        QCOMPARE(control::_gb(valor), texto);
    }

    void horas_data()
    {
        QTest::addColumn<Json>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("half") << Json(0.5) << "menos de una hora";
        // A missing value counts as zero hours and so falls under one hour.
        QTest::newRow("missing") << Json() << "menos de una hora";
        // The change to days looks at the value before rounding: 47.6 is under 48 and stays in
        // hours, although it is then written as 48.
        QTest::newRow("rounded") << Json(47.6) << "48 h";
        QTest::newRow("two days") << Json(48) << "2 días";
        // Whole days are counted, not rounded: 71 / 24 is 2.96 and gives 2.
        QTest::newRow("still two days") << Json(71) << "2 días";
    }
    void horas()
    {
        QFETCH(Json, valor);
        QFETCH(QString, texto);
        QCOMPARE(control::_horas(valor), texto);
    }

    void servidor()
    {
        QCOMPARE(control::tituloServidor({{"semaforo", "aviso"}}), QStringLiteral("Servidor: conviene mirar algo"));
        // A state that is not known gets the title for all well, so a new word from the server
        // does not raise an alarm.
        QCOMPARE(control::tituloServidor({{"semaforo", "raro"}}), QStringLiteral("Servidor: todo bien"));
        QCOMPARE(control::lineaDisco({{"nombre", "C:"}, {"libre", 20}, {"total", 200}}), QStringLiteral("C: 20 GB libres de 200 GB"));
        QCOMPARE(control::lineaDisco({{"nombre", "Datos"}, {"libre", 1.5}, {"total", 2}}), QStringLiteral("Datos: 1,5 GB libres de 2 GB"));
        // The used part, from the free one: (200 - 20) / 200 = 0.9.
        QCOMPARE(control::usoDisco({{"libre", 20}, {"total", 200}}), std::optional<double>(0.9));
        // More free than total would give -0.5; it is held at 0.
        QCOMPARE(control::usoDisco({{"libre", 300}, {"total", 200}}), std::optional<double>(0.0));
        // With a total of 0 there is nothing to divide by, so the result is empty and not a
        // number. A total that is no number gives the same.
        QVERIFY(!control::usoDisco({{"libre", 3}, {"total", 0}}));
        QVERIFY(!control::usoDisco({{"libre", 3}, {"total", "x"}}));
        // 40 hours is too old under the limit used when none is given, and recent enough once
        // `max_horas` is 48. Without a last copy the answer is no, whatever the limit.
        QVERIFY(!control::copiaAlDia({{"ultima", {{"horas", 40}}}}));
        QVERIFY(control::copiaAlDia({{"ultima", {{"horas", 40}}}, {"max_horas", 48}}));
        QVERIFY(!control::copiaAlDia({{"max_horas", 48}}));
        QCOMPARE(control::lineaCopia({{"ultima", {{"horas", 5}, {"mb", 120}}}, {"cada", "diaria"}}), QStringLiteral("Última: hace 5 h · 120 MB · diaria"));
        // Negative days mean that the date has passed, so the text says expired and not a count.
        QCOMPARE(control::lineaCaduca({{"que", "dominio"}, {"dias", -2}}), QStringLiteral("Dominio: caducado"));
        QCOMPARE(control::lineaCaduca({{"que", "cert"}, {"dias", 9}}), QStringLiteral("Certificado: caduca en 9 días"));
        QCOMPARE(control::estadoServicio({{"ok", true}}), QString());
        // Three outcomes: nothing to say when `ok` is true, no data when the key is missing, and
        // stopped when it is false. A missing key must not be read as a stopped service.
        QCOMPARE(control::estadoServicio(Json::object()), QStringLiteral("sin dato"));
        QCOMPARE(control::estadoServicio({{"ok", false}, {"estado", "inactive"}}), QStringLiteral("parado"));
        // The load arrives as text and is shown as it came, with its point, while the two memory
        // figures are numbers and get the Spanish comma.
        QCOMPARE(control::memoriaServidor({{"recursos", {{"ram_libre", 3.2}, {"ram_total", 16}, {"carga", "0.4"}, {"nucleos", 8}}}}),
                 QStringLiteral("Memoria libre 3,2 GB de 16 GB · carga 0.4 (8 núcleos)"));
    }

    void reglasDeFilas()
    {
        const Json proceso{{"tipo", "proceso"}, {"id", "x"}, {"hora", "03:00"}, {"horario", "03:00"}, {"cambiado", true}, {"estado", "fallo"},
                           {"solo_lectura", "Solo web."}, {"que", "Algo"}};
        // Each fact has its own line, in this order: the timetable with its mark of having been
        // changed, what the process does, the last failure and the read-only notice. The notice is
        // a fixed text, not the "Solo web." of the row.
        QCOMPARE(control::lineasFila(proceso),
                 (QStringList{"03:00 (cambiado)", "Algo", "Falló la última vez", "Solo se cambia en /control"}));
        // Picking the hour the row already has gives an empty result, which is how the page knows
        // there is nothing to send.
        QVERIFY(!control::cambioHora(proceso, QStringLiteral("03:00")));
        QCOMPARE(*control::cambioHora(proceso, QStringLiteral("04:30")), (Json{{"hora", "04:30"}}));
        // A process sends one `hora`, but a task sends `horas`, a list, even when it holds a
        // single hour.
        QCOMPARE(*control::cambioHora({{"tipo", "tarea"}, {"hora", "10:00"}}, QStringLiteral("11:00")), (Json{{"horas", {"11:00"}}}));
        QVERIFY(control::horaFija(QStringLiteral("09:30")));
        // Only two digits, a colon and two digits count. "9:30" is a readable time and is still
        // refused, and so is one with seconds.
        for (const char* no : {"9:30", "09:30:00", "", "ab:cd"})
            QVERIFY2(!control::horaFija(QString::fromLatin1(no)), no);
        QCOMPARE(control::resumen({{"apagados", 2}, {"fallos", 0}}), QStringLiteral("2 apagados"));
        // A missing count of rows that are off reads as zero and is written all the same, while
        // the part about failures appears only when there are some.
        QCOMPARE(control::resumen({{"fallos", 3}}), QStringLiteral("0 apagados · 3 fallaron la última vez"));
        // A count of one in the singular, in each language.
        QCOMPARE(control::resumen({{"apagados", 2}, {"fallos", 1}}), QStringLiteral("2 apagados · 1 falló la última vez"));
        QCOMPARE(control::resumen({{"apagados", 1}, {"fallos", 2}}), QStringLiteral("1 apagado · 2 fallaron la última vez"));
        QCOMPARE(control::resumen({{"apagados", 1}}), QStringLiteral("1 apagado"));
        Idioma::poner(QStringLiteral("ca"));
        QCOMPARE(control::resumen({{"apagados", 1}, {"fallos", 1}}), QStringLiteral("1 apagat · 1 va fallar l'última vegada"));
        QCOMPARE(control::resumen({{"apagados", 2}, {"fallos", 1}}), QStringLiteral("2 apagats · 1 va fallar l'última vegada"));
        Idioma::poner(QStringLiteral("en"));
        QCOMPARE(control::resumen({{"apagados", 1}, {"fallos", 2}}), QStringLiteral("1 off · 2 failed last time"));
        Idioma::poner(QStringLiteral("es"));
        // With an empty map every count is 0, and the missing `en_horario` is read as outside
        // hours.
        QCOMPARE(control::contadoresWhatsapp(Json::object()), QStringLiteral("Hoy: 0 de 0 primeros contactos · 0 de 0 seguimientos · fuera de horario"));
        // Both sides folded: capitals and accents match plain words, in the name or in what it does.
        const Json f{{"nombre", "Montar vídeos"}, {"que", "Junta las tomas"}};
        // The search words are folded by the caller, and the row's text comes already prepared by
        // textoBusqueda, so neither is folded again for each comparison.
        QVERIFY(control::pasa(f, control::textoBusqueda(f), sinAcentos(QStringLiteral("VÍDEOS")), false));
        QVERIFY(control::pasa(f, control::textoBusqueda(f), sinAcentos(QStringLiteral("tomas")), false));
        QVERIFY(!control::pasa(f, control::textoBusqueda(f), sinAcentos(QStringLiteral("copias")), false));
        // With the switch for rows that are off, one that is on is left out even when nothing has
        // been typed.
        QVERIFY(!control::pasa({{"activo", true}}, {}, {}, true));
    }

    void ponerReemplazaSoloEsaFila()
    {
        const Json r = consolaDePrueba();
        const Json nueva{{"tipo", "tarea"}, {"id", 7}, {"nombre", "Publicar reels"}, {"activo", true}};
        const Json puesto = control::poner(r, nueva);
        // The new row replaces the old one whole and is not merged: the `horario` and `hora` that
        // the task had are gone from the result. The processes of the same group and the other
        // group stay equal.
        QCOMPARE(puesto["grupos"][0]["tareas"][0], nueva);
        QCOMPARE(puesto["grupos"][0]["procesos"], r["grupos"][0]["procesos"]);
        QCOMPARE(puesto["grupos"][1], r["grupos"][1]);
        // An id of another type is another row.
        QCOMPARE(control::poner(r, {{"tipo", "tarea"}, {"id", "7"}}), r);
    }

    void filtro()
    {
        abrirConsola();
        // No filter yet, so the names end in "false" and the groups start closed.
        QTRY_VERIFY(p->control(QStringLiteral("control-videos-false")));
        QVERIFY(p->control(QStringLiteral("control-copias-false")));
        QVERIFY(!grupoAbierto(QStringLiteral("control-videos-false")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("control-resumen"))->text(), QStringLiteral("1 apagado"));
        QVERIFY(p->control(QStringLiteral("servidor")) == nullptr);
        // Capitals on purpose. The word is in what the "render" process does, not in its name, and
        // in no row of the copies group, so that whole group goes.
        QTest::keyClicks(p->control<QLineEdit>(QStringLiteral("control-buscar")), QStringLiteral("TOMAS"));
        QTRY_VERIFY(p->control(QStringLiteral("control-videos-true")));
        QVERIFY(!p->control(QStringLiteral("control-copias-true")));
        // With a filter the group that is left opens by itself, so the matches can be seen without
        // touching its header.
        QVERIFY(grupoAbierto(QStringLiteral("control-videos-true")));
        QVERIFY(p->control(QStringLiteral("control-proceso-render")));
        QVERIFY(!p->control(QStringLiteral("control-tarea-7")));
        // The text is cleared before the box is ticked, so only the second filter decides: task 7
        // is the one row that is off.
        p->control<QLineEdit>(QStringLiteral("control-buscar"))->clear();
        p->control<QCheckBox>(QStringLiteral("control-solo-apagado"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("control-tarea-7")));
        QVERIFY(!p->control(QStringLiteral("control-proceso-render")));
        QVERIFY(!p->control(QStringLiteral("control-copias-true")));
        QVERIFY(grupoAbierto(QStringLiteral("control-videos-true")));
    }

    // Switching off asks first; the answer's row is put in place without a reload.
    void apagarYPonerEnSuSitio()
    {
        abrirConsola();
        // On and off again: the list is built under the filter and then back without it, so what
        // follows works on a rebuilt list whose names end in "false" once more.
        p->control<QCheckBox>(QStringLiteral("control-solo-apagado"))->click();
        p->control<QCheckBox>(QStringLiteral("control-solo-apagado"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("control-videos-false")));
        p->control(QStringLiteral("control-videos-false"))->findChild<Tocable*>(QStringLiteral("cabeza"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("control-proceso-render")));
        auto* interruptor = p->control(QStringLiteral("control-proceso-render"))->findChild<Interruptor*>(QStringLiteral("interruptor"));
        QVERIFY(interruptor->isChecked());
        interruptor->click();
        QDialog* d = esperarDialogoControl(QStringLiteral("confirmar"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("no"))->click();
        // Time for a request to go out, if refusing had sent one; without the wait the count of 0
        // would prove nothing.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cambios().size(), 0);
        // The server answers with the full row, so the copy begins from the original and changes
        // only `activo`.
        Json fila = consolaDePrueba()["grupos"][0]["procesos"][0];
        fila["activo"] = false;
        p->servidor().responderApi("POST", "/equipo/control", Guion::json({{"ok", true}, {"proceso", fila}, {"mensaje", "Apagado."}}));
        // The switch is looked up again instead of using the earlier pointer, which might belong
        // to a row that has been rebuilt since.
        p->control(QStringLiteral("control-proceso-render"))->findChild<Interruptor*>(QStringLiteral("interruptor"))->click();
        d = esperarDialogoControl(QStringLiteral("confirmar"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Apagado."));
        // Only the kind, the id and the new state are sent, not the rest of the row.
        QCOMPARE(cambios().first().cuerpo, QByteArray(R"({"tipo":"proceso","id":"render","activo":false})"));
        QTRY_VERIFY(p->control(QStringLiteral("control-proceso-render"))
                    && !p->control(QStringLiteral("control-proceso-render"))->findChild<Interruptor*>(QStringLiteral("interruptor"))->isChecked());
        // Open as it was: the state is remembered across the rebuild.
        QVERIFY(grupoAbierto(QStringLiteral("control-videos-false")));
        // Still the opening load alone: the row that came with the answer was enough to redraw the
        // list.
        QCOMPARE(p->servidor().recibidasDe("GET", "/equipo/control").size(), 1);
    }

    void soloLectura()
    {
        abrirConsola();
        p->control(QStringLiteral("control-copias-false"))->findChild<Tocable*>(QStringLiteral("cabeza"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("control-proceso-copia")));
        // The switch is disabled but the row can still be touched, and that touch is how the user
        // gets the reason, in the words the server sent in `solo_lectura`.
        QVERIFY(!p->control(QStringLiteral("control-proceso-copia"))->findChild<Interruptor*>(QStringLiteral("interruptor"))->isEnabled());
        p->control<Tocable>(QStringLiteral("control-proceso-copia"))->tocar();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Las copias se cambian en /control."));
    }

    void hora()
    {
        // This answer has neither a row nor a message, so the page falls back on its own "Hecho.".
        p->servidor().responderApi("POST", "/equipo/control", Guion::json({{"ok", true}}));
        abrirConsola();
        p->control(QStringLiteral("control-videos-false"))->findChild<Tocable*>(QStringLiteral("cabeza"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("control-tarea-7")));
        // The same hour sends nothing.
        p->control<Tocable>(QStringLiteral("control-tarea-7"))->tocar();
        QDialog* d = esperarDialogoControl(QStringLiteral("selector-hora"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QTimeEdit*>(QStringLiteral("hora"))->time(), QTime(10, 0));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("ayuda")));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("ayuda"))->text(), QStringLiteral("Nueva hora"));
        d->accept();
        // Accepting the dialog with 10:00 unchanged must come to nothing, and the wait gives a
        // wrong request time to show.
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(cambios().size(), 0);
        p->control<Tocable>(QStringLiteral("control-tarea-7"))->tocar();
        d = esperarDialogoControl(QStringLiteral("selector-hora"));
        QVERIFY(d);
        d->findChild<QTimeEdit*>(QStringLiteral("hora"))->setTime(QTime(9, 5));
        d->accept();
        QTRY_COMPARE(cambios().size(), 1);
        // The hour is written with two digits, 09:05 and not 9:05, and goes in a list because the
        // row is a task.
        QCOMPARE(cambios().first().cuerpo, QByteArray(R"({"tipo":"tarea","id":7,"horas":["09:05"]})"));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
    }

    void sinHoraFija()
    {
        Json r = consolaDePrueba();
        // With one digit for the hour this is not a fixed hour, so touching the row gives a
        // message in place of the dialog. The text in brackets is the row's `horario`, not its
        // `hora`.
        r["grupos"][0]["procesos"][0]["hora"] = "3:00";
        abrirConsola(r);
        p->control(QStringLiteral("control-videos-false"))->findChild<Tocable*>(QStringLiteral("cabeza"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("control-proceso-render")));
        p->control<Tocable>(QStringLiteral("control-proceso-render"))->tocar();
        QTRY_COMPARE(p->aviso(), QStringLiteral("No va a una hora fija (Cada día a las 03:00): se cambia en /control."));
        QVERIFY(!p->dialogo(QStringLiteral("selector-hora")));
    }

    void whatsapp()
    {
        abrirConsola();
        QTRY_VERIFY(p->control(QStringLiteral("whatsapp")));
        QVERIFY(!p->control(QStringLiteral("whatsapp-vincular")));
        auto* modo = p->control<QComboBox>(QStringLiteral("control-modo"));
        // The guarded pointer turns null when the box is destroyed, which later shows that the
        // card was really rebuilt and not merely updated.
        QPointer<QComboBox> viejo(modo);
        QCOMPARE(modo->currentText(), QStringLiteral("Contesta solo"));
        // The current mode asks nothing and sends nothing.
        modo->activated(0);
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
        Json nuevo = consolaDePrueba()["whatsapp"];
        nuevo["modo"] = "aviso";
        p->servidor().responderApi("POST", "/equipo/control/whatsapp", Guion::json({{"ok", true}, {"whatsapp", nuevo}}));
        modo->setCurrentIndex(1);
        // setCurrentIndex() alone does not emit activated(), and the page must react as it does to
        // a user's choice, so the signal is emitted by hand.
        modo->activated(1);
        QDialog* d = esperarDialogoControl(QStringLiteral("confirmar"));
        QVERIFY(d);
        // The question shows the text of the chosen mode, taken from `modos`, while the body sent
        // carries its key, "aviso".
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Solo avisa"));
        d->findChild<QPushButton*>(QStringLiteral("si"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        QCOMPARE(cambios(QStringLiteral("/equipo/control/whatsapp")).first().cuerpo, QByteArray(R"({"modo":"aviso"})"));
        // The card is built again from the stored answer.
        QTRY_VERIFY(!viejo && p->control<QComboBox>(QStringLiteral("control-modo")));
        QCOMPARE(p->control<QComboBox>(QStringLiteral("control-modo"))->currentText(), QStringLiteral("Solo avisa"));
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("control-nuevos")));

        // An answer without the map leaves the card as it was; the switch's own message shows.
        p->servidor().responderApi("POST", "/equipo/control/whatsapp", Guion::json({{"ok", true}, {"mensaje", "No se dice."}}));
        p->control<Interruptor>(QStringLiteral("control-nuevos"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Atiende también a los contactos nuevos."));
        // The switch sends the mode along with its own value. It is "aviso" and not the original
        // "auto", so it comes from the map stored after the change before.
        QCOMPARE(cambios(QStringLiteral("/equipo/control/whatsapp")).last().cuerpo, QByteArray(R"({"modo":"aviso","atender_nuevos":true})"));
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("control-nuevos")));
        // The data held still says false, and the switch follows the data and not the click, so it
        // goes back to off.
        QVERIFY(!p->control<Interruptor>(QStringLiteral("control-nuevos"))->isChecked());
    }

    void modoDesconocidoSinSeleccion()
    {
        Json r = consolaDePrueba();
        // A mode that is not in `modos` leaves the box with nothing chosen, index -1, instead of
        // showing the first one as if it were in force.
        r["whatsapp"]["modo"] = "otro";
        r["whatsapp"]["conectado"] = false;
        // The WhatsApp card does not depend on the groups: it must be there even when the answer
        // has none.
        r.erase("grupos");
        abrirConsola(r);
        QTRY_VERIFY(p->control(QStringLiteral("control-modo")));
        QCOMPARE(p->control<QComboBox>(QStringLiteral("control-modo"))->currentIndex(), -1);
        QVERIFY(p->control(QStringLiteral("whatsapp-vincular")));
    }

    void tarjetaServidor()
    {
        Json r = consolaDePrueba();
        r["servidor"] = Json::parse(R"({"semaforo":"mal","recursos":{"ram_libre":2,"ram_total":16,"discos":[
            {"clave":"c","nombre":"C:","libre":5,"total":100},{"clave":"d","nombre":"Datos","libre":1,"total":0}]},
            "avisos":[{"texto":"Disco casi lleno","gravedad":"aviso","clave":"disco_c"}],
            "servicios":[{"nombre":"nginx","ok":true},{"nombre":"cola","ok":false,"estado":"inactive"}],"programador":{"ok":false},
            "copias":{"lista":[{"nombre":"Base","ultima":{"horas":40,"mb":300},"cada":"diaria"}]},
            "certificados":{"pronto":[{"dominio":"korvela.es","que":"cert","dias":-1}]}})");
        abrirConsola(r);
        QTRY_VERIFY(p->control(QStringLiteral("servidor")));
        auto* c = p->control<QProgressBar>(QStringLiteral("disco-c"));
        // The bar counts in thousandths: 5 free of 100 is 0.95 used, so 950.
        QCOMPARE(c->value(), 950);
        QVERIFY(c->property("aviso").toBool());
        // With a total of 0 the use is unknown. A maximum of 0, equal to the minimum, makes Qt
        // draw a busy bar and not a percentage.
        QCOMPARE(p->control<QProgressBar>(QStringLiteral("disco-d"))->maximum(), 0);
        QVERIFY(p->control(QStringLiteral("servidor-certificados")));
        QVERIFY(!grupoAbierto(QStringLiteral("servidor-servicios")));
        // One service is stopped as well, but the line speaks of the scheduler, so that notice
        // goes first.
        QCOMPARE(p->control(QStringLiteral("servidor-servicios"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("El programador no da señales"));
        // The answer has a copy but no word of any test of it, hence this text. The label is
        // looked for inside the header, because rows in the body can have a "subtitulo" too.
        QCOMPARE(p->control(QStringLiteral("servidor-copias"))->findChild<Tocable*>(QStringLiteral("cabeza"))->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("Todavía no se han probado (domingos a las 5:30)"));
    }

    void falloYRecarga()
    {
        p->servidor().responderApi("GET", "/equipo/control", Guion::json({{"ok", false}, {"error", "No hay consola."}}, 500));
        p->abrir(QStringLiteral("ControlPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("control-fallo")));
        // Answers stored later for the same path take over from the earlier one, so the page can
        // fail first and then load within one test.
        p->servidor().responderApi("GET", "/equipo/control", Guion::json(consolaDePrueba()));
        p->control<QToolButton>(QStringLiteral("refresh"))->click();
        QTRY_VERIFY(p->control(QStringLiteral("control-resumen")));
        // A failed reload keeps what is shown, without a message.
        p->servidor().responderApi("GET", "/equipo/control", Guion::json({{"ok", false}, {"error", "Caído."}}, 500));
        p->control<QToolButton>(QStringLiteral("refresh"))->click();
        // The failed opening, the good reload and the failed reload. Waiting for the third makes
        // sure that the checks below come after it was asked for.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", "/equipo/control").size(), 3);
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->control(QStringLiteral("control-resumen")));
        QVERIFY(p->avisos().isEmpty());
    }

    void cerradaConCargaColgada()
    {
        // The answer is held back, so the page can be closed while its load is still pending.
        p->servidor().responderApi("GET", "/equipo/control", Guion::json(consolaDePrueba()).retenida());
        p->abrir(QStringLiteral("ControlPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_COMPARE(p->servidor().retenidas(), 1);
        QVERIFY(p->cerrar());
        // The answer now goes out to a page that has been closed. Waiting for calm afterwards
        // gives a late handler the chance to run, so any use of the destroyed page would happen
        // inside this test.
        p->servidor().soltar();
        QVERIFY(p->entorno().esperarCalma());
    }
};

QTEST_MAIN(PruebaControl)
#include "prueba_control.moc"
