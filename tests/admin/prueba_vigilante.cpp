/*
 * Drives the website watchdog page against a scripted server and checks what it draws, what it
 * posts and when it fetches the list again. Each test scripts its answers first, opens the page
 * through abrirVigilante, finds controls by object name, acts on them and then reads the recorded
 * requests. The shared fixture websVigiladas supplies four sites whose missing and odd fields
 * drive the edge cases. Loads of the list are counted from the opening one, so a count of 1 means
 * nothing was fetched again.
 */
#include <QtTest>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "clases_prueba.h"
#include "dialogo_esperado.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/vigilante.h"
#include "soporte.h"
#include "widgets/comunes.h"

namespace {

// A watched site with an exposed file and one under withdrawal, an unwatched one that still has a
// problem, one in order, and one that is not in order but lists nothing wrong.
Json websVigiladas()
{
    // The three paths cover the three ways a file can be listed: .env is free to withdraw,
    // copia.sql is also in `retirando` and so gets a chip in place of a button, and clave.pem has
    // no folder, so its name and its path are the same.
    Json bar{{"id", 41}, {"dominio", "bar.es"}, {"problemas", Json::array({".env a la vista"})}, {"ok", false}, {"ignorado", false},
             {"comprobado", "2026-11-24T06:10:00+01:00"},
             {"retirables", Json::array({"/var/www/bar.es/.env", "/var/www/bar.es/copia.sql", "clave.pem"})},
             {"retirando", Json::array({"/var/www/bar.es/copia.sql"})}};
    // It has a withdrawable file although it is ignored, so that tarjetas can show that an
    // unwatched site offers no withdrawal.
    Json taller{{"id", 43}, {"dominio", "taller.eus"}, {"problemas", Json::array({"DNS"})}, {"ok", false}, {"ignorado", true},
                {"retirables", Json::array({"/var/www/taller.eus/backup.zip"})}};
    // `ignorado`, `comprobado` and `retirables` are absent here: the card has to be drawn without
    // them.
    Json pan{{"id", 44}, {"dominio", "pan.es"}, {"problemas", Json::array()}, {"ok", true}, {"dias", 74}};
    // The slash in the id is what rutaCodificada needs. With `ok` false and no `problemas` at all,
    // this site gets the warning icon but does not add to the count.
    Json raro{{"id", "a/b"}, {"dominio", "raro.es"}, {"ok", false}};
    // The order matters: cabecera_data takes taller and raro by their places, 1 and 3.
    return Json{{"ip", "203.0.113.24"}, {"webs", Json::array({bar, taller, pan, raro})}};
}

} // namespace

// The website watchdog: what the cards show, which actions ask, what they send and when the list
// is fetched again.
class PruebaVigilante : public PruebaConPantalla {
    Q_OBJECT
    int cargasVigilante() const { return static_cast<int>(p->servidor().recibidasDe("GET", "/equipo/vigilante").size()); }
    // Opens the page on `datos` and waits for the count line, so that callers can look controls up
    // straight away. The answer is scripted before the page opens because opening is what asks for
    // it. A timeout is recorded as a failure but returns from this helper alone, and the test that
    // called it runs on.
    void abrirVigilante(const Json& datos = websVigiladas())
    {
        p->servidor().responderApi("GET", "/equipo/vigilante", Guion::json(datos));
        p->abrir(QStringLiteral("VigilantePagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("vigilante-cuenta")));
    }
    QDialog* confirmacion() const { return dialogoEsperado(*p, QStringLiteral("confirmar")); }
    QString textoDe(const QString& nombre, const QWidget* en = nullptr) const
    {
        auto* l = p->control<QLabel>(nombre, en);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Triggers the card's action directly, with no menu opened. The same action both stops and
    // resumes the watch; which of the two happens depends on the site's state.
    void elegirMenu(const QString& dominio)
    {
        QWidget* tarjeta = p->control(QStringLiteral("web-") + dominio);
        QVERIFY(tarjeta);
        auto* accion = tarjeta->findChild<QAction*>(QStringLiteral("web-ignorar"));
        QVERIFY(accion);
        accion->trigger();
    }

private Q_SLOTS:
    void tramos_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("tramo");
        QTest::newRow("path") << "/var/www/bar.es/.env" << ".env";
        QTest::newRow("bare") << "clave.pem" << "clave.pem";
        // A path that ends in a slash has nothing after it, so the last segment is empty.
        QTest::newRow("folder") << "/var/www/" << "";
    }
    void tramos()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, tramo);
        QCOMPARE(vigilante::_ultimoTramo(ruta), tramo);
    }

