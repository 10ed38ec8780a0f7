#pragma once
// What the walks over the demonstration share: the things a person can tap on a screen, the tap
// itself, and what tells that a tap reached something the data set does not answer.
//
//     pruebas::VigiaPaseo vigia(api->cliente());           // every GET of the session, watched
//     for (const auto& o : pruebas::objetivosPaseo(pagina)) // cards, buttons, menu items, rows
//         ... pruebas::tocarObjetivo(o) ...
//     pruebas::sinRespuestaPaseo() + vigia.faltan           // "demonstration lacks this", 404s

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "demo/demo.h"
#include "json.h"
#include "pantalla_prueba.h"
#include "tema_prueba.h"

class Api;
class Marco;
class QAbstractButton;
class QMenu;
class QNetworkAccessManager;
class QWidget;

namespace pruebas {

// One thing to tap: a card, a button, an item of a button's menu, or a row of a list.
struct ObjetivoPaseo {
    QPointer<QWidget> widget;
    int fila = -1;   // a row of the list `widget`
    int accion = -1; // an item of the menu of the button `widget`
    QString nombre;
};

QMenu* menuPaseo(QAbstractButton* b);

// Everything shown and enabled under `raiz` that a person can tap, in the window of `raiz`. A tab
// button (BotonPestana) counts only with `conPestanas`: the shell's tabs are walked apart.
QList<ObjetivoPaseo> objetivosPaseo(const QWidget* raiz, bool conPestanas = false);
QStringList nombresPaseo(const QList<ObjetivoPaseo>& l);

// Taps `o` as a person would. A row of a list that opens on activation only gets the keyboard's
// Enter when the click opened nothing (`abrioAlgo`).
void tocarObjetivo(const ObjetivoPaseo& o, const std::function<bool()>& abrioAlgo);

// Every tab (BotonPestana) of the page `pagina` that is not the one shown, tapped in turn, each followed by
// `tras` with the tab's name: a page a tap reached reads the answers of each of its tabs only once its
// tab is chosen.
void recorrerPestanas(QWidget* pagina, const std::function<void(const QString&)>& tras);

// A demonstration session that retires when its walk ends.
struct RetirarApiPaseo {
    void operator()(Api* a) const;
};
using ApiPaseo = std::unique_ptr<Api, RetirarApiPaseo>;

// The rows of a walk over every registered page of both data sets that fall in this share, in the
// columns "conjunto" and "pagina".
void filasPorPagina();

// What a page's row costs, in seconds of a busy machine, and in how many parts it is walked so that
// none outlives a test's minute.
struct CosteFila {
    double segundos = 5;
    int partes = 1;
};

// The rows of a walk over `paginas` in both data sets that fall in this share, dealt by their cost
// (`medidos`, by "conjunto Pagina"; any other row costs the default): a row walked in parts is a row
// per part, "conjunto Pagina i/N". Columns "conjunto", "pagina", "parte" (from 0) and "partes".
void filasPorCoste(const QStringList& paginas, const QHash<QString, CosteFila>& medidos);

// Whether any shown loader is still loading.
bool algoCargandoPaseo();

// The page `pagina` of the session `api` in `marco`, `tam` big, as the signed-in user opens it with
// `argumentos` (by default an id no data set holds): whether it showed and settled, every request
// answered and nothing loading.
bool abrirEnMarco(Marco& marco, Api* api, const QString& pagina, QSize tam, const Json& argumentos = Json{{"id", 501}});

// Where a label shown in any window says the demonstration lacks this: the page or dialog holding it.
QStringList sinRespuestaPaseo();

// Every GET the demonstration's server could not answer, as "path?query": the screens may dress a
// missing answer up ("not available yet"), and it is a dead end all the same. The addresses it did
// answer are kept too, to read their answers back from the data set.
class VigiaPaseo : public QObject {
public:
    explicit VigiaPaseo(QNetworkAccessManager* cliente);
    QStringList faltan;
    QList<QUrl> respondidas;

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
};

// What a walk's test class holds: the test window (1366 by 768, in Spanish and the app's theme), the
// session it walks, its watcher and the same data set read apart. Menus run their own loop, and one
// that a tap left open would stop the walk: they are closed every 100 ms while the class lives.
class MesaPaseo : public QObject {
public:
    MesaPaseo();

protected:
    // Before each test function: a fresh window.
    void abrirMesa();
    // After it: whatever was open goes and the session retires; whether it did.
    bool cerrarMesa();
    // The demonstration of `conjunto` in the window, its GETs watched and its data set read apart.
    bool entrarEnDemo(const QString& conjunto);

    std::unique_ptr<PantallaPrueba> p;
    std::unique_ptr<TemaPrueba> tema;
    QPointer<Api> api;
    std::unique_ptr<VigiaPaseo> vigia;
    std::optional<ServidorDemo> servidor;

private:
    QTimer cierraMenus_;
};

} // namespace pruebas
