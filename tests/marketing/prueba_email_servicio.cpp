// The "Email" tab: its figures as sent, the mailbox warning, a failed reload keeping what is shown,
// and one reload each time a screen it opened closes.
#include <QtTest>
#include <QPushButton>
#include <QVBoxLayout>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "soporte.h"
#include "widgets/pagina.h"

namespace {

const QString kRutaEmail = QStringLiteral("/servicios/103/email");

// EmailServicio is a widget for a tab, not a page, so this host gives it one and lets it be opened
// by name like the others.
class HuespedEmail : public Pagina {
public:
    explicit HuespedEmail(Api* api) : Pagina(QStringLiteral("Email"))
    {
        auto* capas = new QVBoxLayout(contenido());
        capas->addWidget(new EmailServicio(api, 103));
    }
};

// Joins each figure's value and note with a bar, so one comparison covers both: "120|de 300" has a
// note, "0|" has none.
QStringList cifrasComoTexto(const Json& datos)
{
    QStringList r;
    for (const email::CifraEmail& c : email::cifras(datos))
        r << c.valor + QLatin1Char('|') + c.nota;
    return r;
}

} // namespace

class PruebaEmailServicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to happen before a test opens the page by this name. The host fixes service 103
        // itself, so the page's arguments are ignored.
        registrarPagina(QStringLiteral("PruebaEmailServicio"), [](Api* api, const Json&, const Json&) -> Pagina* { return new HuespedEmail(api); });
    }

    void cifras_data()
    {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QStringList>("cifras");
        QTest::newRow("vacío") << Json::object() << QStringList{"0|", "0 / 0|", "0|", "0|"};
        // The cap of 300 contacts becomes the note "de 300", whereas the campaigns show used and
        // cap in the value, "2 / 4". 12345 has no thousands separator.
        QTest::newRow("con tope y sin agrupar miles")
            << Json{{"limites", Json{{"contactos", 300}, {"campanas_mes", 4}}},
                    {"contactos", Json{{"reciben", 120}}},
                    {"campanas_mes", 2},
                    {"mes", Json{{"enviados", 12345}, {"clics", 7}}}}
            << QStringList{"120|de 300", "2 / 4|", "12345|", "7|"};
        // A cap of 0 gives no note rather than "de 0".
        QTest::newRow("tope cero sin nota") << Json{{"limites", Json{{"contactos", 0}}}, {"contactos", Json{{"reciben", 5}}}}
                                            << QStringList{"5|", "0 / 0|", "0|", "0|"};
    }
    void cifras()
    {
        QFETCH(Json, datos);
        QFETCH(QStringList, cifras);
        QCOMPARE(cifrasComoTexto(datos), cifras);
    }

    // The warning leads to the mailbox screen; closing it reloads once, and a failed reload keeps
    // the figures on screen.
    void avisoBuzonYRecarga()
    {
        PantallaPrueba p;
        // The inactive mailbox brings up the warning, and an empty `carritos` map is enough for
        // the carts block to show.
        p.servidor().responderApi("GET", kRutaEmail, Guion::json(Json{{"ajustes", Json{{"activo", false}}}, {"mes", Json{{"carritos", Json::object()}}}}));
        p.abrir(QStringLiteral("PruebaEmailServicio"));
        QTRY_VERIFY(p.control(QStringLiteral("email-falta-buzon")));
        QVERIFY(p.control(QStringLiteral("email-carritos")));
        // Replaces the answer only after the first load has succeeded, so the reload is the
        // request that fails.
        p.servidor().responderApi("GET", kRutaEmail, Guion::json(Json{{"message", "Caído"}}, 500));
        QPushButton* buzon = p.control<QPushButton>(QStringLiteral("email-buzon"));
        QVERIFY(buzon);
        // The five entries are chips.
        for (const char* nombre : {"email-campanas", "email-automaticos", "email-contactos", "email-formulario", "email-buzon"})
            QCOMPARE(p.control(QString::fromLatin1(nombre))->property("clase").toString(), QStringLiteral("chip"));
        buzon->click();
        QTRY_VERIFY(p.arriba() && p.arriba() != p.pagina());
        p.arriba()->cerrar(true);
        // Two GETs: the first load and the one made when the mailbox screen closed.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", kRutaEmail).size(), 2);
        QTRY_VERIFY(p.control(QStringLiteral("email-falta-buzon")));
        QVERIFY(p.control(QStringLiteral("email-cifras")));
        // Counted again once the page has settled after the failure, so that a second reload or an
        // automatic retry would be noticed.
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaEmail).size(), 2);
        QVERIFY(p.soltar());
    }

    // With nothing loaded before, a failure has no figures to keep and shows its own state, unlike
    // the failed reload above.
    void primeraCargaFallida()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEmail, Guion::json(Json{{"message", "Exception: sin acceso"}}, 403));
        p.abrir(QStringLiteral("PruebaEmailServicio"));
        QTRY_VERIFY(p.control(QStringLiteral("email-fallo")));
        QVERIFY(p.soltar());
    }
};

QTEST_MAIN(PruebaEmailServicio)
#include "prueba_email_servicio.moc"
