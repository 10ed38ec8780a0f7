// PantallaPrueba itself (tests/soporte): what the screen tests and the sweep rely on.
#include <QtTest>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ayudas.h"
#include "pantalla_prueba.h"
#include "paginas.h"
#include "tareas.h"
#include "widgets/hoja.h"
#include "widgets/navegador.h"

namespace {

// A page with one control of each kind the fixture looks for.
class PaginaDePruebaPantalla : public Pagina {
public:
    // Each control's object name is the handle by which the tests find it, so renaming one here
    // breaks the slot that clicks it.
    explicit PaginaDePruebaPantalla(Api* api) : Pagina(QStringLiteral("Prueba")), api_(api)
    {
        auto* capas = new QVBoxLayout(contenido());
        boton(capas, "guardar", [this] { avisar(this, QStringLiteral("Guardado.")); });
        // Two messages from one click, with no return to the event loop in between: the fixture
        // must keep "Uno." although "Dos." follows at once.
        boton(capas, "dos-avisos", [this] {
            avisar(this, QStringLiteral("Uno."));
            avisar(this, QStringLiteral("Dos."));
        });
        boton(capas, "hoja", [this] {
            auto* h = new Hoja(this);
            h->setObjectName(QStringLiteral("hoja-prueba"));
            lanzar(h->mostrar());
        });
        boton(capas, "falla", [] { lanzar(fallar()); });
        boton(capas, "cargar", [this] { lanzar(cargar()); });
        // Hidden explicitly, so it stays hidden when the page is shown and `control` must not find
        // it.
        boton(capas, "oculto", [] {})->hide();
        // Has neither text nor accessible name, which makes it the one control that
        // `sinNombreAccesible` has to report.
        auto* icono = new QToolButton(contenido());
        icono->setObjectName(QStringLiteral("icono"));
        capas->addWidget(icono);
    }

private:
    // The name doubles as the visible text, which is what gives these buttons their accessible
    // name.
    QPushButton* boton(QVBoxLayout* capas, const char* nombre, std::function<void()> alPulsar)
    {
        auto* b = new QPushButton(QString::fromLatin1(nombre), contenido());
        b->setObjectName(QString::fromLatin1(nombre));
        // With the page as context object, the connection ends when the page is destroyed.
        connect(b, &QPushButton::clicked, this, std::move(alPulsar));
        capas->addWidget(b);
        return b;
    }
    // The unreachable `co_return` is what makes this a coroutine. Without it the exception would
    // be thrown by the call itself, before `lanzar` had a task to run.
    static QCoro::Task<> fallar()
    {
        throw std::runtime_error("se escapó");
        co_return;
    }
    QCoro::Task<> cargar()
    {
        // The page can be deleted while the request is pending, and `this` would then dangle. The
        // `catch` swallows a failed request, so both outcomes arrive at the check of `vivo`, and
        // the message is shown only if the page still exists.
        QPointer<PaginaDePruebaPantalla> vivo(this);
        try {
            QCoro::Task<Json> carga = api_->get(QStringLiteral("/prueba-pantalla"));
            co_await std::move(carga);
        } catch (...) {
        }
        if (vivo)
            avisar(this, QStringLiteral("Cargado."));
    }

    Api* api_;
};

const QString kPaginaPantalla = QStringLiteral("PaginaDePruebaPantalla");

} // namespace

