// The files a request's thread shows in the demonstration (a message's attachments, a proposal's
// pictures) are in its data set, under the name the thread gives them: a proposal to review shows
// its designs, not blank squares, and marking changes opens the design itself.
#include <QtTest>

#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include "demo/demo.h"
#include "soporte.h"

// Loads each of the two demonstration sets and walks its request records, handing every attachment
// and proposal picture found to one lambda that looks the file up by id. Faults are gathered as
// text, so one run reports them together instead of stopping at the first.
class PruebaDemoArchivos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void archivosDeCadaPeticion_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << QStringLiteral("cliente");
        QTest::newRow("jefe") << QStringLiteral("jefe");
    }
    void archivosDeCadaPeticion()
    {
        QFETCH(QString, conjunto);
        auto cargado = terminar(ServidorDemo::cargar(conjunto));
        QVERIFY_BIEN(cargado);
        const ServidorDemo& s = *cargado.valor;
        // Anchored at both ends, so a key such as /peticiones/7 is taken while /peticiones and
        // anything longer, like /peticiones/7/x, is passed over.
        static const QRegularExpression peticion(QStringLiteral("^/peticiones/\\d+$"));
        QStringList fallos;
        int vistos = 0;
        const auto revisar = [&](const QString& donde, const Json& archivo) {
            const QString id = json::texto(archivo, "id");
            const QString nombre = json::texto(archivo, "nombre");
            // Counted before the checks, so a missing file still counts as seen and is reported as
            // a fault.
            ++vistos;
            const Json& guardado = json::mapa(s.datos(), json::s(QStringLiteral("/archivos/") + id));
            if (!guardado.is_object()) {
                fallos << QStringLiteral("%1: %2 (%3) no está en el conjunto").arg(donde, nombre, id);
                return;
            }
            // A wrong name does not return, so the same file can also fail the picture check
            // below.
            if (json::texto(guardado, "nombre") != nombre)
                fallos << QStringLiteral("%1: %2 se guarda como %3").arg(donde, nombre, json::texto(guardado, "nombre"));
            // The bytes come through the server's own answer, which tests the download route as
            // well as the record.
            const QByteArray bytes = s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1/archivos/") + id)).cuerpo;
            // Bytes that do not decode give a null QImage of width 0, so they fail here like a
            // picture 99 pixels wide; 100 passes.
            if (json::texto(guardado, "tipo").startsWith(QLatin1String("image/")) && QImage::fromData(bytes).width() < 100)
                fallos << QStringLiteral("%1: %2 no es una imagen que se vea").arg(donde, nombre);
        };
        for (const auto& [clave, valor] : s.datos().items()) {
            const QString ruta = QString::fromStdString(clave);
            if (!peticion.match(ruta).hasMatch() || !valor.is_object())
                continue;
            const Json& p = json::mapa(valor, "peticion");
            for (const Json& m : json::lista(p, "mensajes"))
                for (const Json& a : json::lista(m, "adjuntos"))
                    if (a.is_object())
                        revisar(ruta, a);
            for (const Json& i : json::lista(json::mapa(p, "propuesta"), "imagenes"))
                if (i.is_object())
                    revisar(ruta + QStringLiteral(" (propuesta)"), i);
        }
        // Without this, a set where the walk finds no files would pass with nothing checked.
        QVERIFY(vistos > 0);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(PruebaDemoArchivos)
#include "prueba_demo_archivos.moc"
