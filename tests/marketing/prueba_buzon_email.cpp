// "Mi buzón": the body its save sends, the DNS line, and the password cleared only after success.
#include <QtTest>
#include <QLineEdit>
#include <QPushButton>

#include "pantalla_prueba.h"
#include "pantallas/marketing/email.h"
#include "soporte.h"

namespace {
using CamposBuzon = QList<QPair<QString, QString>>;
const QString kRutaBuzon = QStringLiteral("/servicios/103/email/ajustes");
}

class PruebaBuzonEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cuerpo_data()
    {
        QTest::addColumn<CamposBuzon>("campos");
        QTest::addColumn<Json>("cargado");
        QTest::addColumn<QString>("cifrado");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("números leídos, clave tal cual")
            << CamposBuzon{{"remitente_nombre", " La Espiga "}, {"smtp_puerto", "587"}, {"limite_dia", "900"}} << Json::object() << QStringLiteral("ssl")
            << QStringLiteral(" c l ") << QByteArray(R"({"remitente_nombre":"La Espiga","smtp_puerto":587,"limite_dia":900,"smtp_cifrado":"ssl","smtp_clave":" c l "})");
        QTest::newRow("puerto ilegible y sin clave")
            << CamposBuzon{{"smtp_puerto", "abc"}, {"firma", ""}} << Json::object() << QStringLiteral("tls") << QString() << QByteArray(R"({"smtp_cifrado":"tls"})");
        // A field emptied by the user goes as "" so the server drops the old text.
        QTest::newRow("vaciado se manda vacío")
            << CamposBuzon{{"firma", "  "}, {"responder_a", ""}} << Json{{"firma", "Un saludo"}} << QStringLiteral("starttls") << QString()
            << QByteArray(R"({"firma":"","smtp_cifrado":"starttls"})");
    }
    void cuerpo()
    {
        QFETCH(CamposBuzon, campos);
        QFETCH(Json, cargado);
        QFETCH(QString, cifrado);
        QFETCH(QString, clave);
        QFETCH(QByteArray, cuerpo);
        QCOMPARE(QByteArray::fromStdString(email::cuerpoBuzon(campos, cargado, cifrado, clave).dump()), cuerpo);
    }

    void lineaDns()
    {
        QCOMPARE(email::lineaDns(Json{{"dominio", "laespiga.es"}, {"spf", "v=spf1"}, {"dmarc", false}}),
                 QStringLiteral("laespiga.es: SPF ✅ · DKIM ❌ · DMARC ✅"));
    }

    void claveSeBorraTrasGuardar()
    {
        PantallaPrueba p;
        p.servidor().responderApi("POST", kRutaBuzon, Guion::json(Json{{"message", "No conecta"}}, 422));
        p.abrir(QStringLiteral("EmailAjustesPagina"),
                Json{{"servicio", 103}, {"puede", true}, {"ajustes", Json{{"smtp_cifrado", "raro"}, {"smtp_puerto", 587}}}});
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("buzon-clave")));
        p.control<QLineEdit>(QStringLiteral("buzon-clave"))->setText(QStringLiteral("s3creta"));
        p.control<QPushButton>(QStringLiteral("buzon-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("No conecta"));
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("buzon-clave"))->text(), QStringLiteral("s3creta"));
        QCOMPARE(p.servidor().ultima().cuerpo, QByteArray(R"({"smtp_puerto":587,"smtp_cifrado":"raro","smtp_clave":"s3creta"})"));
        p.servidor().responderApi("POST", kRutaBuzon, Guion::json(Json::object()));
        p.control<QPushButton>(QStringLiteral("buzon-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Guardado."));
        QVERIFY(p.control<QLineEdit>(QStringLiteral("buzon-clave"))->text().isEmpty());
        QVERIFY(p.soltar());
    }

    void sinPermisoSoloLectura()
    {
        PantallaPrueba p;
        p.abrir(QStringLiteral("EmailAjustesPagina"), Json{{"servicio", 103}, {"ajustes", Json{{"dns", Json{{"dominio", "x.es"}}}}}});
        QTRY_VERIFY(p.control(QStringLiteral("buzon-dns-resultado")));
        QVERIFY(!p.control<QLineEdit>(QStringLiteral("buzon-clave"))->isEnabled());
        QVERIFY(!p.control<QPushButton>(QStringLiteral("buzon-guardar")));
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaBuzonEmail)
#include "prueba_buzon_email.moc"
