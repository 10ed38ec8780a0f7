/*
 * Walks a screen as a person would: lists what can be tapped, taps it, and notes what the
 * demonstration could not answer. objetivosPaseo and tocarObjetivo work as a pair, since the row
 * and action numbers written by the first tell the second how to tap. MesaPaseo holds the window
 * and the demonstration session, VigiaPaseo follows that session's replies, and the two `filas`
 * functions lay out the test rows by data set and page.
 */
#include "paseo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "api.h"
#include "entorno.h"
#include "soporte.h"
#include "demo/demo.h"
#include "esperar.h"
#include "esperas_prueba.h"
#include "idioma.h"
#include "paginas.h"
#include "porcion.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/marco.h"
#include "widgets/mensajero.h"
#include "widgets/pagina.h"
#include "widgets/pestanas.h"
#include "widgets/tarjetas_web.h"

namespace {

// Rows of one list: enough to reach every kind of row a data set shows.
constexpr int kFilasPaseo = 40;

// The words a card shows, so a report says which card it was.
QString textosPaseo(const QWidget* w)
{
    QStringList t;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty() && t.size() < 2)
            t << l->text();
    return t.join(QStringLiteral(" | "));
}

// A card of its own kind that shows the pointing hand: tapped with the mouse, as a person would.
bool manoPaseo(const QWidget* w, const QWidget* raiz)
{
    // cursor() also returns a cursor inherited from the parent, so WA_SetCursor is what tells a
    // widget that set the hand itself. Buttons and item views are left to their own branches in
    // objetivosPaseo.
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || !w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::PointingHandCursor)
        return false;
    // The card, not the words inside it.
    for (const QWidget* p = w->parentWidget(); p && p != raiz; p = p->parentWidget())
        if (qobject_cast<const Tocable*>(p) || (p->testAttribute(Qt::WA_SetCursor) && p->cursor().shape() == Qt::PointingHandCursor))
            return false;
    return true;
}

// "Tocable#item-1-1 [Foto nueva | Floristería]": enough to find the row in the code.
QString nombrePaseo(const QWidget* w)
{
    QString n = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"%1\"").arg(b->text());
    const QString textos = textosPaseo(w);
    // Line breaks inside a label become spaces, so each name stays on one line of the report.
    return textos.isEmpty() ? n : n + QStringLiteral(" [") + QString(textos).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char(']');
}

} // namespace

