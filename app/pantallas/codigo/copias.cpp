/*
 * Lets the user see and change how often a database piece is backed up, how long the backups are
 * kept, and download the finished ones. The loader runs a GET on the piece's backup route and
 * hands the answer to construirPagina, which builds the whole view from it. A tap on an option
 * goes through guardar, which POSTs to the same route and then has the loader read again. The page
 * keeps no copy of the settings: what is selected comes from the last answer.
 */
#include "pantallas/codigo/copias.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/servidor.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/texto.h"

namespace {

// Reading and saving both take their address from here, so they cannot drift apart.
QString rutaCopias(qint64 proyectoId, const Json& recurso)
{
    return codigo::rutaRecurso(proyectoId, codigo::idRecurso(recurso), QStringLiteral("/copias"));
}

// The parameters are taken by value because a coroutine goes on after its caller has returned;
// references could dangle by the time it resumes.
QCoro::Task<Json> leerCopias(QPointer<Api> api, qint64 proyectoId, Json recurso)
{
    // The guarded pointer turns null if the Api is destroyed. Throwing inside the coroutine hands
    // the failure to whoever awaits the task, like a failed request.
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = api->get(rutaCopias(proyectoId, recurso));
    co_return co_await std::move(lectura);
}

QCoro::Task<Json> guardarCopias(QPointer<Api> api, qint64 proyectoId, Json recurso, QString cada, qint64 dias)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    // Both settings travel in every save, so a caller that changes one has to pass the current
    // value of the other.
    Json cuerpo = Json::object();
    cuerpo["cada"] = json::s(cada);
    cuerpo["dias"] = dias;
    QCoro::Task<Json> envio = api->post(rutaCopias(proyectoId, recurso), std::move(cuerpo));
    co_return co_await std::move(envio);
}

Texto* seccionCopias(const QString& texto)
{
    auto* s = new Texto(texto);
    s->setFont(fuenteTema(15, QFont::Bold));
    s->setContentsMargins(0, 12, 0, 2);
    return s;
}

// A choice that shows only what the server stored: a tap asks for the save and the reload shows it.
// Its words go on to more lines rather than push a narrow page past its window.
QPushButton* opcionCopias(const QString& nombre, const QString& texto, bool elegida, const char* clase, std::function<void()> alPulsar)
{
    auto* b = new BotonEnLineas(texto);
    b->setObjectName(nombre);
    b->setCheckable(true);
    b->setChecked(elegida);
    ponerClase(b, clase);
    QObject::connect(b, &QPushButton::clicked, b, [b, elegida, alPulsar = std::move(alPulsar)] {
        // Qt flips a checkable button before it emits clicked, so this puts back the stored state.
        // With "nunca" stored, a tap on "Cada día" checks it, this line unchecks it, and it shows
        // as chosen only once the reload brings "dia".
        b->setChecked(elegida);
        alPulsar();
    });
    return b;
}

} // namespace

namespace codigo {

// The error is shown whatever the state, while the expiry needs the state "lista". With both, they
// are joined by " · "; with neither, the result is empty and construirPagina adds no label for it.
QString detalleCopia(const Json& c)
{
    QStringList partes;
    if (const auto error = json::textoSi(c, "error"); error && !error->isEmpty())
        partes << *error;
    if (json::texto(c, "estado") == QLatin1String("lista"))
        if (const auto expira = json::textoSi(c, "expira"); expira && !expira->isEmpty())
            partes << t(QStringLiteral("se guarda hasta {}"), {fechaCorta(expira)});
    return partes.join(QStringLiteral(" · "));
}

} // namespace codigo

CopiasPagina::CopiasPagina(Api* api, qint64 proyectoId, Json recurso, QWidget* padre)
    : Pagina(QStringLiteral("Copias automáticas"), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso))
{
    setObjectName(QStringLiteral("CopiasPagina"));
    ponerAtras(true);
    // The reading lambda captures copies and not the page, so a read does not depend on the page's
    // members. The piece is copied from recurso_ because the parameter has already been moved
    // from.
    QPointer<Api> a = api_;
    cargador_ = new Cargador([a, p = proyectoId_, r = recurso_] { return leerCopias(a, p, r); },
                             [this](Cargador*, const Json& datos) { return construirPagina(datos); });
    cargador_->setObjectName(QStringLiteral("listado"));
    ponerContenido(cargador_);
}

