/*
 * Shows one project file as text, picture or download card, with search, an editing area and a
 * menu. The constructor builds every widget once; cargar then fills datos_ or error_, and pintar
 * derives from the state what is visible and enabled, ending in pintarCuerpo, which picks the page
 * of the stack. Code that changes the state calls pintar afterwards instead of touching the
 * controls one by one. Search and the jump to a line share coincidencias_ and actual_, where
 * actual_ must be a valid index whenever the list is not empty.
 */
#include "pantallas/codigo/archivo.h"

#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "lenguajes.h"
#include "paginas.h"
#include "pantallas/codigo/archivo_busqueda.h"
#include "pantallas/codigo/paleta_codigo.h"
#include "pantallas/codigo/servidor.h"
#include "pantallas/codigo/tipos_archivo.h"
#include "plataforma/portapapeles.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/codigo.h"
#include "widgets/comunes.h"
#include "widgets/estilo_codigo.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"

namespace {

// A picture that zooms with the wheel and pans by dragging.
class ImagenCodigoVista : public QGraphicsView {
public:
    explicit ImagenCodigoVista(const QImage& imagen, QWidget* padre = nullptr) : QGraphicsView(padre)
    {
        setObjectName(QStringLiteral("imagen"));
        // The view does not own a scene given to setScene, so the scene is made its child and goes
        // with it.
        setScene(new QGraphicsScene(this));
        scene()->addPixmap(QPixmap::fromImage(imagen));
        setDragMode(QGraphicsView::ScrollHandDrag);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(EstiloCodigo::fondo());
    }

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        const double factor = e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        // The limit is checked on the resulting scale before it is applied. m11 is enough to know
        // the current one, since both axes are scaled alike. From 1, two steps up give 1.15 and
        // 1.3225; at 35 the next step would be 40.25, so it is refused and the picture stays at
        // 35.
        const double escala = transform().m11() * factor;
        if (escala > 0.05 && escala < 40)
            scale(factor, factor);
        // Accepted even when the zoom is refused, so that at the limit the wheel does not start
        // scrolling a widget around the picture.
        e->accept();
    }
};

QToolButton* accionBarraArchivo(Pagina* pagina, const QString& icono, const QString& nombre, std::function<void()> f)
{
    QToolButton* b = pagina->ponerAccion(icono, nombre, std::move(f));
    // Replaces the icon set by ponerAccion with one in the code palette's text colour, to suit
    // this page's dark bar.
    b->setIcon(::icono(icono, EstiloCodigo::texto()));
    return b;
}

// An icon action put in front of the others (see Pagina::ponerAccion for controls), looking as they do.
QToolButton* accionDelante(Pagina* pagina, const QString& icono, const QString& nombre, std::function<void()> f)
{
    auto* b = new QToolButton;
    b->setObjectName(icono);
    b->setProperty("icono", icono);
    b->setAutoRaise(true);
    b->setIcon(::icono(icono, EstiloCodigo::texto()));
    ponerClase(b, "icono");
    ponerTamanoIcono(b, 24);
    b->setToolTip(t(nombre));
    b->setAccessibleName(t(nombre));
    // An empty function is allowed and makes the click do nothing; calling an empty std::function
    // would throw. The page is the connection's context, so it ends with the page.
    QObject::connect(b, &QToolButton::clicked, pagina, [f = std::move(f)] {
        if (f)
            f();
    });
    pagina->ponerAccion(b);
    return b;
}

