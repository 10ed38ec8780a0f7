#include <QtTest>
#include <QLabel>

#include "api.h"
#include "demo.h"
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
class PruebaDemoPersonas : public QObject {
    Q_OBJECT
    CarpetaPrueba carpeta;
    std::unique_ptr<Marco> marco;
    Api* api = nullptr;

    template <typename P>
    P* mostrarDemo(P* pagina)
    {
        marco->navegador()->meter(pagina);
        [&] { QTRY_VERIFY(pagina->cargador() && pagina->cargador()->hayDatos()); }();
        return pagina;
    }

private Q_SLOTS:
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        marco = std::make_unique<Marco>();
        marco->resize(700, 900);
        marco->show();
        auto hecha = terminar(apiDemo(QStringLiteral("jefe"), carpeta.dispositivo()));
        QVERIFY_BIEN(hecha);
        api = *hecha.valor;
        marco->entorno()->poner(api, nullptr);
        marco->empezar(new Pagina(QStringLiteral("Más")));
    }
    void cleanup()
    {
        marco.reset();
        QPointer<Api> ida(api);
        if (api)
            api->retirar();
        api = nullptr;
        QTRY_VERIFY(!ida);
    }

    void equipo()
    {
        auto* p = mostrarDemo(new PersonasPagina(api));
        QVERIFY(!p->cargador()->error());
        QWidget* lista = p->cargador()->contenido();
        // The boss cannot be changed; someone without access; someone who never signed in.
        auto* jefa = lista->findChild<Tocable*>(QStringLiteral("persona-2"));
        QVERIFY(jefa && !jefa->tocable());
        auto* sinAcceso = lista->findChild<Tocable*>(QStringLiteral("persona-9"));
        QVERIFY(sinAcceso && sinAcceso->findChild<QLabel*>(QStringLiteral("titulo"))->font().strikeOut());
        auto* nueva = lista->findChild<Tocable*>(QStringLiteral("persona-12"));
        QVERIFY(nueva && nueva->findChild<QLabel*>(QStringLiteral("subtitulo"))->text().endsWith(QStringLiteral("Nunca ha entrado")));
    }

    void vigilante()
    {
        auto* p = mostrarDemo(new VigilantePagina(api));
        QVERIFY(!p->cargador()->error());
        QWidget* lista = p->cargador()->contenido();
        QCOMPARE(lista->findChild<QLabel*>(QStringLiteral("vigilante-cuenta"))->text(), QStringLiteral("3 webs con algo que mirar."));
        QWidget* bar = lista->findChild<QWidget*>(QStringLiteral("web-barcasapili.es"));
        QVERIFY(bar);
        QVERIFY(bar->findChild<QWidget*>(QStringLiteral("retirar-/var/www/barcasapili.es/public/.env")));
        QVERIFY(bar->findChild<EstadoChip*>(QStringLiteral("retirando-/var/www/barcasapili.es/public/copia-2026-10.sql.gz")));
        QVERIFY(lista->findChild<QWidget*>(QStringLiteral("web-talleresurdin.eus"))->findChild<QWidget*>(QStringLiteral("web-no-vigilada")));
    }
};

QTEST_MAIN(PruebaDemoPersonas)
#include "prueba_demo_personas.moc"
