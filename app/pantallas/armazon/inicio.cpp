/*
 * Builds the two home screens, one for clients and one for the team, out of a single home answer.
 * In both, a loader fetches the answer through cargarInicio, passes it on to ponerWidgetInicioCon
 * and then has construir turn it into a list of cards; the client's loader also updates the unread
 * count. Rows that can change what is shown open their page through a coroutine that waits for it
 * to close and then reloads, unless the page was refused. The code that resumes after such a wait
 * checks a guarded pointer first, since the screen may have gone meanwhile. The user is kept from
 * construction and supplies the greeting and, for the team, the permissions.
 */
#include "pantallas/armazon/inicio.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/primeros_pasos.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widget_inicio.h"
#include "widgets/avatar.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/estilo.h"
#include "widgets/navegador.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// fromRgb ignores the alpha of the value, so the colour comes out opaque.
QColor color(QRgb c) { return QColor::fromRgb(c); }

// The colour is given as a function of the widget instead of a fixed value, so that tinta can work
// it out for the widget the icon is on.
IconoVista* iconoEn(const QString& nombre, QColor c, QWidget* padre, int tam = 24)
{
    return new IconoVista(nombre, tam, [c](const QWidget* w) { return tinta(w, c); }, padre);
}

IconoVista* chevron(QWidget* padre)
{
    return new IconoVista(QStringLiteral("chevron_right"), 20,
                          [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, padre);
}

// Wraps by default. Callers that need a single line, such as the dates and the prices, turn
// wrapping off afterwards.
Literal* literal(const QString& texto, QWidget* padre, double tam = 14, int peso = QFont::Normal)
{
    auto* l = new Literal(texto, padre);
    l->setFont(fuenteTema(tam, peso));
    l->setWordWrap(true);
    return l;
}

// A line of widgets that wraps.
QWidget* fluida(QWidget* padre, const QList<QWidget*>& hijos, int hueco = 8)
{
    auto* w = new QWidget(padre);
    auto* f = new DisposicionFluida(w, hueco);
    f->setContentsMargins(0, 0, 0, 0);
    for (QWidget* h : hijos) {
        // The row adopts its children, so callers may create them without a parent, as the detail
        // labels and chips are.
        h->setParent(w);
        f->addWidget(h);
    }
    return w;
}

// A card with a leading icon, a bold title, a text under it and a chevron; tinted when it carries a
// meaning colour, `fondo` giving the tint for a light or a dark surface. With `lineas`, the text
// takes at most that many lines of its width, the last one cut with "…".
Tocable* tarjeta(const QString& nombre, QWidget* icono, const QString& titulo, const QString& subtitulo,
                 std::function<void()> alTocar, std::function<QColor(bool oscuro)> fondo = {},
                 QWidget* alFinal = nullptr, int lineas = 0)
{
    // Common shape of the notices, pending payments, suggestions and empty states. `icono` and
    // `alFinal` may be null; when given they usually come without a parent and the card takes them
    // over.
    auto* c = new Tocable(std::move(alTocar));
    c->setObjectName(nombre);
    if (fondo)
        ponerEstiloTema(c, [fondo](bool oscuro) {
            // HexArgb writes the alpha as well (#AARRGGBB), so a translucent tint stays
            // translucent; the default name would lose it.
            return QStringLiteral("background-color: %1;").arg(fondo(oscuro).name(QColor::HexArgb));
        });
    auto* fila = new FilaPartible(c);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(12);
    if (icono) {
        icono->setParent(c);
        fila->addWidget(icono, 0, Qt::AlignVCenter);
    }
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto* t1 = literal(titulo, c, 14, QFont::Bold);
    t1->setObjectName(QStringLiteral("titulo"));
    columna->addWidget(t1);
    if (!subtitulo.isEmpty()) {
        QLabel* t2 = nullptr;
        // Two kinds of label: TextoEnLineas when there is a limit of lines, otherwise a wrapping
        // literal that grows as long as the text needs.
        if (lineas > 0) {
            t2 = new TextoEnLineas(subtitulo, lineas, c);
            t2->setFont(fuenteTema(13));
        } else {
            t2 = literal(subtitulo, c, 13);
        }
        t2->setObjectName(QStringLiteral("subtitulo"));
        ponerClase(t2, "secundario");
        columna->addWidget(t2);
    }
    // The stretch gives the spare width to the text, which pushes the trailing widget and the
    // chevron to the right edge.
    fila->addLayout(columna, 1);
    if (alFinal) {
        alFinal->setParent(c);
        fila->addWidget(alFinal, 0, Qt::AlignVCenter);
    }
    // Follows what the card says of itself, so a card that does nothing on a tap does not promise
    // a page behind it.
    if (c->tocable())
        fila->addWidget(chevron(c), 0, Qt::AlignVCenter);
    return c;
}

// A notice card: the meaning colour tinted over the card, its icon in the legible form of it.
Tocable* aviso(const QString& nombre, const QString& ico, QRgb c, const QString& titulo, const QString& subtitulo,
               std::function<void()> alTocar)
{
    // One colour serves both the icon and the tint. It is captured by value because the tint
    // function is kept by the card's style and runs after this call has returned.
    return tarjeta(nombre, iconoEn(ico, color(c), nullptr), titulo, subtitulo, std::move(alTocar),
                   [c](bool oscuro) { return tintada(oscuro, color(c)); });
}

// A figure card: the label small and muted above the value, the value in its meaning colour.
QFrame* cifra(const QString& nombre, const QString& etiqueta, const QString& valor, std::optional<QColor> c = std::nullopt)
{
    auto* f = new QFrame;
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(2);
    // Fixed wording goes to Texto as it stands, while Literal is given data or text already passed
    // through t(). Keep to that split when adding labels.
    auto* e = new Texto(etiqueta, f);
    e->setFont(fuenteTema(13));
    ponerClase(e, "secundario");
    e->setWordWrap(true);
    col->addWidget(e);
    auto* v = new Literal(valor, f);
    v->setObjectName(QStringLiteral("valor"));
    v->setFont(fuenteTema(28, QFont::ExtraBold));
    // Without a colour the value keeps the tint of ordinary text; the team's home passes red only
    // when somebody is needed.
    if (c)
        ponerTinta(v, *c);
    col->addWidget(v);
    return f;
}

// Opens a page and calls `alCerrar` after it closes. It is launched from a tap and goes on long
// after it, so its parameters are values or guarded pointers, which the coroutine keeps for
// itself; a reference to something in the tap's closure could be dead by then.
QCoro::Task<> abrirPagina(QPointer<QWidget> contexto, QPointer<Api> api, Json usuario, QString nombre, Json args,
                          std::function<void()> alCerrar)
{
    if (!contexto)
        co_return;
    // Whether the page was refused has to be asked now: after the wait below the page may no
    // longer exist.
    Pagina* pagina = crearPagina(nombre, api, usuario, args);
    // A row whose id did not read opened nothing: there is nothing to reload for.
    const bool rehusada = paginaRehusada(pagina);
    QCoro::Task<Json> abierta = ir(contexto, pagina);
    co_await abierta;
    // The callback runs only if the widget that opened the page is still there, because it
    // normally reloads that widget.
    if (contexto && alCerrar && !rehusada)
        alCerrar();
}

} // namespace

