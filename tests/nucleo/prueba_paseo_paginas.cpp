// A visitor of the demonstration opens each registered page of its role and taps whatever it offers:
// every row, card, button, tab and menu item, one level deep, and every tab of a page a tap opens. Whatever a screen of the role reads must
// have its answer in the data set, so nothing reached this way may say that the demonstration lacks
// it, nor ask for an address the data set does not answer.
//
// A page the data set of the other role does not answer at all (the agency's pages in the client's
// demonstration, the client's own business in the agency's) is not of this role: it is left out.
#include <QtTest>

#include <QDialog>
#include <QSet>
#include <QTimer>

#include "api.h"
#include "demo/demo.h"
#include "entorno.h"
#include "idioma.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "paseo.h"
#include "revision_estrecha.h"
#include "revision_tamanos.h"
#include "revisiones.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"

namespace {

// What the checks of dialogs and sheets find fails the walk; off, it is only printed
// (qWarning "diálogo mal: …").
constexpr bool kDialogosMalFallan = true;

// A page that keeps making new things to tap is not walked for ever.
constexpr int kTopePaginas = 200;
// The narrowest window the app lays out.
constexpr int kAnchoEstrecho = 420;

// The shell is walked tab by tab by the demonstration's own walk.
bool fueraDelPaseo(const QString& pagina) { return pagina == QLatin1String("Armazon"); }

// The pages that cost well past the rest, measured, and in how many parts their taps are dealt.
const QHash<QString, pruebas::CosteFila>& costesPaseo()
{
    static const QHash<QString, pruebas::CosteFila> medidos{
        {QStringLiteral("cliente EquipoLocalPagina"), {120, 3}},
        {QStringLiteral("jefe ClientePagina"), {90, 3}},
        {QStringLiteral("jefe PrevisionPagina"), {60, 2}},
        {QStringLiteral("cliente NegocioPagina"), {55, 2}},
        {QStringLiteral("jefe HoyPagina"), {35, 1}},
    };
    return medidos;
}

// The piece `recurso` of the code project `proyecto`, as the data set's project page gives it.
Json piezaDe(const ServidorDemo& servidor, int proyecto, int recurso)
{
    const QUrl url(QStringLiteral("/api/panel/v1/proyectos/%1/codigo?sugerencias=1").arg(proyecto));
    const Json r = json::leer(servidor.responder("GET", url).cuerpo);
    for (const Json& p : json::lista(r, "recursos"))
        if (json::entero(p, "id") == recurso)
            return p;
    return Json::object();
}

// What each page opens with, per data set: a record the data set holds, as the page that opens it
// passes it on. Any other page gets the id the walk over every page uses.
Json argumentosDe(const ServidorDemo& servidor, const QString& conjunto, const QString& pagina)
{
    const bool jefe = conjunto == QLatin1String("jefe");
    const auto pieza = [&](int recurso) { return piezaDe(servidor, 31, recurso); };
    const Json web{{"proyectoId", 31}, {"recurso", pieza(311)}, {"puedeGestionar", jefe}};
    const QHash<QString, Json> tabla{
        {QStringLiteral("ArchivoPagina"), Json{{"proyectoId", 31}, {"recurso", pieza(311)}, {"puedeGestionar", jefe},
                                               {"ruta", "app/Http/Controllers/CartaController.php"}}},
        {QStringLiteral("ExplorarPagina"), web},
        {QStringLiteral("BuscarArchivoPagina"), web},
        {QStringLiteral("BuscarTextoPagina"), web},
        {QStringLiteral("PapeleraPagina"), web},
        {QStringLiteral("GitPagina"), web},
        {QStringLiteral("CopiasPagina"), Json{{"proyectoId", 31}, {"recurso", pieza(313)}}},
        {QStringLiteral("HistorialCodigoPagina"), Json{{"proyectoId", 31}}},
        {QStringLiteral("CodigoPagina"), Json{{"id", 31}}},
        {QStringLiteral("ServicioPagina"), Json{{"id", 101}}},
        {QStringLiteral("ConectorPagina"), Json{{"id", 101}}},
        {QStringLiteral("CambiosPagina"), Json{{"id", 101}}},
        {QStringLiteral("PlazosPagina"), Json{{"id", 101}}},
    };
    if (auto it = tabla.constFind(pagina); it != tabla.constEnd())
        return *it;
    if (jefe) {
        static const QHash<QString, const char*> delJefe{
            {QStringLiteral("ClientePagina"), R"({"id": 12})"},
            {QStringLiteral("NegocioPagina"), R"({"cuenta": 12, "titulo": "Panadería La Espiga"})"},
            {QStringLiteral("AdminCuentaPagina"), R"({"id": 12})"},
            {QStringLiteral("AdminUsuarioPagina"), R"({"id": 31})"},
            {QStringLiteral("AdminServicioPagina"), R"({"id": 101})"},
            {QStringLiteral("AdminPagoPagina"), R"({"id": 903})"},
            {QStringLiteral("ContactoPagina"), R"({"id": 8101})"},
            {QStringLiteral("EnlaceCobro"), R"({"id": 903})"},
        };
        if (auto it = delJefe.constFind(pagina); it != delJefe.constEnd())
            return json::leer(QByteArray(*it));
    }
    if (!jefe) {
        static const QHash<QString, const char*> delCliente{
            {QStringLiteral("CitasPagina"), R"({"cliente": true})"},
            {QStringLiteral("TransferenciaPagina"), R"({"id": 901})"},
            {QStringLiteral("ChatWebPagina"), R"({"id": 101})"},
        };
        if (auto it = delCliente.constFind(pagina); it != delCliente.constEnd())
            return json::leer(QByteArray(*it));
    }
    if (pagina.startsWith(QLatin1String("Redes")) || pagina.startsWith(QLatin1String("Email")) || pagina == QLatin1String("GuiaConectarRedPagina"))
        return Json{{"servicio", 103}, {"id", 501}};
    return Json{{"id", 501}};
}

} // namespace