// Builds the page from named arguments. Texts read with textoSi stay unset when absent, which
// matters later: a set `version` makes the page a read-only view, and a set `contenido` replaces
// the request.
Pagina* abrirArchivoRegistrado(Api* api, const Json&, const Json& args, qint64 proyectoId)
{
    OpcionesArchivo o;
    o.ruta = json::texto(args, "ruta");
    o.rama = json::textoSi(args, "rama");
    o.puedeGestionar = json::verdad(args, "puedeGestionar");
    o.version = json::textoSi(args, "version");
    o.contenido = json::textoSi(args, "contenido");
    o.ref = json::textoSi(args, "ref");
    // Clamped before narrowing to int, which a 64-bit number could overflow: 5000000000 becomes
    // 1073741824 and -7 becomes -1.
    if (const auto l = json::entero(args, "linea"))
        o.linea = int(std::clamp<qint64>(*l, -1, 1 << 30));
    o.texto = json::textoSi(args, "texto");
    return new ArchivoPagina(api, proyectoId, json::mapa(args, "recurso"), o);
}

} // namespace

// The order matters: nombre_ and repo_ are set first because construir uses them for labels, and
// pintar dereferences widgets that construir creates. The load starts last, since cargar clears
// the menu and paints again.
ArchivoPagina::ArchivoPagina(Api* api, qint64 proyectoId, Json recurso, OpcionesArchivo opciones, QWidget* padre)
    : Pagina(QString(), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso)), op_(std::move(opciones))
{
    setObjectName(QStringLiteral("ArchivoPagina"));
    // The part after the last slash: "src/app/main.cpp" gives "main.cpp", and a path without
    // slashes gives itself whole.
    nombre_ = op_.ruta.section(u'/', -1);
    repo_ = json::texto(recurso_, "tipo") == QLatin1String("repo");
    ponerAtras(true);
    construir();
    oscurecerPaginaCodigo(this);
    pintar();
    lanzar(cargar());
}

ArchivoPagina::~ArchivoPagina() = default;

// ---------------------------------------------------------------------------------------------------
// Building

void ArchivoPagina::construir()
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    // An older version shows its own label here in place of the path.
    subtitulo_ = new Literal(op_.version.value_or(op_.ruta), contenido());
    subtitulo_->setObjectName(QStringLiteral("subtitulo"));
    subtitulo_->setFont(fuenteTema(12));
    subtitulo_->setContentsMargins(16, 0, 16, 6);
    QPalette gris = subtitulo_->palette();
    gris.setColor(QPalette::WindowText, EstiloCodigo::secundario());
    subtitulo_->setPalette(gris);
    capas->addWidget(subtitulo_);

    busqueda_ = construirBusqueda();
    capas->addWidget(busqueda_);
    if (esVersion()) {
        // Built with an empty text and filled through its inner label, so that the version goes in
        // as a value apart from the sentence. This relies on the notice having a child named
        // "texto".
        auto* aviso = new AvisoCodigo(QString(), QColor::fromRgba(0xFF66D9EF), contenido());
        aviso->setObjectName(QStringLiteral("aviso-version"));
        aviso->findChild<Texto*>(QStringLiteral("texto"))
            ->ponerTexto(QStringLiteral("Versión anterior: {}. Solo para verla o recuperarla."), {*op_.version});
        versionAviso_ = aviso;
        capas->addWidget(versionAviso_);
    }

    cuerpo_ = new QStackedWidget(contenido());
    cargando_ = new Rueda(36, 4);
    auto* centroCarga = new QWidget;
    auto* cc = new QVBoxLayout(centroCarga);
    cc->addWidget(cargando_, 0, Qt::AlignCenter);
    // The spinner's page must stay the first one added: pintarCuerpo selects it by index 0, while
    // the other pages are selected by pointer.
    cuerpo_->addWidget(centroCarga);
    fallo_ = new Texto;
    fallo_->setObjectName(QStringLiteral("fallo"));
    fallo_->setAlignment(Qt::AlignCenter);
    fallo_->setWordWrap(true);
    fallo_->setContentsMargins(24, 24, 24, 24);
    cuerpo_->addWidget(fallo_);
    visor_ = new VisorCodigo;
    visor_->setObjectName(QStringLiteral("visor"));
    visor_->setAccessibleName(nombre_);
    // The viewer shares its page with the reason strip above it. The stack's page is therefore
    // this wrapper, not visor_, and pintarCuerpo has to show visor_'s parent.
    auto* conAviso = new QWidget;
    auto* ca = new QVBoxLayout(conAviso);
    ca->setContentsMargins(0, 0, 0, 0);
    ca->setSpacing(0);
    motivo_ = new QWidget(conAviso);
    motivo_->setLayout(new QVBoxLayout);
    motivo_->layout()->setContentsMargins(0, 0, 0, 0);
    ca->addWidget(motivo_);
    ca->addWidget(visor_, 1);
    cuerpo_->addWidget(conAviso);
    edicion_ = construirEdicion();
    cuerpo_->addWidget(edicion_);
    imagenVista_ = new QWidget;
    imagenVista_->setLayout(new QVBoxLayout);
    cuerpo_->addWidget(imagenVista_);
    tarjeta_ = construirTarjeta();
    cuerpo_->addWidget(tarjeta_);
    capas->addWidget(cuerpo_, 1);

    construirBarraTitulo();
}

