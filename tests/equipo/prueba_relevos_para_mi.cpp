/*
 * Runs a RelevosTarjeta on its own, without a page, against a scripted server that returns two
 * notes, one tied to a request and one not. The test waits for the first load, opens the request
 * through a callback that records ids, marks the note as done and counts what the server received.
 */
#include <QtTest>

#include <QPushButton>

#include "pantallas/peticion/peticion_equipo.h"
#include "soporte.h"

// The relief notes for the signed-in person: each opens its request through the given opener, and
// "Hecho" marks it done and reloads.
class PruebaRelevosParaMi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void notasParaMi()
    {
        EntornoApi e(QStringLiteral("tok"));
        const Json notas = Json::parse(R"({"ok":true,"para_mi":[
            {"id":5,"de":"Diego","para":"Marta","peticion":"Horario de Navidad","cliente":"La Espiga","peticion_id":501,"texto":"Falta el sábado"},
            {"id":6,"de":"Ana","texto":"Sin petición"}]})");
        e.servidor.responderApi("GET", "/equipo/relevos", Guion::json(notas));
        e.servidor.responderApi("POST", "/equipo/relevos/5/hecho", Guion::json(Json{{"ok", true}}));
        QList<qint64> abiertas;
        auto* tarjeta = new RelevosTarjeta(e.api.get(), std::nullopt, nullptr, [&abiertas](qint64 id) { abiertas << id; });
        tarjeta->show();
        QTRY_COMPARE(tarjeta->notas(), 2);
        QTRY_VERIFY(tarjeta->isVisible());
        auto* abrir = tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-abrir-5"));
        QVERIFY(abrir);
        // A note without a request has no way to one.
        QVERIFY(!tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-abrir-6")));
        QVERIFY(tarjeta->findChild<QWidget*>(QStringLiteral("relevo-6")));
        abrir->click();
        // The callback gets the request's id, 501, not the note's own id, 5.
        QCOMPARE(abiertas, QList<qint64>{501});
        tarjeta->findChild<QPushButton*>(QStringLiteral("relevo-hecho-5"))->click();
        QTRY_COMPARE(e.servidor.recibidasDe("POST", "/equipo/relevos/5/hecho").size(), 1);
        QCOMPARE(e.servidor.recibidasDe("POST", "/equipo/relevos/5/hecho").first().cuerpo, QByteArray("{}"));
        // The first request loaded the card and the second is the reload after "Hecho".
        QTRY_COMPARE(e.servidor.recibidasDe("GET", "/equipo/relevos").size(), 2);
        // The card holds a pointer to the API owned by e, so it is destroyed before e.
        delete tarjeta;
        QVERIFY(e.esperarCalma());
    }
};

QTEST_MAIN(PruebaRelevosParaMi)
#include "prueba_relevos_para_mi.moc"
