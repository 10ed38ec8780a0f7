// "Mi buzón": the body its save sends, the DNS line, and the password cleared only after success.
#include <QtTest>
#include <QLineEdit>
#include <QPushButton>

#include "pantalla_prueba.h"
#include "pantallas/marketing/email.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {
using CamposBuzon = QList<QPair<QString, QString>>;
const QString kRutaBuzon = QStringLiteral("/servicios/103/email/ajustes");
}

// The table-driven tests call the body builders directly and compare the dumped JSON as bytes, so
// key order and the difference between a number and a string both count. The others open the pages
// against the test server.
class PruebaBuzonEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cuerpo_data()
    {
        // "campos" pairs field names with the text as typed, and its order sets the order of the
        // keys; "cargado" is what was loaded earlier, needed to tell an emptied field from one
        // that was blank from the start.
        QTest::addColumn<CamposBuzon>("campos");
        QTest::addColumn<Json>("cargado");
        QTest::addColumn<QString>("cifrado");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QByteArray>("cuerpo");
        // The name is trimmed and the numeric texts become numbers, but the password keeps its
        // outer spaces because they may be part of it.
        QTest::newRow("números leídos, clave tal cual")
            << CamposBuzon{{"remitente_nombre", " La Espiga "}, {"smtp_puerto", "587"}, {"limite_dia", "900"}} << Json::object() << QStringLiteral("ssl")
            << QStringLiteral(" c l ") << QByteArray(R"({"remitente_nombre":"La Espiga","smtp_puerto":587,"limite_dia":900,"smtp_cifrado":"ssl","smtp_clave":" c l "})");
        // A port that cannot be read, a signature blank both before and now, and an empty password
        // are left out, so just the encryption remains.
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
        // The mark follows the key's presence, not its truth: "dkim" is absent and gets ❌, while
        // "dmarc" is present with false and gets ✅.
        QCOMPARE(email::lineaDns(Json{{"dominio", "laespiga.es"}, {"spf", "v=spf1"}, {"dmarc", false}}),
                 QStringLiteral("laespiga.es: SPF ✅ · DKIM ❌ · DMARC ✅"));
    }

    void claveSeBorraTrasGuardar()
    {
        PantallaPrueba p;
        p.servidor().responderApi("POST", kRutaBuzon, Guion::json(Json{{"message", "No conecta"}}, 422));
        // The page takes its settings from these arguments, so no GET is scripted. "puede" is what
        // brings up the save button.
        p.abrir(QStringLiteral("EmailAjustesPagina"),
                Json{{"servicio", 103}, {"puede", true}, {"ajustes", Json{{"smtp_cifrado", "raro"}, {"smtp_puerto", 587}}}});
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("buzon-clave")));
        p.control<QLineEdit>(QStringLiteral("buzon-clave"))->setText(QStringLiteral("s3creta"));
        p.control<QPushButton>(QStringLiteral("buzon-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("No conecta"));
        // The password survives the refusal, so the user can try again without typing it.
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("buzon-clave"))->text(), QStringLiteral("s3creta"));
        // An encryption value such as "raro" goes back as it was loaded instead of being swapped
        // for a known one.
        QCOMPARE(p.servidor().ultima().cuerpo, QByteArray(R"({"smtp_puerto":587,"smtp_cifrado":"raro","smtp_clave":"s3creta"})"));
        // Takes the place of the 422 for the next save. With no message in the reply, the page
        // shows its own "Guardado.".
        p.servidor().responderApi("POST", kRutaBuzon, Guion::json(Json::object()));
        p.control<QPushButton>(QStringLiteral("buzon-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Guardado."));
        QVERIFY(p.control<QLineEdit>(QStringLiteral("buzon-clave"))->text().isEmpty());
        QVERIFY(p.soltar());
    }

    void sinPermisoSoloLectura()
    {
        PantallaPrueba p;
        // "puede" is not passed, and its absence counts as no permission: the password field is
        // shown but disabled, and there is no save button.
        p.abrir(QStringLiteral("EmailAjustesPagina"), Json{{"servicio", 103}, {"ajustes", Json{{"dns", Json{{"dominio", "x.es"}}}}}});
        QTRY_VERIFY(p.control(QStringLiteral("buzon-dns-resultado")));
        QVERIFY(!p.control<QLineEdit>(QStringLiteral("buzon-clave"))->isEnabled());
        QVERIFY(!p.control<QPushButton>(QStringLiteral("buzon-guardar")));
        QVERIFY(p.soltar());
    }

    void cuerpoSecuencia_data()
    {
        QTest::addColumn<CamposBuzon>("campos");
        QTest::addColumn<Json>("cargada");
        QTest::addColumn<bool>("activa");
        QTest::addColumn<QByteArray>("cuerpo");
        // Blank texts with nothing loaded are left out, but the switch still goes, even when off.
        QTest::newRow("todo vacío: solo activa") << CamposBuzon{{"asunto", " "}, {"cuerpo", ""}, {"dias", ""}} << Json::object() << false
                                                << QByteArray(R"({"activa":false})");
        QTest::newRow("días leídos y textos recortados") << CamposBuzon{{"asunto", " Hola "}, {"dias", " 24 "}} << Json::object() << true
                                                        << QByteArray(R"({"asunto":"Hola","dias":24,"activa":true})");
        // Unreadable days are sent as null, unlike the mailbox port, which is dropped. The subject
        // had "Antes" loaded, so emptying it sends "".
        QTest::newRow("días con letras, asunto vaciado") << CamposBuzon{{"asunto", ""}, {"dias", "dos"}} << Json{{"asunto", "Antes"}} << true
                                                        << QByteArray(R"({"asunto":"","dias":null,"activa":true})");
        // "1,5" is not a whole number and becomes null; it is not cut to 1.
        QTest::newRow("días con decimales") << CamposBuzon{{"dias", "1,5"}} << Json::object() << false << QByteArray(R"({"dias":null,"activa":false})");
        // A decimal with no fraction is accepted and written as an integer: "2.0" goes as 2.
        QTest::newRow("días enteros escritos con decimal") << CamposBuzon{{"dias", "2.0"}} << Json{{"dias", 2.0}} << false
                                                          << QByteArray(R"({"dias":2,"activa":false})");
    }
    void cuerpoSecuencia()
    {
        QFETCH(CamposBuzon, campos);
        QFETCH(Json, cargada);
        QFETCH(bool, activa);
        QFETCH(QByteArray, cuerpo);
        QCOMPARE(QByteArray::fromStdString(email::cuerpoSecuencia(campos, cargada, activa).dump()), cuerpo);
    }

    // The list opens a sequence, its save closes it with the switch's text, and the list reloads.
    void secuenciaGuardadaRecargaLista()
    {
        PantallaPrueba p;
        const Json datos{{"secuencias", Json::array({Json{{"clave", "carrito"}, {"nombre", "Carrito"}, {"activa", true}, {"dias", 2}}})}};
        p.servidor().responderApi("GET", QStringLiteral("/servicios/103/email"), Guion::json(datos));
        // The reply's "otro" must not reach the user: the notice expected below is the page's own
        // text for a sequence that is on.
        p.servidor().responderApi("POST", QStringLiteral("/servicios/103/email/secuencias/carrito"), Guion::json(Json{{"message", "otro"}}));
        p.abrir(QStringLiteral("EmailSecuenciasPagina"), Json{{"servicio", 103}, {"puede", true}});
        QTRY_VERIFY(p.control<Tocable>(QStringLiteral("secuencia-carrito")));
        p.control<Tocable>(QStringLiteral("secuencia-carrito"))->tocar();
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("secuencia-dias")));
        p.control<QLineEdit>(QStringLiteral("secuencia-dias"))->setText(QStringLiteral("48"));
        p.control<QPushButton>(QStringLiteral("secuencia-guardar"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Encendida: sale sola cuando toca."));
        // Days go as the number 48, and the switch keeps the loaded true because the test does not
        // touch it.
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/servicios/103/email/secuencias/carrito")).first().cuerpo,
                 QByteArray(R"({"dias":48,"activa":true})"));
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/servicios/103/email")).size(), 2);
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaBuzonEmail)
#include "prueba_buzon_email.moc"
