// The demonstration's answers belong to what was asked: another month, another file or another client
// gets its own answer, not the one its path's neighbour stands for, and a git state says whether the
// folder is level with GitHub.
#include <QtTest>

#include <QSet>

#include "demo.h"
#include "reloj.h"
#include "soporte.h"

namespace {

QUrl direccionPropia(const QString& ruta) { return QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta); }

Json leerPropia(const ServidorDemo& s, const QString& ruta, int* estado = nullptr)
{
    const auto r = s.responder("GET", direccionPropia(ruta));
    if (estado)
        *estado = r.estado;
    return json::leer(r.cuerpo);
}

QString enConsulta(const QString& valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

// The pieces of every code project the set lists, with the project they belong to.
QList<QPair<qint64, Json>> piezasPropias(const ServidorDemo& s)
{
    QList<QPair<qint64, Json>> r;
    for (const auto& [clave, valor] : s.datos().items()) {
        const QString k = QString::fromStdString(clave);
        static const QRegularExpression proyecto(QStringLiteral("^/proyectos/(\\d+)/codigo\\?sugerencias=1$"));
        const auto m = proyecto.match(k);
        if (!m.hasMatch())
            continue;
        for (const Json& p : json::lista(valor, "recursos"))
            r.append(qMakePair(m.captured(1).toLongLong(), p));
    }
    return r;
}

} // namespace

class PruebaDemoPropias : public QObject {
    Q_OBJECT