void ArchivoPagina::construirBarraTitulo()
{
    // Controls go in front of the icon actions, the last one put first: added from the right, so that
    // the bar reads "Recuperar", "Pedir a Orsen", then the save button or its progress while editing.
    guardandoRueda_ = new Rueda(20, 3);
    guardandoRueda_->setObjectName(QStringLiteral("guardando"));
    ponerAccion(guardandoRueda_);
    // For a repository the same button and the same guardar() read "Subir" instead of "Guardar".
    guardarBoton_ = new QPushButton(t(repo_ ? QStringLiteral("Subir") : QStringLiteral("Guardar")));
    guardarBoton_->setObjectName(QStringLiteral("guardar"));
    ponerClase(guardarBoton_, "texto");
    guardarBoton_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(guardarBoton_, &QPushButton::clicked, this, [this] { lanzar(guardar()); });
    ponerAccion(guardarBoton_);
    orsen_ = accionDelante(this, QStringLiteral("auto_awesome"), QStringLiteral("Pedir a Orsen"), [this] { lanzar(orsen()); });
    recuperar_ = new QPushButton(t(QStringLiteral("Recuperar")));
    recuperar_->setObjectName(QStringLiteral("recuperar"));
    ponerClase(recuperar_, "texto");
    // In a narrow window the file's name gives way, ending in "…", while the action's word stays
    // whole.
    recuperar_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // An explicit minimum width takes the place of the label's own size hint, so the layout may
    // squeeze the title down to 48 pixels before it touches the buttons. The title is found by
    // object name and class because it belongs to the base page.
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("titulo")))
        if (l->property("clase").toString() == QLatin1String("tituloBarra"))
            l->setMinimumWidth(48);
    connect(recuperar_, &QPushButton::clicked, this, [this] { lanzar(recuperar()); });
    ponerAccion(recuperar_);
    buscarAccion_ = accionBarraArchivo(this, QStringLiteral("search"), QStringLiteral("Buscar en el archivo"),
                                  [this] { ponerBuscando(!buscando_); });
    editarAccion_ = accionBarraArchivo(this, QStringLiteral("edit"), QStringLiteral("Editar"), [this] { editar(); });
    dejarAccion_ = accionBarraArchivo(this, QStringLiteral("close"), QStringLiteral("Dejar de editar"), [this] { lanzar(dejarDeEditar()); });
    // No click function is given: the button's work is to open the menu attached below.
    menuBoton_ = accionBarraArchivo(this, QStringLiteral("more_vert"), QStringLiteral("Más opciones"), {});
    auto* menu = new QMenu(menuBoton_);
    menu->setObjectName(QStringLiteral("menu-archivo"));
    // Refilled at each opening, so the entries fit the record and the version at that moment, not
    // those at construction time.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { llenarMenu(menu); });
    ponerMenuEnIcono(menuBoton_, menu);
}

