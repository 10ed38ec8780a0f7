/*
 * Builds a page that shows how a server folder stands against GitHub and runs git operations on
 * it. The fixed parts are built once, while the result area is thrown away and rebuilt from the
 * page's fields on each repaint. An operation asks for confirmation when it is more than a look,
 * sends its name to the server, waits for the resulting change and keeps that change's detail as
 * the new state to draw. The busy flag, the last failure and the last detail are the shared state,
 * so they must be set before the repaint that shows them. The page can go away during a wait, so
 * it is checked again after the waits before its fields are touched.
 */
#include "pantallas/codigo/git.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "fuentes_puestas.h"
#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/filas_codigo.h"
#include "pantallas/codigo/servidor.h"
#include "iconos.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/estilo_codigo.h"
#include "widgets/texto.h"

namespace {

// Caps the rows drawn, not the number announced: with 200 changed files the heading says 200 and
// 80 rows follow.
constexpr int kMaxArchivosGit = 80;

// A card tinted with a colour, an icon and a text (the server's, shown as it comes, or ours).
class TarjetaGit : public QFrame {
public:
    // The caller hands over a freshly made label and the card becomes its parent, so the label is
    // deleted with the card. The icon's function holds its own copy of the colour and does not
    // depend on the card.
    TarjetaGit(const QString& nombre, QColor color, const QString& nombreIcono, QLabel* texto) : color_(color)
    {
        setObjectName(nombre);
        setProperty("icono", nombreIcono);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(12, 10, 12, 10);
        fila->addWidget(new IconoVista(nombreIcono, 22, [color](const QWidget*) { return color; }), 0, Qt::AlignTop);
        texto->setWordWrap(true);
        texto->setParent(this);
        fila->addWidget(texto, 1);
    }

protected:
    // Replaces the frame's own painting with a rounded fill. The alpha is lowered on a local copy,
    // so color_ keeps its full strength from one paint to the next.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fondo = color_;
        fondo.setAlphaF(0.14f);
        QPainterPath camino;
        camino.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(camino, fondo);
    }

private:
    QColor color_;
};

// A line in the code font, for paths. The default colour is an invalid QColor, which leaves the
// label's palette alone, so a line without a colour of its own keeps the theme's text colour.
Literal* lineaGit(const QString& texto, const QString& nombre, QColor color = {})
{
    auto* l = new Literal(texto);
    l->setObjectName(nombre);
    l->setFont(EstiloCodigo::fuente(12));
    tamanoDeCodigo(l);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    return l;
}

// Unlike the lines below it, a heading is a template with its data apart: "{} archivo(s)" with
// "12" becomes "12 archivo(s)".
Texto* seccionGit(const QString& plantilla, const QStringList& datos, const QString& nombre)
{
    auto* s = new Texto;
    s->setObjectName(nombre);
    s->ponerTexto(plantilla, datos);
    s->setFont(fuenteTema(15, QFont::Bold));
    s->setContentsMargins(0, 10, 0, 2);
    s->setWordWrap(true);
    return s;
}

// Sends the operation and then waits for the change it creates, returning that change once it is
// over. Everything is taken by value because the coroutine goes on after its caller's arguments
// may be gone. Failures leave as exceptions, which lanzarOp turns into the red card.
QCoro::Task<Json> lanzarYEsperarGit(QPointer<Api> api, qint64 proyectoId, QString recursoId, QString op)
{
    // The Api is held weakly and may have been destroyed already. Throwing the same kind of error
    // as a failed request spares the caller a separate case.
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    Json cuerpo = Json::object();
    cuerpo["op"] = json::s(op);
    QCoro::Task<Json> envio = codigo::accionGit(*api, proyectoId, recursoId, std::move(cuerpo));
    const Json cambio = co_await std::move(envio);
    QCoro::Task<Json> espera = esperarCambio(api, proyectoId, cambio, std::chrono::seconds(GitPagina::kEsperaSegundos));
    co_return co_await std::move(espera);
}

} // namespace

// The pieces are built before the first pintar, which adds its view to cuerpo_ and would find it
// null otherwise.
GitPagina::GitPagina(Api* api, qint64 proyectoId, Json recurso, QWidget* padre)
    : Pagina(QStringLiteral("GitHub"), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso))
{
    setObjectName(QStringLiteral("GitPagina"));
    ponerAtras(true);
    // Read from the member, because the parameter has been moved from. A "git" object counts as a
    // known state only if it has "resumen"; without it d_ stays empty and the page invites the
    // user to look first.
    const Json& git = json::en(recurso_, "git");
    if (git.is_object() && git.contains("resumen"))
        d_ = git;
    construir();
    pintar();
}

