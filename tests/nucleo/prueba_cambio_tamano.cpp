// Every registered page of the demonstration's data sets, on a record its set holds, as it is after its
// window or its text size changed with it open: built at full width (1366 pixels) and then narrowed to
// the narrowest window the app lays out (420); built narrow and then widened; built at the design's text
// size, then set to the largest (150 %), back, and to the largest again; and as it is built at full width
// and narrow at the largest text size. After each, on each of its tabs after a change, the page must
// fit as the narrow review asks (revision_estrecha.h), show no sideways scroll bar where it reads down,
// squeeze no control (revision_tamanos.h) and cut, break or clip no text (revision_cortes.h); and it must lay out as the same page built at that size
// does: no text of another size, no least width it would not have there (a font, a width or a number
// of columns measured once, when it was built, and kept).
#include <QtTest>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "id_real.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "paseo.h"
#include "revision_cortes.h"
#include "revision_estrecha.h"
#include "revision_tamanos.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/pagina.h"

namespace {

constexpr QSize kAncha(1366, 768);
constexpr QSize kEstrecha(420, 760);
constexpr double kLetraGrande = 1.5;
// An id no data set holds: the page asks for it, and the set's answers give one it holds.
constexpr qint64 kIdNinguno = 987654321;

// Known findings that another change mends, by the page and a piece of their text ("Page: text"), each
// with why: each is expected to fail until mended, and then its row passing fails the walk until it
// leaves this list.
const QHash<QString, QString>& aunSinArreglar()
{
    static const QHash<QString, QString> hallazgos{
        // A web address inside a button's words is one word longer than a narrow line at the largest
        // text size: it is to end in "…" (the rule for a word longer than its line, mended apart).
        {QStringLiteral("NegocioPagina: QWidget más allá de la ventana (425 de 420)"), QStringLiteral("una palabra más larga que la línea")},
    };
    static const QHash<QString, QString> todos = [] {
        QHash<QString, QString> h = pruebas::filasQueAunNoSeParten();
        h.insert(hallazgos);
        return h;
    }();
    return todos;
}

} // namespace

class PruebaCambioTamano : public pruebas::MesaPaseo {
    Q_OBJECT
    QPointer<Pagina> abierta;
    QString nombre;
    Json argumentos;

    // Every request answered, nothing loading, and every widget where the change leaves it.
    bool quieto()
    {
        return darVueltas(2)
            && QTest::qWaitFor([this] { return api && api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs)
            && pruebas::asentar();
    }

    // The page afresh over a start page, as a person reaches it, in a window `tam` big at the text size `letra`.
    bool abrir(QSize tam, double letra)
    {
        p->cerrarDialogos();
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        // Restyling the whole app is most of a row's time: only when the size changes, and with the
        // last page gone.
        if (escalaTexto() != letra) {
            (void)darVueltas(2);
            aplicarTema(*qApp, temaKorvela(false), letra);
        }
        p->marco()->resize(tam);
        abierta = crearPagina(nombre, api, api->usuario.value_or(Json::object()), argumentos);
        if (!abierta)
            return false;
        p->navegador()->meter(abierta);
        return quieto() && abierta;
    }

    // What the window shows wrong now, each fault led by `donde`.
    QStringList revisar(const QString& donde)
    {
        (void)p->marco()->grab();
        QCoreApplication::processEvents();
        QStringList mal;
        QWidget* marco = p->marco();
        for (const QString& m : pruebas::cabida(marco) + pruebas::desplazadosDeLado(marco) + pruebas::aplastados(marco)
                 + pruebas::cortesDeTexto(marco))
            mal << donde + QStringLiteral(": ") + m;
        for (QDialog* d : p->dialogos()) {
            (void)d->grab();
            for (const QString& m : pruebas::cabidaDialogo(d) + pruebas::cortesDeTexto(d))
                mal << donde + QStringLiteral(" -> ") + m;
        }
        return mal;
    }

    // The page looked at now, and then on each of its other tabs (the shell's tabs hold pages of
    // their own, each walked in its row).
    QStringList revisarConPestanas(const QString& donde)
    {
        QStringList mal = revisar(donde);
        if (abierta && nombre != QLatin1String("Armazon"))
            pruebas::recorrerPestanas(abierta, [&](const QString& pestana) {
                (void)quieto();
                mal << revisar(donde + QStringLiteral(" > ") + pestana);
            });
        return mal;
    }

    pruebas::Forma forma() const { return abierta ? pruebas::formaDe(abierta) : pruebas::Forma(); }

    static QStringList comparar(const QString& donde, const pruebas::Forma& cambiada, const pruebas::Forma& nueva)
    {
        QStringList mal;
        for (const QString& m : pruebas::deOtroTamano(cambiada, nueva))
            mal << donde + QStringLiteral(": ") + m;
        return mal;
    }

    // The record the page is walked on: the first its set holds, when it takes one.
    void elegirRegistro()
    {
        const std::optional<QString> clave = claveIdDe(nombre);
        argumentos = Json{{clave.value_or(QStringLiteral("id")).toStdString(), kIdNinguno}};
        if (!clave)
            return;
        vigia->faltan.clear();
        if (!abrir(kEstrecha, 1.0))
            return;
        if (const std::optional<qint64> id = pruebas::idReal(*servidor, vigia->faltan, kIdNinguno))
            argumentos = Json{{clave->toStdString(), *id}};
    }

private Q_SLOTS:
    void init() { abrirMesa(); }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        QVERIFY(cerrarMesa());
    }