QWidget* ArchivoPagina::construirBusqueda()
{
    auto* barra = new QWidget(contenido());
    barra->setObjectName(QStringLiteral("barra-buscar"));
    ponerBarraCodigo(barra);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(12, 6, 8, 6);
    campoBuscar_ = new QLineEdit(barra);
    campoBuscar_->setObjectName(QStringLiteral("buscar"));
    soloAyuda(campoBuscar_, QStringLiteral("Buscar en el archivo…"));
    // Each keystroke runs the whole search again from the first match.
    connect(campoBuscar_, &QLineEdit::textChanged, this, [this](const QString& q) { buscar(q); });
    fila->addWidget(campoBuscar_, 1);
    contador_ = new Literal(QStringLiteral("0"), barra);
    contador_->setObjectName(QStringLiteral("contador"));
    fila->addWidget(contador_);
    for (const auto& [icono, nombre, paso] : {std::tuple{"keyboard_arrow_up", "Anterior", -1}, std::tuple{"keyboard_arrow_down", "Siguiente", 1}}) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromLatin1(paso < 0 ? "anterior" : "siguiente"));
        b->setIcon(::icono(QString::fromLatin1(icono), EstiloCodigo::texto()));
        b->setToolTip(t(QString::fromUtf8(nombre)));
        b->setAccessibleName(t(QString::fromUtf8(nombre)));
        // The step is copied into the lambda, as the loop's variables are gone by the time of a
        // click. -1 goes to the previous match and 1 to the next.
        connect(b, &QToolButton::clicked, this, [this, paso = paso] { ir(paso); });
        fila->addWidget(b);
    }
    return barra;
}

QWidget* ArchivoPagina::construirEdicion()
{
    auto* w = new QWidget;
    auto* capas = new QVBoxLayout(w);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    auto* tira = new QWidget(w);
    ponerBarraCodigo(tira);
    auto* fila = new QHBoxLayout(tira);
    fila->setContentsMargins(12, 4, 8, 4);
    posicion_ = new Literal(QString(), tira);
    posicion_->setObjectName(QStringLiteral("posicion"));
    fila->addWidget(posicion_, 1);
    for (const auto& [nombre, texto] : {std::pair{"deshacer", "Deshacer"}, std::pair{"rehacer", "Rehacer"}}) {
        auto* b = new QPushButton(t(QString::fromUtf8(texto)), tira);
        b->setObjectName(QString::fromLatin1(nombre));
        ponerClase(b, "texto");
        const bool atras = QLatin1String(nombre) == QLatin1String("deshacer");
        connect(b, &QPushButton::clicked, this, [this, atras] {
            // These buttons exist from the start, before there is an editor to act on, so the
            // pointer is checked at each click.
            if (!editor_)
                return;
            if (atras)
                editor_->undo();
            else
                editor_->redo();
        });
        fila->addWidget(b);
    }
    capas->addWidget(tira);
    // Left empty here: it is the place reserved for the editor, and takes all the height under the
    // strip.
    teclasSitio_ = new QWidget(w);
    auto* sitio = new QVBoxLayout(teclasSitio_);
    sitio->setContentsMargins(0, 0, 0, 0);
    sitio->setSpacing(0);
    capas->addWidget(teclasSitio_, 1);
    return w;
}