// Runs for each answer the loader delivers and builds new widgets, so values captured by the
// buttons belong to that answer.
QWidget* CopiasPagina::construirPagina(const Json& datos)
{
    auto* lista = new Lista;
    auto* nombre = new Literal(json::texto(recurso_, "nombre"));
    nombre->setWordWrap(true);
    nombre->setFont(fuenteTema(20, QFont::Bold));
    lista->anadir(nombre);
    auto* explica = new Texto(QStringLiteral(
        "Se hacen de madrugada en el servidor y solo las ves tú. Si una falla, te llega un aviso. Las más viejas se borran solas."));
    explica->setFont(fuenteTema(13));
    explica->setWordWrap(true);
    lista->anadir(explica);

    const Json& config = json::mapa(datos, "config");
    // A missing frequency counts as "nunca", which also hides the choice of days below.
    QString cada = json::texto(config, "cada");
    if (cada.isEmpty())
        cada = QStringLiteral("nunca");
    // The optional is kept apart from its fallback: 7 is only what gets sent when no number is
    // stored. In that case a tap on "Cada semana" posts "semana" with 7, but no days chip would be
    // drawn as chosen before that.
    const std::optional<double> guardados = json::numero(config, "dias");
    const qint64 dias = guardados ? qint64(*guardados) : 7;

    lista->anadir(seccionCopias(QStringLiteral("Cada cuánto")));
    auto* segmentos = new QWidget;
    auto* fila = new QHBoxLayout(segmentos);
    fila->setContentsMargins(0, 0, 0, 0);
    // One segmented choice: its segments joined, each as wide as its words.
    fila->setSpacing(0);
    // The first word of each pair is the value compared with the server's and sent back, so it
    // must stay untranslated; the second is what the user reads.
    for (const auto& [valor, texto] : {std::pair{"nunca", "Nunca"}, std::pair{"dia", "Cada día"}, std::pair{"semana", "Cada semana"}}) {
        const QString v = QString::fromLatin1(valor);
        fila->addWidget(opcionCopias(QStringLiteral("cada-") + v, t(QString::fromUtf8(texto)), cada == v, "contorno",
                                     [this, v, dias] { lanzar(guardar(v, dias)); }));
    }
    fila->addStretch();
    lista->anadir(segmentos);

    if (cada != QLatin1String("nunca")) {
        lista->anadir(seccionCopias(QStringLiteral("Se guardan")));
        auto* chips = new QWidget;
        // Chips wrap on to a second line in a narrow window.
        auto* f = new DisposicionFluida(chips, 8);
        f->setContentsMargins(0, 0, 0, 0);
        // Each chip sends the current frequency along with its own number. A stored number outside
        // this list, such as 10, leaves all the chips unchecked.
        for (const int n : {3, 7, 14, 30, 60})
            f->addWidget(opcionCopias(QStringLiteral("dias-") + QString::number(n), t(QStringLiteral("{} días"), {QString::number(n)}),
                                      guardados && qint64(*guardados) == n, "chip", [this, cada, n] { lanzar(guardar(cada, n)); }));
        lista->anadir(chips);
    }

    lista->anadir(seccionCopias(QStringLiteral("Copias guardadas")));
    const Json& copias = json::lista(datos, "copias");
    if (copias.empty()) {
        auto* nada = new Texto(QStringLiteral("Todavía no hay copias automáticas."));
        nada->setObjectName(QStringLiteral("sin-copias"));
        nada->setFont(fuenteTema(13));
        lista->anadir(nada);
    }
    // The number in the object name is the position in this answer, not an identity: the same
    // backup can get another one after a reload.
    int i = 0;
    for (const Json& c : copias) {
        const QString estado = json::texto(c, "estado");
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("copia-") + QString::number(i++));
        ponerClase(tarjeta, "tarjeta");
        // Too narrow for its lines beside the button or the chip, those go under them.
        auto* h = new FilaPartible(tarjeta);
        h->setContentsMargins(12, 10, 12, 10);
        const bool error = estado == QLatin1String("error");
        h->addWidget(new IconoVista(error ? QStringLiteral("error_outline") : QStringLiteral("storage"), 24,
                                    [error](const QWidget* w) { return error ? tinta(w, QColor::fromRgba(Colores::rojo)) : w->palette().color(QPalette::Text); }));
        auto* textos = new QVBoxLayout;
        textos->addWidget(new Literal(fechaCorta(json::textoSi(c, "pedida"))));
        const QString detalle = codigo::detalleCopia(c);
        if (!detalle.isEmpty()) {
            auto* d = new Literal(detalle);
            d->setObjectName(QStringLiteral("detalle"));
            d->setWordWrap(true);
            ponerClase(d, "secundario");
            textos->addWidget(d);
        }
        h->addLayout(textos, 1);
        const QString url = json::texto(c, "url");
        if (estado == QLatin1String("lista") && !url.isEmpty()) {
            const QString tam = json::texto(c, "tamano_texto");
            // Without a size the text would end in a space, "Descargar ", which trimmed() removes.
            auto* bajar = new BotonEnLineas(t(QStringLiteral("Descargar {}"), {tam}).trimmed());
            bajar->setObjectName(QStringLiteral("descargar"));
            ponerClase(bajar, "tonal");
            connect(bajar, &QPushButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
            h->addWidget(bajar);
        } else {
            auto* chip = error ? new EstadoChip(QStringLiteral("fallido"), t(QStringLiteral("Falló")))
                               : new EstadoChip(QStringLiteral("pendiente"), t(QStringLiteral("En marcha")));
            chip->setObjectName(QStringLiteral("estado"));
            h->addWidget(chip);
        }
        lista->anadir(tarjeta);
    }
    return lista;
}

// Saves first and reloads only after a success. When intentar gives no value the coroutine ends
// there, and the options still show what was stored.
QCoro::Task<> CopiasPagina::guardar(QString cada, qint64 dias)
{
    // The page can be closed while the save is on its way. This guard is checked after the wait,
    // before anything uses `this` again.
    QPointer<CopiasPagina> vivo(this);
    QCoro::Task<Json> envio = guardarCopias(api_, proyectoId_, recurso_, cada, dias);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !montada(vivo))
        co_return;
    // The server's own message is preferred and goes in as an argument of the pattern "{}", not as
    // the pattern itself; "Guardado." covers an empty one.
    const QString mensaje = json::texto(*r, "message");
    if (mensaje.isEmpty())
        avisar(this, QStringLiteral("Guardado."));
    else
        avisar(this, QStringLiteral("{}"), {mensaje});
    // This reload is what moves the selection to the new choice, since a tap leaves the buttons as
    // they were.
    QCoro::Task<> otra = cargador_->recargar();
    co_await std::move(otra);
}

// Constructing this static object is what registers the page, so nothing else here mentions it.
// The page is created without a parent, and the piece comes from the "recurso" argument.
static const RegistroPagina registroCopiasPagina(QStringLiteral("CopiasPagina"), "proyectoId", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new CopiasPagina(api, id, json::mapa(args, "recurso"));
});
