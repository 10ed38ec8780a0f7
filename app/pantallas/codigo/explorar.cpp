/*
 * Lists one folder of a code resource and runs what the user picks there. The constructor settles
 * the permissions, builds the fixed frame and calls otraVez(), which puts in a new loader; its
 * answer goes to construirListado(), which makes the rows. A row number indexes entradas_ and the
 * model alike, so both are refilled together. A subfolder opens as another page of this class. The
 * actions are coroutines and the page may be gone after a co_await, so those that go on using it
 * hold a QPointer and test it first.
 */
#include "pantallas/codigo/explorar.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/archivo.h"
#include "pantallas/codigo/buscar.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/filas_codigo.h"
#include "pantallas/codigo/git.h"
#include "pantallas/codigo/papelera.h"
#include "pantallas/codigo/servidor.h"
#include "pantallas/codigo/tipos_archivo.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/hueco_flotante.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"

namespace {

constexpr QRgb kAmbarCarpeta = 0xFFE6B450;
constexpr int kPulsacionLargaMs = 550;

// A free coroutine that takes its arguments by value: they live in its own frame, so the read does
// not lean on the page that started it. If the Api has gone, the throw reaches whoever awaits the
// task, as a failed read would.
QCoro::Task<Json> leerArbolExplorar(QPointer<Api> api, qint64 proyectoId, QString recursoId, QString ruta,
                                    std::optional<QString> rama)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = codigo::arbol(*api, proyectoId, recursoId, ruta, rama);
    co_return co_await std::move(lectura);
}

// Turns one entry into what the delegate draws. A "dir" gets the amber folder, a chevron and, only
// when "pesado" is true, a second line about dependencies; any other type, a submodule too, gets
// the file icon coloured by its name, with its size below.
FilaCodigo filaEntradaExplorar(const Json& e)
{
    const QString tipo = json::texto(e, "tipo");
    const QString nombre = json::texto(e, "nombre");
    if (tipo == QLatin1String("dir"))
        return {QStringLiteral("folder"), QColor::fromRgba(kAmbarCarpeta), nombre,
                json::verdad(e, "pesado") ? t(QStringLiteral("Dependencias (no van en el ZIP)")) : QString(), true};
    return {QStringLiteral("description"), colorArchivo(nombre), nombre, tamanoTexto(json::numero(e, "tamano"))};
}

Pagina* abrirExplorarRegistrado(Api* api, const Json&, const Json& args, qint64 proyectoId)
{
    return new ExplorarPagina(api, proyectoId, json::mapa(args, "recurso"),
                              json::verdad(args, "puedeGestionar"), json::texto(args, "ruta"), json::textoSi(args, "rama"));
}

} // namespace

namespace codigo {

// The two searches are offered in every folder, the rest only at the root. A managed Laravel
// resource that is no repo and has null in git gets both searches, papelera, limpiar-caches and
// zip; with a git object there, git takes the place of limpiar-caches. A managed repo with null in
// git gets both searches, rama and zip.
QStringList accionesExplorar(const Json& recurso, bool puedeGestionar, bool raiz)
{
    const bool repo = json::texto(recurso, "tipo") == QLatin1String("repo");
    // `git` is there only for a working copy: any value but null or false counts.
    const Json& git = json::en(recurso, "git");
    const bool conGit = !git.is_null() && !json::esFalso(recurso, "git");
    QStringList a{QStringLiteral("buscar-archivo"), QStringLiteral("buscar-texto")};
    if (!raiz)
        return a;
    if (puedeGestionar && !repo)
        a << QStringLiteral("papelera");
    if (puedeGestionar && json::verdad(recurso, "laravel") && !conGit)
        a << QStringLiteral("limpiar-caches");
    if (puedeGestionar && conGit)
        a << QStringLiteral("git");
    if (repo && puedeGestionar)
        a << QStringLiteral("rama");
    a << QStringLiteral("zip");
    return a;
}

} // namespace codigo