// Builds the card for files that cannot be shown. The reason and the button's label stay empty
// here, because they depend on the record; pintarCuerpo fills them when the card is chosen.
QWidget* ArchivoPagina::construirTarjeta()
{
    auto* fuera = new QWidget;
    auto* centro = new QVBoxLayout(fuera);
    auto* tarjeta = new QFrame(fuera);
    tarjeta->setObjectName(QStringLiteral("tarjeta-descarga"));
    ponerClase(tarjeta, "tarjeta");
    auto* capas = new QVBoxLayout(tarjeta);
    capas->setContentsMargins(24, 24, 24, 24);
    capas->setSpacing(10);
    capas->addWidget(new IconoVista(QStringLiteral("insert_drive_file"), 48,
                                    [](const QWidget*) { return EstiloCodigo::secundario(); }),
                     0, Qt::AlignHCenter);
    auto* nombre = new Literal(nombre_, tarjeta);
    nombre->setFont(fuenteTema(15, QFont::Bold));
    nombre->setAlignment(Qt::AlignCenter);
    capas->addWidget(nombre);
    tarjetaMotivo_ = new Texto(QString(), tarjeta);
    tarjetaMotivo_->setObjectName(QStringLiteral("motivo"));
    tarjetaMotivo_->setWordWrap(true);
    tarjetaMotivo_->setAlignment(Qt::AlignCenter);
    capas->addWidget(tarjetaMotivo_);
    tarjetaBajar_ = new QPushButton(tarjeta);
    tarjetaBajar_->setObjectName(QStringLiteral("descargar"));
    connect(tarjetaBajar_, &QPushButton::clicked, this, [this] { lanzar(operar(QStringLiteral("descargar"))); });
    capas->addWidget(tarjetaBajar_);
    centro->addStretch();
    centro->addWidget(tarjeta, 0, Qt::AlignHCenter);
    centro->addStretch();
    return fuera;
}

// ---------------------------------------------------------------------------------------------------
// State shown

QString ArchivoPagina::tipo() const { return datos_ ? json::texto(*datos_, "tipo") : QString(); }

// False until a record has been read, so editing is not offered during a load or after a failed
// one.
bool ArchivoPagina::editable() const { return datos_ && json::verdad(*datos_, "editable"); }

QString ArchivoPagina::lenguaje() const
{
    const QString l = datos_ ? json::texto(*datos_, "lenguaje") : QString();
    // The record's language counts unless it is empty or the generic "texto"; then it is worked
    // out from the file's name.
    return l.isEmpty() || l == QLatin1String("texto") ? lenguajeDe(nombre_) : l;
}

// Compares the whole text with the loaded one instead of keeping a flag, so typing a letter and
// undoing it leaves the file unmodified again.
bool ArchivoPagina::modificado() const { return editando_ && editor_ && editor_->texto() != cargado_; }

// Brings every control in line with the state. It changes none of the flags it reads, so it can be
// called again at any moment once construir has run.
void ArchivoPagina::pintar()
{
    const bool mod = modificado();
    ponerTitulo(QStringLiteral("{}"), {mod ? nombre_ + QStringLiteral(" ●") : nombre_});
    const bool texto = tipo() == QLatin1String("texto");
    const bool actualFile = !esVersion();
    recuperar_->setVisible(esVersion() && op_.puedeGestionar);
    recuperar_->setEnabled(!guardando_);
    // Needs the right to manage and the current version. While editing it depends on no save being
    // under way; otherwise on the record being editable.
    orsen_->setVisible(op_.puedeGestionar && actualFile && (editando_ ? !guardando_ : editable()));
    buscarAccion_->setVisible(!editando_ && texto);
    editarAccion_->setVisible(!editando_ && editable() && actualFile);
    // While editing, the save button and the spinner below take turns, so a second save cannot be
    // started from the button during the first.
    guardarBoton_->setVisible(editando_ && !guardando_);
    guardarBoton_->setEnabled(mod);
    QPalette p = guardarBoton_->palette();
    p.setColor(QPalette::ButtonText, mod ? QColor::fromRgba(0xFFA6E22E) : EstiloCodigo::secundario());
    guardarBoton_->setPalette(p);
    guardandoRueda_->setVisible(editando_ && guardando_);
    dejarAccion_->setVisible(editando_);
    menuBoton_->setVisible(!editando_);
    // Editing hides the bar here without clearing buscando_, so the request to search outlives the
    // repaint.
    busqueda_->setVisible(buscando_ && !editando_ && texto);
    if (editor_) {
        const PosicionCodigo pos = editor_->posicion();
        posicion_->setText(t(QStringLiteral("Línea {}, columna {}"), {QString::number(pos.linea), QString::number(pos.columna)}));
    }
    pintarCuerpo();
}