class PruebaPaseoPaginas : public pruebas::MesaPaseo {
    Q_OBJECT
    QPointer<Pagina> pagina;
    // The kinds of dialog (object names) this page's taps already opened.
    QSet<QString> dialogosVistos;

    bool entrar(const QString& conjunto)
    {
        if (!entrarEnDemo(conjunto))
            return false;
        return true;
    }

    bool quieto()
    {
        return darVueltas(2)
            && QTest::qWaitFor([this] { return api && api->enCurso() == 0 && !pruebas::algoCargandoPaseo(); }, pruebas::kEsperaMs)
            && darVueltas(2);
    }

    // The page `nombre` afresh over a start page, as a visitor reaches it.
    bool abrirPagina(const QString& conjunto, const QString& nombre)
    {
        p->cerrarDialogos();
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
        pagina = crearPagina(nombre, api, api->usuario.value_or(Json::object()), argumentosDe(*servidor, conjunto, nombre));
        if (!pagina)
            return false;
        p->navegador()->meter(pagina);
        return quieto();
    }

    // What the page shows or asked for that the data set does not answer.
    QStringList callejones(int avisos) const
    {
        QStringList vistos = pruebas::sinRespuestaPaseo() + vigia->faltan;
        for (int i = avisos; i < p->avisos().size(); ++i)
            if (p->avisos()[i].contains(QString::fromUtf8(demo::kNoEsta)))
                vistos << QStringLiteral("aviso");
        return vistos;
    }

