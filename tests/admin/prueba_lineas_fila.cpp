// A console list's row shows its lines whole while the list gives it the room: a line too long for
// the row goes on between its parts (" · "), a part too long at its spaces, never inside a phone or
// an amount; past its lines' limit the last ends in "…". The row grows with them and shrinks back
// when the list widens. Widths come from the face at hand, so each row means the same on any fonts.
#include <QtTest>

#include <QFontMetrics>

#include "pantallas/admin/piezas_admin.h"
#include "tema.h"
#include "tema_prueba.h"

namespace {

int avance(const QFont& f, const QString& t) { return QFontMetrics(f).horizontalAdvance(t); }

const QString kContacto = QStringLiteral("pili@casapili.es · 644 55 66 77");
const QString kCifras = QStringLiteral("3 servicios en marcha · 1 persona · cerrada");

} // namespace

class PruebaLineasFila : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

private Q_SLOTS:
    void init() { tema = std::make_unique<TemaPrueba>(); }
    void cleanup() { tema.reset(); }

    void lineasDeFila_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ancho"); // the line the width is measured from, and a little more
        QTest::addColumn<int>("tope");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("cabe entera") << kContacto << kContacto << 3 << QStringList{kContacto};
        QTest::newRow("correo y teléfono en dos") << kContacto << QStringLiteral("pili@casapili.es ·") << 3
                                                  << QStringList{QStringLiteral("pili@casapili.es"), QStringLiteral("644 55 66 77")};
        QTest::newRow("dos partes juntas y la tercera debajo")
            << kCifras << QStringLiteral("3 servicios en marcha · 1 persona") << 3
            << QStringList{QStringLiteral("3 servicios en marcha · 1 persona"), QStringLiteral("cerrada")};
        QTest::newRow("parte más larga que la línea, por sus espacios")
            << QStringLiteral("Llamar al 644 55 66 77 por la mañana") << QStringLiteral("Llamar al 644 55 66 77") << 3
            << QStringList{QStringLiteral("Llamar al 644 55 66 77"), QStringLiteral("por la mañana")};
    }
    void lineasDeFila()
    {
        QFETCH(QString, texto);
        QFETCH(QString, ancho);
        QFETCH(int, tope);
        QFETCH(QStringList, lineas);
        const QFont f = fuenteTema(13);
        QCOMPARE(admin::lineasDeFila(texto, f, avance(f, ancho) + 2, tope), lineas);
    }

    // More lines than its limit: the last runs on cut with "…", each within the width.
    void lineasDeFilaConTope()
    {
        const QFont f = fuenteTema(13);
        const int ancho = avance(f, QStringLiteral("3 servicios en")) + 2;
        const QStringList r = admin::lineasDeFila(kCifras, f, ancho, 2);
        QCOMPARE(r.size(), 2);
        QVERIFY2(r.last().endsWith(QChar(0x2026)), qPrintable(r.last()));
        for (const QString& l : r)
            QVERIFY(avance(f, l) <= ancho);
    }

    // The row is as tall as its lines at the list's width: taller narrow, back to its height wide.
    void filaCreceConSusLineas()
    {
        admin::FilaLista f;
        f.id = 3;
        f.titulo = QStringLiteral("Bar Casa Pili");
        f.lineas = QStringList{kContacto, kCifras};
        auto* modelo = new admin::ModeloLista;
        modelo->poner({f});
        admin::VistaLista vista(modelo, QStringLiteral("lista"), QStringLiteral("Cuentas"));
        modelo->setParent(&vista);
        const QFont linea = fuenteTema(13);
        const int ancho = avance(linea, kCifras) + 200;
        vista.resize(ancho, 400);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const QModelIndex i = modelo->index(0);
        QTRY_VERIFY(vista.visualRect(i).height() > 0);
        const int ancha = vista.visualRect(i).height();
        vista.resize(avance(linea, QStringLiteral("pili@casapili.es ·")) + 130, 400);
        QTRY_VERIFY2(vista.visualRect(i).height() >= ancha + 2 * QFontMetrics(linea).lineSpacing(),
                     qPrintable(QStringLiteral("%1 px, ancha %2").arg(vista.visualRect(i).height()).arg(ancha)));
        vista.resize(ancho, 400);
        QTRY_COMPARE(vista.visualRect(i).height(), ancha);
    }
};

QTEST_MAIN(PruebaLineasFila)
#include "prueba_lineas_fila.moc"
