// A page that reloads itself (its own timer, the app's "reload every screen") keeps the reader's
// place: each list stays scrolled where it was read, and a sideways tab bar keeps its chosen tab in
// sight. Each page is opened on the demonstration in a narrow window, read part way down, its last
// tab chosen where it has a scrolling tab bar, and then reloaded by every way it has.
#include <QtTest>

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "api.h"
#include "carpeta_prueba.h"
#include "demo/demo.h"
#include "paseo.h"
#include "porcion.h"
#include "soporte.h"
#include "tema_prueba.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"
#include "widgets/pestanas.h"

namespace {

// The page's tallest shown list that scrolls down, apart from a tab bar's strip.
QAbstractScrollArea* listaPrincipal(QWidget* pagina)
{
    QAbstractScrollArea* mejor = nullptr;
    for (QAbstractScrollArea* a : pagina->findChildren<QAbstractScrollArea*>()) {
        if (!a->isVisible() || a->verticalScrollBar()->maximum() <= 0)
            continue;
        if (auto* s = qobject_cast<QScrollArea*>(a); s && qobject_cast<BarraPestanas*>(s->widget()))
            continue;
        if (!mejor || a->height() > mejor->height())
            mejor = a;
    }
    return mejor;
}

// A tab bar that scrolls sideways, with its area.
std::pair<QScrollArea*, BarraPestanas*> barraDeslizable(QWidget* pagina)
{
    for (QScrollArea* s : pagina->findChildren<QScrollArea*>())
        if (auto* b = qobject_cast<BarraPestanas*>(s->widget()); b && s->isVisible())
            return {s, b};
    return {nullptr, nullptr};
}

BotonPestana* elegida(BarraPestanas* barra)
{
    for (BotonPestana* b : barra->findChildren<BotonPestana*>(Qt::FindDirectChildrenOnly))
        if (b->isChecked() && b->isVisible())
            return b;
    return nullptr;
}

// Whether the tab shows whole inside its scrolling strip.
bool seVe(QScrollArea* area, QWidget* tab)
{
    const QRect enVisor(tab->mapTo(area->viewport(), QPoint(0, 0)), tab->size());
    return area->viewport()->rect().contains(enVisor);
}

} // namespace

class PruebaRecargaLugar : public QObject {
    Q_OBJECT
    std::unique_ptr<CarpetaPrueba> carpeta;

private Q_SLOTS:
    void initTestCase() { carpeta = std::make_unique<CarpetaPrueba>(); }
    void cleanupTestCase() { carpeta.reset(); }

    void lugarTrasRecargar_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("args");
        // The pages with a timer of their own, the tabbed service page, and lists on the loader.
        auto fila = [](const char* nombre, const char* conjunto, const char* pagina, const char* args) {
            if (pruebas::enPorcion())
                QTest::newRow(nombre) << QString::fromLatin1(conjunto) << QString::fromLatin1(pagina) << QString::fromUtf8(args);
        };
        fila("ecosistema en vivo", "jefe", "EcosistemaVivoPagina", R"({"periodo": 10})");
        fila("servicio con pestañas", "jefe", "ServicioPagina", R"({"id": 101})");
        fila("servicio del cliente", "cliente", "ServicioPagina", R"({"id": 101})");
        fila("petición", "cliente", "PeticionPagina", R"({"id": 501})");
        fila("hoy del equipo", "jefe", "HoyPagina", "{}");
    }
    void lugarTrasRecargar()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QFETCH(QString, args);
        const TemaPrueba tema;
        auto hecha = terminar(apiDemo(conjunto, carpeta->dispositivo()));
        QVERIFY_BIEN(hecha);
        pruebas::ApiPaseo api(*hecha.valor);
        Marco marco;
        QVERIFY(pruebas::abrirEnMarco(marco, api.get(), pagina, QSize(420, 640), json::leer(args.toUtf8())));
        QWidget* abierta = marco.navegador()->arriba();
        QVERIFY(abierta);

        // The last tab of a sideways bar, chosen as a person would.
        auto [area, barra] = barraDeslizable(abierta);
        if (barra) {
            const QList<BotonPestana*> tabs = barra->findChildren<BotonPestana*>(Qt::FindDirectChildrenOnly);
            BotonPestana* ultima = nullptr;
            for (BotonPestana* b : tabs)
                if (b->isVisible() && (!ultima || b->x() > ultima->x()))
                    ultima = b;
            QVERIFY(ultima);
            ultima->click();
            QVERIFY(QTest::qWaitFor([&] { return api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs));
            QTRY_VERIFY(area->horizontalScrollBar()->value() > 0 && seVe(area, ultima));
        }
        // A tabbed page may have nothing to read down on its last tab; the tab bar is then what is held.
        if (!barra)
            QTRY_VERIFY2(listaPrincipal(abierta), "la página no tiene nada que bajar en 640 px");
        const bool conLista = listaPrincipal(abierta) != nullptr;
        int bajado = 0;
        if (conLista) {
            QScrollBar* barraLista = listaPrincipal(abierta)->verticalScrollBar();
            bajado = std::max(1, barraLista->maximum() / 2);
            barraLista->setValue(bajado);
        }
        const QString tabElegido = barra && elegida(barra) ? elegida(barra)->objectName() : QString();

        auto recargada = [&](const char* como) {
            QVERIFY(QTest::qWaitFor([&] { return api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs));
            QVERIFY(darVueltas(3));
            if (conLista) {
                QAbstractScrollArea* ahora = listaPrincipal(abierta);
                QVERIFY2(ahora, como);
                QVERIFY2(ahora->verticalScrollBar()->value() == bajado,
                         qPrintable(QStringLiteral("%1: bajada %2, ahora %3").arg(QLatin1String(como)).arg(bajado).arg(ahora->verticalScrollBar()->value())));
            }
            if (barra) {
                BotonPestana* b = elegida(barra);
                QVERIFY2(b && b->objectName() == tabElegido, como);
                QTRY_VERIFY2(seVe(area, b), qPrintable(QStringLiteral("%1: la pestaña elegida queda fuera de la barra").arg(QLatin1String(como))));
            }
        };

        // The app asks every screen to reload.
        api->refrescar();
        recargada("al recargar todo");
        if (QTest::currentTestFailed())
            return;
        // The page's own timers, each fired once now rather than after its interval.
        for (QTimer* t : abierta->findChildren<QTimer*>()) {
            if (!t->isActive() || t->interval() < 1000)
                continue;
            const int intervalo = t->interval();
            QSignalSpy disparos(t, &QTimer::timeout);
            t->setInterval(0);
            QTRY_VERIFY(disparos.count() > 0);
            t->setInterval(intervalo);
            recargada(qPrintable(QStringLiteral("al sonar el reloj %1").arg(t->objectName())));
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY(api->enCurso() == 0);
    }
};

KORVELA_PORCIONES(5);
QTEST_MAIN(PruebaRecargaLugar)
#include "prueba_recarga_lugar.moc"
