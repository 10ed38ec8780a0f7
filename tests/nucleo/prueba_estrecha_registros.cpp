// Every registered page of the demonstration's data sets in the narrowest window the app lays out
// (420 pixels) at the largest text size (150 %), beyond the one record the walk over every page opens:
// the page on each record its data set holds (one of each shape of record), on each of its tabs, at
// the design's text size too, and in a full-width window (1366 pixels) at the design's text size; every dialog and sheet that its buttons, menus and cards open, on
// each of its tabs and on each later record that offers kinds of target the first does not; what the
// buttons of each kind of dialog open in turn; and the tabs of the pages a tap opens. Each record, and
// each kind of dialog, is looked at again with the window widened and narrowed back and the text size
// changed while it is open; each kind of dialog, and each page walked, after every choice a person can
// make in it (each entry of its drop-downs, each segment of its rows of joined buttons). Nothing may reach
// past the window or past a container that does not scroll sideways, no one-line text may be cut
// without its "…", no dialog may be wider than its window or hide its fields behind a sideways scroll,
// the kit's controls keep their words whole (revision_unidades.h), no control is squeezed below the
// height its text needs (revision_tamanos.h), and no text may be cut with "…" while it has the room,
// break inside a word or a figure, or be cut above or below (revision_cortes.h).
#include <QtTest>

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QSet>

#include "api.h"
#include "demo/demo.h"
#include "elecciones.h"
#include "entorno.h"
#include "id_real.h"
#include "paginas.h"
#include "pantalla_prueba.h"
#include "paseo.h"
#include "revision_cortes.h"
#include "revision_estrecha.h"
#include "revision_tamanos.h"
#include "revision_unidades.h"
#include "soporte.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/marco.h"
#include "widgets/navegador.h"
#include "widgets/pestanas.h"

