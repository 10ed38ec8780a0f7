// A list whose rows take their height from its width or from the text size measures them again when
// the window narrows or widens, or the text size changes, with it open: each row is as tall as its
// lines are at the width and size it has now, whether its rows are of one size or not.
#include <QtTest>

#include <QListView>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "tema.h"
#include "tema_prueba.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto_lineas.h"

namespace {

// Rows of wrapped lines in the theme's font at the list's width.
class DelegadoLineas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static int alto(const QString& texto, int ancho)
    {
        const QFont f = fuenteTema(15);
        const auto lineas = lineasRecortadas(texto, f, std::max(ancho, 40), 99).size();
        return static_cast<int>(lineas) * QFontMetrics(f).lineSpacing() + 8;
    }
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
        return {0, alto(i.data().toString(), vista ? vista->viewport()->width() : 300)};
    }
};

} // namespace

class PruebaFilasAlCambiar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filasSiguen_data()
    {
        QTest::addColumn<bool>("uniformes");
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("despues");
        QTest::addColumn<double>("letra");
        QTest::newRow("estrechada") << false << 700 << 260 << 1.0;
        QTest::newRow("ensanchada") << false << 260 << 700 << 1.0;
        QTest::newRow("estrechada, filas de un alto") << true << 700 << 260 << 1.0;
        QTest::newRow("letra mayor") << false << 400 << 400 << 1.5;
        QTest::newRow("letra mayor, filas de un alto") << true << 400 << 400 << 1.5;
    }
    void filasSiguen()
    {
        QFETCH(bool, uniformes);
        QFETCH(int, antes);
        QFETCH(int, despues);
        QFETCH(double, letra);
        TemaPrueba tema;
        const QString texto = QStringLiteral("Reserva de cumpleaños personalizada para doce personas con tarta, velas y decoración");
        QStringListModel modelo(QStringList(3, texto));
        QListView vista;
        vista.setModel(&modelo);
        vista.setItemDelegate(new DelegadoLineas(&vista));
        vista.setUniformItemSizes(uniformes);
        vista.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        vista.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        seguirAnchoDeFilas(&vista);
        vista.resize(antes, 500);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const auto altoFila = [&] { return vista.visualRect(modelo.index(2)).height(); };
        QTRY_COMPARE(altoFila(), DelegadoLineas::alto(texto, vista.viewport()->width()));
        const int primero = altoFila();

        vista.resize(despues, 500);
        if (letra != 1.0)
            aplicarTema(*qApp, temaKorvela(false), letra);
        QTRY_COMPARE(altoFila(), DelegadoLineas::alto(texto, vista.viewport()->width()));
        QVERIFY(altoFila() != primero);
        // A row's height is asked afresh; where it starts is what the list laid out.
        QTRY_COMPARE(vista.visualRect(modelo.index(2)).top(), 2 * altoFila());
    }
};

QTEST_MAIN(PruebaFilasAlCambiar)
#include "prueba_filas_al_cambiar.moc"