void GitPagina::alVolver() { cerrar(cambiado_); }

// Runs once, from the constructor. It leaves cuerpo_ as the place where pintar puts each new view,
// and the buttons outside it, so they survive the repaints.
void GitPagina::construir()
{
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    auto* lista = new Lista;
    auto* nombre = new Literal(json::texto(recurso_, "nombre"));
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setWordWrap(true);
    nombre->setFont(fuenteTema(20, QFont::Bold));
    lista->anadir(nombre);
    auto* explica = new Texto(QStringLiteral(
        "«Traer lo último» solo avanza la carpeta si se puede sin mezclar nada. Si en el servidor hay cambios sin subir, no toca nada y te lo dice. Dependencias y migraciones no se lanzan solas."));
    explica->setFont(fuenteTema(13));
    explica->setWordWrap(true);
    lista->anadir(explica);
    // Only a Laravel resource gets this button. For the others limpiar_ stays null, so code that
    // goes through the buttons has to check it.
    if (json::verdad(recurso_, "laravel")) {
        limpiar_ = new BotonEnLineas(iconoBoton(QStringLiteral("cleaning_services"), "texto"),
                                     t(QStringLiteral("Limpiar las cachés de la web")));
        limpiar_->setObjectName(QStringLiteral("limpiar"));
        ponerClase(limpiar_, "texto");
        connect(limpiar_, &QPushButton::clicked, this, [this] { lanzar(lanzarOp(QStringLiteral("limpiar"))); });
        lista->anadir(limpiar_);
    }
    auto* sitio = new QWidget;
    cuerpo_ = new QVBoxLayout(sitio);
    cuerpo_->setContentsMargins(0, 0, 0, 0);
    lista->anadir(sitio);
    capas->addWidget(lista, 1);

    auto* barra = new QWidget(contenido());
    ponerClase(barra, "barraAcciones");
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(16, 10, 16, 10);
    // Two equal halves of a narrow window: their words go on to a second line rather than be cut.
    mirar_ = new BotonEnLineas(t(QStringLiteral("Mirar si hay cambios")));
    mirar_->setObjectName(QStringLiteral("mirar"));
    ponerClase(mirar_, "contorno");
    connect(mirar_, &QPushButton::clicked, this, [this] { lanzar(lanzarOp(QStringLiteral("estado"))); });
    traer_ = new BotonEnLineas(t(QStringLiteral("Traer lo último")));
    traer_->setObjectName(QStringLiteral("traer"));
    connect(traer_, &QPushButton::clicked, this, [this] { lanzar(lanzarOp(QStringLiteral("traer"))); });
    // A row of buttons alone: one is as tall as the other when only one of them takes a second line.
    fila->addWidget(mirar_, 1);
    fila->addWidget(traer_, 1);
    capas->addWidget(barra);
}

// Redraws everything that changes from ocupado_, fallo_ and d_. Call it after changing any of
// them, since nothing else refreshes the view.
void GitPagina::pintar()
{
    for (QPushButton* b : {limpiar_, mirar_, traer_})
        if (b)
            b->setEnabled(!ocupado_);
    // The old view is deleted later, from the event loop, and not while one of its own events
    // might still be running. The pointer moves to the new view at once, so the old one is not
    // used again.
    if (vista_)
        vista_->deleteLater();
    vista_ = new QWidget;
    auto* col = new QVBoxLayout(vista_);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    // While an operation runs, the bar goes above the previous result, which stays in sight
    // because d_ is not cleared.
    if (ocupado_) {
        auto* barra = barraFinaCodigo(QStringLiteral("ocupado"));
        barra->setVisible(true);
        col->addWidget(barra);
    }
    if (fallo_)
        col->addWidget(new TarjetaGit(QStringLiteral("fallo"), QColor::fromRgba(Colores::rojo), QStringLiteral("error_outline"),
                                      new Literal(*fallo_)));
    // Shown only with no result and nothing running. After a first look that fails, it appears
    // under the failure card.
    if (!d_ && !ocupado_) {
        auto* vacio = new Vacio(QStringLiteral("Todavía no se ha mirado: toca «Mirar si hay cambios» (no toca ningún archivo)."),
                                QStringLiteral("cloud_sync"));
        vacio->setObjectName(QStringLiteral("sin-mirar"));
        col->addWidget(vacio);
    }
    if (d_)
        col->addWidget(construirEstado(*d_));
    cuerpo_->addWidget(vista_);
}

