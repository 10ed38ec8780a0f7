// The data-protection documents against ServidorPrueba: who may accept, the tick enabling the button,
// the acceptance reloading into the accepted card, copying and sharing the privacy text, publishing
// without a reload, and the page closed while its write hangs.
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "datos_prueba.h"
#include "pantalla_prueba.h"
#include "pantalla_servicio.h"
#include "pantallas/peticion/proteccion.h"
#include "soporte.h"
#include "widgets/texto.h"

namespace {

// Builds the answer for a user who can accept and has not yet done so. Each extra pair replaces a
// key or adds it, so {"disponible", false} changes only that field, while "aceptado" and
// "privacidad" exist only when a test passes them.
Json documentos(std::initializer_list<std::pair<const char*, Json>> extra = {})
{
    Json d = objeto({{"ok", true},
                     {"secciones", Json::array({objeto({{"titulo", "Objeto"}, {"parrafos", Json::array({"Tratamos datos."})}})})},
                     {"disponible", true},
                     {"puede_aceptar", true}});
    for (const auto& [k, v] : extra)
        d[k] = v;
    return d;
}

} // namespace

// Each test scripts the document's answer, opens the page and waits for a control to appear before
// checking which others are present or absent. Writes are scripted separately, and the requests
// recorded by the server show what was sent and how often the page loaded.
class PruebaProteccion : public QObject {
    Q_OBJECT
    std::unique_ptr<PantallaPrueba> p;

    // Number of times the page has asked for its document. The cast gives QCOMPARE two operands of
    // the same type, int.
    int cargas() const { return static_cast<int>(p->servidor().recibidasDe("GET", QStringLiteral("/proteccion-datos")).size()); }
    // The answer is set before opening because the page requests it on its own. This does not wait
    // for the load, so callers retry on a control first.
    void abrir(const Json& d)
    {
        p->servidor().responderApi("GET", "/proteccion-datos", Guion::json(d));
        p->abrir(QStringLiteral("ProteccionPagina"));
    }

private Q_SLOTS:
    void init() { p = std::make_unique<PantallaPrueba>(); }
    void cleanup() { soltarPantalla(p); }

