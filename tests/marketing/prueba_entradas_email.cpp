// How the e-mail screens start: the service tab loads once at creation and a page gone before its
// answer applies nothing; a campaign fills its fields from the load, the audience "todos" when absent.
#include <QtTest>
#include <QLineEdit>
#include <QVBoxLayout>

#include "pantalla_prueba.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/email_campanas.h"
#include "soporte.h"
#include "tareas.h"
#include "widgets/pagina.h"

namespace {

// Server answers are scripted by exact path, so the 104 here must match the 104 given to
// EmailServicio below. If they differ, the section's GET finds no scripted answer.
const QString kRutaEntradaEmail = QStringLiteral("/servicios/104/email");

// Gives the section a page to live in, so a test can open it by a registered name. The layout
// parents the section to the page's content, so it is deleted with the page and `seccion` is only
// a borrowed pointer.
class HuespedEntradaEmail : public Pagina {
public:
    explicit HuespedEntradaEmail(Api* api) : Pagina(QStringLiteral("Email"))
    {
        auto* capas = new QVBoxLayout(contenido());
        seccion = new EmailServicio(api, 104);
        capas->addWidget(seccion);
    }
    EmailServicio* seccion = nullptr;
};

} // namespace

class PruebaEntradasEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both factories ignore the arguments of the page, so each open yields the same service
        // and the same campaign.
        registrarPagina(QStringLiteral("PruebaEntradaEmail"), [](Api* api, const Json&, const Json&) -> Pagina* { return new HuespedEntradaEmail(api); });
        registrarPagina(QStringLiteral("PruebaEntradaCampana"), [](Api* api, const Json&, const Json&) -> Pagina* {
            return new EmailCampanaPagina(api, 104, 9, true);
        });
    }

    // One load at creation; the record is kept as loaded and a failed reload keeps it.
    void cargaUnaVezYConserva()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", kRutaEntradaEmail, Guion::json(Json{{"puede", true}, {"formulario", Json{{"url", "https://f.es/a"}}}}));
        p.abrir(QStringLiteral("PruebaEntradaEmail"));
        auto* huesped = static_cast<HuespedEntradaEmail*>(p.pagina());
        QTRY_VERIFY(huesped->seccion->datos().has_value());
        QCOMPARE(p.servidor().recibidasDe("GET", kRutaEntradaEmail).size(), 1);
        QVERIFY(p.control(QStringLiteral("email-contactos")));

        p.servidor().responderApi("GET", kRutaEntradaEmail, Guion::json(Json{{"message", "Caído"}}, 500));
        // The spy has to exist before the reload is launched, and it starts counting after the
        // first load. One signal therefore means the failed reload has finished.
        QSignalSpy cargado(huesped->seccion, &SeccionConCarga::cargado);
        lanzar(huesped->seccion->cargar());
        QTRY_COMPARE(cargado.size(), 1);
        // The 500 answer carries no "formulario", so this address can only come from the first
        // load.
        QCOMPARE(json::texto(json::mapa(*huesped->seccion->datos(), "formulario"), "url"), QStringLiteral("https://f.es/a"));
        QTRY_VERIFY(p.control(QStringLiteral("email-contactos")));
        QVERIFY(!p.control(QStringLiteral("email-fallo")));
        QVERIFY(p.soltar());
    }

    // The page goes while its load is held; the late answer touches nothing.
    void idaAntesDeLaRespuesta_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("pestaña") << "PruebaEntradaEmail" << kRutaEntradaEmail;
        QTest::newRow("campaña") << "PruebaEntradaCampana" << QStringLiteral("/servicios/104/email/campanas/9");
    }
    void idaAntesDeLaRespuesta()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, ruta);
        PantallaPrueba p;
        // A held answer keeps the request open until the server's own soltar() below, which is a
        // different call from the screen's.
        p.servidor().responderApi("GET", ruta, Guion::json(Json{{"campana", Json{{"nombre", "Tarde"}}}}).retenida());
        p.abrir(pagina);
        // The request must have reached the server before the page closes, or there would be no
        // late answer to test.
        QTRY_COMPARE(p.servidor().recibidasDe("GET", ruta).size(), 1);
        QVERIFY(p.cerrar());
        p.servidor().soltar();
        QVERIFY(p.soltar());
        QVERIFY(p.sueltos().isEmpty());
    }

    void campanaSinSegmento()
    {
        PantallaPrueba p;
        p.servidor().responderApi("GET", QStringLiteral("/servicios/104/email/campanas/9"),
                                  Guion::json(Json{{"campana", Json{{"nombre", "Roscón"}, {"asunto", 12}, {"estado", "borrador"}, {"editable", true}}}}));
        auto* pagina = static_cast<EmailCampanaPagina*>(p.abrir(QStringLiteral("PruebaEntradaCampana")));
        // The first half of the condition guards the second, since the field may not exist until
        // the load is drawn.
        QTRY_VERIFY(p.control<QLineEdit>(QStringLiteral("campana-nombre")) && p.control<QLineEdit>(QStringLiteral("campana-nombre"))->text() == QStringLiteral("Roscón"));
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("campana-asunto"))->text(), QStringLiteral("12"));
        QCOMPARE(p.control<QLineEdit>(QStringLiteral("campana-preheader"))->text(), QString());
        QCOMPARE(pagina->segmento(), QStringLiteral("todos"));
        QCOMPARE(p.servidor().recibidasDe("GET", QStringLiteral("/servicios/104/email/campanas/9")).size(), 1);
        QVERIFY(p.soltar());
    }
};

// The test class is declared in this .cpp, so its moc output is included after it.
QTEST_MAIN(PruebaEntradasEmail)
#include "prueba_entradas_email.moc"
