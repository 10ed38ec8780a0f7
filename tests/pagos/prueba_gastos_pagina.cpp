// "Gastos y beneficio" against the test server: the month keys across a change of year with a fixed
// clock, the feature not there yet, the ticket opened, the delete and the reload after the form.
#include <QtTest>
#include <QToolButton>

#include "libros_prueba.h"
#include "pantallas/pagos/gastos.h"
#include "pantallas/pagos/nuevo_gasto.h"
#include "reloj.h"

namespace {

Json datosGastosPagina()
{
    return Json::parse(R"j({
      "ok": true,
      "mes": {"nombre": "Enero 2025", "cobrado": 1200, "gastos": 300, "beneficio": 900, "minutos": 95},
      "gastos": [
        {"id": 5, "concepto": "Papel", "categoria_texto": "Material", "fecha": "2025-01-07", "importe": 12.5, "ticket": true},
        {"id": 6, "concepto": "Luz", "categoria_texto": "Suministros", "fecha": "2025-01-02", "importe": 80, "ticket": false}
      ],
      "clientes": [{"nombre": "Bar Pili", "ingresos": 900, "gastos": 0, "minutos": 0, "beneficio": 900}],
      "categorias": {"material": "Material", "otros": "Otros", "impuestos": "Impuestos"},
      "tipos_iva": {"21": "21\u00A0%", "10": "10\u00A0%", "0": "Sin IVA"}
    })j");
}

} // namespace

class PruebaGastosPagina : public QObject {
    Q_OBJECT
    PantallaPagos s;
    GastosPagina* pagina = nullptr;

    template <typename T = QWidget>
    T* control(const QString& nombre) const
    {
        return PantallaPagos::mostrado<T>(pagina ? pagina->cargador() : nullptr, nombre);
    }
    int cargasDe(const QString& mes) const { return s.recibidas("GET", QStringLiteral("/equipo/rentabilidad?mes=") + mes); }
    void abrir(const Guion& respuesta = Guion::json(datosGastosPagina()))
    {
        s.servidor().responderApi("GET", "/equipo/rentabilidad", respuesta);
        pagina = s.encima(new GastosPagina(s.api()));
        if (!QTest::qWaitFor([this] { return pagina->cargador() && pagina->cargador()->hayDatos(); }, pruebas::kEsperaMs))
            qWarning("los gastos no cargaron");
    }

private Q_SLOTS:
    void init()
    {
        s.preparar();
        ponerReloj([] { return QDateTime(QDate(2025, 1, 15), QTime(10, 0)); });
    }
    void cleanup()
    {
        s.soltar();
        ponerReloj({});
    }

    // Opened in January: "Mes siguiente" off; back is December of the year before; forward again
    // is January, off again. Each month is its own load.
    void mesesAlCambiarDeAnio()
    {
        abrir();
        QCOMPARE(cargasDe(QStringLiteral("2025-01")), 1);
        QCOMPARE(control<QLabel>(QStringLiteral("mes-nombre"))->text(), QStringLiteral("Enero 2025"));
        QVERIFY(!control<QToolButton>(QStringLiteral("mes-siguiente"))->isEnabled());
        control<QToolButton>(QStringLiteral("mes-anterior"))->click();
        QTRY_COMPARE(cargasDe(QStringLiteral("2024-12")), 1);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QCOMPARE(pagina->mes(), QDate(2024, 12, 1));
        QVERIFY(control<QToolButton>(QStringLiteral("mes-siguiente"))->isEnabled());
        control<QToolButton>(QStringLiteral("mes-siguiente"))->click();
        QTRY_COMPARE(cargasDe(QStringLiteral("2025-01")), 2);
        QTRY_VERIFY(pagina->cargador()->hayDatos());
        QVERIFY(!control<QToolButton>(QStringLiteral("mes-siguiente"))->isEnabled());
    }

    // Not offered yet: the empty state alone.
    void noDisponible()
    {
        abrir(Guion::json({{"ok", false}, {"error", "No existe."}}, 404));
        QVERIFY(control(QStringLiteral("gastos-no-disponible")));
        QVERIFY(!control(QStringLiteral("gastos-mes")));
        QVERIFY(!control(QStringLiteral("gastos-apuntar")));
    }