// As this is a coroutine, the error for a missing session does not leave the call itself: it
// appears where the task is awaited, the same place as a failed request, so loaders handle both
// alike.
QCoro::Task<Json> cargarInicio(QPointer<Api> api)
{
    if (!api)
        throw ApiError(QStringLiteral("No se pudo cargar."), 0);
    QCoro::Task<Json> pedida = api->inicio();
    co_return co_await pedida;
}

// Cuts at the first space: "Ana Belén" gives "Ana". An empty name gives an empty text, and so does
// one that begins with a space, since the first piece is then empty.
QString primerNombre(const Json& usuario)
{
    return json::texto(usuario, "nombre").split(QLatin1Char(' ')).value(0);
}

// The zone travels apart from the sentence, as the datum for its `{}`, so the sentence stays a
// fixed text whatever the zone is called. A role not listed here, or none, falls through to the
// last line.
TextoConDatos lineaDeRol(const Json& usuario)
{
    const QString rol = json::texto(usuario, "rol");
    const QString zona = json::texto(usuario, "zona");
    if (rol == QLatin1String("jefe"))
        return QStringLiteral("Ves todo el trabajo de Korvela y Velmaro.");
    if (rol == QLatin1String("gestor"))
        return QStringLiteral("Ves y repartes todo el trabajo.");
    if (rol == QLatin1String("zona"))
        return {QStringLiteral("Ves el trabajo de tu zona: {}."), {zona}};
    if (rol == QLatin1String("ayudante"))
        return {QStringLiteral("Ayudas en tu zona ({}): ves todo su trabajo."), {zona}};
    if (rol == QLatin1String("comercial"))
        return QStringLiteral("Llevas los clientes nuevos: leads, seguimientos, presupuestos y altas.");
    if (rol == QLatin1String("soporte"))
        return QStringLiteral("Contestas a los clientes: sus peticiones, chats y mensajes.");
    if (rol == QLatin1String("administracion"))
        return QStringLiteral("Llevas el dinero: pagos, impagos, facturas y gestoría.");
    return QStringLiteral("Ves lo que tienes asignado.");
}