// The order of the checks decides: an error wins over everything, then a missing record means
// loading, and only then does the type count. Reading datos_ further down relies on the second
// check.
void ArchivoPagina::pintarCuerpo()
{
    if (error_) {
        fallo_->ponerTexto(*error_);
        cuerpo_->setCurrentWidget(fallo_);
        return;
    }
    if (!datos_) {
        cuerpo_->setCurrentIndex(0);
        return;
    }
    const QString t = tipo();
    if (t == QLatin1String("texto")) {
        // Returns before the viewer is touched: while editing, the editor holds the text, and the
        // viewer would only show the loaded one.
        if (editando_) {
            cuerpo_->setCurrentWidget(edicion_);
            return;
        }
        visor_->ponerTexto(json::texto(*datos_, "contenido"), lenguaje());
        visor_->ponerMarcadas(QSet<int>(coincidencias_.begin(), coincidencias_.end()));
        // With no matches there is no current line, and actual_ must not be used as an index into
        // the empty list.
        visor_->ponerActual(coincidencias_.empty() ? std::nullopt : std::optional<int>(coincidencias_[std::size_t(actual_)]));
        cuerpo_->setCurrentWidget(visor_->parentWidget());
        return;
    }
    if (t == QLatin1String("imagen")) {
        cuerpo_->setCurrentWidget(imagenVista_);
        // pintar runs many times for one file; without this flag each repaint would start another
        // download and add another picture.
        if (!imagenPedida_)
            lanzar(verImagen());
        return;
    }
    // Whatever is neither text nor picture ends here, with a general sentence when the record
    // gives no reason.
    const QString motivo = json::texto(*datos_, "motivo");
    tarjetaMotivo_->ponerTexto(motivo.isEmpty() ? QStringLiteral("Este archivo no se puede enseñar aquí.") : motivo);
    std::optional<double> tamano = json::numero(*datos_, "tamano");
    // The global t has to be named in full, because the local `t` with the type hides it.
    tarjetaBajar_->setText(::t(QStringLiteral("Descargar ({})"), {tamanoTexto(tamano)}));
    cuerpo_->setCurrentWidget(tarjeta_);
}

// ---------------------------------------------------------------------------------------------------
// Loading

QCoro::Task<> ArchivoPagina::cargar()
{
    // Kept in the coroutine's own frame, so it can still be asked after the await whether the page
    // exists.
    QPointer<ArchivoPagina> vivo(this);
    datos_.reset();
    error_.reset();
    // The menu's entries hang on the record: the old ones go until it is read again.
    if (QMenu* menu = menuBoton_->menu())
        menu->clear();
    pintar();
    Json leido;
    // A failure is held in a local first: writing error_ straight from the catch would touch a
    // page that may be gone.
    std::optional<QString> fallo;
    // Text handed in by the opener becomes a record like one that was read, but not editable.
    // Nothing is awaited on this path, so no request is sent.
    if (op_.contenido) {
        leido = Json::object();
        leido["tipo"] = "texto";
        leido["contenido"] = json::s(*op_.contenido);
        leido["editable"] = false;
        leido["lenguaje"] = json::s(lenguajeDe(nombre_));
    } else {
        try {
            // Without an Api the load fails through the same catch as a failed request, and the
            // page shows the message for status 0.
            if (!api_)
                throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
            QCoro::Task<Json> lectura =
                codigo::archivo(*api_, proyectoId_, codigo::idRecurso(recurso_), op_.ruta, op_.rama, op_.ref);
            leido = co_await std::move(lectura);
        } catch (...) {
            fallo = mensajeDe(std::current_exception());
        }
    }
    // `vivo` is tested before anything of the page: if it was destroyed during the await, even
    // estaCerrada() would be a call on a dead object.
    if (!vivo || estaCerrada())
        co_return;
    if (fallo) {
        // No file to act on: the menu fills only as it opens, as it always did.
        error_ = fallo;
        pintar();
        co_return;
    }
    datos_ = leido;
    // The base that modificado() compares the editor with; a record without content counts as
    // empty text.
    cargado_ = json::textoSi(leido, "contenido").value_or(QString());
    // The reason strip: on text files of the current version only.
    if (auto* viejo = motivo_->findChild<AvisoCodigo*>())
        delete viejo;
    const QString motivo = json::texto(leido, "motivo");
    if (!motivo.isEmpty() && !esVersion() && tipo() == QLatin1String("texto")) {
        auto* aviso = new AvisoCodigo(motivo, QColor::fromRgba(0xFFFD971F), motivo_);
        // The reason comes with the record as finished text, so it is not looked up as one of the
        // app's own sentences.
        aviso->findChild<Texto*>()->ponerTraducir(false);
        motivo_->layout()->addWidget(aviso);
    }
    // These three wait until the record is stored: the menu's entries depend on its type, the
    // viewer gets its text in pintar, and the jump needs that text in place.
    llenarMenuLeido();
    pintar();
    irALinea();
}

