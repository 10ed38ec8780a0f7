// Every registered page of the demonstration's data sets in the narrowest window the app lays out
// (420 pixels) at the largest text size (145 %), beyond the one record the walk over every page opens:
// the page on each record its data set holds (one of each shape of record), and every dialog and sheet
// that its buttons, menus and cards open, on each of its tabs. Nothing may reach past the window or
// past a container that does not scroll sideways, no one-line text may be cut without its "…", and no
// dialog may be wider than its window or hide its fields behind a sideways scroll.
#include <QtTest>

#include <QAbstractButton>
#include <QDialog>
#include <QSet>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "id_real.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "paseo.h"
#include "revision_estrecha.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/pestanas.h"

namespace {

constexpr int kAnchoRegistros = 420;
constexpr double kLetraRegistros = 1.45;
// An id no data set holds: the page asks for it and the set's answers show every id of that kind.
constexpr qint64 kIdNinguno = 987654321;
// Records of one page opened, each of another shape: enough to meet every layout a set shows.
constexpr int kTopeRegistros = 8;
// Rows of a plain list tapped on each page: a row opens a record, and the records are opened above.
constexpr int kFilasPorLista = 2;
// A page that keeps making new things to tap is not walked for ever.
constexpr int kTopeToques = 120;

// Known findings that another change mends, by a piece of their text, each with why: each is expected
// to fail until mended, and then its row passing fails the walk until it leaves this list.
const QHash<QString, QString>& aunCortados()
{
    static const QHash<QString, QString> hallazgos{};
    return hallazgos;
}

// The shape of a stored answer: the keys that hold something, down to the first item of each list,
// and the values of the keys that choose a layout. Two records of one shape lay out alike.
void formaDe(const Json& j, const QString& prefijo, int hondo, QStringList& forma)
{
    static const QSet<QString> eligen{QStringLiteral("estado"), QStringLiteral("tipo"), QStringLiteral("clase"),
                                      QStringLiteral("rol"), QStringLiteral("modo"), QStringLiteral("cambiado")};
    if (hondo > 3)
        return;
    if (j.is_array()) {
        if (!j.empty())
            formaDe(j[0], prefijo + QStringLiteral("[]"), hondo + 1, forma);
        return;
    }
    if (!j.is_object())
        return;
    for (const auto& [clave, valor] : j.items()) {
        const QString k = prefijo + QLatin1Char('.') + QString::fromStdString(clave);
        if (valor.is_null() || (valor.is_string() && valor.get<std::string>().empty()) || (valor.is_structured() && valor.empty())
            || (valor.is_boolean() && !valor.get<bool>()))
            continue;
        forma << k;
        if (eligen.contains(QString::fromStdString(clave)) && (valor.is_string() || valor.is_boolean()))
            forma << k + QLatin1Char('=') + QString::fromStdString(valor.dump());
        formaDe(valor, k, hondo + 1, forma);
    }
}

// The longest one-line text of an answer (a title, a name): what a narrow window cuts first.
qsizetype textoMasLargo(const Json& j)
{
    qsizetype largo = 0;
    if (j.is_string()) {
        const QString t = QString::fromStdString(j.get<std::string>());
        return t.contains(QLatin1Char('\n')) || t.size() > 120 ? 0 : t.size();
    }
    if (j.is_structured())
        for (const auto& [clave, valor] : j.items()) {
            (void)clave;
            largo = std::max(largo, textoMasLargo(valor));
        }
    return largo;
}

// Of the records a page can open, one of each shape, and the one with the longest line of text.
QList<qint64> registrosElegidos(const ServidorDemo& servidor, const QList<pruebas::RegistroReal>& todos)
{
    QList<qint64> r;
    QSet<QString> formas;
    qint64 largo = 0;
    qsizetype masLargo = -1;
    for (const pruebas::RegistroReal& reg : todos) {
        const Json& respuesta = json::en(servidor.datos(), reg.clave.toStdString());
        const qsizetype l = textoMasLargo(respuesta);
        if (l > masLargo) {
            masLargo = l;
            largo = reg.id;
        }
        QStringList forma;
        formaDe(respuesta, QString(), 0, forma);
        forma.sort();
        const QString clave = forma.join(QLatin1Char(' '));
        if (!formas.contains(clave) && r.size() < kTopeRegistros - 1) {
            formas.insert(clave);
            r << reg.id;
        }
    }
    if (masLargo >= 0 && !r.contains(largo))
        r << largo;
    return r;
}

} // namespace

class PruebaEstrechaRegistros : public pruebas::MesaPaseo {
    Q_OBJECT
    QPointer<Pagina> abierta;
    QString nombre;
    Json argumentos;
    // The kinds of dialog (object names) already looked at on this page: the same sheet from another
    // card lays out alike.
    QSet<QString> dialogosVistos;
    // The page a walk taps on now, and the kinds of page not registered already walked in this row.
    QPointer<Pagina> actual;
    QSet<QString> paginasVistas;

