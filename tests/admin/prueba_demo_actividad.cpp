// The team's activity log in the demonstration agrees with the requests it names: the latest change of
// a request's state that the log shows is the state the request's page shows now.
#include <QtTest>

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include "demo/demo.h"
#include "fechas.h"
#include "soporte.h"

namespace {

Json pedirActividad(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

} // namespace

class PruebaDemoActividad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ultimoEstadoDeCadaPeticion()
    {
        auto cargado = terminar(ServidorDemo::cargar(QStringLiteral("jefe")));
        QVERIFY_BIEN(cargado);
        const ServidorDemo& s = *cargado.valor;
        // The latest state the log gives each request, by its title.
        static const QRegularExpression cambio(QStringLiteral("^Cambió el estado de «(.+)» a (.+)$"));
        QHash<QString, QPair<QDateTime, QString>> ultimo;
        for (const auto& [clave, valor] : s.datos().items()) {
            const QString ruta = json::q(clave);
            if (!ruta.startsWith(QStringLiteral("/equipo/actividad")))
                continue;
            // The answer kept: a loop over a list of a temporary one would outlive it.
            const Json respuesta = pedirActividad(s, ruta);
            for (const Json& fila : json::lista(respuesta, "filas")) {
                const QRegularExpressionMatch m = cambio.match(json::texto(fila, "texto"));
                const std::optional<QDateTime> cuando = leerFecha(json::texto(fila, "fecha"));
                if (!m.hasMatch() || !cuando)
                    continue;
                auto it = ultimo.find(m.captured(1));
                if (it == ultimo.end() || it->first < *cuando)
                    ultimo.insert(m.captured(1), {*cuando, m.captured(2)});
            }
        }
        QVERIFY(!ultimo.isEmpty());
        int vistas = 0;
        for (const auto& [clave, valor] : s.datos().items()) {
            const QString ruta = json::q(clave);
            if (!QRegularExpression(QStringLiteral("^/peticiones/\\d+$")).match(ruta).hasMatch())
                continue;
            const Json peticion = json::mapa(pedirActividad(s, ruta), "peticion");
            const auto it = ultimo.constFind(json::texto(peticion, "titulo"));
            if (it == ultimo.constEnd())
                continue;
            ++vistas;
            QCOMPARE(it->second, json::texto(peticion, "estado_texto"));
        }
        QVERIFY(vistas > 0);
    }
};

QTEST_MAIN(PruebaDemoActividad)
#include "prueba_demo_actividad.moc"
