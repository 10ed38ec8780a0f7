/*
 * Lists the agency's set-up points, pending ones first, and offers a switch that makes two-step
 * verification mandatory. A loader fetches the data with cargarPuesta() and passes it to
 * construir(), so the page is always drawn from a server reply. Tapping a point goes through
 * abrir(), which puts in a new loader after a page of the app closes; the switch goes through
 * cambiarDosPasos(), which reloads the current one. The two request helpers are free functions
 * that depend on the Api through a QPointer and not on the page.
 */
#include "pantallas/servicio/puesta.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/servicio/web.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

QCoro::Task<Json> cargarPuesta(QPointer<Api> api)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    auto carga = api->get(QStringLiteral("/equipo/puesta-a-punto"));
    co_return co_await carga;
}

// Sends the new value and returns the text to show the user as a JSON string: the server's
// message, or "Hecho." when it sends none.
QCoro::Task<Json> dosPasosAgencia(QPointer<Api> api, bool activo)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    Json d = Json::object();
    d["activo"] = activo;
    auto envio = api->post(QStringLiteral("/equipo/puesta-a-punto/dos-pasos"), std::move(d));
    const Json r = co_await envio;
    const std::optional<QString> m = json::textoSi(r, "message");
    co_return Json(json::s(m.value_or(QStringLiteral("Hecho."))));
}

} // namespace

// Zero or less means nothing is pending, and one has its own singular sentence: 1 gives "Te falta
// 1 cosa", 3 gives "Te faltan 3 cosas".
QString tituloPuesta(int pendientes)
{
    if (pendientes <= 0)
        return t(QStringLiteral("Todo configurado"));
    if (pendientes == 1)
        return t(QStringLiteral("Te falta 1 cosa"));
    return t(QStringLiteral("Te faltan {} cosas"), {QString::number(pendientes)});
}

PuestaPagina::PuestaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Puesta a punto"), padre), api_(api)
{
    setObjectName(QStringLiteral("PuestaPagina"));
    nuevoCargador();
}

// The fetching lambda captures a QPointer to the Api and not the page, while the building one
// needs the page for its slots. cargador_ must point to the loader on show, because
// cambiarDosPasos() reloads through it.
void PuestaPagina::nuevoCargador()
{
    QPointer<Api> a(api_);
    cargador_ = new Cargador([a] { return cargarPuesta(a); }, [this](Cargador*, const Json& datos) { return construir(datos); });
    ponerContenido(cargador_);
}

QWidget* PuestaPagina::construir(const Json& d)
{
    QList<Json> pendientes, hechos;
    // Splits the points without reordering them within each group. The pending list then decides
    // the title, the colour and the icon of the summary, and an empty group gets no heading.
    for (const Json& p : json::lista(d, "puntos"))
        (json::verdad(p, "ok") ? hechos : pendientes).append(p);
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("puesta"));

    auto* resumen = new QFrame;
    resumen->setObjectName(QStringLiteral("puesta-resumen"));
    const QColor color(pendientes.isEmpty() ? Colores::verde : Colores::ambar);
    ponerTarjetaTintada(resumen, color);
    auto* fila = new QHBoxLayout(resumen);
    fila->setContentsMargins(14, 14, 14, 14);
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(pendientes.isEmpty() ? QStringLiteral("verified") : QStringLiteral("fact_check"), 30,
                                   [color](const QWidget* w) { return tinta(w, color); }),
                    0, Qt::AlignTop);
    auto* columna = new QVBoxLayout;
    auto* titulo = new Literal(tituloPuesta(static_cast<int>(pendientes.size())));
    titulo->setObjectName(QStringLiteral("puesta-titulo"));
    ponerClase(titulo, "negritaExtra");
    columna->addWidget(titulo);
    auto* sub = new Texto(QStringLiteral("Lo que hace falta para cobrar, facturar y que la app y los correos lleguen bien."));
    sub->setWordWrap(true);
    ponerClase(sub, "pequeno");
    columna->addWidget(sub);
    fila->addLayout(columna, 1);
    lista->anadir(resumen);

    if (!pendientes.isEmpty()) {
        lista->anadir(new Titulo(QStringLiteral("Por hacer")));
        for (const Json& p : pendientes)
            lista->anadir(punto(p));
    }
    if (!hechos.isEmpty()) {
        lista->anadir(new Titulo(QStringLiteral("Ya está")));
        for (const Json& p : hechos)
            lista->anadir(punto(p));
    }
    lista->anadir(new Titulo(QStringLiteral("Seguridad")));
    auto* dos = new FilaInterruptor(QStringLiteral("Verificación en dos pasos obligatoria"),
                                    QStringLiteral("Para ti y los administradores (los clientes, no). Quien no la tenga, tendrá que activarla para "
                                                   "seguir."));
    dos->setObjectName(QStringLiteral("puesta-seguridad"));
    dos->interruptor()->setObjectName(QStringLiteral("puesta-dos-pasos"));
    // The page reads the agency's setting only for its switch.
    dos->ponerValor(json::verdad(d, "dos_pasos_obligatorio"));
    // Connected after the initial value is set, so drawing the page cannot start a request by
    // itself.
    connect(dos->interruptor(), &Interruptor::pedido, this, [this](bool activo) { lanzar(cambiarDosPasos(activo)); });
    lista->anadir(tarjetaConFilas(QStringLiteral("puesta-tarjeta-seguridad"), {dos}, 14));
    return lista;
}

