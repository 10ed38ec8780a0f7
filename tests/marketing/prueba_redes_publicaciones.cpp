// The agency's networks page (the fresh flag alternates, the profile index survives reloads and is
// kept within the list) and the posts page (generating, the shared 1080-pixel picture).
#include <QtTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "pantalla_prueba.h"
#include "pantallas/marketing/publicacion_plantilla.h"
#include "pantallas/marketing/publicaciones.h"
#include "pantallas/marketing/redes_agencia.h"
#include "servidor_anuncios.h"
#include "soporte.h"
#include "tema.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/marco.h"
#include "widgets/selectores.h"

namespace {

// Builds one profile shaped like the entries of `perfiles`, with a single network. `listos`
// defaults to 0, which leaves the page without its "redes-listos" control; perfilSeAjusta passes 2
// for "Tres" to make it appear.
Json perfil(const char* nombre, int listos = 0)
{
    return Json{{"nombre", nombre}, {"listos", listos}, {"redes", Json::array({Json{{"nombre", "Instagram"}, {"seguidores", 12345}}})}};
}

// Reads the shown profile from the widget's dynamic property. It returns an empty string while the
// widget doesn't exist, so QTRY_COMPARE can poll it during a load instead of crashing on null.
QString perfilMostrado(PantallaPrueba& p)
{
    QWidget* w = p.control(QStringLiteral("redes-perfil"));
    return w ? w->property("perfil").toString() : QString();
}

// Builds the posts answer: `usadas` against `mes` decides whether another batch may be asked for,
// so (1, 4) leaves the button enabled and (4, 4) disables it. The single post is also the source
// of the text "Encárgalo\n\n#pan" expected in compartirA1080.
Json datosPublicaciones(int usadas, int mes)
{
    return Json{{"usadas", usadas},
                {"mes", mes},
                {"marca", Json{{"color", "#B45309"}, {"nombre", "Luna"}}},
                {"tandas", Json::array({Json{{"fecha", "2026-11-23T10:00:00+01:00"}, {"tema", "Roscón"},
                                             {"publicaciones", Json::array({Json{{"titulo", "Ya huele"}, {"texto", "Encárgalo"},
                                                                                 {"etiquetas", Json::array({"#pan"})}}})}}})}};
}

} // namespace

