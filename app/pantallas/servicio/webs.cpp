/*
 * Loads the list of websites and shows it as two sections of cards. The page's Cargador runs
 * cargarWebs and passes the JSON to construir, which calls fila once for each site; fila takes its
 * subtitle from lineasWebCliente or lineasWebPropia. A client's card can open its service, while
 * the button on each card opens the site itself. The registration at the end lets the page be
 * created by name.
 */
#include "pantallas/servicio/webs.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/servicio/servidor_web.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The Api is held by QPointer because it may be gone by the time the load runs. That case throws
// an ApiError, so whoever awaits the task sees a failed load instead of an empty list.
QCoro::Task<Json> cargarWebs(QPointer<Api> api)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    auto carga = servicio::webs(*api);
    co_return co_await carga;
}

// Gives an empty text when the site has no review date; both callers then leave the line out.
QString revisadaWeb(const Json& web)
{
    const std::optional<QString> at = json::textoSi(web, "revisada_at");
    return at ? t(QStringLiteral("Revisada {}"), {haceCuanto(at)}) : QString();
}

} // namespace

// The first line joins client and state: "Ana" and "Activa" give "Ana · Activa", with "desde" and
// a short date added when the record has one. Each detail whose state is anything but "ok" follows
// as "label: value", so a site with no problems and no review has a single line.
QStringList lineasWebCliente(const Json& web)
{
    QStringList lineas;
    const QString quien = json::texto(web, "cliente");
    const QString estado = t(json::texto(web, "estado_texto"));
    if (const std::optional<QString> desde = json::textoSi(web, "desde"))
        lineas << t(QStringLiteral("{} · {} desde {}"), {quien, estado, fechaCorta(desde)});
    else
        lineas << quien + QStringLiteral(" · ") + estado;
    for (const Json& d : json::lista(web, "detalles"))
        if (json::texto(d, "estado") != QLatin1String("ok"))
            lineas << t(json::texto(d, "etiqueta")) + QStringLiteral(": ") + json::texto(d, "valor");
    if (const QString r = revisadaWeb(web); !r.isEmpty())
        lineas << r;
    return lineas;
}

// The site's text is the first line even when empty; the certificate and review lines appear only
// when there is something to show.
QStringList lineasWebPropia(const Json& web)
{
    QStringList lineas{json::texto(web, "texto")};
    if (const std::optional<QString> ssl = json::textoSi(web, "ssl"))
        lineas << *ssl;
    if (const QString r = revisadaWeb(web); !r.isEmpty())
        lineas << r;
    return lineas;
}

WebsPagina::WebsPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Salud de las webs"), padre), api_(api)
{
    setObjectName(QStringLiteral("WebsPagina"));
    QPointer<Api> a(api);
    // The load callback captures the guarded pointer and not the page, so it can run without
    // touching the page; only the build callback needs `this`.
    cargador_ = new Cargador([a] { return cargarWebs(a); }, [this](Cargador*, const Json& datos) { return construir(datos); });
    ponerContenido(cargador_);
}

// Builds a new list from each set of data it is given. Both headings are added even when their
// section has no sites.
QWidget* WebsPagina::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("webs"));
    lista->anadir(new Titulo(QStringLiteral("De clientes")));
    const Json& clientes = json::lista(d, "clientes");
    if (clientes.empty()) {
        auto* nada = new Texto(QStringLiteral("Ninguna con dominio."));
        nada->setObjectName(QStringLiteral("webs-ninguna"));
        lista->anadir(nada);
    }
    // The position becomes part of the card's object name, so it follows the order of the data.
    int i = 0;
    for (const Json& w : clientes)
        lista->anadir(fila(w, false, i++));
    lista->anadir(new Titulo(QStringLiteral("Propias")));
    // The note does not replace the section: any own sites present in the data are still listed
    // below it.
    if (json::esFalso(d, "propias_ok")) {
        auto* nota = new Texto(QStringLiteral("Velmaro no responde ahora mismo."));
        nota->setObjectName(QStringLiteral("webs-velmaro"));
        ponerClase(nota, "pequeno");
        lista->anadir(nota);
    }
    // Counting can restart at 0 because the prefixes differ: web-cliente-0 and web-propia-0 do not
    // clash.
    i = 0;
    for (const Json& w : json::lista(d, "propias"))
        lista->anadir(fila(w, true, i++));
    return lista;
}

QWidget* WebsPagina::fila(const Json& web, bool propia, int indice)
{
    // Stays empty for an own site, or for a client's site with no service id, which leaves the
    // card without an action.
    std::function<void()> abrir;
    const std::optional<qint64> servicio = json::entero(web, "servicio_id");
    // The id is copied into the callback because the JSON may be gone when the card is tapped.
    if (!propia && servicio)
        abrir = [this, id = *servicio] {
            if (!api_)
                return;
            Json args = Json::object();
            args["id"] = id;
            // Opens the service page with the team flag set, as this list is the team's.
            args["equipo"] = true;
            lanzar(ir(this, crearPagina(QStringLiteral("ServicioPagina"), api_, api_->usuario.value_or(Json::object()), args)));
        };
    auto* c = new Tocable(std::move(abrir));
    c->setObjectName((propia ? QStringLiteral("web-propia-%1") : QStringLiteral("web-cliente-%1")).arg(indice));
    c->setAccessibleName(json::texto(web, "dominio"));
    ponerClase(c, "tarjeta");
    auto* h = new QHBoxLayout(c);
    h->setContentsMargins(14, 10, 8, 10);
    h->setSpacing(12);
    h->addWidget(new PuntoEstado(colorEstado(json::textoSi(web, "estado")), 16), 0, Qt::AlignTop);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto* titulo = new Literal(json::texto(web, "dominio"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    columna->addWidget(titulo);
    // All the lines go into one label, separated by line breaks. They were already translated
    // while being composed, so they are shown as they are.
    auto* sub = new Literal((propia ? lineasWebPropia(web) : lineasWebCliente(web)).join(QLatin1Char('\n')));
    sub->setObjectName(QStringLiteral("web-lineas"));
    sub->setWordWrap(true);
    ponerClase(sub, "pequeno");
    columna->addWidget(sub);
    h->addLayout(columna, 1);
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("web-abrir"));
    ponerClase(b, "icono");
    b->setIcon(icono(QStringLiteral("open_in_new"), QPalette::ButtonText));
    b->setToolTip(t(QStringLiteral("Abrir la web")));
    b->setAccessibleName(t(QStringLiteral("Abrir la web")));
    const QString url = json::texto(web, "url");
    // With the page as context, Qt drops the connection when the page is destroyed; the address is
    // copied into the callback.
    connect(b, &QToolButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
    h->addWidget(b, 0, Qt::AlignVCenter);
    return c;
}

namespace {
// Constructing this object registers the factory under the page's name. The factory ignores both
// JSON arguments because the page needs only the Api.
const RegistroPagina registroWebs(QStringLiteral("WebsPagina"),
                                  [](Api* api, const Json&, const Json&) -> Pagina* { return new WebsPagina(api); });
} // namespace