namespace pruebas {

QMenu* menuPaseo(QAbstractButton* b)
{
    // menu() belongs to these two classes and not to QAbstractButton; any other button gives null
    // and is simply clicked.
    if (auto* t = qobject_cast<QToolButton*>(b))
        return t->menu();
    if (auto* p = qobject_cast<QPushButton*>(b))
        return p->menu();
    return nullptr;
}

QList<ObjetivoPaseo> objetivosPaseo(const QWidget* raiz, bool conPestanas)
{
    QList<ObjetivoPaseo> r;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        // Dialogs parented to the page are among its children too; comparing windows leaves their
        // controls out.
        if (!w->isVisible() || !w->isEnabled() || w->window() != raiz->window())
            continue;
        // Row and action are both -1 when the widget itself is the target. The order of the
        // branches matters: a widget is listed once, by the first kind that fits.
        if (auto* t = qobject_cast<Tocable*>(w); t && t->tocable()) {
            r.append({w, -1, -1, nombrePaseo(w)});
        } else if (manoPaseo(w, raiz)) {
            r.append({w, -1, -1, nombrePaseo(w)});
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The back button would leave the page being walked, so it is skipped even when tabs
            // are wanted.
            if ((!conPestanas && qobject_cast<BotonPestana*>(b)) || b->objectName() == QLatin1String("atras"))
                continue;
            // A button with a menu gives one target per usable entry instead of a click. The index
            // counts separators as well: with entries A, separator, B the targets are 0 and 2,
            // which tocarObjetivo looks up in the same actions() list.
            if (QMenu* m = menuPaseo(b)) {
                const auto acciones = m->actions();
                for (int i = 0; i < acciones.size(); ++i) {
                    const QAction* a = acciones[i];
                    if (!a->isSeparator() && !a->menu() && a->isEnabled() && a->isVisible())
                        r.append({w, -1, i, nombrePaseo(w) + QStringLiteral(" > ") + a->text()});
                }
            } else {
                r.append({w, -1, -1, nombrePaseo(w)});
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            // A list of 100 rows gives targets 0 to 39, and one of 5 gives all five.
            const int filas = std::min(v->model()->rowCount(v->rootIndex()), kFilasPaseo);
            for (int i = 0; i < filas; ++i) {
                const QModelIndex ix = v->model()->index(i, 0, v->rootIndex());
                if (ix.flags() & Qt::ItemIsEnabled)
                    r.append({w, i, -1, nombrePaseo(w) + QStringLiteral(" fila %1 [%2]").arg(i).arg(ix.data().toString())});
            }
        }
    }
    return r;
}

QStringList nombresPaseo(const QList<ObjetivoPaseo>& l)
{
    QStringList r;
    for (const ObjetivoPaseo& o : l)
        r << o.nombre;
    return r;
}

void recorrerPestanas(QWidget* pagina, const std::function<void(const QString&)>& tras)
{
    const QPointer<QWidget> viva(pagina);
    QStringList hechas;
    // The tab open at the start counts as done, so `tras` is not called for it. Tabs are
    // remembered by name because a rebuilt bar has new widgets.
    for (BotonPestana* b : pagina->findChildren<BotonPestana*>())
        if (b->isChecked())
            hechas << nombrePaseo(b);
    // A tab may rebuild the bar (a reload): the next one is looked up afresh each time.
    for (int vuelta = 0; vuelta < 30 && viva; ++vuelta) {
        BotonPestana* siguiente = nullptr;
        QString nombre;
        for (BotonPestana* b : viva->findChildren<BotonPestana*>()) {
            const QString n = nombrePaseo(b);
            if (b->isVisible() && b->isEnabled() && !b->isChecked() && !hechas.contains(n)) {
                siguiente = b;
                nombre = n;
                break;
            }
        }
        if (!siguiente)
            return;
        // Noted before the click, so a tab that does not become checked is not tried again. One
        // whose text changes gets a new name and may come round twice; the limit of 30 turns ends
        // the walk even then.
        hechas << nombre;
        qDebug("pestaña %s", qPrintable(nombre));
        siguiente->click();
        // `tras` may close the page; `viva` then clears and the loop stops.
        tras(nombre);
    }
}

void tocarObjetivo(const ObjetivoPaseo& o, const std::function<bool()>& abrioAlgo)
{
    if (!o.widget)
        return;
    if (auto* t = qobject_cast<Tocable*>(o.widget)) {
        t->tocar();
    } else if (auto* b = qobject_cast<QAbstractButton*>(o.widget)) {
        QMenu* m = menuPaseo(b);
        // Triggers the entry without opening the menu. The menu may have been rebuilt since it was
        // listed, so an index out of range does nothing.
        if (m && o.accion >= 0 && o.accion < m->actions().size())
            m->actions()[o.accion]->trigger();
        else if (!m)
            b->click();
    } else if (o.fila < 0) {
        // No row means a card with the pointing hand: it has no click method to call, so it gets a
        // real mouse click at its centre.
        QTest::mouseClick(o.widget, Qt::LeftButton, {}, o.widget->rect().center());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(o.widget)) {
        const QModelIndex ix = v->model()->index(o.fila, 0, v->rootIndex());
        // The click may open something that destroys the list, so the view is checked again before
        // the keyboard is used.
        QPointer<QAbstractItemView> vista(v);
        // Must come before visualRect: a row out of sight has its rectangle outside the viewport,
        // and the click would miss it.
        v->scrollTo(ix);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(ix).center());
        (void)darVueltas(2);
        // Lists that open on activation only: the keyboard's Enter.
        if (vista && !(abrioAlgo && abrioAlgo())) {
            // Enter acts on the current row, which the click need not have set.
            v->setCurrentIndex(ix);
            QTest::keyClick(v, Qt::Key_Return);
        }
    }
}

