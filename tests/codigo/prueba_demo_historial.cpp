/*
 * Opens the history, backups and code pages on the demonstration's Api and checks what each shows
 * for given project ids. abrirDemo stacks a page on the host and waits for its first load, so the
 * tests start from drawn data. The project id picks the case: 31 is managed and has content, 33 is
 * read-only and 34 has an empty history.
 */
#include <QtTest>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "api.h"
#include "ayudas.h"
#include "demo/demo.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/codigo_pagina.h"
#include "pantallas/codigo/copias.h"
#include "pantallas/codigo/historial.h"
#include "widgets/cargador.h"
#include "widgets/tarjetas_web.h"

// What the demonstration shows of a project's client history and database backups, and that a
// note refused there stays in its dialog.
class PruebaDemoHistorial : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    QPointer<Api> demo;

    // Keeps the page's own type, so callers can use its methods without a cast. T must offer
    // cargador(), which is checked for null before it is asked for data.
    template <typename T>
    T* abrirDemo(T* pagina)
    {
        lanzar(ir(p->pagina(), pagina));
        [&] { QTRY_VERIFY(pagina->cargador() && pagina->cargador()->hayDatos()); }();
        return pagina;
    }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        demo = pruebas_codigo::apiDemoJefe(*p);
        QVERIFY(demo);
    }
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
        QVERIFY(pruebas_codigo::retirarDemoJefe(demo));
    }

    void historial()
    {
        auto* h = abrirDemo(new HistorialCodigoPagina(demo, 31));
        QTRY_VERIFY(p->control(QStringLiteral("entrada-5"), h));
        // Searched inside entry 5, so the same mark on another entry cannot satisfy it.
        QVERIFY(p->control(QStringLiteral("no-lo-ve"), p->control(QStringLiteral("entrada-5"), h)));
        QVERIFY(p->control(QStringLiteral("cliente-2"), h));
        p->control<Tocable>(QStringLiteral("entrada-2"), h)->tocar();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("dialogo-historial"))));
        p->control<QLineEdit>(QStringLiteral("nota"), d)->setText(QStringLiteral("Teléfono nuevo en el pie"));
        p->control<QPushButton>(QStringLiteral("guardar"), d)->click();
        QTRY_COMPARE(p->aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        // The message is already out at this point, so a dialog that closed on refusal would be
        // caught here.
        QVERIFY(d->isVisible());
        QCOMPARE(p->control<QLineEdit>(QStringLiteral("nota"), d)->text(), QStringLiteral("Teléfono nuevo en el pie"));

        // An empty history still counts as loaded data; otherwise abrirDemo would time out before
        // "vacio" is looked for.
        auto* vacio = abrirDemo(new HistorialCodigoPagina(demo, 34));
        QTRY_VERIFY(p->control(QStringLiteral("vacio"), vacio));
    }

    void copias()
    {
        auto* c = abrirDemo(new CopiasPagina(demo, 31, Json{{"id", 313}, {"nombre", "Base de datos de la web"}}));
        QTRY_VERIFY(p->control(QStringLiteral("copia-3"), c));
        QVERIFY(p->control<QPushButton>(QStringLiteral("dias-7"), c)->isChecked());
        QVERIFY(p->control<QPushButton>(QStringLiteral("descargar"), p->control(QStringLiteral("copia-1"), c)));
    }

    // The managed project shows the history button; the read-only one does not.
    void botonHistorial_data()
    {
        QTest::addColumn<int>("proyecto");
        QTest::addColumn<bool>("conBoton");
        QTest::newRow("gestionado") << 31 << true;
        QTest::newRow("solo lectura") << 33 << false;
    }
    void botonHistorial()
    {
        QFETCH(int, proyecto);
        QFETCH(bool, conBoton);
        auto* c = abrirDemo(new CodigoPagina(demo, proyecto));
        QTRY_COMPARE(c->puedeGestionar(), conBoton);
        auto* boton = c->findChild<QToolButton*>(QStringLiteral("historial"));
        QVERIFY(boton);
        // The button exists in both rows and is merely hidden for project 33. isHidden reads the
        // button's own flag, so the result does not depend on whether its window is showing.
        QTRY_COMPARE(!boton->isHidden(), conBoton);
    }
};

QTEST_MAIN(PruebaDemoHistorial)
#include "prueba_demo_historial.moc"
