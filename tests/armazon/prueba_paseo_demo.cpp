// A visitor of the demonstration taps whatever the shell's tabs offer: every row, card, button, menu
// item and list row of each tab, one level deep, and every notice of the notices list. Whatever the
// data set shows must have its answer in the data set, so nothing reached this way may say that the
// demonstration lacks it, nor stand empty where the data set holds something to show.
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QNetworkReply>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "pantallas/armazon/armazon.h"
#include "paseo.h"
#include "revisiones.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/navegador.h"
#include "widgets/pestanas.h"
#include "widgets/tarjetas_web.h"

namespace {

// A tab that keeps making new things to tap is not walked for ever.
constexpr int kTopePaseo = 300;
// Each tab's taps are dealt over this many rows (tap k goes to row k % kPartesPestana), so no share
// walks a whole long tab.
constexpr int kPartesPestana = 3;

// Whether an answer holds something to show: a list with at least one entry, at any depth. An answer
// whose lists are all empty (or that has none) means the page to stand empty; one with entries means
// it to show them, so an empty state beside it is a page that lost the data set's rows.
bool conDatosPaseo(const Json& j)
{
    if (j.is_array())
        return !j.empty();
    if (j.is_object())
        for (const auto& [clave, valor] : j.items())
            if (conDatosPaseo(valor))
                return true;
    return false;
}

// The empty states shown in any window.
QList<QPointer<Vacio>> vaciosPaseo()
{
    QList<QPointer<Vacio>> r;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->isVisible())
            for (Vacio* w : v->findChildren<Vacio*>())
                if (w->isVisible())
                    r << w;
    return r;
}

QString textoVacio(const Vacio* v)
{
    QStringList t;
    for (const QLabel* l : v->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            t << l->text();
    return v->objectName() + QStringLiteral(" \"") + t.join(QLatin1Char(' ')) + QLatin1Char('"');
}

} // namespace

class PruebaPaseoDemo : public pruebas::MesaPaseo {
    Q_OBJECT
    QPointer<Armazon> armazon;

    // The demonstration of `conjunto` on screen, watched.
    bool entrar(const QString& conjunto)
    {
        if (!entrarEnDemo(conjunto))
            return false;
        return nuevoArmazon(0);
    }

    // The empty states that showed since `antes` while the answers read meanwhile held rows.
    QStringList vaciosConDatos(const QList<QPointer<Vacio>>& antes) const
    {
        QString conDatos;
        for (const QUrl& u : vigia->respondidas) {
            const Json j = json::leer(servidor->responder("GET", u).cuerpo);
            if (conDatosPaseo(j)) {
                conDatos = u.path().section(QStringLiteral("/api/panel/v1"), -1) + (u.hasQuery() ? QLatin1Char('?') + u.query() : QString());
                break;
            }
        }
        QStringList r;
        if (conDatos.isEmpty())
            return r;
        for (const QPointer<Vacio>& v : vaciosPaseo())
            if (!antes.contains(v))
                r << QStringLiteral("vacío %1 con datos en %2").arg(textoVacio(v), conDatos);
        return r;
    }

    // What a tap reached that the data set should have answered.
    QStringList callejonesTras(int avisos, const QList<QPointer<Vacio>>& vaciosAntes) const
    {
        QStringList vistos = pruebas::sinRespuestaPaseo() + vigia->faltan + vaciosConDatos(vaciosAntes);
        for (int i = avisos; i < p->avisos().size(); ++i)
            if (p->avisos()[i].contains(QString::fromUtf8(demo::kNoEsta)))
                vistos << QStringLiteral("aviso");
        return vistos;
    }

