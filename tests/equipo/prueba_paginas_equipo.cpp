/*
 * Opens the team's surveys and summary pages, each on a fresh PantallaPrueba, and looks for
 * widgets by object name or for labels by their text. Every test scripts the server's answer
 * before calling abrir, because the page reads it once it is open. PeticionPagina and
 * ServicioPagina are stood in for by fakes that last the whole run and record the name and
 * arguments of what was opened, which is how a tap is followed. Cleanup releases the screen and
 * fails the test if anything is left in sueltos.
 */
#include <QtTest>

#include <QScrollArea>

#include <QLabel>

#include "pantalla_prueba.h"
#include "paginas_falsas.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// Compares a label's whole text, so a heading that carries its count, such as "Para mirar hoy
// (2)", has to be given complete.
bool muestraTexto(const PantallaPrueba& p, const QString& texto)
{
    for (QLabel* l : p.controles<QLabel>())
        if (l->text() == texto)
            return true;
    return false;
}

} // namespace

// The surveys page and the summary against a scripted server: which blocks each answer shows and
// where their taps lead.
class PruebaPaginasEquipo : public QObject {
    Q_OBJECT
    std::unique_ptr<PaginasFalsas> falsas;
    std::unique_ptr<PantallaPrueba> p;

private Q_SLOTS:
    // Created once for the run, so what the fakes record is shared by the tests until init clears
    // it.
    void initTestCase() { falsas = std::make_unique<PaginasFalsas>(QStringList{"PeticionPagina", "ServicioPagina"}); }
    void init()
    {
        // The tests compare nombres() as a complete list, so a page recorded by an earlier test
        // would make them fail.
        falsas->olvidar();
        p = std::make_unique<PantallaPrueba>();
    }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY2(p->sueltos().isEmpty(), qPrintable(p->sueltos().join('\n')));
        p.reset();
    }

    void encuestas_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QStringList>("se_ven");
        QTest::addColumn<QStringList>("no_se_ven");
        // An empty se_ven tells encuestas() to wait for the "not available" text instead of for
        // widgets.
        QTest::newRow("sin encuesta ni valoraciones") << QByteArray(R"({"disponible":false})") << QStringList{}
                                                      << QStringList{"cifras-encuesta", "cifras-primera", "sin-terminadas"};
        // The peticiones block is enough for the page to have content while the survey is
        // unavailable. With a total of 0 the first-time figures stay hidden, even though
        // a_la_primera says 3.
        QTest::newRow("solo valoraciones, ninguna terminada")
            << QByteArray(R"({"disponible":false,"peticiones":{"total":0,"a_la_primera":3}})") << QStringList{"sin-terminadas"}
            << QStringList{"cifras-encuesta", "cifras-primera", "encuesta-apagada"};
        // This answer has no resena_url either, but the missing link is only reported while the
        // survey is on.
        QTest::newRow("apagada, aunque falte el enlace")
            << QByteArray(R"({"disponible":true,"activa":false,"respuestas":[]})") << QStringList{"encuesta-apagada", "cifras-encuesta", "sin-respuestas"}
            << QStringList{"falta-resenas"};
        QTest::newRow("encendida sin enlace de reseñas") << QByteArray(R"({"disponible":true,"activa":true})")
                                                        << QStringList{"falta-resenas", "cifras-encuesta"} << QStringList{"encuesta-apagada"};
    }
    void encuestas()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(QStringList, se_ven);
        QFETCH(QStringList, no_se_ven);
        p->servidor().responderApi("GET", "/equipo/encuestas", Guion::json(Json::parse(respuesta.toStdString())));
        p->abrir(QStringLiteral("EncuestasPagina"), Json::object(), PantallaPrueba::equipo());
        if (se_ven.isEmpty()) {
            QTRY_VERIFY(muestraTexto(*p, QStringLiteral("Aún no está disponible. Muy pronto.")));
        } else {
            // The answer arrives after the page opens, so each widget is waited for rather than
            // read at once.
            for (const QString& n : se_ven)
                QTRY_VERIFY2(p->control(n), qPrintable(n));
            // A page shorter than the window starts at its top, under the bar, not halfway down.
            auto* lista = p->control<QScrollArea>(QStringLiteral("lista-encuestas"));
            QVERIFY(lista);
            // The position check below only means something while the content is shorter than the
            // viewport, so that is made sure of first.
            QTRY_VERIFY(lista->viewport()->height() > lista->widget()->sizeHint().height());
            // Starts at the content's full height and comes down to the smallest y among the
            // visible direct children.
            int arriba = lista->widget()->height();
            for (QWidget* w : lista->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    arriba = std::min(arriba, w->y());
            QVERIFY2(arriba <= 40, qPrintable(QString::number(arriba)));
        }
        // Absence is checked without waiting and only after the expected content has appeared.
        // Before the answer arrives nothing is shown, and this loop would pass without proving a
        // thing.
        for (const QString& n : no_se_ven)
            QVERIFY2(!p->control(n), qPrintable(n));
    }

    // Only an answer with an account opens that client's card, with amounts shown; a verdict opens its request.
    void encuestasAbren()
    {
        // The first answer carries cuenta_id 15 and the second has none, so respuesta-0 can be
        // tapped and respuesta-1 cannot.
        p->servidor().responderApi(
            "GET", "/equipo/encuestas",
            Guion::json(Json::parse(R"({"disponible":true,"activa":true,"resena_url":"x","respondidas":3,"enviadas":40,
                "respuestas":[{"nota":9,"cliente":"Pili","trimestre":"T4","cuenta_id":15},{"cliente":"Forma","trimestre":"T4"}],
                "peticiones":{"total":4,"ultimas":[{"id":601,"bien":false,"titulo":"Menú","reabierta_veces":2}]}})")));
        p->servidor().responderApi("GET", "/equipo/clientes/15", Guion::json(Json{{"ok", true}, {"cliente", Json{{"id", 15}, {"nombre", "Pili"}}}}));
        p->abrir(QStringLiteral("EncuestasPagina"), Json::object(), PantallaPrueba::equipo());
        Tocable* sin = nullptr;
        QTRY_VERIFY((sin = p->control<Tocable>(QStringLiteral("respuesta-1"))));
        QVERIFY(!sin->tocable());
        QVERIFY(muestraTexto(*p, QStringLiteral("3/40")));
        p->control<Tocable>(QStringLiteral("veredicto-601"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        // The arguments are compared as dumped text, so the order of the keys counts too.
        QCOMPARE(QByteArray::fromStdString(falsas->abiertas().last().args.dump()), QByteArray(R"({"id":601,"equipo":true})"));
        // The fake has to close and the surveys page be on top again before the next tap.
        falsas->abiertas().last().pagina->cerrar();
        QTRY_VERIFY(p->arriba() == p->pagina());
        p->control<Tocable>(QStringLiteral("respuesta-0"))->tocar();
        // ClientePagina is not among the fakes, so the real page opens and is recognised by its
        // object name.
        QTRY_VERIFY(p->arriba() && p->arriba()->objectName() == QLatin1String("ClientePagina"));
        // With the money permission on: the collected figure shows.
        QTRY_VERIFY(muestraTexto(*p, QStringLiteral("Cobrado")));
    }

    // Without business and costs only the work figures show; an alert opens the request its link names.
    void resumen()
    {
        p->servidor().responderApi(
            "GET", "/resumen",
            Guion::json(Json::parse(R"({"alertas":[{"nivel":"mal","texto":"Sin respuesta","enlace":"/panel/peticiones/601"},
                {"nivel":"aviso","texto":"Nada que abrir","enlace":"/panel/pagos/3"}],
                "operacion":{"clientes_activos":4,"necesitan_persona":1}})")));
        p->abrir(QStringLiteral("ResumenPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(muestraTexto(*p, QStringLiteral("Trabajo")));
        // The count takes in both alerts, also the one that leads nowhere.
        QVERIFY(muestraTexto(*p, QStringLiteral("Para mirar hoy (2)")));
        QVERIFY(!muestraTexto(*p, QStringLiteral("Negocio")));
        QVERIFY(!p->control(QStringLiteral("barras-ingresos")));
        QVERIFY(muestraTexto(*p, QStringLiteral("1 necesita a una persona")));
        // The alert without a destination is tapped first. If it opened a page, that page would
        // turn up in the list compared below, which must hold a single name.
        p->control<Tocable>(QStringLiteral("alerta-1"))->tocar();
        p->control<Tocable>(QStringLiteral("alerta-0"))->tocar();
        QTRY_COMPARE(falsas->nombres(), QStringList{QStringLiteral("PeticionPagina")});
        QCOMPARE(QByteArray::fromStdString(falsas->abiertas().last().args.dump()), QByteArray(R"({"id":601,"equipo":true})"));
    }

    void resumenCompleto()
    {
        p->servidor().responderApi(
            "GET", "/resumen",
            Guion::json(Json::parse(R"({"alertas":[],"operacion":{},
                "negocio":{"ingresos_mes":10,"ingresos_6_meses":[{"mes":"oct","importe":5},{"mes":"nov","importe":10}]},
                "costes":{"ia_mes":12.345,"anthropic_sin_saldo":true}})")));
        p->abrir(QStringLiteral("ResumenPagina"), Json::object(), PantallaPrueba::equipo());
        QWidget* barras = nullptr;
        QTRY_VERIFY((barras = p->control(QStringLiteral("barras-ingresos"))));
        QVERIFY(barras->accessibleName().startsWith(QStringLiteral("Ingresos: oct ")));
        QVERIFY(p->control(QStringLiteral("sin-saldo")));
        // With no alerts the heading is left out altogether, not shown with a zero.
        QVERIFY(!muestraTexto(*p, QStringLiteral("Para mirar hoy (0)")));
    }
};

QTEST_MAIN(PruebaPaginasEquipo)
#include "prueba_paginas_equipo.moc"