// Builds the row of one point. It reacts to a tap only if it has a destination or a link;
// otherwise tocar stays empty. With both, the destination decides the arrow, as abrir() also looks
// at it first. The point is copied into the lambda because the reply it comes from does not
// outlive the drawing.
QWidget* PuestaPagina::punto(const Json& p)
{
    const bool hecho = json::verdad(p, "ok");
    const bool destino = json::textoSi(p, "destino").has_value();
    const bool enlace = json::textoSi(p, "enlace").has_value();
    std::function<void()> tocar;
    if (destino || enlace)
        tocar = [this, p] { lanzar(abrir(p)); };
    QFrame* c = filaWeb(QStringLiteral("puesta-") + json::texto(p, "clave"), hecho ? QStringLiteral("check_circle") : QStringLiteral("error"),
                        hecho ? Colores::verde : Colores::ambar, QString(), QString(), std::move(tocar),
                        destino ? QStringLiteral("chevron_right") : QStringLiteral("open_in_new"));
    // Server texts, shown as the server words them.
    auto* titulo = c->findChild<Texto*>(QStringLiteral("titulo-fila"));
    titulo->ponerTexto(json::texto(p, "titulo"));
    // What is still to do stands out in bold over what is done.
    ponerClase(titulo, hecho ? "tituloFila" : "tituloNegrita");
    auto* detalle = new Texto(json::texto(p, "detalle"));
    detalle->setObjectName(QStringLiteral("subtitulo-fila"));
    detalle->setWordWrap(true);
    ponerClase(detalle, "pequeno");
    // Relies on how filaWeb() lays out its row: the second item must be the box layout that holds
    // the title, and the detail goes below it. The cast is not checked, so a change there has to
    // be matched here.
    static_cast<QBoxLayout*>(titulo->parentWidget()->layout()->itemAt(1)->layout())->addWidget(detalle);
    c->setAccessibleName(titulo->text());
    return c;
}

// Opens what a point leads to. A known destination wins over the link: "cuenta" with a link opens
// CuentaPagina, while an unknown or empty destination falls back to the link, or does nothing
// without one.
QCoro::Task<> PuestaPagina::abrir(Json p)
{
    QPointer<PuestaPagina> vivo(this);
    if (!api_)
        co_return;
    const QString destino = json::texto(p, "destino");
    QString nombre;
    Json usuario = api_->usuario.value_or(Json::object());
    const Json args = Json::object();
    if (destino == QLatin1String("cuenta"))
        nombre = QStringLiteral("CuentaPagina");
    else if (destino == QLatin1String("falta"))
        nombre = QStringLiteral("FaltaPagina");
    else if (destino == QLatin1String("vigilante"))
        nombre = QStringLiteral("VigilantePagina");
    if (nombre.isEmpty()) {
        // No destination this app knows: the outside link when there is one; it reloads nothing.
        if (const std::optional<QString> enlace = json::textoSi(p, "enlace")) {
            auto apertura = abrirEnlace(this, *enlace);
            co_await apertura;
        }
        co_return;
    }
    auto abierta = ir(this, crearPagina(nombre, api_, usuario, args));
    co_await abierta;
    if (!vivo || !montada(this))
        co_return;
    // The user may have settled the point in the page just closed, so the list is fetched again.
    ++vez_;
    nuevoCargador();
}

// Turning the requirement on asks for confirmation first, since it restricts other people's
// access; turning it off goes straight to the request. A refusal ends here with nothing sent.
QCoro::Task<> PuestaPagina::cambiarDosPasos(bool activo)
{
    QPointer<PuestaPagina> vivo(this);
    if (activo) {
        OpcionesConfirmar op;
        op.si = QStringLiteral("Hacerla obligatoria");
        auto pregunta = confirmar(this, QStringLiteral("¿Hacerla obligatoria?"),
                                  QStringLiteral("El jefe y los administradores que no la tengan solo podrán activarla o salir hasta que lo hagan."), op);
        const bool si = co_await pregunta;
        if (!si)
            co_return;
    }
    // Covers both paths: the page may have closed while the question was open, and nothing is sent
    // in that case.
    if (!vivo || !montada(this))
        co_return;
    auto envio = dosPasosAgencia(api_, activo);
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    if (!r || !vivo || !montada(this))
        co_return;
    avisar(this, json::comoTexto(*r));
    // Reads the setting back from the server, so the redrawn switch shows what was stored and not
    // what was asked for.
    auto recarga = cargador_->recargar();
    co_await recarga;
}

namespace {
// The page needs neither the user nor arguments, so the factory ignores both.
const RegistroPagina registroPuesta(QStringLiteral("PuestaPagina"),
                                    [](Api* api, const Json&, const Json&) -> Pagina* { return new PuestaPagina(api); });
} // namespace