    bool quieto()
    {
        return darVueltas(2)
            && QTest::qWaitFor([this] { return api && api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs)
            && darVueltas(2);
    }

    // The page afresh over a start page, as a person reaches it, on the tab named `pestana` (none: its first).
    bool abrirPagina(const QString& pestana = {})
    {
        p->cerrarDialogos();
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        abierta = crearPagina(nombre, api, api->usuario.value_or(Json::object()), argumentos);
        if (!abierta)
            return false;
        p->navegador()->meter(abierta);
        if (!quieto())
            return false;
        if (pestana.isEmpty() || !abierta)
            return true;
        for (BotonPestana* b : abierta->findChildren<BotonPestana*>())
            if (b->isVisible() && b->text() == pestana) {
                if (!b->isChecked())
                    b->click();
                return quieto();
            }
        return false;
    }

    // The kind of a dialog as it lays out: its name and what it shows (the same sheet from another card
    // is alike; a plan that was changed shows one more button).
    static QString claseDeDialogo(const QDialog* d)
    {
        QStringList partes{d->objectName()};
        for (const QWidget* w : d->findChildren<QWidget*>())
            if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                partes << w->objectName();
        return partes.join(QLatin1Char(' '));
    }

    // What the window shows wrong now: the top page, and every dialog or sheet open over it.
    QStringList revisarAbierto(const QString& donde)
    {
        QStringList mal;
        (void)p->marco()->grab();
        QCoreApplication::processEvents();
        for (const QString& m : pruebas::fueraDeSitio(p->marco()) + pruebas::textosCortados(p->marco()))
            mal << donde + QStringLiteral(": ") + m;
        for (QDialog* d : p->dialogos()) {
            const QString clase = claseDeDialogo(d);
            if (dialogosVistos.contains(clase))
                continue;
            dialogosVistos.insert(clase);
            (void)d->grab();
            for (const QString& m : pruebas::dialogoEstrecho(d))
                mal << donde + QStringLiteral(" -> ") + m;
        }
        return mal;
    }

    // What a person can tap on the page walked now, less the rows of a list past the first few.
    QList<pruebas::ObjetivoPaseo> objetivos() const
    {
        QList<pruebas::ObjetivoPaseo> r;
        if (!actual)
            return r;
        QHash<const QWidget*, int> filas;
        for (const pruebas::ObjetivoPaseo& o : pruebas::objetivosPaseo(actual))
            if (o.fila < 0 || filas[o.widget.data()]++ < kFilasPorLista)
                r << o;
        return r;
    }

    // Whatever a tap opened goes: dialogs, sheets and the pages over the walked one.
    void volver()
    {
        for (int i = 0; i < 20; ++i) {
            (void)darVueltas(2);
            bool algo = p->cerrarDialogos() > 0;
            Navegador* n = p->navegador();
            if (actual && n && n->arriba() && n->arriba() != actual && n->paginas().contains(actual)) {
                n->arriba()->cerrar();
                algo = true;
            }
            if (!algo)
                break;
        }
        (void)quieto();
    }

    // The page walked: the registered one on the tab `pestana`, or, with `toque`, the page that tap on it opens.
    bool llegar(const QString& pestana, const QString& toque)
    {
        actual = nullptr;
        if (!abrirPagina(pestana))
            return false;
        actual = abierta;
        if (toque.isEmpty())
            return true;
        for (const pruebas::ObjetivoPaseo& o : objetivos())
            if (o.nombre == toque) {
                pruebas::tocarObjetivo(o, [this] { return p->navegador()->arriba() != abierta; });
                if (!quieto() || !p->dialogos().isEmpty() || p->navegador()->arriba() == abierta)
                    return false;
                actual = p->navegador()->arriba();
                return true;
            }
        return false;
    }

    // Every target of the page `llegar` reaches, tapped in turn: what each opens, looked at. A page a tap
    // opens that is not registered (walked in a row of its own) is walked too, once per kind.
    QStringList tocarTodo(const QString& pestana, const QString& toque = {})
    {
        QStringList mal;
        QStringList pasos{nombre};
        for (const QString& paso : {pestana, toque})
            if (!paso.isEmpty())
                pasos << paso;
        const QString donde = pasos.join(QStringLiteral(" > "));
        if (!llegar(pestana, toque))
            return {donde + QStringLiteral(": la página no se muestra o no termina de cargar")};
        QStringList base = pruebas::nombresPaseo(objetivos());
        QList<QString> dentro;
        for (int k = 0; k < kTopeToques; ++k) {
            QList<pruebas::ObjetivoPaseo> lista = objetivos();
            // A tap that changed the page (a filter, a reload) leaves it changed: open it afresh.
            if (pruebas::nombresPaseo(lista) != base) {
                if (!llegar(pestana, toque))
                    return mal << donde + QStringLiteral(": la página no vuelve a abrirse");
                lista = objetivos();
                base = pruebas::nombresPaseo(lista);
            }
            if (k >= lista.size())
                break;
            const pruebas::ObjetivoPaseo o = lista[k];
            qDebug("toca %s > %s", qPrintable(donde), qPrintable(o.nombre));
            const qsizetype enlaces = p->falsos().enlaces.size();
            pruebas::tocarObjetivo(o, [this, enlaces] {
                return !p->dialogos().isEmpty() || (p->navegador() && p->navegador()->arriba() != actual) || p->falsos().enlaces.size() > enlaces;
            });
            (void)quieto();
            Pagina* encima = p->navegador()->arriba();
            if (!p->dialogos().isEmpty() || encima != actual)
                mal << revisarAbierto(donde + QStringLiteral(" > ") + o.nombre);
            if (toque.isEmpty() && p->dialogos().isEmpty() && encima && encima != actual) {
                // Of one kind: the same class showing the same buttons (a record of another kind offers others).
                const QString clase = QString::fromLatin1(encima->metaObject()->className());
                QStringList botones;
                for (const QAbstractButton* b : encima->findChildren<QAbstractButton*>())
                    if (b->isVisible())
                        botones << b->objectName();
                botones.sort();
                const QString forma = clase + QLatin1Char(' ') + botones.join(QLatin1Char(' '));
                if (!paginasRegistradas().contains(clase) && !paginasVistas.contains(forma)) {
                    paginasVistas.insert(forma);
                    dentro << o.nombre;
                }
            }
            volver();
            if (!actual || p->navegador()->arriba() != actual)
                if (!llegar(pestana, toque))
                    return mal << donde + QStringLiteral(": la página no vuelve a abrirse");
            if (k + 1 == kTopeToques)
                mal << donde + QStringLiteral(": más de %1 toques").arg(kTopeToques);
        }
        for (const QString& t : std::as_const(dentro))
            mal << tocarTodo(pestana, t);
        return mal;
    }

private Q_SLOTS:
    void init()
    {
        abrirMesa();
        p->marco()->resize(kAnchoRegistros, 760);
        aplicarTema(*qApp, temaKorvela(false), kLetraRegistros);
    }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        QVERIFY(cerrarMesa());
    }

