/*
 * Opens the business hub page against a scripted server and checks the zone card in it, from the
 * route it requests to the text it shows. A test usually goes through abrir(), which scripts the
 * replies and opens the page, then waits for the card's widgets and asks zonas() which queries
 * reached the server. The page driver `p` comes from the shared fixture, so preparar() has to run
 * before a test and soltar() after it. The card fills in asynchronously, which is why its widgets
 * are polled with the QTRY macros.
 */
#include <QtTest>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "api.h"
#include "idioma.h"
#include "pantalla_negocio.h"
#include "pantallas/negocio/negocio.h"
#include "pantallas/negocio/resenas_google.h"
#include "soporte.h"
#include "widgets/tarjetas_web.h"

namespace {

Json zonaComparada()
{
    return json::leer(R"J({"ok":true,"sectores":["peluquería","bar"],"sector":"peluquería","total":41,"radio_km":3,
        "con_web_pct":62,"web_buena_pct":20.5,"nota_media":4.3,"resenas_mediana":37,"mas_resenas_que_pct":null,
        "consejo":"Pide reseñas","yo":{"nota":null,"resenas":12}})J");
}

} // namespace

// The hub's zone card: its queries in the own and agency views, a chosen sector, its silent failure,
// and no reload when the hub reloads.
class PruebaTuZona : public QObject, protected FijacionNegocio {
    Q_OBJECT

    QStringList zonas() const
    {
        // Routes keep their query string, so a test can tell a load with a sector from one
        // without, and the list's size is the number of loads.
        QStringList r;
        for (const Recibida& x : p->servidor().recibidasDe("GET", QStringLiteral("/negocio/zona")))
            r << x.rutaApi();
        return r;
    }
    NegocioPagina* abrir(const Guion& zona, bool propia = true)
    {
        // Both replies are scripted before the page opens, so that its first requests already find
        // them. The agency variant passes account 7 as an argument; the own one passes an empty
        // object.
        p->servidor().responderApi("GET", "/negocio", Guion::json({{"ok", true}, {"disponible", true}, {"webs", Json::array()}}));
        p->servidor().responderApi("GET", "/negocio/zona", zona);
        p->abrir(QStringLiteral("NegocioPagina"), propia ? Json::object() : Json{{"cuenta", 7}},
                 propia ? PantallaPrueba::cliente() : PantallaPrueba::equipo());
        return esperarCarga<NegocioPagina>();
    }

private Q_SLOTS:
    void init() { preparar(); }
    void cleanup()
    {
        // notas() switches the language, so Spanish is restored first: a failed QVERIFY returns
        // from here at once.
        Idioma::poner(QStringLiteral("es"));
        QVERIFY(soltar());
    }

    void rutas()
    {
        QCOMPARE(rutaZona(std::nullopt, std::nullopt), QStringLiteral("/negocio/zona?"));
        // The sector is percent-encoded as UTF-8: í becomes %C3%AD and & becomes %26, since a bare
        // & would start another parameter.
        QCOMPARE(rutaZona(7, QStringLiteral("peluquería & co")), QStringLiteral("/negocio/zona?cuenta=7&sector=peluquer%C3%ADa%20%26%20co"));
        QCOMPARE(sectorVisible(QStringLiteral("peluquería")), QStringLiteral("Peluquería"));
    }

    // Own view: the comparison, three figures, "No es mi sector"; a chosen sector goes encoded; a hub
    // reload does not load the card again.
    void propia()
    {
        NegocioPagina* h = abrir(Guion::json(zonaComparada()));
        QVERIFY(h);
        QTRY_VERIFY(p->control(QStringLiteral("zona-linea")));
        QCOMPARE(p->control<QLabel>(QStringLiteral("zona-linea"))->text(), QStringLiteral("41 negocios de «peluquería» a menos de 3 km, según Google Maps."));
        QCOMPARE(p->control(QStringLiteral("zona-cifras"))->findChildren<Cifra*>().size(), 3);
        // The reload runs to its end and the comparison must be showing before the queries are
        // counted. A single entry in zonas() then shows that the reload sent no second one.
        QCoro::Task<> recarga = h->cargador()->recargar();
        QVERIFY_BIEN(terminar(std::move(recarga)));
        QTRY_VERIFY(p->control(QStringLiteral("zona-linea")));
        QCOMPARE(zonas(), QStringList{"/negocio/zona?"});
        p->control<QPushButton>(QStringLiteral("zona-otro-sector"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("zona-sectores")));
        QDialog* hoja = p->dialogo(QStringLiteral("zona-sectores"));
        // Each sector is a list row, its name read from the left in the body's weight, not a centred bold button.
        auto* fila = hoja->findChild<Tocable*>(QStringLiteral("sector-peluquería"));
        QVERIFY(fila);
        QTRY_VERIFY(fila->isVisible());
        auto* nombre = fila->findChild<QLabel*>(QStringLiteral("titulo"));
        QCOMPARE(nombre->text(), QStringLiteral("Peluquería"));
        QCOMPARE(nombre->font().weight(), QFont::Normal);
        // Adds the width of the words to the label's offset within the row. The label's own width
        // would not do, because a layout may stretch it across the row.
        QVERIFY2(nombre->mapTo(fila, QPoint(0, 0)).x() + nombre->fontMetrics().horizontalAdvance(nombre->text()) < fila->width() / 2,
                 "the sector's name starts at the row's left");
        QVERIFY(hoja->findChildren<QPushButton*>().isEmpty());
        fila->tocar();
        QTRY_COMPARE(zonas().size(), 2);
        QCOMPARE(zonas().last(), QStringLiteral("/negocio/zona?sector=peluquer%C3%ADa"));
    }

