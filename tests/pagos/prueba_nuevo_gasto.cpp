// "Apuntar un gasto" against the test server: parked without a ticket when there is no connection,
// never parked with one (the form keeps what was typed), the ticket's upload, the VAT that taxes set,
// and the service chosen in two steps or left as it was.
#include <QtTest>
#include <QCalendarWidget>
#include <QComboBox>

#include "sufijo_dentro.h"
#include "cola.h"
#include "libros_prueba.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "plataforma/selector_archivos_falso.h"
#include "reloj.h"
#include "teclear.h"
#include "tema_prueba.h"
#include "widgets/botones.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"

namespace {

Json categoriasNuevoGasto() { return Json::parse(R"({"material": "Material", "otros": "Otros", "impuestos": "Impuestos"})"); }
Json ivaNuevoGasto() { return Json::parse(R"({"21": "21 %", "10": "10 %", "0": "Sin IVA"})"); }

} // namespace

class PruebaNuevoGasto : public QObject {
    Q_OBJECT
    PantallaPagos s;
    SelectorArchivosFalso selector;
    QPointer<NuevoGasto> form;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return form->findChild<T*>(nombre);
    }
    void abrir(std::optional<Json> iva = ivaNuevoGasto())
    {
        form = s.encima(new NuevoGasto(s.api(), categoriasNuevoGasto(), std::move(iva)));
        QTRY_VERIFY(form->isVisible());
    }
    void escribir(const QString& importe, const QString& concepto)
    {
        control<QLineEdit>(QStringLiteral("gasto-importe"))->setText(importe);
        control<QLineEdit>(QStringLiteral("gasto-concepto"))->setText(concepto);
    }
    bool cerrado() const { return !form || form->estaCerrada(); }
    void conTicket()
    {
        s.e->carpeta.escribir(QStringLiteral("ticket.jpg"), QByteArray("JPEG"));
        selector.respuestas = {QStringList{s.e->carpeta.archivo(QStringLiteral("ticket.jpg"))}};
        control<QPushButton>(QStringLiteral("gasto-ticket"))->click();
        Hoja* h = s.visible<Hoja>(QStringLiteral("hoja-adjuntos"));
        QVERIFY(h);
        h->findChild<QPushButton*>(QStringLiteral("archivo"))->click();
        QTRY_VERIFY(form->ticket().has_value());
        QCOMPARE(control<QPushButton>(QStringLiteral("gasto-ticket"))->text(), QStringLiteral("ticket.jpg"));
    }