void RetirarApiPaseo::operator()(Api* a) const
{
    if (a)
        a->retirar();
}

void filasPorPagina()
{
    QTest::addColumn<QString>("conjunto");
    QTest::addColumn<QString>("pagina");
    // enPorcion() takes no argument, so it is asked exactly once for each set and page, in a fixed
    // order.
    for (const char* conjunto : {"cliente", "jefe"})
        for (const QString& pagina : paginasRegistradas())
            if (enPorcion())
                QTest::addRow("%s %s", conjunto, qPrintable(pagina)) << QString::fromLatin1(conjunto) << pagina;
}

void filasPorCoste(const QStringList& paginas, const QHash<QString, CosteFila>& medidos)
{
    QTest::addColumn<QString>("conjunto");
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<int>("parte");
    QTest::addColumn<int>("partes");
    struct Fila {
        QString conjunto;
        QString pagina;
        int parte;
        int partes;
    };
    QList<Fila> filas;
    QList<double> pesos;
    for (const char* conjunto : {"cliente", "jefe"})
        for (const QString& pagina : paginas) {
            const CosteFila c = medidos.value(QString::fromLatin1(conjunto) + QLatin1Char(' ') + pagina);
            // The cost is split evenly: a page of 12 seconds in 3 parts gives three rows of weight
            // 4, with `parte` 0 to 2 but named 1/3 to 3/3. Zero parts gives no row.
            for (int k = 0; k < c.partes; ++k) {
                filas.append({QString::fromLatin1(conjunto), pagina, k, c.partes});
                pesos << c.segundos / c.partes;
            }
        }
    // The share is worked out over the whole list of weights, so every row is gathered first;
    // `mias` runs parallel to `filas`.
    const QList<bool> mias = enPorcionPorPesos(pesos);
    for (int i = 0; i < filas.size(); ++i) {
        if (!mias[i])
            continue;
        const Fila& f = filas[i];
        const QString nombre = f.partes > 1 ? QStringLiteral("%1 %2 %3/%4").arg(f.conjunto, f.pagina).arg(f.parte + 1).arg(f.partes)
                                            : f.conjunto + QLatin1Char(' ') + f.pagina;
        QTest::newRow(qPrintable(nombre)) << f.conjunto << f.pagina << f.parte << f.partes;
    }
}

bool abrirEnMarco(Marco& marco, Api* api, const QString& pagina, QSize tam, const Json& argumentos)
{
    marco.entorno()->poner(api, nullptr);
    marco.resize(tam);
    Pagina* abierta = crearPagina(pagina, api, api->usuario.value_or(Json::object()), argumentos);
    if (!abierta)
        return false;
    marco.empezar(abierta);
    marco.show();
    // Both conditions are needed: a loader can still show after the last request ended, and a
    // request can run with no loader on screen.
    return QTest::qWaitForWindowExposed(&marco)
        && QTest::qWaitFor([api] { return api->enCurso() == 0 && !algoCargandoPaseo(); }, kEsperaMs);
}

bool algoCargandoPaseo()
{
    // Looks through every top-level window, so a sheet still loading counts as well as the page.
    for (QWidget* v : QApplication::topLevelWidgets())
        for (const Cargador* c : v->findChildren<Cargador*>())
            if (c->isVisible() && c->cargando())
                return true;
    return false;
}

QStringList sinRespuestaPaseo()
{
    const QString falta = QString::fromUtf8(demo::kNoEsta);
    QStringList r;
    for (QWidget* v : QApplication::topLevelWidgets()) {
        if (!v->isVisible())
            continue;
        for (const QLabel* l : v->findChildren<QLabel*>()) {
            // The floating message outlives the tap that showed it: it is read as it shows.
            if (!l->isVisible() || !l->text().contains(falta) || qobject_cast<const Mensajero*>(l->parentWidget()))
                continue;
            // Climbs to the nearest page or dialog to name the place; "?" means the label sits in
            // neither. A page with two such labels is listed twice.
            const QWidget* pagina = l;
            while (pagina && !qobject_cast<const Pagina*>(pagina) && !qobject_cast<const QDialog*>(pagina))
                pagina = pagina->parentWidget();
            r << (pagina ? QString::fromLatin1(pagina->metaObject()->className()) + QLatin1Char('#') + pagina->objectName()
                         : QStringLiteral("?"));
        }
    }
    return r;
}

