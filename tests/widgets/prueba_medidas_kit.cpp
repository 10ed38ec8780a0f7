// What the kit lays out keeps the size its content needs: a wrapped text placed to one side of a
// list shows all its lines, a multi-line field opens as tall as its text or its hint (within its
// lines) wherever it is placed, and an empty state given more room keeps its icon by its words. The
// walks' checks that hold every page to this catch each way of getting it wrong.
#include <QtTest>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "revisiones.h"
#include "tema_prueba.h"
#include "widgets/campo_mensaje.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"

namespace {

const QString kLargoMedidas = QStringLiteral("¿Me guardáis un roscón grande para el día 5? Lo recojo por la mañana, antes de las diez.");

// A bubble as a chat draws it: wrapped, at most 320 pixels wide.
QLabel* burbujaMedidas()
{
    auto* l = new QLabel(kLargoMedidas);
    l->setObjectName(QStringLiteral("burbuja"));
    l->setWordWrap(true);
    l->setMaximumWidth(320);
    return l;
}

} // namespace

class PruebaMedidasKit : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup() { tema.reset(); }

    // Placed to one side through the list, a wrapped text is as tall as its lines at the width it
    // gets; placed with an alignment straight in the column it keeps fewer lines, and the check says so.
    void textoAUnLadoEntero_data()
    {
        QTest::addColumn<int>("alineacion");
        QTest::addColumn<bool>("porLaLista");
        for (const auto& [nombre, a] : {std::pair{"izquierda", Qt::AlignLeft}, std::pair{"derecha", Qt::AlignRight},
                                        std::pair{"centro", Qt::AlignHCenter}}) {
            QTest::addRow("%s, por la lista", nombre) << int(a) << true;
            QTest::addRow("%s, alineado en la columna", nombre) << int(a) << false;
        }
    }
    void textoAUnLadoEntero()
    {
        QFETCH(int, alineacion);
        QFETCH(bool, porLaLista);
        Lista lista;
        lista.resize(900, 600);
        QLabel* l = burbujaMedidas();
        if (porLaLista) {
            lista.anadir(l, Qt::Alignment::fromInt(alineacion));
        } else {
            lista.columna()->insertWidget(0, l);
            lista.columna()->setAlignment(l, Qt::Alignment::fromInt(alineacion));
        }
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        QTRY_VERIFY(l->width() > 0);
        const QStringList fallos = pruebas::envueltosCortos(&lista);
        if (!porLaLista) {
            QVERIFY2(!fallos.isEmpty(), "la revisión no ve el texto cortado");
            return;
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
        QVERIFY(l->width() <= 320);
        QVERIFY2(l->height() >= 2 * l->fontMetrics().lineSpacing(), qPrintable(QString::number(l->height())));
        // On its side of the list.
        const int x = l->mapTo(lista.widget(), QPoint()).x();
        if (alineacion == Qt::AlignLeft)
            QVERIFY(x < 40);
        else if (alineacion == Qt::AlignRight)
            QVERIFY(x + l->width() > lista.viewport()->width() - 40);
        else
            QVERIFY(std::abs(x + l->width() / 2 - lista.viewport()->width() / 2) < 20);
    }

    // The row that places a text to one side shows and hides with it: a hidden text leaves no gap.
    void textoAUnLadoOcultoNoDejaHueco()
    {
        Lista lista(QMargins(0, 0, 0, 0));
        lista.resize(600, 400);
        lista.columna()->setSpacing(12);
        auto* arriba = new QLabel(QStringLiteral("Arriba"));
        QLabel* l = burbujaMedidas();
        l->hide();
        auto* abajo = new QLabel(QStringLiteral("Abajo"));
        lista.anadir(arriba);
        lista.anadir(l, Qt::AlignRight);
        lista.anadir(abajo);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        QTRY_COMPARE(abajo->y(), arriba->y() + arriba->height() + 12);
        l->show();
        QTRY_VERIFY(l->isVisible() && abajo->y() > l->mapTo(lista.widget(), QPoint(0, l->height())).y());
    }

    // A field measured in lines, in a dialog's column that would stretch it: as tall as its text or
    // its hint wrapped at its width, within its lines; one left to its layout is caught.
    void campoDeLineasASuMedida_data()
    {
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ayuda");
        QTest::addColumn<bool>("crece");
        QTest::addColumn<int>("lineas");
        QTest::newRow("nota de dos líneas, vacía") << 2 << 6 << "" << "" << true << 2;
        QTest::newRow("dictado de dos a ocho, una línea escrita") << 2 << 8 << "Una web con tienda" << "" << true << 2;
        QTest::newRow("tareas, cuatro al empezar") << 4 << 10 << "Encender la plancha" << "" << true << 4;
        QTest::newRow("tareas, seis escritas") << 4 << 10 << "a\nb\nc\nd\ne\nf" << "" << true << 6;
        QTest::newRow("estirado por su disposición") << 2 << 6 << "" << "" << false << -1;
    }
    void campoDeLineasASuMedida()
    {
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        QFETCH(QString, texto);
        QFETCH(QString, ayuda);
        QFETCH(bool, crece);
        QFETCH(int, lineas);
        QDialog d;
        auto* capas = new QVBoxLayout(&d);
        capas->addWidget(new QLabel(QStringLiteral("Nota")));
        auto* caja = new QPlainTextEdit(texto);
        caja->setPlaceholderText(ayuda);
        medirLineas(caja, minimo, maximo, crece);
        capas->addWidget(caja);
        d.resize(300, 700);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (lineas < 0) {
            QTRY_VERIFY(!pruebas::camposDesmedidos(&d).isEmpty());
            return;
        }
        QTRY_COMPARE(caja->height(), altoDeLineas(caja, lineas));
        const QStringList fallos = pruebas::camposDesmedidos(&d);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // An empty one-line field whose hint wraps only at the width the dialog gives it opens as tall as
    // the hint drawn there: every line of it inside the field's inner area, and no line to spare. Read
    // from where the field draws its hint, and from where its inner area lies inside its frame. The
    // dialog's width is taken from the hint in the face at hand, so that it wraps as the row asks
    // whatever the machine's fonts.
    void ayudaEnvueltaEntera_data()
    {
        QTest::addColumn<double>("letra");
        QTest::addColumn<bool>("etiquetaDentro");
        QTest::addColumn<int>("lineas");
        QTest::newRow("dos líneas en un diálogo estrecho") << 1.0 << false << 2;
        QTest::newRow("dos líneas con la letra grande") << 1.45 << false << 2;
        QTest::newRow("dos líneas bajo su etiqueta dentro") << 1.0 << true << 2;
        QTest::newRow("una línea en un diálogo ancho") << 1.0 << false << 1;
    }
    void ayudaEnvueltaEntera()
    {
        QFETCH(double, letra);
        QFETCH(bool, etiquetaDentro);
        QFETCH(int, lineas);
        aplicarTema(*qApp, temaKorvela(false), letra);
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        QDialog d;
        auto* capas = new QVBoxLayout(&d);
        auto* titulo = new QLabel(QStringLiteral("¿Qué quieres que cambiemos?"));
        titulo->setWordWrap(true);
        capas->addWidget(titulo);
        auto* caja = new QPlainTextEdit;
        if (etiquetaDentro)
            ponerEtiqueta(caja, QStringLiteral("Cambios"));
        else
            ponerEtiqueta(caja, titulo);
        caja->setPlaceholderText(QStringLiteral("Por ejemplo: sin música, otra foto al principio…"));
        medirLineas(caja, 1, 4, true);
        capas->addWidget(caja);
        capas->addWidget(new QLabel(QStringLiteral("0/1000")), 0, Qt::AlignRight);
        d.setFixedWidth(360);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The width the hint wraps at, and what the dialog adds around it.
        const auto envoltura = [caja] { return caja->viewport()->width() - int(caja->document()->documentMargin()); };
        const int resto = d.width() - envoltura();
        // Two lines: seven tenths of the hint, more than its first line can hold, and room enough
        // for the rest (its longest word is under a fifth of it). One line: the hint and a letter.
        const QFontMetrics fm = caja->fontMetrics();
        const int texto = fm.horizontalAdvance(caja->placeholderText());
        const int ancho = resto + (lineas == 1 ? texto + fm.averageCharWidth() : texto * 7 / 10);
        d.setFixedWidth(ancho);
        QTRY_COMPARE(d.width(), ancho);
        const auto hint = [caja] {
            // As the field draws it: wrapped at its inner area's width less the document's margin.
            const int margen = int(caja->document()->documentMargin());
            return caja->fontMetrics().boundingRect(QRect(0, 0, caja->viewport()->width() - margen, 1 << 20),
                                                    Qt::AlignTop | Qt::TextWordWrap, caja->placeholderText());
        };
        const auto entera = [caja, &hint] {
            return int(caja->document()->documentMargin()) + hint().height() <= caja->viewport()->height();
        };
        QTRY_VERIFY2(entera(), qPrintable(QStringLiteral("pista de %1 px en un interior de %2 px (campo de %3 px)")
                                              .arg(hint().height())
                                              .arg(caja->viewport()->height())
                                              .arg(caja->height())));
        const QRect interior = caja->viewport()->geometry();
        QCOMPARE(hint().height() / caja->fontMetrics().lineSpacing(), lineas);
        // The inner area fills the frame down to its bottom: no band of the frame left without text.
        QVERIFY2(caja->contentsRect().contains(interior) && interior.bottom() == caja->contentsRect().bottom(),
                 qPrintable(QStringLiteral("interior %1,%2 %3×%4 en un marco de %5 px")
                                .arg(interior.x())
                                .arg(interior.y())
                                .arg(interior.width())
                                .arg(interior.height())
                                .arg(caja->contentsRect().height())));
        // And no line to spare.
        QVERIFY2(interior.height() < 2 * int(caja->document()->documentMargin()) + hint().height() + caja->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(interior.height())));
    }

    // Given more height than it needs, an empty state keeps its icon, words and action together.
    void vacioJunto()
    {
        QWidget marco;
        auto* capas = new QVBoxLayout(&marco);
        auto* v = new Vacio(QStringLiteral("No se pudo cargar: el servidor no contesta ahora mismo."), QStringLiteral("cloud_off"));
        capas->addWidget(v, 1);
        marco.resize(500, 900);
        marco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marco));
        auto* icono = v->findChild<IconoVista*>();
        auto* texto = v->findChild<QLabel*>();
        QVERIFY(icono && texto);
        QTRY_VERIFY(v->height() > 800);
        const int pieIcono = icono->y() + icono->height();
        const QRect letras = texto->fontMetrics().boundingRect(QRect(0, 0, texto->width(), 1000), Qt::TextWordWrap, texto->text());
        // Where the words are drawn: centred in their label.
        const int cabezaTexto = texto->y() + (texto->height() - letras.height()) / 2;
        QVERIFY2(cabezaTexto - pieIcono <= 10 + 4, qPrintable(QStringLiteral("%1 px entre el icono y el texto").arg(cabezaTexto - pieIcono)));
        // The group in the middle of its room.
        const int centro = (icono->y() + texto->y() + texto->height()) / 2;
        QVERIFY2(std::abs(centro - v->height() / 2) < 40, qPrintable(QString::number(centro)));
    }
};

QTEST_MAIN(PruebaMedidasKit)
#include "prueba_medidas_kit.moc"
