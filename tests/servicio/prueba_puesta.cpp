// The set-up checklist against ServidorPrueba: its answer with the agency's setting on leaves the
// personal two-step requirement off while "/yo" still raises it; the summary's title; a destination
// winning over a link, each reloading afresh when it closes; the switch turned on and cancelled
// (nothing sent) and turned off (sent at once).
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "datos_prueba.h"
#include "paginas_falsas.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/servicio/puesta.h"
#include "soporte.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"

namespace {

// The key doubles as the title, so a point's text can be told from its key alone. Fields in extra
// are written after the fixed three and would replace one of the same name.
Json puntoPuesta(const char* clave, bool ok, std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json p = objeto({{"clave", clave}, {"ok", ok}, {"titulo", clave}});
    for (const auto& [k, v] : extra)
        p[k] = v;
    return p;
}

// Two of the four points are not ok, cuenta and banco, and that gives the "Te faltan 2 cosas"
// checked further down. They cover the cases of a tap: both a destination and a link, a link
// alone, a destination the page does not know, and neither of them.
Json checklist(bool obligatorio)
{
    return objeto({{"ok", true},
                   {"dos_pasos_obligatorio", obligatorio},
                   {"puntos", Json::array({puntoPuesta("cuenta", false, {{"destino", "cuenta"}, {"enlace", "https://a.es"}}),
                                           puntoPuesta("banco", false, {{"enlace", "https://banco.es"}}),
                                           puntoPuesta("raro", true, {{"destino", "otro"}}), puntoPuesta("nada", true)})}});
}

} // namespace

class PruebaPuesta : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<PaginasFalsas> falsas;

    // Checklist loads received by the server so far: 1 once the page has opened, 2 after one
    // reload. The tests tell a reload from a mere repaint by it.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/equipo/puesta-a-punto")).size()); }
    // The answer has to be registered before the page opens, because the page asks for the
    // checklist on opening.
    void abrir(bool obligatorio = false)
    {
        p->servidor().responderApi("GET", "/equipo/puesta-a-punto", Guion::json(checklist(obligatorio)));
        p->abrir(QStringLiteral("PuestaPagina"), Json::object(), PantallaPrueba::equipo());
    }

private Q_SLOTS:
    void initTestCase()
    {
        falsas = std::make_unique<PaginasFalsas>(
            QStringList{QStringLiteral("CuentaPagina"), QStringLiteral("FaltaPagina"), QStringLiteral("VigilantePagina")});
    }
    void init()
    {
        p = std::make_unique<PantallaPrueba>();
        // The fake pages are shared by the whole class, so what an earlier test opened must be
        // forgotten, or the check that nothing has been opened yet would see old entries.
        falsas->olvidar();
    }
    void cleanup() { soltarPantalla(p); }

    void titulos()
    {
        QCOMPARE(tituloPuesta(0), QStringLiteral("Todo configurado"));
        QCOMPARE(tituloPuesta(1), QStringLiteral("Te falta 1 cosa"));
        QCOMPARE(tituloPuesta(3), QStringLiteral("Te faltan 3 cosas"));
    }

    void elAjusteDeLaAgenciaNoEsElPersonal()
    {
        abrir(true);
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("puesta-dos-pasos")));
        QVERIFY(p->control<Interruptor>(QStringLiteral("puesta-dos-pasos"))->isChecked());
        // The checklist's answer carries dos_pasos_obligatorio as true, the same field name that
        // "/yo" uses, yet it must not reach the session's own flag.
        QVERIFY(!p->api()->dosPasosObligatorio());
        p->servidor().responderApi("POST", "/equipo/puesta-a-punto/dos-pasos",
                                   Guion::json(objeto({{"ok", true}, {"dos_pasos_obligatorio", true}})));
        // The switch starts on, so this click turns it off. No dialog is answered here: the
        // request has to leave without one.
        p->control<Interruptor>(QStringLiteral("puesta-dos-pasos"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Hecho."));
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/puesta-a-punto/dos-pasos")).first().cuerpo,
                 QByteArray(R"({"activo":false})"));
        QTRY_COMPARE(cargas(), 2);
        // By now two more answers with the field at true have come in, the write's and the second
        // load's, and neither may raise the flag.
        QVERIFY(!p->api()->dosPasosObligatorio());
        // Any other answer still raises it.
        p->servidor().responderApi("GET", "/yo", Guion::json(objeto({{"ok", true}, {"dos_pasos_obligatorio", true}})));
        auto fin = terminar(p->api()->get(QStringLiteral("/yo")));
        QVERIFY_BIEN(fin);
        // Without this step the checks above would also pass if the flag could not be raised at
        // all.
        QVERIFY(p->api()->dosPasosObligatorio());
    }

    void encenderPreguntaPrimero()
    {
        abrir(false);
        QTRY_VERIFY(p->control<Interruptor>(QStringLiteral("puesta-dos-pasos")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("puesta-titulo"))->text(), QStringLiteral("Te faltan 2 cosas"));
        p->control<Interruptor>(QStringLiteral("puesta-dos-pasos"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("confirmar")));
        p->dialogo(QStringLiteral("confirmar"))->findChild<QPushButton*>(QStringLiteral("no"))->click();
        // Waiting for calm must come before looking for requests: checked straight after the
        // click, an empty list would prove nothing about one still on its way.
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(p->servidor().recibidasDe("POST", QStringLiteral("/equipo/puesta-a-punto/dos-pasos")).isEmpty());
        // Refusing has to bring the switch back to off, since the click had asked to turn it on.
        QVERIFY(!p->control<Interruptor>(QStringLiteral("puesta-dos-pasos"))->isChecked());
    }

    void destinoAntesQueEnlace()
    {
        abrir();
        QTRY_VERIFY(p->control<Tocable>(QStringLiteral("puesta-cuenta")));
        // With neither destination nor link there is nothing to open, so the row does not offer
        // itself to a tap.
        QVERIFY(!p->control<Tocable>(QStringLiteral("puesta-nada"))->tocable());
        // An unknown destination does nothing.
        p->control<Tocable>(QStringLiteral("puesta-raro"))->tocar();
        QVERIFY(p->entorno().esperarCalma());
        QVERIFY(falsas->abiertas().isEmpty());
        QVERIFY(p->falsos().enlaces.isEmpty());
        // The link alone opens outside and reloads nothing.
        p->control<Tocable>(QStringLiteral("puesta-banco"))->tocar();
        QTRY_COMPARE(p->falsos().enlaces.size(), 1);
        QCOMPARE(cargas(), 1);
        // The account wins over its link; its return loads afresh.
        p->control<Tocable>(QStringLiteral("puesta-cuenta"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("CuentaPagina")});
        QCOMPARE(falsas->abiertas().first().usuario, PantallaPrueba::equipo());
        // Still the one link from banco: the account's own link was not opened along with its
        // page.
        QCOMPARE(p->falsos().enlaces.size(), 1);
        auto* antes = qobject_cast<PuestaPagina*>(p->pagina());
        // Read before closing so that the rise can be compared on the same page object, which
        // reloads in place and counts one more turn.
        const int vez = antes->vez();
        falsas->abiertas().first().pagina->cerrar();
        QTRY_COMPARE(cargas(), 2);
        QCOMPARE(antes->vez(), vez + 1);
    }
};

// Widgets need the full application object that QTEST_MAIN creates. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PruebaPuesta)
#include "prueba_puesta.moc"