    // Only an expense with its ticket opens it, by click or Enter, named after its id.
    void ticket()
    {
        auto grabador = conGrabador(s);
        s.servidor().responderApi("GET", "/equipo/gastos/5/ticket", Guion::crudo("JPEG", 200, "image/jpeg"));
        abrir();
        auto* lista = control<VistaLibro>(QStringLiteral("gastos-lista"));
        QVERIFY(tocarFilaLibro(lista, 1));
        QVERIFY(s.calma());
        QCOMPARE(grabador->entregas.size(), 0);
        QVERIFY(tocarFilaLibro(lista, 0));
        QTRY_COMPARE(grabador->entregas.size(), 1);
        QCOMPARE(grabador->entregas.first().nombre, QStringLiteral("ticket-5.jpg"));
        QCOMPARE(grabador->entregas.first().bytes, QByteArray("JPEG"));
        QCOMPARE(grabador->entregas.first().como, QStringLiteral("abrir"));
        // Enter opens it too; on the row without a ticket it does nothing.
        lista->setCurrentIndex(lista->model()->index(0, 0));
        QTest::keyClick(lista, Qt::Key_Return);
        QTRY_COMPARE(grabador->entregas.size(), 2);
        lista->setCurrentIndex(lista->model()->index(1, 0));
        QTest::keyClick(lista, Qt::Key_Return);
        QVERIFY(s.calma());
        QCOMPARE(grabador->entregas.size(), 2);
    }

    // A right-click's "Borrar" asks first; only a delete the server took reloads the month.
    void borrar_data()
    {
        QTest::addColumn<bool>("si");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("borrados");
        QTest::addColumn<int>("cargas");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("confirmado") << true << 200 << 1 << 2 << "";
        QTest::newRow("cancelado") << false << 200 << 0 << 1 << "";
        QTest::newRow("rechazado") << true << 409 << 1 << 1 << "Ese gasto ya está en un trimestre cerrado.";
    }
    void borrar()
    {
        QFETCH(bool, si);
        QFETCH(int, estado);
        QFETCH(int, borrados);
        QFETCH(int, cargas);
        QFETCH(QString, mensaje);
        s.servidor().responderApi("POST", "/equipo/gastos/6/borrar",
                                  Guion::json({{"ok", estado == 200}, {"error", "Ese gasto ya está en un trimestre cerrado."}}, estado));
        abrir();
        QVERIFY(borrarFilaLibro(control<VistaLibro>(QStringLiteral("gastos-lista")), 1));
        QDialog* d = s.visible(QStringLiteral("confirmar"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("texto"))->text(), QStringLiteral("Luz · 80\u00A0€"));
        QVERIFY(s.contestar(si));
        QVERIFY(s.calma());
        QCOMPARE(s.recibidas("POST", QStringLiteral("/equipo/gastos/6/borrar")), borrados);
        QTRY_COMPARE(cargasDe(QStringLiteral("2025-01")), cargas);
        if (!mensaje.isEmpty())
            QTRY_COMPARE(s.aviso(), mensaje);
    }

    // The form gets the categories and the VAT rates; closing it unsaved still reloads the month.
    void formularioCerradoRecarga()
    {
        abrir();
        control<QPushButton>(QStringLiteral("gastos-apuntar"))->click();
        NuevoGasto* form = nullptr;
        QTRY_VERIFY((form = qobject_cast<NuevoGasto*>(s.marco->navegador()->arriba())));
        QVERIFY(form->findChild<QComboBox*>(QStringLiteral("gasto-iva")));
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("gasto-categoria"))->currentText(), QStringLiteral("Otros"));
        form->alVolver();
        QTRY_COMPARE(cargasDe(QStringLiteral("2025-01")), 2);
    }

    // A page closed while its month still loads goes quietly.
    void cerradaMientrasCarga()
    {
        s.servidor().responderApi("GET", "/equipo/rentabilidad", Guion::colgado());
        pagina = s.encima(new GastosPagina(s.api()));
        QTRY_COMPARE(cargasDe(QStringLiteral("2025-01")), 1);
        pagina->alVolver();
        QTRY_VERIFY(s.marco->navegador()->arriba() != pagina);
        s.servidor().apagar();
        QVERIFY(s.calma());
    }
};

#include "prueba_gastos_pagina.moc"
QTEST_MAIN(PruebaGastosPagina)
