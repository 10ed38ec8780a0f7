/*
 * Four staff pages share one pattern here: services to pause for unpaid bills, domain renewals,
 * service health and margin per client. A page's constructor hands over a loader that reads one
 * server address, and construir turns the answer it gets into a fresh list of cards. The wording
 * of those cards comes from the functions in namespace admin, which take a piece of the answer and
 * return text without touching a widget. Buttons and menus start coroutines that write to the
 * server and then reload the page, so what is shown comes from the server and is not patched in
 * place. Because a page may be closed while a coroutine waits, the ones that carry on with the
 * page after a wait check it again first.
 */
#include "pantallas/admin/tableros_gestion.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/equipo_mas.h"
#include "pantallas/admin/servidor_ventas.h"
#include "reloj.h"
#include "rutas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The label is returned without a parent; it gets one when the caller adds it to its list.
// Wrapping is on because these introductions run to whole sentences.
QLabel* introGestion(const QString& texto, const QString& nombre)
{
    auto* l = new Texto(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    ponerClase(l, "pequeno");
    return l;
}

// A card with its title and subtitle (already in the shown language) and an optional end.
QFrame* tarjetaGestion(const QString& nombre, const QString& titulo, const QString& subtitulo, QWidget* alFinal = nullptr)
{
    auto* f = new QFrame;
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    // Installing the layout on the frame makes the widgets added below children of the card, so
    // alFinal passes to the card and is destroyed with it.
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(16, 12, 12, 12);
    capas->setSpacing(12);
    // With an empty subtitle no label is created at all, and columnaTitulo receives a null pointer
    // in its place.
    QLabel* abajo = subtitulo.isEmpty() ? nullptr : admin::rotulo(subtitulo, false, 13);
    // The stretch of 1 gives the title column the spare width, which keeps alFinal at its own size
    // on the far side.
    capas->addLayout(columnaTitulo(admin::rotulo(titulo, false, 15, QFont::Bold), abajo), 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return f;
}

// Hours and dollars: a decimal comma unless in English, no grouping.
QString cifraGestion(double v, int decimales = -1)
{
    // A negative decimales asks for the fewest digits that still read back as the same number, so
    // 7.5 gives 7,5 and 8 gives 8. With decimales at 2, 8 gives 8,00.
    return ComaDecimal::conComa(decimales < 0 ? QString::number(v, 'g', QLocale::FloatingPointShortest) : QString::number(v, 'f', decimales));
}

} // namespace

namespace admin {

QString lineaImpago(const Json& p)
{
    const QString dias = json::texto(p, "dias");
    // The days go in twice: first as the count that goes with the singular and plural wordings,
    // then as the value of the second {}, after the amount.
    QString r = contada(dias, QStringLiteral("{} · {} día"), QStringLiteral("{} · {} días"), {euros(json::en(p, "importe")), dias});
    if (json::texto(p, "estado") == QLatin1String("fallido"))
        r += QStringLiteral(" · ") + t(QStringLiteral("cobro rechazado"));
    return r;
}

// Joins up to three parts in a fixed order: the client, the expiry and the renewal mark. The
// expiry part is there even without a date, so the line has something to say for a domain with no
// client.
QString lineaDominio(const Json& d)
{
    QStringList partes;
    if (const auto cliente = json::textoSi(d, "cliente"))
        partes << *cliente;
    if (const auto caduca = json::textoSi(d, "caduca")) {
        const QString fecha = equipo_mas::_fecha(*caduca);
        // The tense follows estado and not the sign of dias, so the past wording needs the server
        // to say "caducado".
        const bool caducado = json::texto(d, "estado") == QLatin1String("caducado");
        const std::optional<qint64> dias = json::truncado(d, "dias");
        // The count is shown only when it is present and not negative. An expired domain with dias
        // 1 reads "Caducó el … (1 día)", with 0 it reads "(0 días)", and with -3 or no number the
        // line keeps the date and drops the brackets.
        if (dias && *dias >= 0)
            partes << (*dias == 1 ? t(caducado ? QStringLiteral("Caducó el {} ({} día)") : QStringLiteral("Caduca el {} ({} día)"),
                                      {fecha, QStringLiteral("1")})
                                  : t(caducado ? QStringLiteral("Caducó el {} ({} días)") : QStringLiteral("Caduca el {} ({} días)"),
                                      {fecha, QString::number(*dias)}));
        else
            partes << t(caducado ? QStringLiteral("Caducó el {}") : QStringLiteral("Caduca el {}"), {fecha});
    } else {
        partes << t(QStringLiteral("Sin fecha"));
    }
    // Only the presence of a value matters here; the moment of the request is not shown.
    if (!json::en(d, "pedida_at").is_null())
        partes << t(QStringLiteral("Renovación pedida"));
    return partes.join(QStringLiteral(" · "));
}

// Goes by estado alone. A domain with few days left keeps the normal colour until the server marks
// it "pronto" or "caducado".
bool dominioEnRojo(const Json& d)
{
    const QString estado = json::texto(d, "estado");
    return estado == QLatin1String("caducado") || estado == QLatin1String("pronto");
}

// Translates a health state into the state names that EstadoChip is given, so the pill on a health
// card borrows its look from them. An unknown or empty state falls through to "activa", so a new
// bad state on the server needs its own case here.
QString estadoPildoraSalud(const QString& estado)
{
    if (estado == QLatin1String("mal"))
        return QStringLiteral("cancelada");
    if (estado == QLatin1String("en_curso"))
        return QStringLiteral("pendiente");
    return QStringLiteral("activa");
}

QString lineaPuntoSalud(const Json& p)
{
    const Json& ok = json::en(p, "ok");
    // There are three outcomes, not two: true is kept, false is not kept, and anything that is not
    // a boolean, such as null, shows the clock. The type test must come first, because get<bool>()
    // throws on a value of another type.
    const QString marca = ok.is_boolean() ? (ok.get<bool>() ? QStringLiteral("✅") : QStringLiteral("⚠️")) : QStringLiteral("🕓");
    // The promise and how it stands are the server's words, each looked up in the dictionary.
    const QString que = t(json::texto(p, "que"));
    const QString detalle = t(json::texto(p, "detalle"));
    // The three texts go into a single arg call, which replaces the markers in one pass. Chained
    // calls would also replace a "%2" that happened to be inside the server's own words.
    return QStringLiteral("%1 %2: %3").arg(marca, que, detalle);
}

QString lineaMargen(const Json& c)
{
    QStringList partes{t(QStringLiteral("Cobrado: {}"), {euros(json::en(c, "ingresos_12m"))})};
    // A missing recurring amount counts as 0 and, like a real 0, leaves this part out.
    if (json::numero(c, "recurrente_mes").value_or(0) > 0)
        partes << t(QStringLiteral("cada mes: {}"), {euros(json::en(c, "recurrente_mes"))});
    // Missing hours count as 0 and the hours part is added regardless, so a client without any
    // work still reads "0 h".
    const double horas = json::numero(c, "horas_12m").value_or(0);
    const double sinTarifa = json::numero(c, "horas_sin_tarifa").value_or(0);
    // Hours without a rate are named only when there are some: 10.5 hours with 2 of them unrated
    // gives "10,5 h (2 h sin tarifa)", and with none unrated just "10,5 h".
    partes << (sinTarifa > 0 ? t(QStringLiteral("{} h ({} h sin tarifa)"), {cifraGestion(horas), cifraGestion(sinTarifa)})
                             : cifraGestion(horas) + QStringLiteral(" h"));
    // The amount is in dollars, unlike the euro figures before it, and has two fixed decimals: 1.5
    // reads 1,50.
    if (const double ia = json::numero(c, "ia_redes_usd_mes").value_or(0); ia > 0)
        partes << t(QStringLiteral("IA de redes: {} $"), {cifraGestion(ia, 2)});
    return partes.join(QStringLiteral(" · "));
}

} // namespace admin

// ---- Unpaid

ImpagosPagina::ImpagosPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Pausa por impago"), api, padre)
{
    setObjectName(QStringLiteral("ImpagosPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::leerTablero(api, QStringLiteral("/equipo/impagos")); });
}

// Builds two independent blocks from one answer: the proposals to pause, as cards, and below them
// the services already paused, as plain rows.
QWidget* ImpagosPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    lista->anadir(introGestion(QStringLiteral("Con un pago sin pagar desde hace más de 15 días. Pausar = no se aceptan peticiones nuevas; su web y su correo siguen funcionando. Al pagar, se reanuda solo."),
                               QStringLiteral("impagos-intro")));
    const QList<Json> propuestas = equipo_mas::_l(json::en(datos, "propuestas"));
    // This notice speaks only of the proposals; paused services can still follow it further down.
    if (propuestas.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Ningún servicio para pausar."), QStringLiteral("verified"));
        vacio->setObjectName(QStringLiteral("impagos-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& p : propuestas) {
        const QString id = json::texto(p, "contratacion_id");
        auto* pausar = new QPushButton(t(QStringLiteral("Pausar")));
        pausar->setObjectName(QStringLiteral("impago-pausar-") + id);
        // The id is kept in its JSON form for the later request, while the text form above only
        // names widgets. The lambda copies it, since the click comes long after this loop and its
        // data are gone.
        const Json idServicio = json::en(p, "contratacion_id");
        // The this-> is needed: the local button pausar hides the method of the same name. Giving
        // the page as context drops the connection when the page is destroyed.
        connect(pausar, &QPushButton::clicked, this, [this, idServicio] { lanzar(this->pausar(idServicio)); });
        lista->anadir(tarjetaGestion(QStringLiteral("impago-") + id,
                                     json::texto(p, "cliente") + QStringLiteral(" · ") + json::texto(p, "servicio"), admin::lineaImpago(p),
                                     pausar));
    }
    const QList<Json> pausados = equipo_mas::_l(json::en(datos, "pausados"));
    // The heading appears only when there is at least one row to go under it.
    if (!pausados.isEmpty()) {
        auto* titulo = new Titulo(QStringLiteral("En pausa"));
        titulo->setObjectName(QStringLiteral("impagos-en-pausa"));
        lista->anadir(titulo);
    }
    for (const Json& p : pausados) {
        const QString id = json::texto(p, "contratacion_id");
        auto* reanudar = new QPushButton(t(QStringLiteral("Reanudar ya")));
        reanudar->setObjectName(QStringLiteral("pausado-reanudar-") + id);
        ponerClase(reanudar, "texto");
        const Json contratacion = json::en(p, "contratacion_id");
        // Resuming goes straight to the server with an empty body, without the question that
        // pausar asks first.
        connect(reanudar, &QPushButton::clicked, this, [this, contratacion] {
            const auto ruta = rutas::segura(this, [&] {
                return QStringLiteral("/equipo/impagos/") + rutas::segmento(json::comoTexto(contratacion)) + QStringLiteral("/reanudar");
            });
            // No address means it could not be built from this id, and then nothing is sent.
            if (ruta)
                lanzar(accionYRecargar(*ruta, Json::object()));
        });
        auto* fila = new QWidget;
        fila->setObjectName(QStringLiteral("pausado-") + id);
        auto* capas = new QHBoxLayout(fila);
        capas->setContentsMargins(4, 2, 4, 2);
        capas->addWidget(admin::rotulo(json::texto(p, "cliente") + QStringLiteral(" · ") + json::texto(p, "servicio"), false, 14), 1);
        capas->addWidget(reanudar);
        lista->anadir(fila);
    }
    // The stretch takes the height left over, so a short list stays at the top instead of
    // spreading out.
    lista->columna()->addStretch(1);
    return lista;
}

// The id is taken by value so that the coroutine owns a copy; a reference could dangle once it is
// suspended and the caller has moved on.
QCoro::Task<> ImpagosPagina::pausar(Json id)
{
    // Becomes null if the page is destroyed while the question is open, which the raw this pointer
    // would not reveal.
    QPointer<ImpagosPagina> vivo(this);
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Pausar el servicio"), QStringLiteral("Se le avisa al cliente. Su web sigue funcionando."),
                                           {.si = QStringLiteral("Pausar"), .peligro = true});
    const bool si = co_await std::move(pregunta);
    // The order matters: vivo is tested for null before montada receives it. Answering no ends
    // here with nothing written.
    if (!si || !vivo || !montada(vivo))
        co_return;
    const auto ruta = rutas::segura(vivo, [&] {
        return QStringLiteral("/equipo/impagos/") + rutas::segmento(json::comoTexto(id)) + QStringLiteral("/pausar");
    });
    if (!ruta)
        co_return;
    // The confirmation in the body is sent only on this path, after the user has said yes.
    QCoro::Task<bool> escrito = vivo->accionYRecargar(*ruta, Json{{"confirmar", true}});
    co_await std::move(escrito);
}

// ---- Domains

DominiosPagina::DominiosPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Dominios"), api, padre)
{
    setObjectName(QStringLiteral("DominiosPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::leerTablero(api, QStringLiteral("/equipo/dominios")); });
}

QWidget* DominiosPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    // The introduction depends on whether a registrar is set, because the same menu entry then
    // either opens a page or just records the request, as renovar does below.
    lista->anadir(introGestion(json::verdad(datos, "registrador")
                                   ? QStringLiteral("«Renovar» abre tu registrador con el dominio puesto.")
                                   : QStringLiteral("«Renovar» deja apuntado que lo has pedido. Pon el enlace de tu registrador en Admin → Ajustes → App para abrirlo desde aquí."),
                               QStringLiteral("dominios-intro")));
    const QList<Json> dominios = equipo_mas::_l(json::en(datos, "dominios"));
    if (dominios.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay dominios."), QStringLiteral("language"));
        vacio->setObjectName(QStringLiteral("dominios-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& d : dominios) {
        const QString dominio = json::texto(d, "dominio");
        QToolButton* menu = admin::botonMasOpciones(QStringLiteral("dominio-menu-") + dominio);
        QMenu* opciones = menu->menu();
        QAction* renovar = opciones->addAction(t(QStringLiteral("Renovar")));
        renovar->setObjectName(QStringLiteral("dominio-renovar"));
        // As with the pause button, this-> reaches the method that the local action renovar hides.
        // The name of the domain is copied into the lambda because the menu is used after the loop
        // has ended.
        connect(renovar, &QAction::triggered, this, [this, dominio] { lanzar(this->renovar(dominio)); });
        QAction* fecha = opciones->addAction(t(QStringLiteral("Poner la fecha")));
        fecha->setObjectName(QStringLiteral("dominio-fecha"));
        connect(fecha, &QAction::triggered, this, [this, dominio] { lanzar(ponerFecha(dominio)); });
        QFrame* tarjeta = tarjetaGestion(QStringLiteral("dominio-") + dominio, dominio, admin::lineaDominio(d), menu);
        // The card is built in normal colours and its subtitle is looked up afterwards by object
        // name. Renaming that label elsewhere would silently lose the red, since a failed lookup
        // is skipped.
        if (admin::dominioEnRojo(d))
            if (auto* sub = tarjeta->findChild<QLabel*>(QStringLiteral("subtitulo"))) {
                ponerTinta(sub, QColor(Colores::rojo));
                // Records the state on the label as well, so it can be read without comparing
                // colours.
                sub->setProperty("rojo", true);
            }
        lista->anadir(tarjeta);
    }
    lista->columna()->addStretch(1);
    return lista;
}

// Asks the server first and lets its answer decide: a link is opened, otherwise a notice is shown.
// Either way the page reloads, so that the card can show the renewal as requested.
QCoro::Task<> DominiosPagina::renovar(QString dominio)
{
    QPointer<DominiosPagina> vivo(this);
    if (!api_)
        co_return;
    Json r;
    try {
        QCoro::Task<Json> envio = api_->post(QStringLiteral("/equipo/dominios/renovar"), Json{{"dominio", json::s(dominio)}});
        // A failed request throws here, when the task is awaited, which is why the await sits
        // inside the try.
        r = co_await std::move(envio);
    } catch (...) {
        if (vivo && montada(vivo))
            avisar(vivo, std::current_exception());
        // After a failure the list is left as it was, with no reload; the error has been shown if
        // the page was still there to show it.
        co_return;
    }
    if (!vivo || !montada(vivo))
        co_return;
    // The registrar's page leaves only through the link rules, which refuse other schemes.
    if (const auto url = json::textoSi(r, "url"); url && !url->isEmpty()) {
        QCoro::Task<> abierto = abrirEnlace(vivo, *url);
        co_await std::move(abierto);
    } else {
        // The server's own message wins, and the fixed text is only used when that message is
        // empty.
        const QString mensaje = json::texto(r, "message");
        avisar(vivo, mensaje.isEmpty() ? QStringLiteral("Apuntado.") : mensaje);
    }
    // Checked a second time because opening the link is another wait, during which the page may
    // have been closed.
    if (!vivo || !montada(vivo))
        co_return;
    QCoro::Task<> recarga = vivo->recargar();
    co_await std::move(recarga);
}

QCoro::Task<> DominiosPagina::ponerFecha(QString dominio)
{
    QPointer<DominiosPagina> vivo(this);
    const QDate hoy = reloj().date();
    // The first date lies a year ahead, the usual length of a renewal. The other two span from 365
    // days back, which takes in a domain that has already expired, to 3650 days ahead, about ten
    // years.
    QCoro::Task<std::optional<QDate>> pedida = ::elegirDia(this, hoy.addDays(365), hoy.addDays(-365), hoy.addDays(3650));
    const std::optional<QDate> dia = co_await std::move(pedida);
    // No date means that none was chosen, and nothing is written. The api_ test comes last because
    // it reads through vivo, which must be known to be alive.
    if (!dia || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["dominio"] = json::s(dominio);
    // The date travels in a fixed year-month-day form, whatever format the screen uses for it.
    cuerpo["caduca"] = json::s(dia->toString(QStringLiteral("yyyy-MM-dd")));
    QCoro::Task<bool> escrito = vivo->accionYRecargar(QStringLiteral("/equipo/dominios/apuntar"), cuerpo);
    co_await std::move(escrito);
}

// ---- Service health

SaludServiciosPagina::SaludServiciosPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Salud de los servicios"), api, padre)
{
    setObjectName(QStringLiteral("SaludServiciosPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::leerTablero(api, QStringLiteral("/equipo/salud")); });
}

QWidget* SaludServiciosPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    lista->anadir(introGestion(QStringLiteral("Lo que promete cada servicio este mes y si se está cumpliendo."), QStringLiteral("salud-intro")));
    const QList<Json> servicios = equipo_mas::_l(json::en(datos, "servicios"));
    if (servicios.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay servicios en marcha con algo que vigilar."), QStringLiteral("health_and_safety"));
        vacio->setObjectName(QStringLiteral("salud-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& s : servicios) {
        const std::optional<qint64> id = json::entero(s, "contratacion_id");
        // The card can be tapped even when the answer brought no usable id. That case is dealt
        // with at the tap by idOAviso, and without an id no page is opened.
        auto* tarjeta = new Tocable([this, id] {
            if (const std::optional<qint64> i = idOAviso(this, id))
                lanzar(abrirServicio(*i));
        });
        // A missing id becomes 0 in the object name only; the tap handler keeps the empty optional
        // and never asks for service 0.
        tarjeta->setObjectName(QStringLiteral("salud-%1").arg(id.value_or(0)));
        ponerClase(tarjeta, "tarjeta");
        const QString titulo = json::texto(s, "cliente") + QStringLiteral(" · ") + json::texto(s, "servicio");
        // The card is a bare tappable surface whose text lives in child labels, so it needs a name
        // of its own for screen readers.
        tarjeta->setAccessibleName(titulo);
        auto* col = new QVBoxLayout(tarjeta);
        col->setContentsMargins(16, 12, 16, 12);
        col->setSpacing(4);
        auto* cabeza = new QHBoxLayout;
        cabeza->addWidget(admin::rotulo(titulo, false, 15, QFont::Bold), 1);
        // The look and the words come from different fields: the mapped estado gives the first and
        // the server's estado_texto the second.
        auto* pildora = new EstadoChip(admin::estadoPildoraSalud(json::texto(s, "estado")), json::texto(s, "estado_texto"));
        pildora->setObjectName(QStringLiteral("salud-estado"));
        cabeza->addWidget(pildora, 0, Qt::AlignVCenter);
        col->addLayout(cabeza);
        if (json::esFalso(s, "cobro")) {
            auto* sinCobro = new Texto(QStringLiteral("sin cobro"));
            sinCobro->setObjectName(QStringLiteral("salud-sin-cobro"));
            ponerClase(sinCobro, "pequeno");
            col->addWidget(sinCobro);
        }
        for (const Json& p : equipo_mas::_l(json::en(s, "puntos")))
            col->addWidget(admin::rotulo(admin::lineaPuntoSalud(p), false, 12));
        lista->anadir(tarjeta);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QCoro::Task<> SaludServiciosPagina::abrirServicio(qint64 id)
{
    if (!api_)
        co_return;
    // Without a known user an empty object is passed on. The value that comes back is dropped and
    // the list is not reloaded, so returning from the service shows the same figures as before.
    QCoro::Task<Json> abierta =
        ir(this, crearPagina(QStringLiteral("ServicioPagina"), api_, api_->usuario.value_or(Json::object()), {{"id", id}, {"equipo", true}}));
    co_await std::move(abierta);
}

// ---- Margins

MargenClientesPagina::MargenClientesPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Margen por cliente"), api, padre)
{
    setObjectName(QStringLiteral("MargenClientesPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::leerTablero(api, QStringLiteral("/equipo/margen")); });
}

// Puts the margin at the end of the card and what lies behind it, such as income, hours and AI
// cost, in the subtitle.
QWidget* MargenClientesPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();
    lista->anadir(introGestion(QStringLiteral("Últimos 12 meses. Las horas cuentan con la tarifa por hora de quien las hizo; las que no tienen tarifa salen aparte."),
                               QStringLiteral("margen-intro")));
    const QList<Json> clientes = equipo_mas::_l(json::en(datos, "clientes"));
    if (clientes.isEmpty()) {
        auto* vacio = new Vacio(QStringLiteral("Sin clientes todavía."), QStringLiteral("balance"));
        vacio->setObjectName(QStringLiteral("margen-vacio"));
        lista->anadir(vacio);
    }
    for (const Json& c : clientes) {
        auto* alFinal = new QWidget;
        auto* col = new QVBoxLayout(alFinal);
        // The card already has its own margins, so this inner column adds none.
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* etiqueta = new Texto(QStringLiteral("Margen"), alFinal);
        ponerClase(etiqueta, "pequeno");
        col->addWidget(etiqueta, 0, Qt::AlignRight);
        // The margin is the server's figure, formatted but not recalculated here, so it need not
        // match a sum made from the subtitle.
        QLabel* cifra = admin::rotulo(euros(json::en(c, "margen_12m")), false, 15, QFont::Bold);
        cifra->setObjectName(QStringLiteral("margen-cifra"));
        // Keeps the amount on one line; in a narrow card the title column has to give way instead.
        cifra->setWordWrap(false);
        col->addWidget(cifra, 0, Qt::AlignRight);
        lista->anadir(tarjetaGestion(QStringLiteral("margen-") + json::texto(c, "cuenta_id"), json::texto(c, "cliente"), admin::lineaMargen(c), alFinal));
    }
    lista->columna()->addStretch(1);
    return lista;
}

// These static objects are constructed as the program starts, each tying a page's name to a
// function that creates it. The name must match the text used to ask for the page, as
// abrirServicio does with "ServicioPagina". The two Json arguments are ignored because these pages
// need only the Api, and the page is returned without a parent, for the caller to place.
static const RegistroPagina registroImpagos(QStringLiteral("ImpagosPagina"),
                                            [](Api* api, const Json&, const Json&) -> Pagina* { return new ImpagosPagina(api); });
static const RegistroPagina registroDominios(QStringLiteral("DominiosPagina"),
                                             [](Api* api, const Json&, const Json&) -> Pagina* { return new DominiosPagina(api); });
static const RegistroPagina registroSalud(QStringLiteral("SaludServiciosPagina"),
                                          [](Api* api, const Json&, const Json&) -> Pagina* { return new SaludServiciosPagina(api); });
static const RegistroPagina registroMargen(QStringLiteral("MargenClientesPagina"),
                                           [](Api* api, const Json&, const Json&) -> Pagina* { return new MargenClientesPagina(api); });