// Row of a request, used by both homes. `equipo` adds the client to the detail and allows the chip
// that asks for a person, and it is passed on to the opened page. `recargar` runs when that page
// closes.
QWidget* filaPeticion(QWidget* contexto, Api* api, const Json& peticion, std::function<void()> recargar, bool equipo)
{
    const std::optional<qint64> id = json::entero(peticion, "id");
    QPointer<QWidget> ctx(contexto);
    QPointer<Api> a(api);
    // The user is copied when the row is built, so the tap does not depend on the session still
    // holding one.
    const Json usuario = api && api->usuario ? *api->usuario : Json::object();
    auto tocar = [ctx, a, usuario, id, recargar, equipo] {
        // An id that did not read is passed as null, not 0, so that the page can tell it from a
        // real one and refuse; abrirPagina then skips the reload.
        lanzar(abrirPagina(ctx, a, usuario, QStringLiteral("PeticionPagina"), {{"id", id ? Json(*id) : Json(nullptr)}, {"equipo", equipo}},
                           recargar));
    };
    auto* c = new Tocable(tocar);
    c->setObjectName(QStringLiteral("peticion-") + QString::number(id.value_or(0)));
    auto* fila = new FilaPartible(c);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(4);
    columna->addWidget(literal(json::texto(peticion, "titulo"), c, 14, QFont::DemiBold));
    QList<QWidget*> linea{new EstadoChip(json::textoSi(peticion, "estado"), json::texto(peticion, "estado_texto"))};
    // The server's flag is shown to the team only. The chip borrows the state "rechazada" for its
    // look; the request's own state is in the chip before it.
    if (equipo && json::verdad(peticion, "requiere_humano"))
        linea << new EstadoChip(QStringLiteral("rechazada"), t(QStringLiteral("Necesita a una persona")));
    const QString detalle = equipo ? json::texto(peticion, "cliente") + QStringLiteral(" · ") +
                                         json::texto(peticion, "servicio")
                                   : json::texto(peticion, "servicio");
    auto* d = literal(detalle, nullptr, 13);
    d->setObjectName(QStringLiteral("detalle"));
    ponerClase(d, "secundario");
    linea << d;
    columna->addWidget(fluida(c, linea));
    fila->addLayout(columna, 1);
    auto* cuando = literal(haceCuanto(json::textoSi(peticion, "fecha")), c, 12);
    // The elapsed time stays on one line at the top corner; if it wrapped, it would become a
    // narrow column beside the title.
    cuando->setWordWrap(false);
    ponerClase(cuando, "secundario");
    fila->addWidget(cuando, 0, Qt::AlignTop);
    return c;
}

// ---------------------------------------------------------------- client

InicioCliente::InicioCliente(Api* api, Json usuario, QWidget* padre)
    : QWidget(padre), api_(api), usuario_(std::move(usuario))
{
    setObjectName(QStringLiteral("inicio-cliente"));
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a(api);
    const Json u = usuario_;
    // The fetch holds a guarded session and a copy of the user instead of `this`, so it can finish
    // even if the screen is destroyed while it waits.
    cargador_ = new Cargador(
        [a, u]() -> QCoro::Task<Json> {
            // The inner lambda captures nothing and receives its data as parameters on purpose: a
            // coroutine copies its parameters into its own frame, while captures live in the
            // lambda object and would dangle if that went away during the wait.
            return [](QPointer<Api> api, Json usuario) -> QCoro::Task<Json> {
                QCoro::Task<Json> pedida = cargarInicio(api);
                Json r = co_await pedida;
                // The session is checked again because it may have gone during the request. When
                // `sin_leer` is not a number the count is left as it was, instead of being reset
                // to 0.
                if (api && json::en(r, "sin_leer").is_number())
                    api->ponerSinLeer(static_cast<int>(json::numero(r, "sin_leer").value_or(0)));
                if (api)
                    ponerWidgetInicioCon(*api, r, usuario);
                co_return r;
            }(a, u);
        },
        [this](Cargador*, const Json& datos) { return construir(datos); }, this);
    capas->addWidget(cargador_);
}

// Launches the loader's task without waiting for it, so it can be called from plain callbacks.
void InicioCliente::recargar() { lanzar(cargador_->recargar()); }

// Opens a page over this screen and reloads once it closes. The refusal is read before the wait,
// while the page surely exists, and `vivo` is tested after it, before `this` is used again.
QCoro::Task<> InicioCliente::abrirYRecargar(QString nombre, Json args)
{
    QPointer<InicioCliente> vivo(this);
    Pagina* pagina = crearPagina(nombre, api_, usuario_, args);
    const bool rehusada = paginaRehusada(pagina);
    QCoro::Task<Json> abierta = ir(this, pagina);
    co_await abierta;
    if (vivo && !rehusada)
        recargar();
}