ExplorarPagina::ExplorarPagina(Api* api, qint64 proyectoId, Json recurso, bool puedeGestionar, QString ruta,
                               std::optional<QString> rama, QWidget* padre)
    : Pagina(QString(), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso)),
      puedeGestionar_(puedeGestionar), ruta_(std::move(ruta)), rama_(std::move(rama))
{
    setObjectName(QStringLiteral("ExplorarPagina"));
    // Later code asks only whether rama_ holds a value. An empty name let through would be sent as
    // a branch and would leave a stray separator in the subtitle.
    if (rama_ && rama_->isEmpty())
        rama_.reset();
    // A record without id has no path: its listing fails in the loader, not here.
    if (!codigo::idRecurso(recurso_).isEmpty())
        base_ = codigo::rutaRecurso(proyectoId_, codigo::idRecurso(recurso_), QString());
    repo_ = json::texto(recurso_, "tipo") == QLatin1String("repo");
    // gestiona_ governs the new button, the hint and the entry menu, so a repo has none of them.
    // puedeGestionar_ is kept apart: it still decides the title actions and is what subfolders,
    // files and searches receive.
    gestiona_ = puedeGestionar_ && !repo_;
    // The model belongs to the page and not to a listing: it outlives each reload, and
    // construirListado() only refills it.
    modelo_ = new ModeloFilasCodigo(this);
    pulsado_ = new QTimer(this);
    pulsado_->setSingleShot(true);
    pulsado_->setInterval(kPulsacionLargaMs);
    // Runs when a press has lasted 550 ms. The row is copied before filaPulsada_ is overwritten
    // with the -2 mark, and conMenu() is asked again because a reload during the wait may have
    // changed the entries.
    connect(pulsado_, &QTimer::timeout, this, [this] {
        const int fila = filaPulsada_;
        filaPulsada_ = -2; // the release that follows is not a tap
        if (conMenu(fila))
            lanzar(menuEntrada(fila));
    });
    ponerAtras(true);
    // construir() goes first: otraVez() adds the loader to sitioListado_, which is null until
    // then.
    construir();
    otraVez();
}

Json ExplorarPagina::args() const
{
    Json a = Json::object();
    a["proyectoId"] = proyectoId_;
    a["recurso"] = recurso_;
    return a;
}

void ExplorarPagina::construir()
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    subtitulo_ = new Literal(QString(), contenido());
    subtitulo_->setObjectName(QStringLiteral("subtitulo"));
    subtitulo_->setFont(fuenteTema(12));
    subtitulo_->setContentsMargins(16, 0, 16, 6);
    ponerClase(subtitulo_, "secundario");
    capas->addWidget(subtitulo_);
    if (!puedeGestionar_) {
        auto* aviso = avisoCodigo(QStringLiteral("Solo lectura: puedes ver y descargar, pero no se puede cambiar nada."));
        aviso->setObjectName(QStringLiteral("solo-lectura"));
        capas->addWidget(aviso);
    }
    // An empty place for the listing. otraVez() adds each new loader here, so a reload leaves the
    // subtitle, the notice and the floating button untouched.
    sitioListado_ = new QVBoxLayout;
    sitioListado_->setContentsMargins(0, 0, 0, 0);
    capas->addLayout(sitioListado_, 1);

    struct Accion {
        const char* nombre;
        const char* icono;
        const char* texto;
        std::function<void()> hacer;
    };
    const std::vector<Accion> todas{
        {"buscar-archivo", "search", "Buscar un archivo", [this] { lanzar(buscarArchivo()); }},
        {"buscar-texto", "manage_search", "Buscar en todos los archivos", [this] { lanzar(buscarTexto()); }},
        {"papelera", "delete_outline", "Papelera", [this] { lanzar(papelera()); }},
        {"limpiar-caches", "cleaning_services", "Limpiar las cachés de la web",
         [this] { lanzar(limpiarCaches(this, api_, proyectoId_, recurso_)); }},
        {"git", "sync", "GitHub: traer lo último", [this] { lanzar(git()); }},
        {"rama", "call_split", "Rama", [this] { lanzar(elegirRama()); }},
        {"zip", "archive", "Descargar ZIP", [this] { lanzar(zip()); }},
    };
    const QStringList visibles = codigo::accionesExplorar(recurso_, puedeGestionar_, ruta_.isEmpty());
    // Actions are added in the order of todas; the list from accionesExplorar() serves only as a
    // filter. A name must be spelt the same in both, or its action does not appear.
    for (const Accion& a : todas)
        if (visibles.contains(QLatin1String(a.nombre)))
            ponerAccion(QString::fromLatin1(a.icono), QString::fromUtf8(a.texto), a.hacer)
                ->setObjectName(QString::fromLatin1(a.nombre));
    if (gestiona_) {
        auto* fab = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Nuevo"), contenido());
        // construirListado() finds the button by this name to leave room for it under the rows, so
        // the name has to match there.
        fab->setObjectName(QStringLiteral("nuevo"));
        connect(fab, &QPushButton::clicked, this, [this] { lanzar(nuevo()); });
    }
    pintarTitulo();
}

