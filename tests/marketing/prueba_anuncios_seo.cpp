// The "Anuncios" and "SEO" tabs against the test server: one load at creation, decisions, the team's
// form, the downloaded ad's name, a tab removed mid-load, the Search Console sections and the word list
// that comes back after a refusal.
#include <QtTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "idioma.h"
#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "servidor_anuncios.h"
#include "soporte.h"
#include "widgets/campos.h"
#include "widgets/texto.h"

using pruebas_anuncios::kRutaAnuncios;
using pruebas_anuncios::kRutaSeo;

namespace {

// A missing label gives an empty string, so the comparison that uses it fails with a readable
// mismatch instead of dereferencing null.
QString textoDeLabel(QLabel* l) { return l ? l->text() : QString(); }

// The pedir-texto dialog: types `texto` and presses its button (or cancels).
void responderTexto(PantallaPrueba& p, const QString& texto, bool aceptar = true)
{
    // The dialog opens from the event loop, so it has to be waited for. On a timeout the macro
    // marks the test as failed but returns from this helper alone; the calling test carries on
    // with its next line.
    QTRY_VERIFY(p.dialogo(QStringLiteral("pedir-texto")));
    QDialog* d = p.dialogo(QStringLiteral("pedir-texto"));
    // The field is called "campo" whether it holds one line or several. findChild also filters by
    // type, so the wrong type gives null and the other branch gets its turn.
    if (auto* l = d->findChild<QLineEdit*>(QStringLiteral("campo")))
        l->setText(texto);
    else if (auto* e = d->findChild<QPlainTextEdit*>(QStringLiteral("campo")))
        e->setPlainText(texto);
    // Ending the dialog through accept() or reject() keeps the helper independent of the names and
    // captions of its buttons. The text has to be set before this point.
    if (aceptar)
        d->accept();
    else
        d->reject();
}

// Reads what the dialog holds at this moment. It does not wait, so callers poll it with
// QTRY_COMPARE, and the "<sin diálogo>" marker matches none of the expected texts, which keeps the
// polling going until the dialog is up.
QString campoDialogo(PantallaPrueba& p)
{
    QDialog* d = p.dialogo(QStringLiteral("pedir-texto"));
    if (!d)
        return QStringLiteral("<sin diálogo>");
    if (auto* e = d->findChild<QPlainTextEdit*>(QStringLiteral("campo")))
        return e->toPlainText();
    if (auto* l = d->findChild<QLineEdit*>(QStringLiteral("campo")))
        return l->text();
    // Empty rather than the marker, so a failure message tells a dialog without the field apart
    // from no dialog at all.
    return {};
}

} // namespace