class PruebaPantalla : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Registers the page once for all the slots; each of them then opens it by name on a
    // `PantallaPrueba` of its own.
    void initTestCase()
    {
        registrarPagina(kPaginaPantalla, [](Api* api, const Json&, const Json&) -> Pagina* {
            return new PaginaDePruebaPantalla(api);
        });
    }

    // Opened by name over a start page; only shown controls are found; the sweep leaves test pages out.
    void abreYEncuentra()
    {
        PantallaPrueba p;
        Pagina* pagina = p.abrir(kPaginaPantalla, Json::object(), PantallaPrueba::equipo());
        QVERIFY(pagina);
        QCOMPARE(p.arriba(), pagina);
        QCOMPARE(p.pagina(), pagina);
        // The start page and this one on top of it.
        QCOMPARE(p.navegador()->profundidad(), 2);
        QCOMPARE(json::texto(*p.api()->usuario, "rol"), QStringLiteral("jefe"));
        QVERIFY(p.control<QPushButton>(QStringLiteral("guardar")));
        QVERIFY(!p.control<QPushButton>(QStringLiteral("oculto")));
        QVERIFY(!p.controles<QPushButton>().isEmpty());
        QVERIFY(!paginasDeLaApp().contains(kPaginaPantalla));
        QVERIFY(paginaRegistrada(kPaginaPantalla));
    }

    // Every floating message is kept, the one shown now too; sheets are found and rejected.
    void avisosYDialogos()
    {
        PantallaPrueba p;
        p.abrir(kPaginaPantalla);
        p.control<QPushButton>(QStringLiteral("guardar"))->click();
        // Waiting for the first message before the next click fixes the order that `avisos()` is
        // compared with below.
        QTRY_COMPARE(p.aviso(), QStringLiteral("Guardado."));
        p.control<QPushButton>(QStringLiteral("dos-avisos"))->click();
        QTRY_COMPARE(p.aviso(), QStringLiteral("Dos."));
        QCOMPARE(p.avisos(), (QStringList{QStringLiteral("Guardado."), QStringLiteral("Uno."), QStringLiteral("Dos.")}));

        p.control<QPushButton>(QStringLiteral("hoja"))->click();
        QTRY_VERIFY(p.dialogo(QStringLiteral("hoja-prueba")));
        QVERIFY(!p.dialogo(QStringLiteral("otra")));
        QCOMPARE(p.cerrarDialogos(), 1);
        QTRY_VERIFY(p.dialogos().isEmpty());
    }

    // An exception that leaves a launched task is collected with its text in `sueltos()`, where a
    // test can read it.
    void fallosSueltos()
    {
        PantallaPrueba p;
        p.abrir(kPaginaPantalla);
        p.control<QPushButton>(QStringLiteral("falla"))->click();
        QTRY_COMPARE(p.sueltos(), QStringList{QStringLiteral("se escapó")});
    }

    // An icon button without a name is reported; a button with a text is named by it.
    void controlesSinNombre()
    {
        PantallaPrueba p;
        p.abrir(kPaginaPantalla);
        const QStringList faltan = p.sinNombreAccesible();
        // Exactly one: the push buttons have a text. Naming that same icon button below must empty
        // the list.
        QCOMPARE(faltan.size(), 1);
        QVERIFY2(faltan.first().startsWith(QStringLiteral("QToolButton#icono")), qPrintable(faltan.first()));
        p.control<QToolButton>(QStringLiteral("icono"))->setAccessibleName(QStringLiteral("Icono"));
        QVERIFY(p.sinNombreAccesible().isEmpty());
    }

    // Closed while its request hangs: released, the request fails and the page, gone, says nothing.
    void soltarConUnaPeticionColgada()
    {
        PantallaPrueba p;
        p.servidor().responderResto(Guion::colgado());
        QPointer<Pagina> pagina = p.abrir(kPaginaPantalla);
        p.control<QPushButton>(QStringLiteral("cargar"))->click();
        // Waits until the request has arrived, so the page is closed with `cargar` suspended in
        // its `co_await`.
        QTRY_COMPARE(p.servidor().recibidas().size(), 1);
        QVERIFY(p.cerrar());
        QVERIFY(!pagina);
        QCOMPARE(p.navegador()->profundidad(), 1);
        // Releasing makes the hanging request fail. `cargar` resumes, finds `vivo` null and ends
        // without a message, which is why both lists below must be empty.
        QVERIFY(p.soltar());
        QVERIFY(!p.api());
        QVERIFY(p.avisos().isEmpty());
        QVERIFY(p.sueltos().isEmpty());
    }
};

QTEST_MAIN(PruebaPantalla)
#include "prueba_pantalla.moc"
