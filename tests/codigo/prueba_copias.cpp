/*
 * Runs the backups page of one database resource against a scripted server, checking both what it
 * draws from the stored setting and what a click posts back. Each test registers its answers
 * before it opens the page, because opening is what sets off the first read. The harness in p is
 * built anew for each test and also records the requests, so counts and bodies start from nothing
 * every time.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/copias.h"
#include "widgets/comunes.h"

namespace {
// Has to agree with the ids abrir passes, project 31 and resource 7: answers and recorded requests
// are both matched by this path.
const QString kCopias = QStringLiteral("/proyectos/31/codigo/7/copias");
}

// Database backups: the stored setting shown, what a choice sends, and each backup's state.
class PruebaCopias : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    void abrir()
    {
        p->abrir(QStringLiteral("CopiasPagina"), Json{{"proyectoId", 31}, {"recurso", Json{{"id", 7}, {"nombre", "espiga_db"}}}},
                 PantallaPrueba::equipo());
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup()
    {
        // A failed check returns from cleanup at once, so the reset is skipped and the old harness
        // lives until the next init replaces it.
        QVERIFY(p->soltar());
        QVERIFY(p->sueltos().isEmpty());
        p.reset();
    }

    // Without a stored setting: "Nunca", no days; choosing every day sends 7 days, and the reload
    // shows what the server stored.
    void sinConfiguracion()
    {
        // The two reads are answered in order: the first load finds no config, the reload after
        // the save finds 7 days. The POST answer is registered once and serves both saves below.
        p->servidor().encolarApi("GET", kCopias, Guion::json(Json{{"ok", true}}));
        p->servidor().encolarApi("GET", kCopias, Guion::json(Json{{"ok", true}, {"config", Json{{"cada", "dia"}, {"dias", 7}}}}));
        p->servidor().responderApi("POST", kCopias, Guion::json(Json{{"ok", true}}));
        abrir();
        QPushButton* nunca = nullptr;
        // The assignment sits inside the polled condition, so the lookup is repeated until the
        // button exists and the pointer is kept for the next check.
        QTRY_VERIFY((nunca = p->control<QPushButton>(QStringLiteral("cada-nunca"))));
        QVERIFY(nunca->isChecked());
        QVERIFY(!p->control(QStringLiteral("dias-7")));
        QVERIFY(p->control(QStringLiteral("sin-copias")));
        p->control<QPushButton>(QStringLiteral("cada-dia"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Guardado."));
        // Compared as raw bytes, so key order and the lack of spaces count too.
        QCOMPARE(p->servidor().recibidasDe("POST", kCopias).first().cuerpo, QByteArray(R"({"cada":"dia","dias":7})"));
        // The null check comes first because the chip does not exist until the reload has been
        // drawn.
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("dias-7")) && p->control<QPushButton>(QStringLiteral("dias-7"))->isChecked());
        QVERIFY(p->control<QPushButton>(QStringLiteral("cada-dia"))->isChecked());
        // The chosen chip saves again; the stored setting stays shown until the reload.
        p->control<QPushButton>(QStringLiteral("dias-7"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", kCopias).size(), 2);
    }

    // A stored value outside the five selects none; each backup shows its state.
    void copias()
    {
        p->servidor().responderApi(
            "GET", kCopias,
            Guion::json(Json{{"ok", true},
                             {"config", Json{{"cada", "semana"}, {"dias", 10}}},
                             {"copias", {Json{{"estado", "lista"}, {"pedida", "2026-12-01T03:00:00Z"}, {"url", "https://x.test/a.zip"}, {"tamano_texto", "12 MB"}},
                                         Json{{"estado", "lista"}, {"pedida", "2026-12-02T03:00:00Z"}},
                                         Json{{"estado", "error"}, {"pedida", "2026-12-03T03:00:00Z"}, {"error", "Sin espacio"}}}}}));
        abrir();
        QWidget* lista = nullptr;
        QTRY_VERIFY((lista = p->control(QStringLiteral("copia-0"))));
        // The stored 10 matches none of these values, yet all five chips must exist, each
        // unchecked.
        for (const int n : {3, 7, 14, 30, 60})
            QVERIFY(!p->control<QPushButton>(QStringLiteral("dias-%1").arg(n))->isChecked());
        QCOMPARE(p->control<QPushButton>(QStringLiteral("descargar"), lista)->text(), QStringLiteral("Descargar 12 MB"));
        // This backup is stored as "lista" but has no url, so there is nothing to download yet and
        // it reads as still running.
        QCOMPARE(p->control<EstadoChip>(QStringLiteral("estado"), p->control(QStringLiteral("copia-1")))->texto(), QStringLiteral("En marcha"));
        QWidget* fallida = p->control(QStringLiteral("copia-2"));
        QCOMPARE(p->control<EstadoChip>(QStringLiteral("estado"), fallida)->texto(), QStringLiteral("Falló"));
        QCOMPARE(p->control<QLabel>(QStringLiteral("detalle"), fallida)->text(), QStringLiteral("Sin espacio"));
    }
};

QTEST_MAIN(PruebaCopias)
#include "prueba_copias.moc"
