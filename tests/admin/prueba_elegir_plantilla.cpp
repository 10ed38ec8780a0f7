/*
 * Drives the two template routines, `elegirPlantilla` and `aplicarPlantilla`, from a host page
 * against a scripted server. Each test sets the server's answers first, opens the host, starts the
 * coroutine with `empezar` and then acts on the sheet as a user would. The result is read only
 * once `hecho` is set, because until then the coroutine may still be waiting for the server or for
 * a pick.
 */
#include <QtTest>
#include <QDialog>

#include "api.h"
#include "clases_prueba.h"
#include "dialogo_esperado.h"
#include "corrutinas_prueba.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/plantillas.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

// The third template has no key, so it could not be picked or sent. The sheet is expected to leave
// it out, which is why the lists of options below hold two templates and not three.
Json plantillasParaElegir()
{
    Json web{{"clave", "web/a"}, {"nombre", "Web"}, {"fases", Json::array({"Diseño"})}};
    Json tienda{{"clave", "tienda/b"}, {"nombre", "Tienda"}, {"dias", 30}};
    Json sinClave{{"nombre", "Rota"}};
    return Json{{"plantillas", Json::array({web, tienda, sinClave})}};
}

} // namespace

// Choosing a template for a quote and applying one to a service, as their callers use them.
class PruebaElegirPlantilla : public PruebaConPantalla {
    Q_OBJECT
    // A page to open the sheet from; its own list comes from another path.
    void abrirAnfitrion()
    {
        // The host's list is scripted before it opens, since the page asks for it on loading. The
        // button awaited below shows that the page is ready to be the sheet's parent.
        p->servidor().responderApi("GET", "/equipo/personas", Guion::json(Json{{"personas", Json::array()}}));
        p->abrir(QStringLiteral("PersonasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("personas-anadir")));
    }
    QDialog* hojaPlantillas() const { return dialogoEsperado(*p, QStringLiteral("hoja-plantillas")); }
    QStringList opciones(const QDialog* hoja) const
    {
        // Collects names in the order of the widget tree, so the comparisons below fix the order
        // of the options as well as which ones there are.
        QStringList r;
        for (Tocable* t : hoja->findChildren<Tocable*>())
            if (t->objectName().startsWith(QLatin1String("plantilla-")))
                r << t->objectName();
        return r;
    }

private Q_SLOTS:
    // The key of a pick, "" for "Sin plantilla", nothing for a dismissal; the current one marked.
    void elige_data()
    {
        QTest::addColumn<QString>("opcion"); // empty: dismissed
        QTest::addColumn<std::optional<QString>>("esperado");
        // Three outcomes must stay apart: a key, an empty string that was really chosen, and no
        // value at all. The last two differ only in whether the optional holds something.
        QTest::newRow("template") << "plantilla-tienda/b" << std::optional<QString>(QStringLiteral("tienda/b"));
        QTest::newRow("none") << "plantilla-ninguna" << std::optional<QString>(QString());
        QTest::newRow("dismissed") << "" << std::optional<QString>();
    }
    void elige()
    {
        QFETCH(QString, opcion);
        QFETCH(std::optional<QString>, esperado);
        p->servidor().responderApi("GET", "/equipo/plantillas", Guion::json(plantillasParaElegir()));
        abrirAnfitrion();
        // `web/a` is passed as the current template, so its option must carry the checked icon and
        // the other the unchecked one.
        auto r = empezar(admin::elegirPlantilla(p->pagina(), p->api(), QStringLiteral("web/a")));
        QDialog* hoja = hojaPlantillas();
        QVERIFY(hoja);
        QCOMPARE(opciones(hoja), (QStringList{"plantilla-ninguna", "plantilla-web/a", "plantilla-tienda/b"}));
        QCOMPARE(hoja->findChild<Tocable*>(QStringLiteral("plantilla-web/a"))->property("icono").toString(),
                 QStringLiteral("radio_button_checked"));
        QCOMPARE(hoja->findChild<Tocable*>(QStringLiteral("plantilla-tienda/b"))->property("icono").toString(),
                 QStringLiteral("radio_button_unchecked"));
        if (opcion.isEmpty())
            hoja->reject();
        else
            hoja->findChild<Tocable*>(opcion)->tocar();
        QTRY_VERIFY(r->hecho);
        QVERIFY(!r->fallo);
        // `valor` wraps the routine's result, which is itself an optional. Dereferencing once
        // leaves the user's choice, so a dismissal compares equal to an empty optional.
        QCOMPARE(*r->valor, esperado);
    }

    // A failed load is shown and gives nothing; so does a view gone before the list arrives.
    void sinLista()
    {
        p->servidor().responderApi("GET", "/equipo/plantillas", Guion::json({{"ok", false}, {"error", "No hay plantillas."}}, 500));
        abrirAnfitrion();
        auto fallida = empezar(admin::elegirPlantilla(p->pagina(), p->api(), std::nullopt));
        QTRY_VERIFY(fallida->hecho);
        QCOMPARE(*fallida->valor, std::optional<QString>());
        QTRY_COMPARE(p->aviso(), QStringLiteral("No hay plantillas."));
        QVERIFY(!p->dialogo(QStringLiteral("hoja-plantillas")));

        p->servidor().responderApi("GET", "/equipo/plantillas", Guion::json(plantillasParaElegir()).retenida());
        auto ida = empezar(admin::elegirPlantilla(p->pagina(), p->api(), std::nullopt));
        // The count includes the failed load above, so 2 means that the second request has reached
        // the server. Only then is the page closed; its answer is still held back and arrives with
        // no view to show it on.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", "/equipo/plantillas").size(), 2);
        QVERIFY(p->cerrar());
        p->servidor().soltar();
        QTRY_VERIFY(ida->hecho);
        QCOMPARE(*ida->valor, std::optional<QString>());
        QVERIFY(!p->dialogo(QStringLiteral("hoja-plantillas")));
    }

    // Applying never offers "Sin plantilla"; a pick is posted to the service and its steps shown.
    void aplica()
    {
        p->servidor().responderApi("GET", "/equipo/plantillas", Guion::json(plantillasParaElegir()));
        // Queued answers are used up in order: the first pick meets the refusal and the second the
        // success, matching `false, true` in the loop below.
        p->servidor().encolarApi("POST", "/servicios/7/plantilla", Guion::json({{"ok", false}, {"error", "El servicio está cerrado."}}, 422));
        p->servidor().encolarApi("POST", "/servicios/7/plantilla", Guion::json({{"ok", true}, {"hecho", Json::array({"3 fases", "2 pagos"})}}));
        abrirAnfitrion();

        auto cerrada = empezar(admin::aplicarPlantilla(p->pagina(), p->api(), 7, std::nullopt));
        QDialog* hoja = hojaPlantillas();
        QVERIFY(hoja);
        QCOMPARE(opciones(hoja), (QStringList{"plantilla-web/a", "plantilla-tienda/b"}));
        hoja->reject();
        QTRY_VERIFY(cerrada->hecho);
        QCOMPARE(*cerrada->valor, false);
        // Dismissing the sheet must not touch the service. This also makes sure that the queued
        // refusal is still there for the loop.
        QCOMPARE(p->servidor().recibidasDe("POST", "/servicios/7/plantilla").size(), 0);

        // Each pass opens a new sheet, so `hoja` has to be looked up again; the earlier pointer
        // belongs to a sheet that is done with.
        for (const bool bien : {false, true}) {
            auto aplicada = empezar(admin::aplicarPlantilla(p->pagina(), p->api(), 7, QStringLiteral("web/a")));
            hoja = hojaPlantillas();
            QVERIFY(hoja);
            hoja->findChild<Tocable*>(QStringLiteral("plantilla-tienda/b"))->tocar();
            QTRY_VERIFY(aplicada->hecho);
            QCOMPARE(*aplicada->valor, bien);
            // `last()` picks this pass's post, as earlier ones stay in the record. The body must
            // name the template tapped, `tienda/b`, and not the current `web/a`.
            QCOMPARE(p->servidor().recibidasDe("POST", "/servicios/7/plantilla").last().json(), (Json{{"plantilla", "tienda/b"}}));
            QTRY_COMPARE(p->aviso(), bien ? QStringLiteral("Plantilla aplicada. 3 fases · 2 pagos") : QStringLiteral("El servicio está cerrado."));
        }
    }
};

QTEST_MAIN(PruebaElegirPlantilla)
#include "prueba_elegir_plantilla.moc"