// The network manager is the parent of the replies it creates, so each request shows up here as a
// child added.
VigiaPaseo::VigiaPaseo(QNetworkAccessManager* cliente) { cliente->installEventFilter(this); }

bool VigiaPaseo::eventFilter(QObject* objeto, QEvent* e)
{
    if (e->type() != QEvent::ChildAdded)
        return false;
    // Still being built: looked at once it is, before its answer is delivered.
    QPointer<QObject> hijo = static_cast<QChildEvent*>(e)->child();
    // While ChildAdded is delivered the child is still only a QObject and the cast below would
    // fail, so the look is queued. The reply may be gone by then, hence the QPointer.
    QMetaObject::invokeMethod(
        this,
        [this, hijo] {
            auto* r = qobject_cast<QNetworkReply*>(hijo.data());
            if (!r || r->operation() != QNetworkAccessManager::GetOperation)
                return;
            connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
                // Keeps what follows the last prefix: "/api/panel/v1/cuenta" becomes "/cuenta". A
                // path without the prefix stays whole.
                const QString ruta = r->url().path().section(QStringLiteral("/api/panel/v1"), -1);
                const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // Missing answers keep their query, as the same path may be answered with other
                // parameters. A status other than 404 and 200 goes into neither list.
                if (estado == 404)
                    faltan << ruta + (r->url().hasQuery() ? QLatin1Char('?') + r->url().query() : QString());
                else if (estado == 200)
                    respondidas << r->url();
            });
        },
        Qt::QueuedConnection);
    return QObject::eventFilter(objeto, e);
}

MesaPaseo::MesaPaseo()
{
    cierraMenus_.setInterval(100);
    // A menu run with exec() has its own event loop and would hold the walk at that tap; timers
    // still fire inside it, so this one closes the popup and lets the walk go on.
    connect(&cierraMenus_, &QTimer::timeout, this, [] {
        if (QWidget* w = QApplication::activePopupWidget())
            w->close();
    });
    cierraMenus_.start();
}

void MesaPaseo::abrirMesa()
{
    Idioma::poner(QStringLiteral("es"));
    // The window's fakes (links, calls, files) with the demonstration's session in the frame.
    p = std::make_unique<PantallaPrueba>();
    p->marco()->resize(1366, 768);
    tema = std::make_unique<TemaPrueba>();
}

bool MesaPaseo::entrarEnDemo(const QString& conjunto)
{
    auto hecha = terminar(apiDemo(conjunto, p->api()->dispositivo()));
    auto leido = terminar(ServidorDemo::cargar(conjunto));
    // Both results are checked before either is kept, so a failure leaves `api` and `servidor` as
    // they were.
    if (!hecha.valor || !leido.valor)
        return false;
    api = *hecha.valor;
    servidor = *leido.valor;
    // Set before the frame gets the Api, so requests made by pages opened afterwards are all seen.
    vigia = std::make_unique<VigiaPaseo>(api->cliente());
    p->marco()->entorno()->poner(api, nullptr);
    return true;
}

bool MesaPaseo::cerrarMesa()
{
    // A blank start page replaces those opened on the demonstration, so they are not left in use
    // while its Api retires.
    if (p->marco())
        p->marco()->empezar(new Pagina(QStringLiteral("Inicio")));
    p->cerrarDialogos();
    // Goes before the Api whose network client it listens to.
    vigia.reset();
    servidor.reset();
    bool retirada = true;
    if (api) {
        api->retirar();
        retirada = QTest::qWaitFor([this] { return !api; }, kEsperaMs);
    }
    // A failed check inside returns from that helper alone, so the steps after it still run.
    cerrarPantalla(p);
    tema.reset();
    return retirada;
}

} // namespace pruebas
