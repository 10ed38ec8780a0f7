// A payment's card as it is drawn: the texts reach the painter whole or cut, read back from a
// device that records them.
#include <QtTest>

#include <QPainter>
#include <QStyleOptionViewItem>

#include "pantallas/pagos/lista_pagos.h"
#include "tema.h"
#include "textos_pintados.h"

class PruebaFilaPago : public QObject {
    Q_OBJECT
    QFont fuenteAntes;
    QPalette paletaAntes;

private Q_SLOTS:
    void init()
    {
        fuenteAntes = qApp->font();
        paletaAntes = qApp->palette();
    }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        qApp->setStyleSheet(QString());
        qApp->setFont(fuenteAntes);
        qApp->setPalette(paletaAntes);
    }

    void elChipNoSeCorta_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("ancho");
        for (const int ancho : {360, 700, 1200}) {
            QTest::addRow("pagado, %d", ancho) << "pagado" << "Pagado" << ancho;
            QTest::addRow("pendiente, %d", ancho) << "pendiente" << "Pendiente" << ancho;
            QTest::addRow("rechazado, %d", ancho) << "fallido" << "Rechazado" << ancho;
            QTest::addRow("devuelto, %d", ancho) << "reembolsado" << "Devuelto" << ancho;
        }
    }
    // However long the subtitle and whatever the text size, the state chip keeps its whole word, and
    // the subtitle goes on to more lines rather than end in "…".
    void elChipNoSeCorta()
    {
        QFETCH(QString, estado);
        QFETCH(QString, chip);
        QFETCH(int, ancho);
        const Json pago = {{"nombre", "Cuota de mantenimiento"},
                           {"estado", estado.toStdString()},
                           {"importe", 1234.5},
                           {"cliente", "Clínica Dental Sonrisa Brillante de Valencia"},
                           {"servicio", "Mantenimiento web y posicionamiento local"},
                           {"fecha", "2026-03-28T10:00:00"},
                           {"documento", "F-2026-000123"}};
        ModeloPagos modelo(false);
        modelo.poner(Json::array({pago}));
        DelegadoPago delegado;
        for (const double escala : {0.9, 1.0, 1.1, 1.15, 1.25, 1.3, 1.5}) {
            aplicarTema(*qApp, temaKorvela(false), escala);
            QStyleOptionViewItem op;
            op.rect = QRect(0, 0, ancho, DelegadoPago::alto(modelo.index(0), DelegadoPago::dentroDe(ancho)));
            op.font = qApp->font();
            op.palette = qApp->palette();
            TextosPintados hoja(op.rect.size());
            QPainter p(&hoja);
            delegado.paint(&p, op, modelo.index(0));
            p.end();
            const QStringList textos = hoja.textos();
            QVERIFY2(textos.contains(chip), qPrintable(QString::number(escala) + QLatin1Char(' ') + textos.join(QLatin1Char('|'))));
            // Nor is the subtitle: it takes the lines its words need, every word whole.
            const QString todo = textos.join(QLatin1Char(' '));
            QVERIFY2(!todo.contains(QChar(0x2026)), qPrintable(textos.join(QLatin1Char('|'))));
            for (const QString& palabra : {QStringLiteral("Brillante"), QStringLiteral("posicionamiento"), QStringLiteral("F-2026-000123")})
                QVERIFY2(todo.contains(palabra), qPrintable(textos.join(QLatin1Char('|'))));
        }
    }
};

QTEST_MAIN(PruebaFilaPago)
#include "prueba_fila_pago.moc"
