// A field keeps what names it in sight once it holds a value: its label sits above the value, inside
// the field, whatever the theme or the text size; the walks' check finds a field named only by a
// placeholder that a value has covered.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "revision_cortes.h"
#include "revisiones.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/campo_mensaje.h"
#include "widgets/campos.h"

namespace {

enum class Forma { SoloPlaceholder, ConEtiqueta, EtiquetaEncima, EtiquetaOculta, SoloAyuda, SoloLectura };

QWidget* hacerCampo(const QString& tipo, QWidget* padre)
{
    if (tipo == QLatin1String("linea"))
        return new QLineEdit(padre);
    if (tipo == QLatin1String("texto"))
        return new QPlainTextEdit(padre);
    return new QTimeEdit(padre);
}

void ponerValor(QWidget* campo, const QString& valor)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->setText(valor);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        p->setPlainText(valor);
}

void ponerPista(QWidget* campo, const QString& pista)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->setPlaceholderText(pista);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        p->setPlaceholderText(pista);
}

// The line's cursor, where its value is drawn.
struct CursorDe : QLineEdit {
    static QRect en(const QLineEdit* l)
    {
        QRect (QLineEdit::*f)() const = &CursorDe::cursorRect;
        return (l->*f)();
    }
};

// Where the value's first line is drawn, in the field's coordinates.
int arribaDelValor(QWidget* campo)
{
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        return CursorDe::en(l).top();
    auto* p = qobject_cast<QPlainTextEdit*>(campo);
    return p->viewport()->geometry().top();
}

// Rows of `despues` that differ from `antes`: where the value was drawn.
QList<int> filasCambiadas(const QImage& antes, const QImage& despues)
{
    QList<int> filas;
    for (int y = 0; y < qMin(antes.height(), despues.height()); ++y)
        for (int x = 0; x < qMin(antes.width(), despues.width()); ++x)
            if (antes.pixel(x, y) != despues.pixel(x, y)) {
                filas << y;
                break;
            }
    return filas;
}

// Pixels inside `zona` that stand apart from the field's fill: the label's ink.
int tinta(const QImage& imagen, const QRect& zona, const QColor& fondo)
{
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            if (qAbs(c.lightness() - fondo.lightness()) > 40)
                ++n;
        }
    return n;
}

} // namespace

Q_DECLARE_METATYPE(Forma)

