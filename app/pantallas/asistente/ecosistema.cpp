/*
 * Shows the zones as cards, with their agents as chips and their tasks as rows, built from one
 * JSON answer. The Cargador fetches that answer and hands it to construir, which calls zona for
 * the entries of "zonas"; zona in turn calls tarea for its tasks. Buttons carry a JSON body fixed
 * when the card is built and pass it to accion, which sends it and then asks the same Cargador to
 * reload. What the user sees after an action therefore comes from a new fetch, not from edited
 * widgets.
 */
#include "pantallas/asistente/ecosistema.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/asistente/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/texto.h"
#include "widgets/lineas_maximas.h"

namespace {

struct EstadoTarea {
    const char* codigo;
    const char* etiqueta;
    bool reintentar;
};
// The labels are source texts, still to be passed through t(). A true in the last column gives
// failed, blocked, cancelled and expired tasks their retry button.
constexpr EstadoTarea kEstadosTarea[] = {
    {"pending", "Pendiente", false},  {"queued", "En cola", false},     {"in_progress", "En marcha", false},
    {"completed", "Hecha", false},    {"failed", "Fallida", true},      {"blocked", "Bloqueada", true},
    {"cancelled", "Cancelada", true}, {"expired", "Caducada", true},
};

// Exact, case-sensitive search. The pointer leads into the constant table, so callers may keep it;
// an unknown code gives null, which both callers test before reading.
const EstadoTarea* estadoTareaDe(const QString& codigo)
{
    for (const EstadoTarea& e : kEstadosTarea)
        if (codigo == QLatin1String(e.codigo))
            return &e;
    return nullptr;
}

// An agent as a chip; tinted green while it works.
class ChipAgente : public QWidget {
public:
    ChipAgente(QString texto, bool activo, QWidget* padre) : QWidget(padre), texto_(std::move(texto)), activo_(activo)
    {
        // The constructor's argument was moved into texto_, so the body must read the member and
        // not the parameter.
        setObjectName(QStringLiteral("agente"));
        setAccessibleName(t(texto_));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setProperty("activo", activo);
    }
    QSize sizeHint() const override
    {
        // Measures the same translated text that paintEvent draws, plus 12 px at each side and 6
        // above and below: a text 60 wide and 16 high makes a chip of 84 by 28.
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(t(texto_)) + 24, fm.height() + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // The half-pixel inset puts the one-pixel outline on pixel centres and inside the widget;
        // on the bare rectangle half of it would be clipped.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (activo_) {
            QColor verde = QColor::fromRgb(Colores::verde);
            verde.setAlphaF(0.12);
            p.fillPath(forma, verde);
        }
        p.setPen(temaActual().borde);
        p.drawPath(forma);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(rect(), Qt::AlignCenter, t(texto_));
    }

private:
    QString texto_;
    bool activo_;
};

} // namespace

QString etiquetaTarea(const QString& estado)
{
    // The label comes back untranslated, and a code outside the table comes back as it was given.
    const EstadoTarea* e = estadoTareaDe(estado);
    return e ? QString::fromUtf8(e->etiqueta) : estado;
}

bool tareaReintentable(const QString& estado)
{
    const EstadoTarea* e = estadoTareaDe(estado);
    return e && e->reintentar;
}

QString textoChipAgente(const Json& agente)
{
    // A coordinator "Ventas" with 3 pending gives "★ Ventas · 3"; with 0, or a count that can't be
    // read, it gives "★ Ventas".
    QString s = json::verdad(agente, "coordinador") ? QStringLiteral("★ ") : QString();
    s += json::texto(agente, "nombre");
    const qint64 pendientes = json::truncado(agente, "pendientes").value_or(0);
    if (pendientes > 0)
        s += QStringLiteral(" · ") + QString::number(pendientes);
    return s;
}