// Tests that open a screen build their own PantallaPrueba and script its replies before abrir(),
// because the tab asks for its data as soon as it is created. What they share is the pages
// registered in initTestCase() and the application language, which tarjetasGoogle() changes and
// puts back.
class PruebaAnunciosSeo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the two page names exist by the time a
    // test opens them.
    void initTestCase()
    {
        // The factory ignores both Json arguments and fixes service 101, which is why the tests
        // can open the page with an empty object. The tab ends up inside the host page, where
        // tabQuitadaDuranteLaCarga() looks it up.
        registrarPagina(QStringLiteral("PruebaAnunciosTab"), [](Api* api, const Json&, const Json&) -> Pagina* {
            return new pruebas_anuncios::HuespedTab(new AnunciosServicio(api, 101));
        });
        registrarPagina(QStringLiteral("PruebaSeoTab"), [](Api* api, const Json&, const Json&) -> Pagina* {
            return new pruebas_anuncios::HuespedTab(new SeoServicio(api, 101));
        });
    }

    // One load at creation; a raw platform key shows as sent; "Pedir cambios" with a blank text sends
    // nothing; "Aprobar" posts at once and reloads once.
    void decidirAnuncio()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaAnuncios, Guion::json(pruebas_anuncios::anuncios(false)));
        p.servidor().responderApi("POST", kRutaAnuncios + QStringLiteral("/7/decidir"), Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("PruebaAnunciosTab"));
        // The approve button is the sign that the reply has been applied. The request count and
        // the absence checks below mean something only after it: on a tab still loading, the
        // missing controls would be missing anyway.
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("anuncio-aprobar-7")));
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaAnuncios).size(), 1);
        QVERIFY(!p.control(QStringLiteral("anuncio-aprobar-8")));
        QVERIFY(!p.control(QStringLiteral("anuncios-equipo")));
        QStringList lineas;
        for (QLabel* l : p.controles<QLabel>())
            if (l->objectName() == QLatin1String("anuncio-linea"))
                lineas << l->text();
        // Comparing the whole list fixes the number of ads and their order as well as the texts.
        QCOMPARE(lineas, (QStringList{QStringLiteral("Instagram y Facebook · Espera tu visto bueno"), QStringLiteral("tiktok · Con cambios pedidos")}));

        p.control<QPushButton>(QStringLiteral("anuncio-cambios-7"))->click();
        responderTexto(p, QStringLiteral("   "));
        // A POST still on its way would not be counted yet, so the check that nothing was sent has
        // to come after this wait.
        QVERIFY(p.entorno().esperarCalma());
        QVERIFY(p.servidor().recibidasDe("POST", kRutaAnuncios + QStringLiteral("/7/decidir")).isEmpty());

        p.control<QPushButton>(QStringLiteral("anuncio-aprobar-7"))->click();
        // The second GET is the reload that follows the decision. Once it is counted the POST has
        // already arrived, so first() below has an element to return.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaAnuncios).size(), 2);
        // The body is compared byte by byte: an approval carries "que" and no text field.
        QCOMPARE(p.servidor().recibidasDe("POST", kRutaAnuncios + QStringLiteral("/7/decidir")).first().cuerpo, QByteArray(R"({"que":"aprobar"})"));
        QVERIFY(p.avisos().contains(QStringLiteral("Hecho.")));
        QVERIFY(p.soltar());
    }

    // The team's figures form: numbers read as typed, the page closes with true and the tab reloads;
    // a failed save keeps the form and reloads nothing.
    void formularioCifras()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaAnuncios, Guion::json(pruebas_anuncios::anuncios(true)));
        // Queued replies are used up in order, one per request: the first save gets the 422 and
        // the second gets the success. The GET above is scripted with responderApi instead, whose
        // reply serves both the first load and the reload.
        p.servidor().encolarApi("POST", kRutaAnuncios + QStringLiteral("/cifras"), Guion::json(Json{{"ok", false}, {"message", "Mes cerrado"}}, 422));
        p.servidor().encolarApi("POST", kRutaAnuncios + QStringLiteral("/cifras"), Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("PruebaAnunciosTab"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("anuncios-cifras-equipo")));
        p.control<QPushButton>(QStringLiteral("anuncios-cifras-equipo"))->click();
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("cifras-gasto")));
        // The month comes prefilled with the current one, so the expected value is worked out when
        // the test runs.
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("cifras-mes"))->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        // A comma works as the decimal separator: "12,5" has to reach the server as the number
        // 12.5, not as a string.
        p.control<QLineEdit>(QStringLiteral("cifras-gasto"))->setText(QStringLiteral("12,5"));
        // Clicks are whole numbers and the fraction is cut, not rounded: "7,9" is sent as 7, where
        // rounding would give 8.
        p.control<QLineEdit>(QStringLiteral("cifras-clics"))->setText(QStringLiteral("7,9"));
        p.control<QPushButton>(QStringLiteral("cifras-guardar"))->click();
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Mes cerrado")));
        // The amount is still there after the refusal, so the second click sends the same figures
        // without typing them again.
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("cifras-gasto"))->text(), QStringLiteral("12,5"));
        p.control<QPushButton>(QStringLiteral("cifras-guardar"))->click();
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaAnuncios).size(), 2);
        // Two saves were posted; last() picks the accepted one.
        const Json cuerpo = p.servidor().recibidasDe("POST", kRutaAnuncios + QStringLiteral("/cifras")).last().json();
        QCOMPARE(json::texto(cuerpo, "plataforma"), QStringLiteral("meta"));
        QCOMPARE(json::en(cuerpo, "gasto"), Json(12.5));
        QCOMPARE(json::en(cuerpo, "clics"), Json(7));
        // Impressions were left blank and travel as an explicit null, so the key must be present
        // as well as null. Sales were not filled in either, yet that key is left out of the body.
        QVERIFY(json::en(cuerpo, "impresiones").is_null() && cuerpo.contains("impresiones"));
        QVERIFY(!cuerpo.contains("ventas"));
        // With the form closed, the page on top is the tab's own page again.
        QTRY_VERIFY(p.arriba() == p.pagina());
        QVERIFY(p.soltar());
    }

    // Both team forms label their fields as the app's other forms do, inside the field, in the same
    // small type as the label over the platform drop-down.
    void etiquetasDeLosFormularios_data()
    {
        // A row names the button that opens the form, the drop-down whose label serves as the
        // reference, and the fields whose labels must match it.
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("desplegable");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("cifras") << QStringLiteral("anuncios-cifras-equipo") << QStringLiteral("cifras-plataforma")
                                << QStringList{"cifras-mes", "cifras-gasto", "cifras-impresiones", "cifras-clics",
                                               "cifras-contactos", "cifras-ventas", "cifras-notas"};
        QTest::newRow("anuncio") << QStringLiteral("anuncios-subir") << QStringLiteral("anuncio-plataforma") << QStringList{"anuncio-titulo", "anuncio-texto"};
    }
    void etiquetasDeLosFormularios()
    {
        QFETCH(QString, boton);
        QFETCH(QString, desplegable);
        QFETCH(QStringList, campos);
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaAnuncios, Guion::json(pruebas_anuncios::anuncios(true)));
        p.abrir(QStringLiteral("PruebaAnunciosTab"), Json::object(), PantallaPrueba::equipo());
        QTRY_VERIFY(p.control<QPushButton>(boton));
        p.control<QPushButton>(boton)->click();
        // The form is a page of its own above the tab. Searching before it is on top would look
        // for the fields in the wrong page.
        QTRY_VERIFY(p.arriba() != p.pagina());
        QLabel* plataforma = nullptr;
        // The assignment inside the condition is intended: it runs again on every retry and leaves
        // the pointer ready for the loop. The label's name is built from the drop-down's, for
        // example "etiqueta-cifras-plataforma".
        QTRY_VERIFY((plataforma = p.arriba()->findChild<QLabel*>(QStringLiteral("etiqueta-") + desplegable)));
        for (const QString& nombre : campos) {
            QWidget* campo = p.arriba()->findChild<QWidget*>(nombre);
            // The field's name goes with the failure, since otherwise the loop would not show
            // which field was at fault.
            QVERIFY2(campo, qPrintable(nombre));
            QLabel* etiqueta = etiquetaDe(campo);
            // A label that merely sits next to the field would have the right text and style too;
            // being a descendant of the field is what proves it is drawn inside.
            QVERIFY2(etiqueta && campo->isAncestorOf(etiqueta), qPrintable(nombre));
            // The same "clase" does not by itself guarantee the same final font, so the property
            // and the resulting font are both compared.
            QCOMPARE(etiqueta->property("clase"), plataforma->property("clase"));
            QCOMPARE(etiqueta->font(), plataforma->font());
        }
        QVERIFY(p.soltar());
    }

    // Without an extension no program can open the file: it opens as "anuncio.png".
    void anuncioConExtension()
    {
        const QByteArray png = pruebas_anuncios::pngDePrueba();
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaAnuncios, Guion::json(pruebas_anuncios::anuncios(false)));
        // Neither the path nor the generic content type hints at an image, so the ".png" expected
        // below cannot be taken from them.
        p.servidor().responderApi("GET", QStringLiteral("/archivos/97"), Guion::crudo(png, 200, "application/octet-stream"));
        p.abrir(QStringLiteral("PruebaAnunciosTab"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("anuncio-ver-7")));
        p.control<QPushButton>(QStringLiteral("anuncio-ver-7"))->click();
        // The fake system records what would be opened. Opening waits for the download, hence the
        // retry; only the file name is checked, not its folder.
        QTRY_COMPARE(p.falsos().sistema.abiertos.size(), 1);
        QCOMPARE(p.falsos().sistema.abiertos.first().fileName(), QStringLiteral("anuncio.png"));
        QVERIFY(p.soltar());
    }

    // A tab taken away while its load hangs applies nothing and does not crash.
    void tabQuitadaDuranteLaCarga()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaAnuncios, Guion::json(pruebas_anuncios::anuncios(false)).retenida());
        p.servidor().responderApi("GET", kRutaSeo, Guion::json(pruebas_anuncios::seo("search_console")).retenida());
        p.abrir(QStringLiteral("PruebaAnunciosTab"));
        // Once the reply is held the request has reached the server, so the delete below really
        // happens in the middle of the load.
        QTRY_COMPARE(p.servidor().retenidas(), 1);
        auto* anuncios = p.pagina()->findChild<AnunciosServicio*>();
        QVERIFY(anuncios);
        // Destroying a QObject removes it from its parent, so the host page stays alive and will
        // not delete the tab a second time.
        delete anuncios;
        // Released after the delete, so the reply arrives when its requester is gone. The wait
        // that follows gives it time to be delivered.
        p.servidor().soltar();
        QVERIFY(p.entorno().esperarCalma());
        QVERIFY(p.sueltos().isEmpty());
        QVERIFY(p.soltar());
    }

    // A failed reload keeps what is shown.
    void recargaFallidaConserva()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaSeo, Guion::json(pruebas_anuncios::seo("search_console")));
        p.servidor().responderApi("POST", kRutaSeo + QStringLiteral("/palabras"), Guion::json(Json{{"ok", true}}));
        p.abrir(QStringLiteral("PruebaSeoTab"));
        QTRY_VERIFY(p.control(QStringLiteral("seo-cifras")));
        // Replaces the earlier reply for this route. It must come after the first load is on
        // screen, so that the 500 falls on the reload.
        p.servidor().responderApi("GET", kRutaSeo, Guion::json(Json{{"message", "Caído"}}, 500));
        // Saving the word list is just the way to provoke a reload: the accepted POST is followed
        // by a second GET.
        p.control<QPushButton>(QStringLiteral("seo-cambiar"))->click();
        responderTexto(p, QStringLiteral("pan"));
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaSeo).size(), 2);
        // The GET is counted when the request arrives, before the tab has dealt with the 500, so
        // the checks need this wait to see the result.
        QVERIFY(p.entorno().esperarCalma());
        QVERIFY(p.control(QStringLiteral("seo-cifras")));
        QVERIFY(!p.control(QStringLiteral("seo-fallo")));
        QVERIFY(p.soltar());
    }

    // The totals, the "no data" hint and the searches only come from Search Console; the access card
    // copies its address.
    void seccionesDeSearchConsole_data()
    {
        QTest::addColumn<QString>("fuente");
        QTest::newRow("search console") << "search_console";
        QTest::newRow("medición propia") << "propia";
    }
    void seccionesDeSearchConsole()
    {
        QFETCH(QString, fuente);
        const bool oficial = fuente == QLatin1String("search_console");
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaSeo, Guion::json(pruebas_anuncios::seo(qPrintable(fuente))));
        p.abrir(QStringLiteral("PruebaSeoTab"));
        // The access card appears with both sources, which makes it a fit signal that loading is
        // over before checking what must be missing.
        QTRY_VERIFY(p.control(QStringLiteral("seo-dar-acceso")));
        // Comparing presence with the flag covers both rows: the section must exist for
        // "search_console" and must not for "propia".
        QCOMPARE(p.control(QStringLiteral("seo-cifras")) != nullptr, oficial);
        QCOMPARE(p.control(QStringLiteral("seo-busquedas")) != nullptr, oficial);
        QCOMPARE(p.control(QStringLiteral("seo-pista-sin-datos")) != nullptr, oficial);
        QCOMPARE(textoDeLabel(p.control<QLabel>(QStringLiteral("seo-posicion"))), QStringLiteral("—"));
        p.control<QToolButton>(QStringLiteral("seo-copiar-correo"))->click();
        QCOMPARE(p.falsos().portapapeles.contenido, QStringLiteral("lectura@korvela.es"));
        QTRY_COMPARE(p.aviso(), QStringLiteral("Correo copiado."));
        QVERIFY(p.soltar());
    }

    // The Search Console period reads as days when the server sends days, with times only when it
    // sends moments.
    void lineaDelPeriodo_data()
    {
        QTest::addColumn<Json>("periodo");
        QTest::addColumn<QString>("linea");
        // The year is dropped and the order turned round: "2026-11-16" reads "16/11".
        QTest::newRow("días") << Json{{"desde", "2026-11-16"}, {"hasta", "2026-12-13"}}
                              << "Datos oficiales de Google Search Console del 16/11 al 13/12. Se actualiza cada lunes.";
        // Both ways of writing a moment are accepted, with a space or with "T"; seconds are
        // dropped, so "18:05:00" reads "18:05".
        QTest::newRow("momentos") << Json{{"desde", "2026-11-16 09:30"}, {"hasta", "2026-12-13T18:05:00"}}
                                  << "Datos oficiales de Google Search Console del 16/11 09:30 al 13/12 18:05. Se actualiza cada lunes.";
        // The two ends are formatted separately: the time in the second does not add one to the
        // first.
        QTest::newRow("un día y un momento") << Json{{"desde", "2026-11-16"}, {"hasta", "2026-12-13 18:05"}}
                                             << "Datos oficiales de Google Search Console del 16/11 al 13/12 18:05. Se actualiza cada lunes.";
    }
    void lineaDelPeriodo()
    {
        QFETCH(Json, periodo);
        QFETCH(QString, linea);
        Json datos = pruebas_anuncios::seo("search_console");
        // Only the period changes from the base data, so a difference between rows can come from
        // nothing else.
        datos["periodo"] = periodo;
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaSeo, Guion::json(datos));
        p.abrir(QStringLiteral("PruebaSeoTab"));
        QTRY_VERIFY(p.control(QStringLiteral("seo-fuente")));
        QCOMPARE(textoDeLabel(p.control<QLabel>(QStringLiteral("seo-fuente"))), linea);
        QVERIFY(p.soltar());
    }

    // The cards alone: figures grouped by language, "—" without a position; no address, no copy row.
    void tarjetasGoogle()
    {
        // The language is global to the process and decides the thousands separator: in English
        // 12345 reads "12,345".
        Idioma::poner(QStringLiteral("en"));
        CifrasGoogle cifras(Json{{"impresiones", 12345}, {"clics", 7}});
        QStringList textos;
        for (QLabel* l : cifras.findChildren<QLabel*>())
            textos << l->text();
        // Restored before the first check on purpose: a failing QVERIFY returns at once and would
        // leave the later tests running in English.
        Idioma::poner(QStringLiteral("es"));
        QVERIFY2(textos.contains(QStringLiteral("12,345")) && textos.contains(QStringLiteral("—")), qPrintable(textos.join('|')));
        // The braces matter: with parentheses, sin(QString()) would declare a function instead of
        // a widget.
        DarAccesoSearchConsole sin{QString()};
        QCOMPARE(sin.findChildren<QLabel*>(QStringLiteral("seo-paso")).size(), 4);
        QVERIFY(sin.findChildren<QLabel*>(QStringLiteral("seo-paso")).first()->text().startsWith(QStringLiteral("1. Entra en https://")));
        QVERIFY(!sin.findChild<QToolButton*>(QStringLiteral("seo-copiar-correo")));
    }

    // A refused list opens the dialog again with what was typed; the body is the text as typed.
    void palabrasRechazadasVuelven()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaSeo, Guion::json(pruebas_anuncios::seo("propia")));
        p.servidor().encolarApi("POST", kRutaSeo + QStringLiteral("/palabras"), Guion::json(Json{{"ok", false}, {"message", "Demasiadas"}}, 422));
        p.servidor().encolarApi("POST", kRutaSeo + QStringLiteral("/palabras"), Guion::json(Json{{"ok", true}, {"message", "Listas."}}));
        p.abrir(QStringLiteral("PruebaSeoTab"));
        QTRY_VERIFY(p.control<QPushButton>(QStringLiteral("seo-cambiar")));
        p.control<QPushButton>(QStringLiteral("seo-cambiar"))->click();
        // The dialog starts from the list that was loaded.
        QTRY_COMPARE(campoDialogo(p), QStringLiteral("pan valencia"));
        responderTexto(p, QStringLiteral("pan valencia\nroscón"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Demasiadas")));
        // The typed text is the same before and after the refusal, so the notice is awaited first;
        // without it, this check could not tell the reopened dialog from the earlier one.
        QTRY_COMPARE(campoDialogo(p), QStringLiteral("pan valencia\nroscón"));
        responderTexto(p, QStringLiteral("pan"));
        QTRY_VERIFY(p.avisos().contains(QStringLiteral("Listas.")));
        const QList<Recibida> envios = p.servidor().recibidasDe("POST", kRutaSeo + QStringLiteral("/palabras"));
        QCOMPARE(envios.size(), 2);
        // In the raw string \n is a backslash and an n, the JSON escape for the typed line break.
        // The comparison also fixes the key order and that the domain travels with the words.
        QCOMPARE(envios.first().cuerpo, QByteArray(R"({"palabras":"pan valencia\nroscón","dominio":"pan.es"})"));
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaSeo).size(), 2);
        QVERIFY(p.soltar());
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included after the class;
// without it the meta-object would be undefined at link time.
QTEST_MAIN(PruebaAnunciosSeo)
#include "prueba_anuncios_seo.moc"