class PruebaCampos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void revisionEncuentraCamposSinNombre_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<Forma>("forma");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("falta");
        for (const char* tipo : {"linea", "texto"}) {
            QTest::addRow("%s: solo placeholder, con valor", tipo) << tipo << Forma::SoloPlaceholder << "24" << true;
            QTest::addRow("%s: solo placeholder, vacío", tipo) << tipo << Forma::SoloPlaceholder << "" << false;
            QTest::addRow("%s: solo placeholder, en blanco", tipo) << tipo << Forma::SoloPlaceholder << "  " << false;
            QTest::addRow("%s: con etiqueta", tipo) << tipo << Forma::ConEtiqueta << "24" << false;
            QTest::addRow("%s: etiqueta encima", tipo) << tipo << Forma::EtiquetaEncima << "24" << false;
            QTest::addRow("%s: etiqueta oculta", tipo) << tipo << Forma::EtiquetaOculta << "24" << true;
            QTest::addRow("%s: solo ayuda", tipo) << tipo << Forma::SoloAyuda << "24" << false;
            QTest::addRow("%s: de solo lectura", tipo) << tipo << Forma::SoloLectura << "24" << false;
        }
        // A spin box always holds a value.
        QTest::addRow("hora sin etiqueta") << "hora" << Forma::SoloPlaceholder << "" << true;
        QTest::addRow("hora etiquetada") << "hora" << Forma::EtiquetaEncima << "" << false;
    }
    void revisionEncuentraCamposSinNombre()
    {
        QFETCH(QString, tipo);
        QFETCH(Forma, forma);
        QFETCH(QString, valor);
        QFETCH(bool, falta);
        TemaPrueba tema(false);
        QWidget raiz;
        auto* capas = new QVBoxLayout(&raiz);
        QWidget* campo = hacerCampo(tipo, &raiz);
        campo->setObjectName(QStringLiteral("servicios-duracion"));
        switch (forma) {
        case Forma::SoloPlaceholder: ponerPista(campo, QStringLiteral("Duración (min)")); break;
        case Forma::ConEtiqueta: ponerEtiqueta(campo, QStringLiteral("Duración (min)")); break;
        case Forma::EtiquetaEncima:
        case Forma::EtiquetaOculta: {
            auto* encima = new QLabel(QStringLiteral("Duración (min)"), &raiz);
            capas->addWidget(encima);
            ponerEtiqueta(campo, encima);
            encima->setVisible(forma == Forma::EtiquetaEncima);
            break;
        }
        case Forma::SoloAyuda: soloAyuda(campo, QStringLiteral("Buscar…")); break;
        case Forma::SoloLectura:
            ponerPista(campo, QStringLiteral("Duración (min)"));
            if (auto* l = qobject_cast<QLineEdit*>(campo))
                l->setReadOnly(true);
            else
                qobject_cast<QPlainTextEdit*>(campo)->setReadOnly(true);
            break;
        }
        capas->addWidget(campo);
        ponerValor(campo, valor);
        raiz.resize(320, 200);
        raiz.show();
        QVERIFY(QTest::qWaitForWindowExposed(&raiz));

        const QStringList faltas = pruebas::camposSinEtiqueta(&raiz);
        QCOMPARE(faltas.size(), falta ? 1 : 0);
        if (falta)
            QVERIFY2(faltas.first().contains(QStringLiteral("servicios-duracion")), qPrintable(faltas.first()));
    }

    // The label is the field's: its buddy, the field's accessible name, the hint left as placeholder.
    void etiquetaNombraAlCampo()
    {
        TemaPrueba tema(false);
        QWidget raiz;
        auto* capas = new QVBoxLayout(&raiz);
        auto* campo = conEtiqueta(new QLineEdit, QStringLiteral("Premio"), QStringLiteral("Un café gratis"));
        capas->addWidget(campo);
        QLabel* etiqueta = etiquetaDe(campo);
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->buddy(), campo);
        QCOMPARE(etiqueta->text(), QStringLiteral("Premio"));
        QCOMPARE(etiqueta->textFormat(), Qt::PlainText);
        QCOMPARE(campo->accessibleName(), QStringLiteral("Premio"));
        QCOMPARE(campo->placeholderText(), QStringLiteral("Un café gratis"));
        QVERIFY(!esSoloAyuda(campo));

        auto* buscar = soloAyuda(new QLineEdit, QStringLiteral("Nombre, teléfono o código"));
        QVERIFY(esSoloAyuda(buscar));
        QVERIFY(!etiquetaDe(buscar));
        QCOMPARE(buscar->placeholderText(), QStringLiteral("Nombre, teléfono o código"));
        QCOMPARE(buscar->accessibleName(), QStringLiteral("Nombre, teléfono o código"));
        delete buscar;
    }

    // Drawn as a person sees it: the label's ink shows above the value, the value never runs into it,
    // in light, dark and light again, and at a larger text size; a box measured in lines still shows
    // them all under its label.
    void etiquetaVisibleSobreElValor_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("escala");
        for (const char* tipo : {"linea", "texto"})
            for (double escala : {1.0, 1.4})
                QTest::addRow("%s a %.1f", tipo, escala) << tipo << escala;
    }
    void etiquetaVisibleSobreElValor()
    {
        QFETCH(QString, tipo);
        QFETCH(double, escala);
        TemaPrueba guarda(false);
        QWidget raiz;
        auto* capas = new QVBoxLayout(&raiz);
        QWidget* campo = hacerCampo(tipo, &raiz);
        ponerEtiqueta(campo, QStringLiteral("Duración (min)"));
        if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) {
            p->setLineWrapMode(QPlainTextEdit::NoWrap);
            p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        capas->addWidget(campo);
        capas->addStretch(1);
        raiz.resize(360, 260);
        raiz.show();
        QVERIFY(QTest::qWaitForWindowExposed(&raiz));
        QLabel* etiqueta = etiquetaDe(campo);
        QVERIFY(etiqueta);

        for (bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro), escala);
            ponerValor(campo, QString());
            QTRY_VERIFY(etiqueta->isVisible());
            QTRY_COMPARE(etiqueta->geometry().height(), etiqueta->sizeHint().height());
            QTRY_VERIFY2(arribaDelValor(campo) >= etiqueta->geometry().bottom(),
                         qPrintable(QStringLiteral("valor en %1, etiqueta hasta %2").arg(arribaDelValor(campo)).arg(etiqueta->geometry().bottom())));
            QVERIFY(campo->rect().contains(etiqueta->geometry()));
            // The field is tall enough for the label and a whole line of value under it.
            QVERIFY(campo->height() - arribaDelValor(campo) >= campo->fontMetrics().height());

            const QImage vacio = campo->grab().toImage();
            ponerValor(campo, QStringLiteral("120 / 35 / 10"));
            QCoreApplication::processEvents();
            const QImage lleno = campo->grab().toImage();
            const QString tema = oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro");

            // The label's ink shows over the field's own fill.
            const QColor fondo = vacio.pixelColor(campo->width() - 4, campo->height() / 2);
            QVERIFY2(tinta(lleno, etiqueta->geometry(), fondo) > 20, qPrintable(tema));
            // The value is drawn, and wholly below the label.
            const QList<int> filas = filasCambiadas(vacio, lleno);
            QVERIFY2(!filas.isEmpty(), qPrintable(tema));
            QVERIFY2(filas.first() > etiqueta->geometry().bottom(),
                     qPrintable(QStringLiteral("%1: valor desde %2, etiqueta hasta %3").arg(tema).arg(filas.first()).arg(etiqueta->geometry().bottom())));
            QVERIFY2(filas.last() < campo->height() - 1, qPrintable(tema));
        }
    }
    // A box's long label shows all its words: on the lines they take in a narrow window, the value
    // under them, and on fewer lines once the window is widened; a line's label ends in "…" when narrow
    // and shows whole once widened. The window and the text size change while the field is shown, and
    // the label follows: never past its box, never cut while its box has room. A box measured in lines
    // (which takes its own resizes first) follows as a plain one does.
    void etiquetaLargaEntera_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("medida");
        QTest::addColumn<QList<int>>("anchos");
        QTest::addColumn<QList<double>>("letras");
        QTest::addRow("caja, estrecha y ensanchada") << "texto" << false << QList<int>{200, 900} << QList<double>{1.5, 1.5};
        QTest::addRow("caja, ancha y estrechada") << "texto" << false << QList<int>{900, 200} << QList<double>{1.5, 1.5};
        QTest::addRow("caja medida en líneas, ancha y estrechada")
            << "texto" << true << QList<int>{900, 200, 900, 200} << QList<double>{1.0, 1.0, 1.5, 1.5};
        QTest::addRow("caja medida en líneas, letra cambiada en estrecha")
            << "texto" << true << QList<int>{300, 300, 300} << QList<double>{1.0, 1.5, 1.0};
        QTest::addRow("línea, estrecha y ensanchada") << "linea" << false << QList<int>{200, 900} << QList<double>{1.5, 1.5};
    }
    void etiquetaLargaEntera()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, medida);
        QFETCH(QList<int>, anchos);
        QFETCH(QList<double>, letras);
        TemaPrueba guarda(false);
        const auto restaurar = qScopeGuard([] { aplicarTema(*qApp, temaKorvela(false), 1.0); });
        aplicarTema(*qApp, temaKorvela(false), letras.first());
        QWidget raiz;
        auto* capas = new QVBoxLayout(&raiz);
        QWidget* campo = hacerCampo(tipo, &raiz);
        const QString texto = QStringLiteral("Opcional: a qué te dedicas, qué te gustaría…");
        ponerEtiqueta(campo, texto);
        if (medida)
            medirLineas(qobject_cast<QPlainTextEdit*>(campo), 2, 6, true);
        capas->addWidget(campo);
        capas->addStretch(1);
        raiz.resize(anchos.first(), 500);
        raiz.show();
        QVERIFY(QTest::qWaitForWindowExposed(&raiz));
        QLabel* etiqueta = etiquetaDe(campo);
        for (qsizetype i = 0; i < anchos.size(); ++i) {
            aplicarTema(*qApp, temaKorvela(false), letras[i]);
            raiz.resize(anchos[i], 500);
            const QString donde = QStringLiteral("%1 px, %2").arg(anchos[i]).arg(letras[i]);
            const int ancho = anchos[i];
            QTRY_COMPARE(campo->width(), ancho - capas->contentsMargins().left() - capas->contentsMargins().right());
            QTRY_VERIFY2(pruebas::cortadosConSitio(&raiz).isEmpty(), qPrintable(donde + QLatin1Char('\n') + pruebas::cortadosConSitio(&raiz).join(QLatin1Char('\n'))));
            // Inside its box, and so inside the window.
            QTRY_VERIFY2(campo->rect().contains(etiqueta->geometry()),
                         qPrintable(donde + QStringLiteral(": etiqueta en %1 px de ancho, caja de %2").arg(etiqueta->geometry().right()).arg(campo->width())));
            if (tipo == QLatin1String("texto")) {
                const bool estrecha = etiqueta->fontMetrics().horizontalAdvance(texto) > campo->width() - 30;
                QTRY_VERIFY2(pruebas::recortadosArribaAbajo(&raiz).isEmpty(), qPrintable(donde + QLatin1Char('\n') + pruebas::recortadosArribaAbajo(&raiz).join(QLatin1Char('\n'))));
                QTRY_COMPARE(etiqueta->geometry().height() > 1.5 * etiqueta->fontMetrics().lineSpacing(), estrecha);
                QTRY_VERIFY(arribaDelValor(campo) >= etiqueta->geometry().bottom());
            }
        }
    }
};

QTEST_MAIN(PruebaCampos)
#include "prueba_campos.moc"