    void cadaRegistroYDialogo_data() { pruebas::filasPorPagina(); }
    void cadaRegistroYDialogo()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        nombre = pagina;
        QVERIFY(entrarEnDemo(conjunto));
        dialogosVistos.clear();
        paginasVistas.clear();
        const std::optional<QString> clave = claveIdDe(nombre);
        QStringList mal;

        // The records: the page asks for one no set holds, and the set's answers to those paths give the rest.
        vigia->faltan.clear();
        argumentos = Json{{clave.value_or(QStringLiteral("id")).toStdString(), kIdNinguno}};
        QVERIFY(abrirPagina());
        QList<qint64> registros;
        if (clave)
            registros = registrosElegidos(*servidor, pruebas::idsReales(*servidor, vigia->faltan, kIdNinguno));
        for (qint64 id : std::as_const(registros)) {
            argumentos = Json{{clave->toStdString(), id}};
            if (!abrirPagina() || paginaRehusada(abierta)) {
                mal << QStringLiteral("registro %1: la página no se muestra o no termina de cargar").arg(id);
                continue;
            }
            for (const QString& m : revisarAbierto(nombre + QStringLiteral(" registro %1").arg(id)))
                mal << m;
        }

        // The dialogs: on the first record, or on none when the page takes no id, tab by tab.
        if (clave && !registros.isEmpty())
            argumentos = Json{{clave->toStdString(), registros.first()}};
        QVERIFY(abrirPagina());
        QStringList pestanas{QString()};
        // The shell's tabs hold pages of their own, each walked in its row.
        if (nombre != QLatin1String("Armazon"))
            for (BotonPestana* b : abierta->findChildren<BotonPestana*>())
            if (b->isVisible() && b->isEnabled() && !b->isChecked() && !pestanas.contains(b->text()))
                pestanas << b->text();
        for (const QString& pestana : std::as_const(pestanas))
            mal << tocarTodo(pestana);

        QStringList esperados;
        for (const QString& m : std::as_const(mal))
            for (auto it = aunCortados().constBegin(); it != aunCortados().constEnd(); ++it)
                if (m.contains(it.key()))
                    esperados << m;
        for (const QString& m : std::as_const(esperados))
            mal.removeAll(m);
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        if (!esperados.isEmpty())
            QEXPECT_FAIL("", qPrintable(esperados.join(QStringLiteral("\n"))), Continue);
        QVERIFY(esperados.isEmpty());
        QTRY_VERIFY(api->enCurso() == 0);
    }
};

KORVELA_PORCIONES(40);
QTEST_MAIN(PruebaEstrechaRegistros)
#include "prueba_estrecha_registros.moc"
