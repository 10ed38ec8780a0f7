// A row of a list keeps its text column readable: wide enough, what ends the row (a chip, an amount)
// sits beside the text; when the text would be squeezed below a readable width, what ends the row goes
// on a line of its own under the text, from its start, and the row grows to hold both lines. Widths
// come from the face at hand, so each row means the same on any machine.
#include <QtTest>

#include <QHBoxLayout>

#include "revision_bordes.h"
#include "revision_cortes.h"
#include "pixeles.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/fila_partible.h"
#include "widgets/lineas_maximas.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

class PruebaFilaPartible : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

    // The card `ancho` wide and as high as its row asks, laid out and drawn.
    static void mostrar(QWidget& tarjeta, const FilaPartible* fila, int ancho)
    {
        tarjeta.resize(ancho, fila->heightForWidth(ancho));
        tarjeta.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tarjeta));
        QTRY_COMPARE(tarjeta.height(), fila->heightForWidth(ancho));
        (void)tarjeta.grab();
    }

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup() { tema.reset(); }

    // `letras` average characters of room left for the text beside the hour and the chip.
    void partidaSoloSinSitio_data()
    {
        QTest::addColumn<int>("letras");
        QTest::addColumn<bool>("partida");
        QTest::newRow("holgada") << FilaPartible::kLetrasTexto + 20 << false;
        QTest::newRow("justa") << FilaPartible::kLetrasTexto + 1 << false;
        QTest::newRow("estrecha") << FilaPartible::kLetrasTexto - 4 << true;
    }
    void partidaSoloSinSitio()
    {
        QFETCH(int, letras);
        QFETCH(bool, partida);
        QWidget tarjeta;
        auto* fila = new FilaPartible(&tarjeta);
        fila->setContentsMargins(12, 10, 12, 10);
        fila->setSpacing(14);
        auto* hora = new Literal(QStringLiteral("10:30"));
        auto* titulo = rotulo(QStringLiteral("Reserva de cumpleaños personalizada de Jordi Vidal"), false, 14);
        auto* chip = new EstadoChip(QStringLiteral("pendiente"), QStringLiteral("Por confirmar"));
        fila->addWidget(hora);
        fila->addLayout(columnaTitulo(titulo), 1);
        fila->addWidget(chip, 0, Qt::AlignVCenter);
        const int otros = hora->sizeHint().width() + chip->sizeHint().width() + 2 * 14 + 24;
        const int ancho = otros + letras * tarjeta.fontMetrics().averageCharWidth();
        QCOMPARE(fila->partidaEn(ancho), partida);
        mostrar(tarjeta, fila, ancho);
        if (QTest::currentTestFailed())
            return;
        if (partida) {
            // Under the text, from its start, and the text takes the rest of the first line.
            QCOMPARE(chip->x(), titulo->x());
            QVERIFY2(chip->y() >= titulo->geometry().bottom(), qPrintable(QStringLiteral("%1 bajo %2").arg(chip->y()).arg(titulo->geometry().bottom())));
            QCOMPARE(titulo->geometry().right(), tarjeta.width() - 1 - 12);
        } else {
            QVERIFY(chip->x() > titulo->geometry().right());
        }
        // Every piece inside the row, whole: no text squeezed, cut or clipped.
        for (const QWidget* w : {static_cast<QWidget*>(hora), static_cast<QWidget*>(titulo), static_cast<QWidget*>(chip)})
            QVERIFY2(tarjeta.rect().contains(w->geometry()), w->metaObject()->className());
        QCOMPARE(pruebas::cortesDeTexto(&tarjeta), QStringList());
    }

    // A text column holding a piece that shows whole only so wide (a chip, a domain cut to one line, a
    // wrapping line with a domain in it, a title of two lines at most) beside an hour, in a row `sobra`
    // pixels wider than the piece (or than the piece and the hour side by side): it parts only when
    // that shows the piece whole, never to cut it anyway.
    void partidaPorLoQueCorta_data()
    {
        QTest::addColumn<QString>("pieza");
        QTest::addColumn<bool>("alLado");
        QTest::addColumn<int>("sobra");
        QTest::addColumn<bool>("partida");
        QTest::newRow("chip entero al lado") << "chip" << true << 10 << false;
        QTest::newRow("chip cortado al lado, entero debajo") << "chip" << false << 10 << true;
        QTest::newRow("dominio cortado al lado, entero debajo") << "dominio" << false << 10 << true;
        QTest::newRow("dominio más largo que la fila") << "dominio" << false << -40 << false;
        QTest::newRow("línea con un dominio cortado al lado, entera debajo") << "palabra" << false << 10 << true;
        QTest::newRow("línea con un dominio entera al lado") << "palabra" << true << 10 << false;
        QTest::newRow("título de dos líneas cortado al lado, entero debajo") << "dos lineas" << false << 10 << true;
        QTest::newRow("título de dos líneas entero al lado") << "dos lineas" << true << 10 << false;
    }
    void partidaPorLoQueCorta()
    {
        QFETCH(QString, pieza);
        QFETCH(bool, alLado);
        QFETCH(int, sobra);
        QFETCH(bool, partida);
        QWidget tarjeta;
        auto* fila = new FilaPartible(&tarjeta);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(12);
        auto* columna = new QVBoxLayout;
        auto* titulo = rotulo(QStringLiteral("Encargos de Navidad"), false, 14);
        columna->addWidget(titulo);
        QWidget* w = nullptr;
        int pide = 0;
        if (pieza == QLatin1String("chip")) {
            w = new EstadoChip(QStringLiteral("pendiente"), QStringLiteral("Esperando tu visto bueno del cliente"));
            pide = w->sizeHint().width();
        } else if (pieza == QLatin1String("dominio")) {
            auto* dominio = new TextoEnLineas(QStringLiteral("encargos.panaderialaespiga.es/pedidos-de-navidad"), 1);
            pide = dominio->anchoEntero();
            w = dominio;
        } else {
            const bool dos = pieza == QLatin1String("dos lineas");
            auto* linea = new Literal(dos ? QStringLiteral("Renovar el certificado de seguridad de la web de la panadería La Espiga")
                                          : QStringLiteral("encargos.panaderialaespiga.es · failed"));
            linea->setWordWrap(true);
            if (dos)
                limitarLineas(linea, 2);
            pide = anchoSinCortar(linea->text(), linea->font(), dos ? 2 : 99);
            w = linea;
        }
        columna->addWidget(w);
        fila->addLayout(columna, 1);
        auto* hora = new Literal(QStringLiteral("10:30"));
        hora->setWordWrap(false);
        const int otro = hora->sizeHint().width();
        fila->addWidget(hora, 0, Qt::AlignTop);
        const int ancho = pide + sobra + (alLado ? 12 + otro : 0);
        QVERIFY(ancho - 12 - otro >= FilaPartible::kLetrasTexto * tarjeta.fontMetrics().averageCharWidth());
        QCOMPARE(fila->partidaEn(ancho), partida);
        mostrar(tarjeta, fila, ancho);
        if (QTest::currentTestFailed())
            return;
        if (sobra >= 0) {
            const QStringList mal = pruebas::cortesDeTexto(&tarjeta);
            QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(hora->y(), titulo->y());
        }
    }

    // A card's row that ends in a chevron after a title and a line of chips: however narrow, and
    // narrowed or widened while it shows, the chevron keeps the row's end, centred on the whole row,
    // and whatever else ends the row goes under the text, never under the chevron; in either theme.
    void chevronAlFinal_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<bool>("conPrecio");
        for (const bool oscuro : {false, true})
            for (const bool conPrecio : {false, true})
                QTest::addRow("%s, %s", oscuro ? "oscuro" : "claro", conPrecio ? "con precio al final" : "solo el chevron")
                    << oscuro << conPrecio;
    }
    void chevronAlFinal()
    {
        QFETCH(bool, oscuro);
        QFETCH(bool, conPrecio);
        tema.reset();
        tema = std::make_unique<TemaPrueba>(oscuro);
        QWidget tarjeta;
        ponerClase(&tarjeta, "tarjeta");
        auto* fila = new FilaPartible(&tarjeta);
        fila->setContentsMargins(14, 12, 12, 12);
        fila->setSpacing(12);
        auto* columna = new QVBoxLayout;
        columna->setSpacing(4);
        columna->addWidget(rotulo(QStringLiteral("Mantenimiento de la web de la panadería"), false, 15, QFont::Bold));
        auto* chips = new QWidget;
        auto* flujo = new DisposicionFluida(chips, 6);
        flujo->setContentsMargins(0, 0, 0, 0);
        auto* largo = new EstadoChip(QStringLiteral("pendiente"), QStringLiteral("Preparando el plan de enero"));
        flujo->addWidget(largo);
        flujo->addWidget(new EstadoChip(QStringLiteral("pendiente"), QStringLiteral("Cobro sin activar")));
        columna->addWidget(chips);
        fila->addLayout(columna, 1);
        QLabel* precio = nullptr;
        if (conPrecio) {
            precio = rotulo(QStringLiteral("49,00 € / mes"), false, 12);
            precio->setWordWrap(false);
            fila->addWidget(precio, 0, Qt::AlignVCenter);
        }
        auto* chevron = new IconoVista(QStringLiteral("chevron_right"), 20,
                                       [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, &tarjeta);
        fila->addWidget(chevron, 0, Qt::AlignVCenter);
        // A little narrower than the long chip beside the chevron: whole only on a line of its own.
        const int estrecho = 14 + 12 + largo->sizeHint().width() + 12 + 20 - 5;
        QVERIFY(estrecho - 14 - 12 - 12 - 20 >= FilaPartible::kLetrasTexto * tarjeta.fontMetrics().averageCharWidth());
        for (const int ancho : {700, estrecho, 300, 700}) {
            mostrar(tarjeta, fila, ancho);
            if (QTest::currentTestFailed())
                return;
            const QString donde = QStringLiteral("a %1 px").arg(ancho);
            QCOMPARE(pruebas::finalesCaidos(&tarjeta), QStringList());
            // At the row's end, centred on the whole card.
            QVERIFY2(chevron->geometry().right() == tarjeta.width() - 1 - 12, qPrintable(donde));
            QVERIFY2(qAbs(chevron->geometry().center().y() - (12 + (tarjeta.height() - 24) / 2)) <= 1, qPrintable(donde));
            // Nothing else under it or over it.
            for (QWidget* otro : {static_cast<QWidget*>(chips), static_cast<QWidget*>(precio)})
                if (otro)
                    QVERIFY2(otro->geometry().right() < chevron->x(), qPrintable(donde + QStringLiteral(": ") + otro->metaObject()->className()));
            // Its picture is drawn there: pixels that stand out from the card's fill in its box.
            const QImage dibujo = tarjeta.grab().toImage();
            QVERIFY2(pruebas::contrasteEnCaja(dibujo, chevron->geometry()) > 1.3, qPrintable(donde));
        }
    }
};

QTEST_MAIN(PruebaFilaPartible)
#include "prueba_fila_partible.moc"