// Puts the blocks in order of urgency, with what needs an answer or a payment above the services
// and the suggestions. A block without data adds nothing, except the services, which show a card
// to hire one. Two results of the upper blocks, the waiting contacts and whether a site is down,
// are used again further down to decide on the advice.
QWidget* InicioCliente::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("lista-inicio"));
    QWidget* ctx = this;
    // Makes a tap handler that opens a page and leaves this screen as it is. The name and the
    // arguments are copied into the handler, because it runs after construir has returned.
    auto abrirSolo = [this](const char* nombre, Json args = Json::object()) {
        return [this, n = QString::fromLatin1(nombre), args] { lanzar(ir(this, crearPagina(n, api_, usuario_, args))); };
    };
    // Same, but the home is loaded again on return. The client's own services use it, since what
    // is done on their page can change what their card says.
    auto abrirRecargando = [this](const char* nombre, Json args) {
        return [this, n = QString::fromLatin1(nombre), args] { lanzar(abrirYRecargar(n, args)); };
    };

    // 1. Greeting.
    lista->anadir(new Saludo(QStringLiteral("tavi"), {QStringLiteral("¡Hola, {}!"), {primerNombre(usuario_)}},
                             QStringLiteral("Aquí tienes tus servicios. Pídeme cualquier cosa y Orsen, el cerebro de "
                                            "IA de Velmaro, se pone con ella.")));

    const Json& negocio = json::mapa(d, "negocio");
    const Json& webs = json::lista(negocio, "webs");
    // 2. Contacts waiting.
    const qint64 pendientesContacto = json::truncado(json::mapa(negocio, "contactos"), "pendientes").value_or(0);
    // Zero shows no card, 1 has a sentence of its own for the singular, and from 2 on the number
    // is put into the plural one: 3 gives "Tienes 3 contactos sin contestar".
    if (pendientesContacto > 0) {
        const QString titulo = pendientesContacto == 1
                                   ? t(QStringLiteral("Tienes 1 contacto sin contestar"))
                                   : t(QStringLiteral("Tienes {} contactos sin contestar"), {QString::number(pendientesContacto)});
        lista->anadir(aviso(QStringLiteral("aviso-contactos"), QStringLiteral("contact_phone"), Colores::ambar, titulo,
                            t(QStringLiteral("Contestar pronto es lo que más vende.")),
                            [ctx] { Navegador::irAPestana(ctx, QStringLiteral("Contactos")); }));
    }
    // 3. Websites down.
    bool algunaMal = false;
    // One card for each site whose state is "mal", not just the first. The flag is kept for the
    // advice in block 10.
    for (const Json& w : webs) {
        if (json::texto(w, "estado") != QLatin1String("mal"))
            continue;
        algunaMal = true;
        // A service id that does not read becomes null, which the service page receives in place
        // of a number.
        const Json id = json::entero(w, "servicio_id") ? Json(*json::entero(w, "servicio_id")) : Json(nullptr);
        lista->anadir(aviso(QStringLiteral("aviso-web-mal"), QStringLiteral("public_off"), Colores::rojo,
                            json::texto(w, "dominio") + QStringLiteral(": ") + json::texto(w, "estado_texto").toLower(),
                            t(QStringLiteral("Ya lo sabemos y lo estamos mirando.")),
                            abrirSolo("ServicioPagina", {{"id", id}, {"equipo", false}})));
    }
    // 4. Next meeting.
    if (const Json& cita = json::en(d, "cita"); cita.is_object()) {
        // Only "telefono" gets the call icon; another mode, or none, is shown as a video call.
        const bool telefono = json::texto(cita, "modo") == QLatin1String("telefono");
        lista->anadir(aviso(QStringLiteral("aviso-cita"), telefono ? QStringLiteral("call") : QStringLiteral("videocam"),
                            Colores::azul, t(QStringLiteral("Reunión: ")) + fechaLarga(json::texto(cita, "inicio")),
                            json::texto(cita, "tema"), abrirSolo("CitasPagina", {{"cliente", true}})));
    }
    // 5. Rejected charges.
    for (const Json& f : json::lista(d, "fallidos"))
        if (f.is_object())
            lista->anadir(new CuotaRechazada(api_, f));
    // 6. Today's bookings.
    if (const Json& reservas = json::en(d, "reservas"); reservas.is_object()) {
        // Either figure is enough for the card. With `hoy` 0 and `por_confirmar` 2 it is amber,
        // reads "Reservas de hoy: 0" and has "2 por confirmar." below; with 3 and 0 it is blue and
        // invites to open the agenda.
        const qint64 h = json::truncado(reservas, "hoy").value_or(0);
        const qint64 c = json::truncado(reservas, "por_confirmar").value_or(0);
        if (h + c > 0)
            lista->anadir(aviso(QStringLiteral("aviso-reservas"), QStringLiteral("event_available"),
                                c > 0 ? Colores::ambar : Colores::azul,
                                t(QStringLiteral("Reservas de hoy: ")) + QString::number(h),
                                c > 0 ? QString::number(c) + t(QStringLiteral(" por confirmar."))
                                      : t(QStringLiteral("Toca para ver tu agenda.")),
                                abrirSolo("ReservasPagina")));
    }
    // 7. First steps.
    if (const Json& pasos = json::en(d, "primeros_pasos"); pasos.is_object())
        lista->anadir(new PrimerosPasos(api_, usuario_, pasos, [vivo = QPointer<InicioCliente>(this)] {
            // The steps card may call back after this screen has gone, hence the guarded pointer
            // in place of `this`.
            if (vivo)
                vivo->recargar();
        }));
    // 8. Paperwork.
    if (json::verdad(d, "encargo_pendiente"))
        lista->anadir(aviso(QStringLiteral("aviso-encargo"), QStringLiteral("shield"), Colores::azul,
                            t(QStringLiteral("Falta un papel para cuidar los datos de tus clientes")),
                            t(QStringLiteral("La ley pide un contrato de encargo del tratamiento. Se acepta en un minuto.")),
                            abrirSolo("ProteccionPagina")));
    // 9. Payments waiting.
    for (const Json& p : json::lista(d, "pendientes")) {
        if (!p.is_object())
            continue;
        // Two forms of the same id: the optional goes to the payment, where an unreadable one
        // stops it with a notice, and the 0 only completes the names of the button and the card.
        const std::optional<qint64> leido = json::entero(p, "id");
        const qint64 id = leido.value_or(0);
        QPointer<InicioCliente> vivo(this);
        // The button receives the task of the whole payment, from asking for the link to opening
        // it. The work is again in a lambda without captures, called with the page and the id as
        // parameters, so it does not depend on the button's closure while it is suspended.
        auto* boton = new BotonEspera(QStringLiteral("Pagar"), [vivo, leido]() -> QCoro::Task<> {
            return [](QPointer<InicioCliente> pagina, std::optional<qint64> pago) -> QCoro::Task<> {
                if (!pagina || !pagina->api_ || !idOAviso(pagina, pago))
                    co_return;
                // `pagar` keeps the payment as the one under way, checked on the way back.
                QCoro::Task<std::optional<QString>> pagar = pagina->api_->pagar(*pago);
                // `pagar` gives an optional link while intentar works with Json answers, so the
                // link is wrapped here and turned back into text with comoTexto below.
                QCoro::Task<Json> pedido = enlaceComoRespuesta(std::move(pagar));
                QCoro::Task<std::optional<Json>> hecho = intentar(pagina, std::move(pedido));
                const std::optional<Json> url = co_await hecho;
                // No link means the attempt gave nothing to open; no page means there is no window
                // left to open it from. Either way it ends here.
                if (!url || !pagina)
                    co_return;
                const QString enlace = json::comoTexto(*url);
                QCoro::Task<> abrir = abrirPago(pagina, enlace);
                co_await abrir;
            }(vivo, leido);
        });
        boton->setObjectName(QStringLiteral("pagar-") + QString::number(id));
        // The empty function after the amount leaves the card itself without a tap action: only
        // the button pays, so touching the card by accident starts nothing.
        lista->anadir(tarjeta(QStringLiteral("pendiente-") + QString::number(id),
                              iconoEn(QStringLiteral("payments"), color(Colores::ambar), nullptr),
                              json::texto(p, "nombre"),
                              t(QStringLiteral("Pendiente · ")) + euros(json::en(p, "importe")), {},
                              // Amber at 10 % over the card, 16 % in the dark theme: tintada's own measure.
                              [](bool oscuro) { return tintada(oscuro, color(Colores::ambar)); },
                              boton));
    }
    // 10. "Mi negocio hoy".
    if (!webs.empty()) {
        // The heading, its button and the advice depend on there being some website; without one
        // the whole block is left out.
        auto* verTodo = new QPushButton(t(QStringLiteral("Ver todo")));
        verTodo->setObjectName(QStringLiteral("ver-todo"));
        ponerClase(verTodo, "texto");
        connect(verTodo, &QPushButton::clicked, this, [ctx] { Navegador::irAPestana(ctx, QStringLiteral("Mi negocio")); });
        lista->anadir(new Titulo(QStringLiteral("Mi negocio hoy"), verTodo));
        int n = 0;
        for (const Json& w : webs) {
            if (n++ == 2)
                break;
            lista->anadir(new TarjetaWeb(w, [ctx] { Navegador::irAPestana(ctx, QStringLiteral("Mi negocio")); }, false));
        }
        // The advice gives way to anything pressing: it is left out while a contact waits for an
        // answer or a site is down, as those already have a notice above.
        if (const Json& consejo = json::en(negocio, "consejo");
            consejo.is_object() && pendientesContacto == 0 && !algunaMal) {
            auto* linea = new QWidget;
            linea->setObjectName(QStringLiteral("consejo"));
            auto* fila = new QHBoxLayout(linea);
            fila->setContentsMargins(4, 0, 4, 0);
            fila->addWidget(iconoEn(QStringLiteral("lightbulb"), color(Colores::ambar), linea, 18), 0, Qt::AlignTop);
            auto* texto = literal(json::texto(consejo, "texto"), linea, 12);
            fila->addWidget(texto, 1);
            lista->anadir(linea);
        }
    }
    // 11-12. Services.
    lista->anadir(new Titulo(QStringLiteral("Tus servicios")));
    const Json& servicios = json::lista(d, "servicios");
    // The only empty block that speaks up: with no services it offers the tab where one can be
    // hired.
    if (servicios.empty())
        lista->anadir(tarjeta(QStringLiteral("sin-servicios"), nullptr, t(QStringLiteral("Aún no tienes servicios")),
                              t(QStringLiteral("Contrata uno o pide tu presupuesto gratis.")),
                              [ctx] { Navegador::irAPestana(ctx, QStringLiteral("Contratar")); }));
    for (const Json& s : servicios) {
        const std::optional<qint64> id = json::entero(s, "id");
        // Reloads on return, and carries a null id when it did not read; in that case the page is
        // refused and there is no reload.
        auto* c = new Tocable(abrirRecargando("ServicioPagina", {{"id", id ? Json(*id) : Json(nullptr)}, {"equipo", false}}));
        c->setObjectName(QStringLiteral("servicio-") + QString::number(id.value_or(0)));
        auto* fila = new QHBoxLayout(c);
        fila->setContentsMargins(14, 12, 12, 12);
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        col->addWidget(literal(json::texto(s, "nombre"), c, 14, QFont::Bold));
        QList<QWidget*> linea{new EstadoChip(json::textoSi(s, "estado"), json::texto(s, "estado_texto"))};
        // The monthly allowance decides whether the label appears, and the label shows what
        // remains. With 5 a month and 0 left it still reads 0; a service without an allowance has
        // no label.
        if (json::numero(s, "mejoras_mes").value_or(0) > 0) {
            auto* m = literal(t(QStringLiteral("Mejoras con IA: ")) + json::texto(s, "mejoras_disponibles"), nullptr, 13);
            m->setObjectName(QStringLiteral("mejoras"));
            linea << m;
        }
        col->addWidget(fluida(c, linea));
        fila->addLayout(col, 1);
        fila->addWidget(chevron(c), 0, Qt::AlignVCenter);
        lista->anadir(c);
    }
    // 13. Suggestions.
    const Json& sugerencias = json::lista(d, "sugerencias");
    if (!sugerencias.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Te puede interesar")));
        for (const Json& s : sugerencias) {
            // The period is added only when there is one: a price with `periodo` "mes" ends in
            // "/mes", and without it the price stands alone.
            QString precio = euros(json::en(s, "precio"));
            if (auto periodo = json::textoSi(s, "periodo"))
                precio += QLatin1Char('/') + *periodo;
            auto* cifra = literal(precio, nullptr, 14, QFont::Bold);
            cifra->setWordWrap(false);
            cifra->setObjectName(QStringLiteral("precio"));
            // No tint, the price as the trailing widget, and the description held to two lines so
            // that long offers do not fill the screen.
            auto* c = tarjeta(QStringLiteral("sugerencia"), iconoEn(QStringLiteral("auto_awesome"), color(Colores::azul), nullptr),
                              json::texto(s, "nombre"), json::texto(s, "texto"),
                              abrirSolo("CatalogoPagina", {{"embebida", false},
                                                           {"clave", json::en(s, "clave")},
                                                           {"buscar", ""},
                                                           {"presupuesto", false}}),
                              {}, cifra, 2);
            lista->anadir(c);
        }
    }
    // 14. Latest requests.
    const Json& peticiones = json::lista(d, "peticiones");
    if (!peticiones.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Lo último que has pedido")));
        // The rows share this guarded pointer: their callback runs when the opened page closes,
        // and by then the screen may have been destroyed.
        QPointer<InicioCliente> vivo(this);
        for (const Json& p : peticiones)
            lista->anadir(filaPeticion(this, api_, p, [vivo] {
                if (vivo)
                    vivo->recargar();
            }));
    }
    // The stretch takes the height left over, so a short list stays at the top instead of
    // spreading its cards apart.
    lista->columna()->addStretch(1);
    return lista;
}