namespace {

constexpr int kAnchoRegistros = 420;
constexpr int kAltoRegistros = 760;
// The full width a window is widened to with a screen open.
constexpr int kAnchoAmplio = 1366;
constexpr double kLetraRegistros = 1.5;
// An id no data set holds: the page asks for it and the set's answers show every id of that kind.
constexpr qint64 kIdNinguno = 987654321;
// Records of one page opened, each of another shape: enough to meet every layout a set shows.
constexpr int kTopeRegistros = 8;
// Rows of a plain list tapped on each page: a row opens a record, and the records are opened above.
constexpr int kFilasPorLista = 2;
// A page that keeps making new things to tap is not walked for ever.
constexpr int kTopeToques = 120;

// Known findings that another change mends, by a piece of their text, each with why: a row that meets
// one is expected to fail until it is mended.
const QHash<QString, QString>& aunCortados()
{
    static const QHash<QString, QString> hallazgos = pruebas::filasQueAunNoSeParten();
    return hallazgos;
}

// The rows that cost well past the rest, measured, and in how many parts each is walked.
const QHash<QString, pruebas::CosteFila>& costes()
{
    static const QHash<QString, pruebas::CosteFila> medidos{
        {QStringLiteral("cliente ServicioPagina"), {950, 36}},
        {QStringLiteral("jefe ServicioPagina"), {850, 32}},
        {QStringLiteral("jefe ClientePagina"), {140, 5}},
        {QStringLiteral("jefe LeadsPagina"), {120, 4}},
        {QStringLiteral("cliente EquipoLocalPagina"), {100, 4}},
        {QStringLiteral("jefe Armazon"), {90, 3}},
        {QStringLiteral("jefe HoyPagina"), {65, 2}},
        {QStringLiteral("cliente NegocioPagina"), {65, 2}},
        {QStringLiteral("cliente ReservasPagina"), {60, 2}},
        {QStringLiteral("cliente MostradorPagina"), {55, 2}},
        {QStringLiteral("cliente Armazon"), {55, 2}},
        {QStringLiteral("jefe CitasPagina"), {55, 2}},
        {QStringLiteral("jefe NegocioPagina"), {50, 2}},
        {QStringLiteral("cliente PedidosPagina"), {30, 1}},
        {QStringLiteral("cliente CuentaPagina"), {28, 1}},
        {QStringLiteral("cliente PortfolioPagina"), {28, 1}},
        {QStringLiteral("cliente MisClientesPagina"), {25, 1}},
        {QStringLiteral("jefe ContactoPagina"), {25, 1}},
        {QStringLiteral("jefe PrevisionPagina"), {25, 1}},
        {QStringLiteral("jefe SemanaPagina"), {25, 1}},
        {QStringLiteral("cliente CambiosPagina"), {25, 1}},
        {QStringLiteral("cliente PeticionPagina"), {20, 1}},
        {QStringLiteral("jefe MasPagina"), {20, 1}},
        {QStringLiteral("jefe PeticionPagina"), {20, 1}},
    };
    return medidos;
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
    // On a record after the first, the kinds of target its page offers that no record tapped before did:
    // the only ones tapped (none: every target).
    QSet<QString> soloClases;
    // The kinds of dialog whose own buttons were already tapped through on this page.
    QSet<QString> dialogosRecorridos;
    // The page a walk taps on now, and the kinds of page not registered already walked in this row.
    QPointer<Pagina> actual;
    QSet<QString> paginasVistas;
    // A page too long to walk in one test is walked in parts, each a test of its own: the part `parte`
    // of `partes` taps every `partes`-th target of the first record's tabs (counted on from the tab's
    // place, so that each part taps on every tab). The records are dealt to `grupos` groups of parts,
    // record i to the group i % grupos and the part to the group parte % grupos. With more parts than
    // records a record's group has several parts, its `miembros`: the first looks at the record's first
    // tab at both text sizes, the next one or two share its tabs in the wide window, and all share out
    // its other tabs in the narrow window and the kinds of target first seen on it, so that one record
    // with many tabs and dialogs is not one part's whole minute, and the text size, dear to change,
    // changes a few times more than in one part at most.
    int parte = 0;
    int partes = 1;
    int grupos = 1;
    int miembros = 1;
    int miembro = 0;
    // The place of the first record's tab walked now, and the kinds of target its tabs offer.
    int lugarPestana = 0;
    QSet<QString> clasesPrimero;
    bool esMia(int unidad) const { return unidad % partes == parte; }
    bool registroMio(int i) const { return i % grupos == parte % grupos; }
    bool miraEstrecha() const { return miembro == 0; }
    // How many parts look at the record's tabs in the wide window (a large group: two), and whether this
    // part looks at the tab in place `t` there.
    int anchos() const { return miembros >= 4 ? 2 : 1; }
    bool miraAncha(int t) const { return std::min(1 + t % anchos(), miembros - 1) == miembro; }
    // The record's other tabs in the narrow window (the text size stays), then the kinds of target first
    // seen on it, go round the group from the part after the wide window's.
    bool deLaRonda(int j) const { return (1 + anchos() + j) % miembros == miembro; }
    // The parts of the page dealt to groups by the number of records it shows.
    void repartirRegistros(int registros)
    {
        grupos = std::clamp(registros, 1, partes);
        miembro = parte / grupos;
        miembros = (partes - 1 - parte % grupos) / grupos + 1;
    }

    // Where a walk taps: the registered page's tab, then the page a tap on it opens and that page's tab.
    struct Camino {
        QString pestana;
        QString toque;
        QString pestanaDentro;
        QString texto(const QString& pagina) const
        {
            QStringList pasos{pagina};
            for (const QString& paso : {pestana, toque, pestanaDentro})
                if (!paso.isEmpty())
                    pasos << paso;
            return pasos.join(QStringLiteral(" > "));
        }
    };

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
        return abierta && elegirPestana(abierta, pestana);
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
        // Named as it is looked at: the list of what a share sees, and a crash's report says where.
        qDebug("mira %s", qPrintable(donde));
        QStringList mal;
        (void)p->marco()->grab();
        QCoreApplication::processEvents();
        for (const QString& m : pruebas::cabida(p->marco()) + pruebas::aplastados(p->marco()) + pruebas::cortesDeTexto(p->marco()))
            mal << donde + QStringLiteral(": ") + m;
        for (QDialog* d : p->dialogos()) {
            const QString clase = claseDeDialogo(d);
            if (dialogosVistos.contains(clase))
                continue;
            dialogosVistos.insert(clase);
            (void)d->grab();
            for (const QString& m : pruebas::cabidaDialogo(d) + pruebas::aplastados(d) + pruebas::cortesDeTexto(d))
                mal << donde + QStringLiteral(" -> ") + m;
        }
        return mal;
    }

