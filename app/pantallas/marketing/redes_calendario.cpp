/*
 * Shows one month of a client's posts, day by day, with arrows to step between months. A change of
 * month replaces the whole loader: ponerCargador builds a new one around the month key, and
 * construir turns its answer into day titles and post cards. mes_ is the state behind the heading,
 * the request and the loader's name. The card buttons start coroutines that send one request each;
 * mover then reloads the loader on screen, while accion only gives a notice.
 */
#include "pantallas/marketing/redes_calendario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "reloj.h"
#include "paginas.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/redes_mas.h"
#include "pantallas/marketing/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/imagenes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

QToolButton* flechaMes(const QString& nombre, const QString& icono, const QString& ayuda)
{
    auto* b = new QToolButton;
    b->setObjectName(nombre);
    // The leading :: is needed: the parameter icono hides the function of the same name.
    b->setIcon(::icono(icono, QPalette::ButtonText));
    b->setToolTip(t(ayuda));
    b->setAccessibleName(t(ayuda));
    ponerClase(b, "icono");
    return b;
}

// The arguments are taken by value because a coroutine keeps its own copies while suspended, when
// the caller's may be gone. If the Api no longer exists, the exception reaches whoever awaits the
// task.
QCoro::Task<Json> cargarMesRedes(QPointer<Api> api, qint64 servicio, QString clave)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    auto carga = marketing::redesMes(*api, servicio, clave);
    co_return co_await carga;
}

const RegistroPagina registroCalendarioRedes(QStringLiteral("RedesCalendarioPagina"), "servicio", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new RedesCalendarioPagina(api, id, json::verdad(args, "puede"));
});

} // namespace

RedesCalendarioPagina::RedesCalendarioPagina(Api* api, qint64 servicio, bool puede, QWidget* padre)
    : Pagina(QStringLiteral("Calendario"), padre), api_(api), servicio_(servicio), puede_(puede)
{
    setObjectName(QStringLiteral("RedesCalendarioPagina"));
    const QDate hoy = reloj().date();
    // Day 1 stands for the month: a page opened on 17 May holds 1 May, and the arrows step from
    // there.
    mes_ = QDate(hoy.year(), hoy.month(), 1);
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The month bar stays above the loader so another month can be picked when one fails.
    auto* barra = new QWidget;
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(16, 8, 16, 0);
    auto* antes = flechaMes(QStringLiteral("mes-anterior"), QStringLiteral("chevron_left"), QStringLiteral("Mes anterior"));
    auto* despues = flechaMes(QStringLiteral("mes-siguiente"), QStringLiteral("chevron_right"), QStringLiteral("Mes siguiente"));
    cabeza_ = new Texto(QString(), nullptr, false);
    cabeza_->setObjectName(QStringLiteral("mes"));
    cabeza_->setAlignment(Qt::AlignCenter);
    ponerClase(cabeza_, "tituloMedio");
    h->addWidget(antes);
    h->addWidget(cabeza_, 1);
    h->addWidget(despues);
    capas->addWidget(barra);
    connect(antes, &QToolButton::clicked, this, [this] { cambiarMes(-1); });
    connect(despues, &QToolButton::clicked, this, [this] { cambiarMes(1); });
    // The heading is finished text computed from mes_, so a change of language has to compute it
    // again.
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] { cabeza_->setText(redes::nombreMes(mes_)); });
    // Comes last because it writes into cabeza_ and adds to the content layout, which must both
    // exist.
    ponerCargador();
}

QString RedesCalendarioPagina::clave() const { return redes::claveMes(mes_); }

void RedesCalendarioPagina::cambiarMes(int pasos)
{
    mes_ = redes::mesVecino(mes_, pasos);
    ponerCargador();
}

