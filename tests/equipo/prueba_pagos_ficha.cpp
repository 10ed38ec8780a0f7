// The client card's recent payments say each payment's state as the payments page does: under the
// figure "Pendiente", only what waits to be paid reads as pending, never a refused or returned charge
// nor one planned for later.
#include <QtTest>

#include "pantallas/equipo/cliente.h"
#include "soporte.h"

class PruebaPagosFicha : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void estadoDeCadaPago_data()
    {
        QTest::addColumn<QByteArray>("pago");
        QTest::addColumn<QString>("empieza");
        QTest::newRow("pagado, con su día") << QByteArray(R"({"estado":"pagado","fecha":"2026-11-01T10:00:00"})") << QStringLiteral("Pagado · ");
        QTest::newRow("pendiente") << QByteArray(R"({"estado":"pendiente"})") << QStringLiteral("Pendiente");
        QTest::newRow("rechazado por el banco") << QByteArray(R"({"estado":"fallido"})") << QStringLiteral("Rechazado");
        QTest::newRow("devuelto") << QByteArray(R"({"estado":"reembolsado"})") << QStringLiteral("Devuelto");
        QTest::newRow("anulado") << QByteArray(R"({"estado":"anulado"})") << QStringLiteral("Anulado");
        QTest::newRow("previsto, aunque diga pendiente") << QByteArray(R"({"estado":"pendiente","previsto":true})") << QStringLiteral("Previsto");
        QTest::newRow("otro estado espera su pago") << QByteArray(R"({"estado":"en_curso"})") << QStringLiteral("Pendiente");
    }
    void estadoDeCadaPago()
    {
        QFETCH(QByteArray, pago);
        QFETCH(QString, empieza);
        const QString texto = estadoPagoFicha(json::leer(pago));
        QVERIFY2(texto.startsWith(empieza), qPrintable(texto));
        if (!empieza.endsWith(u' '))
            QCOMPARE(texto, empieza);
        else
            QVERIFY(texto.size() > empieza.size());
    }
};

QTEST_MAIN(PruebaPagosFicha)
#include "prueba_pagos_ficha.moc"
