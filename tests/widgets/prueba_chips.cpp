// Chips and the other checkable buttons: what a screen reader can do with them, how the chosen one
// looks beside the rest, and how a text shares a wrapping line with chips.
#include <QtTest>

#include <QAccessible>
#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "tema.h"
#include "textos_pintados.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/selectores.h"

namespace {

QAccessibleInterface* lectorDe(QWidget* w)
{
    w->ensurePolished();
    return QAccessible::queryAccessibleInterface(w);
}

// The colour inside the chip's left edge, past its border and clear of its text.
QColor fondoDeChip(QWidget* chip)
{
    const QImage imagen = chip->grab().toImage();
    return imagen.pixelColor(4 * imagen.width() / chip->width(), imagen.height() / 2);
}

int distanciaChip(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

class PruebaChips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qApp->setStyleSheet(QString()); }
    // A screen reader's toggle or press on any checkable button goes through the click the row
    // listens to, as the mouse and the keyboard do.
    void elLectorPulsaComoElRaton_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("rol");
        for (const char* accion : {"Toggle", "Press"}) {
            QTest::addRow("fila de chips, %s", accion) << "filaChips" << accion << int(QAccessible::RadioButton);
            QTest::addRow("grupo exclusivo, %s", accion) << "grupo" << accion << int(QAccessible::RadioButton);
            QTest::addRow("filtro que se marca, %s", accion) << "filtro" << accion << int(QAccessible::CheckBox);
            QTest::addRow("interruptor, %s", accion) << "interruptor" << accion << int(QAccessible::CheckBox);
        }
    }
    void elLectorPulsaComoElRaton()
    {
        QFETCH(QString, boton);
        QFETCH(QString, accion);
        QFETCH(int, rol);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        QAbstractButton* b = nullptr;
        QStringList elegidos;
        QList<bool> pedidos;
        if (boton == QLatin1String("filaChips")) {
            auto* fila = new FilaChips;
            fila->ponerOpciones({{QStringLiteral("Todo"), QStringLiteral("todo")}, {QStringLiteral("Citas"), QStringLiteral("citas")}});
            fila->ponerElegido(QStringLiteral("todo"));
            connect(fila, &FilaChips::elegido, this, [&elegidos](const QString& v) { elegidos << v; });
            capas->addWidget(fila);
            b = fila->chip(QStringLiteral("citas"));
        } else if (boton == QLatin1String("grupo")) {
            auto* grupo = new QButtonGroup(&ventana);
            for (const char* texto : {"7 días", "30 días"}) {
                auto* c = new QPushButton(QString::fromUtf8(texto));
                c->setCheckable(true);
                grupo->addButton(c);
                capas->addWidget(c);
                connect(c, &QPushButton::clicked, this, [&elegidos, c] { elegidos << c->text(); });
            }
            grupo->buttons().first()->setChecked(true);
            b = grupo->buttons().last();
        } else if (boton == QLatin1String("filtro")) {
            auto* t = new QToolButton;
            t->setText(QStringLiteral("Clientes"));
            t->setCheckable(true);
            connect(t, &QToolButton::clicked, this, [&elegidos, t](bool on) { elegidos << (on ? t->text() : QString()); });
            capas->addWidget(t);
            b = t;
        } else {
            auto* s = new Interruptor;
            s->setAccessibleName(QStringLiteral("Avisos"));
            connect(s, &Interruptor::pedido, this, [&pedidos](bool nuevo) { pedidos << nuevo; });
            capas->addWidget(s);
            b = s;
        }
        ventana.show();

        QAccessibleInterface* lector = lectorDe(b);
        QVERIFY(lector && lector->actionInterface());
        QCOMPARE(int(lector->role()), rol);
        QVERIFY(!lector->text(QAccessible::Name).isEmpty());
        QVERIFY(lector->state().checkable);
        QVERIFY(!lector->state().checked);
        QVERIFY(lector->actionInterface()->actionNames().contains(accion));
        lector->actionInterface()->doAction(accion);

        if (boton == QLatin1String("interruptor")) {
            // The switch asks and stays put until the owner of the value sets it.
            QCOMPARE(pedidos, QList<bool>{true});
            QVERIFY(!b->isChecked());
            return;
        }
        QCOMPARE(elegidos, QStringList{boton == QLatin1String("filaChips") ? QStringLiteral("citas") : b->text()});
        QVERIFY(b->isChecked());
        QVERIFY(lector->state().checked);
    }

    // A disabled button does nothing for a screen reader either.
    void apagadoNoHaceNada()
    {
        QPushButton b(QStringLiteral("Hoy"));
        b.setCheckable(true);
        b.setEnabled(false);
        QSignalSpy clics(&b, &QPushButton::clicked);
        QAccessibleInterface* lector = lectorDe(&b);
        QVERIFY(lector->actionInterface()->actionNames().isEmpty());
        lector->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(clics.count(), 0);
        QVERIFY(!b.isChecked());
    }

    // Tapping the chosen chip keeps it chosen; clearing the choice leaves none marked.
    void elElegidoSeQueda()
    {
        FilaChips fila;
        fila.ponerOpciones({{QStringLiteral("09:00"), QStringLiteral("09:00")}, {QStringLiteral("09:30"), QStringLiteral("09:30")}});
        fila.show();
        fila.chip(QStringLiteral("09:30"))->click();
        fila.chip(QStringLiteral("09:30"))->click();
        QCOMPARE(fila.valor(), std::optional<QString>(QStringLiteral("09:30")));
        QVERIFY(fila.chip(QStringLiteral("09:30"))->isChecked());
        fila.ponerElegido(std::nullopt);
        QVERIFY(!fila.chip(QStringLiteral("09:00"))->isChecked());
        QVERIFY(!fila.chip(QStringLiteral("09:30"))->isChecked());
    }

    void elElegidoDestaca_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }
    // The chosen chip's fill stands clearly apart from the others', read from what is drawn.
    void elElegidoDestaca()
    {
        QFETCH(bool, oscuro);
        aplicarTema(*qApp, temaKorvela(oscuro));
        FilaChips fila;
        fila.ponerOpciones({{QStringLiteral("09:00"), QStringLiteral("09:00")},
                            {QStringLiteral("09:30"), QStringLiteral("09:30")},
                            {QStringLiteral("10:00"), QStringLiteral("10:00")}});
        fila.ponerElegido(QStringLiteral("09:30"));
        fila.resize(400, 60);
        fila.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fila));
        const QColor elegido = fondoDeChip(fila.chip(QStringLiteral("09:30")));
        const QColor otro = fondoDeChip(fila.chip(QStringLiteral("09:00")));
        QCOMPARE(fondoDeChip(fila.chip(QStringLiteral("10:00"))), otro);
        QVERIFY2(distanciaChip(elegido, otro) > 200, qPrintable(elegido.name() + QLatin1Char(' ') + otro.name()));
    }

    void cadaClaseMarcaLaElegida_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("clase");
        QTest::addColumn<bool>("activo");
        QTest::addColumn<bool>("relleno"); // chosen: filled in the primary colour, its icon in on-primary
        for (bool oscuro : {false, true})
            for (const char* clase : {"chip", "contorno", "texto"})
                for (bool activo : {true, false})
                    QTest::addRow("%s %s%s", oscuro ? "oscuro" : "claro", clase, activo ? "" : " apagado")
                        << oscuro << QString::fromLatin1(clase) << activo
                        << (activo && qstrcmp(clase, "texto") != 0);
    }
    // Every class a checkable button takes draws its chosen state apart from the rest, enabled or
    // not; a chosen outlined option fills like a chosen chip and its icon stays visible on the fill.
    void cadaClaseMarcaLaElegida()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, clase);
        QFETCH(bool, activo);
        QFETCH(bool, relleno);
        aplicarTema(*qApp, temaKorvela(oscuro));
        QWidget caja;
        auto* capas = new QVBoxLayout(&caja);
        QPushButton* botones[2];
        for (QPushButton*& b : botones) {
            // No text: whatever is drawn in on-primary is the icon.
            b = new QPushButton(iconoElegible(QStringLiteral("light_mode")), QString());
            b->setCheckable(true);
            b->setEnabled(activo);
            ponerClase(b, clase.toLatin1().constData());
            capas->addWidget(b);
        }
        botones[1]->setChecked(true);
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        const QColor fondoSuelto = fondoDeChip(botones[0]);
        const QColor fondoElegido = fondoDeChip(botones[1]);
        QVERIFY2(distanciaChip(fondoElegido, fondoSuelto) > 30, qPrintable(fondoElegido.name() + QLatin1Char(' ') + fondoSuelto.name()));
        if (!relleno)
            return;
        const Tema& tema = temaActual();
        QVERIFY2(distanciaChip(fondoElegido, tema.primario) < 40, qPrintable(fondoElegido.name()));
        const QImage imagen = botones[1]->grab().toImage();
        int sobre = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                sobre += distanciaChip(imagen.pixelColor(x, y), tema.sobrePrimario) < 60;
        QVERIFY2(sobre > 10, "chosen icon not drawn in on-primary");
    }

    void elElegidoCabe_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("texto");
        for (const char* texto : {"Todos", "Estilo 1", "Sin contestar", "Mañana"}) {
            QTest::addRow("claro, %s", texto) << false << QString::fromUtf8(texto);
            QTest::addRow("oscuro, %s", texto) << true << QString::fromUtf8(texto);
        }
    }
    // Chosen, a chip paints its whole text in a font no wider than the one it was measured in, so the
    // room its size gave the text holds it.
    void elElegidoCabe()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, texto);
        aplicarTema(*qApp, temaKorvela(oscuro));
        FilaChips fila;
        fila.ponerOpciones({{texto, QStringLiteral("a")}, {texto, QStringLiteral("b")}});
        fila.ponerElegido(QStringLiteral("a"));
        fila.resize(600, 60);
        fila.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fila));
        QPushButton* elegido = fila.chip(QStringLiteral("a"));
        QPushButton* otro = fila.chip(QStringLiteral("b"));
        QVERIFY(elegido->isChecked() && !otro->isChecked());
        QCOMPARE(elegido->size(), otro->size());
        const auto [pintado, ancho] = textoPintado(elegido);
        const auto [pintadoOtro, anchoOtro] = textoPintado(otro);
        QCOMPARE(pintado, texto);
        QCOMPARE(pintadoOtro, texto);
        QVERIFY2(ancho <= anchoOtro + 0.5, qPrintable(QStringLiteral("%1 against %2").arg(ancho).arg(anchoOtro)));
        // Within the chip, clear of its 12-pixel padding and its border.
        QVERIFY2(ancho <= elegido->width() - 2 * 12 - 2, qPrintable(QStringLiteral("%1 in %2").arg(ancho).arg(elegido->width())));
    }

    void textoJuntoAChips_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("ancho") << 1200;
        QTest::newRow("estrecho") << 220;
    }
    // A wrapping text among chips takes the room of its line: one line when the line is wide (not
    // a narrow column of three), wrapped within the line when it is not.
    void textoJuntoAChips()
    {
        QFETCH(int, ancho);
        QWidget caja;
        auto* flujo = new DisposicionFluida(&caja, 6);
        auto* texto = new QLabel(QStringLiteral("Clínica Dental Sonrisa Brillante · 4 servicio(s)"));
        texto->setWordWrap(true);
        flujo->addWidget(texto);
        flujo->addWidget(new EstadoChip(QStringLiteral("activa"), QStringLiteral("1.200,00 € cobrado")));
        flujo->addWidget(new EstadoChip(QStringLiteral("en_curso"), QStringLiteral("2 petición(es)")));
        caja.resize(ancho, flujo->heightForWidth(ancho));
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        const QFontMetrics m(texto->font());
        const int lineas = (texto->height() + m.leading()) / m.lineSpacing();
        QVERIFY(texto->geometry().right() < ancho);
        QCOMPARE(caja.height(), flujo->heightForWidth(ancho));
        if (ancho > 1000) {
            QCOMPARE(lineas, 1);
            QVERIFY(texto->width() >= m.horizontalAdvance(texto->text()));
        } else {
            QVERIFY2(lineas >= 2, qPrintable(QString::number(lineas)));
            // Every piece stays inside the box.
            for (QWidget* w : caja.findChildren<QWidget*>())
                QVERIFY(caja.rect().contains(w->geometry()));
        }
    }

    // The margins a row of chips is given stay around it, at any width.
    void margenesDeLaFila_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("una línea") << 900;
        QTest::newRow("varias") << 160;
    }
    void margenesDeLaFila()
    {
        QFETCH(int, ancho);
        QWidget caja;
        auto* flujo = new DisposicionFluida(&caja, 8);
        flujo->setContentsMargins(12, 4, 12, 6);
        for (const char* t : {"¿Cómo va mi proyecto?", "¿Tengo algo pendiente?", "Quiero cambiar algo"})
            flujo->addWidget(new QPushButton(QString::fromUtf8(t)));
        caja.resize(ancho, flujo->heightForWidth(ancho));
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        int arriba = caja.height();
        int abajo = 0;
        for (QPushButton* b : caja.findChildren<QPushButton*>()) {
            QVERIFY2(b->x() >= 12, qPrintable(QString::number(b->x())));
            QVERIFY(b->geometry().right() < ancho - 12 || b->x() == 12);
            arriba = qMin(arriba, b->y());
            abajo = qMax(abajo, b->geometry().bottom());
        }
        QCOMPARE(arriba, 4);
        QCOMPARE(caja.height() - 1 - abajo, 6);
        QCOMPARE(flujo->sizeHint().height(), flujo->itemAt(0)->sizeHint().height() + 10);
    }
};

QTEST_MAIN(PruebaChips)
#include "prueba_chips.moc"
