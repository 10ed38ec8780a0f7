// "Previsión de cobros" against the test server: an empty answer, the sections, the expandable
// risk, and rows that open the service page only for an integer service id.
#include <QtTest>

#include "libros_prueba.h"
#include "paginas_falsas.h"
#include "pantallas/pagos/prevision.h"
#include "widgets/tarjetas_web.h"

namespace {

// One answer that fills each section, with odd values mixed in: "posible" is text instead of a
// number, one plan has its service id as the string "105", and the instalment has 101.0, which the
// parser keeps as a decimal. The last risk has an empty list of plans, which is not the same as
// having no list.
Json datosPrevision()
{
    return Json::parse(R"j({
      "ok": true,
      "resumen": {"seguro": 1200, "pedido": 300, "al_entregar": 900, "posible": "mucho"},
      "riesgos": [
        {"tipo": "fallido", "texto": "Cuota rechazada", "importe": 49, "cliente": "Bar Pili", "nombre": "Web", "servicio_id": 101},
        {"tipo": "sin_cobro", "texto": "3 servicios sin cobro automático", "importe": 1080, "planes": [
          {"cliente": "Floristería", "nombre": "Web", "importe": 30, "periodicidad": "mensual", "servicio_id": 104},
          {"cliente": "Gimnasio", "nombre": "Dominio", "importe": 15, "periodicidad": "anual", "servicio_id": "105"}
        ]},
        {"tipo": "sin_cobro", "texto": "Nada pendiente", "importe": 0, "planes": []}
      ],
      "meses": [
        {"nombre": "Diciembre", "total": 1500, "seguro": 1200, "a_mano": 0, "pedido": 300, "cobrado": 0, "cuotas": [
          {"tipo": "automatico", "cliente": "Bar Pili", "nombre": "Web", "fecha": "2026-12-01T09:00:00+01:00", "importe": 49, "servicio_id": 101.0}
        ]}
      ],
      "al_entregar": {"proyectos": [{"cliente": "Gimnasio", "nombre": "App", "importe": 900, "servicio_id": 120}]},
      "posibles": {"presupuestos": [{"cliente": "Taller", "nombre": "Tienda", "importe": 300, "total": 1500}]}
    })j");
}

} // namespace