// Jumps to the line the page was opened for, borrowing the search state: the target becomes the
// sole match, so it is marked and scrolled to like a found one. Without a target nothing changes.
void ArchivoPagina::irALinea()
{
    const auto destino = archivo::lineaDestino(cargado_, op_.linea, op_.texto.value_or(QString()));
    if (!destino)
        return;
    coincidencias_ = {*destino};
    actual_ = 0;
    pintar();
    QPointer<ArchivoPagina> vivo(this);
    // Put off to the next turn of the event loop, so the layout can settle first; ir gives up
    // scrolling when the viewer is not visible, and it needs the bar's final range.
    QTimer::singleShot(0, this, [vivo] {
        if (vivo && !vivo->estaCerrada())
            vivo->ir(0);
    });
}

// ---------------------------------------------------------------------------------------------------
// Find

void ArchivoPagina::ponerBuscando(bool buscando)
{
    buscando_ = buscando;
    // Painted before asking for the focus, so the field is already shown when it receives it.
    // Closing the bar leaves the matches and their marks as they were.
    pintar();
    if (buscando_)
        campoBuscar_->setFocus();
}

void ArchivoPagina::buscar(const QString& consulta)
{
    // Searches the loaded record, not the editor's text; before a record exists it searches an
    // empty text.
    coincidencias_ = archivo::lineasConTexto(datos_ ? json::texto(*datos_, "contenido") : QString(), consulta);
    actual_ = 0;
    ir(0);
}

