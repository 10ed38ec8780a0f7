#include <QtTest>
#include <QUrl>

#include "demo/demo.h"
#include "esperar.h"
#include "fechas.h"
#include "reloj.h"
#include "soporte.h"

// The demonstration's marketing figures as two screens show them: a campaign to everyone reaches the
// contacts the e-mail page counts, an automatic e-mail that went out has its texts, what is scheduled
// next comes in its order, a chat conversation holds as many messages as its row says, and the team's
// campaigns have sent up to today.
class PruebaDemoCifrasMarketing : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

    Json pedir(const QString& ruta) const
    {
        return json::leer(cliente->responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        auto c = terminar(ServidorDemo::cargar(QStringLiteral("cliente")));
        QVERIFY_BIEN(c);
        cliente = *c.valor;
        auto j = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        QVERIFY_BIEN(j);
        jefe = *j.valor;
    }

    void campanaATodosLlegaALosQueReciben()
    {
        const Json email = pedir(QStringLiteral("/servicios/103/email"));
        const std::optional<qint64> reciben = json::entero(json::mapa(email, "contactos"), "reciben");
        QVERIFY(reciben && *reciben > 0);
        int todos = 0;
        for (const Json& fila : json::lista(email, "campanas")) {
            const qint64 id = json::entero(fila, "id").value_or(0);
            const Json c = pedir(QStringLiteral("/servicios/103/email/campanas/%1").arg(id));
            if (json::texto(json::mapa(c, "campana"), "segmento") != QLatin1String("todos"))
                continue;
            ++todos;
            QVERIFY2(json::entero(c, "destinatarios") == reciben, qPrintable(QString::number(id)));
        }
        QVERIFY(todos > 0);
    }

    // An automatic e-mail that counts sends opens with the subject and text it went out with.
    void automaticosConSuTexto()
    {
        const Json email = pedir(QStringLiteral("/servicios/103/email"));
        int vistos = 0;
        for (const Json& s : json::lista(email, "secuencias")) {
            if (json::entero(s, "enviados").value_or(0) <= 0)
                continue;
            ++vistos;
            for (const char* clave : {"asunto", "cuerpo"})
                QVERIFY2(!json::texto(s, clave).trimmed().isEmpty(), qPrintable(json::texto(s, "clave") + QLatin1Char(' ') + QLatin1String(clave)));
        }
        QVERIFY(vistos > 0);
    }

    void conversacionesConSusMensajes()
    {
        const Json chat = pedir(QStringLiteral("/servicios/101/chat"));
        int vistas = 0;
        for (const Json& c : json::lista(chat, "conversaciones")) {
            const qint64 id = json::entero(c, "id").value_or(0);
            const Json una = pedir(QStringLiteral("/servicios/101/chat/%1").arg(id));
            QCOMPARE(json::entero(c, "mensajes"), std::optional<qint64>(json::lista(json::mapa(una, "conversacion"), "mensajes").size()));
            ++vistas;
        }
        QVERIFY(vistas > 0);
    }

    // The team's outbound campaigns: the days sent so far end today at the latest, a campaign that
    // is sending sent today its last day's count, and its estimated end lies ahead.
    void campanasHastaHoy()
    {
        const QDate hoy = reloj().date();
        const Json r = json::leer(jefe->responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1/equipo/campanas"))).cuerpo);
        int enviando = 0;
        for (const Json& c : json::lista(r, "campanas")) {
            const QString nombre = json::texto(c, "nombre");
            const Json& dias = json::lista(c, "dias");
            for (const Json& d : dias)
                QVERIFY2(QDate::fromString(json::texto(d, "dia"), Qt::ISODate) <= hoy, qPrintable(nombre + QLatin1Char(' ') + json::texto(d, "dia")));
            if (json::texto(c, "estado") != QLatin1String("enviando") || dias.empty())
                continue;
            ++enviando;
            QCOMPARE(QDate::fromString(json::texto(dias.back(), "dia"), Qt::ISODate), hoy);
            QCOMPARE(json::entero(dias.back(), "enviados"), json::entero(c, "hoy"));
            const std::optional<QDateTime> fin = leerFecha(json::texto(c, "fin_estimado"));
            QVERIFY(fin && fin->date() > hoy && fin->date() <= hoy.addDays(31));
        }
        QVERIFY(enviando > 0);
    }

    void proximosEnSuOrden()
    {
        const Json redes = pedir(QStringLiteral("/servicios/103/redes"));
        QDateTime antes;
        int vistos = 0;
        for (const Json& p : json::lista(redes, "proximos")) {
            const std::optional<QDateTime> cuando = leerFecha(json::texto(p, "cuando"));
            QVERIFY(cuando);
            QVERIFY2(!antes.isValid() || antes <= *cuando, qPrintable(json::texto(p, "titulo")));
            antes = *cuando;
            ++vistos;
        }
        QVERIFY(vistos > 1);
    }
};

QTEST_MAIN(PruebaDemoCifrasMarketing)
#include "prueba_demo_cifras_marketing.moc"