// ---------------------------------------------------------------- team

InicioEquipo::InicioEquipo(Api* api, Json usuario, QWidget* padre)
    : QWidget(padre), api_(api), usuario_(std::move(usuario))
{
    setObjectName(QStringLiteral("inicio-equipo"));
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a(api);
    const Json u = usuario_;
    // Same arrangement as the client's loader, with a guarded session and a copied user handed to
    // a lambda without captures, but it leaves the unread count alone.
    cargador_ = new Cargador(
        [a, u]() -> QCoro::Task<Json> {
            return [](QPointer<Api> api, Json usuario) -> QCoro::Task<Json> {
                QCoro::Task<Json> pedida = cargarInicio(api);
                Json r = co_await pedida;
                // Checked again after the request: if the session has gone, the answer is still
                // returned to the loader and only this step is skipped.
                if (api)
                    ponerWidgetInicioCon(*api, r, usuario);
                co_return r;
            }(a, u);
        },
        [this](Cargador*, const Json& datos) { return construir(datos); }, this);
    capas->addWidget(cargador_);
}

void InicioEquipo::recargar() { lanzar(cargador_->recargar()); }

// `recargarAlVolver` is true for the service and client pages and false for the code, summary and
// payments pages, which return to the home as it was. A refused page never causes a reload.
QCoro::Task<> InicioEquipo::abrirYRecargar(QString nombre, Json args, bool recargarAlVolver)
{
    QPointer<InicioEquipo> vivo(this);
    Pagina* pagina = crearPagina(nombre, api_, usuario_, args);
    const bool rehusada = paginaRehusada(pagina);
    QCoro::Task<Json> abierta = ir(this, pagina);
    co_await abierta;
    if (vivo && recargarAlVolver && !rehusada)
        recargar();
}