    // What the dialogs and sheets a tap opened show wrong, in the light theme, the dark one and the
    // light one again. A kind of dialog the page already opened (the same sheet from another row) is
    // read in the light theme only: switching the whole app's theme is most of the walk's time. A new
    // kind is read too with the window narrowed under it to the narrowest the app lays out: a dialog
    // follows its window.
    QStringList dialogosMal()
    {
        QStringList r;
        const QList<QDialog*> abiertos = p->dialogos();
        if (abiertos.isEmpty())
            return r;
        bool nuevo = false;
        for (QDialog* d : abiertos)
            if (!dialogosVistos.contains(d->objectName())) {
                dialogosVistos.insert(d->objectName());
                nuevo = true;
            }
        // The walk runs in the light theme: the first reading needs no switch.
        const QList<bool> temas = nuevo ? QList<bool>{false, true, false} : QList<bool>{false};
        for (int i = 0; i < temas.size(); ++i) {
            const bool oscuro = temas[i];
            if (i > 0) {
                aplicarTema(*qApp, temaKorvela(oscuro));
                (void)darVueltas(2);
            }
            for (QDialog* d : p->dialogos())
                if (d->isVisible())
                    for (const QString& f : pruebas::revisarDialogo(d))
                        r << QStringLiteral("%1 (%2): %3").arg(d->objectName(), oscuro ? QStringLiteral("oscuro") : QStringLiteral("claro"), f);
        }
        if (nuevo) {
            const QSize ancho = p->marco()->size();
            p->marco()->resize(kAnchoEstrecho, ancho.height());
            (void)pruebas::asentar();
            for (QDialog* d : p->dialogos())
                if (d->isVisible())
                    for (const QString& f : pruebas::cabidaDialogo(d))
                        r << QStringLiteral("%1 (con la ventana estrechada): %2").arg(d->objectName(), f);
            p->marco()->resize(ancho);
            (void)pruebas::asentar();
        }
        return r;
    }

    // The addresses answered meanwhile that the data set holds neither as asked nor by their path.
    QStringList porPrefijo() const
    {
        QStringList r;
        for (const QUrl& u : vigia->respondidas) {
            const QString ruta = u.path(QUrl::FullyEncoded).section(QStringLiteral("/api/panel/v1"), -1);
            const std::string camino = json::s(ruta);
            const std::string completa = camino + '?' + json::s(u.query(QUrl::FullyEncoded));
            const QString pedida = u.hasQuery() ? ruta + QLatin1Char('?') + u.query() : ruta;
            if (!(u.hasQuery() && servidor->datos().contains(completa)) && !servidor->datos().contains(camino) && !r.contains(pedida))
                r << pedida;
        }
        return r;
    }

    // What each tab of the page `abierta` (opened by the tap `camino`) reaches that the data set lacks.
    QStringList pestanasSinRespuesta(Pagina* abierta, const QString& camino)
    {
        QStringList r;
        vigia->faltan.clear();
        int avisos = static_cast<int>(p->avisos().size());
        pruebas::recorrerPestanas(abierta, [&](const QString& pestana) {
            if (!quieto())
                r << camino + QStringLiteral(" > ") + pestana + QStringLiteral(" -> sin acabar de cargar");
            for (const QString& s : callejones(avisos))
                r << camino + QStringLiteral(" > ") + pestana + QStringLiteral(" -> ") + s;
            vigia->faltan.clear();
            avisos = static_cast<int>(p->avisos().size());
            p->cerrarDialogos();
        });
        return r;
    }

    bool algoAbierto(int avisos, qsizetype enlaces) const
    {
        return !p->dialogos().isEmpty() || (p->navegador() && p->navegador()->arriba() != pagina) || p->avisos().size() > avisos
            || p->falsos().enlaces.size() > enlaces || QApplication::activePopupWidget();
    }

    // Whatever the tap opened goes: dialogs, sheets and the pages over the walked one.
    void volver()
    {
        for (int i = 0; i < 20; ++i) {
            (void)darVueltas(2);
            bool algo = p->cerrarDialogos() > 0;
            Navegador* n = p->navegador();
            if (pagina && n && n->arriba() && n->arriba() != pagina && n->paginas().contains(pagina)) {
                n->arriba()->cerrar();
                algo = true;
            }
            if (!algo)
                break;
        }
        (void)quieto();
    }

private Q_SLOTS:
    void init() { abrirMesa(); }
    void cleanup() { QVERIFY(cerrarMesa()); }

