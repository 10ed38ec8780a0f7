/*
 * Checks the mailto link built from a stored address, first as text and then through the client
 * page's mail button. The table feeds enlaceCorreo addresses with field separators, extra
 * recipients, blanks and percent escapes, and parses each result back with QUrl to see what a mail
 * program would read. The page test loads a client from a scripted server, clicks the button, and
 * compares the link opened with the one enlaceCorreo gives for the same address.
 */
#include <QtTest>

#include <QPushButton>
#include <QUrlQuery>

#include "correo.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "soporte.h"

namespace {
const QString kSinCorreo = QStringLiteral("No se puede escribir a esa dirección de correo.");
}

// A mail link names one mailbox: what the address carries never becomes a field or a recipient, and
// an address that names two gets no link at all.
class PruebaEnlacesCorreo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // kSinCorreo is compared as Spanish text, so the language is fixed before each row.
    void init() { Idioma::poner(QStringLiteral("es")); }

    void enlaces_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<std::optional<QString>>("asunto");
        QTest::addColumn<QString>("destino"); // the address the link names; empty: no link
        const std::optional<QString> sinAsunto;
        // Contains "&", "?", blanks and an accent: left unescaped, the "&" would split the subject
        // into two query items.
        const std::optional<QString> asunto(QStringLiteral("Re: hola & adiós?"));
        QTest::newRow("una dirección") << "ana@ejemplo.es" << sinAsunto << "ana@ejemplo.es";
        // Surrounding blanks, including the line break, are trimmed; a blank inside the address,
        // as in a later row, gives no link.
        QTest::newRow("blancos alrededor") << "  ana@ejemplo.es\n" << sinAsunto << "ana@ejemplo.es";
        QTest::newRow("con asunto") << "ana@ejemplo.es" << asunto << "ana@ejemplo.es";
        QTest::newRow("más y comilla") << "o'brien+tienda@ejemplo.es" << sinAsunto << "o'brien+tienda@ejemplo.es";
        // The whole text must survive as the mailbox, so "?", "&" and "=" have to be escaped in
        // the path. Otherwise body and a second subject would appear as fields beside the real
        // one.
        QTest::newRow("campos en la dirección") << "ana@ejemplo.es?body=Hola&subject=x" << asunto << "ana@ejemplo.es?body=Hola&subject=x";
        QTest::newRow("almohadilla") << "ana@ejemplo.es#b" << sinAsunto << "ana@ejemplo.es#b";
        // "%zz" is not a valid escape, so it has to come through as literal characters.
        QTest::newRow("por ciento suelto") << "ana%zz@ejemplo.es" << sinAsunto << "ana%zz@ejemplo.es";
        QTest::newRow("segundo destinatario") << "ana@x.es,otro@y.example" << sinAsunto << "";
        QTest::newRow("coma sin segunda arroba") << "ana@x.es,otro" << asunto << "";
        QTest::newRow("punto y coma") << "ana@x.es;otro@y.example" << sinAsunto << "";
        // Unlike the accepted row with "?body=" above, this one holds a second at sign, and no
        // link is produced.
        QTest::newRow("copia oculta") << "ana@ejemplo.es?bcc=otro@malo.example&body=Hola" << sinAsunto << "";
        QTest::newRow("copia con asunto") << "ana@ejemplo.es&cc=otro@malo.example" << asunto << "";
        QTest::newRow("nombre y ángulos") << "Ana <ana@x.es>" << sinAsunto << "";
        QTest::newRow("ángulo") << "ana@x.es>" << sinAsunto << "";
        QTest::newRow("blanco dentro") << "ana @x.es" << sinAsunto << "";
        QTest::newRow("salto de línea") << "ana@x.es\nbcc:otro" << sinAsunto << "";
        QTest::newRow("control") << QStringLiteral("ana@x.es") + QChar(0x01) << sinAsunto << "";
        QTest::newRow("coma cifrada") << "ana@x.es%2Cotro@y.example" << sinAsunto << "";
        QTest::newRow("coma cifrada, una arroba") << "ana@x.es%2cotro" << sinAsunto << "";
        // "%252C" decodes to "%2C" and only then to a comma, so a single decoding pass would not
        // reveal the separator.
        QTest::newRow("coma cifrada dos veces") << "ana@x.es%252Cotro" << sinAsunto << "";
        QTest::newRow("arroba cifrada") << "ana%40x@ejemplo.es" << sinAsunto << "";
        QTest::newRow("blanco cifrado") << "ana%20@x.es" << sinAsunto << "";
        QTest::newRow("salto cifrado") << "ana@x.es%0D%0Abcc:otro" << sinAsunto << "";
        QTest::newRow("ángulo cifrado") << "%3Cana@x.es%3E" << sinAsunto << "";
    }
    // An empty destino means the link itself must be empty. Otherwise the link is taken apart
    // again, and its decoded path and query must give back exactly the address and the optional
    // subject.
    void enlaces()
    {
        QFETCH(QString, email);
        QFETCH(std::optional<QString>, asunto);
        QFETCH(QString, destino);
        const QString enlace = enlaceCorreo(email, asunto);
        if (destino.isEmpty()) {
            QVERIFY2(enlace.isEmpty(), qPrintable(enlace));
            return;
        }
        // Strict mode makes a badly escaped link invalid, where the tolerant default would repair
        // it and hide the mistake.
        const QUrl u(enlace, QUrl::StrictMode);
        QVERIFY(u.isValid());
        QCOMPARE(u.scheme(), QStringLiteral("mailto"));
        QCOMPARE(u.path(QUrl::FullyDecoded), destino);
        const QUrlQuery q(u);
        // Counting the items catches fields that leaked from the address: one with a subject, none
        // without.
        QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), asunto ? 1 : 0);
        if (asunto)
            QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), *asunto);
    }

    // The client card's "Correo" opens that link, or says it cannot write to the address.
    void fichaDeCliente_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("abre");
        QTest::newRow("campos en la dirección") << "ana@ejemplo.es?body=Hola&cc=otro" << true;
        QTest::newRow("dos buzones") << "ana@x.es,otro@y.example" << false;
        QTest::newRow("copia oculta") << "ana@ejemplo.es?bcc=otro@malo.example" << false;
    }
    void fichaDeCliente()
    {
        QFETCH(QString, email);
        QFETCH(bool, abre);
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/equipo/clientes/12",
                                  Guion::json(Json{{"ok", true},
                                                   {"cliente", Json{{"id", 12}, {"nombre", "Bar Pili"}, {"contacto", Json{{"email", json::s(email)}}}}}}));
        p.servidor().responderResto(Guion::json(Json::object()));
        QVERIFY(p.abrir(QStringLiteral("ClientePagina"), Json{{"id", 12}}, PantallaPrueba::equipo()));
        QPushButton* correo = nullptr;
        // The assignment inside the macro is intentional: it is evaluated again on each poll until
        // the button exists.
        QTRY_VERIFY((correo = p.control<QPushButton>(QStringLiteral("correo"))));
        correo->click();
        // A reference, so the polling below sees links added after the click; a copy would stay as
        // it was at this point.
        const auto& abiertos = p.falsos().enlaces;
        if (abre) {
            QTRY_COMPARE(abiertos.size(), 1);
            QCOMPARE(abiertos.first().toString(QUrl::FullyEncoded), enlaceCorreo(email));
            QCOMPARE(abiertos.first().path(QUrl::FullyDecoded), email);
            // With no subject passed, any query here could only have come from the address.
            QVERIFY(!abiertos.first().hasQuery());
        } else {
            QTRY_COMPARE(p.aviso(), kSinCorreo);
            // The warning alone does not rule out a link opened later, so activity must settle
            // before the list is checked.
            QVERIFY(p.entorno().esperarCalma());
            QVERIFY(abiertos.isEmpty());
        }
        QVERIFY(p.cerrar());
    }
};

QTEST_MAIN(PruebaEnlacesCorreo)
#include "prueba_enlaces_correo.moc"