    void quienPuedeAceptar_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("titular");
        QTest::newRow("puede") << documentos() << true << false;
        // Only a real boolean grants acceptance: the string "true" hides the tick and shows the
        // account-holder notice instead.
        QTest::newRow("no es titular") << documentos({{"puede_aceptar", "true"}}) << false << true;
        // An unavailable document shows neither the tick nor the notice, even though the user
        // could accept it.
        QTest::newRow("no disponible") << documentos({{"disponible", false}}) << false << false;
        // An existing acceptance removes the tick although "puede_aceptar" is still true.
        QTest::newRow("ya aceptado") << documentos({{"aceptado", objeto({{"fecha", "2026-11-03T10:00:00+01:00"}})}}) << false << false;
    }
    void quienPuedeAceptar()
    {
        QFETCH(Json, datos);
        abrir(datos);
        // The contract is shown in every case, so waiting for it proves the page has loaded.
        // Without that, the checks for missing controls could pass on a page still empty.
        QTRY_VERIFY(p->control(QStringLiteral("proteccion-contrato")));
        QTEST(p->control(QStringLiteral("proteccion-tick")) != nullptr, "tick");
        QTEST(p->control(QStringLiteral("proteccion-titular")) != nullptr, "titular");
        QCOMPARE(p->control(QStringLiteral("proteccion-aceptado")) != nullptr, json::en(datos, "aceptado").is_object());
    }

    void aceptarRecargaAlCartelDeAceptado()
    {
        // An empty array in place of the privacy object must be handled as having no privacy data.
        abrir(documentos({{"privacidad", Json::array()}}));
        QTRY_VERIFY(p->control<QCheckBox>(QStringLiteral("proteccion-tick")));
        auto* boton = p->control<QPushButton>(QStringLiteral("proteccion-aceptar"));
        QVERIFY(!boton->isEnabled());
        p->control<QCheckBox>(QStringLiteral("proteccion-tick"))->click();
        QVERIFY(boton->isEnabled());
        // No privacy map: no "para", the warning, and an empty text to copy.
        QCOMPARE(p->control<Texto>(QStringLiteral("privacidad-preparado"))->text(),
                 QStringLiteral("Lo hemos preparado con tus datos. Revísalo antes de publicarlo."));
        QVERIFY(p->control(QStringLiteral("privacidad-faltan")));

        p->servidor().responderApi("POST", "/proteccion-datos/aceptar", Guion::json(objeto({{"ok", true}})));
        // The second document is scripted before the click, because accepting makes the page load
        // again and that load has to find the accepted version.
        p->servidor().responderApi("GET", "/proteccion-datos",
                                   Guion::json(documentos({{"aceptado", objeto({{"fecha", "2026-11-03T10:00:00+01:00"}})}})));
        boton->click();
        QTRY_VERIFY(p->control(QStringLiteral("proteccion-aceptado")));
        QCOMPARE(p->aviso(), QStringLiteral("Aceptado. Te hemos mandado una copia por correo."));
        // The acceptance carries no data of its own, just an empty object.
        QCOMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/proteccion-datos/aceptar")).first().cuerpo, QByteArray("{}"));
        QVERIFY(!p->control(QStringLiteral("proteccion-tick")));
        const QString linea = p->control<Texto>(QStringLiteral("aceptado-linea"))->text();
        // The acceptance has a date but no name, so the sentence must go without its " por " part.
        // The date itself is not compared, only the text around it.
        QVERIFY2(linea.startsWith(QLatin1String("El ")) && linea.endsWith(QLatin1String(". Tienes la copia en tu correo."))
                     && !linea.contains(QLatin1String(" por ")),
                 qPrintable(linea));
    }

    void copiarCompartirYPublicar()
    {
        abrir(documentos({{"privacidad", objeto({{"dominio", "bar.es"}, {"completo", true}, {"texto", "Responsable: Bar."}})}}));
        QTRY_VERIFY(p->control<QPushButton>(QStringLiteral("privacidad-copiar")));
        // With "completo" true the warning about missing data is not shown.
        QVERIFY(!p->control(QStringLiteral("privacidad-faltan")));
        p->control<QPushButton>(QStringLiteral("privacidad-copiar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Copiado."));
        QCOMPARE(p->falsos().portapapeles.contenido, QStringLiteral("Responsable: Bar."));
        p->control<QPushButton>(QStringLiteral("privacidad-compartir"))->click();
        QTRY_COMPARE(p->falsos().sistema.textos.size(), 1);
        // Sharing passes the same text as copying, with the title as the second value of the pair.
        QCOMPARE(p->falsos().sistema.textos.first(), qMakePair(QStringLiteral("Responsable: Bar."), QStringLiteral("Política de privacidad")));
        p->servidor().responderApi("POST", "/proteccion-datos/publicar", Guion::json(objeto({{"ok", true}})));
        p->control<QPushButton>(QStringLiteral("privacidad-publicar"))->click();
        QTRY_COMPARE(p->aviso(), QStringLiteral("Pedido: lo publicamos en tu web y te avisamos."));
        // Still the one load made on opening: publishing only shows its notice. It is checked
        // after that notice so the write has already been handled.
        QCOMPARE(cargas(), 1);
    }

    void cerradaMientrasAcepta()
    {
        abrir(documentos());
        QTRY_VERIFY(p->control<QCheckBox>(QStringLiteral("proteccion-tick")));
        p->servidor().responderApi("POST", "/proteccion-datos/aceptar", Guion::colgado());
        // The accept button stays disabled until the box is ticked, so this click has to come
        // first.
        p->control<QCheckBox>(QStringLiteral("proteccion-tick"))->click();
        p->control<QPushButton>(QStringLiteral("proteccion-aceptar"))->click();
        // Wait until the server has the request, so that the page is closed with the write under
        // way and not before it started.
        QTRY_COMPARE(p->servidor().recibidasDe("POST", QStringLiteral("/proteccion-datos/aceptar")).size(), 1);
        QVERIFY(p->cerrar());
    }
};

// Provides main for this test program, which runs separately from the other tests.
QTEST_MAIN(PruebaProteccion)
#include "prueba_proteccion.moc"
