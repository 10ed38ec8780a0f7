/*
 * Checks the samples and risk boards through a test server and the names of their controls, with a
 * direct test of the rules behind them. abrirMuestras sets the answers and opens the board for the
 * three tests that need it; p, the screen, comes from the base class. A request that is due is
 * waited for, and one that must not be sent is counted only after things have gone quiet, since a
 * zero read at once would prove nothing.
 */
#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "api.h"
#include "clases_prueba.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/muestras_riesgo.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"

// The samples board's verdicts and the risk board's levels, against the test server.
class PruebaMuestrasRiesgo : public PruebaConPantalla {
    Q_OBJECT
    int pedidas(const QByteArray& metodo, const QString& ruta) const
    {
        // The count adds up: opening the samples board makes one GET and the reload after a
        // verdict brings it to 2.
        return static_cast<int>(p->servidor().recibidasDe(metodo, ruta).size());
    }
    QDialog* esperarDialogo(const QString& nombre) const
    {
        // The wait's own result is dropped because d tells the same: it stays null if the dialog
        // doesn't come within kEsperaMs, so callers check it before use.
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = p->dialogo(nombre)) != nullptr; }, pruebas::kEsperaMs);
        return d;
    }
    void abrirMuestras()
    {
        // Sample 91 has an answer and 93 has none, which gives the tests a row with the respuesta
        // box and a row without it.
        p->servidor().responderApi("GET", "/equipo/muestras", Guion::json(Json::parse(R"({"muestras":[
            {"id":91,"agente":"Webs","peticion":{"titulo":"Horario","cliente":"Pili","pedido":"Cambiadlo","respuesta":"Hecho"}},
            {"id":93,"agente":"Webs","peticion":{"titulo":"Formulario"}}]})")));
        p->servidor().responderResto(Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("MuestrasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("muestra-93")));
    }

private Q_SLOTS:
    void reglas()
    {
        // The note goes only with "mal": for "bien" the given x is left out, key and all.
        QCOMPARE(json::escribir(admin::cuerpoVeredicto(QStringLiteral("bien"), QStringLiteral("x"))), QByteArray(R"({"veredicto":"bien"})"));
        QCOMPARE(json::escribir(admin::cuerpoVeredicto(QStringLiteral("mal"), QStringLiteral("  "))),
                 QByteArray(R"({"veredicto":"mal","nota":""})"));
        QCOMPARE(json::escribir(admin::cuerpoVeredicto(QStringLiteral("mal"), QStringLiteral(" Falta la foto "))),
                 QByteArray(R"({"veredicto":"mal","nota":"Falta la foto"})"));
        QCOMPARE(admin::nivelRiesgo(QStringLiteral("rojo")).etiqueta, QStringLiteral("Riesgo alto"));
        QCOMPARE(admin::nivelRiesgo(QStringLiteral("ambar")).color, QColor(Colores::ambar));
        // A name that is not a level, like an empty one, ends at the mildest: label Leve, color
        // verde.
        QCOMPARE(admin::nivelRiesgo(QStringLiteral("morado")).etiqueta, QStringLiteral("Leve"));
        QCOMPARE(admin::nivelRiesgo(QString()).color, QColor(Colores::verde));
    }

    // The agent's answer stands in a lightly tinted box, not a card of its own; light, dark and back.
    void respuestaTintada()
    {
        const TemaPrueba tema(false);
        abrirMuestras();
        QWidget* caja = p->control(QStringLiteral("muestra-respuesta-91"));
        QVERIFY(caja);
        // The same box is looked at in all three passes, so the last shows that it also returns
        // from dark to light.
        for (const bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            const QImage imagen = caja->grab().toImage();
            // Taken near the right edge at half height, away from the corners: in an image of 300
            // by 40 that is pixel (297, 20).
            const QColor fondo = imagen.pixelColor(imagen.width() - 3, imagen.height() / 2);
            QVERIFY2(fondo == tintada(oscuro, QColor(Colores::azul), 0.08), oscuro ? "oscuro" : "claro");
        }
    }

    // "Bien" at once; "Mal" asks, a cancel stops it and a blank note still sends `nota`.
    void veredictos()
    {
        abrirMuestras();
        QVERIFY(p->control(QStringLiteral("muestra-respuesta-91")));
        QVERIFY(!p->control(QStringLiteral("muestra-respuesta-93")));
        p->control<QPushButton>(QStringLiteral("muestra-bien-91"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/muestras/91"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/muestras/91").first().cuerpo, QByteArray(R"({"veredicto":"bien"})"));
        // The board reads its samples again after a verdict; this waits for that request before
        // row 93 is touched.
        QTRY_COMPARE(pedidas("GET", "/equipo/muestras"), 2);

        QTRY_VERIFY(p->control(QStringLiteral("muestra-mal-93")));
        p->control<QPushButton>(QStringLiteral("muestra-mal-93"))->click();
        QDialog* d = esperarDialogo(QStringLiteral("pedir-texto"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/equipo/muestras/93"), 0);
        p->control<QPushButton>(QStringLiteral("muestra-mal-93"))->click();
        d = esperarDialogo(QStringLiteral("pedir-texto"));
        QVERIFY(d);
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_COMPARE(pedidas("POST", "/equipo/muestras/93"), 1);
        QCOMPARE(p->servidor().recibidasDe("POST", "/equipo/muestras/93").first().cuerpo, QByteArray(R"({"veredicto":"mal","nota":""})"));
    }

    // A page closed while its note is asked sends nothing.
    void cerradaConLaNota()
    {
        abrirMuestras();
        p->control<QPushButton>(QStringLiteral("muestra-mal-93"))->click();
        QVERIFY(esperarDialogo(QStringLiteral("pedir-texto")));
        QVERIFY(p->cerrar());
        QVERIFY(p->entorno().esperarCalma());
        QCOMPARE(pedidas("POST", "/equipo/muestras/93"), 0);
    }

    void riesgo()
    {
        // 22 has a known level and a signal; 23 has the unknown color lila and no senales, so it
        // takes the fallback level and shows no signals.
        p->servidor().responderApi("GET", "/equipo/riesgo", Guion::json(Json::parse(R"({"clientes":[
            {"cuenta_id":22,"nombre":"Olaberria","color":"rojo","senales":[{"texto":"Cobros devueltos","hacer":"Llamarle"}]},
            {"cuenta_id":23,"nombre":"Ainhoa","color":"lila"}]})")));
        p->abrir(QStringLiteral("RiesgoPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("riesgo-23")));
        // Both rows use the name riesgo-nivel, so it is searched for inside one row.
        QCOMPARE(p->control<QLabel>(QStringLiteral("riesgo-nivel"), p->control(QStringLiteral("riesgo-22")))->text(), QStringLiteral("Riesgo alto"));
        QWidget* leve = p->control(QStringLiteral("riesgo-23"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("riesgo-nivel"), leve)->text(), QStringLiteral("Leve"));
        QCOMPARE(p->control(QStringLiteral("riesgo-punto"), leve)->property("color").value<QColor>(), QColor(Colores::verde));
        // Only its heading row: the dot, the name and the level.
        QCOMPARE(leve->findChildren<QLabel*>().size(), 3);
        QStringList textos;
        for (QLabel* l : p->control(QStringLiteral("riesgo-22"))->findChildren<QLabel*>())
            textos << l->text();
        // The advice in hacer is shown with an arrow before it.
        QVERIFY2(textos.contains(QStringLiteral("→ Llamarle")), qPrintable(textos.join(u'|')));
    }
};

QTEST_MAIN(PruebaMuestrasRiesgo)
#include "prueba_muestras_riesgo.moc"