    // What the dialogs and sheets a tap opened show wrong, in the light theme, the dark one and the
    // light one again.
    QStringList dialogosMal()
    {
        QStringList r;
        if (p->dialogos().isEmpty())
            return r;
        for (bool oscuro : {false, true, false}) {
            aplicarTema(*qApp, temaKorvela(oscuro));
            (void)darVueltas(2);
            for (QDialog* d : p->dialogos())
                if (d->isVisible())
                    for (const QString& f : pruebas::revisarDialogo(d))
                        r << QStringLiteral("%1 (%2): %3").arg(d->objectName(), oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro"), f);
        }
        return r;
    }

    // What each tab of the page `abierta` (opened by the tap `camino`) reaches that the data set lacks.
    QStringList pestanasSinRespuesta(Pagina* abierta, const QString& camino)
    {
        QStringList r;
        vigia->faltan.clear();
        vigia->respondidas.clear();
        int avisos = static_cast<int>(p->avisos().size());
        QList<QPointer<Vacio>> vacios = vaciosPaseo();
        pruebas::recorrerPestanas(abierta, [&](const QString& pestana) {
            if (!quieto())
                r << camino + QStringLiteral(" > ") + pestana + QStringLiteral(" -> sin acabar de cargar");
            for (const QString& s : callejonesTras(avisos, vacios))
                r << camino + QStringLiteral(" > ") + pestana + QStringLiteral(" -> ") + s;
            vigia->faltan.clear();
            vigia->respondidas.clear();
            avisos = static_cast<int>(p->avisos().size());
            p->cerrarDialogos();
            vacios = vaciosPaseo();
        });
        return r;
    }

    bool quieto()
    {
        return darVueltas(2) && QTest::qWaitFor([this] { return api && api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs)
            && darVueltas(2);
    }

    // A fresh shell on the tab `indice`, as the visitor sees it after the log-in page.
    bool nuevoArmazon(int indice)
    {
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        armazon = qobject_cast<Armazon*>(crearPagina(QStringLiteral("Armazon"), api, api->usuario.value_or(Json::object())));
        if (!armazon)
            return false;
        p->navegador()->meter(armazon);
        armazon->elegir(indice);
        return quieto();
    }

    // Whatever the tap opened goes: dialogs, sheets and the pages over the shell; the shell back on
    // its tab.
    void volver(int indice)
    {
        for (int i = 0; i < 20; ++i) {
            (void)darVueltas(2);
            bool algo = p->cerrarDialogos() > 0;
            Navegador* n = p->navegador();
            if (armazon && n && n->arriba() && n->arriba() != armazon && n->paginas().contains(armazon)) {
                n->arriba()->cerrar();
                algo = true;
            }
            if (!algo)
                break;
        }
        if (armazon && armazon->elegida() != indice)
            armazon->elegir(indice);
        (void)quieto();
    }

    bool algoAbierto(int avisos, qsizetype enlaces)
    {
        return !p->dialogos().isEmpty() || (p->navegador() && p->navegador()->arriba() != armazon) || p->avisos().size() > avisos
            || p->falsos().enlaces.size() > enlaces || (armazon && QApplication::activePopupWidget());
    }

    void tocar(const pruebas::ObjetivoPaseo& o)
    {
        const int avisos = static_cast<int>(p->avisos().size());
        const qsizetype enlaces = p->falsos().enlaces.size();
        pruebas::tocarObjetivo(o, [this, avisos, enlaces] { return algoAbierto(avisos, enlaces); });
    }

private Q_SLOTS:
    void init() { abrirMesa(); }
    void cleanup() { QVERIFY(cerrarMesa()); }

    void cadaFilaTieneRespuesta_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QString>("pestana");
        QTest::addColumn<int>("parte");
        const QList<std::pair<QString, QStringList>> conjuntos = {
            {QStringLiteral("cliente"), {QStringLiteral("Inicio"), QStringLiteral("Mi negocio"), QStringLiteral("Contactos"),
                                         QStringLiteral("Contratar"), QStringLiteral("Más")}},
            {QStringLiteral("jefe"), {QStringLiteral("Hoy"), QStringLiteral("Bandeja"), QStringLiteral("Proyectos"),
                                      QStringLiteral("Clientes"), QStringLiteral("Más")}},
        };
        for (const auto& [conjunto, pestanas] : conjuntos)
            for (const QString& t : pestanas)
                for (int parte = 0; parte < kPartesPestana; ++parte)
                    if (pruebas::enPorcion())
                        QTest::addRow("%s %s %d", qPrintable(conjunto), qPrintable(t), parte) << conjunto << t << parte;
    }
    void cadaFilaTieneRespuesta()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pestana);
        QFETCH(int, parte);
        QVERIFY(entrar(conjunto));
        const int indice = static_cast<int>(armazon->etiquetas().indexOf(pestana));
        QVERIFY2(indice >= 0, qPrintable(armazon->etiquetas().join(QStringLiteral(", "))));
        vigia->respondidas.clear();
        QVERIFY(nuevoArmazon(indice));