    // The count line counts problems, watched or not; the introduction takes the address when sent.
    void cabecera_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<bool>("conIp");
        QTest::addColumn<bool>("vacio");
        // No list and no address: the page must take a missing `webs` as no sites and show its
        // empty notice.
        QTest::newRow("none") << Json::object() << "Todo en orden." << false << true;
        // bar and taller have something in `problemas` and count, taller although it is ignored;
        // pan and raro do not, which gives 2.
        QTest::newRow("all") << websVigiladas() << "2 webs con algo que mirar." << true << false;
        // Of taller and raro only the first lists a problem, so the count is 1 and the sentence
        // turns singular. No `ip` is sent, so the introduction leaves the address out.
        QTest::newRow("one") << Json{{"webs", Json::array({websVigiladas()["webs"][1], websVigiladas()["webs"][3]})}}
                             << "1 web con algo que mirar." << false << false;
    }
    void cabecera()
    {
        QFETCH(Json, datos);
        QFETCH(QString, cuenta);
        QFETCH(bool, conIp);
        QFETCH(bool, vacio);
        abrirVigilante(datos);
        QCOMPARE(textoDe(QStringLiteral("vigilante-cuenta")), cuenta);
        // The words around the address are part of the search, so an address put elsewhere in the
        // sentence would fail too.
        QCOMPARE(textoDe(QStringLiteral("vigilante-intro")).contains(QStringLiteral("este servidor (203.0.113.24) y claves")), conIp);
        // This also catches a missing introduction, which the comparison above would let pass when
        // no address is expected.
        QVERIFY(textoDe(QStringLiteral("vigilante-intro")).endsWith(QStringLiteral("Solo avisa: no toca nada.")));
        QTRY_COMPARE(p->control(QStringLiteral("vigilante-vacio")) != nullptr, vacio);
    }

    // The cards: tint, icon, lines, and withdraw buttons only while watched, a chip under withdrawal.
    void tarjetas()
    {
        abrirVigilante();
        QWidget* bar = p->control(QStringLiteral("web-bar.es"));
        QWidget* taller = p->control(QStringLiteral("web-taller.eus"));
        QWidget* pan = p->control(QStringLiteral("web-pan.es"));
        QWidget* raro = p->control(QStringLiteral("web-raro.es"));
        QVERIFY(bar && taller && pan && raro);
        // The property follows the list of problems and not `ok` or `ignorado`: taller is true
        // while ignored, and raro is false although its `ok` is false.
        QCOMPARE(bar->property("conProblemas").toBool(), true);
        QCOMPARE(taller->property("conProblemas").toBool(), true);
        QCOMPARE(pan->property("conProblemas").toBool(), false);
        QCOMPARE(raro->property("conProblemas").toBool(), false);
        // Being ignored wins over having problems, so taller shows visibility_off. raro reaches
        // the warning through `ok` alone.
        QCOMPARE(p->control(QStringLiteral("web-icono"), bar)->property("icono").toString(), QStringLiteral("warning"));
        QCOMPARE(p->control(QStringLiteral("web-icono"), taller)->property("icono").toString(), QStringLiteral("visibility_off"));
        QCOMPARE(p->control(QStringLiteral("web-icono"), pan)->property("icono").toString(), QStringLiteral("verified"));
        QCOMPARE(p->control(QStringLiteral("web-icono"), raro)->property("icono").toString(), QStringLiteral("warning"));

        QCOMPARE(textoDe(QStringLiteral("web-problema"), bar), QStringLiteral("• .env a la vista"));
        QVERIFY(textoDe(QStringLiteral("web-mirado"), bar).startsWith(QStringLiteral("Mirado ")));
        QCOMPARE(textoDe(QStringLiteral("web-certificado"), pan), QStringLiteral("Certificado: 74 días"));
        // bar sends no `dias`, and the certificate line is then left out, not shown with a made-up
        // number.
        QVERIFY(!p->control(QStringLiteral("web-certificado"), bar));
        QCOMPARE(textoDe(QStringLiteral("web-no-vigilada"), taller), QStringLiteral("No se vigila."));
        QVERIFY(!p->control(QStringLiteral("web-no-vigilada"), bar));

        // The object name carries the whole path while the label shows its last segment, so two
        // files with the same name in different folders keep distinct buttons.
        QCOMPARE(p->control<QPushButton>(QStringLiteral("retirar-/var/www/bar.es/.env"), bar)->text(), QStringLiteral("Retirar .env"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("retirar-clave.pem"), bar)->text(), QStringLiteral("Retirar clave.pem"));
        // copia.sql is in `retirables` as well, but `retirando` takes precedence, so it cannot be
        // asked for twice.
        QVERIFY(!p->control(QStringLiteral("retirar-/var/www/bar.es/copia.sql"), bar));
        auto* chip = p->control<EstadoChip>(QStringLiteral("retirando-/var/www/bar.es/copia.sql"), bar);
        QVERIFY(chip);
        QCOMPARE(chip->texto(), QStringLiteral("Retirando copia.sql…"));
        QVERIFY(!p->control(QStringLiteral("web-retirables"), taller));
        QVERIFY(p->sinNombreAccesible().isEmpty());
    }

    // Checking now never reloads; its message is the server's or our own.
    void comprueba()
    {
        // The two answers are used in order: the first has no message, so the page falls back to
        // its own "Comprobando.", and the second brings the server's text.
        p->servidor().encolarApi("POST", "/equipo/vigilante/comprobar", Guion::json({{"ok", true}}));
        p->servidor().encolarApi("POST", "/equipo/vigilante/comprobar", Guion::json({{"ok", true}, {"message", "Mirando 5 webs."}}));
        abrirVigilante();
        auto* radar = p->control<QToolButton>(QStringLiteral("vigilante-comprobar"), p->pagina());
        QVERIFY(radar);
        QCOMPARE(radar->toolTip(), QStringLiteral("Comprobar ahora"));
        radar->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Comprobando."));
        // The second press waits until the first message has been seen, so each text is matched to
        // its own answer.
        radar->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Mirando 5 webs."));
        const auto enviadas = p->servidor().recibidasDe("POST", "/equipo/vigilante/comprobar");
        QCOMPARE(enviadas.size(), 2);
        QCOMPARE(enviadas.first().json(), Json::object());
        // The single load is the one made on opening.
        QCOMPARE(cargasVigilante(), 1);
    }

    // Stopping asks and can be called off; resuming does not ask; both reload after success.
    void ignora()
    {
        p->servidor().responderApi("POST", "/equipo/vigilante/41/ignorar", Guion::json({{"ok", true}}));
        p->servidor().responderApi("POST", "/equipo/vigilante/43/ignorar", Guion::json({{"ok", true}}));
        abrirVigilante();
        elegirMenu(QStringLiteral("bar.es"));
        QDialog* d = confirmacion();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Dejar de vigilar"));
        QCOMPARE(textoDe(QStringLiteral("texto"), d), QStringLiteral("No se mirará bar.es (ni el certificado, ni el DNS, ni los secretos)."));
        d->reject();
        QTRY_VERIFY(!p->dialogo(QStringLiteral("confirmar")));
        // Checked once the dialog has gone, so the refusal has already been handled when the
        // requests are counted.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/41/ignorar").size(), 0);

        elegirMenu(QStringLiteral("bar.es"));
        d = confirmacion();
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/41/ignorar").size(), 1);
        // The body states the wanted condition and is not a bare toggle: true stops the watch, and
        // false further down resumes it.
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/41/ignorar").first().json(), (Json{{"ignorado", true}}));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Ya no se vigila."));
        QTRY_COMPARE(cargasVigilante(), 2);

        // The list has just been loaded again, so the card is waited for before its action is
        // looked up.
        QTRY_VERIFY(p->control(QStringLiteral("web-taller.eus")));
        elegirMenu(QStringLiteral("taller.eus"));
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/43/ignorar").size(), 1);
        // The request has already arrived by now, which shows that it went out without waiting for
        // an answer from the person.
        QVERIFY(!p->dialogo(QStringLiteral("confirmar")));
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/43/ignorar").first().json(), (Json{{"ignorado", false}}));
        QTRY_COMPARE(p->aviso(), QStringLiteral("Se vuelve a vigilar."));
        QTRY_COMPARE(cargasVigilante(), 3);
    }

    // A withdrawal asks with the whole path and sends it as listed; a failure reloads nothing.
    void retira()
    {
        p->servidor().encolarApi("POST", "/equipo/vigilante/41/retirar", Guion::json({{"ok", false}, {"error", "No se pudo mover."}}, 500));
        p->servidor().encolarApi("POST", "/equipo/vigilante/41/retirar", Guion::json({{"ok", true}}));
        abrirVigilante();
        // The first round meets the 500 and the second the success, on the same file, so the
        // button must still work after a failure.
        for (int vez = 0; vez < 2; ++vez) {
            QTRY_VERIFY(p->control(QStringLiteral("web-bar.es")));
            // Card and button are looked up again in each round, as a reload may have replaced
            // them.
            p->control<QPushButton>(QStringLiteral("retirar-/var/www/bar.es/.env"), p->control(QStringLiteral("web-bar.es")))->click();
            QDialog* d = confirmacion();
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Retirar /var/www/bar.es/.env"));
            QVERIFY(textoDe(QStringLiteral("texto"), d).startsWith(QStringLiteral("Sale de la carpeta de bar.es y se guarda")));
            p->control<QPushButton>(QStringLiteral("si"), d)->click();
            QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/41/retirar").size(), vez + 1);
            QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/41/retirar").last().json(),
                     (Json{{"ruta", "/var/www/bar.es/.env"}}));
            QTRY_COMPARE(p->aviso(), vez == 0 ? QStringLiteral("No se pudo mover.") : QStringLiteral("Retirando."));
            // After the failure the count is still 1, the opening load; after the success it is 2.
            QTRY_COMPARE(cargasVigilante(), vez + 1);
        }
    }

    // An id from the server enters the path as one encoded segment.
    void rutaCodificada()
    {
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        abrirVigilante();
        elegirMenu(QStringLiteral("raro.es"));
        QDialog* d = confirmacion();
        QVERIFY(d);
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        // With the slash left as it is, the id a/b would become two segments and the request would
        // go to another path.
        QTRY_VERIFY(!p->servidor().recibidasDe("POST", "/equipo/vigilante/a%2Fb/ignorar").isEmpty());
    }

    // The page closed while a write hangs.
    void cierraEsperando()
    {
        p->servidor().responderApi("POST", "/equipo/vigilante/comprobar", Guion::colgado());
        p->servidor().responderApi("POST", "/equipo/vigilante/43/ignorar", Guion::colgado());
        abrirVigilante();
        p->control<QToolButton>(QStringLiteral("vigilante-comprobar"), p->pagina())->click();
        elegirMenu(QStringLiteral("taller.eus"));
        // Both requests must have reached the server before the page is closed, or the close would
        // not happen with writes under way. Their arrival also shows that one hanging write does
        // not hold back the other.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/43/ignorar").size(), 1);
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/vigilante/comprobar").size(), 1);
        QVERIFY(p->cerrar());
    }
};

// The include that follows is needed because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(PruebaVigilante)
#include "prueba_vigilante.moc"