    void cadaToqueTieneRespuesta_data()
    {
        QStringList paginas = paginasDeLaApp();
        paginas.removeIf(fueraDelPaseo);
        pruebas::filasPorCoste(paginas, costesPaseo());
    }
    void cadaToqueTieneRespuesta()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QString nombre;
        {
            // The column's name is the member's: read in a scope of its own.
            QFETCH(QString, pagina);
            nombre = pagina;
        }
        // A page walked in parts: each taps every `partes`-th target, and all read the page as it opens.
        QFETCH(int, parte);
        QFETCH(int, partes);
        QVERIFY(entrar(conjunto));
        dialogosVistos.clear();
        vigia->faltan.clear();
        vigia->respondidas.clear();
        QVERIFY(abrirPagina(conjunto, nombre));
        QVERIFY(pagina);
        if (paginaRehusada(pagina))
            QSKIP("Sin un registro que abrir en esta demostración.");
        // A page this role's data set does not answer at all is not of this role.
        const QStringList alAbrir = callejones(0);
        if (!alAbrir.isEmpty() && vigia->respondidas.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No es de esta demostración: %1").arg(alAbrir.join(QStringLiteral(", ")))));

        QStringList sinSalida;
        for (const QString& s : alAbrir)
            sinSalida << nombre + QStringLiteral(": ") + s;
        QStringList mal;
        QStringList base = pruebas::nombresPaseo(pruebas::objetivosPaseo(pagina, true));
        int k = 0;
        for (; k < kTopePaginas; ++k) {
            QList<pruebas::ObjetivoPaseo> objetivos = pruebas::objetivosPaseo(pagina, true);
            // A tap that changed the page (a filter, a tab) leaves it changed: open it afresh.
            if (pruebas::nombresPaseo(objetivos) != base) {
                QVERIFY(abrirPagina(conjunto, nombre));
                objetivos = pruebas::objetivosPaseo(pagina, true);
                base = pruebas::nombresPaseo(objetivos);
            }
            if (k >= objetivos.size())
                break;
            if (k % partes != parte)
                continue;
            const pruebas::ObjetivoPaseo o = objetivos[k];
            // Named as it is tapped, so a crash's report says which tap it followed.
            qDebug("toca %s", qPrintable(o.nombre));
            const int avisos = static_cast<int>(p->avisos().size());
            const qsizetype enlaces = p->falsos().enlaces.size();
            vigia->faltan.clear();
            pruebas::tocarObjetivo(o, [this, avisos, enlaces] { return algoAbierto(avisos, enlaces); });
            QVERIFY(quieto());
            for (const QString& s : callejones(avisos))
                sinSalida << o.nombre + QStringLiteral(" -> ") + s;
            for (const QString& s : dialogosMal())
                mal << o.nombre + QStringLiteral(" -> ") + s;
            // A page the tap opened answers on each of its tabs too.
            if (Pagina* abierta = p->navegador()->arriba(); abierta && abierta != pagina && p->dialogos().isEmpty())
                sinSalida << pestanasSinRespuesta(abierta, o.nombre);
            volver();
            if (!pagina || p->navegador()->arriba() != pagina)
                QVERIFY(abrirPagina(conjunto, nombre));
        }
        QVERIFY2(k < kTopePaginas, qPrintable(nombre));
        // Answered by a neighbour's key (the first one with the same path and some query): printed, so
        // that whoever completes the data set sees what still stands in for its own answer.
        for (const QString& r : porPrefijo())
            qInfo("respondida por prefijo: %s", qPrintable(r));
        for (const QString& c : sinSalida)
            qWarning("sin salida: %s", qPrintable(c));
        for (const QString& c : mal)
            qWarning("diálogo mal: %s", qPrintable(c));
        QVERIFY2(sinSalida.isEmpty(), qPrintable(sinSalida.value(0)));
        if (kDialogosMalFallan)
            QVERIFY2(mal.isEmpty(), qPrintable(mal.value(0)));
    }
};

KORVELA_PORCIONES(96);
QTEST_MAIN(PruebaPaseoPaginas)
#include "prueba_paseo_paginas.moc"