private Q_SLOTS:
    void initTestCase() { SelectorArchivos::poner(&selector); }
    void init()
    {
        s.preparar();
        selector.respuestas.clear();
        ponerReloj([] { return QDateTime(QDate(2025, 3, 7), QTime(10, 0)); });
    }
    void cleanup()
    {
        s.soltar();
        ponerReloj({});
    }

    // Today's date and no service to start with; without the VAT rates no supplier or VAT fields.
    void alAbrir()
    {
        abrir(std::nullopt);
        QCOMPARE(control<QLabel>(QStringLiteral("fecha"))->text(), QStringLiteral("7/3/2025"));
        QCOMPARE(control<QLabel>(QStringLiteral("servicio"))->text(), QStringLiteral("No es de ningún cliente"));
        QVERIFY(!control(QStringLiteral("gasto-iva")));
        QVERIFY(!control(QStringLiteral("gasto-proveedor")));
        QVERIFY(!control<QPushButton>(QStringLiteral("gasto-quitar-servicio"))->isVisibleTo(form));
    }

    // The supplier's name capitalises each word as it is typed.
    void proveedorConMayusculas()
    {
        abrir();
        auto* proveedor = control<QLineEdit>(QStringLiteral("gasto-proveedor"));
        QVERIFY(proveedor);
        pruebas::teclear(proveedor, QStringLiteral("papelería núñez"));
        QCOMPARE(proveedor->text(), QStringLiteral("Papelería Núñez"));
    }

    // The amount is typed in large bold type, under the app's style sheet, in both themes.
    void importeGrande()
    {
        for (const bool oscuro : {false, true}) {
            TemaPrueba tema(oscuro);
            abrir();
            auto* importe = control<QLineEdit>(QStringLiteral("gasto-importe"));
            auto* concepto = control<QLineEdit>(QStringLiteral("gasto-concepto"));
            importe->setText(QStringLiteral("12,50"));
            QTRY_VERIFY(importe->isVisible());
            const QFontInfo grande(importe->font());
            const QFontInfo normal(concepto->font());
            QVERIFY2(grande.pixelSize() >= normal.pixelSize() * 3 / 2, qPrintable(QStringLiteral("%1 / %2").arg(grande.pixelSize()).arg(normal.pixelSize())));
            QVERIFY(grande.bold());
            // The larger type still fits the field's height.
            QVERIFY(importe->height() >= QFontMetrics(importe->font()).height());
            // Its euro sign stands inside the field's border, after the amount.
            QTRY_COMPARE(pruebas::sufijoDentro(importe, QStringLiteral("€")), QString());
            s.soltar();
            s.preparar();
        }
    }

    // The picker runs from 1 January 2024 to today and opens on the form's date; a picked day is shown
    // without leading zeros, a cancelled picker keeps the date.
    void fecha_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QString>("muestra");
        QTest::addColumn<QDate>("fecha");
        QTest::newRow("elegida") << true << "3/2/2025" << QDate(2025, 2, 3);
        QTest::newRow("cancelada") << false << "7/3/2025" << QDate(2025, 3, 7);
    }
    void fecha()
    {
        QFETCH(bool, acepta);
        QFETCH(QString, muestra);
        QFETCH(QDate, fecha);
        abrir();
        qobject_cast<Tocable*>(control(QStringLiteral("gasto-fecha")))->tocar();
        QDialog* d = s.visible(QStringLiteral("selector-dia"));
        QVERIFY(d);
        auto* calendario = d->findChild<QCalendarWidget*>(QStringLiteral("calendario"));
        QCOMPARE(calendario->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(calendario->maximumDate(), QDate(2025, 3, 7));
        QCOMPARE(calendario->selectedDate(), QDate(2025, 3, 7));
        calendario->setSelectedDate(QDate(2025, 2, 3));
        if (acepta)
            d->accept();
        else
            d->reject();
        QTRY_COMPARE(control<QLabel>(QStringLiteral("fecha"))->text(), muestra);
        QCOMPARE(form->entrada().fecha, fecha);
    }

    // Taxes set the VAT to 0 at once; another category afterwards leaves it.
    void impuestosSinIva()
    {
        abrir();
        auto* iva = control<QComboBox>(QStringLiteral("gasto-iva"));
        QCOMPARE(iva->currentData().toString(), QStringLiteral("21"));
        auto* categoria = control<QComboBox>(QStringLiteral("gasto-categoria"));
        const int impuestos = categoria->findData(QStringLiteral("impuestos"));
        categoria->setCurrentIndex(impuestos);
        Q_EMIT categoria->activated(impuestos);
        QCOMPARE(iva->currentData().toString(), QStringLiteral("0"));
        const int material = categoria->findData(QStringLiteral("material"));
        categoria->setCurrentIndex(material);
        Q_EMIT categoria->activated(material);
        QCOMPARE(form->entrada().tipoIva, QStringLiteral("0"));
        QCOMPARE(form->entrada().categoria, QStringLiteral("material"));
    }

    // Nothing is sent for a blank concept or an amount that is not above 0.
    void invalido()
    {
        abrir();
        escribir(QStringLiteral("0,001"), QStringLiteral("Papel"));
        control<QPushButton>(QStringLiteral("gasto-guardar"))->click();
        QTRY_COMPARE(s.aviso(), QStringLiteral("Pon el concepto y el importe."));
        QVERIFY(s.calma());
        QCOMPARE(s.servidor().recibidas().size(), 0);
        QVERIFY(!cerrado());
    }

    // Sent as JSON without a ticket, as a multipart with one; either way "Apuntado." and closed.
    void enviado_data()
    {
        QTest::addColumn<bool>("ticket");
        QTest::newRow("sin ticket") << false;
        QTest::newRow("con ticket") << true;
    }
    void enviado()
    {
        QFETCH(bool, ticket);
        s.servidor().responderApi("POST", "/equipo/gastos", Guion::json({{"ok", true}}));
        abrir();
        if (ticket)
            conTicket();
        escribir(QStringLiteral("1.234,50 €"), QStringLiteral(" Papel "));
        control<QPushButton>(QStringLiteral("gasto-guardar"))->click();
        QTRY_VERIFY(cerrado());
        QTRY_COMPARE(s.aviso(), QStringLiteral("Apuntado."));
        const QList<Recibida> r = s.servidor().recibidasDe("POST", QStringLiteral("/equipo/gastos"));
        QCOMPARE(r.size(), 1);
        if (!ticket) {
            QCOMPARE(r.first().cuerpo,
                     QByteArray(R"({"concepto":"Papel","importe":"1234.50","categoria":"otros","fecha":"2025-03-07","tipo_iva":"21"})"));
            return;
        }
        QCOMPARE(r.first().partes.size(), 6);
        QCOMPARE(r.first().partes.last().nombre, QStringLiteral("ticket"));
        QCOMPARE(r.first().partes.last().archivo, std::optional<QString>(QStringLiteral("ticket.jpg")));
        QCOMPARE(r.first().partes.last().bytes, QByteArray("JPEG"));
    }

    // Without connection: parked and closed without a ticket; with one, the upload's message and the
    // form as it was.
    void sinConexion_data()
    {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("sin ticket") << false << "Sin cobertura: «Gasto: Papel» se mandará sola en cuanto vuelva internet." << true;
        QTest::newRow("con ticket") << true << "No se pudo subir. Revisa la conexión." << false;
    }
    void sinConexion()
    {
        QFETCH(bool, ticket);
        QFETCH(QString, mensaje);
        QFETCH(bool, cierra);
        abrir();
        if (ticket)
            conTicket();
        escribir(QStringLiteral("12,5"), QStringLiteral("Papel"));
        s.servidor().apagar();
        control<QPushButton>(QStringLiteral("gasto-guardar"))->click();
        QTRY_COMPARE(s.aviso(), mensaje);
        QCOMPARE(cerrado(), cierra);
        QCOMPARE(s.api()->cola().items().size(), cierra ? 1 : 0);
        if (!cierra) {
            QVERIFY(!control<BotonEspera>(QStringLiteral("gasto-guardar"))->esperando());
            QCOMPARE(control<QLineEdit>(QStringLiteral("gasto-importe"))->text(), QStringLiteral("12,5"));
            QCOMPARE(control<QLineEdit>(QStringLiteral("gasto-concepto"))->text(), QStringLiteral("Papel"));
            QVERIFY(form->ticket().has_value());
        }
    }

    // A refusal shows the server's message and keeps the form open.
    void rechazado()
    {
        s.servidor().responderApi("POST", "/equipo/gastos", Guion::json({{"ok", false}, {"error", "Esa categoría no existe."}}, 422));
        abrir();
        escribir(QStringLiteral("10"), QStringLiteral("Papel"));
        control<QPushButton>(QStringLiteral("gasto-guardar"))->click();
        QTRY_COMPARE(s.aviso(), QStringLiteral("Esa categoría no existe."));
        QVERIFY(!cerrado());
        QCOMPARE(s.api()->cola().items().size(), 0);
    }

    // A client, then one of its services; backing out of either page keeps what was chosen; "Quitar"
    // clears it.
    void servicio()
    {
        s.servidor().responderApi("GET", "/equipo/clientes",
                                  Guion::json(Json::parse(R"({"ok": true, "clientes": [{"id": 12, "nombre": "Panadería"}]})")));
        s.servidor().responderApi("GET", "/equipo/clientes/12", Guion::json(Json::parse(
            R"({"ok": true, "cliente": {"id": 12, "nombre": "Panadería", "servicios": [{"id": 101, "nombre": "Web", "estado_texto": "Activa"}]}})")));
        abrir();
        Navegador* nav = s.marco->navegador();
        // Into the client page and back out.
        qobject_cast<Tocable*>(control(QStringLiteral("gasto-servicio")))->tocar();
        QTRY_COMPARE(nav->arriba()->objectName(), QStringLiteral("elegir-servicio-cliente"));
        nav->arriba()->alVolver();
        QTRY_VERIFY(nav->arriba() == form);
        QVERIFY(!form->entrada().servicio);
        // A client, then its service.
        qobject_cast<Tocable*>(control(QStringLiteral("gasto-servicio")))->tocar();
        QTRY_COMPARE(nav->arriba()->objectName(), QStringLiteral("elegir-servicio-cliente"));
        Tocable* cliente = nullptr;
        QTRY_VERIFY((cliente = nav->arriba()->findChild<Tocable*>(QStringLiteral("elegir-cliente-12"))));
        cliente->tocar();
        QTRY_COMPARE(nav->arriba()->objectName(), QStringLiteral("elegir-servicio-servicio"));
        Tocable* web = nullptr;
        QTRY_VERIFY((web = nav->arriba()->findChild<Tocable*>(QStringLiteral("servicio-101"))));
        web->tocar();
        QTRY_VERIFY(nav->arriba() == form);
        QTRY_COMPARE(control<QLabel>(QStringLiteral("servicio"))->text(), QStringLiteral("Web"));
        // Backing out of the service page keeps the service.
        qobject_cast<Tocable*>(control(QStringLiteral("gasto-servicio")))->tocar();
        QTRY_COMPARE(nav->arriba()->objectName(), QStringLiteral("elegir-servicio-cliente"));
        QTRY_VERIFY((cliente = nav->arriba()->findChild<Tocable*>(QStringLiteral("elegir-cliente-12"))));
        cliente->tocar();
        QTRY_COMPARE(nav->arriba()->objectName(), QStringLiteral("elegir-servicio-servicio"));
        nav->arriba()->alVolver();
        QTRY_VERIFY(nav->arriba() == form);
        QCOMPARE(json::entero(*form->entrada().servicio, "id"), 101);
        control<QPushButton>(QStringLiteral("gasto-quitar-servicio"))->click();
        QVERIFY(!form->entrada().servicio);
        QCOMPARE(control<QLabel>(QStringLiteral("servicio"))->text(), QStringLiteral("No es de ningún cliente"));
    }
};

#include "prueba_nuevo_gasto.moc"
QTEST_MAIN(PruebaNuevoGasto)
