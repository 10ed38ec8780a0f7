/*
 * Two admin pages built from JSON: a team member's pending entries as tappable cards, and the
 * error reports as cards that unfold. Each constructor hands PaginaAdmin a loader, and construir
 * turns the answer it brings into widgets. The free functions in admin map an entry to its icon,
 * page and line of text without touching a widget. A tap on an entry goes through abrir to another
 * page; the button inside a report goes through arreglado to a POST and then a reload. The static
 * objects at the end let both pages be made by name.
 */
#include "pantallas/admin/cola_errores.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor_ventas.h"
#include "rutas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

struct TipoColaHoy {
    const char* tipo;
    const char* icono;
};
// A kind missing from this table still gets an icon, the fallback of iconoCola.
constexpr TipoColaHoy kTiposColaHoy[] = {{"sla", "timer"},       {"responder", "mark_unread_chat_alt"}, {"cliente", "hourglass_empty"},
                                         {"revision", "rate_review"}, {"entrega", "flag"},                  {"reunion", "event"}};

} // namespace

namespace admin {

// Linear search over the table. A kind it does not know gets the plain circle, so an entry of a
// new kind is still drawn.
QString iconoCola(const QString& tipo)
{
    for (const TipoColaHoy& k : kTiposColaHoy)
        if (tipo == QLatin1String(k.tipo))
            return QString::fromLatin1(k.icono);
    return QStringLiteral("radio_button_unchecked");
}

// Only "entrega" goes to a service. Whatever is neither that nor "reunion", unknown kinds
// included, goes to a request: "sla" gives PeticionPagina. The name returned is what abrir hands
// to crearPagina.
QString paginaCola(const QString& tipo)
{
    if (tipo == QLatin1String("reunion"))
        return {};
    return tipo == QLatin1String("entrega") ? QStringLiteral("ServicioPagina") : QStringLiteral("PeticionPagina");
}

// The "atrasado" flag decides alone: when it is set, "vence" is not read, and nothing here
// compares the date with the clock.
QString lineaCola(const Json& e)
{
    const QString cuando = json::verdad(e, "atrasado") ? t(QStringLiteral("Atrasado")) : equipo_mas::_diaHora(json::texto(e, "vence"));
    return cuando + QStringLiteral(" · ") + json::texto(e, "texto");
}

QCoro::Task<Json> cargarErrores(Api* api)
{
    try {
        QCoro::Task<Json> carga = api->get(QStringLiteral("/equipo/errores"));
        co_return co_await std::move(carga);
    } catch (const ApiError& e) {
        // Only a 404 becomes an answer. Another code, a 500 for instance, is thrown again to
        // whoever awaits the load, so a real failure is not shown as a list that is not available
        // yet.
        if (e.codigo != 404)
            throw;
    }
    co_return Json{{"disponible", false}};
}

} // namespace admin

// ---- Today's queue

