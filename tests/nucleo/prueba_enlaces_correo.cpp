#include <QtTest>

#include <QPushButton>
#include <QUrlQuery>

#include "correo.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "soporte.h"

// A mail link holds one address: what the address carries never becomes a field or a recipient.
class PruebaEnlacesCorreo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void enlaces_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<std::optional<QString>>("asunto");
        const std::optional<QString> sinAsunto;
        QTest::newRow("copia oculta y cuerpo") << "ana@ejemplo.es?bcc=otro@malo.example&body=Hola" << sinAsunto;
        QTest::newRow("segundo destinatario") << "ana@ejemplo.es,otro@malo.example" << sinAsunto;
        QTest::newRow("almohadilla y por ciento") << "ana%40x@ejemplo.es#b" << sinAsunto;
        QTest::newRow("con asunto") << "ana@ejemplo.es&cc=otro@malo.example"
                                    << std::optional<QString>(QStringLiteral("Re: hola & adiós?"));
    }
    void enlaces()
    {
        QFETCH(QString, email);
        QFETCH(std::optional<QString>, asunto);
        const QUrl u(enlaceCorreo(email, asunto), QUrl::StrictMode);
        QVERIFY(u.isValid());
        QCOMPARE(u.scheme(), QStringLiteral("mailto"));
        QCOMPARE(u.path(QUrl::FullyDecoded), email);
        const QUrlQuery q(u);
        QCOMPARE(q.queryItems(QUrl::FullyDecoded).size(), asunto ? 1 : 0);
        if (asunto)
            QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), *asunto);
    }

    // The client card's "Correo" opens the same link.
    void fichaDeCliente()
    {
        const QString email = QStringLiteral("ana@ejemplo.es?bcc=otro@malo.example&body=Hola");
        PantallaPrueba p;
        p.servidor().responderApi("GET", "/equipo/clientes/12",
                                  Guion::json(Json{{"ok", true},
                                                   {"cliente", Json{{"id", 12}, {"nombre", "Bar Pili"}, {"contacto", Json{{"email", json::s(email)}}}}}}));
        p.servidor().responderResto(Guion::json(Json::object()));
        QVERIFY(p.abrir(QStringLiteral("ClientePagina"), Json{{"id", 12}}, PantallaPrueba::equipo()));
        QPushButton* correo = nullptr;
        QTRY_VERIFY((correo = p.control<QPushButton>(QStringLiteral("correo"))));
        correo->click();
        const auto& abiertos = p.falsos().enlaces;
        QTRY_COMPARE(abiertos.size(), 1);
        QCOMPARE(abiertos.first().toString(QUrl::FullyEncoded), enlaceCorreo(email));
        QVERIFY(!abiertos.first().hasQuery());
        QVERIFY(p.cerrar());
    }
};

QTEST_MAIN(PruebaEnlacesCorreo)
#include "prueba_enlaces_correo.moc"