    void cadaPagina_data() { pruebas::filasPorPagina(); }
    void cadaPagina()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        nombre = pagina;
        QVERIFY(entrarEnDemo(conjunto));
        elegirRegistro();
        QStringList mal;
        const auto noAbre = [&](const QString& como) { mal << como + QStringLiteral(": la página no se muestra o no termina de cargar"); };

        // Wide, then narrowed: on each of its tabs, as the same page opened narrow.
        const QString estrechada = QStringLiteral("abierta ancha y estrechada");
        pruebas::Forma ancha;
        pruebas::Forma anchaEstrechada;
        if (abrir(kAncha, kLetraGrande)) {
            ancha = forma();
            mal << revisar(QStringLiteral("abierta ancha"));
            p->marco()->resize(kEstrecha);
            (void)quieto();
            anchaEstrechada = forma();
            mal << revisarConPestanas(estrechada);
        } else {
            noAbre(estrechada);
        }

        // Narrow, then widened: as the same page opened wide.
        const QString ensanchada = QStringLiteral("abierta estrecha y ensanchada");
        pruebas::Forma estrecha;
        if (abrir(kEstrecha, kLetraGrande)) {
            estrecha = forma();
            mal << revisar(QStringLiteral("abierta estrecha"));
            mal << comparar(estrechada, anchaEstrechada, estrecha);
            p->marco()->resize(kAncha);
            (void)quieto();
            mal << comparar(ensanchada, forma(), ancha);
            mal << revisar(ensanchada);
        } else {
            noAbre(ensanchada);
        }

        // The design's text size, then the largest, back, and the largest again, on each of its tabs.
        const QString agrandada = QStringLiteral("abierta a 100 % y puesta a 150 %");
        const QString devuelta = QStringLiteral("abierta a 100 %, puesta a 150 % y vuelta a 100 %");
        if (abrir(kEstrecha, 1.0)) {
            const pruebas::Forma pequena = forma();
            aplicarTema(*qApp, temaKorvela(false), kLetraGrande);
            (void)quieto();
            mal << comparar(agrandada, forma(), estrecha);
            mal << revisar(agrandada);
            aplicarTema(*qApp, temaKorvela(false), 1.0);
            (void)quieto();
            mal << comparar(devuelta, forma(), pequena);
            mal << revisar(devuelta);
            aplicarTema(*qApp, temaKorvela(false), kLetraGrande);
            (void)quieto();
            mal << revisarConPestanas(agrandada);
        } else {
            noAbre(agrandada);
        }

        const QStringList esperados = pruebas::apartarSabidos(mal, [&](const QString& m) {
            const QString dicho = nombre + QStringLiteral(": ") + m.section(QStringLiteral(": "), 1, -1);
            return std::any_of(aunSinArreglar().keyBegin(), aunSinArreglar().keyEnd(), [&](const QString& k) { return dicho.contains(k); });
        });
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        if (!esperados.isEmpty())
            QEXPECT_FAIL("", qPrintable(esperados.join(QStringLiteral("\n"))), Continue);
        QVERIFY(esperados.isEmpty());
        QTRY_VERIFY(api->enCurso() == 0);
    }
};

KORVELA_PORCIONES(36);
QTEST_MAIN(PruebaCambioTamano)
#include "prueba_cambio_tamano.moc"