// Card of a project. `dinero` is the user's permission to see money: it governs the chips about
// charges and is passed on to the client's page.
QWidget* InicioEquipo::filaProyecto(const Json& p, bool dinero)
{
    const std::optional<qint64> id = json::entero(p, "id");
    const std::optional<qint64> servicioId = json::entero(p, "servicio_id");
    // The presence of the key's value is what counts: whatever is not null makes this a project
    // with code.
    const bool codigo = !json::en(p, "codigo").is_null();
    const Json& cliente = json::en(p, "cliente");
    // The service comes first: a project with both a service and code opens the service, and its
    // code is reached by the button below. With code alone the card opens the code, and with
    // neither the function stays empty.
    std::function<void()> tocar;
    if (servicioId)
        tocar = [this, s = *servicioId] { lanzar(abrirYRecargar(QStringLiteral("ServicioPagina"), {{"id", s}, {"equipo", true}}, true)); };
    else if (codigo && id)
        tocar = [this, i = *id] { lanzar(abrirYRecargar(QStringLiteral("CodigoPagina"), {{"id", i}}, false)); };
    auto* c = new Tocable(tocar);
    c->setObjectName(QStringLiteral("proyecto-") + QString::number(id.value_or(0)));
    // Its buttons go under the text where beside it they would squeeze the title and the chips.
    auto* fila = new FilaPartible(c);
    fila->setContentsMargins(12, 12, 12, 12);
    fila->setSpacing(12);
    fila->addWidget(new Miniatura(json::textoSi(p, "imagen"), 56, 42, QStringLiteral("language"), c), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    col->addWidget(literal(json::texto(p, "titulo"), c, 14, QFont::Bold));
    // A project without a client and one whose client has an empty name look the same: both read
    // "Sin cliente".
    QString quien = cliente.is_object() ? json::texto(cliente, "nombre") : QString();
    if (quien.isEmpty())
        quien = t(QStringLiteral("Sin cliente"));
    auto* resumen = literal(quien + QStringLiteral(" · ") + json::texto(p, "servicios") + t(QStringLiteral(" servicio(s)")),
                            nullptr, 12);
    resumen->setObjectName(QStringLiteral("resumen"));
    QList<QWidget*> linea{resumen};
    // The figures are read as numbers just to decide which chips appear, with 0 for a missing one.
    // The two counts, `abiertas` and `sin_cobro`, are then written as the server sent them.
    const double cobrado = json::numero(p, "cobrado").value_or(0);
    const double pendiente = json::numero(p, "pendiente").value_or(0);
    const double abiertas = json::numero(p, "abiertas").value_or(0);
    const double sinCobro = json::numero(p, "sin_cobro").value_or(0);
    // With the permission, the charged amount is shown even at 0, while the pending one and the
    // missing charges need to be above 0. Open requests are the one chip that does not depend on
    // the permission.
    if (dinero)
        linea << new EstadoChip(QStringLiteral("activa"), euros(cobrado) + t(QStringLiteral(" cobrado")));
    if (dinero && pendiente > 0)
        linea << new EstadoChip(QStringLiteral("pendiente"), euros(pendiente) + t(QStringLiteral(" pendiente")));
    if (abiertas > 0)
        linea << new EstadoChip(QStringLiteral("en_curso"), json::texto(p, "abiertas") + t(QStringLiteral(" petición(es)")));
    if (dinero && sinCobro > 0)
        linea << new EstadoChip(QStringLiteral("pendiente"),
                                json::texto(p, "sin_cobro") + t(QStringLiteral(" sin cobro activado")));
    col->addWidget(fluida(c, linea, 6));
    fila->addLayout(col, 1);
    // Creates the button and also puts it in the row, so the order of the calls is the order on
    // screen: code first, then client. It carries no text, so the explanation serves as tooltip
    // and as accessible name.
    auto boton = [c, fila](const QString& nombre, const QString& ico, const QString& ayuda) {
        auto* b = new QToolButton(c);
        b->setObjectName(nombre);
        ponerClase(b, "icono");
        b->setIcon(icono(ico, QPalette::WindowText));
        b->setToolTip(t(ayuda));
        b->setAccessibleName(t(ayuda));
        fila->addWidget(b, 0, Qt::AlignVCenter);
        return b;
    };
    if (codigo) {
        auto* b = boton(QStringLiteral("codigo-") + json::texto(p, "id"), QStringLiteral("code"),
                        QStringLiteral("Código y datos"));
        connect(b, &QToolButton::clicked, this, [this, i = id.value_or(0)] {
            lanzar(abrirYRecargar(QStringLiteral("CodigoPagina"), {{"id", i}}, false));
        });
    }
    if (cliente.is_object()) {
        auto* b = boton(QStringLiteral("ficha-cliente"), QStringLiteral("person"), QStringLiteral("Ficha del cliente"));
        // Read when the card is built and captured by value, as the answer `p` belongs to is not
        // kept for the tap. An unreadable id travels as null.
        const Json cid = json::entero(cliente, "id") ? Json(*json::entero(cliente, "id")) : Json(nullptr);
        connect(b, &QToolButton::clicked, this, [this, cid, dinero] {
            lanzar(abrirYRecargar(QStringLiteral("ClientePagina"), {{"id", cid}, {"dinero", dinero}}, true));
        });
    }
    return c;
}

// Puts the figures first, then the shortcuts, the projects, the open requests and the recent
// services. The permissions come from the user, not from the answer, so a reload brings new data
// but does not by itself change what the person may see.
QWidget* InicioEquipo::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("lista-inicio"));
    const Json& puede = json::mapa(usuario_, "puede");
    const bool dinero = json::verdad(puede, "dinero");
    const bool verResumen = json::verdad(puede, "ver_resumen");

    lista->anadir(new Saludo(QStringLiteral("orsen"), {QStringLiteral("Hola, {}. Soy Orsen."), {primerNombre(usuario_)}},
                             lineaDeRol(usuario_)));

    const Json& abiertas = json::lista(d, "abiertas");
    // The number only decides the colour; the text on the card is prepared apart, a few lines
    // below.
    const double necesitan = json::numero(d, "necesitan_persona").value_or(0);
    auto* cifras = new QWidget;
    auto* filaCifras = new QHBoxLayout(cifras);
    filaCifras->setContentsMargins(0, 0, 0, 0);
    filaCifras->setSpacing(8);
    // Counts the same list that is shown further down, so the figure and the rows cannot disagree.
    auto* cifraAbiertas = cifra(QStringLiteral("cifra-abiertas"), QStringLiteral("Abiertas"), QString::number(abiertas.size()));
    // A null count is written as "0" so the card is not left blank. With 2 the card shows "2" in
    // red; with 0 the figure has no tint.
    const QString valorPersona = json::en(d, "necesitan_persona").is_null() ? QStringLiteral("0") : json::texto(d, "necesitan_persona");
    auto* cifraPersona = cifra(QStringLiteral("cifra-persona"), QStringLiteral("Necesitan a una persona"), valorPersona,
                               necesitan > 0 ? std::optional<QColor>(color(Colores::rojo)) : std::nullopt);
    // Equal stretches give both figures half of the width, however long their labels are.
    filaCifras->addWidget(cifraAbiertas, 1);
    filaCifras->addWidget(cifraPersona, 1);
    lista->anadir(cifras);

    // The shortcuts are gathered before any row exists, so a person with neither permission gets
    // no empty strip between the figures and the projects.
    QList<QWidget*> accesos;
    if (verResumen) {
        auto* b = new QPushButton(icono(QStringLiteral("insights"), QPalette::ButtonText), t(QStringLiteral("Resumen")));
        b->setObjectName(QStringLiteral("resumen"));
        ponerClase(b, "tonal");
        connect(b, &QPushButton::clicked, this, [this] { lanzar(abrirYRecargar(QStringLiteral("ResumenPagina"), Json::object(), false)); });
        accesos << b;
    }
    if (dinero) {
        auto* b = new QPushButton(icono(QStringLiteral("receipt"), QPalette::ButtonText), t(QStringLiteral("Pagos")));
        b->setObjectName(QStringLiteral("pagos"));
        ponerClase(b, "tonal");
        connect(b, &QPushButton::clicked, this,
                [this] { lanzar(abrirYRecargar(QStringLiteral("PagosPagina"), {{"cliente", false}}, false)); });
        accesos << b;
    }
    if (!accesos.isEmpty())
        lista->anadir(fluida(nullptr, accesos));

    const Json& proyectos = json::lista(d, "proyectos");
    if (!proyectos.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Proyectos")));
        // Entries that are not objects are skipped, because filaProyecto reads its keys straight
        // away.
        for (const Json& p : proyectos)
            if (p.is_object())
                lista->anadir(filaProyecto(p, dinero));
    }

    lista->anadir(new Titulo(QStringLiteral("Peticiones abiertas")));
    if (abiertas.empty()) {
        // No icon, no subtitle and an empty tap function: the card only informs.
        lista->anadir(tarjeta(QStringLiteral("nada-pendiente"), nullptr, t(QStringLiteral("No hay nada pendiente. 🎉")), {}, {}));
    } else {
        // As in the client's home, the rows reload through a guarded pointer once their page
        // closes. The `true` at the end of the call asks for the team's form of the row.
        QPointer<InicioEquipo> vivo(this);
        for (const Json& p : abiertas)
            lista->anadir(filaPeticion(this, api_, p, [vivo] {
                if (vivo)
                    vivo->recargar();
            }, true));
    }

    const Json& servicios = json::lista(d, "servicios");
    if (!servicios.empty()) {
        lista->anadir(new Titulo(QStringLiteral("Servicios recientes")));
        int n = 0;
        for (const Json& s : servicios) {
            // The counter goes up after the comparison, so 15 services are shown (0 to 14) and the
            // sixteenth ends the loop.
            if (n++ == 15)
                break;
            const std::optional<qint64> id = json::entero(s, "id");
            // The id is captured as an optional and turned into null when missing, so a row that
            // did not read is refused by the page instead of opening service 0.
            auto* c = new Tocable([this, id] {
                lanzar(abrirYRecargar(QStringLiteral("ServicioPagina"),
                                      {{"id", id ? Json(*id) : Json(nullptr)}, {"equipo", true}}, true));
            });
            c->setObjectName(QStringLiteral("servicio-") + QString::number(id.value_or(0)));
            auto* fila = new QHBoxLayout(c);
            fila->setContentsMargins(14, 12, 12, 12);
            auto* col = new QVBoxLayout;
            col->addWidget(literal(json::texto(s, "nombre"), c, 14, QFont::Bold));
            // The chip and the client's name are created without a parent because fluida adopts
            // them, and they wrap to a second line when the row is narrow.
            col->addWidget(fluida(c, {new EstadoChip(json::textoSi(s, "estado"), json::texto(s, "estado_texto")),
                                      literal(json::texto(s, "cliente"), nullptr, 13)}));
            fila->addLayout(col, 1);
            fila->addWidget(chevron(c), 0, Qt::AlignVCenter);
            lista->anadir(c);
        }
    }
    lista->columna()->addStretch(1);
    return lista;
}
