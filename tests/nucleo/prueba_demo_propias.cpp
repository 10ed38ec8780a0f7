// The demonstration's answers belong to what was asked: another month, another file or another client
// gets its own answer, not the one its path's neighbour stands for, and a git state says whether the
// folder is level with GitHub.
#include <QtTest>

#include <QSet>

#include "demo/demo.h"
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
        QTest::newRow("gastos, tres meses antes") << "jefe" << "/equipo/rentabilidad?mes=%1" << -3;
        QTest::newRow("gastos, siete meses antes") << "jefe" << "/equipo/rentabilidad?mes=%1" << -7;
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
        if (plantilla.startsWith(QLatin1String("/equipo/rentabilidad"))) {
            QVERIFY(json::texto(json::mapa(a, "mes"), "nombre") != json::texto(json::mapa(b, "mes"), "nombre"));
            // Its tiles are its list: what it spent is its expenses, what is left the collected less them.
            const Json& mes = json::mapa(b, "mes");
            double gastos = 0;
            for (const Json& g : json::lista(b, "gastos"))
                gastos += json::numero(g, "importe").value_or(0);
            QVERIFY(qFuzzyCompare(1 + json::numero(mes, "gastos").value_or(-1), 1 + gastos));
            QVERIFY(qFuzzyCompare(1 + json::numero(mes, "beneficio").value_or(-1), 1 + json::numero(mes, "cobrado").value_or(0) - gastos));
        }
    }

    // The contacts' export is a sheet of the contacts the list shows, not a stand-in file.
    void contactosEnSuCsv_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << "cliente";
        QTest::newRow("jefe") << "jefe";
    }
    void contactosEnSuCsv()
    {
        QFETCH(QString, conjunto);
        const auto s = cargar(conjunto);
        QVERIFY(s);
        const auto csv = s->responder("GET", direccionPropia(QStringLiteral("/contactos.csv")));
        QCOMPARE(csv.estado, 200);
        QVERIFY2(csv.tipo.startsWith("text/csv"), csv.tipo.constData());
        const QString hoja = QString::fromUtf8(csv.cuerpo);
        int vistos = 0;
        const Json lista = leerPropia(*s, QStringLiteral("/contactos?estado=todos"));
        for (const Json& c : json::lista(lista, "contactos")) {
            QString quien = json::texto(c, "nombre");
            for (const char* clave : {"telefono", "email"})
                if (quien.isEmpty())
                    quien = json::texto(c, clave);
            QVERIFY2(!quien.isEmpty() && hoja.contains(quien), qPrintable(quien));
            ++vistos;
        }
        QVERIFY(vistos > 0);
    }

    // Every quarter the accountant's page offers answers as that quarter, and its ZIP is there to fetch.
    void cadaTrimestreSuRespuesta()
    {
        const auto s = cargar(QStringLiteral("jefe"));
        QVERIFY(s);
        const Json inicial = leerPropia(*s, QStringLiteral("/equipo/trimestre"));
        QSet<QString> zips;
        for (const Json& e : json::lista(inicial, "lista")) {
            const QString anio = json::comoTexto(json::en(e, "anio"));
            const QString t = json::comoTexto(json::en(e, "t"));
            const QString ruta = QStringLiteral("/equipo/trimestre?anio=%1&t=%2").arg(anio, t);
            int estado = 0;
            const Json r = leerPropia(*s, ruta, &estado);
            QCOMPARE(estado, 200);
            QCOMPARE(json::comoTexto(json::en(r, "anio")), anio);
            QCOMPARE(json::comoTexto(json::en(r, "t")), t);
            const QString zip = json::texto(r, "zip");
            QVERIFY2(!zips.contains(zip), qPrintable(ruta));
            zips.insert(zip);
            const auto bajado = s->responder("GET", direccionPropia(zip));
            QVERIFY2(bajado.estado == 200 && bajado.cuerpo.startsWith("PK"), qPrintable(zip));
        }
        QVERIFY(zips.size() > 1);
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
            // The tools the hub opens for it are its own too: its card and its posts carry its name.
            for (const char* herramienta : {"/negocio/ficha", "/negocio/carta", "/negocio/respuestas", "/publicaciones"}) {
                const QString suya = QString::fromLatin1(herramienta) + QStringLiteral("?cuenta=%1").arg(*id);
                QVERIFY2(s->datos().contains(json::s(suya)), qPrintable(suya));
            }
            const QString nombre = json::texto(c, "nombre");
            const Json ficha = leerPropia(*s, QStringLiteral("/negocio/ficha?cuenta=%1").arg(*id));
            QCOMPARE(json::texto(json::mapa(json::mapa(ficha, "ficha"), "datos"), "nombre"), nombre);
            const Json publicaciones = leerPropia(*s, QStringLiteral("/publicaciones?cuenta=%1").arg(*id));
            QCOMPARE(json::texto(json::mapa(publicaciones, "marca"), "nombre"), nombre);
            // Its web contacts came through its own websites, as many unanswered as its hub counts,
            // and its export lists them.
            const Json hub = leerPropia(*s, ruta);
            QSet<QString> dominios;
            for (const Json& w : json::lista(hub, "webs"))
                dominios.insert(json::texto(w, "dominio"));
            const Json nuevos = leerPropia(*s, QStringLiteral("/contactos?estado=nuevo&cuenta=%1").arg(*id));
            QCOMPARE(qint64(json::lista(nuevos, "contactos").size()),
                     json::entero(json::mapa(hub, "contactos"), "pendientes").value_or(0));
            const QString csv = QString::fromUtf8(s->responder("GET", direccionPropia(QStringLiteral("/contactos.csv?cuenta=%1").arg(*id))).cuerpo);
            const Json todos = leerPropia(*s, QStringLiteral("/contactos?estado=todos&cuenta=%1").arg(*id));
            for (const Json& c : json::lista(todos, "contactos")) {
                QVERIFY2(dominios.contains(json::texto(c, "dominio")), qPrintable(ruta + QStringLiteral(": ") + json::texto(c, "dominio")));
                QVERIFY2(csv.contains(json::texto(c, "email").isEmpty() ? json::texto(c, "telefono") : json::texto(c, "email")),
                         qPrintable(ruta + QStringLiteral(" CSV")));
                int estado = 0;
                leerPropia(*s, QStringLiteral("/contactos/%1").arg(*json::entero(c, "id")), &estado);
                QCOMPARE(estado, 200);
            }
        }
        QVERIFY(n > 1);
    }
};

QTEST_MAIN(PruebaDemoPropias)
#include "prueba_demo_propias.moc"