        QStringList callejones;
        QStringList mal;
        // The tab's own dead ends, once per tab.
        if (parte == 0)
            for (const QString& s : callejonesTras(static_cast<int>(p->avisos().size()), {}))
                callejones << pestana + QStringLiteral(": ") + s;
        QStringList base = pruebas::nombresPaseo(pruebas::objetivosPaseo(armazon->paginaDe(indice)));
        QVERIFY2(!base.isEmpty(), qPrintable(pestana));
        int k = parte;
        for (; k < kTopePaseo; k += kPartesPestana) {
            QList<pruebas::ObjetivoPaseo> objetivos = pruebas::objetivosPaseo(armazon->paginaDe(indice));
            // A tap that changed the tab (a filter, a chip) leaves it changed: start it afresh.
            if (pruebas::nombresPaseo(objetivos) != base) {
                QVERIFY(nuevoArmazon(indice));
                objetivos = pruebas::objetivosPaseo(armazon->paginaDe(indice));
                base = pruebas::nombresPaseo(objetivos);
            }
            if (k >= objetivos.size())
                break;
            const pruebas::ObjetivoPaseo o = objetivos[k];
            // Named as it is tapped, so a crash's report says which tap it followed.
            qDebug("toca %s", qPrintable(o.nombre));
            const int avisos = static_cast<int>(p->avisos().size());
            const QList<QPointer<Vacio>> vacios = vaciosPaseo();
            vigia->faltan.clear();
            vigia->respondidas.clear();
            tocar(o);
            QVERIFY(quieto());
            for (const QString& s : callejonesTras(avisos, vacios))
                callejones << o.nombre + QStringLiteral(" -> ") + s;
            for (const QString& s : dialogosMal())
                mal << o.nombre + QStringLiteral(" -> ") + s;
            // A page the tap opened answers on each of its tabs too.
            if (Pagina* abierta = p->navegador()->arriba(); abierta && abierta != armazon && p->dialogos().isEmpty())
                callejones << pestanasSinRespuesta(abierta, o.nombre);
            volver(indice);
            if (!armazon)
                QVERIFY(nuevoArmazon(indice));
        }
        QVERIFY2(k < kTopePaseo, qPrintable(pestana));
        for (const QString& c : callejones)
            qWarning("sin salida: %s", qPrintable(c));
        for (const QString& c : mal)
            qWarning("diálogo mal: %s", qPrintable(c));
        QVERIFY2(callejones.isEmpty(), qPrintable(callejones.value(0)));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.value(0)));
    }

    // Each notice of the notices list, opened from there as a visitor would.
    void cadaAvisoTieneRespuesta_data()
    {
        QTest::addColumn<QString>("conjunto");
        for (const char* conjunto : {"cliente", "jefe"})
            if (pruebas::enPorcion())
                QTest::newRow(conjunto) << QString::fromLatin1(conjunto);
    }
    void cadaAvisoTieneRespuesta()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QVERIFY(entrar(conjunto));
        auto* campana = armazon->findChild<QToolButton*>(QStringLiteral("avisos"));
        QVERIFY(campana);
        campana->click();
        QVERIFY(quieto());
        QPointer<Pagina> lista = p->navegador()->arriba();
        QVERIFY(lista && lista->objectName() == QLatin1String("AvisosPagina"));
        auto* vista = lista->findChild<QAbstractItemView*>(QStringLiteral("lista-avisos"));
        QVERIFY(vista && vista->isVisible());
        const int filas = vista->model()->rowCount();
        QVERIFY(filas > 0);

        QStringList callejones;
        for (int i = 0; i < filas; ++i) {
            const QModelIndex ix = vista->model()->index(i, 0);
            const QString nombre = QStringLiteral("aviso %1 [%2]").arg(i).arg(ix.data().toString());
            qDebug("toca %s", qPrintable(nombre));
            const int avisos = static_cast<int>(p->avisos().size());
            const QList<QPointer<Vacio>> vacios = vaciosPaseo();
            vigia->faltan.clear();
            vigia->respondidas.clear();
            vista->scrollTo(ix);
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(ix).center());
            QVERIFY(quieto());
            for (const QString& s : callejonesTras(avisos, vacios))
                callejones << nombre + QStringLiteral(" -> ") + s;
            // Back to the list, whatever the notice opened.
            for (int k = 0; k < 20 && (p->cerrarDialogos() > 0 || p->navegador()->arriba() != lista); ++k) {
                if (p->navegador()->arriba() != lista)
                    p->navegador()->arriba()->cerrar();
                (void)darVueltas(2);
            }
            QVERIFY(lista && p->navegador()->arriba() == lista);
            QVERIFY(quieto());
        }
        for (const QString& c : callejones)
            qWarning("sin salida: %s", qPrintable(c));
        QVERIFY2(callejones.isEmpty(), qPrintable(callejones.value(0)));
    }
};

KORVELA_PORCIONES(16);
QTEST_MAIN(PruebaPaseoDemo)
#include "prueba_paseo_demo.moc"