void RedesCalendarioPagina::ponerCargador()
{
    cabeza_->setText(redes::nombreMes(mes_));
    // On the first call there is no loader yet. Later the old one leaves the layout and is hidden
    // at once, but is deleted only when control returns to the event loop; cargador_ is
    // overwritten below, so it doesn't keep pointing at it.
    if (cargador_) {
        contenido()->layout()->removeWidget(cargador_);
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The request works from copies, not from the page: a reload of this loader asks for the same
    // month, whatever mes_ holds by then.
    QPointer<Api> api = api_;
    const qint64 id = servicio_;
    const QString mes = clave();
    cargador_ = new Cargador([api, id, mes] { return cargarMesRedes(api, id, mes); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    cargador_->setObjectName(QStringLiteral("calendario-") + mes);
    static_cast<QVBoxLayout*>(contenido()->layout())->addWidget(cargador_, 1);
}

QWidget* RedesCalendarioPagina::construir(const Json& datos)
{
    const Json& cal = json::mapa(datos, "calendario");
    const Json& items = json::lista(cal, "items");
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("calendario"));
    lista->columna()->setSpacing(8);
    const Json& pausa = json::en(cal, "pausa");
    if (pausa.is_object()) {
        auto* f = redes::fila(QStringLiteral("pause_circle"),
                              t(QStringLiteral("En pausa del {} al {}"), {redes::fechaPausa(json::textoSi(pausa, "desde")), redes::fechaPausa(json::textoSi(pausa, "hasta"))}), {});
        f->setObjectName(QStringLiteral("calendario-pausa"));
        lista->anadir(f);
    }
    const redes::DiasPublicaciones dias = redes::porDia(items);
    if (dias.isEmpty()) {
        auto* v = new Vacio(QStringLiteral("Aún no hay nada este mes."), QStringLiteral("calendar_month"));
        v->setObjectName(QStringLiteral("calendario-vacio"));
        lista->anadir(v);
    }
    for (const auto& [dia, posts] : dias) {
        // Midday is added to make a full date and time: a shift of less than twelve hours between
        // time zones then stays on the same day.
        auto* titulo = new Titulo(redes::diaLargo(dia + QStringLiteral("T12:00:00")));
        titulo->setObjectName(QStringLiteral("dia-") + dia);
        lista->anadir(titulo);
        for (const Json& p : posts)
            lista->anadir(tarjeta(p));
    }
    if (const int n = redes::sinFecha(items); n > 0) {
        auto* nota = redes::rotulo(t(QStringLiteral("Y {} esperando tu visto bueno."), {QString::number(n)}), "pequeno", false);
        nota->setObjectName(QStringLiteral("calendario-esperando"));
        lista->anadir(nota);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QWidget* RedesCalendarioPagina::tarjeta(const Json& p)
{
    const QString id = json::texto(p, "id");
    const QString estado = json::texto(p, "estado");
    const bool publicada = estado == QStringLiteral("publicada");
    const QString url = json::texto(p, "url");
    QPointer<RedesCalendarioPagina> vivo(this);
    // Without a url the card gets an empty function. With one, the lambda holds a guarded pointer
    // and does nothing once the page is gone.
    auto* t0 = new Tocable(url.isEmpty() ? std::function<void()>() : std::function<void()>([vivo, url] {
        if (vivo)
            lanzar(abrirEnlace(vivo, url));
    }));
    t0->setObjectName(QStringLiteral("publicacion-") + id);
    t0->setAccessibleName(json::texto(p, "titulo"));
    ponerClase(t0, "tarjeta");
    auto* capas = new QVBoxLayout(t0);
    capas->setContentsMargins(12, 8, 12, 8);
    // The small line reads like «18:30 · instagram, tiktok · Publicada». A missing or unreadable
    // date, or an empty list of networks, drops its part together with the separator.
    QStringList partes;
    if (const auto cuando = json::textoSi(p, "cuando"))
        if (const auto f = leerFecha(*cuando))
            partes << f->toLocalTime().toString(QStringLiteral("HH:mm"));
    QStringList nombres;
    for (const Json& r : json::lista(p, "redes"))
        nombres << json::comoTexto(r);
    if (!nombres.isEmpty())
        partes << nombres.join(QStringLiteral(", "));
    partes << t(publicada ? QStringLiteral("Publicada") : QStringLiteral("Programada"));
    auto* fila = new QHBoxLayout;
    const Json& portada = json::en(p, "portada");
    const QString portadaUrl = json::texto(portada, "url");
    if (portada.is_object() && !json::en(portada, "url").is_null()) {
        auto* foto = new QLabel;
        foto->setObjectName(QStringLiteral("portada"));
        foto->setFixedSize(44, 58);
        foto->setAlignment(Qt::AlignCenter);
        // The icon goes in first so that the label isn't blank before a picture arrives.
        foto->setPixmap(icono(QStringLiteral("image"), QPalette::Mid).pixmap(24, 24));
        redes::ponerImagen(foto, portadaUrl, QSize(44, 58));
        fila->addWidget(foto);
        fila->addWidget(redes::fila({}, json::texto(p, "titulo"), partes.join(QStringLiteral(" · "))), 1);
    } else {
        fila->addWidget(redes::fila(publicada ? QStringLiteral("check_circle") : QStringLiteral("schedule_send"), json::texto(p, "titulo"),
                                    partes.join(QStringLiteral(" · "))), 1);
    }
    capas->addLayout(fila);
    // Who may not act gets no buttons, and neither does a post in a state other than these two.
    if (puede_ && (publicada || estado == QStringLiteral("programada"))) {
        auto* botones = new QHBoxLayout;
        if (publicada) {
            auto* promo = redes::boton(QStringLiteral("promocionar-") + id, QStringLiteral("Promocionar"), {}, "contorno");
            auto* correo = redes::boton(QStringLiteral("por-correo-") + id, QStringLiteral("Mandar por correo"), {}, "contorno");
            connect(promo, &QPushButton::clicked, this, [this, p] { lanzar(accion(p, QStringLiteral("promocionar"))); });
            connect(correo, &QPushButton::clicked, this, [this, p] { lanzar(accion(p, QStringLiteral("por-correo"))); });
            botones->addWidget(promo);
            botones->addWidget(correo);
        } else {
            auto* mover = redes::boton(QStringLiteral("mover-") + id, QStringLiteral("Cambiar el día"), {}, "contorno");
            // this-> is needed because the local button mover hides the method. The post is
            // captured by value, as the reference p may not outlive this call.
            connect(mover, &QPushButton::clicked, this, [this, p] { lanzar(this->mover(p)); });
            botones->addWidget(mover);
        }
        botones->addStretch(1);
        capas->addLayout(botones);
    }
    return t0;
}

// Asks for a new day and time, sends it and reloads the calendar so that the posts are grouped
// again. The page can go away during a wait, which is why vivo is tested before this is used
// again.
QCoro::Task<> RedesCalendarioPagina::mover(Json p)
{
    QPointer<RedesCalendarioPagina> vivo(this);
    std::optional<QDateTime> inicial;
    if (const auto cuando = json::textoSi(p, "cuando"))
        if (const auto f = leerFecha(*cuando))
            inicial = f->toLocalTime();
    auto pedido = redes::pedirDiaHora(this, inicial);
    const std::optional<QDateTime> nuevo = co_await pedido;
    if (!nuevo || !montada(vivo) || !api_)
        co_return;
    auto envio = marketing::mover(*api_, servicio_, json::texto(p, "id"), *nuevo);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !vivo)
        co_return;
    redes::avisarHecho(this, *r, QStringLiteral("Movida."));
    // Taken after the waits: if the month was changed meanwhile, this is the loader now on screen,
    // not the one the card came from.
    QPointer<Cargador> c = cargador_;
    if (!c)
        co_return;
    auto recarga = c->recargar();
    co_await recarga;
}

// Handles both buttons of a published post: «promocionar» promotes, and whatever else que holds
// goes the e-mail way. The calendar isn't reloaded afterwards.
QCoro::Task<> RedesCalendarioPagina::accion(Json p, QString que)
{
    QPointer<RedesCalendarioPagina> vivo(this);
    if (!api_)
        co_return;
    const bool promo = que == QStringLiteral("promocionar");
    auto envio = promo ? marketing::promocionar(*api_, servicio_, json::texto(p, "id")) : marketing::porCorreo(*api_, servicio_, json::texto(p, "id"));
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    if (!r || !montada(vivo))
        co_return;
    redes::avisarHecho(this, *r, promo ? QStringLiteral("Pedido.") : QStringLiteral("Borrador listo."));
}
