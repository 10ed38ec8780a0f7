/*
 * Runs rows of a call table against the scripted server and compares both ends: the request that
 * arrived and the value returned. Each row gets its own EntornoApi from init(), as Qt Test calls
 * init() and cleanup() around every row, so scripts and received requests do not carry over.
 */
#include "tabla_llamadas.h"

CasoLlamada casoLlamada(const TablaLlamadas& casos, const QString& nombre)
{
    for (const auto& [n, c] : casos) {
        if (n == nombre)
            return c;
    }
    qFatal("No hay caso «%s»", qPrintable(nombre));
}

void comprobarLlamada(EntornoApi& e, const CasoLlamada& c)
{
    // Earlier requests are forgotten so that the count of one below covers this call alone.
    e.servidor.olvidarRecibidas();
    e.servidor.responderApi(c.metodo, c.ruta, Guion::json(c.respuesta));
    auto fin = terminar(c.llamar(*e.api));
    QVERIFY_BIEN(fin);
    QCOMPARE(e.servidor.recibidas().size(), 1);
    const Recibida& r = e.servidor.ultima();
    QCOMPARE(r.metodo, c.metodo);
    QCOMPARE(r.rutaApi(), c.ruta);
    if (c.partes.isEmpty()) {
        QCOMPARE(r.cuerpo, c.cuerpo);
    } else {
        // Multipart bodies are compared part by part, leaving the boundary and part headers
        // unchecked.
        QCOMPARE(r.partes.size(), c.partes.size());
        for (qsizetype i = 0; i < c.partes.size(); ++i) {
            QCOMPARE(r.partes[i].nombre, c.partes[i].nombre);
            QCOMPARE(r.partes[i].archivo, c.partes[i].archivo);
            QCOMPARE(r.partes[i].bytes, c.partes[i].bytes);
        }
    }
    QCOMPARE(QString::fromStdString(fin.valor->dump()), QString::fromStdString(c.resultado.dump()));
}

void comprobarRespuestaRota(EntornoApi& e, const CasoLlamada& c, const Json& respuesta)
{
    e.servidor.responderApi(c.metodo, c.ruta, Guion::json(respuesta));
    auto fin = terminar(c.llamar(*e.api));
    const auto err = fin.fallo<ApiError>();
    QVERIFY2(err, qPrintable(fin.descripcion()));
    QVERIFY(!err->mensaje.isEmpty());
    // The server did answer, so the error must not be flagged as sinRed.
    QVERIFY(!err->sinRed);
}

void PruebaTablaLlamadas::init() { e = std::make_unique<EntornoApi>(QStringLiteral("tok")); }

void PruebaTablaLlamadas::cleanup() { e.reset(); }

void PruebaTablaLlamadas::llamadas_data()
{
    const TablaLlamadas lista = casos();
    QTest::addColumn<int>("indice");
    // Only the index is stored; llamadas() calls casos() again, so it must give the same rows in
    // the same order.
    for (int i = 0; i < lista.size(); ++i)
        QTest::newRow(lista[i].first.toUtf8().constData()) << i;
}

void PruebaTablaLlamadas::llamadas()
{
    QFETCH(int, indice);
    comprobarLlamada(*e, casos()[indice].second);
}
