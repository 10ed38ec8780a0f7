/*
 * Drives the templates page against a scripted server and checks the requests it sends. One test
 * calls the body builder directly. The other two queue server answers, open the page and act on
 * controls found by their keys, waiting for each to appear because replies arrive asynchronously.
 * In the longest test one page goes through opening, saving and deleting, and the growing count of
 * list requests shows that each step fetched the list again.
 */
#include <QtTest>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "api.h"
#include "clases_prueba.h"
#include "idioma.h"
#include "pantalla_prueba.h"
#include "pantallas/admin/plantillas_pagina.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

Json listaPlantillas(bool puede)
{
    // Awkward on purpose: the key holds a slash, the category is missing from the categories
    // below, and the interval is a fraction.
    Json tienda{{"clave", "tienda/b"}, {"nombre", "Tienda"}, {"categoria", "rara"}, {"dias", 30},
                {"fases", Json::array({"Diseño", "Carga"})},
                {"pagos", Json{{"esquema", "plazos"}, {"plazos", 4}, {"cada", 2.7}}}};
    return Json{{"plantillas", Json::array({tienda})}, {"puede_editar", puede},
                {"categorias", Json{{"web", "Web"}, {"tienda", "Tienda"}}},
                {"esquemas", Json{{"50_50", "Mitad y mitad"}, {"plazos", "A plazos"}}}};
}

} // namespace

// The templates list and editor: who may edit, the flat save body, the delete path.
class PruebaPlantillasPagina : public PruebaConPantalla {
    Q_OBJECT
private Q_SLOTS:
    // Blank or broken numbers: days null, instalments 3; lists as their raw text, in the save order.
    void cuerpo()
    {
        // The values go in by position, in the key order of the expected text: "dos" is the days
        // and the empty string after the scheme is the instalments. The name is trimmed, while the
        // phases keep their inner spaces and last line break.
        const Json b = admin::cuerpoPlantilla({nullptr, QStringLiteral("  Web  "), QStringLiteral("web"), QStringLiteral("dos"),
                                               QStringLiteral("50_50"), QString(), Json(1), QStringLiteral("A\n B \n"),
                                               QString(), QStringLiteral("x")});
        QCOMPARE(QString::fromStdString(b.dump()),
                 QStringLiteral("{\"clave\":null,\"nombre\":\"Web\",\"categoria\":\"web\",\"dias\":null,\"esquema\":\"50_50\","
                                "\"plazos\":3,\"cada\":1,\"fases\":\"A\\n B \\n\",\"necesitamos\":\"\",\"entregables\":\"x\"}"));
    }

    void soloLectura()
    {
        p->servidor().responderApi("GET", "/equipo/plantillas", Guion::json(listaPlantillas(false)));
        p->abrir(QStringLiteral("PlantillasPagina"), Json::object(), PantallaPrueba::equipo());
        // Wait for the row first: before the list arrives the checks for missing buttons would
        // pass on an empty page.
        QTRY_VERIFY(p->control(QStringLiteral("plantilla-tienda/b")));
        QVERIFY(!p->control(QStringLiteral("plantilla-nueva")));
        QVERIFY(!p->control(QStringLiteral("plantillas-serie")));
        QVERIFY(!p->control<Tocable>(QStringLiteral("plantilla-tienda/b"))->tocable());
    }

    // A stored category outside the choices shows none and goes back unchanged; the delete path is encoded.
    void editaYBorra()
    {
        p->servidor().responderApi("GET", "/equipo/plantillas", Guion::json(listaPlantillas(true)));
        p->servidor().responderApi("POST", "/equipo/plantillas", Guion::json({{"ok", true}}));
        // The slash in the key must travel as %2F, or it would split the path into one more
        // segment.
        p->servidor().responderApi("POST", "/equipo/plantillas/tienda%2Fb/borrar", Guion::json({{"ok", true}}));
        p->abrir(QStringLiteral("PlantillasPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p->control(QStringLiteral("plantilla-tienda/b")));
        p->control<Tocable>(QStringLiteral("plantilla-tienda/b"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("plantilla-categoria")));
        QCOMPARE(p->control<QComboBox>(QStringLiteral("plantilla-categoria"))->currentIndex(), -1);
        // The stored 2.7 is cut to 2, not rounded to 3, and 2 is also what the save sends.
        QCOMPARE(p->control<QComboBox>(QStringLiteral("plantilla-cada"))->currentText(), QStringLiteral("2"));
        p->control<QLineEdit>(QStringLiteral("plantilla-plazos"))->setText(QStringLiteral("x"));
        p->control<QPushButton>(QStringLiteral("plantilla-guardar"))->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/plantillas").size(), 1);
        const Json b = p->servidor().recibidasDe("POST", "/equipo/plantillas").first().json();
        // The unreadable instalments "x" went out as 3. The phases array comes back as one text
        // with a line per phase, and the two lists the record lacks are sent as empty text.
        QCOMPARE(b, (Json{{"clave", "tienda/b"}, {"nombre", "Tienda"}, {"categoria", "rara"}, {"dias", 30}, {"esquema", "plazos"},
                          {"plazos", 3}, {"cada", 2}, {"fases", "Diseño\nCarga"}, {"necesitamos", ""}, {"entregables", ""}}));
        QTRY_COMPARE(p->servidor().recibidasDe("GET", "/equipo/plantillas").size(), 2);

        // The list is loaded again after the save, so the row is looked up afresh before it is
        // opened.
        QTRY_VERIFY(p->control(QStringLiteral("plantilla-tienda/b")));
        p->control<Tocable>(QStringLiteral("plantilla-tienda/b"))->tocar();
        QTRY_VERIFY(p->control(QStringLiteral("plantilla-borrar")));
        p->control<QPushButton>(QStringLiteral("plantilla-borrar"))->click();
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p->dialogo(QStringLiteral("confirmar"))));
        // The yes button is searched inside the dialog, and the delete request is expected after
        // this click.
        p->control<QPushButton>(QStringLiteral("si"), d)->click();
        QTRY_COMPARE(p->servidor().recibidasDe("POST", "/equipo/plantillas/tienda%2Fb/borrar").size(), 1);
        // Three loads in all: on opening, after the save and after the delete.
        QTRY_COMPARE(p->servidor().recibidasDe("GET", "/equipo/plantillas").size(), 3);
    }
};

QTEST_MAIN(PruebaPlantillasPagina)
#include "prueba_plantillas_pagina.moc"
