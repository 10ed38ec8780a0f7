#include <QtTest>

#include <QListView>
#include <QPushButton>

#include "api.h"
#include "demo.h"
#include "entorno.h"
#include "paginas.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/clientes.h"
#include "plataforma/sistema_falso.h"
#include "soporte.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

// What a visitor of the boss's demonstration reaches of the team's clients: the list, full cards,
// the template picker of a quote, the surveys and the summary.
class PruebaDemoEquipo : public QObject {
    Q_OBJECT
    CarpetaPrueba carpeta;
    SistemaFalso sistema;
    std::unique_ptr<Marco> marco;
    Api* api = nullptr;

    Pagina* abrir(const QString& nombre, const Json& args)
    {
        Pagina* p = crearPagina(nombre, api, api->usuario.value_or(Json::object()), args);
        marco->navegador()->meter(p);
        return p;
    }

private Q_SLOTS:
    void initTestCase() { Sistema::poner(&sistema); }
    void init()
    {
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

    void listaYFichas()
    {
        auto* lista = qobject_cast<ClientesPagina*>(abrir(QStringLiteral("ClientesPagina"), Json{{"dinero", true}, {"ver_todas", true}}));
        QTRY_VERIFY(lista->cargador()->hayDatos());
        QVERIFY(!lista->cargador()->error());
        QVERIFY(lista->modelo()->rowCount() >= 5);
        for (qint64 id : {12, 15, 18, 21, 24}) {
            auto* ficha = qobject_cast<ClientePagina*>(abrir(QStringLiteral("ClientePagina"), Json{{"id", id}, {"dinero", true}}));
            QTRY_VERIFY(ficha->cargador()->hayDatos());
            QVERIFY2(!ficha->cargador()->error(), qPrintable(QString::number(id)));
            ficha->cerrar();
        }
        auto* ficha = qobject_cast<ClientePagina*>(abrir(QStringLiteral("ClientePagina"), Json{{"id", 12}, {"dinero", true}}));
        QTRY_VERIFY(ficha->cargador()->hayDatos());
        QWidget* cuerpo = ficha->cargador()->contenido();
        for (const char* n : {"pendiente-7002", "pendiente-7003", "falta", "facturacion", "personas", "notas", "proyecto-3"})
            QVERIFY2(cuerpo->findChild<QWidget*>(QString::fromLatin1(n)), n);
        QVERIFY(cuerpo->findChild<QPushButton*>(QStringLiteral("ver-panel")));
    }

    void encuestasYResumen()
    {
        for (const char* nombre : {"EncuestasPagina", "ResumenPagina", "EmbudoPagina"}) {
            Pagina* p = abrir(QString::fromLatin1(nombre), Json::object());
            Cargador* c = nullptr;
            QTRY_VERIFY((c = p->findChild<Cargador*>()) && c->hayDatos());
            QVERIFY2(!c->error(), nombre);
            p->cerrar();
        }
    }
};

QTEST_MAIN(PruebaDemoEquipo)
#include "prueba_demo_equipo.moc"