class PruebaPrevision : public QObject {
    Q_OBJECT
    PantallaPagos s;
    // Set by abrir() for each test; the page lookups start from its loader.
    PrevisionPagina* pagina = nullptr;
    // Stands in for the service page and records each opening with its arguments, so the tests can
    // check navigation without loading that page.
    std::unique_ptr<PaginasFalsas> falsas;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    // The answer must be registered before the page is built, since hayDatos() turns true only
    // once it has arrived. A timeout is logged and the test carries on to its own checks.
    void abrir(const Json& datos)
    {
        s.servidor().responderApi("GET", "/equipo/prevision", Guion::json(datos));
        pagina = s.encima(new PrevisionPagina(s.api()));
        if (!QTest::qWaitFor([this] { return pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("la previsión no cargó");
    }
    // Both w and the named label must exist, as neither is checked for null.
    QString texto(QWidget* w, const char* nombre) const { return w->findChild<QLabel*>(QString::fromLatin1(nombre))->text(); }

private Q_SLOTS:
    // The fake is made once for the whole class, so init() has to clear the openings left by the
    // test before.
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{QStringLiteral("ServicioPagina")}); }
    void init()
    {
        s.preparar();
        falsas->olvidar();
    }
    void cleanup() { s.soltar(); }

    // No keys: four tiles, no section, the closing note.
    void vacia()
    {
        abrir(Json{{"ok", true}});
        QCOMPARE(pagina->titulo(), QStringLiteral("Previsión de cobros"));
        for (const char* c : {"cifra-seguro", "cifra-pedido", "cifra-al-entregar", "cifra-posible"})
            QVERIFY(control(QString::fromLatin1(c)));
        QVERIFY(control(QStringLiteral("prevision-nota")));
        QVERIFY(!control(QStringLiteral("riesgo-0")));
        QVERIFY(!control(QStringLiteral("mes-0")));
        QVERIFY(!control(QStringLiteral("proyecto-0")));
    }

    // Reads the sections from top to bottom, then folds and unfolds the risks. It ends by checking
    // that none of those taps opened a page.
    void secciones()
    {
        abrir(datosPrevision());
        QCOMPARE(texto(control(QStringLiteral("riesgo-0")), "subtitulo"), QStringLiteral("Bar Pili · Web"));
        QCOMPARE(control(QStringLiteral("riesgo-0"))->property("icono").toString(), QStringLiteral("credit_card_off"));
        QCOMPARE(control<QLabel>(QStringLiteral("mes-0"))->text(), QStringLiteral("Diciembre: 1.500\u00A0€"));
        QCOMPARE(control<QLabel>(QStringLiteral("linea-mes-0"))->text(), QStringLiteral("Seguro 1.200\u00A0€ · pedido 300\u00A0€"));
        // A month is a section title: spaced from the risk above it as the other sections are.
        {
            QLabel* mes = control<QLabel>(QStringLiteral("mes-0"));
            QWidget* riesgo = control(QStringLiteral("riesgo-2"));
            // Positions mean something only once the widgets are on screen and laid out.
            QTRY_VERIFY(mes->isVisible() && riesgo->isVisible());
            // Top of the month title minus bottom of the last risk, both in page coordinates. With
            // the title at y 420 and a risk at y 340 that is 60 high, the gap is 420 - 400 = 20.
            const int hueco = mes->mapTo(pagina, QPoint(0, 0)).y() - riesgo->mapTo(pagina, QPoint(0, riesgo->height())).y();
            QVERIFY2(hueco >= 16, qPrintable(QString::number(hueco)));
        }
        // The day and time match those written in the date, 2026-12-01T09:00, and the "automatico"
        // type gives the closing words.
        QCOMPARE(texto(control(QStringLiteral("cuota-0-0")), "subtitulo"), QStringLiteral("01/12 09:00 · se cobra solo"));
        // "importe" is the first payment and "total" the whole quote: 300 of 1500.
        QCOMPARE(texto(control(QStringLiteral("presupuesto-0")), "subtitulo"), QStringLiteral("Inicio 300\u00A0€ de 1.500\u00A0€"));
        // A list of plans, even an empty one, folds and unfolds; its header opens nothing.
        for (const char* r : {"riesgo-1", "riesgo-2"}) {
            QWidget* riesgo = control(QString::fromLatin1(r));
            auto* planes = riesgo->findChild<QWidget*>(QStringLiteral("planes"));
            // Measured against the risk card, so only hiding between the list and the card counts,
            // not the state of the window.
            QVERIFY(!planes->isVisibleTo(riesgo));
            riesgo->findChild<Tocable*>(QStringLiteral("cabeza"))->tocar();
            QVERIFY(planes->isVisibleTo(riesgo));
        }
        QWidget* planes = control(QStringLiteral("riesgo-1"));
        // The period picks the ending: "mensual" gives "al mes" and "anual" gives "al año".
        QCOMPARE(texto(planes->findChild<QWidget*>(QStringLiteral("plan-0")), "final"), QStringLiteral("30\u00A0€ al mes"));
        QCOMPARE(texto(planes->findChild<QWidget*>(QStringLiteral("plan-1")), "final"), QStringLiteral("15\u00A0€ al año"));
        QVERIFY(s.calma());
        QCOMPARE(falsas->nombres(), QStringList{});
    }

    // Only an integer service id opens the service page, in team view and without a first tab.
    void abrirServicio_data()
    {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<qint64>("id");
        // An id of 0 or more is the service expected to open; -1 marks a row that must open
        // nothing.
        QTest::newRow("riesgo") << "riesgo-0" << qint64(101);
        QTest::newRow("plan") << "plan-0" << qint64(104);
        QTest::newRow("proyecto") << "proyecto-0" << qint64(120);
        QTest::newRow("plan con texto") << "plan-1" << qint64(-1);
        // 101.0 equals a whole number in value but is stored as a decimal, so it does not count as
        // an id.
        QTest::newRow("cuota con decimal") << "cuota-0-0" << qint64(-1);
        QTest::newRow("presupuesto sin id") << "presupuesto-0" << qint64(-1);
    }
    void abrirServicio()
    {
        QFETCH(QString, fila);
        QFETCH(qint64, id);
        abrir(datosPrevision());
        // Searched from the page itself, which also finds plan-0 and plan-1 while their list is
        // still folded.
        auto* t = pagina->findChild<Tocable*>(fila);
        QVERIFY(t);
        QCOMPARE(t->tocable(), id >= 0);
        // Called on rows that are not tappable too, to show that a tap on them has no effect.
        t->tocar();
        if (id < 0) {
            QVERIFY(s.calma());
            QCOMPARE(falsas->nombres(), QStringList{});
            return;
        }
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("ServicioPagina")});
        // The whole object is compared, so an extra argument would fail the test as much as a
        // missing one.
        QCOMPARE(falsas->abiertas().last().args, (Json{{"id", id}, {"equipo", true}}));
    }
};

#include "prueba_prevision.moc"
// The page is made of widgets, so the main function has to create a full QApplication.
QTEST_MAIN(PruebaPrevision)