// Turns one detail object into widgets, from the most pressing to the most detailed: block,
// summary, facts, warnings, files and commits. Sections whose list is empty are left out with
// their heading.
QWidget* GitPagina::construirEstado(const Json& d)
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const std::optional<QString> bloqueo = json::textoSi(d, "bloqueo");
    const bool alDia = json::verdad(d, "al_dia");
    if (bloqueo)
        col->addWidget(new TarjetaGit(QStringLiteral("bloqueo"), QColor::fromRgba(Colores::rojo), QStringLiteral("block"),
                                      new Literal(*bloqueo)));
    // A block outranks being up to date for the colour, but the icon follows al_dia alone: up to
    // date and blocked gives an amber card with the check icon.
    const bool verde = alDia && !bloqueo;
    col->addWidget(new TarjetaGit(verde ? QStringLiteral("resumen-verde") : QStringLiteral("resumen-ambar"),
                                  QColor::fromRgba(verde ? Colores::verde : Colores::ambar),
                                  alDia ? QStringLiteral("check_circle") : QStringLiteral("sync_problem"),
                                  new Literal(json::texto(d, "resumen"))));
    // Missing or empty facts are skipped before joining, so no stray separator is left; if none
    // remains, the line is not added.
    QStringList datos;
    if (const auto rama = json::textoSi(d, "rama"); rama && !rama->isEmpty())
        datos << t(QStringLiteral("Rama {}"), {*rama});
    if (const auto remoto = json::textoSi(d, "remoto"); remoto && !remoto->isEmpty())
        datos << *remoto;
    if (const auto comprobado = json::textoSi(d, "comprobado"); comprobado && !comprobado->isEmpty())
        datos << haceCuanto(comprobado);
    if (!datos.isEmpty()) {
        auto* l = new Literal(datos.join(QStringLiteral(" · ")));
        l->setObjectName(QStringLiteral("datos"));
        l->setWordWrap(true);
        l->setFont(fuenteTema(12));
        ponerClase(l, "secundario");
        col->addWidget(l);
    }
    for (const Json& a : json::lista(d, "avisos"))
        col->addWidget(new TarjetaGit(QStringLiteral("aviso"), QColor::fromRgba(Colores::ambar), QStringLiteral("warning_amber"),
                                      new Literal(json::comoTexto(a))));
    const Json& servidor = json::lista(d, "archivos_servidor");
    if (!servidor.empty()) {
        col->addWidget(seccionGit(QStringLiteral("Cambiados en el servidor sin subir"), {}, QStringLiteral("sin-subir")));
        for (const Json& r : servidor)
            col->addWidget(lineaGit(QStringLiteral("• ") + json::comoTexto(r), QStringLiteral("sin-subir-ruta")));
    }
    const Json& commits = json::lista(d, "commits");
    if (!commits.empty()) {
        col->addWidget(seccionGit(QStringLiteral("Lo que se ha traído"), {}, QStringLiteral("traido")));
        for (const Json& c : commits) {
            auto* fila = new QWidget;
            fila->setObjectName(QStringLiteral("commit"));
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 2, 0, 2);
            h->addWidget(new IconoVista(QStringLiteral("commit"), 20, [](const QWidget* x) { return x->palette().color(QPalette::Text); }));
            auto* v = new QVBoxLayout;
            v->setSpacing(0);
            v->addWidget(new Literal(json::texto(c, "mensaje")));
            auto* bajo = new Literal(json::texto(c, "hash") + QStringLiteral(" · ") + json::texto(c, "autor"));
            bajo->setFont(fuenteTema(12));
            ponerClase(bajo, "secundario");
            v->addWidget(bajo);
            h->addLayout(v, 1);
            col->addWidget(fila);
        }
    }
    const Json& archivos = json::lista(d, "archivos");
    if (!archivos.empty()) {
        // The server's total wins over the length of the list, which may be shorter. Without it, a
        // list of 95 entries is announced as 95 and still cut at the cap.
        const qint64 total = json::entero(d, "total_archivos").value_or(qint64(archivos.size()));
        col->addWidget(seccionGit(QStringLiteral("{} archivo(s)"), {QString::number(total)}, QStringLiteral("archivos")));
        int n = 0;
        for (const Json& a : archivos) {
            // The count is compared before it grows: entries 0 to 79 pass and the one with index
            // 80 ends the loop, which makes exactly 80 rows.
            if (n++ >= kMaxArchivosGit)
                break;
            const QString estado = json::texto(a, "estado");
            const QString ruta = json::texto(a, "ruta");
            // Only "nuevo" and "borrado" have a sign and colour of their own; any other state,
            // even one not known here, is drawn as a change with "~".
            if (estado == QLatin1String("nuevo"))
                col->addWidget(lineaGit(QStringLiteral("+ ") + ruta, QStringLiteral("archivo"), QColor::fromRgba(Colores::verde)));
            else if (estado == QLatin1String("borrado"))
                col->addWidget(lineaGit(QStringLiteral("− ") + ruta, QStringLiteral("archivo"), QColor::fromRgba(Colores::rojo)));
            else
                col->addWidget(lineaGit(QStringLiteral("~ ") + ruta, QStringLiteral("archivo")));
        }
    }
    return w;
}