EcosistemaPagina::EcosistemaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Ecosistema"), padre), api_(api)
{
    setObjectName(QStringLiteral("EcosistemaPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    Api* sesion = api;
    // The fetch captures the Api alone and needs nothing of the page; the second lambda needs the
    // page, because construir connects the buttons to it.
    cargador_ = new Cargador([sesion] { return asistente::ecosistema(*sesion); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* EcosistemaPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->anadir(new Saludo(QStringLiteral("orsen"), QStringLiteral("El ecosistema"),
                             QStringLiteral("Zonas, agentes y tareas de Velmaro que te tocan.")));
    // One permission for the whole answer: it decides the pause button of every zone alike.
    const bool puedePausar = json::verdad(datos, "puede_pausar");
    for (const Json& z : json::lista(datos, "zonas"))
        if (z.is_object())
            lista->anadir(zona(z, puedePausar));
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* EcosistemaPagina::zona(const Json& z, bool puedePausar)
{
    auto* tarjeta = new QFrame;
    ponerClase(tarjeta, "tarjeta");
    tarjeta->setObjectName(QStringLiteral("zona-") + json::texto(z, "clave"));
    auto* capas = new QVBoxLayout(tarjeta);
    capas->setContentsMargins(14, 12, 14, 12);
    capas->setSpacing(8);

    auto* cabecera = new FilaPartible;
    auto* nombre = new Texto(json::texto(z, "nombre"), tarjeta);
    ponerClase(nombre, "tituloMedio");
    nombre->setWordWrap(true);
    cabecera->addWidget(nombre, 1);
    const bool pausada = json::verdad(z, "pausada");
    if (pausada) {
        auto* chip = new EstadoChip(QStringLiteral("pendiente"), QStringLiteral("En pausa"), tarjeta);
        chip->setObjectName(QStringLiteral("en-pausa"));
        cabecera->addWidget(chip);
    }
    // The label and the action both follow from pausada, so they can't disagree: a paused zone
    // reads "Reanudar" and sends "reanudar_zona".
    if (puedePausar) {
        auto* b = new QPushButton(t(pausada ? QStringLiteral("Reanudar") : QStringLiteral("Pausar")), tarjeta);
        b->setObjectName(QStringLiteral("pausar"));
        ponerClase(b, "texto");
        const Json cuerpo = {{"accion", pausada ? "reanudar_zona" : "pausar_zona"}, {"zona", json::en(z, "clave")}};
        // The body is captured by value, since z belongs to an answer that may be gone by the time
        // of the click.
        connect(b, &QPushButton::clicked, this, [this, cuerpo] { lanzar(accion(cuerpo)); });
        cabecera->addWidget(b);
    }
    capas->addLayout(cabecera);

    const Json& agentes = json::lista(z, "agentes");
    // Without agents no container is added, which would otherwise leave an extra gap in the card.
    if (!agentes.empty()) {
        auto* chips = new QWidget(tarjeta);
        chips->setObjectName(QStringLiteral("agentes"));
        auto* flujo = new DisposicionFluida(chips, 6);
        flujo->setContentsMargins(0, 0, 0, 0);
        for (const Json& a : agentes)
            if (a.is_object())
                flujo->addWidget(new ChipAgente(textoChipAgente(a), json::verdad(a, "activo"), chips));
        capas->addWidget(chips);
    }
    for (const Json& tarea_ : json::lista(z, "tareas"))
        if (tarea_.is_object())
            capas->addWidget(tarea(tarea_));
    return tarjeta;
}

QWidget* EcosistemaPagina::tarea(const Json& tarea_)
{
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("tarea-") + json::texto(tarea_, "id"));
    auto* capas = new FilaPartible(fila);
    capas->setContentsMargins(0, 2, 0, 2);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(1);
    auto* titulo = new Texto(json::texto(tarea_, "titulo"), fila);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setWordWrap(true);
    limitarLineas(titulo, 2);
    columna->addWidget(titulo);
    const QString estado = json::texto(tarea_, "estado");
    const Json& agente = json::en(tarea_, "agente");
    // A null agent shows as a dash, so the subtitle keeps its two parts.
    const QString quien = agente.is_null() ? QStringLiteral("—") : t(json::comoTexto(agente));
    auto* sub = new Texto(QString(), fila);
    sub->setObjectName(QStringLiteral("subtitulo"));
    sub->ponerTexto(QStringLiteral("{} · {}"), {quien, t(etiquetaTarea(estado))});
    ponerClase(sub, "secundario");
    columna->addWidget(sub);
    capas->addLayout(columna, 1);
    if (tareaReintentable(estado)) {
        auto* b = new QPushButton(t(QStringLiteral("Reintentar")), fila);
        b->setObjectName(QStringLiteral("reintentar"));
        ponerClase(b, "texto");
        // The id travels as the JSON value received, so a number stays a number.
        const Json cuerpo = {{"accion", "reintentar_tarea"}, {"tarea_id", json::en(tarea_, "id")}};
        connect(b, &QPushButton::clicked, this, [this, cuerpo] { lanzar(accion(cuerpo)); });
        capas->addWidget(b, 0, Qt::AlignVCenter);
    }
    return fila;
}

QCoro::Task<> EcosistemaPagina::accion(Json cuerpo)
{
    // The page can be destroyed while a request is out, so after each wait it is reached through
    // this guard.
    QPointer<EcosistemaPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    QCoro::Task<Json> envio = asistente::accionEcosistema(*api, std::move(cuerpo));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    // No value means the request failed: the list stays as it is and nothing is reloaded.
    if (!r || !montada(vivo))
        co_return;
    avisar(vivo, asistente::mensajeOHecho(*r));
    // Read after the wait and guarded again, because the reload is one more wait.
    QPointer<Cargador> c = vivo->cargador_;
    if (!c)
        co_return;
    QCoro::Task<> recarga = c->recargar();
    co_await std::move(recarga);
}

// Built at program start; it ties the page's name to a function that creates it and ignores both
// JSON arguments.
static const RegistroPagina registroEcosistema(QStringLiteral("EcosistemaPagina"),
                                               [](Api* api, const Json&, const Json&) -> Pagina* {
    return new EcosistemaPagina(api);
});