void ExplorarPagina::pintarTitulo()
{
    // The root shows the resource's name, a folder the last part of its path. Empty parts are
    // skipped, so "css/img/" gives "img".
    const QString nombre = ruta_.isEmpty() ? json::texto(recurso_, "nombre") : ruta_.section(u'/', -1, -1, QString::SectionSkipEmpty);
    if (nombre.isEmpty())
        ponerTitulo(QStringLiteral("Archivos"));
    else
        ponerTitulo(QStringLiteral("{}"), {nombre});
    // Branch "main" and path "css/img" read "main · css/img". With neither, the line is hidden and
    // takes no room.
    QStringList partes;
    if (rama_)
        partes << *rama_;
    if (!ruta_.isEmpty())
        partes << ruta_;
    subtitulo_->setText(partes.join(QStringLiteral(" · ")));
    subtitulo_->setVisible(!partes.isEmpty());
}

// Reloads by replacing the whole loader. Until the new answer arrives, entradas_ and the model
// keep the previous rows.
void ExplorarPagina::otraVez()
{
    ++vez_;
    // The old loader disappears at once but is deleted by the event loop, so a reload begun from
    // one of its own signals does not destroy an object that is still running.
    if (cargador_) {
        cargador_->hide();
        cargador_->deleteLater();
    }
    // Copies for the reading function, which does not capture this: a read already begun keeps the
    // path and branch it started with, even if rama_ changes meanwhile.
    QPointer<Api> api = api_;
    const qint64 p = proyectoId_;
    const QString id = codigo::idRecurso(recurso_);
    const QString ruta = ruta_;
    const std::optional<QString> rama = rama_;
    cargador_ = new Cargador([api, p, id, ruta, rama] { return leerArbolExplorar(api, p, id, ruta, rama); },
                             [this](Cargador*, const Json& datos) { return construirListado(datos); }, contenido());
    cargador_->setObjectName(QStringLiteral("listado"));
    sitioListado_->addWidget(cargador_);
}

