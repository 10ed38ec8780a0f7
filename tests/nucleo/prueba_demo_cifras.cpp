// The demonstration's figures are read from the lists they count: a count, a total, a "N de M" or a
// name that a page shows is what the rows on the next page give. Each check is one kind of figure,
// read over both data sets as the demonstration's server gives them.
#include <QtTest>

#include <QRegularExpression>
#include <QUrl>

#include "conjuntos_demo.h"
#include "demo/demo.h"
#include "demo/cifras.h"
#include "fechas.h"
#include "soporte.h"

namespace {

Json pedirCifra(const ServidorDemo& s, const QString& ruta)
{
    return json::leer(s.responder("GET", QUrl(QStringLiteral("http://demo/api/panel/v1") + ruta)).cuerpo);
}

// The value at a dotted path of an answer ("cifras.packs", "usuarios"); null when there is none.
Json enCaminoCifra(const Json& j, const QString& camino)
{
    Json r = j;
    if (camino.isEmpty())
        return r;
    for (const QString& parte : camino.split(QLatin1Char('.'))) {
        bool numero = false;
        const int i = parte.toInt(&numero);
        const Json siguiente = r.is_array() ? (numero && i >= 0 && static_cast<size_t>(i) < r.size() ? r[static_cast<size_t>(i)] : Json())
                                            : json::en(r, json::s(parte));
        r = siguiente;
    }
    return r;
}

void textosCifra(const Json& j, QStringList& r)
{
    if (j.is_string())
        r << json::q(j.get<std::string>());
    else if (j.is_object() || j.is_array())
        for (const auto& [clave, valor] : j.items())
            textosCifra(valor, r);
}


// The entries of the lists "a.b + c" of an answer that pass every filter ("estado=pendiente",
// "previsto!=true", "cuando=" for a missing key), read the way a person reading the page would.
QList<Json> filasCifra(const Json& respuesta, const QString& listas, const QString& filtros)
{
    QList<Json> r;
    for (const QString& camino : listas.split(QStringLiteral(" + "))) {
        const Json lista = enCaminoCifra(respuesta, camino.trimmed());
        if (!lista.is_array())
            continue;
        for (const Json& e : lista) {
            bool pasa = true;
            for (const QString& f : filtros.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
                const bool niega = f.contains(QStringLiteral("!="));
                const QString clave = f.section(niega ? QStringLiteral("!=") : QStringLiteral("="), 0, 0);
                const QString valor = f.section(niega ? QStringLiteral("!=") : QStringLiteral("="), 1);
                // "estado=pendiente,fallido": one of those texts.
                pasa = pasa && (valor.split(QLatin1Char(',')).contains(json::comoTexto(enCaminoCifra(e, clave))) != niega);
            }
            if (pasa)
                r << e;
        }
    }
    return r;
}

// A figure of an answer: a number, or the size of the list at the path when the path starts with "#".
std::optional<double> cifraEn(const Json& respuesta, const QString& camino)
{
    if (camino.startsWith(QLatin1Char('#'))) {
        const Json lista = enCaminoCifra(respuesta, camino.mid(1));
        return lista.is_array() ? static_cast<double>(lista.size()) : 0.0;
    }
    return json::numero(enCaminoCifra(respuesta, camino));
}

// Names of one record, told apart only by what the page around them already says: "Web de la
// panadería · plan de pagos, entrada" and "Plan de pagos · entrada" on the service's own page.
QString nombrePlano(QString n)
{
    n = n.toLower();
    n.replace(QRegularExpression(QStringLiteral("[·,]")), QStringLiteral(" "));
    return n.simplified();
}

bool mismoNombre(const QString& a, const QString& b)
{
    const QString x = nombrePlano(a);
    const QString y = nombrePlano(b);
    return x == y || x.endsWith(QLatin1Char(' ') + y) || y.endsWith(QLatin1Char(' ') + x);
}

// A state's words: one may add to the other ("No responde" and "No responde desde las 09:40").
bool mismoEstadoTexto(const QString& a, const QString& b) { return a.startsWith(b) || b.startsWith(a); }

// A state's key; the refund of a payment is "devuelto" on the administration's pages.
QString estadoClave(const QString& e) { return e == QLatin1String("devuelto") ? QStringLiteral("reembolsado") : e; }

// The kind of record an object of a list is: its "tipo" when it says one, else the list's name, the
// follow-ups and the relief notes by their kind.
QString familiaDe(const Json& o, const std::string& lista)
{
    if (const QString tipo = json::texto(o, "tipo"); !tipo.isEmpty())
        return tipo;
    static const QHash<QString, QString> alias{{QStringLiteral("hoy"), QStringLiteral("seguimiento")},
                                               {QStringLiteral("proximos"), QStringLiteral("seguimiento")},
                                               {QStringLiteral("para_mi"), QStringLiteral("relevo")},
                                               {QStringLiteral("de_la_peticion"), QStringLiteral("relevo")}};
    return alias.value(json::q(lista), json::q(lista));
}

void cadaObjetoCifra(const Json& j, const std::string& lista, const std::function<void(const Json&, const std::string&)>& f)
{
    if (j.is_object()) {
        f(j, lista);
        for (const auto& [k, v] : j.items())
            cadaObjetoCifra(v, k, f);
    } else if (j.is_array()) {
        for (const Json& v : j)
            cadaObjetoCifra(v, lista, f);
    }
}

} // namespace