// Runs one operation from the question to the repaint. A call made while another is running
// returns without doing anything. Failures end in fallo_ and are not thrown to the caller.
QCoro::Task<> GitPagina::lanzarOp(QString op)
{
    if (ocupado_)
        co_return;
    // The page may be destroyed while the coroutine is suspended, and `this` would then dangle.
    // This weak pointer is what the checks after each wait rely on.
    QPointer<GitPagina> vivo(this);
    // Looking goes straight ahead; the operations that act on the server's folder or caches need a
    // yes first, and a no leaves the page as it was.
    if (op != QLatin1String("estado")) {
        const bool traer = op == QLatin1String("traer");
        OpcionesConfirmar o;
        o.si = traer ? QStringLiteral("Traer") : QStringLiteral("Limpiar");
        QCoro::Task<bool> pregunta = traer
            ? confirmar(this, QStringLiteral("Traer lo último de GitHub"),
                        t(QStringLiteral("La carpeta del servidor se pone al día con GitHub. Lo que está en la web cambiará al momento.")), o)
            : confirmar(this, QStringLiteral("Limpiar las cachés de la web"),
                        t(QStringLiteral("Configuración, rutas, vistas y eventos (lo que estaba en caché se vuelve a generar). Sus datos no se tocan.")),
                        o);
        const bool si = co_await std::move(pregunta);
        if (!si)
            co_return;
    }
    if (!montada(vivo))
        co_return;
    // The flag goes up before painting, so this repaint disables the buttons and shows the bar.
    // The earlier failure is dropped here so that it does not stay beside the new attempt.
    ocupado_ = true;
    fallo_.reset();
    pintar();
    // The exception is kept rather than handled in the catch, so that success and failure share
    // the check that the page still exists and the steps that lower the flag and repaint.
    std::exception_ptr error;
    try {
        QCoro::Task<Json> paso = lanzarYEsperarGit(api_, proyectoId_, codigo::idRecurso(recurso_), op);
        const Json hecho = co_await std::move(paso);
        if (montada(vivo)) {
            const Json& detalle = json::en(hecho, "detalle");
            // An answer whose detail is not an object leaves the previous state on screen.
            if (detalle.is_object())
                d_ = detalle;
            // Rewritten by each operation that finishes: a pull with "traidos" at 3 sets it to
            // true, and a look afterwards sets it back to false. One that fails leaves it as it
            // was.
            cambiado_ = op == QLatin1String("traer") && d_ && json::numero(*d_, "traidos").value_or(0) > 0;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!montada(vivo))
        co_return;
    if (error)
        fallo_ = mensajeDe(error);
    // Must come before the repaint, or the buttons would stay disabled and the bar in place.
    ocupado_ = false;
    pintar();
}

// A static object, so the registration happens as the program loads. The factory takes the
// resource from the arguments, and the project's id arrives already converted.
static const RegistroPagina registroGitPagina(QStringLiteral("GitPagina"), "proyectoId", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new GitPagina(api, id, json::mapa(args, "recurso"));
});