QWidget* ExplorarPagina::construirListado(const Json& datos)
{
    // The entries and the model's rows are filled here in the same order, which is what lets
    // tocar() and menuEntrada() use a row number as an index: row 3 is entradas_[3].
    entradas_ = json::lista(datos, "entradas");
    std::vector<FilaCodigo> filas;
    filas.reserve(entradas_.size());
    for (const Json& e : entradas_)
        filas.push_back(filaEntradaExplorar(e));
    modelo_->ponerFilas(std::move(filas));

    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    if (entradas_.empty()) {
        auto* vacia = new Texto(QStringLiteral("Carpeta vacía."), w);
        vacia->setObjectName(QStringLiteral("vacia"));
        vacia->setAlignment(Qt::AlignCenter);
        vacia->setContentsMargins(16, 32, 16, 16);
        col->addWidget(vacia);
    }
    // As tall as its rows, so the notes below follow the last one.
    vista_ = vistaFilasCodigo(modelo_, QStringLiteral("entradas"), w, true);
    vista_->setAccessibleName(t(QStringLiteral("Archivos y carpetas")));
    vista_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Mouse and context menu events of a scroll area arrive at its viewport, key events at the
    // view itself. The filter therefore goes on both, and eventFilter() tells them apart by the
    // object.
    ventanilla_ = vista_->viewport();
    ventanilla_->installEventFilter(this);
    // An empty folder still gets its view, only hidden, so vista_ and ventanilla_ point to the new
    // listing in that case too.
    vista_->setVisible(!entradas_.empty());
    connect(vista_, &QListView::clicked, this, [this](const QModelIndex& i) { lanzar(tocar(i.row())); });
    vista_->installEventFilter(this);
    col->addWidget(vista_);
    if (json::verdad(datos, "recortado")) {
        auto* mas = new Texto(QStringLiteral("Hay más archivos: búscalos con la lupa."), w);
        mas->setObjectName(QStringLiteral("recortado"));
        mas->setWordWrap(true);
        mas->setContentsMargins(16, 8, 16, 8);
        col->addWidget(mas);
    }
    if (gestiona_) {
        auto* pista = new Texto(QStringLiteral("Mantén pulsado un archivo o una carpeta para renombrarlo, moverlo o borrarlo."), w);
        pista->setObjectName(QStringLiteral("pista"));
        pista->setWordWrap(true);
        pista->setFont(fuenteTema(12));
        ponerClase(pista, "secundario");
        // A styled label takes its margins from the style sheet: the hint's own frame holds it in line
        // with the rows.
        auto* marco = new QWidget(w);
        auto* capa = new QVBoxLayout(marco);
        // Its foot is the listing's end: room there for the floating button, as tall as it is now.
        const auto* nuevo = findChild<BotonFlotante*>(QStringLiteral("nuevo"));
        capa->setContentsMargins(16, 8, 16, nuevo ? huecoDeBoton(nuevo) : 8);
        capa->addWidget(pista);
        col->addWidget(marco);
    }
    col->addStretch(1);
    return w;
}

// Adds to the list what its clicked signal does not give: Enter, the menu key, the context menu
// and the long press. Returning true ends the event here. Press and move are only watched and go
// on to the view, which needs them to select rows and to emit clicked.
bool ExplorarPagina::eventFilter(QObject* o, QEvent* e)
{
    // Pointers compared only: an old listing's view may be going away.
    const QEvent::Type tipo = e->type();
    if (tipo == QEvent::KeyPress && vista_ && o == vista_) {
        // Enter opens the current row, the menu key shows its menu.
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Without a current row the index is invalid and its row is -1, which both tocar() and
        // conMenu() refuse.
        const int fila = vista_->currentIndex().row();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            lanzar(tocar(fila));
            return true;
        }
        if (tecla == Qt::Key_Menu && conMenu(fila)) {
            lanzar(menuEntrada(fila));
            return true;
        }
        return Pagina::eventFilter(o, e);
    }
    const bool nuestro = tipo == QEvent::ContextMenu || tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseMove
        || tipo == QEvent::MouseButtonRelease;
    if (!nuestro || o != ventanilla_ || !vista_)
        return Pagina::eventFilter(o, e);
    switch (tipo) {
    case QEvent::ContextMenu: {
        // Below the last row indexAt() gives -1 and no menu opens, but the event is still
        // consumed.
        const int fila = vista_->indexAt(static_cast<QContextMenuEvent*>(e)->pos()).row();
        if (conMenu(fila))
            lanzar(menuEntrada(fila));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Only the left button records a row; -1 stands for none. The timer starts only on rows
        // that have a menu, so on the others a long press ends as an ordinary tap.
        filaPulsada_ = m->button() == Qt::LeftButton ? vista_->indexAt(m->position().toPoint()).row() : -1;
        if (filaPulsada_ >= 0 && conMenu(filaPulsada_))
            pulsado_->start();
        break;
    }
    case QEvent::MouseMove:
        // Sliding on to another row gives up the long press, while small movements inside the same
        // row do not. Coming back does not restart the wait.
        if (pulsado_->isActive() && vista_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).row() != filaPulsada_)
            pulsado_->stop();
        break;
    case QEvent::MouseButtonRelease:
        // A press on row 4 sets filaPulsada_ to 4. Let go at 200 ms, the timer stops and the
        // release goes on to the view as a tap. Held past 550 ms, the timer has left -2: the
        // release is swallowed and the value returns to -1. Without that, the entry would open
        // behind its own menu.
        pulsado_->stop();
        if (filaPulsada_ == -2) {
            filaPulsada_ = -1;
            return true; // the long press already opened the menu
        }
        break;
    default:
        break;
    }
    return Pagina::eventFilter(o, e);
}