// Each test owns a PantallaPrueba, scripts the server's answers on it before opening a page by
// name, and ends by checking `soltar()`. Loading is asynchronous, so the first look at a page's
// controls waits with a QTRY macro; a plain lookup is used only once something already waited for
// shows that the page is built.
class PruebaRedesPublicaciones : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Presses alternate with and without "?fresco=1", starting with it; each builds a new loader.
    void actualizarAlterna()
    {
        PantallaPrueba p;
        const Json datos{{"perfiles", Json::array({perfil("Korvela")})}};
        // The query is part of the scripted route, so both forms need an answer. The data is the
        // same in both, which leaves the recorded routes as the only way to tell the presses
        // apart.
        p.servidor().responderApi("GET", QStringLiteral("/equipo/redes"), Guion::json(datos));
        p.servidor().responderApi("GET", QStringLiteral("/equipo/redes?fresco=1"), Guion::json(datos));
        p.abrir(QStringLiteral("RedesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_COMPARE(perfilMostrado(p), QStringLiteral("Korvela"));
        // The cast is unchecked: it holds because the page was opened as "RedesPagina" just above.
        auto* pagina = static_cast<RedesPagina*>(p.pagina());
        // The page's one action: its loader adds no refresh button of its own.
        int refrescos = 0;
        for (QToolButton* b : pagina->findChildren<QToolButton*>())
            refrescos += b->isVisible() && b->toolTip() == QStringLiteral("Actualizar");
        QCOMPARE(refrescos, 1);
        QStringList rutas;
        for (int i = 0; i < 3; ++i) {
            // Only the address is compared afterwards; `antes` is not dereferenced, since the
            // press may have disposed of that loader. The comparison comes straight after click(),
            // with no waiting, so the swap has to happen within the press itself.
            Cargador* antes = pagina->cargador();
            p.control<QToolButton>(QStringLiteral("redes-actualizar"))->click();
            QVERIFY(pagina->cargador() != antes);
            // One request came from opening the page and i + 1 from the presses: 2 when i is 0, 4
            // when i is 2. Waiting for the data as well keeps the next press from landing in the
            // middle of a load.
            QTRY_COMPARE(p.servidor().recibidas().size(), i + 2);
            QTRY_VERIFY(pagina->cargador()->hayDatos());
        }
        for (const Recibida& r : p.servidor().recibidas())
            rutas << r.rutaApi();
        QCOMPARE(rutas, (QStringList{"/equipo/redes", "/equipo/redes?fresco=1", "/equipo/redes", "/equipo/redes?fresco=1"}));
        // With a single profile there is nothing to choose, so the row of chips is not built.
        QVERIFY(!p.control(QStringLiteral("redes-perfiles")));
        QVERIFY(p.soltar());
    }

    // A best post is named by its title, or without one by `publicado` as the server sent it.
    void mejoresSinTitulo()
    {
        PantallaPrueba p;
        Json uno = perfil("Korvela");
        // The three cases are a title, no `titulo` key and a null `titulo`. The last one's
        // `publicado` is not a date at all, so any attempt to parse or reformat it would show in
        // the result.
        uno["mejores"] = Json::array({Json{{"titulo", "Antes y después"}, {"publicado", "2026-11-12"}, {"vistas", 15400}, {"me_gusta", 620}},
                                      Json{{"publicado", "2026-11-10"}, {"vistas", 9100}, {"me_gusta", 300}},
                                      Json{{"titulo", nullptr}, {"publicado", "la semana pasada"}, {"vistas", 12}, {"me_gusta", 1}}});
        p.servidor().responderApi("GET", QStringLiteral("/equipo/redes"), Guion::json(Json{{"perfiles", Json::array({uno})}}));
        p.abrir(QStringLiteral("RedesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_COMPARE(perfilMostrado(p), QStringLiteral("Korvela"));
        QStringList titulos;
        // The rows share one object name, so they are gathered by walking the widgets. The
        // comparison below also fixes their order, which has to be the server's.
        for (QWidget* w : p.controles<QWidget>())
            if (w->objectName() == QLatin1String("redes-mejor"))
                titulos << w->accessibleName();
        QCOMPARE(titulos, (QStringList{"Antes y después", "2026-11-10", "la semana pasada"}));
        // Rows of the list, not cards.
        for (QWidget* w : p.controles<QWidget>())
            if (w->objectName() == QLatin1String("redes-mejor"))
                QVERIFY(w->property("clase").toString().isEmpty());
        // The accessible name is not drawn, so a label must carry the raw date too.
        bool visto = false;
        for (QLabel* l : p.controles<QLabel>())
            visto = visto || l->text() == QStringLiteral("2026-11-10");
        QVERIFY(visto);
        QVERIFY(p.soltar());
    }

    // The third profile chosen, then a reload with two: the second shows and no chip is marked.
    void perfilSeAjusta()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", QStringLiteral("/equipo/redes"),
                                  Guion::json(Json{{"perfiles", Json::array({perfil("Uno"), perfil("Dos"), perfil("Tres", 2)})}}));
        // The fresh answer is one profile shorter, which leaves the chosen index 2 past the end of
        // the list.
        p.servidor().responderApi("GET", QStringLiteral("/equipo/redes?fresco=1"),
                                  Guion::json(Json{{"perfiles", Json::array({perfil("Uno"), perfil("Dos")})}}));
        p.abrir(QStringLiteral("RedesPagina"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<FilaChips>(QStringLiteral("redes-perfiles")));
        QVERIFY(!p.control(QStringLiteral("redes-listos")));
        // Chips are keyed by the profile's index as text, counted from 0: "2" is the third.
        p.control<FilaChips>(QStringLiteral("redes-perfiles"))->chip(QStringLiteral("2"))->click();
        QTRY_COMPARE(perfilMostrado(p), QStringLiteral("Tres"));
        QTRY_VERIFY(p.control(QStringLiteral("redes-listos")));
        p.control<QToolButton>(QStringLiteral("redes-actualizar"))->click();
        QTRY_COMPARE(perfilMostrado(p), QStringLiteral("Dos"));
        // The chosen index stays at 2 and is fitted to the list only for display: with two
        // profiles, index 2 shows profile 1, "Dos". No chip has the key "2" any more, hence the
        // empty value of the row.
        QCOMPARE(static_cast<RedesPagina*>(p.pagina())->indice(), 2);
        QCOMPARE(p.control<FilaChips>(QStringLiteral("redes-perfiles"))->valor(), std::nullopt);
        QVERIFY(p.soltar());
    }

    // No batches left: the button does nothing. A batch asked for a client's account carries it, and
    // the topic is cleared after success.
    void generar()
    {
        PantallaPrueba p;
        // The same route is queued twice and answered in turn: 1 of 4 used when the page opens, 4
        // of 4 when it reloads after generating.
        p.servidor().encolarApi("GET", QStringLiteral("/publicaciones?cuenta=55"), Guion::json(datosPublicaciones(1, 4)));
        p.servidor().encolarApi("GET", QStringLiteral("/publicaciones?cuenta=55"), Guion::json(datosPublicaciones(4, 4)));
        p.servidor().responderApi("POST", QStringLiteral("/publicaciones"), Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("PublicacionesPagina"), Json{{"cuenta", 55}}, PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("publicaciones-generar")));
        auto* boton = p.control<QPushButton>(QStringLiteral("publicaciones-generar"));
        QVERIFY(boton->isEnabled());
        // The surrounding spaces must be gone from the request: " El menú " is sent as "El menú".
        p.control<QPlainTextEdit>(QStringLiteral("publicaciones-tema"))->setPlainText(QStringLiteral(" El menú "));
        boton->click();
        // The second GET is the reload that follows a successful POST, so once it is recorded the
        // POST is too and `first()` has an element to return.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/publicaciones?cuenta=55")).size(), 2);
        // Compared byte by byte: the key order, the account as a number and the unescaped "ú" all
        // count.
        QCOMPARE(p.servidor().recibidasDe("POST", QStringLiteral("/publicaciones")).first().cuerpo, QByteArray(R"({"tema":"El menú","cuenta":55})"));
        // The button is looked up by name again, so the check doesn't depend on `boton` outliving
        // the reload.
        QTRY_VERIFY(!p.control<QPushButton>(QStringLiteral("publicaciones-generar"))->isEnabled());
        QCOMPARE(p.control<QPlainTextEdit>(QStringLiteral("publicaciones-tema"))->toPlainText(), QString());
        QVERIFY(p.soltar());
    }

    // The topic field ends in its dictation button, inside the field's border, not beside it.
    void dictarDentroDelTema()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", QStringLiteral("/publicaciones"), Guion::json(datosPublicaciones(0, 4)));
        p.abrir(QStringLiteral("PublicacionesPagina"), Json::object(), PantallaPrueba::cliente());
        QTRY_VERIFY(p.control(QStringLiteral("publicaciones-tema")));
        QWidget* campo = p.control(QStringLiteral("publicaciones-campo-tema"));
        auto* tema = p.control<QPlainTextEdit>(QStringLiteral("publicaciones-tema"));
        // `campo` may be null if the name isn't found; the guard lets the QVERIFY below report
        // that as a failure instead of a crash.
        auto* dictar = campo ? campo->findChild<BotonDictar*>() : nullptr;
        QVERIFY(campo && dictar && campo->isAncestorOf(tema));
        QTRY_VERIFY(dictar->isVisible());
        // The button's corner is mapped into the field's coordinates first, so the test holds
        // however deeply the button is nested.
        QVERIFY(campo->rect().contains(QRect(dictar->mapTo(campo, QPoint(0, 0)), dictar->size())));
        QVERIFY(p.soltar());
    }

    // The style chips and the photo chip read in order, line by line, however they wrap: the window
    // narrowed and the text size raised with the page open.
    void estilosYFotoEnOrden_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("letra");
        // Three widths by two text sizes give six rows, named like "420 px, 150 %".
        for (int ancho : {1000, 420, 300})
            for (double letra : {1.0, 1.5})
                QTest::addRow("%d px, %d %%", ancho, qRound(letra * 100)) << ancho << letra;
    }
    void estilosYFotoEnOrden()
    {
        QFETCH(int, ancho);
        QFETCH(double, letra);
        // The theme belongs to the whole application, so a size of 1.5 would leak into later rows
        // and tests. The guard also runs when a failed check returns early, and, being declared
        // before `p`, it runs after `p` is destroyed.
        const auto alFinal = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        PantallaPrueba p;
        p.servidor().responderApi("GET", QStringLiteral("/publicaciones"), Guion::json(datosPublicaciones(0, 4)));
        p.abrir(QStringLiteral("PublicacionesPagina"), Json{{"cuenta", nullptr}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("publicacion-foto")));
        p.marco()->resize(ancho, 900);
        aplicarTema(*qApp, temaKorvela(false), letra);
        QCoreApplication::processEvents();
        QWidget* fila = p.control(QStringLiteral("publicacion-estilos"));
        QList<QWidget*> orden;
        for (const char* nombre : {"chip-0", "chip-1", "chip-2"})
            orden << p.control(QString::fromLatin1(nombre), fila);
        orden << p.control(QStringLiteral("publicacion-foto"));
        // geometry() is relative to the parent, so the photo chip has to be a direct child of
        // `fila` for the comparisons below to use one set of coordinates.
        QTRY_VERIFY(orden.last()->isVisible() && orden.last()->parentWidget() == fila);
        // Faults are collected rather than stopping at the first, so one failure message lists
        // every misplaced chip.
        QStringList mal;
        for (int i = 1; i < orden.size(); ++i) {
            const QRect a = orden.at(i - 1)->geometry();
            const QRect b = orden.at(i)->geometry();
            // The next one on the same line to its right, or on a line below.
            if (!((b.top() == a.top() && b.left() > a.right()) || b.top() > a.bottom()))
                mal << QStringLiteral("%1 antes que %2").arg(orden.at(i)->objectName(), orden.at(i - 1)->objectName());
            // QRect::right() is the last column inside the rectangle: in a row 300 wide, a chip
            // ending at column 299 fits and one ending at 300 sticks out.
            if (b.right() >= fila->width())
                mal << orden.at(i)->objectName() + QStringLiteral(" se sale de su fila");
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("; "))));
        QVERIFY(p.soltar());
    }

    // Sharing copies the text and hands over a 1080 × 1080 "publicacion.png" at two card widths.
    void compartirA1080()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", QStringLiteral("/publicaciones"), Guion::json(datosPublicaciones(0, 4)));
        p.abrir(QStringLiteral("PublicacionesPagina"), Json{{"cuenta", nullptr}});
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("publicacion-compartir")));
        auto* tarjeta = p.pagina()->findChild<PublicacionTarjeta*>();
        QVERIFY(tarjeta);
        // The photo is an action chip beside the style chips.
        QCOMPARE(p.control(QStringLiteral("publicacion-foto"))->property("clase").toString(), QStringLiteral("chip"));
        // The text to share is the post's body, a blank line and its tags; the title "Ya huele" is
        // not part of it.
        QCOMPARE(tarjeta->todo(), QStringLiteral("Encárgalo\n\n#pan"));
        for (const int ancho : {340, 220}) {
            // Only the preview changes size; the exported picture must not follow it.
            tarjeta->vista()->setFixedSize(ancho, ancho);
            QTRY_COMPARE(tarjeta->vista()->width(), ancho);
            QCOMPARE(QImage::fromData(tarjeta->imagen()).size(), QSize(1080, 1080));
        }
        p.control<QPushButton>(QStringLiteral("publicacion-compartir"))->click();
        QTRY_COMPARE(p.falsos().sistema.archivos.size(), 1);
        const auto [ruta, texto] = p.falsos().sistema.archivos.first();
        QVERIFY(ruta.endsWith(QStringLiteral("publicacion.png")));
        // The picture is read back from disk, so the file must still exist after it has been
        // handed over.
        QCOMPARE(QImage(ruta).size(), QSize(1080, 1080));
        QCOMPARE(texto, QStringLiteral("Encárgalo\n\n#pan"));
        QCOMPARE(p.falsos().portapapeles.contenido, QStringLiteral("Encárgalo\n\n#pan"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("El texto está copiado: pégalo en la publicación si hace falta.")));
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaRedesPublicaciones)
#include "prueba_redes_publicaciones.moc"