class PruebaDemoCifras : public QObject {
    Q_OBJECT
    std::optional<ServidorDemo> cliente;
    std::optional<ServidorDemo> jefe;

    const ServidorDemo& conjunto(const QString& nombre) const { return nombre == QLatin1String("jefe") ? *jefe : *cliente; }

    static void filasConjuntos()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::newRow("cliente") << QStringLiteral("cliente");
        QTest::newRow("jefe") << QStringLiteral("jefe");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(pruebas::cargarConjuntos(cliente, jefe), QString());
    }

    // A reference to a list becomes what the list holds: counted, summed, picked or repeated, with its
    // filters, inside a text as words, and after the references it reads.
    void referenciasALista_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("cuenta") << QByteArray(R"({"n":"{cuenta:/a|packs}"})") << QByteArray(R"({"n":3})");
        QTest::newRow("cuenta filtrada") << QByteArray(R"({"n":"{cuenta:/p|pagos|estado=pendiente}"})") << QByteArray(R"({"n":2})");
        QTest::newRow("uno de varios valores") << QByteArray(R"({"n":"{cuenta:/p|pagos|estado=pendiente,pagado}"})") << QByteArray(R"({"n":4})");
        QTest::newRow("negada, y una clave que falta lee vacío")
            << QByteArray(R"({"n":"{cuenta:/p|pagos|previsto!=true}"})") << QByteArray(R"({"n":3})");
        QTest::newRow("dos filtros") << QByteArray(R"({"n":"{cuenta:/p|pagos|estado=pendiente|previsto!=true}"})") << QByteArray(R"({"n":1})");
        QTest::newRow("suma") << QByteArray(R"({"n":"{suma:/p|pagos|importe|estado=pagado}"})") << QByteArray(R"({"n":3900})");
        QTest::newRow("suma con decimales") << QByteArray(R"({"n":"{suma:/p|pagos|importe}"})") << QByteArray(R"({"n":5450.5})");
        QTest::newRow("varias listas") << QByteArray(R"({"n":"{cuenta:/a|packs + /p|pagos|estado=pagado}"})") << QByteArray(R"({"n":5})");
        QTest::newRow("lo que queda de una cuenta") << QByteArray(R"({"n":"{cuenta:/a|packs - /p|pagos|estado=pagado}"})") << QByteArray(R"({"n":1})");
        QTest::newRow("lo que queda de una suma") << QByteArray(R"({"n":"{suma:/p|pagos|importe - /p|pagos|importe|estado=pagado}"})")
                                                  << QByteArray(R"({"n":1550.5})");
        // Minutes as hours, a year's fee as a month's: a list's sum in other units, beside a whole one.
        QTest::newRow("una suma en otras unidades")
            << QByteArray(R"({"h":"{suma:/p|pagos|importe|estado=pagado ÷ 60}","m":"{suma:/p|pagos|importe|id=2 ÷ 12 + /a||total}",)"
                          R"("x":"{suma:/p|pagos|importe ÷ 0}"})")
            << QByteArray(R"({"h":65,"m":108,"x":"{suma:/p|pagos|importe ÷ 0}"})");
        QTest::newRow("si hay alguna") << QByteArray(R"({"si":"{hay:/p|pagos|estado=pendiente}","no":"{hay:/p|pagos|estado=fallido}"})")
                                       << QByteArray(R"({"si":true,"no":false})");
        QTest::newRow("un número contra otro de la fila, o contra una cifra")
            << QByteArray(R"({"pocos":"{cuenta:/s|productos|cantidad<=minimo}","bajo":"{hay:/s|productos|id=2|cantidad<=minimo}",)"
                          R"("mas":"{cuenta:/s|productos|cantidad>4}","justo":"{cuenta:/s|productos|cantidad<minimo}"})")
            << QByteArray(R"({"pocos":2,"bajo":false,"mas":2,"justo":1})");
        QTest::newRow("los valores de una clave")
            << QByteArray(R"({"todos":"{valores:/s|productos|nombre}","pocos":"{valores:/s|productos|nombre|cantidad<=minimo}","nadie":"{valores:/s|productos|nombre|id=9}"})")
            << QByteArray(R"({"todos":["Harina","Leche","Cajas","Bolsas"],"pocos":["Harina","Cajas"],"nadie":[]})");
        QTest::newRow("lista anidada") << QByteArray(R"({"n":"{cuenta:/a|datos.planes}"})") << QByteArray(R"({"n":2})");
        QTest::newRow("las listas de cada entrada") << QByteArray(R"({"n":"{suma:/p|pagos.*.notas|importe}"})") << QByteArray(R"({"n":-20})");
        QTest::newRow("un mapa cuenta como una fila") << QByteArray(R"({"n":"{suma:/a||total}"})") << QByteArray(R"({"n":8})");
        QTest::newRow("en un texto")
            << QByteArray(R"(["{cuenta:/a|datos.planes} planes y {cuenta:/a|packs} packs","{euros:/p|pagos|importe|estado=pagado} cobrado","Total: {euros:/p|pagos|importe}"])")
            << QByteArray(R"(["2 planes y 3 packs","3.900 € cobrado","Total: 5.450,50 €"])");
        QTest::newRow("un importe solo es un número") << QByteArray(R"({"n":"{euros:/p|pagos|importe}"})") << QByteArray(R"({"n":5450.5})");
        QTest::newRow("dato") << QByteArray(R"({"plan":"{dato:/a|datos.planes|nombre|id=7}","pago":"{dato:/p|pagos|importe|id=2}"})")
                              << QByteArray(R"({"plan":"Web Pro","pago":1200})");
        QTest::newRow("un registro entero") << QByteArray(R"({"plan":"{dato:/a|datos.planes||id=7}"})")
                                            << QByteArray(R"({"plan":{"id":7,"nombre":"Web Pro"}})");
        QTest::newRow("filas") << QByteArray(R"({"l":"{filas:/p|pagos|estado=pagado}"})")
                               << QByteArray(R"({"l":[{"id":1,"estado":"pagado","importe":2900},{"id":4,"estado":"pagado","importe":1000,"notas":[{"importe":-15}]}]})");
        QTest::newRow("una cifra que lee otra")
            << QByteArray(R"({"/b":{"x":"{suma:/c||n}"},"/c":{"n":"{cuenta:/a|packs}"}})") << QByteArray(R"({"/b":{"x":3},"/c":{"n":3}})");
        QTest::newRow("lo que no se puede leer queda como está")
            << QByteArray(R"(["{cuenta:/nada|x}","{cuenta:/a|nada}","{dato:/a|packs|nombre|id=99}","{cuenta:/a|packs|sinigual}"])") << QByteArray();
        QTest::newRow("las claves no cambian") << QByteArray(R"({"{cuenta:/a|packs}":1})") << QByteArray();
    }
    void referenciasALista()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, esperado);
        const Json base = json::leer(QByteArray(R"({"/a":{"total":8,"packs":[{"id":1},{"id":2},{"id":3}],)")
                                     + R"("datos":{"planes":[{"id":6,"nombre":"Web Básica"},{"id":7,"nombre":"Web Pro"}]}},)"
                                     + R"("/p":{"pagos":[{"id":1,"estado":"pagado","importe":2900},{"id":2,"estado":"pendiente","importe":1200},)"
                                     + R"({"id":3,"estado":"pendiente","importe":350.5,"previsto":true,"notas":[{"importe":-5}]},)"
                                     + R"({"id":4,"estado":"pagado","importe":1000,"notas":[{"importe":-15}]}]},)"
                                     // A product at its minimum runs low; one without a minimum never does.
                                     + R"("/s":{"productos":[{"id":1,"nombre":"Harina","cantidad":12.5,"minimo":20},{"id":2,"nombre":"Leche","cantidad":18,"minimo":6},)"
                                     + R"({"id":3,"nombre":"Cajas","cantidad":4,"minimo":4},{"id":4,"nombre":"Bolsas","cantidad":null,"minimo":null}]}})");
        Json todo = base;
        const Json entrada = json::leer(texto);
        Json esperada = base;
        if (entrada.is_object() && entrada.contains("/b")) {
            todo.update(entrada);
            esperada.update(json::leer(esperado));
        } else {
            todo["/x"] = entrada;
            esperada["/x"] = json::leer(esperado.isEmpty() ? texto : esperado);
        }
        demo::ponerCifras(todo);
        for (const auto& [clave, valor] : esperada.items())
            QCOMPARE(QByteArray::fromStdString(json::en(todo, clave).dump()), QByteArray::fromStdString(valor.dump()));
    }

    // A figure of a period counts the records whose day falls in it, named from the day the set is read on
    // (its days already moved); until that day is known, the reference stays as written.
    void cifrasDeUnPeriodo_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QByteArray>("esperado");
        const QDate hoy(2026, 11, 24);
        QTest::newRow("hoy") << QStringLiteral("{suma:/d|dias|n|dia@hoy}") << hoy << QByteArray("16");
        QTest::newRow("ayer") << QStringLiteral("{suma:/d|dias|n|dia@hoy-1}") << hoy << QByteArray("8");
        QTest::newRow("los siete últimos días") << QStringLiteral("{suma:/d|dias|n|dia@hoy-6..hoy}") << hoy << QByteArray("26");
        QTest::newRow("los siete de antes") << QStringLiteral("{suma:/d|dias|n|dia@hoy-13..hoy-7}") << hoy << QByteArray("4");
        QTest::newRow("el mes") << QStringLiteral("{cuenta:/d|dias|dia@mes}") << hoy << QByteArray("5");
        QTest::newRow("el mes de antes") << QStringLiteral("{cuenta:/d|dias|dia@mes-1}") << hoy << QByteArray("1");
        QTest::newRow("el trimestre y el año") << QStringLiteral("{cuenta:/d|dias|dia@trimestre + /d|dias|dia@año}") << hoy
                                                << QByteArray("12");
        QTest::newRow("otro día, otro periodo") << QStringLiteral("{suma:/d|dias|n|dia@hoy}") << QDate(2026, 11, 18) << QByteArray("2");
        QTest::newRow("un periodo que no se lee") << QStringLiteral("{suma:/d|dias|n|dia@ayer}") << hoy << QByteArray();
        QTest::newRow("sin el día, como está") << QStringLiteral("{suma:/d|dias|n|dia@hoy}") << QDate() << QByteArray();
    }
    void cifrasDeUnPeriodo()
    {
        QFETCH(QString, referencia);
        QFETCH(QDate, hoy);
        QFETCH(QByteArray, esperado);
        // A moment with its zone falls on its day here; the last row is in the month before.
        Json todo = json::leer(QByteArray(R"({"/d":{"dias":[{"dia":"2026-11-24","n":10},{"dia":"2026-11-24T12:00:00+01:00","n":6},)")
                               + R"({"dia":"2026-11-23","n":8},{"dia":"2026-11-18","n":2},{"dia":"2026-11-17","n":4},)"
                               + R"({"dia":"2026-10-31","n":1}]}})");
        todo["/x"] = Json{{"n", json::s(referencia)}};
        demo::ponerCifras(todo, hoy);
        const Json& n = todo["/x"]["n"];
        QCOMPARE(QByteArray::fromStdString(n.dump()),
                 esperado.isEmpty() ? QByteArray::fromStdString(Json(json::s(referencia)).dump()) : esperado);
    }

    // A figure that counts a list (a hub's "N planes y N packs", "Se ven N de M", a checklist's pending
    // items, "Y N esperando tu visto bueno" beside "Para que lo apruebes (N)") is the number of its rows.
    void cuentaComoSuLista_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("rutaLista");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("filtro");
        const auto fila = [](const char* nombre, const char* conjunto, const char* ruta, const char* cifra, const char* rutaLista,
                             const char* lista, const char* filtro = "") {
            QTest::newRow(nombre) << QString::fromUtf8(conjunto) << QString::fromUtf8(ruta) << QString::fromUtf8(cifra)
                                  << QString::fromUtf8(rutaLista) << QString::fromUtf8(lista) << QString::fromUtf8(filtro);
        };
        fila("planes del catálogo", "jefe", "/admin", "cifras.planes", "/admin/catalogo", "planes");
        fila("packs del catálogo", "jefe", "/admin", "cifras.packs", "/admin/catalogo", "packs");
        fila("pagos pendientes", "jefe", "/admin", "cifras.pagos_pendientes", "/admin/pagos", "pagos", "estado=pendiente");
        fila("cuentas abiertas", "jefe", "/admin", "cifras.cuentas", "/admin/cuentas", "cuentas", "cerrada!=true");
        fila("personas del equipo", "jefe", "/admin/usuarios?grupo=equipo&q=", "total", "/equipo/personas", "personas");
        fila("lo que falta del cliente", "jefe", "/equipo/lo-que-falta", "clientes.1.del_cliente", "/servicios/121", "servicio.necesitamos", "hecho!=true");
        fila("lo que falta nuestro", "jefe", "/equipo/lo-que-falta", "clientes.1.del_equipo", "/servicios/121", "servicio.equipamiento",
             "ok!=true&quien=equipo");
        fila("lo que falta, sus líneas", "jefe", "/equipo/lo-que-falta", "#clientes.1.servicios.0.auto", "/servicios/121",
             "servicio.equipamiento", "ok!=true&quien=auto");
        fila("agentes de una zona", "jefe", "/ecosistema/mapa-ia", "zonas.0.agentes", "/ecosistema/vivo", "zonas.0.agentes");
        fila("agentes en el mapa y en vivo", "jefe", "/ecosistema/mapa-ia", "#agentes", "/ecosistema/vivo",
             "zonas.0.agentes + zonas.1.agentes + zonas.2.agentes");
        fila("agentes en el ecosistema y en vivo", "jefe", "/ecosistema", "#zonas.0.agentes", "/ecosistema/vivo", "zonas.0.agentes");
        fila("seguimientos de hoy", "jefe", "/equipo/dia", "#bloques.3.items", "/equipo/seguimientos", "hoy");
        fila("notas de relevo de una petición", "jefe", "/equipo/relevos?peticion=501", "#de_la_peticion", "/equipo/relevos", "para_mi",
             "peticion_id=501");
        fila("notas de relevo de otra petición", "jefe", "/equipo/relevos?peticion=601", "#de_la_peticion", "/equipo/relevos", "para_mi",
             "peticion_id=601");
        fila("por aprobar en el calendario", "cliente", "/servicios/103/redes", "#para_aprobar", "/servicios/103/redes", "calendario.items",
             "cuando=");
        fila("primeros pasos hechos", "cliente", "/inicio", "primeros_pasos.hechos", "/inicio", "primeros_pasos.pasos", "hecho=true");
    }
    void cuentaComoSuLista()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, ruta);
        QFETCH(QString, cifra);
        QFETCH(QString, rutaLista);
        QFETCH(QString, lista);
        QFETCH(QString, filtro);
        const ServidorDemo& s = this->conjunto(conjunto);
        const std::optional<double> dicha = cifraEn(pedirCifra(s, ruta), cifra);
        QVERIFY2(dicha, qPrintable(ruta + QLatin1Char(' ') + cifra));
        const QList<Json> filas = filasCifra(pedirCifra(s, rutaLista), lista, filtro);
        QVERIFY2(!filas.isEmpty() || *dicha == 0, qPrintable(rutaLista + QLatin1Char(' ') + lista));
        QCOMPARE(*dicha, static_cast<double>(filas.size()));
    }

    // A figure that sums a list (what was collected, what is still owed, a page's total, the forecast's
    // asked-for money) is the sum of its rows.
    void sumaComoSusFilas_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("rutaLista");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("filtro");
        const auto fila = [](const char* nombre, const char* conjunto, const char* ruta, const char* cifra, const char* rutaLista,
                             const char* lista, const char* filtro = "") {
            QTest::newRow(nombre) << QString::fromUtf8(conjunto) << QString::fromUtf8(ruta) << QString::fromUtf8(cifra)
                                  << QString::fromUtf8(rutaLista) << QString::fromUtf8(lista) << QString::fromUtf8(filtro);
        };
        fila("total de pagos", "jefe", "/pagos", "total", "/pagos", "pagos");
        fila("total de pendientes", "jefe", "/pagos?estado=pendiente", "total", "/pagos?estado=pendiente", "pagos");
        fila("pendientes como la lista entera", "jefe", "/pagos?estado=pendiente", "total", "/pagos", "pagos", "estado=pendiente&previsto!=true");
        fila("lo pedido de la previsión", "jefe", "/equipo/prevision", "resumen.pedido", "/pagos", "pagos", "estado=pendiente,fallido&previsto!=true");
        fila("total pagado del proyecto", "jefe", "/servicios/121", "servicio.proyecto.total_pagado", "/servicios/121",
             "servicio.proyecto.pagos", "estado=pagado");
        fila("cobrado en proyectos, de todos sus servicios", "jefe", "/inicio", "proyectos.1.cobrado", "/pagos", "pagos",
             "estado=pagado&cliente=Clínica Dental Sonríe");
        fila("pendiente de la ficha", "jefe", "/equipo/clientes/15", "cliente.pendiente", "/pagos", "pagos",
             "estado=pendiente,fallido&previsto!=true&cliente=Clínica Dental Sonríe");
        fila("pendiente de la lista de clientes", "jefe", "/equipo/clientes", "clientes.0.pendiente", "/pagos", "pagos",
             "estado=pendiente,fallido&previsto!=true&cliente=Panadería La Espiga");
    }
    void sumaComoSusFilas()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, ruta);
        QFETCH(QString, cifra);
        QFETCH(QString, rutaLista);
        QFETCH(QString, lista);
        QFETCH(QString, filtro);
        const ServidorDemo& s = this->conjunto(conjunto);
        const std::optional<double> dicha = cifraEn(pedirCifra(s, ruta), cifra);
        QVERIFY2(dicha, qPrintable(ruta + QLatin1Char(' ') + cifra));
        double suma = 0;
        const QList<Json> filas = filasCifra(pedirCifra(s, rutaLista), lista, filtro);
        for (const Json& f : filas)
            suma += json::numero(f, "importe").value_or(0);
        QVERIFY2(!filas.isEmpty(), qPrintable(rutaLista + QLatin1Char(' ') + lista));
        QCOMPARE(*dicha, suma);
    }

    // A plan named by its key (the service editor's choice of plans, a service's plan) bears the
    // catalogue's name for that key.
    void planesComoElCatalogo()
    {
        QHash<QString, QString> catalogo;
        const Json deCatalogo = pedirCifra(*jefe, QStringLiteral("/admin/catalogo"));
        for (const Json& p : json::lista(deCatalogo, "planes"))
            catalogo.insert(json::texto(p, "clave"), json::texto(p, "nombre"));
        QVERIFY(!catalogo.isEmpty());
        int vistos = 0;
        QStringList mal;
        for (const auto& [clave, respuesta] : jefe->datos().items())
            cadaObjetoCifra(respuesta, clave, [&](const Json& o, const std::string&) {
                const Json& planes = json::en(o, "planes");
                if (!planes.is_object())
                    return;
                for (const auto& [k, nombre] : planes.items()) {
                    if (!nombre.is_string() || !catalogo.contains(json::q(k)))
                        continue;
                    ++vistos;
                    if (json::q(nombre.get<std::string>()) != catalogo.value(json::q(k)))
                        mal << json::q(clave) + QStringLiteral(": ") + json::q(k) + QStringLiteral(" = ") + json::q(nombre.get<std::string>());
                }
            });
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral(", "))));
        QVERIFY(vistos > 0);
    }

    // Whoever booked, ordered or wrote through the website is one of the business's own customers.
    void todosEnMisClientes()
    {
        QSet<QString> personas;
        const Json misClientes = pedirCifra(*cliente, QStringLiteral("/negocio/clientes"));
        for (const Json& p : json::lista(misClientes, "personas"))
            personas << json::texto(p, "nombre");
        int vistos = 0;
        for (const auto& [ruta, lista] : {std::pair{"/reservas", "reservas"}, {"/negocio/pedidos", "pedidos"}, {"/contactos", "contactos"}}) {
            const Json respuesta = pedirCifra(*cliente, QString::fromLatin1(ruta));
            for (const Json& r : json::lista(respuesta, lista)) {
                const QString nombre = json::texto(r, "nombre");
                if (nombre.isEmpty())
                    continue;
                ++vistos;
                QVERIFY2(personas.contains(nombre), qPrintable(QString::fromLatin1(ruta) + QStringLiteral(": ") + nombre));
            }
        }
        QVERIFY(vistos > 10);
    }

    // A review the business inbox asks to answer is among the hub's latest reviews, unanswered.
    void resenasDeLaBandejaEnElNegocio()
    {
        const Json negocio = pedirCifra(*cliente, QStringLiteral("/negocio"));
        const Json& resenas = json::lista(json::mapa(negocio, "resenas"), "resenas");
        const Json bandeja = pedirCifra(*cliente, QStringLiteral("/negocio/bandeja"));
        int vistas = 0;
        for (const Json& i : json::lista(bandeja, "items")) {
            if (json::texto(i, "tipo") != QLatin1String("resena"))
                continue;
            ++vistas;
            bool esta = false;
            for (const Json& r : resenas)
                esta |= json::texto(r, "autor") == json::texto(i, "de") && json::texto(r, "texto") == json::texto(i, "texto")
                    && json::esFalso(r, "respondida");
            QVERIFY2(esta, qPrintable(json::texto(i, "de")));
        }
        QVERIFY(vistas > 0);
    }

    // An agent's chip is tinted as working exactly when the live view shows it working or thinking, and the
    // model the routing map says it uses is the one its calls were made with, a model the AI consumption
    // page lists among the available ones.
    void agentesComoEnVivo()
    {
        QHash<QString, QString> estados;
        const Json vivo = pedirCifra(*jefe, QStringLiteral("/ecosistema/vivo"));
        for (const Json& z : json::lista(vivo, "zonas"))
            for (const Json& a : json::lista(z, "agentes"))
                estados.insert(json::texto(a, "nombre"), json::texto(a, "estado"));
        int vistos = 0;
        const Json ecosistema = pedirCifra(*jefe, QStringLiteral("/ecosistema"));
        for (const Json& z : json::lista(ecosistema, "zonas"))
            for (const Json& a : json::lista(z, "agentes")) {
                const QString nombre = json::texto(a, "nombre");
                QVERIFY2(estados.contains(nombre), qPrintable(nombre));
                const QString estado = estados.value(nombre);
                QCOMPARE(json::verdad(a, "activo"), estado == QLatin1String("trabajando") || estado == QLatin1String("pensando"));
                ++vistos;
            }
        QVERIFY(vistos > 4);

        // The calls as stored: the page's answer sums them for the period asked.
        const Json& consumo = json::en(jefe->datos(), "/ecosistema/consumo-ia");
        QStringList disponibles;
        for (const Json& m : json::lista(json::mapa(consumo, "restante"), "modelos"))
            disponibles << json::texto(m, "modelo");
        int conLlamadas = 0;
        const Json mapa = pedirCifra(*jefe, QStringLiteral("/ecosistema/mapa-ia"));
        for (const Json& a : json::lista(mapa, "agentes")) {
            const QString modelo = json::texto(json::mapa(a, "usa"), "modelo");
            for (const Json& r : json::lista(consumo, "registros")) {
                if (json::texto(r, "agente") != json::texto(a, "nombre") || json::verdad(r, "gratis"))
                    continue;
                ++conLlamadas;
                QVERIFY2(modelo.isEmpty() || json::texto(r, "modelo") == modelo, qPrintable(json::texto(a, "nombre")));
                const QString delRegistro = json::texto(r, "modelo");
                QVERIFY2(disponibles.contains(delRegistro) || disponibles.contains(delRegistro.section(u'-', 1)), qPrintable(delRegistro));
            }
        }
        QVERIFY(conLlamadas > 0);
    }

    // What a service's page asks its client for and has not been paid is among the team's pending payments.
    void cobrosPendientesEnPagos()
    {
        const ServidorDemo& s = *jefe;
        QSet<qint64> pendientes;
        for (const Json& p : filasCifra(pedirCifra(s, QStringLiteral("/pagos")), QStringLiteral("pagos"), QStringLiteral("estado=pendiente")))
            pendientes << json::entero(p, "id").value_or(0);
        static const QRegularExpression forma(QStringLiteral("^/servicios/(\\d+)$"));
        int vistos = 0;
        for (const auto& [clave, respuesta] : s.datos().items()) {
            if (!forma.match(json::q(clave)).hasMatch())
                continue;
            for (const Json& p : json::lista(json::mapa(respuesta, "servicio"), "pagos")) {
                if (json::texto(p, "estado") != QLatin1String("pendiente") || json::verdad(p, "previsto") || !json::entero(p, "id"))
                    continue;
                ++vistos;
                QVERIFY2(pendientes.contains(*json::entero(p, "id")), qPrintable(json::q(clave) + QStringLiteral(": ") + json::texto(p, "nombre")));
            }
        }
        QVERIFY(vistos > 2);
    }

    // One record (a payment, a meeting, a follow-up, a relief note, a service, a request) has one name,
    // one state and one time on every answer that lists it by its id.
    void unRegistroUnaVersion_data() { filasConjuntos(); }
    void unRegistroUnaVersion()
    {
        QFETCH(QString, conjunto);
        struct Visto {
            QString donde;
            QString valor;
        };
        // The people of an account and the staff of its business share ids without being the same
        // people; the team's names have a check of their own.
        static const QSet<QString> aparte{QStringLiteral("personas"), QStringLiteral("usuarios")};
        QHash<QString, Visto> primero;
        QStringList mal;
        for (const auto& [clave, respuesta] : this->conjunto(conjunto).datos().items()) {
            cadaObjetoCifra(respuesta, clave, [&](const Json& o, const std::string& lista) {
                const std::optional<qint64> id = json::entero(o, "id");
                if (!id || lista.empty() || lista.front() == '/')
                    return;
                const QString familia = familiaDe(o, lista);
                if (aparte.contains(familia))
                    return;
                const auto comparar = [&](const char* campo, const std::function<bool(const QString&, const QString&)>& igual) {
                    const std::optional<QString> v = json::textoSi(o, campo);
                    if (!v || v->isEmpty())
                        return;
                    const QString k = QStringLiteral("%1 %2 %3").arg(familia).arg(*id).arg(QString::fromLatin1(campo));
                    const auto it = primero.constFind(k);
                    if (it == primero.constEnd())
                        primero.insert(k, {json::q(clave), *v});
                    else if (!igual(it->valor, *v))
                        mal << QStringLiteral("%1: «%2» en %3, «%4» en %5").arg(k, it->valor, it->donde, *v, json::q(clave));
                };
                comparar("nombre", mismoNombre);
                comparar("estado_texto", mismoEstadoTexto);
                comparar("estado", [](const QString& a, const QString& b) {
                    static const QRegularExpression clave(QStringLiteral("^[a-z_]+$"));
                    return !clave.match(a).hasMatch() || !clave.match(b).hasMatch() || estadoClave(a) == estadoClave(b);
                });
                for (const char* cuando : {"fecha", "inicio"})
                    comparar(cuando, [](const QString& a, const QString& b) {
                        // The same day; the same time where both tell one.
                        return a.left(10) == b.left(10) && (a.size() <= 10 || b.size() <= 10 || a.mid(10, 6) == b.mid(10, 6));
                    });
            });
        }
        for (const QString& m : std::as_const(mal))
            qWarning("%s", qPrintable(m));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.value(0)));
        QVERIFY(primero.size() > 20);
    }

    // A meeting the day or the week lists keeps its link to join while it is on, and loses it once it has
    // ended (its minutes and an hour more) or was called off, as the meetings page calls it finished.
    void reunionAcabadaSinEntrar_data()
    {
        QTest::addColumn<QString>("ahora");
        QTest::addColumn<bool>("conEnlace");
        QTest::newRow("antes") << QStringLiteral("2026-11-24T16:00:00+01:00") << true;
        QTest::newRow("durante") << QStringLiteral("2026-11-24T17:10:00+01:00") << true;
        QTest::newRow("en la hora de después") << QStringLiteral("2026-11-24T18:29:00+01:00") << true;
        QTest::newRow("acabada") << QStringLiteral("2026-11-24T18:31:00+01:00") << false;
    }
    void reunionAcabadaSinEntrar()
    {
        QFETCH(QString, ahora);
        QFETCH(bool, conEnlace);
        const Json datos = json::leer(QByteArray(R"({"/citas":{"citas":[{"id":31,"inicio":"2026-11-24T17:00:00+01:00","minutos":30},)")
                                      + R"({"id":32,"inicio":"2026-11-24T19:00:00+01:00","estado":"cancelada"}]}})");
        const Json respuesta = json::leer(QByteArray(R"({"bloques":[{"items":[{"tipo":"cita","id":31,"enlace":"sala-a"},)")
                                          + R"({"tipo":"cita","id":32,"enlace":"sala-b"},{"tipo":"cita","enlace":"sala-c"}]}]})");
        const Json r = demo::reunionesAlReloj(respuesta, datos, *leerFecha(ahora));
        const Json& items = json::lista(json::lista(r, "bloques")[0], "items");
        QCOMPARE(items[0].contains("enlace"), conEnlace);
        QVERIFY(!items[1].contains("enlace"));
        // Without an id the meeting cannot be told: it stays as written.
        QVERIFY(items[2].contains("enlace"));
    }

    // No reference of a data set is left unread.
    void cifrasLeidas_data() { filasConjuntos(); }
    void cifrasLeidas()
    {
        QFETCH(QString, conjunto);
        static const QRegularExpression marca(QStringLiteral(R"(\{(cuenta|suma|euros|dato|filas|hay|valores):)"));
        QStringList todos;
        textosCifra(this->conjunto(conjunto).datos(), todos);
        for (const QString& t : std::as_const(todos))
            QVERIFY2(!marca.match(t).hasMatch(), qPrintable(t));
    }
};

QTEST_MAIN(PruebaDemoCifras)
#include "prueba_demo_cifras.moc"