    static std::optional<ServidorDemo> cargar(const QString& conjunto)
    {
        auto r = terminar(ServidorDemo::cargar(conjunto));
        return r.valor;
    }

private Q_SLOTS:
    // A page that moves by months asks for each month by its key: the month before or after this one
    // is not this month's answer again.
    void cadaMesSuRespuesta_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<int>("meses");
        QTest::newRow("gastos, el mes anterior") << "jefe" << "/equipo/rentabilidad?mes=%1" << -1;
        QTest::newRow("gastos, dos meses antes") << "jefe" << "/equipo/rentabilidad?mes=%1" << -2;
        QTest::newRow("calendario de redes, el mes siguiente") << "cliente" << "/servicios/103/redes?mes=%1" << 1;
        QTest::newRow("calendario de redes, el mes anterior") << "cliente" << "/servicios/103/redes?mes=%1" << -1;
    }
    void cadaMesSuRespuesta()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, plantilla);
        QFETCH(int, meses);
        const auto s = cargar(conjunto);
        QVERIFY(s);
        const QDate hoy = reloj().date();
        const QString este = plantilla.arg(hoy.toString(QStringLiteral("yyyy-MM")));
        const QString otro = plantilla.arg(hoy.addMonths(meses).toString(QStringLiteral("yyyy-MM")));
        int estado = 0;
        const Json a = leerPropia(*s, este, &estado);
        QCOMPARE(estado, 200);
        const Json b = leerPropia(*s, otro, &estado);
        QCOMPARE(estado, 200);
        QVERIFY2(a != b, qPrintable(otro));
        // A month's expenses are that month's, named by it.
        if (plantilla.startsWith(QLatin1String("/equipo/rentabilidad")))
            QVERIFY(json::texto(json::mapa(a, "mes"), "nombre") != json::texto(json::mapa(b, "mes"), "nombre"));
    }

    // Every folder of the explorer lists its own entries, and every text file opens with its own
    // contents, as large as the listing says.
    void cadaArchivoSuContenido_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << "cliente";
        QTest::newRow("jefe") << "jefe";
    }
    void cadaArchivoSuContenido()
    {
        QFETCH(QString, conjunto);
        const auto s = cargar(conjunto);
        QVERIFY(s);
        int abiertos = 0;
        for (const auto& [proyecto, pieza] : piezasPropias(*s)) {
            if (!json::verdad(pieza, "se_abre"))
                continue;
            const QString base = QStringLiteral("/proyectos/%1/codigo/%2").arg(proyecto).arg(*json::entero(pieza, "id"));
            QHash<QString, QString> contenidos; // contents → path
            // (folder, depth): the first levels, where a visitor goes.
            QList<QPair<QString, int>> pendientes{{QString(), 0}};
            while (!pendientes.isEmpty()) {
                const auto [carpeta, nivel] = pendientes.takeFirst();
                const QString lista = base + QStringLiteral("/arbol") + (carpeta.isEmpty() ? QString() : QStringLiteral("?ruta=") + enConsulta(carpeta));
                int estado = 0;
                const Json arbol = leerPropia(*s, lista, &estado);
                QVERIFY2(estado == 200, qPrintable(lista));
                for (const Json& e : json::lista(arbol, "entradas")) {
                    const QString ruta = json::texto(e, "ruta");
                    QVERIFY2(carpeta.isEmpty() || ruta.startsWith(carpeta + QLatin1Char('/')), qPrintable(lista + QStringLiteral(": ") + ruta));
                    const QString tipo = json::texto(e, "tipo");
                    if (tipo == QLatin1String("dir")) {
                        if (nivel < 2)
                            pendientes.append({ruta, nivel + 1});
                        continue;
                    }
                    if (tipo != QLatin1String("archivo"))
                        continue;
                    const QString pedido = base + QStringLiteral("/archivo?ruta=") + enConsulta(ruta);
                    const Json a = leerPropia(*s, pedido, &estado);
                    QVERIFY2(estado == 200, qPrintable(pedido));
                    if (json::texto(a, "tipo") != QLatin1String("texto"))
                        continue;
                    const QString texto = json::texto(a, "contenido");
                    QVERIFY2(!contenidos.contains(texto), qPrintable(pedido + QStringLiteral(" = ") + contenidos.value(texto)));
                    contenidos.insert(texto, ruta);
                    QCOMPARE(json::numero(e, "tamano"), std::optional<double>(texto.toUtf8().size()));
                    ++abiertos;
                }
            }
        }
        QVERIFY(abiertos > 5);
    }

    // The earlier versions of a file the team opens are that file's own, not another file's: each text
    // file a managed piece lists at its first levels has its own answer, and a version fetched through
    // its change opens a text of its own.
    void cadaArchivoSusVersiones()
    {
        const auto s = cargar(QStringLiteral("jefe"));
        QVERIFY(s);
        int vistos = 0;
        for (const auto& [proyecto, pieza] : piezasPropias(*s)) {
            const Json pagina = leerPropia(*s, QStringLiteral("/proyectos/%1/codigo?sugerencias=1").arg(proyecto));
            if (!json::verdad(pagina, "puede_gestionar") || !json::verdad(pieza, "se_abre"))
                continue;
            const QString base = QStringLiteral("/proyectos/%1/codigo/%2").arg(proyecto).arg(*json::entero(pieza, "id"));
            QList<QPair<QString, int>> pendientes{{QString(), 0}};
            while (!pendientes.isEmpty()) {
                const auto [carpeta, nivel] = pendientes.takeFirst();
                const Json arbol = leerPropia(*s, base + QStringLiteral("/arbol") + (carpeta.isEmpty() ? QString() : QStringLiteral("?ruta=") + enConsulta(carpeta)));
                for (const Json& e : json::lista(arbol, "entradas")) {
                    const QString ruta = json::texto(e, "ruta");
                    if (json::texto(e, "tipo") == QLatin1String("dir")) {
                        if (nivel < 2)
                            pendientes.append({ruta, nivel + 1});
                        continue;
                    }
                    if (json::texto(e, "tipo") != QLatin1String("archivo"))
                        continue;
                    const Json a = leerPropia(*s, base + QStringLiteral("/archivo?ruta=") + enConsulta(ruta));
                    if (json::texto(a, "tipo") != QLatin1String("texto"))
                        continue;
                    const QString clave = base + QStringLiteral("/versiones?ruta=") + enConsulta(ruta);
                    QVERIFY2(s->datos().contains(clave.toStdString()), qPrintable(clave));
                    for (const Json& v : json::lista(s->datos()[clave.toStdString()], "versiones")) {
                        if (!json::en(v, "ref").is_null())
                            continue;
                        const QString antes = QStringLiteral("/proyectos/%1/codigo/cambios/%2/antes").arg(proyecto).arg(*json::entero(v, "id"));
                        int estado = 0;
                        const Json c = leerPropia(*s, antes, &estado);
                        QVERIFY2(estado == 200, qPrintable(antes));
                        QVERIFY2(json::texto(c, "contenido") != json::texto(a, "contenido"), qPrintable(antes));
                    }
                    ++vistos;
                }
            }
        }
        QVERIFY(vistos > 5);
    }

    // The server's folder picker walks real folders: each folder it lists answers as itself.
    void cadaCarpetaDelServidorLaSuya()
    {
        const auto s = cargar(QStringLiteral("jefe"));
        QVERIFY(s);
        QStringList pendientes{QString()};
        int vistas = 0;
        while (!pendientes.isEmpty()) {
            const QString ruta = pendientes.takeFirst();
            const QString pedido = QStringLiteral("/proyectos/carpetas") + (ruta.isEmpty() ? QString() : QStringLiteral("?ruta=") + enConsulta(ruta));
            int estado = 0;
            const Json r = leerPropia(*s, pedido, &estado);
            QVERIFY2(estado == 200, qPrintable(pedido));
            QCOMPARE(json::texto(r, "ruta"), ruta);
            for (const Json& c : json::lista(r, "carpetas"))
                pendientes.append(json::texto(c, "ruta"));
            ++vistas;
        }
        QVERIFY(vistas > 3);
    }

    // The summary card's colour follows `al_dia`: a state without it reads as not level.
    void cadaEstadoDeGitDiceSiEstaAlDia()
    {
        for (const QString& conjunto : {QStringLiteral("cliente"), QStringLiteral("jefe")}) {
            const auto s = cargar(conjunto);
            QVERIFY(s);
            for (const auto& [proyecto, pieza] : piezasPropias(*s)) {
                const Json& git = json::en(pieza, "git");
                if (!git.is_object())
                    continue;
                const QString quien = conjunto + QLatin1Char(' ') + json::texto(pieza, "nombre");
                QVERIFY2(json::en(git, "al_dia").is_boolean(), qPrintable(quien));
                // "al día" in the summary and a problem colour would say two things at once.
                QCOMPARE(json::verdad(git, "al_dia"), json::texto(git, "resumen").startsWith(QStringLiteral("al día")));
            }
        }
    }

    // The client card's "Su negocio" shows that client's business, each its own.
    void cadaClienteSuNegocio()
    {
        const auto s = cargar(QStringLiteral("jefe"));
        QVERIFY(s);
        const Json clientes = leerPropia(*s, QStringLiteral("/equipo/clientes"));
        QSet<QByteArray> vistas;
        int n = 0;
        for (const Json& c : json::lista(clientes, "clientes")) {
            const auto id = json::entero(c, "id");
            QVERIFY(id);
            const QString ruta = QStringLiteral("/negocio?cuenta=%1").arg(*id);
            QVERIFY2(s->datos().contains(json::s(ruta)), qPrintable(ruta));
            const QByteArray cuerpo = s->responder("GET", direccionPropia(ruta)).cuerpo;
            QVERIFY2(!vistas.contains(cuerpo), qPrintable(ruta));
            vistas.insert(cuerpo);
            ++n;
        }
        QVERIFY(n > 1);
    }
};

QTEST_MAIN(PruebaDemoPropias)
#include "prueba_demo_propias.moc"
