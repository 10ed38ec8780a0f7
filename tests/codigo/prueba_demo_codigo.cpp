#include <QtTest>

#include <QPushButton>

#include "api.h"
#include "ayudas.h"
#include "demo.h"
#include "pantalla_codigo.h"
#include "pantallas/codigo/archivo.h"
#include "widgets/codigo.h"
#include "widgets/controlador_codigo.h"
#include "widgets/hoja.h"

namespace {

Json piezaDemoCodigo()
{
    Json r = Json::object();
    r["id"] = 311;
    r["nombre"] = "web-espiga";
    r["tipo"] = "carpeta";
    return r;
}

} // namespace

// What the demonstration shows of a project's files: text, a picture, a file that cannot be shown,
// the versions; and what it refuses to save.
class PruebaDemoCodigo : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;
    QPointer<Api> demo;

    ArchivoPagina* abrir(const QString& ruta)
    {
        OpcionesArchivo o;
        o.ruta = ruta;
        o.puedeGestionar = true;
        auto* pagina = new ArchivoPagina(demo, 31, piezaDemoCodigo(), o);
        lanzar([](QCoro::Task<Json> t) -> QCoro::Task<> { co_await std::move(t); }(ir(p->pagina(), pagina)));
        [&] { QTRY_VERIFY(pagina->datosArchivo()); }();
        return pagina;
    }

private Q_SLOTS:
    void init()
    {
        p = pruebas_codigo::conAnfitrion();
        auto hecha = terminar(apiDemo(QStringLiteral("jefe"), p->entorno().carpeta.dispositivo()));
        QVERIFY_BIEN(hecha);
        demo = *hecha.valor;
    }
    void cleanup()
    {
        QVERIFY(pruebas_codigo::soltarAnfitrion(p));
        if (demo)
            demo->retirar();
        QTRY_VERIFY(!demo);
    }

    void archivosDeLaDemostracion()
    {
        ArchivoPagina* php = abrir(QStringLiteral("app/Http/Controllers/CartaController.php"));
        QCOMPARE(php->visor()->lenguaje(), QStringLiteral("php"));
        QVERIFY(json::verdad(*php->datosArchivo(), "editable"));
        ArchivoPagina* css = abrir(QStringLiteral("public/css/estilo.css"));
        QCOMPARE(css->visor()->lenguaje(), QStringLiteral("css"));
        abrir(QStringLiteral("public/img/logo.png"));
        QTRY_VERIFY(p->control(QStringLiteral("imagen")));
        abrir(QStringLiteral("storage/copias/copia-noviembre.zip"));
        QCOMPARE(p->control<QPushButton>(QStringLiteral("descargar"))->text(), QStringLiteral("Descargar (30,0 MB)"));
    }

    void versionesYGuardado()
    {
        ArchivoPagina* a = abrir(QStringLiteral("app/Http/Controllers/CartaController.php"));
        lanzar(a->operar(QStringLiteral("versiones")));
        Hoja* h = nullptr;
        QTRY_VERIFY((h = qobject_cast<Hoja*>(p->dialogo(QStringLiteral("hoja-versiones")))));
        p->control<QPushButton>(QStringLiteral("version-1"), h)->click();
        QTRY_VERIFY(qobject_cast<ArchivoPagina*>(p->arriba()) != a);
        auto* antigua = qobject_cast<ArchivoPagina*>(p->arriba());
        QTRY_VERIFY(antigua->datosArchivo());
        QVERIFY(!antigua->contenidoCargado().contains(QStringLiteral("telefono")));
        antigua->cerrar();
        QTRY_COMPARE(p->arriba(), a);

        // Saving ends with the demonstration's own message.
        a->editar();
        QTextCursor c(a->editor()->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("// nuevo\n"));
        p->control<QPushButton>(QStringLiteral("guardar"))->click();
        QTRY_COMPARE(p->arriba()->objectName(), QStringLiteral("DiferenciasPagina"));
        p->control<QPushButton>(QStringLiteral("seguir"))->click();
        QTRY_COMPARE(p->aviso(), QString::fromUtf8(demo::kNoSeGuarda));
        QVERIFY(a->editando());
    }
};

QTEST_MAIN(PruebaDemoCodigo)
#include "prueba_demo_codigo.moc"
