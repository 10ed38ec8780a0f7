#include <QtTest>

#include <QPointer>
#include <QPushButton>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/codigo_pagina.h"

namespace {

const QString kPaginaDescargasReloj = QStringLiteral("/proyectos/31/codigo?sugerencias=1");
const QString kExportacionesReloj = QStringLiteral("/proyectos/31/codigo/exportaciones");

Json descargaReloj(const char* estado)
{
    return Json{{"tipo", "carpeta"}, {"recurso", "Web"}, {"pedida", "2026-12-14T10:00:00Z"}, {"estado", estado}};
}

Json paginaConDescargas(Json descargas)
{
    return Json{{"ok", true}, {"puede_gestionar", false}, {"descargas", std::move(descargas)}};
}

Json exportaciones(Json descargas) { return Json{{"ok", true}, {"descargas", std::move(descargas)}}; }

} // namespace

// The downloads' re-reading on a clock the test moves by hand: the real wait never ends during a
// test, so whether a read is due is known, never guessed from elapsed time.
class PruebaDescargasReloj : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    Descargas* abrir(Json descargas)
    {
        p->servidor().responderApi("GET", kPaginaDescargasReloj, Guion::json(paginaConDescargas(std::move(descargas))));
        p->abrir(QStringLiteral("CodigoPagina"), Json{{"id", 31}}, PantallaPrueba::equipo());
        Descargas* d = nullptr;
        [&] { QTRY_VERIFY((d = p->control<Descargas>(QStringLiteral("descargas")))); }();
        return d;
    }
    int lecturas() const { return int(p->servidor().recibidasDe("GET", kExportacionesReloj).size()); }

private Q_SLOTS:
    void initTestCase() { Descargas::ponerEspera(24 * 3600 * 1000); }
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    // Nothing waiting or being prepared: no timer, so no read can ever come.
    void nadaEnMarcha_data()
    {
        QTest::addColumn<QByteArray>("estados");
        QTest::newRow("ninguna") << QByteArray("[]");
        QTest::newRow("terminadas") << QByteArray(R"(["lista","error","caducada"])");
    }
    void nadaEnMarcha()
    {
        QFETCH(QByteArray, estados);
        Json descargas = Json::array();
        for (const Json& e : Json::parse(estados.toStdString()))
            descargas.push_back(descargaReloj(e.get<std::string>().c_str()));
        Descargas* d = abrir(descargas);
        QVERIFY(d);
        QVERIFY(!d->esperando());
        QVERIFY(!d->adelantar());
        QCOMPARE(lecturas(), 0);
    }

    // A failed read is silent and the next one is due; no second read while one is out; the read
    // that finds everything ready is the last.
    void hastaQueEsteLista()
    {
        p->servidor().encolarApi("GET", kExportacionesReloj, Guion::json(Json{{"ok", false}}, 500));
        p->servidor().encolarApi("GET", kExportacionesReloj,
                                 Guion::json(exportaciones({descargaReloj("lista"), descargaReloj("caducada")})).retenida());
        Descargas* d = abrir({descargaReloj("pendiente"), descargaReloj("caducada")});
        QVERIFY(d);
        QVERIFY(d->esperando());
        QCOMPARE(lecturas(), 0);

        QVERIFY(d->adelantar());
        QTRY_COMPARE(lecturas(), 1);
        QTRY_VERIFY(d->esperando());
        QVERIFY(p->aviso().isEmpty());
        QVERIFY(p->control(QStringLiteral("preparando")));

        QVERIFY(d->adelantar());
        QTRY_COMPARE(lecturas(), 2);
        QVERIFY(!d->esperando());
        QVERIFY(!d->adelantar());
        p->servidor().soltar();
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("descargar")));
        QVERIFY(!p->control(QStringLiteral("preparando")));
        QVERIFY(!d->esperando());
        QCOMPARE(lecturas(), 2);
        QCOMPARE(int(d->lista().size()), 2);
    }

    // The view goes while its read is out: the timer went with it and the late answer starts nothing.
    void vistaIda()
    {
        p->servidor().responderApi("GET", kExportacionesReloj, Guion::json(exportaciones({descargaReloj("preparando")})).retenida());
        QPointer<Descargas> d = abrir({descargaReloj("preparando")});
        QVERIFY(d);
        QVERIFY(d->adelantar());
        QTRY_COMPARE(lecturas(), 1);
        QVERIFY(p->cerrar());
        QTRY_VERIFY(!d);
        p->servidor().soltar();
        QTRY_COMPARE(p->api()->enCurso(), 0);
        QCOMPARE(lecturas(), 1);
    }
};

QTEST_MAIN(PruebaDescargasReloj)
#include "prueba_descargas_reloj.moc"
