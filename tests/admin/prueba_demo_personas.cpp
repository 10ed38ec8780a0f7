/*
 * Opens the team page and the watchdog page on the demonstration for `jefe` and checks rows that
 * stand for special cases. Each method shows one page, makes sure it loaded without an error and
 * then finds rows by object names built from an id, a domain or a path. Renaming those in the data
 * set breaks the lookups.
 */
#include <QtTest>
#include <QLabel>

#include "api.h"
#include "clases_prueba.h"
#include "demo/demo.h"
#include "demo_prueba.h"
#include "entorno.h"
#include "idioma.h"
#include "pantallas/admin/personas.h"
#include "pantallas/admin/vigilante.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"

// The boss's demonstration opens the team and the watchdog with their data set.
class PruebaDemoPersonas : public PruebaConDemo {
    Q_OBJECT
public:
    PruebaDemoPersonas() : PruebaConDemo(QStringLiteral("jefe")) {}

private Q_SLOTS:
    void equipo()
    {
        auto* p = demostracion->mostrar(new PersonasPagina(api));
        QVERIFY(!p->cargador()->error());
        QWidget* lista = p->cargador()->contenido();
        // The boss cannot be changed; someone without access; someone who never signed in.
        auto* jefa = lista->findChild<Tocable*>(QStringLiteral("persona-2"));
        // The null check comes first in the same condition, so a missing row fails the test
        // instead of crashing it.
        QVERIFY(jefa && !jefa->tocable());
        auto* sinAcceso = lista->findChild<Tocable*>(QStringLiteral("persona-9"));
        // Lost access shows only as a struck-out title, so the font is checked and not the text.
        QVERIFY(sinAcceso && sinAcceso->findChild<QLabel*>(QStringLiteral("titulo"))->font().strikeOut());
        auto* nueva = lista->findChild<Tocable*>(QStringLiteral("persona-43"));
        // Only the end of the subtitle is compared; whatever stands before it may change freely.
        QVERIFY(nueva && nueva->findChild<QLabel*>(QStringLiteral("subtitulo"))->text().endsWith(QStringLiteral("Nunca ha entrado")));
    }

    void vigilante()
    {
        auto* p = demostracion->mostrar(new VigilantePagina(api));
        QVERIFY(!p->cargador()->error());
        QWidget* lista = p->cargador()->contenido();
        QCOMPARE(lista->findChild<QLabel*>(QStringLiteral("vigilante-cuenta"))->text(), QStringLiteral("4 webs con algo que mirar."));
        QWidget* bar = lista->findChild<QWidget*>(QStringLiteral("web-casapili.es"));
        QVERIFY(bar);
        // The object name holds the file's whole path, so this finds the one button for that file
        // within this site's card.
        QVERIFY(bar->findChild<QWidget*>(QStringLiteral("retirar-/var/www/casapili.es/public/.env")));
        // The old copy's name carries the month and year it moved to.
        QCOMPARE(bar->findChildren<EstadoChip*>(QRegularExpression(QStringLiteral(R"(^retirando-/var/www/casapili\.es/public/copia-[a-z]+-\d{4}\.sql\.gz$)"))).size(), 1);
        // The search is nested: the mark must sit inside this site's own card, not just somewhere
        // in the list.
        QVERIFY(lista->findChild<QWidget*>(QStringLiteral("web-tallerhermanosroca.es"))->findChild<QWidget*>(QStringLiteral("web-no-vigilada")));
    }
};

QTEST_MAIN(PruebaDemoPersonas)
#include "prueba_demo_personas.moc"