    // Agency view: the account in the query, no "No es mi sector"; the question still offers "Elegir".
    void agencia()
    {
        // Both `sin_sector` and `pocos` are set, and the title expected below is the one about too
        // few businesses: `pocos` decides the wording.
        QVERIFY(abrir(Guion::json(json::leer(R"({"ok":true,"sin_sector":true,"pocos":true,"sectores":["bar"]})")), false));
        QTRY_VERIFY(p->control(QStringLiteral("zona-pregunta")));
        QCOMPARE(zonas(), QStringList{"/negocio/zona?cuenta=7"});
        QCOMPARE(p->control<QLabel>(QStringLiteral("titulo"), p->control(QStringLiteral("zona-pregunta")))->text(),
                 QStringLiteral("Aún tenemos pocos negocios como el tuyo en tu zona"));
        p->control<QPushButton>(QStringLiteral("zona-elegir"))->click();
        QTRY_VERIFY(p->dialogo(QStringLiteral("zona-sectores")));
        p->dialogo(QStringLiteral("zona-sectores"))->findChild<Tocable*>(QStringLiteral("sector-bar"))->tocar();
        QTRY_COMPARE(zonas().size(), 2);
        QCOMPARE(zonas().last(), QStringLiteral("/negocio/zona?cuenta=7&sector=bar"));
    }

    // The two ratings as sent, the point made a comma except in English; no caption without one's own.
    void notas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Json>("media");
        QTest::addColumn<Json>("mia");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("pie");
        // Neither decimal may be lost: 4.25 reads 4,25, not a rounded figure.
        QTest::newRow("two decimals") << "es" << Json(4.25) << Json(4.75) << "★ 4,25" << "la tuya: 4,75";
        QTest::newRow("Catalan") << "ca" << Json(4.3) << Json(4.05) << "★ 4,3" << "la teva: 4,05";
        QTest::newRow("English") << "en" << Json(4.25) << Json(4.75) << "★ 4.25" << "yours: 4.75";
        // A whole rating gets no decimals (4, not 4,0), and a null own rating leaves the caption
        // empty.
        QTest::newRow("whole") << "es" << Json(4) << Json(nullptr) << "★ 4" << "";
        QTest::newRow("no average") << "es" << Json(nullptr) << Json(3.5) << "—" << "la tuya: 3,5";
    }
    void notas()
    {
        QFETCH(QString, idioma);
        QFETCH(Json, media);
        QFETCH(Json, mia);
        QFETCH(QString, valor);
        QFETCH(QString, pie);
        Idioma::poner(idioma);
        Json zona = zonaComparada();
        zona["nota_media"] = media;
        zona["yo"]["nota"] = mia;
        QVERIFY(abrir(Guion::json(zona)));
        QTRY_VERIFY(p->control(QStringLiteral("zona-cifras")));
        const QList<Cifra*> cifras = p->control(QStringLiteral("zona-cifras"))->findChildren<Cifra*>();
        QCOMPARE(cifras.size(), 3);
        // Label, value and caption, in the order the figure holds them.
        QStringList textos;
        // Direct children only, so that widgets nested deeper do not shift the positions. A child
        // that is not a label is read by its accessible name.
        for (QWidget* w : cifras.at(1)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            textos << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : w->accessibleName());
        // Past the end value() gives an empty string, so a missing value fails the comparison
        // instead of reading out of range. An absent caption equals an empty one.
        QCOMPARE(textos.value(1), valor);
        QCOMPARE(textos.value(2), pie);
    }

    // A failure or `ok` false takes no room and says nothing.
    void fallo_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("ok falso") << 200;
        QTest::newRow("error") << 500;
    }
    void fallo()
    {
        QFETCH(int, estado);
        QVERIFY(abrir(Guion::json({{"ok", false}}, estado)));
        // An absence cannot be waited for, so the query is seen first and the event loop then
        // turns five times, giving the reply time to be handled before the card is looked for.
        QTRY_COMPARE(zonas().size(), 1);
        QVERIFY(darVueltas(5));
        QVERIFY(!p->control(QStringLiteral("negocio-zona")));
        QVERIFY(p->aviso().isEmpty());
    }
};

QTEST_MAIN(PruebaTuZona)
#include "prueba_tu_zona.moc"