    // The kind of a target, whatever record it shows: its class, its name without the record's numbers
    // and, for a menu's item, its words.
    static QString claseDeObjetivo(const pruebas::ObjetivoPaseo& o)
    {
        static const QRegularExpression cifras(QStringLiteral("[0-9]+"));
        if (!o.widget)
            return {};
        QString clase = QString::fromLatin1(o.widget->metaObject()->className()) + QLatin1Char('#') + o.widget->objectName().remove(cifras);
        if (auto* b = qobject_cast<QAbstractButton*>(o.widget.data()); b && o.accion >= 0)
            clase += QStringLiteral(" > ") + pruebas::menuPaseo(b)->actions().value(o.accion)->text();
        return clase;
    }
    static QSet<QString> clasesDeObjetivos(const QWidget* pagina)
    {
        QSet<QString> r;
        for (const pruebas::ObjetivoPaseo& o : pruebas::objetivosPaseo(pagina))
            r << claseDeObjetivo(o);
        return r;
    }

    // The window `ancho` wide at the text size `letra`, laid out again.
    void medida(int ancho, double letra)
    {
        p->marco()->resize(ancho, kAltoRegistros);
        aplicarTema(*qApp, temaKorvela(false), letra);
        (void)pruebas::asentar();
    }

    // The record open now looked at on each of its tabs this part looks at, at the largest text size and
    // on its first tab at the design's too, then in a full-width window at the design's text size; the
    // kinds of target each tab shows (its first: the empty name) go into `clases`.
    QStringList mirarRegistro(const QString& donde, QHash<QString, QSet<QString>>& clases)
    {
        QStringList mal;
        if (miraEstrecha()) {
            mal << revisarAbierto(donde);
            medida(kAnchoRegistros, 1.0);
            mal << revisarAbierto(donde + QStringLiteral(" a 100 %"));
            // The text size changed with the record open: it lays out as if opened at that size.
            medida(kAnchoRegistros, kLetraRegistros);
            mal << revisarAbierto(donde + QStringLiteral(" de 100 % a 150 %"));
        }
        clases[QString()] = clasesDeObjetivos(abierta);
        // The shell's tabs hold pages of their own, each walked in its row.
        const bool conPestanas = nombre != QLatin1String("Armazon");
        const QString inicial = conPestanas ? pestanaMarcada(abierta) : QString();
        const QStringList pestanas = conPestanas ? otrasPestanas(abierta) : QStringList();
        for (int t = 0; t < pestanas.size(); ++t) {
            const QString& pestana = pestanas[t];
            if (!abierta || !elegirPestana(abierta, pestana))
                return mal << donde + QStringLiteral(" > ") + pestana + QStringLiteral(": la pestaña no se muestra o no termina de cargar");
            if (deLaRonda(t))
                mal << revisarAbierto(donde + QStringLiteral(" > ") + pestana);
            clases[pestana] = clasesDeObjetivos(abierta);
        }
        // In a full-width window: the tab shown now, then the others.
        const QStringList todas = QStringList{inicial} + pestanas;
        bool alguna = false;
        for (int t = 0; t < todas.size(); ++t)
            alguna = alguna || miraAncha(t);
        if (!alguna)
            return mal;
        medida(kAnchoAmplio, 1.0);
        const QString ancha = QStringLiteral(" a %1 px y 100 %").arg(kAnchoAmplio);
        const QString ahora = todas.last();
        if (miraAncha(static_cast<int>(todas.size()) - 1))
            mal << revisarAbierto(donde + (ahora.isEmpty() ? QString() : QStringLiteral(" > ") + ahora) + ancha);
        for (int t = 0; t + 1 < todas.size(); ++t)
            if (miraAncha(t) && !todas[t].isEmpty() && todas[t] != ahora && abierta && elegirPestana(abierta, todas[t]))
                mal << revisarAbierto(donde + QStringLiteral(" > ") + todas[t] + ancha);
        // Narrowed back with the record open: it lays out as if opened narrow.
        medida(kAnchoRegistros, kLetraRegistros);
        if (miraAncha(0))
            mal << revisarAbierto(donde + QStringLiteral(" ensanchada y estrechada"));
        return mal;
    }

