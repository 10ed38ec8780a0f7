// In the demonstration, a figure and the page it leads to tell the same thing: the team's day and the
// hours page show one running time, a tapped count opens on as many rows as it says, and the open
// contacts are open ones.
#include <QtTest>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

#include "api.h"
#include "demo_prueba.h"
#include "idioma.h"
#include "reloj.h"
#include "soporte.h"
#include "widgets/pagina.h"

namespace {

QString textoVisible(const QWidget* en, const QString& nombre)
{
    for (const QLabel* l : en->findChildren<QLabel*>(nombre))
        if (l->isVisible())
            return l->text();
    for (const QAbstractButton* b : en->findChildren<QAbstractButton*>(nombre))
        if (b->isVisible())
            return b->text();
    return {};
}

// The number a tile or a notice tells: after ": " in its accessible name, else the first number of its title.
int numeroDeCifra(const QWidget* w)
{
    const QString nombre = w->accessibleName();
    if (nombre.contains(QStringLiteral(": ")))
        return nombre.section(QStringLiteral(": "), 1).toInt();
    const QLabel* titulo = w->findChild<QLabel*>(QStringLiteral("titulo"));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\d+")).match(titulo ? titulo->text() : QString());
    return m.hasMatch() ? m.captured().toInt() : -1;
}

template <typename W>
W* visibleEn(const QWidget* en, const QString& nombre)
{
    for (W* w : en->findChildren<W*>(nombre))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The rows a list page shows: the inbox's items, or the contact cards.
int filasMostradas(const Pagina* p)
{
    if (const auto* vista = visibleEn<QAbstractItemView>(p, QStringLiteral("bandeja-lista")))
        return vista->model()->rowCount();
    int n = 0;
    for (const QWidget* w : p->findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("contacto-")) && w->isVisible())
            ++n;
    return n;
}

bool sinPeticiones(DemoPrueba& d)
{
    for (int i = 0; i < 2; ++i)
        if (!darVueltas(2) || !QTest::qWaitFor([&d] { return d.api()->enCurso() == 0; }, pruebas::kEsperaMs))
            return false;
    return true;
}

// A page of the data set opened by name, once every request it made has come back.
Pagina* abiertaYCargada(DemoPrueba& d, const QString& nombre, const Json& args = Json::object())
{
    Pagina* p = d.abrir(nombre, args);
    return sinPeticiones(d) ? p : nullptr;
}

} // namespace

class PruebaCifrasDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }
    void cleanup() { ponerReloj({}); }

    // At several times of the day the running entry reads the same on both pages.
    void cronometroYHoras_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::newRow("a los 45 min") << QTime(10, 0);
        QTest::newRow("dos horas después") << QTime(11, 17, 30);
        QTest::newRow("por la tarde") << QTime(18, 5);
    }
    void cronometroYHoras()
    {
        QFETCH(QTime, hora);
        const QDateTime ahora(QDate::currentDate(), hora);
        ponerReloj([ahora] { return ahora; });
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("jefe")));
        Pagina* hoy = abiertaYCargada(d, QStringLiteral("HoyPagina"));
        QVERIFY(hoy);
        const QString enMarcha = textoVisible(hoy, QStringLiteral("en-marcha"));
        QVERIFY2(enMarcha.startsWith(QStringLiteral("En marcha: ")), qPrintable(enMarcha));
        Pagina* horas = abiertaYCargada(d, QStringLiteral("HorasPagina"));
        QVERIFY(horas);
        const QString parar = textoVisible(horas, QStringLiteral("horas-parar"));
        QCOMPARE(parar, QStringLiteral("Parar (%1)").arg(enMarcha.mid(QStringLiteral("En marcha: ").size())));
        QVERIFY(d.soltar());
    }

    // Each count is tapped in the shell, as a person would, and the page it brings up is counted.
    void cifrasYFilas_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pestana");
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("abre");
        QTest::newRow("esperan respuesta") << "jefe" << "Hoy" << "cifra-responder" << "BandejaPagina";
        QTest::newRow("necesitan a una persona") << "jefe" << "Hoy" << "cifra-personas" << "BandejaPagina";
        QTest::newRow("contactos de clientes") << "jefe" << "Hoy" << "cifra-contactos" << "ContactosPagina";
        QTest::newRow("sin contestar") << "cliente" << "Mi negocio" << "cifra-pendientes" << "ContactosPagina";
        QTest::newRow("han llegado") << "cliente" << "Mi negocio" << "cifra-mes" << "ContactosPagina";
        QTest::newRow("aviso de contactos") << "cliente" << "Inicio" << "aviso-contactos" << "ContactosPagina";
    }
    void cifrasYFilas()
    {
        QFETCH(QString, conjunto);
        QFETCH(QString, pestana);
        QFETCH(QString, cifra);
        QFETCH(QString, abre);
        DemoPrueba d;
        QVERIFY(d.empezar(conjunto));
        Pagina* armazon = d.abrir(QStringLiteral("Armazon"));
        QVERIFY(armazon && armazon->elegirPestana(pestana));
        QWidget* tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = visibleEn<QWidget>(armazon, cifra)), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        const int valor = numeroDeCifra(tile);
        QVERIFY2(valor > 0, qPrintable(tile->accessibleName()));
        QTest::mouseClick(tile, Qt::LeftButton);
        Pagina* abierta = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((abierta = visibleEn<Pagina>(d.marco(), abre)), pruebas::kEsperaMs);
        QVERIFY(sinPeticiones(d));
        QCOMPARE(filasMostradas(abierta), valor);
        QVERIFY(d.soltar());
    }

    // A figure's filter gives way to the next figure's: back from the few, the whole inbox.
    void bandejaSigueALaCifra()
    {
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("jefe")));
        Pagina* armazon = d.abrir(QStringLiteral("Armazon"));
        QVERIFY(armazon);
        QStringList vistas;
        for (const QString& cifra : {QStringLiteral("cifra-personas"), QStringLiteral("cifra-responder")}) {
            QVERIFY(armazon->elegirPestana(QStringLiteral("Hoy")));
            QWidget* tile = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((tile = visibleEn<QWidget>(armazon, cifra)), pruebas::kEsperaMs);
            QVERIFY(sinPeticiones(d));
            QTest::mouseClick(tile, Qt::LeftButton);
            Pagina* bandeja = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((bandeja = visibleEn<Pagina>(armazon, QStringLiteral("BandejaPagina"))), pruebas::kEsperaMs);
            QVERIFY(sinPeticiones(d));
            vistas << QString::number(filasMostradas(bandeja)) + u'/' + QString::number(numeroDeCifra(tile));
        }
        QCOMPARE(vistas, (QStringList{QStringLiteral("2/2"), QStringLiteral("8/8")}));
        QVERIFY(d.soltar());
    }

    // The default filter of the web contacts lists open contacts only: none already won or lost.
    void contactosAbiertos()
    {
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("cliente")));
        Pagina* p = abiertaYCargada(d, QStringLiteral("ContactosPagina"));
        QVERIFY(p);
        const auto* elegido = p->findChild<QAbstractButton*>(QStringLiteral("contactos-estado-abiertos"));
        QVERIFY(elegido && elegido->isChecked());
        QStringList filas;
        for (const QLabel* l : p->findChildren<QLabel*>(QStringLiteral("subtitulo")))
            if (l->isVisible())
                filas << l->text();
        QVERIFY(!filas.isEmpty());
        for (const QString& f : filas)
            QVERIFY2(!f.contains(QStringLiteral("Ganado")) && !f.contains(QStringLiteral("Perdido")), qPrintable(f));
        QVERIFY(d.soltar());
    }
};

QTEST_MAIN(PruebaCifrasDemo)
#include "prueba_cifras_demo.moc"