// The one test of whether a row has a menu, used by mouse, keyboard, timer and menuEntrada(). It
// also guards the index: with 5 entries only rows 0 to 4 pass. Submodules have no menu.
bool ExplorarPagina::conMenu(int fila) const
{
    if (!gestiona_ || fila < 0 || std::size_t(fila) >= entradas_.size())
        return false;
    return json::texto(entradas_[std::size_t(fila)], "tipo") != QLatin1String("submodulo");
}

// Opens a "dir" as a subfolder and an "archivo" in the file page. A row out of range, or an entry
// of another type such as "submodulo", does nothing.
QCoro::Task<> ExplorarPagina::tocar(int fila)
{
    if (fila < 0 || std::size_t(fila) >= entradas_.size())
        co_return;
    // A copy, not a reference: a reload replaces entradas_ and may happen while the opened page is
    // awaited.
    const Json e = entradas_[std::size_t(fila)];
    const QString tipo = json::texto(e, "tipo");
    if (tipo == QLatin1String("dir")) {
        QCoro::Task<> abre = subcarpeta(json::texto(e, "ruta"));
        co_await std::move(abre);
    } else if (tipo == QLatin1String("archivo")) {
        QCoro::Task<> abre = abrirArchivo(json::texto(e, "ruta"));
        co_await std::move(abre);
    }
}

// The new page gets the same resource, permission and branch. On return this one reloads whatever
// the result, since the folder may have been changed from below.
QCoro::Task<> ExplorarPagina::subcarpeta(QString ruta)
{
    QPointer<ExplorarPagina> vivo(this);
    QCoro::Task<Json> pagina = ::ir(this, new ExplorarPagina(api_, proyectoId_, recurso_, puedeGestionar_, ruta, rama_));
    co_await std::move(pagina);
    if (montada(vivo))
        vivo->otraVez();
}

QCoro::Task<> ExplorarPagina::abrirArchivo(QString ruta, std::optional<int> linea, std::optional<QString> texto)
{
    QPointer<ExplorarPagina> vivo(this);
    OpcionesArchivo o;
    o.ruta = ruta;
    o.rama = rama_;
    o.puedeGestionar = puedeGestionar_;
    o.linea = linea;
    o.texto = texto;
    QCoro::Task<Json> pagina = ::ir(this, new ArchivoPagina(api_, proyectoId_, recurso_, o));
    const Json r = co_await std::move(pagina);
    // Reloads only when the file page answers true. The type is checked before get<bool>() because
    // the answer may also be null.
    if (r.is_boolean() && r.get<bool>() && vivo)
        vivo->otraVez();
}

