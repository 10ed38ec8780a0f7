// The kit's controls in a narrow window at a large text size: a drop-down cuts its chosen entry with
// "…", a one-line field filled by the app shows its text's start, and an amount or a percentage never
// leaves its unit alone at the start of a line; and the narrow walks' checks see each fault.
#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "formato.h"
#include "idioma.h"
#include "revision_unidades.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

namespace {

constexpr double kLetraGrande = 1.45;

// A window of `ancho` pixels holding `w` in a column, shown.
struct Ventana {
    QWidget w;
    QVBoxLayout* col = new QVBoxLayout(&w);
    explicit Ventana(int ancho)
    {
        w.resize(ancho, 300);
    }
    void mostrar()
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        (void)w.grab();
    }
};

} // namespace

class PruebaEstrechoKit : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

private Q_SLOTS:
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        tema = std::make_unique<TemaPrueba>();
        aplicarTema(*qApp, temaKorvela(false), kLetraGrande);
    }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        tema.reset();
        Idioma::poner(QStringLiteral("es"));
    }

    // A field the app fills reads from its first letter, however narrow, also the one that has the
    // focus as its page opens.
    void campoEnsenaSuPrincipio_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("enFoco");
        QTest::newRow("servicio largo") << QStringLiteral("Pan de masa madre personalizada") << 120 << false;
        QTest::newRow("precio corto en campo estrecho") << QStringLiteral("18,5") << 36 << false;
        QTest::newRow("cabe entero") << QStringLiteral("Pan") << 200 << false;
        QTest::newRow("con el foco") << QStringLiteral("Pan de masa madre personalizada") << 120 << true;
    }
    void campoEnsenaSuPrincipio()
    {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFETCH(bool, enFoco);
        Ventana v(ancho + 40);
        auto* campo = new QLineEdit;
        campo->setFixedWidth(ancho);
        v.col->addWidget(campo);
        campo->setText(QStringLiteral("antes"));
        v.mostrar();
        if (enFoco) {
            v.w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&v.w));
            campo->setFocus();
            QTRY_VERIFY(campo->hasFocus());
        }
        campo->setText(texto);
        (void)v.w.grab();
        QVERIFY2(pruebas::desplazadoAlPrincipio(campo) <= 2, qPrintable(QString::number(pruebas::desplazadoAlPrincipio(campo))));
        QCOMPARE(pruebas::camposSinPrincipio(&v.w), QStringList());
        // Filled again before it shows: still its start.
        auto* otro = new QLineEdit(texto);
        otro->setFixedWidth(ancho);
        v.col->addWidget(otro);
        otro->show();
        (void)v.w.grab();
        QCOMPARE(pruebas::camposSinPrincipio(&v.w), QStringList());
    }

    // A dialog gives its filled field the focus as a tab would, which selects the whole text: it still
    // shows its start, with the whole text selected for typing over.
    void campoDeDialogoEnsenaSuPrincipio()
    {
        const QString texto = QStringLiteral("https://g.page/r/panaderia-la-espiga/review");
        QDialog d;
        auto* col = new QVBoxLayout(&d);
        auto* campo = new QLineEdit(texto);
        campo->setFixedWidth(120);
        col->addWidget(campo);
        campo->setFocus();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_COMPARE(campo->selectedText(), texto);
        QTRY_COMPARE(pruebas::camposSinPrincipio(&d), QStringList());
        QCOMPARE(campo->selectedText(), texto);
        QCOMPARE(campo->cursorPosition(), 0);
        QTest::keyClicks(campo, QStringLiteral("x"));
        QCOMPARE(campo->text(), QStringLiteral("x"));
    }

    // Typing keeps Qt's own behaviour: the cursor follows what is typed, and the field shows the end.
    void loTecleadoSigueAlCursor()
    {
        Ventana v(160);
        auto* campo = new QLineEdit;
        campo->setFixedWidth(120);
        v.col->addWidget(campo);
        v.mostrar();
        v.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&v.w));
        campo->setFocus();
        QTRY_VERIFY(campo->hasFocus());
        const QString texto = QStringLiteral("Pan de masa madre personalizada");
        QTest::keyClicks(campo, texto);
        QCOMPARE(campo->text(), texto);
        QCOMPARE(campo->cursorPosition(), texto.size());
        (void)v.w.grab();
        QVERIFY(pruebas::desplazadoAlPrincipio(campo) > 2);
    }

    // The check sees a field scrolled to its end: one the filter has not reached (its text set, the
    // cursor sent to the end by hand, as Qt does) shows its end with the first letter cut.
    void revisionVeCampoDesplazado()
    {
        Ventana v(160);
        auto* campo = new QLineEdit(QStringLiteral("Pan de masa madre personalizada"));
        campo->setObjectName(QStringLiteral("servicio"));
        campo->setFixedWidth(120);
        v.col->addWidget(campo);
        v.mostrar();
        campo->setCursorPosition(campo->text().size());
        (void)v.w.grab();
        const QStringList mal = pruebas::camposSinPrincipio(&v.w);
        QCOMPARE(mal.size(), 1);
        QVERIFY2(mal.first().contains(QLatin1String("QLineEdit#servicio")), qPrintable(mal.first()));
        // Read back without moving it: the cursor is where it was.
        QCOMPARE(campo->cursorPosition(), campo->text().size());
    }

    // Every drop-down is the kit's, and cuts a chosen entry too long for it with "…"; the check
    // names a plain one.
    void desplegableCortaConPuntos()
    {
        Ventana v(200);
        auto* nuestro = new Desplegable;
        nuestro->setObjectName(QStringLiteral("zona"));
        nuestro->addItem(QStringLiteral("Zona Norte (Bilbao y Getxo, Vizcaya y Cantabria)"));
        nuestro->setFixedWidth(160);
        auto* ajeno = new QComboBox;
        ajeno->setObjectName(QStringLiteral("plano"));
        ajeno->addItem(QStringLiteral("Prepara la respuesta y espera a que la revise"));
        ajeno->setFixedWidth(160);
        v.col->addWidget(nuestro);
        v.col->addWidget(ajeno);
        v.mostrar();
        QVERIFY(nuestro->textoMostrado().endsWith(QChar(0x2026)));
        QVERIFY(nuestro->fontMetrics().horizontalAdvance(nuestro->textoMostrado()) < nuestro->width());
        const QStringList mal = pruebas::desplegablesSinPuntos(&v.w);
        QCOMPARE(mal.size(), 1);
        QVERIFY2(mal.first().contains(QLatin1String("#plano")), qPrintable(mal.first()));
    }

    // The program makes every drop-down as the kit's: no screen builds a plain one.
    void ningunDesplegableAjeno()
    {
        static const QRegularExpression kPlano(QStringLiteral("new\\s+QComboBox\\b|make_unique<QComboBox>"));
        QStringList mal;
        const QDir raiz(QStringLiteral(KORVELA_FUENTES));
        QDirIterator it(raiz.filePath(QStringLiteral("app")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QString relativa = raiz.relativeFilePath(ruta);
            if (relativa == QLatin1String("app/widgets/selectores.cpp"))
                continue; // the kit's own, built on Qt's
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lineas.size(); ++i)
                if (kPlano.match(lineas.at(i)).hasMatch())
                    mal << QStringLiteral("%1:%2: %3").arg(relativa).arg(i + 1).arg(lineas.at(i).trimmed());
        }
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
    }

    // An amount or a percentage keeps its unit on its line, in every width a wrapping label takes,
    // whether the app wrote it or it came from the server; a plain label with a server's breaking
    // space is what the check reports.
    void cifraConSuUnidad_data()
    {
        QTest::addColumn<QString>("lengua");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("nuestro");
        for (const char* lengua : {"es", "ca"}) {
            Idioma::poner(QString::fromLatin1(lengua));
            QTest::addRow("%s importe del mes", lengua) << QString::fromLatin1(lengua) << t(QStringLiteral("Mes anterior: {}"), {euros(3410.0)}) << true;
            QTest::addRow("%s precio del plan", lengua) << QString::fromLatin1(lengua) << QStringLiteral("Plan Web Pro ") + euros(225.0) << true;
        }
        Idioma::poner(QStringLiteral("es"));
        QTest::newRow("porcentaje") << "es" << QStringLiteral("Descuento de ") + conUnidad(QStringLiteral("10"), QStringLiteral("%")) << true;
        QTest::newRow("del servidor") << "es" << QStringLiteral("Mes anterior: 3.410 € y un 10 % más que el año pasado") << false;
        QTest::newRow("dólares del servidor") << "es" << QStringLiteral("Gastado en modelos 0,25 $ este mes") << false;
    }
    void cifraConSuUnidad()
    {
        QFETCH(QString, lengua);
        QFETCH(QString, texto);
        QFETCH(bool, nuestro);
        Idioma::poner(lengua);
        QWidget ventana;
        ventana.resize(440, 300);
        // What the app writes holds in any wrapping label; a server's text in the kit's.
        QLabel* etiqueta = nuestro ? new QLabel(texto) : rotulo(texto, false);
        etiqueta->setWordWrap(true);
        etiqueta->setParent(&ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // Every width from a few characters up: one of them puts the line's end between number and unit.
        const auto barrer = [&](QLabel* l, bool hastaVer) {
            QStringList mal;
            for (int ancho = 40; ancho <= 420 && !(hastaVer && !mal.isEmpty()); ancho += 2) {
                l->resize(ancho, l->heightForWidth(ancho));
                mal << pruebas::unidadesSueltas(&ventana);
            }
            return mal;
        };
        const QStringList mal = barrer(etiqueta, false);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QLatin1Char('\n'))));
        if (nuestro)
            return;
        // The same text in a plain label breaks after the number at some width: the check says so.
        etiqueta->hide();
        auto* plano = new QLabel(texto, &ventana);
        plano->setWordWrap(true);
        plano->setTextFormat(Qt::PlainText);
        plano->setFont(etiqueta->font());
        plano->show();
        QVERIFY(!barrer(plano, true).isEmpty());
    }

    // An amount written with its unit reads back as the same number in the languages that write the
    // unit after it.
    void importeSeLeeDeNuevo()
    {
        for (const char* lengua : {"es", "ca"}) {
            Idioma::poner(QString::fromLatin1(lengua));
            for (const double v : {0.0, 20.0, -20.0, 225.0, 3410.0, 1234.5, 19.99, 1000000.0}) {
                const QString escrito = euros(v);
                QVERIFY2(escrito.contains(QChar(0x00A0)) && !escrito.contains(QLatin1Char(' ')), qPrintable(escrito));
                QCOMPARE(numeroDe(escrito), std::optional(v));
            }
        }
    }
};

QTEST_MAIN(PruebaEstrechoKit)
#include "prueba_estrecho_kit.moc"
