// "Trimestre para la gestoría" against the test server: the quarter query from the drop-down, the
// warnings, the ZIP shared or opened through a recording device, and a page closed while its
// download hangs.
#include <QtTest>
#include <QComboBox>

#include "libros_prueba.h"
#include "pantallas/pagos/trimestre.h"

namespace {

// The list's first entry is the quarter shown and the third is from another year, which
// elegirTrimestre relies on. Of the two warning counters one is 2 and the other 0, so exactly one
// warning is due.
Json datosTrimestre(const Json& extra = Json::object())
{
    const Json d = Json::parse(R"j({
      "ok": true, "anio": 2026, "t": 4, "texto": "4.º trimestre de 2026",
      "lista": [
        {"anio": 2026, "t": 4, "texto": "4.º trimestre de 2026"},
        {"anio": 2026, "t": 3, "texto": "3.er trimestre de 2026"},
        {"anio": 2025, "t": 1, "texto": "1.er trimestre de 2025"}
      ],
      "totales": {"ingresos_base": 1000, "gastos_sin_ticket": 2, "cobros_sin_factura": 0},
      "zip": "/equipo/trimestre/zip/2026-4",
      "archivo": "korvela-2026-T4.zip"
    })j");
    return con(d, extra);
}

} // namespace

class PruebaTrimestre : public QObject {
    Q_OBJECT
    PantallaPagos s;
    TrimestrePagina* pagina = nullptr;
    // Records what the page hands to the device for sharing or opening, and can be told to fail
    // through fallo.
    std::shared_ptr<DispositivoGrabador> grabador;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    void abrir(const Json& datos = datosTrimestre())
    {
        s.servidor().responderApi("GET", "/equipo/trimestre", Guion::json(datos));
        pagina = s.encima(new TrimestrePagina(s.api()));
        // The loader is checked for null on every try, so the wait also holds if the page has none
        // yet. Running out of time only warns; the test's own checks then fail.
        if (!QTest::qWaitFor([this] { return pagina->cargador() && pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("el trimestre no cargó");
    }

private Q_SLOTS:
    void init()
    {
        s.preparar();
        // The recorder is set up on the prepared screen, so it comes second here and is let go
        // first in cleanup.
        grabador = conGrabador(s);
    }
    void cleanup()
    {
        grabador.reset();
        s.soltar();
    }

    // First without a query, on the server's quarter; another quarter asks with its year and number.
    void elegirTrimestre()
    {
        abrir();
        QCOMPARE(s.recibidas("GET", QStringLiteral("/equipo/trimestre")), 1);
        auto* selector = control<QComboBox>(QStringLiteral("trimestre"));
        QCOMPARE(selector->count(), 3);
        QCOMPARE(selector->currentText(), QStringLiteral("4.º trimestre de 2026"));
        selector->setCurrentIndex(2);
        // Setting the index from code does not emit activated, which QComboBox keeps for a choice
        // made by the user, so the test emits it by hand. Index 2 is the first quarter of 2025,
        // hence ?anio=2025&t=1.
        Q_EMIT selector->activated(2);
        QTRY_COMPARE(s.recibidas("GET", QStringLiteral("/equipo/trimestre?anio=2025&t=1")), 1);
        QCOMPARE(pagina->consulta(), QStringLiteral("?anio=2025&t=1"));
        QTRY_VERIFY(pagina->cargador()->hayDatos());
    }

    // Only the warnings that apply; none: no card.
    void avisos()
    {
        abrir();
        QCOMPARE(control<QLabel>(QStringLiteral("avisos"))->text(), QStringLiteral("2 gasto(s) sin foto del ticket."));
        // init and cleanup run around the whole test, not between its two halves, so the second
        // page needs the screen renewed by hand.
        s.soltar();
        s.preparar();
        abrir(datosTrimestre({{"totales", Json{{"gastos_sin_ticket", 0}}}}));
        // With nothing to warn about the card itself is absent, not just empty.
        QVERIFY(!control(QStringLiteral("trimestre-avisos")));
    }

    // Shared with the message, or opened; under `archivo`, else "trimestre.zip"; a device failure
    // shows its message.
    void zip_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("conNombre");
        QTest::addColumn<QString>("fallo");
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        // The quarter's name in the message is the texto field of the server's answer.
        const QString mensaje = QStringLiteral("Hola, os paso el 4.º trimestre de 2026 de Korvela: hojas de ingresos y gastos, tickets y facturas.");
        QTest::newRow("compartido") << "trimestre-mandar" << true << "" << "compartir" << "korvela-2026-T4.zip" << mensaje;
        QTest::newRow("abierto sin nombre") << "trimestre-descargar" << false << "" << "abrir" << "trimestre.zip" << "";
        // The device's own message has to reach the user word for word.
        QTest::newRow("sin programa") << "trimestre-descargar" << true << "No hay ningún programa en este ordenador para abrir «x»."
                                      << "abrir" << "korvela-2026-T4.zip" << "";
    }
    void zip()
    {
        QFETCH(QString, boton);
        QFETCH(bool, conNombre);
        QFETCH(QString, fallo);
        QFETCH(QString, como);
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        if (!fallo.isEmpty())
            grabador->fallo = fallo;
        s.servidor().responderApi("GET", "/equipo/trimestre/zip/2026-4", Guion::crudo("PK\x03\x04", 200, "application/zip"));
        Json d = datosTrimestre();
        // Without archivo in the answer the page has to fall back on "trimestre.zip".
        if (!conNombre)
            d.erase("archivo");
        abrir(d);
        control<QPushButton>(boton)->click();
        // A delivery is recorded in the failing row as well: the device was asked, and the failure
        // came from it.
        QTRY_COMPARE(grabador->entregas.size(), 1);
        const auto& e = grabador->entregas.first();
        QCOMPARE(e.como, como);
        QCOMPARE(e.nombre, nombre);
        QCOMPARE(e.bytes, QByteArray("PK\x03\x04"));
        // Opening has no message to go with it, so a missing text and an empty one count as the
        // same.
        QCOMPARE(e.texto.value_or(QString()), texto);
        if (!fallo.isEmpty())
            QTRY_COMPARE(s.aviso(), fallo);
    }

    // A failed download says so and hands nothing on.
    void descargaFallida()
    {
        // Unlike a device failure, this one comes from the server, whose error text is shown as it
        // is.
        s.servidor().responderApi("GET", "/equipo/trimestre/zip/2026-4", Guion::json({{"ok", false}, {"error", "El ZIP aún se está preparando."}}, 409));
        abrir();
        control<QPushButton>(QStringLiteral("trimestre-descargar"))->click();
        QTRY_COMPARE(s.aviso(), QStringLiteral("El ZIP aún se está preparando."));
        // Checked once the message is out, when the download has already been given up.
        QCOMPARE(grabador->entregas.size(), 0);
    }

    // Closed while the ZIP hangs: when it finally comes, nothing is opened and nothing breaks.
    void cerradaMientrasDescarga()
    {
        // The answer is held until the test calls soltar on the server, so the order of closing
        // and arrival does not depend on timing.
        s.servidor().responderApi("GET", "/equipo/trimestre/zip/2026-4", Guion::crudo("PK", 200, "application/zip").retenida());
        abrir();
        control<QPushButton>(QStringLiteral("trimestre-mandar"))->click();
        // Going back before the request has arrived would test a page with nothing under way.
        QTRY_COMPARE(s.servidor().retenidas(), 1);
        pagina->alVolver();
        // From here pagina is only compared as an address, since the page may already be
        // destroyed.
        QTRY_VERIFY(s.marco->navegador()->arriba() != pagina);
        QCOMPARE(s.servidor().soltar(), 1);
        // The released answer needs time to be handled; without this wait the check for no
        // deliveries would prove nothing.
        QVERIFY(s.calma());
        QCOMPARE(grabador->entregas.size(), 0);
    }
};

#include "prueba_trimestre.moc"
QTEST_MAIN(PruebaTrimestre)