// Shows the options for one entry and passes the chosen value to accionArchivo() unchanged, so
// "renombrar", "duplicar" and "borrar" must be names which that function knows. Folders are not
// offered "duplicar".
QCoro::Task<> ExplorarPagina::menuEntrada(int fila)
{
    if (!conMenu(fila))
        co_return;
    QPointer<ExplorarPagina> vivo(this);
    // Path and kind are taken from a copy before the first wait; after it the same row number
    // could belong to another entry.
    const Json e = entradas_[std::size_t(fila)];
    const QString ruta = json::texto(e, "ruta");
    const bool dir = json::texto(e, "tipo") == QLatin1String("dir");
    QList<OpcionHoja> opciones{{QStringLiteral("renombrar"), QStringLiteral("drive_file_rename_outline"), QStringLiteral("Renombrar o mover")}};
    if (!dir)
        opciones.append({QStringLiteral("duplicar"), QStringLiteral("content_copy"), QStringLiteral("Duplicar")});
    opciones.append({QStringLiteral("borrar"), QStringLiteral("delete"),
                     dir ? QStringLiteral("Borrar la carpeta (si está vacía)") : QStringLiteral("Borrar"), true, true});
    QCoro::Task<std::optional<QString>> hoja = elegirEnHoja(this, QStringLiteral("menu-entrada"), ruta, opciones);
    const std::optional<QString> valor = co_await std::move(hoja);
    if (!valor || !montada(vivo))
        co_return;
    QCoro::Task<bool> accion = accionArchivo(this, api_, proyectoId_, recurso_, *valor, ruta, std::nullopt, dir);
    co_await std::move(accion);
    // The result of the action is not looked at: the listing is read again whether it was done or
    // not.
    if (vivo)
        vivo->otraVez();
}

// Asks for the kind, then for the name, and only then sends the request. Giving up at either
// question ends it with nothing created, and the page is tested again after each wait.
QCoro::Task<> ExplorarPagina::nuevo()
{
    QPointer<ExplorarPagina> vivo(this);
    QCoro::Task<std::optional<QString>> hoja = elegirEnHoja(
        this, QStringLiteral("hoja-nuevo"), std::nullopt,
        {{QStringLiteral("crear"), QStringLiteral("note_add"), QStringLiteral("Archivo nuevo")},
         {QStringLiteral("carpeta"), QStringLiteral("create_new_folder"), QStringLiteral("Carpeta nueva")}});
    const std::optional<QString> valor = co_await std::move(hoja);
    if (!valor || !montada(vivo))
        co_return;
    const bool archivo = *valor == QLatin1String("crear");
    OpcionesTexto op;
    op.etiqueta = archivo ? QStringLiteral("Nombre (puede llevar carpetas: css/nuevo.css)") : QStringLiteral("Nombre de la carpeta");
    op.boton = QStringLiteral("Crear");
    QCoro::Task<std::optional<QString>> pregunta =
        pedirTexto(this, archivo ? QStringLiteral("Archivo nuevo") : QStringLiteral("Carpeta nueva"), op);
    const std::optional<QString> nombre = co_await std::move(pregunta);
    if (!nombre || !montada(vivo))
        co_return;
    const QString limpio = nombre->trimmed();
    // The check is made on the trimmed text, the same one that is sent. A refused name ends the
    // action with a notice; the question is not asked again.
    if (!nombreValido(limpio)) {
        avisar(this, QStringLiteral("Ese nombre no vale."));
        co_return;
    }
    const QString ruta = unirRuta(ruta_, limpio);
    Json cuerpo = Json::object();
    // The value picked in the sheet is also the operation's name in the request, "crear" or
    // "carpeta", so changing one changes the other. Only a file carries "contenido", as an empty
    // text.
    cuerpo["op"] = json::s(*valor);
    cuerpo["ruta"] = json::s(ruta);
    if (archivo)
        cuerpo["contenido"] = "";
    QCoro::Task<bool> operacion = operarCodigo(this, api_, proyectoId_, recurso_, std::move(cuerpo), {QStringLiteral("Creado.")});
    const bool ok = co_await std::move(operacion);
    if (!ok || !montada(vivo))
        co_return;
    // The reload starts before the new file is opened, so the listing behind it is already being
    // renewed when the user comes back.
    otraVez();
    if (archivo) {
        QCoro::Task<> abre = abrirArchivo(ruta);
        co_await std::move(abre);
    }
}