// Moves by `paso` matches and refreshes counter, marks and scroll position. A step of 0 keeps the
// current match and just refreshes, which is how buscar and irALinea use it.
void ArchivoPagina::ir(int paso)
{
    if (coincidencias_.empty()) {
        contador_->setText(archivo::contadorMarcas(0, 0));
        // Still painted with no matches, since the marks of the previous search have to be taken
        // off the viewer.
        pintar();
        return;
    }
    actual_ = archivo::pasoMarca(actual_, paso, int(coincidencias_.size()));
    contador_->setText(archivo::contadorMarcas(actual_, int(coincidencias_.size())));
    pintar();
    if (!visor_->isVisible())
        return;
    QScrollBar* barra = visor_->verticalScrollBar();
    // No start value is set, so it runs from wherever the bar stands. The bar is its parent and it
    // deletes itself on stopping, so finished animations do not pile up.
    auto* animacion = new QPropertyAnimation(barra, "value", barra);
    animacion->setDuration(220);
    animacion->setEasingCurve(QEasingCurve::OutCubic);
    animacion->setEndValue(archivo::desplazamientoLinea(coincidencias_[std::size_t(actual_)], barra->maximum()));
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------------------------------------------
// Pictures and the menu

QCoro::Task<> ArchivoPagina::verImagen()
{
    // Set before the first await, so a repaint during the download already finds it. It stays set
    // after a failure as well: repainting does not ask again.
    imagenPedida_ = true;
    QPointer<ArchivoPagina> vivo(this);
    auto* espera = new Rueda(36, 4, imagenVista_);
    imagenVista_->layout()->addWidget(espera);
    std::optional<QByteArray> bytes;
    std::optional<QString> fallo;
    try {
        if (!api_)
            throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
        QCoro::Task<QByteArray> descarga =
            api_->descargar(codigo::rutaDescarga(proyectoId_, codigo::idRecurso(recurso_), op_.ruta, op_.rama, true));
        bytes = co_await std::move(descarga);
    } catch (...) {
        fallo = mensajeDe(std::current_exception());
    }
    if (!vivo || estaCerrada())
        co_return;
    // Deleted after the check above: the spinner is a child of the page, so if the page is gone
    // this pointer is already dead.
    delete espera;
    // The bytes are kept for the page's life: a rebuild never fetches them again.
    imagen_ = bytes;
    // A null image stands for both failures, no bytes and bytes that do not decode. The text below
    // tells them apart: the request's message in the first case, the general sentence in the
    // second.
    const QImage imagen = bytes ? QImage::fromData(*bytes) : QImage();
    if (!imagen.isNull()) {
        imagenVista_->layout()->addWidget(new ImagenCodigoVista(imagen));
        co_return;
    }
    auto* texto = new Texto(fallo.value_or(QStringLiteral("No se puede enseñar esta imagen.")));
    texto->setObjectName(QStringLiteral("fallo-imagen"));
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    imagenVista_->layout()->addWidget(texto);
}

// Filled as soon as the file is read, not only as the menu opens: what reads the menu without
// opening it (a screen reader, the walks) finds the entries this file offers.
void ArchivoPagina::llenarMenuLeido()
{
    if (QMenu* menu = menuBoton_->menu())
        llenarMenu(menu);
}

// Builds the entries from the record and the page's options. For a text file with the right to
// manage, a repository's gets download, copy and earlier versions, without rename, duplicate or
// delete; an earlier version gets copy and compare. Before a record is read the type is empty, so
// the text entries are left out.
void ArchivoPagina::llenarMenu(QMenu* menu)
{
    // Both cargar and each opening fill the menu; without clearing, the entries would appear
    // twice.
    menu->clear();
    const bool texto = tipo() == QLatin1String("texto");
    const bool gestiona = op_.puedeGestionar && !repo_ && !esVersion();
    auto entrada = [this, menu](const QString& rotulo, const QString& valor) {
        QAction* a = menu->addAction(t(rotulo));
        // The same word names the action and is what operar receives, so changing one here changes
        // the operation asked for.
        a->setObjectName(valor);
        connect(a, &QAction::triggered, this, [this, valor] { lanzar(operar(valor)); });
    };
    if (!esVersion())
        entrada(QStringLiteral("Descargar"), QStringLiteral("descargar"));
    if (texto)
        entrada(QStringLiteral("Copiar todo"), QStringLiteral("copiar"));
    if (op_.puedeGestionar && texto && !esVersion())
        entrada(QStringLiteral("Versiones anteriores"), QStringLiteral("versiones"));
    if (texto && esVersion())
        entrada(QStringLiteral("Comparar con la actual"), QStringLiteral("comparar"));
    if (gestiona)
        entrada(QStringLiteral("Renombrar o mover"), QStringLiteral("renombrar"));
    if (gestiona && texto)
        entrada(QStringLiteral("Duplicar"), QStringLiteral("duplicar"));
    if (gestiona)
        entrada(QStringLiteral("Borrar"), QStringLiteral("borrar"));
}

// Its construction during static initialisation registers the page's name with the function that
// builds it, so the page can be opened by name with a map of arguments.
static const RegistroPagina registroArchivoPagina(QStringLiteral("ArchivoPagina"), "proyectoId", abrirArchivoRegistrado);
