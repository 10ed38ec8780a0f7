// In the demonstration, a figure and the page it leads to tell the same thing: the team's day and the
// hours page show one running time, the waiting count is the inbox's rows, and the open contacts are
// open ones.
#include <QtTest>
#include <QAbstractItemView>
#include <QAbstractButton>
#include <QLabel>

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

// The figure's value, as its tile tells a screen reader ("Esperan respuesta: 8").
QString valorCifra(const QWidget* en, const QString& nombre)
{
    const QWidget* w = en->findChild<QWidget*>(nombre);
    return w ? w->accessibleName().section(QStringLiteral(": "), 1) : QString();
}

// A page of the data set opened by name, once every request it made has come back.
Pagina* abiertaYCargada(DemoPrueba& d, const QString& nombre, const Json& args = Json::object())
{
    Pagina* p = d.abrir(nombre, args);
    for (int i = 0; i < 2; ++i)
        if (!darVueltas(2) || !QTest::qWaitFor([&d] { return d.api()->enCurso() == 0; }, pruebas::kEsperaMs))
            return nullptr;
    return p;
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

    void cifrasYFilas_data()
    {
        QTest::addColumn<QString>("cifra");
        QTest::addColumn<QString>("abre");
        QTest::addColumn<QString>("lista");
        // Both tiles switch the shell to the whole inbox.
        QTest::newRow("esperan respuesta") << "cifra-responder" << "BandejaPagina" << "bandeja-lista";
    }
    void cifrasYFilas()
    {
        QFETCH(QString, cifra);
        QFETCH(QString, abre);
        QFETCH(QString, lista);
        DemoPrueba d;
        QVERIFY(d.empezar(QStringLiteral("jefe")));
        Pagina* hoy = abiertaYCargada(d, QStringLiteral("HoyPagina"));
        QVERIFY(hoy);
        const QString valor = valorCifra(hoy, cifra);
        QVERIFY(!valor.isEmpty());
        Pagina* abierta = abiertaYCargada(d, abre);
        QVERIFY(abierta);
        const auto* vista = abierta->findChild<QAbstractItemView*>(lista);
        QVERIFY(vista && vista->model());
        QCOMPARE(QString::number(vista->model()->rowCount()), valor);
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