    // The tabs named (all, with none named) of the page as `argumentos` opens it, tapped through.
    QStringList tocarPestanas(QStringList pestanas = {})
    {
        if (!abrirPagina())
            return {nombre + QStringLiteral(": la página no se muestra o no termina de cargar")};
        if (pestanas.isEmpty()) {
            pestanas << QString();
            // The shell's tabs hold pages of their own, each walked in its row.
            if (nombre != QLatin1String("Armazon"))
                pestanas << otrasPestanas(abierta);
        }
        // On the first record's tabs, whose targets are dealt out: each tab is read on the page open now
        // for the kinds of target it offers and how many, and opened afresh only where this part taps.
        QList<bool> tocaAqui(pestanas.size(), true);
        if (soloClases.isEmpty())
            for (int j = 0; j < pestanas.size(); ++j) {
                // A tab that does not show is opened afresh, and says so there.
                if (!abierta || !elegirPestana(abierta, pestanas[j]))
                    break;
                actual = abierta;
                clasesPrimero += clasesDeObjetivos(abierta);
                const auto primera = static_cast<qsizetype>(((parte - j) % partes + partes) % partes);
                tocaAqui[j] = esMia(j) || primera < objetivos().size();
            }
        QStringList mal;
        for (int j = 0; j < pestanas.size(); ++j) {
            if (!tocaAqui[j])
                continue;
            lugarPestana = j;
            mal << tocarTodo({pestanas[j], {}, {}});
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

    // Chooses the tab `pestana` of `pagina` (none: keeps the one shown); whether it shows and settles.
    bool elegirPestana(QWidget* pagina, const QString& pestana)
    {
        if (pestana.isEmpty())
            return true;
        for (BotonPestana* b : pagina->findChildren<BotonPestana*>())
            if (b->isVisible() && b->window() == pagina->window() && b->text() == pestana) {
                if (!b->isChecked())
                    b->click();
                return quieto();
            }
        return false;
    }

    // The tab of `pagina` shown now; none when it has no tabs.
    static QString pestanaMarcada(const QWidget* pagina)
    {
        for (BotonPestana* b : pagina->findChildren<BotonPestana*>())
            if (b->isVisible() && b->isChecked() && b->window() == pagina->window())
                return b->text();
        return {};
    }

    // The tabs of `pagina` other than the one shown.
    static QStringList otrasPestanas(const QWidget* pagina)
    {
        QStringList r;
        for (BotonPestana* b : pagina->findChildren<BotonPestana*>())
            if (b->isVisible() && b->isEnabled() && !b->isChecked() && b->window() == pagina->window() && !r.contains(b->text()))
                r << b->text();
        return r;
    }

    // The page walked: the registered one on its tab, or the page a tap on it opens, on that page's tab.
    bool llegar(const Camino& c)
    {
        actual = nullptr;
        if (!abrirPagina(c.pestana))
            return false;
        actual = abierta;
        if (c.toque.isEmpty())
            return true;
        for (const pruebas::ObjetivoPaseo& o : objetivos())
            if (o.nombre == c.toque) {
                pruebas::tocarObjetivo(o, [this] { return p->navegador()->arriba() != abierta; });
                if (!quieto() || !p->dialogos().isEmpty() || p->navegador()->arriba() == abierta)
                    return false;
                actual = p->navegador()->arriba();
                return elegirPestana(actual, c.pestanaDentro) && actual;
            }
        return false;
    }

    // The dialog the tap `abre` opens on the page `c` reaches, opened afresh; none when it no longer does.
    QDialog* reabrirDialogo(const Camino& c, const QString& abre)
    {
        if (!llegar(c))
            return nullptr;
        for (const pruebas::ObjetivoPaseo& o : objetivos())
            if (o.nombre == abre) {
                pruebas::tocarObjetivo(o, [this] { return !p->dialogos().isEmpty(); });
                const QList<QDialog*> abiertos = quieto() ? p->dialogos() : QList<QDialog*>();
                return abiertos.size() == 1 ? abiertos.first() : nullptr;
            }
        return nullptr;
    }

    // A button of a dialog's row that only rejects it: closing shows nothing new, and is done between taps.
    static bool soloCierra(const pruebas::ObjetivoPaseo& o)
    {
        auto* b = qobject_cast<QAbstractButton*>(o.widget.data());
        auto* caja = b ? qobject_cast<QDialogButtonBox*>(b->parentWidget()) : nullptr;
        return caja && caja->buttonRole(b) == QDialogButtonBox::RejectRole;
    }

    // Every target of the dialog the tap `abre` opened, tapped in turn: what each opens over it (a dialog,
    // a sheet, a page) is looked at, and so is the dialog when a tap changed what it shows. Only looked at:
    // what opens from there, two dialogs deep.
    QStringList tocarDialogo(const Camino& c, const QString& abre, const QString& donde)
    {
        QStringList mal = cambiarTamanoConDialogo(donde);
        QPointer<QDialog> dialogo = p->dialogos().value(0);
        QStringList base = dialogo ? pruebas::nombresPaseo(pruebas::objetivosPaseo(dialogo)) : QStringList();
        for (int k = 0; k < kTopeToques; ++k) {
            QList<pruebas::ObjetivoPaseo> lista = dialogo ? pruebas::objetivosPaseo(dialogo) : QList<pruebas::ObjetivoPaseo>();
            // A tap that closed the dialog or changed what it offers: open it afresh.
            if (!dialogo || !dialogo->isVisible() || p->dialogos() != QList<QDialog*>{dialogo.data()} || pruebas::nombresPaseo(lista) != base
                || p->navegador()->arriba() != actual) {
                dialogo = reabrirDialogo(c, abre);
                if (!dialogo) {
                    qDebug("%s: el diálogo no vuelve a abrirse", qPrintable(donde));
                    break;
                }
                lista = pruebas::objetivosPaseo(dialogo);
                base = pruebas::nombresPaseo(lista);
            }
            if (k >= lista.size())
                break;
            const pruebas::ObjetivoPaseo o = lista[k];
            if (soloCierra(o))
                continue;
            qDebug("toca %s > %s", qPrintable(donde), qPrintable(o.nombre));
            const QList<QDialog*> antes = p->dialogos();
            const qsizetype enlaces = p->falsos().enlaces.size();
            pruebas::tocarObjetivo(o, [&] {
                return p->dialogos() != antes || p->navegador()->arriba() != actual || p->falsos().enlaces.size() > enlaces;
            });
            (void)quieto();
            QList<QPointer<QDialog>> nuevos;
            for (QDialog* d : p->dialogos())
                if (!antes.contains(d))
                    nuevos << d;
            if (!nuevos.isEmpty() || p->navegador()->arriba() != actual
                || (dialogo && dialogo->isVisible() && !dialogosVistos.contains(claseDeDialogo(dialogo))))
                mal << revisarAbierto(donde + QStringLiteral(" > ") + o.nombre);
            // What opened over the dialog goes; the dialog stays for the next tap when it can.
            for (auto it = nuevos.crbegin(); it != nuevos.crend(); ++it)
                if (*it)
                    (*it)->reject();
            (void)quieto();
        }
        return mal;
    }

    // Every dialog and sheet open now, looked at whatever kind it is, each fault led by `donde`.
    QStringList revisarDialogos(const QString& donde)
    {
        qDebug("mira %s", qPrintable(donde));
        QStringList mal;
        for (QDialog* d : p->dialogos()) {
            (void)d->grab();
            for (const QString& m : pruebas::cabidaDialogo(d) + pruebas::aplastados(d))
                mal << donde + QStringLiteral(" -> ") + m;
        }
        return mal;
    }

    // The window widened, narrowed back, and its text made smaller and larger again, with the dialog
    // open: it follows its window and its text as if opened at each.
    QStringList cambiarTamanoConDialogo(const QString& donde)
    {
        QStringList mal;
        const auto paso = [&](const QString& que) {
            (void)pruebas::asentar();
            mal << revisarDialogos(donde + QLatin1Char(' ') + que);
        };
        p->marco()->resize(kAnchoAmplio, kAltoRegistros);
        paso(QStringLiteral("con la ventana ensanchada"));
        p->marco()->resize(kAnchoRegistros, kAltoRegistros);
        paso(QStringLiteral("con la ventana ensanchada y estrechada"));
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        paso(QStringLiteral("a 100 %"));
        aplicarTema(*qApp, temaKorvela(false), kLetraRegistros);
        paso(QStringLiteral("de 100 % a 150 %"));
        return mal;
    }

    // Every choice a person can make in `raiz` (the page walked or a dialog open over it), made in turn;
    // after each the window is looked at, with every dialog over it, and what the choice opened over
    // `raiz` goes.
    QStringList elegirTodo(QWidget* raiz, const QString& donde)
    {
        QStringList mal;
        const QList<QDialog*> antes = p->dialogos();
        pruebas::recorrerElecciones(raiz, [this] { (void)(quieto() && pruebas::asentar()); }, [&](const QString& que) {
            const QString aqui = donde + QStringLiteral(" > ") + que;
            (void)p->marco()->grab();
            for (const QString& m : pruebas::cabida(p->marco()) + pruebas::aplastados(p->marco()))
                mal << aqui + QStringLiteral(": ") + m;
            mal << revisarDialogos(aqui);
            bool cerro = false;
            for (QDialog* d : p->dialogos())
                if (!antes.contains(d)) {
                    d->reject();
                    cerro = true;
                }
            if (Navegador* n = p->navegador(); actual && n && n->arriba() != actual && n->paginas().contains(actual)) {
                n->arriba()->cerrar();
                cerro = true;
            }
            if (cerro)
                (void)quieto();
        });
        return mal;
    }

    // The dialog the tap `abre` opens, opened afresh, through every choice it offers.
    QStringList elegirEnDialogo(const Camino& c, const QString& abre, const QString& donde)
    {
        QDialog* d = reabrirDialogo(c, abre);
        if (!d)
            return {};
        return elegirTodo(d, donde);
    }

    // Every target of the page `llegar` reaches, tapped in turn: what each opens, looked at, and the
    // targets of each kind of dialog it opens, tapped through. A page a tap opens that is not registered
    // (walked in a row of its own) is walked too, once per kind, on each of its tabs.
    QStringList tocarTodo(const Camino& c)
    {
        QStringList mal;
        const QString donde = c.texto(nombre);
        if (!llegar(c))
            return {donde + QStringLiteral(": la página no se muestra o no termina de cargar")};
        const QStringList pestanasDentro = !c.toque.isEmpty() && c.pestanaDentro.isEmpty() ? otrasPestanas(actual) : QStringList();
        // On the first record's own tabs, the targets are dealt out among the parts.
        const bool repartido = c.toque.isEmpty() && soloClases.isEmpty();
        if (repartido)
            clasesPrimero += clasesDeObjetivos(actual);
        QStringList base = pruebas::nombresPaseo(objetivos());
        QList<QString> dentro;
        for (int k = 0; k < kTopeToques; ++k) {
            QList<pruebas::ObjetivoPaseo> lista = objetivos();
            // A tap that changed the page (a filter, a reload) leaves it changed: open it afresh.
            if (pruebas::nombresPaseo(lista) != base) {
                if (!llegar(c))
                    return mal << donde + QStringLiteral(": la página no vuelve a abrirse");
                lista = objetivos();
                base = pruebas::nombresPaseo(lista);
            }
            if (k >= lista.size())
                break;
            const pruebas::ObjetivoPaseo o = lista[k];
            if (repartido && !esMia(lugarPestana + k))
                continue;
            // On a record after the first, only the kinds of target no record offered before.
            if (c.toque.isEmpty() && !soloClases.isEmpty() && !soloClases.contains(claseDeObjetivo(o)))
                continue;
            qDebug("toca %s > %s", qPrintable(donde), qPrintable(o.nombre));
            const qsizetype enlaces = p->falsos().enlaces.size();
            pruebas::tocarObjetivo(o, [this, enlaces] {
                return !p->dialogos().isEmpty() || (p->navegador() && p->navegador()->arriba() != actual) || p->falsos().enlaces.size() > enlaces;
            });
            (void)quieto();
            Pagina* encima = p->navegador()->arriba();
            if (!p->dialogos().isEmpty() || encima != actual)
                mal << revisarAbierto(donde + QStringLiteral(" > ") + o.nombre);
            if (c.toque.isEmpty() && p->dialogos().isEmpty() && encima && encima != actual) {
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
            // The dialog's own targets, once per kind of dialog.
            if (const QList<QDialog*> ds = p->dialogos(); ds.size() == 1 && encima == actual) {
                const QString clase = claseDeDialogo(ds.first());
                if (!dialogosRecorridos.contains(clase)) {
                    dialogosRecorridos.insert(clase);
                    const bool elige = !pruebas::selectoresEn(ds.first()).isEmpty();
                    mal << tocarDialogo(c, o.nombre, donde + QStringLiteral(" > ") + o.nombre);
                    if (elige)
                        mal << elegirEnDialogo(c, o.nombre, donde + QStringLiteral(" > ") + o.nombre);
                }
            }
            volver();
            if (!actual || p->navegador()->arriba() != actual)
                if (!llegar(c))
                    return mal << donde + QStringLiteral(": la página no vuelve a abrirse");
            if (k + 1 == kTopeToques)
                mal << donde + QStringLiteral(": más de %1 toques").arg(kTopeToques);
        }
        // The page's own choices (a filter, a kind of thing to add), on the first record only.
        if ((!c.toque.isEmpty() || (repartido && esMia(lugarPestana))) && llegar(c) && !pruebas::selectoresEn(actual).isEmpty())
            mal << elegirTodo(actual, donde);
        for (const QString& t : std::as_const(dentro))
            mal << tocarTodo({c.pestana, t, {}});
        for (const QString& t : pestanasDentro)
            mal << tocarTodo({c.pestana, c.toque, t});
        return mal;
    }

private Q_SLOTS:
    void init()
    {
        abrirMesa();
        p->marco()->resize(kAnchoRegistros, kAltoRegistros);
        aplicarTema(*qApp, temaKorvela(false), kLetraRegistros);
    }
    void cleanup()
    {
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        QVERIFY(cerrarMesa());
    }

    void cadaRegistroYDialogo_data() { pruebas::filasPorCoste(paginasRegistradas(), costes()); }
    void cadaRegistroYDialogo()
    {
        SALTAR_SI_PORCION_VACIA();
        QFETCH(QString, conjunto);
        QFETCH(QString, pagina);
        QFETCH(int, parte);
        QFETCH(int, partes);
        this->parte = parte;
        this->partes = partes;
        clasesPrimero.clear();
        nombre = pagina;
        QVERIFY(entrarEnDemo(conjunto));
        dialogosVistos.clear();
        dialogosRecorridos.clear();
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
        repartirRegistros(static_cast<int>(registros.size()));
        qDebug("%lld registros; grupo %d de %d, parte %d de %d del grupo", static_cast<long long>(registros.size()), parte % grupos + 1, grupos,
               miembro + 1, miembros);
        // Each looked at, and the kinds of target each of its tabs offers.
        QList<QHash<QString, QSet<QString>>> clasesDe;
        for (int i = 0; i < registros.size(); ++i) {
            const qint64 id = registros[i];
            clasesDe << QHash<QString, QSet<QString>>();
            if (!registroMio(i))
                continue;
            argumentos = Json{{clave->toStdString(), id}};
            if (!abrirPagina() || paginaRehusada(abierta)) {
                mal << QStringLiteral("registro %1: la página no se muestra o no termina de cargar").arg(id);
                continue;
            }
            mal << mirarRegistro(nombre + QStringLiteral(" registro %1").arg(id), clasesDe.back());
        }
        // A page that takes no record is looked at itself, as a record is, once: its parts make one
        // group, each looking at its own share of the sizes and tabs.
        if (!clave) {
            QHash<QString, QSet<QString>> clases;
            if (abrirPagina())
                mal << mirarRegistro(nombre, clases);
            else
                mal << nombre + QStringLiteral(": la página no se muestra o no termina de cargar");
        }

        // The dialogs: on the first record, or on none when the page takes no id, tab by tab; then, on
        // each other record, the kinds of target no record before it offered. A kind of dialog or page
        // already looked at is not looked at again.
        if (clave && !registros.isEmpty())
            argumentos = Json{{clave->toStdString(), registros.first()}};
        soloClases.clear();
        mal << tocarPestanas();
        QSet<QString> tocadas = clasesPrimero;
        for (int i = 1; i < clasesDe.size(); ++i) {
            QSet<QString> nuevas;
            for (const QSet<QString>& clases : std::as_const(clasesDe[i]))
                nuevas += clases - tocadas;
            tocadas += nuevas;
            // The record's group shares out these kinds, each to one of its parts in the order of their
            // names, so that a part opens only the tabs that show its own.
            QStringList orden(nuevas.cbegin(), nuevas.cend());
            orden.sort();
            QSet<QString> mias;
            // After the record's other tabs in the round: its tabs but the first.
            const int otras = static_cast<int>(clasesDe[i].size()) - 1;
            for (int k = 0; k < orden.size(); ++k)
                if (deLaRonda(otras + k))
                    mias << orden[k];
            if (mias.isEmpty())
                continue;
            QStringList pestanas;
            for (auto it = clasesDe[i].constBegin(); it != clasesDe[i].constEnd(); ++it)
                if (it.value().intersects(mias))
                    pestanas << it.key();
            pestanas.sort();
            QStringList nombres(mias.cbegin(), mias.cend());
            nombres.sort();
            qDebug("registro %lld: %s", registros[i], qPrintable(nombres.join(QStringLiteral(", "))));
            argumentos = Json{{clave->toStdString(), registros[i]}};
            soloClases = mias;
            for (const QString& m : tocarPestanas(pestanas))
                mal << QStringLiteral("registro %1: ").arg(registros[i]) + m;
            soloClases.clear();
        }

        const QStringList esperados = pruebas::apartarSabidos(mal, [](const QString& m) {
            return std::any_of(aunCortados().keyBegin(), aunCortados().keyEnd(), [&](const QString& k) { return m.contains(k); });
        });
        // One line each: a failure's message is cut short past a few lines.
        for (const QString& m : std::as_const(mal))
            qInfo("hallazgo: %s", qPrintable(m));
        QVERIFY2(mal.isEmpty(), qPrintable(mal.join(QStringLiteral("\n"))));
        if (!esperados.isEmpty())
            QEXPECT_FAIL("", qPrintable(esperados.join(QStringLiteral("\n"))), Continue);
        QVERIFY(esperados.isEmpty());
        QTRY_VERIFY(api->enCurso() == 0);
    }
};

KORVELA_PORCIONES(128);
QTEST_MAIN(PruebaEstrechaRegistros)
#include "prueba_estrecha_registros.moc"