QCoro::Task<> ExplorarPagina::elegirRama()
{
    QPointer<ExplorarPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<Json> lectura = codigo::ramas(*api_, proyectoId_, codigo::idRecurso(recurso_));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(lectura));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !montada(vivo))
        co_return;
    // The tick goes to the branch chosen here or, while none has been chosen, to the one named in
    // the answer.
    const QString actual = rama_.value_or(json::texto(*r, "rama"));
    QList<OpcionHoja> opciones;
    for (const Json& n : json::lista(*r, "ramas")) {
        const QString nombre = json::comoTexto(n);
        // Branch names are data: the final false makes elegirEnHoja() show them as they are,
        // without passing them through t().
        if (!nombre.isEmpty())
            opciones.append({nombre, nombre == actual ? QStringLiteral("check") : QStringLiteral("call_split"), nombre, false});
    }
    QCoro::Task<std::optional<QString>> hoja = elegirEnHoja(this, QStringLiteral("hoja-ramas"), std::nullopt, opciones);
    const std::optional<QString> elegida = co_await std::move(hoja);
    if (!elegida || !montada(vivo))
        co_return;
    // rama_ changes before the two calls because both read it: pintarTitulo() for the subtitle,
    // otraVez() for the copy given to the loader.
    rama_ = *elegida;
    pintarTitulo();
    otraVez();
}

// Only asks for the export and tells the user where the ZIP will be; the file itself is not
// received here.
QCoro::Task<> ExplorarPagina::zip()
{
    QPointer<ExplorarPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<Json> envio = codigo::exportar(*api_, proyectoId_, codigo::idRecurso(recurso_));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !montada(vivo))
        co_return;
    const QString mensaje = json::texto(*r, "message");
    // The text of the answer fills the gap. If it is empty, the notice reads "Preparando el ZIP.
    // Lo tienes en «Descargas preparadas»."
    avisar(this, QStringLiteral("{} Lo tienes en «Descargas preparadas»."),
           {mensaje.isEmpty() ? t(QStringLiteral("Preparando el ZIP.")) : mensaje});
}

QCoro::Task<> ExplorarPagina::buscarArchivo()
{
    QCoro::Task<Json> pagina = ::ir(this, new BuscarArchivoPagina(api_, proyectoId_, recurso_, puedeGestionar_, rama_));
    co_await std::move(pagina);
}

QCoro::Task<> ExplorarPagina::buscarTexto()
{
    QPointer<ExplorarPagina> vivo(this);
    // The search page opens a hit through this function, so the file comes up with this page's
    // branch and permission, and a change made in it reloads this listing. The captured QPointer
    // covers a page that has gone meanwhile.
    auto alAbrir = [vivo](QWidget*, QString ruta, std::optional<int> linea, std::optional<QString> texto) {
        if (vivo)
            lanzar(vivo->abrirArchivo(ruta, linea, texto));
    };
    QCoro::Task<Json> pagina = ::ir(this, new BuscarTextoPagina(api_, proyectoId_, recurso_, puedeGestionar_, rama_, alAbrir));
    co_await std::move(pagina);
}

QCoro::Task<> ExplorarPagina::papelera()
{
    QPointer<ExplorarPagina> vivo(this);
    QCoro::Task<Json> pagina = ::ir(this, new PapeleraPagina(api_, proyectoId_, recurso_));
    co_await std::move(pagina);
    if (montada(vivo))
        vivo->otraVez();
}

QCoro::Task<> ExplorarPagina::git()
{
    QPointer<ExplorarPagina> vivo(this);
    QCoro::Task<Json> pagina = ::ir(this, new GitPagina(api_, proyectoId_, recurso_));
    const Json r = co_await std::move(pagina);
    // Unlike papelera(), which reloads on every return, this reloads only when the git page
    // answers true.
    if (r.is_boolean() && r.get<bool>() && montada(vivo))
        vivo->otraVez();
}

// A static object: its constructor registers the page at program start, before anything can ask
// for it by name.
static const RegistroPagina registroExplorarPagina(QStringLiteral("ExplorarPagina"), "proyectoId", abrirExplorarRegistrado);