ColaHoyPagina::ColaHoyPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Mi cola de hoy"), api, padre)
{
    setObjectName(QStringLiteral("ColaHoyPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api]() -> QCoro::Task<Json> { return api->get(QStringLiteral("/equipo/cola")); });
}

// Rows keep the order of the answer. Nothing here sorts them, so the note about what falls due
// first rests on the order the server sends.
QWidget* ColaHoyPagina::construir(const Json& datos)
{
    auto* lista = new Lista(QMargins(16, 8, 16, 40));
    // Cards apart and the column as wide as the console's other lists.
    lista->columna()->setSpacing(10);
    // Past 760 the column stops growing, and the alignment set next keeps it centred at the top.
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* nota = new Texto(QStringLiteral("Todo lo pendiente, por lo que vence antes."));
    nota->setObjectName(QStringLiteral("cola-nota"));
    nota->setWordWrap(true);
    nota->setFont(fuenteTema(13));
    lista->anadir(nota);
    const QList<Json> items = equipo_mas::_l(json::en(datos, "items"));
    if (items.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Nada pendiente."), QStringLiteral("done_all"));
        vacio->setObjectName(QStringLiteral("cola-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& e : items) {
        const QString tipo = json::texto(e, "tipo");
        // An id that does not read does not drop the row: it is still drawn, and the id is checked
        // only when the row is tapped.
        const std::optional<qint64> id = json::idRegistro(e, "id");
        const QString pagina = admin::paginaCola(tipo);
        // Stays empty for a meeting, whose row is then given no action.
        std::function<void()> alTocar;
        if (!pagina.isEmpty())
            alTocar = [this, pagina, id] {
                if (const std::optional<qint64> i = idOAviso(this, id))
                    lanzar(abrir(pagina, *i));
            };
        // The name joins kind and id, so "sla" and "responder" entries with id 7 become cola-sla-7
        // and cola-responder-7 and do not clash.
        Tocable* f = admin::fila(QStringLiteral("cola-") + tipo + QLatin1Char('-') + json::texto(e, "id"), admin::iconoCola(tipo),
                                 json::texto(e, "titulo"), admin::lineaCola(e), alTocar, {},
                                 QColor(json::verdad(e, "atrasado") ? Colores::rojo : Colores::azul));
        ponerClase(f, "tarjeta");
        lista->anadir(f);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Both parameters come by value because the coroutine outlives the call from the tap; a reference
// could dangle after the first suspension. What the opened page returns is dropped, and no reload
// is asked for here.
QCoro::Task<> ColaHoyPagina::abrir(QString pagina, qint64 id)
{
    if (!api_)
        co_return;
    QCoro::Task<Json> abierta = ir(this, crearPagina(pagina, api_, api_->usuario.value_or(Json::object()), {{"id", id}, {"equipo", true}}));
    co_await std::move(abierta);
}

// ---- Error reports

ErroresPagina::ErroresPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Errores de la app"), api, padre)
{
    setObjectName(QStringLiteral("ErroresPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::cargarErrores(api); });
}

QWidget* ErroresPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    // The answer cargarErrores makes for a 404 carries no list, so it is told apart before
    // "errores" is looked at; otherwise the page could claim there are no new errors.
    if (json::esFalso(datos, "disponible")) {
        auto* vacio = new Vacio(QStringLiteral("Se activa al actualizar el servidor."), QStringLiteral("hourglass_empty"));
        vacio->setObjectName(QStringLiteral("errores-no-disponible"));
        lista->anadir(vacio);
    } else if (const QList<Json> errores = equipo_mas::_l(json::en(datos, "errores")); errores.isEmpty()) {
        // The list declared in the condition is still in scope in the branch below, so it is read
        // once for both cases.
        auto* vacio = new Vacio(QStringLiteral("Ningún error nuevo. 🎉"), QStringLiteral("verified"));
        vacio->setObjectName(QStringLiteral("errores-vacio"));
        lista->anadir(vacio);
    } else {
        for (const Json& e : errores)
            lista->anadir(tarjetaError(e));
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Builds the head of the card at once and leaves the detail to the first tap. The id as text only
// names widgets; the request uses the JSON value of the report.
QWidget* ErroresPagina::tarjetaError(const Json& e)
{
    const QString id = json::texto(e, "id");
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("error-") + id);
    ponerClase(tarjeta, "tarjeta");
    auto* col = new QVBoxLayout(tarjeta);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* cabeza = new Tocable;
    cabeza->setObjectName(QStringLiteral("error-cabeza-") + id);
    // A row of the report's card that opens and folds it: the card draws the frame.
    ponerClase(cabeza, "fila");
    const QString mensaje = json::texto(e, "mensaje");
    cabeza->setAccessibleName(mensaje);
    auto* fila = new QHBoxLayout(cabeza);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(12);
    auto* cuenta = new QLabel(json::texto(e, "n"));
    cuenta->setObjectName(QStringLiteral("error-n"));
    cuenta->setTextFormat(Qt::PlainText);
    cuenta->setAlignment(Qt::AlignCenter);
    cuenta->setFixedSize(36, 36);
    QColor fondo(Colores::rojo);
    fondo.setAlphaF(0.12f);
    // HexArgb keeps the alpha in the colour's name. The default format drops it, and the circle
    // would come out solid red. The radius of 18 is half the fixed side of 36, hence a circle.
    cuenta->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(fondo.name(QColor::HexArgb)));
    fila->addWidget(cuenta);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    // Two lines at most, the last ending in "…" (cut again as the width or the text size change);
    // the whole message stays in the tooltip.
    auto* titulo = new TextoEnLineas(mensaje, 2);
    titulo->setFont(fuenteTema(14));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setToolTip(consejoLiteral(mensaje));
    textos->addWidget(titulo);
    QLabel* sub = admin::rotulo(json::texto(e, "plataforma") + QLatin1Char(' ') + json::texto(e, "version") + QStringLiteral(" · ")
                                    + haceCuanto(json::textoSi(e, "fecha")),
                                false, 12);
    sub->setObjectName(QStringLiteral("subtitulo"));
    ponerClase(sub, "secundario");
    textos->addWidget(sub);
    fila->addLayout(textos, 1);
    col->addWidget(cabeza);

    // Stacks are long: the expanded part is built the first time it is opened.
    QPointer<QFrame> vivo(tarjeta);
    // A copy, because `e` refers to an element of a list local to construir, gone by the time the
    // card is tapped.
    const Json informe = e;
    // `col` is the layout of the card, so the check of `vivo` covers it too.
    cabeza->ponerAccion([this, vivo, col, informe, id] {
        if (!vivo)
            return;
        // From the second tap on the detail is found by its name and only shown or hidden, so it
        // is never built twice.
        if (auto* hecho = vivo->findChild<QWidget*>(QStringLiteral("error-detalle-") + id)) {
            hecho->setVisible(!hecho->isVisible());
            return;
        }
        auto* detalle = new QWidget(vivo);
        detalle->setObjectName(QStringLiteral("error-detalle-") + id);
        auto* dentro = new QVBoxLayout(detalle);
        dentro->setContentsMargins(12, 12, 12, 12);
        dentro->setSpacing(8);
        if (const auto pantalla = json::textoSi(informe, "pantalla")) {
            QLabel* l = admin::rotulo(*pantalla, false, 12);
            l->setObjectName(QStringLiteral("error-pantalla"));
            dentro->addWidget(l);
        }
        auto* pila = new QLabel(json::texto(informe, "pila"));
        pila->setObjectName(QStringLiteral("error-pila"));
        // With QLabel's automatic format, a stack that happens to look like HTML would be drawn as
        // markup.
        pila->setTextFormat(Qt::PlainText);
        pila->setWordWrap(true);
        pila->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Sizes are the app's logical pixels, scaled with the text size as the screen name above is:
        // in points, 11 would be drawn larger than the name's 12.
        pila->setFont(fuenteCodigoTema(11));
        dentro->addWidget(pila);
        auto* boton = new QPushButton(t(QStringLiteral("Arreglado")));
        boton->setObjectName(QStringLiteral("error-arreglado-") + id);
        ponerClase(boton, "texto");
        // Kept as JSON rather than text so that arreglado can check it as a record number.
        const Json idInforme = json::en(informe, "id");
        connect(boton, &QPushButton::clicked, this, [this, idInforme] { lanzar(arreglado(idInforme)); });
        dentro->addWidget(boton, 0, Qt::AlignRight);
        // Adding it to the layout of a visible card is also what shows it; Qt does so without a
        // call to show().
        col->addWidget(detalle);
    });
    return tarjeta;
}

// Posts the report as seen and, if that works, loads the list again instead of removing the card
// by hand. Report 12 goes to /equipo/errores/12/visto.
QCoro::Task<> ErroresPagina::arreglado(Json id)
{
    // Taken before the first suspension: the page can be destroyed while the request is on its
    // way.
    QPointer<ErroresPagina> vivo(this);
    if (!api_)
        co_return;
    // A report is a numbered record: without a number above 0, no report 0 is marked.
    const std::optional<qint64> n = idOAviso(this, json::idRegistro(id));
    if (!n)
        co_return;
    const QString ruta = QStringLiteral("/equipo/errores/") + rutas::segmento(*n) + QStringLiteral("/visto");
    QCoro::Task<Json> envio = api_->post(ruta, Json::object());
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(hecho);
    // No answer means the request failed. A page that is gone or no longer mounted is not
    // reloaded; `vivo` is tested before montada uses it.
    if (!r || !vivo || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->recargar();
    co_await std::move(recarga);
}

// Built at program start, which enters each page under its name. Neither page needs arguments, so
// the factories ignore both JSON values.
static const RegistroPagina registroColaHoy(QStringLiteral("ColaHoyPagina"),
                                            [](Api* api, const Json&, const Json&) -> Pagina* { return new ColaHoyPagina(api); });
static const RegistroPagina registroErrores(QStringLiteral("ErroresPagina"),
                                            [](Api* api, const Json&, const Json&) -> Pagina* { return new ErroresPagina(api); });
