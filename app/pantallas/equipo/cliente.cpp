/*
 * Builds the team's page for one client from a single server reply and starts the actions offered
 * on it. A loader fetches the reply and hands it to construir, which keeps a copy in cliente_ and
 * stacks the sections in order; reloading goes through the same loader and rebuilds them. What is
 * shown depends on dinero_ and jefe_, fixed at construction, and on permission flags that come
 * inside the reply. Clicks start coroutines, which check that the page still exists before they
 * touch it after a wait. Notes being typed live in textoNotas_, outside the widgets, so a rebuild
 * does not lose them.
 */
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/leads.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "correo.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/avatar.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/facturacion.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "dia_corto.h"

namespace {

const QColor kVerdeCliente(0x22, 0xC5, 0x5E);
const QColor kAmbarCliente(0xB4, 0x53, 0x09);

// A card that holds a title, an optional line of pieces under it and an optional text at the end.
Tocable* tarjetaDeCliente(const QString& nombre, const QString& titulo, const QList<QWidget*>& linea,
                          std::function<void()> alTocar, const QString& alFinal = {}, QWidget* delante = nullptr)
{
    // Read before the move on the next line: a moved-from std::function may or may not still hold
    // something, so testing alTocar later could give the wrong answer about the chevron.
    const bool conAccion = static_cast<bool>(alTocar);
    auto* t = new Tocable(std::move(alTocar));
    t->setObjectName(nombre);
    ponerClase(t, "tarjeta");
    auto* capas = new FilaPartible(t);
    capas->setContentsMargins(14, 12, 12, 12);
    capas->setSpacing(12);
    if (delante)
        capas->addWidget(delante, 0, Qt::AlignVCenter);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    QLabel* arriba = equipo::rotulo(titulo, false, 15, QFont::Bold);
    arriba->setObjectName(QStringLiteral("titulo"));
    col->addWidget(arriba);
    // The list may hold null entries, as when a project has no line to show. One real widget is
    // enough to add the row; with only nulls, or an empty list, the title stands alone.
    bool hayLinea = false;
    for (QWidget* w : linea)
        hayLinea = hayLinea || w;
    if (hayLinea)
        col->addWidget(equipo::enLinea(linea));
    capas->addLayout(col, 1);
    if (!alFinal.isEmpty()) {
        QLabel* fin = equipo::rotulo(alFinal, false, 12);
        fin->setWordWrap(false);
        ponerClase(fin, "secundario");
        capas->addWidget(fin, 0, Qt::AlignVCenter);
    }
    // The chevron marks the card as one that opens something, so a card without an action goes
    // without it.
    if (conAccion)
        capas->addWidget(equipo::chevron(t), 0, Qt::AlignVCenter);
    return t;
}

// `nuestro` is true for a fixed text written in this code and false for text that comes from the
// server or has already been through t().
QLabel* pequenoCliente(const QString& texto, bool nuestro = false)
{
    QLabel* l = equipo::rotulo(texto, nuestro, 13);
    ponerClase(l, "secundario");
    return l;
}

// The name may come under either of two keys: `nombre` wins whenever it reads as text, and `name`
// is used only when it does not.
QString nombrePersona(const Json& p)
{
    if (auto n = json::textoSi(p, "nombre"))
        return *n;
    return json::texto(p, "name");
}

} // namespace

// The number is cleaned before it goes behind the scheme, so the link does not carry it just as
// the team typed it.
QString enlaceTelefono(const QString& telefono)
{
    return QStringLiteral("tel:") + equipo::telefonoLimpio(telefono);
}

// Picks where a project's card leads; the first match wins. A numeric `servicio_id` beats
// everything, then a non-null `codigo` together with a numeric `id`, then `ficha_url`, and
// otherwise nothing. With servicio_id 7 and a `ficha_url` the result is Servicio 7 and the link is
// ignored; with `codigo` but no numeric `id` the choice falls through to the link.
DestinoProyecto destinoProyecto(const Json& p)
{
    if (const Json& s = json::en(p, "servicio_id"); s.is_number_integer() || s.is_number_unsigned())
        return {DestinoProyecto::Tipo::Servicio, json::entero(s).value_or(0), {}};
    if (const Json& id = json::en(p, "id"); !json::en(p, "codigo").is_null() && (id.is_number_integer() || id.is_number_unsigned()))
        return {DestinoProyecto::Tipo::Codigo, json::entero(id).value_or(0), {}};
    if (const std::optional<QString> ficha = json::textoSi(p, "ficha_url"))
        return {DestinoProyecto::Tipo::Enlace, 0, *ficha};
    return {};
}

// Joins the project's address and a note on what backs it. A service adds no note, so a project
// with a service and no `url` gives an empty string, and proyectos then leaves the line out. With
// url "ejemplo.es" and no service or code it reads "ejemplo.es · Sin servicio". The switch reuses
// destinoProyecto, so the text and the tap agree on the kind.
QString lineaProyecto(const Json& p)
{
    QStringList partes;
    if (const std::optional<QString> url = json::textoSi(p, "url"))
        partes << *url;
    switch (destinoProyecto(p).tipo) {
    case DestinoProyecto::Tipo::Servicio:
        break;
    case DestinoProyecto::Tipo::Codigo: {
        // The code page is the client's work too: it says so rather than naming a service it lacks.
        const QString repo = json::texto(json::mapa(p, "codigo"), "repo");
        partes << (repo.isEmpty() ? t(QStringLiteral("Código")) : t(QStringLiteral("Código · {}"), {repo}));
        break;
    }
    case DestinoProyecto::Tipo::Enlace:
    // A project with only an external link has no service either, so both kinds share the same
    // words.
    case DestinoProyecto::Tipo::Nada:
        partes << t(QStringLiteral("Sin servicio"));
        break;
    }
    return partes.join(QStringLiteral(" · "));
}

// The people to remind that they have not come in yet: active client users, not examples, with no
// last access. Without `guia_invitacion` in the reply the result is an empty array, whoever is
// listed, and pendientes then draws no cards. The entries are copies, so they do not depend on the
// reply staying alive.
Json pendientesDeInvitar(const Json& cliente)
{
    Json r = Json::array();
    if (json::en(cliente, "guia_invitacion").is_null())
        return r;
    for (const Json& p : json::lista(cliente, "personas"))
        if (p.is_object() && json::verdad(p, "cliente") && json::verdad(p, "activo") && !json::verdad(p, "ejemplo") &&
            json::en(p, "ultimo_acceso").is_null())
            r.push_back(p);
    return r;
}

// Wider than pendientesDeInvitar: it asks only for an active person who is not an example, so
// someone who has already come in, or who lacks the `cliente` mark, still qualifies. Anything that
// is not an array gives an empty array.
Json candidatosInvitacion(const Json& personas)
{
    Json r = Json::array();
    if (!personas.is_array())
        return r;
    for (const Json& p : personas)
        if (p.is_object() && json::verdad(p, "activo") && !json::verdad(p, "ejemplo"))
            r.push_back(p);
    return r;
}

ClientePagina::ClientePagina(Api* api, qint64 id, bool dinero, bool jefe, QWidget* padre)
    : Pagina(QStringLiteral("Cliente"), padre), api_(api), id_(id), dinero_(dinero), jefe_(jefe)
{
    setObjectName(QStringLiteral("ClientePagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    Api* a = api;
    // The fetch captures the Api pointer and the id by value and needs nothing from the page; only
    // the builder uses `this`. The loader is created under the page's own content, so it belongs
    // to the same widget tree.
    cargador_ = new Cargador([a, id] { return equipo::cliente(*a, id); },
                             [this](Cargador*, const Json& c) { return construir(c); }, contenido());
    capas->addWidget(cargador_);
}

QCoro::Task<> ClientePagina::recargar()
{
    // The loader is held through a guarded pointer: if it has already been destroyed there is
    // nothing to reload and the coroutine ends at once.
    QPointer<Cargador> c = cargador_;
    if (!c)
        co_return;
    auto carga = c->recargar();
    co_await carga;
}

QWidget* ClientePagina::construir(const Json& c)
{
    // Kept before any section is built, because the charge and business buttons read cliente_ when
    // they are clicked, not when they are made. After each reload they therefore work with the
    // newest reply.
    cliente_ = c;
    Lista* lista = equipo::columnaDePagina(QStringLiteral("lista-cliente"));
    lista->anadir(cabecera(c));
    pendientes(lista, c);
    lista->anadir(cifras(c));
    proyectos(lista, c);
    servicios(lista, c);
    peticiones(lista, c);
    pagos(lista, c);
    falta(lista, c);
    // The billing card appears only when the reply brings an object here; a null or any other kind
    // leaves out both the title and the card.
    if (const Json& f = json::en(c, "facturacion"); f.is_object()) {
        lista->anadir(new Titulo(QStringLiteral("Datos de facturación")));
        // The card keeps this callback, so it holds a guarded pointer and not a bare `this`: if
        // the page has gone by the time it is called, nothing is reloaded.
        QPointer<ClientePagina> vivo(this);
        auto* tf = new TarjetaFacturacion(api_, equipo::rutaCliente(id_) + QStringLiteral("/facturacion"), f,
                                          [vivo]() -> QCoro::Task<> {
                                              if (vivo) {
                                                  auto r = vivo->recargar();
                                                  co_await r;
                                              }
                                          },
                                          json::verdad(c, "puede_facturacion"), true);
        tf->setObjectName(QStringLiteral("facturacion"));
        lista->anadir(tf);
    }
    personas(lista, c);
    // The same flag governs the invite and business buttons in cabecera, so without it the whole
    // notes section is missing too.
    if (json::verdad(c, "puede_notas"))
        lista->anadir(notas(c));
    return lista;
}

QWidget* ClientePagina::cabecera(const Json& c)
{
    QVBoxLayout* col = nullptr;
    QFrame* caja = equipo::tarjeta(QStringLiteral("cabecera"), col);
    QLabel* nombre = equipo::rotulo(json::texto(c, "nombre"), false, 22, QFont::ExtraBold);
    nombre->setObjectName(QStringLiteral("nombre"));
    col->addWidget(nombre);
    const Json& contacto = json::mapa(c, "contacto");
    if (auto persona = json::textoSi(contacto, "persona"))
        col->addWidget(equipo::rotulo(*persona, false));
    if (auto nif = json::textoSi(c, "nif")) {
        auto* l = new Texto;
        l->ponerTexto(QStringLiteral("NIF {}"), {*nif});
        ponerClase(l, "pequeno");
        col->addWidget(l);
    }
    if (json::verdad(contacto, "ejemplo"))
        col->addWidget(equipo::enLinea({new EstadoChip(QStringLiteral("pendiente"), t(QStringLiteral("Cuenta de ejemplo")))}));

    // Filled in the order the buttons are shown: ways to contact the client first, then the team's
    // actions. If no condition holds, the list stays empty and the row and its spacing are
    // skipped.
    QList<QWidget*> botones;
    const auto conEnlace = [this](const QString& nombre, const QString& texto, const QString& icono, const QString& enlace) {
        QPushButton* b = equipo::boton(nombre, texto, icono, "contorno");
        connect(b, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
        return b;
    };
    // Mail has its own helper because it opens through correoAbierto, while the phone and chat
    // buttons go through abrirEnlace.
    const auto conCorreo = [this](const QString& enlace) {
        QPushButton* b = equipo::boton(QStringLiteral("correo"), QStringLiteral("Correo"), QStringLiteral("mail"), "contorno");
        connect(b, &QPushButton::clicked, this, [this, enlace] { lanzar(correoAbierto(this, enlace)); });
        return b;
    };
    if (auto tel = json::textoSi(contacto, "telefono"))
        botones << conEnlace(QStringLiteral("llamar"), QStringLiteral("Llamar"), QStringLiteral("phone"), enlaceTelefono(*tel));
    if (auto wa = json::textoSi(contacto, "whatsapp"))
        botones << conEnlace(QStringLiteral("whatsapp"), QStringLiteral("WhatsApp"), QStringLiteral("chat"), *wa);
    if (auto email = json::textoSi(contacto, "email"))
        botones << conCorreo(enlaceCorreo(*email));
    // `botones` is captured by reference, which holds because this helper runs only while cabecera
    // is running. The click handler keeps just `accion`, so an action passed in must not refer to
    // cabecera's locals.
    const auto conAccion = [this, &botones](const QString& nombre, const QString& texto, const QString& icono, const char* clase,
                                            std::function<void()> accion) {
        QPushButton* b = equipo::boton(nombre, texto, icono, clase);
        connect(b, &QPushButton::clicked, this, std::move(accion));
        botones << b;
    };
    // Writing is offered only when the client has at least one service.
    if (!json::lista(c, "servicios").empty())
        conAccion(QStringLiteral("escribir"), QStringLiteral("Escribir al cliente"), QStringLiteral("edit"), nullptr,
                  [this] { lanzar(escribir()); });
    if (dinero_) {
        conAccion(QStringLiteral("cobrar"), QStringLiteral("Cobrar"), QStringLiteral("qr_code"), "tonal", [this] {
            // A copy is taken so that `_guardado` can be removed from what the charge page
            // receives while cliente_ keeps it. The page reloads afterwards, since the last
            // argument of abrir is true, and the figures and payments can then show a new charge.
            Json cliente = cliente_;
            cliente.erase("_guardado");
            lanzar(abrir(QStringLiteral("CobrarPagina"), Json{{"cliente", cliente}}, true));
        });
        conAccion(QStringLiteral("presupuesto"), QStringLiteral("Presupuesto"), QStringLiteral("request_quote"), "contorno",
                  [this] { lanzar(presupuestar()); });
    }
    const bool notas = json::verdad(c, "puede_notas");
    // No person is chosen yet from here, hence the empty optional; the button on a pending
    // person's card calls the same method with that person's id.
    if (notas)
        conAccion(QStringLiteral("invitar"), QStringLiteral("Invitar"), QStringLiteral("qr_code"), "contorno",
                  [this] { lanzar(invitar(std::nullopt)); });
    // Needs both the boss role and at least one person in the list, as the panel is seen through
    // one of the client's people.
    if (jefe_ && !json::lista(c, "personas").empty())
        conAccion(QStringLiteral("ver-panel"), QStringLiteral("Ver su panel"), QStringLiteral("visibility"), "contorno",
                  [this] { lanzar(verComo()); });
    if (notas)
        conAccion(QStringLiteral("su-negocio"), QStringLiteral("Su negocio"), QStringLiteral("storefront"), "contorno", [this] {
            // Opened without a reload on return: the last argument is false, so this page keeps
            // what it already shows.
            lanzar(abrir(QStringLiteral("NegocioPagina"), Json{{"cuenta", id_}, {"titulo", json::s(json::texto(cliente_, "nombre"))}},
                         false));
        });
    if (!botones.isEmpty()) {
        col->addSpacing(6);
        col->addWidget(equipo::enLinea(botones, 8));
    }
    return caja;
}

void ClientePagina::pendientes(Lista* columna, const Json& c)
{
    // One card for each person still to come in. The reply's `invitacion` decides both texts: when
    // it is an object, the card gives the date it was sent and the button says "Reenviar";
    // otherwise it says the invitation is unsent and the button says "Invitar".
    for (const Json& p : pendientesDeInvitar(c)) {
        const std::optional<qint64> pid = json::entero(p, "id");
        QVBoxLayout* dentro = nullptr;
        // Inside this loop `t` is the frame and hides the translating function of the same name,
        // so texts here go through Texto, which translates by itself. A call to t() in this scope
        // would not compile.
        QFrame* t = equipo::tarjeta(QStringLiteral("pendiente-") + QString::number(pid.value_or(0)), dentro,
                                    temaActual().primario);
        auto* fila = new FilaPartible;
        fila->setSpacing(12);
        fila->addWidget(new IconoVista(QStringLiteral("mail"), 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, t));
        auto* textos = new QVBoxLayout;
        auto* nombre = new Literal(nombrePersona(p));
        nombre->setFont(fuenteTema(15, QFont::DemiBold));
        textos->addWidget(nombre);
        const Json& inv = json::en(p, "invitacion");
        auto* sub = new Texto;
        if (inv.is_object())
            sub->ponerTexto(QStringLiteral("Aún no ha entrado · invitación enviada el {}"),
                            {fechaCorta(json::textoSi(inv, "enviada_at"))});
        else
            sub->ponerTexto(QStringLiteral("Aún no ha entrado · invitación sin enviar"));
        sub->setWordWrap(true);
        ponerClase(sub, "secundario");
        textos->addWidget(sub);
        fila->addLayout(textos, 1);
        QPushButton* b = equipo::boton(QStringLiteral("reinvitar-") + QString::number(pid.value_or(0)),
                                       inv.is_object() ? QStringLiteral("Reenviar") : QStringLiteral("Invitar"), QStringLiteral("send"));
        connect(b, &QPushButton::clicked, this, [this, pid] { lanzar(invitar(pid)); });
        fila->addWidget(b, 0, Qt::AlignVCenter);
        dentro->addLayout(fila);
        columna->anadir(t);
    }
}

QWidget* ClientePagina::cifras(const Json& c)
{
    // A grid, not a row: narrow, the tiles go two a line and each figure keeps its size whole instead of
    // shrinking to fit a third of the width.
    auto* caja = new Rejilla;
    caja->setObjectName(QStringLiteral("cifras"));
    if (dinero_) {
        // A missing amount counts as 0. The amber shows only above zero: 120.50 pending is
        // coloured, while 0 keeps the normal ink so that a settled client does not stand out.
        const double pendiente = json::numero(c, "pendiente").value_or(0);
        caja->anadir(new Cifra(QStringLiteral("Cobrado"), euros(json::numero(c, "cobrado").value_or(0)), {}, kVerdeCliente));
        caja->anadir(new Cifra(QStringLiteral("Pendiente"), euros(pendiente), {},
                               pendiente > 0 ? std::optional<QColor>(kAmbarCliente) : std::nullopt));
    }
    caja->anadir(new Cifra(QStringLiteral("Peticiones"), QString::number(json::entero(c, "abiertas").value_or(0))));
    return caja;
}

void ClientePagina::proyectos(Lista* columna, const Json& c)
{
    const Json& lista = json::lista(c, "proyectos");
    if (lista.empty())
        return;
    columna->anadir(new Titulo(QStringLiteral("Proyectos")));
    int n = 0;
    for (const Json& p : lista) {
        const DestinoProyecto d = destinoProyecto(p);
        // Stays empty for a project that leads nowhere, and tarjetaDeCliente then makes a card
        // with no chevron. The other kinds copy the id or link into the lambda, because `d` is
        // gone when the loop moves on.
        std::function<void()> tocar;
        switch (d.tipo) {
        case DestinoProyecto::Tipo::Servicio:
            tocar = [this, id = d.id] { lanzar(abrirServicio(id)); };
            break;
        case DestinoProyecto::Tipo::Codigo:
            tocar = [this, id = d.id] { lanzar(abrir(QStringLiteral("CodigoPagina"), Json{{"id", id}}, false)); };
            break;
        case DestinoProyecto::Tipo::Enlace:
            tocar = [this, e = d.enlace] { lanzar(abrirEnlace(this, e)); };
            break;
        case DestinoProyecto::Tipo::Nada:
            break;
        }
        QLabel* linea = nullptr;
        if (const QString sub = lineaProyecto(p); !sub.isEmpty()) {
            linea = pequenoCliente(sub);
            // Keeps the line to a single row: the small minimum width lets the card shrink below
            // the text's own width, and the text is cut once, here, to at most 480 pixels with an
            // ellipsis. It is not measured again when the window changes size.
            linea->setWordWrap(false);
            linea->setMinimumWidth(10);
            linea->setText(linea->fontMetrics().elidedText(linea->text(), Qt::ElideRight, 480));
        }
        auto* foto = new Miniatura(json::textoSi(p, "imagen"), 56, 42, QStringLiteral("language"));
        columna->anadir(tarjetaDeCliente(QStringLiteral("proyecto-%1").arg(n++), json::texto(p, "titulo"), {linea}, tocar, {}, foto));
    }
}

void ClientePagina::servicios(Lista* columna, const Json& c)
{
    // The title goes in before the empty check, unlike in the other lists: a client without
    // services still gets the section, with a card that says so.
    columna->anadir(new Titulo(QStringLiteral("Servicios")));
    const Json& lista = json::lista(c, "servicios");
    if (lista.empty()) {
        QVBoxLayout* dentro = nullptr;
        QFrame* t = equipo::tarjeta(QStringLiteral("sin-servicios"), dentro);
        dentro->addWidget(equipo::rotulo(QStringLiteral("Sin servicios."), true));
        columna->anadir(t);
        return;
    }
    for (const Json& s : lista) {
        const std::optional<qint64> sid = json::entero(s, "id");
        QList<QWidget*> linea{new EstadoChip(json::textoSi(s, "estado"), json::texto(s, "estado_texto"))};
        // The price needs both the money permission and a numeric value. A price of 20 with
        // "mensual" reads as the amount followed by "/ mes", and with "anual" by "/ año"; any
        // other period shows the bare amount.
        if (dinero_ && json::numero(s, "precio")) {
            const QString periodo = json::texto(s, "periodicidad");
            const QString precio = euros(json::en(s, "precio"));
            auto* l = new Texto;
            if (periodo == QLatin1String("mensual"))
                l->ponerTexto(QStringLiteral("{} / mes"), {precio});
            else if (periodo == QLatin1String("anual"))
                l->ponerTexto(QStringLiteral("{} / año"), {precio});
            else {
                // A bare amount is not a phrase to look up, so translation is switched off before
                // the text is set.
                l->ponerTraducir(false);
                l->ponerTexto(precio);
            }
            l->setObjectName(QStringLiteral("precio"));
            linea << l;
        }
        if (dinero_ && json::verdad(s, "cobro_sin_activar"))
            linea << new EstadoChip(QStringLiteral("pendiente"), t(QStringLiteral("Cobro sin activar")));
        columna->anadir(tarjetaDeCliente(QStringLiteral("servicio-%1").arg(sid.value_or(0)), json::texto(s, "nombre"), linea,
                                        [this, sid] {
                                            // The id is checked at the tap and not while building,
                                            // so a service without a readable id is still listed;
                                            // when idOAviso gives no id, nothing is opened.
                                            if (const std::optional<qint64> i = idOAviso(this, sid))
                                                lanzar(abrirServicio(*i));
                                        }));
    }
}

void ClientePagina::peticiones(Lista* columna, const Json& c)
{
    const Json& lista = json::lista(c, "peticiones");
    if (lista.empty())
        return;
    columna->anadir(new Titulo(QStringLiteral("Peticiones abiertas")));
    for (const Json& p : lista) {
        const std::optional<qint64> pid = json::entero(p, "id");
        QList<QWidget*> linea{new EstadoChip(json::textoSi(p, "estado"), json::texto(p, "estado_texto"))};
        if (json::verdad(p, "requiere_humano"))
            linea << new EstadoChip(QStringLiteral("rechazada"), t(QStringLiteral("Necesita a una persona")));
        columna->anadir(tarjetaDeCliente(QStringLiteral("peticion-%1").arg(pid.value_or(0)), json::texto(p, "titulo"), linea,
                                        [this, pid] {
                                            // Opened in its team form and with a reload on return,
                                            // so that a request changed or closed there is up to
                                            // date in this list.
                                            if (const std::optional<qint64> i = idOAviso(this, pid))
                                                lanzar(abrir(QStringLiteral("PeticionPagina"), Json{{"id", *i}, {"equipo", true}}, true));
                                        },
                                        fechaCorta(json::textoSi(p, "fecha"))));
    }
}

// The planned mark is tested first and wins over the state: a payment with `previsto` true and
// estado "pagado" reads "Previsto". A missing or unknown state falls to the last line and reads
// "Pendiente".
QString estadoPagoFicha(const Json& pago)
{
    // A planned payment is not asked for yet, whatever its state says: the client's page calls it so too.
    if (json::verdad(pago, "previsto"))
        return t(QStringLiteral("Previsto"));
    const QString estado = json::texto(pago, "estado");
    if (estado == QLatin1String("pagado"))
        return t(QStringLiteral("Pagado · {}"), {soloDia(json::textoSi(pago, "fecha"))});
    // What the figure "Pendiente" above counts; the rest is named as the payments page names it.
    if (estado == QLatin1String("fallido"))
        return t(QStringLiteral("Rechazado"));
    if (estado == QLatin1String("reembolsado"))
        return t(QStringLiteral("Devuelto"));
    if (estado == QLatin1String("anulado"))
        return t(QStringLiteral("Anulado"));
    return t(QStringLiteral("Pendiente"));
}

void ClientePagina::pagos(Lista* columna, const Json& c)
{
    const Json& lista = json::lista(c, "pagos");
    if (lista.empty())
        return;
    columna->anadir(new Titulo(QStringLiteral("Últimos pagos")));
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& p : lista) {
        const QString sub = estadoPagoFicha(p);
        QLabel* importe = equipo::rotulo(euros(json::en(p, "importe")), false, 15, QFont::Bold);
        importe->setWordWrap(false);
        // Rows are named by their place in the list, from pago-0 up, so a name may point to
        // another payment after a reload.
        filas << equipo::fila(QStringLiteral("pago-%1").arg(n++), {}, json::texto(p, "nombre"), sub, {}, importe);
    }
    columna->anadir(tarjetaConFilas(QStringLiteral("pagos"), filas, 6));
}

void ClientePagina::falta(Lista* columna, const Json& c)
{
    const Json& f = json::en(c, "falta");
    // The card exists only while something is left on the client's side: a missing, non-numeric or
    // zero `del_cliente` draws nothing.
    if (!f.is_object() || json::numero(f, "del_cliente").value_or(0) <= 0)
        return;
    QVBoxLayout* dentro = nullptr;
    QFrame* t = equipo::tarjeta(QStringLiteral("falta"), dentro);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(new IconoVista(QStringLiteral("checklist"), 24, [](const QWidget* w) { return tinta(w, kAmbarCliente); }, t), 0,
                    Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* titulo = new Texto;
    titulo->ponerTexto(QStringLiteral("Le faltan {} cosa(s) por su parte"), {json::texto(f, "del_cliente")});
    titulo->setFont(fuenteTema(15, QFont::Bold));
    titulo->setWordWrap(true);
    textos->addWidget(titulo);
    // One flag decides two things: when asking is allowed, the card explains what the client will
    // receive and gets the button; when it is not, the server's `motivo` takes the place of the
    // explanation and there is no button.
    const bool puede = json::verdad(f, "puede_pedir");
    textos->addWidget(puede ? pequenoCliente(QStringLiteral("Le llega un correo y un aviso con todo."), true)
                            : pequenoCliente(json::texto(f, "motivo")));
    fila->addLayout(textos, 1);
    dentro->addLayout(fila);
    if (puede) {
        auto* b = new BotonEspera(QStringLiteral("Pedírselo"), [this] { return pedirLoQueFalta(); }, {.contorno = true});
        b->setObjectName(QStringLiteral("pedirselo"));
        dentro->addWidget(b, 0, Qt::AlignRight);
    }
    columna->anadir(t);
}

void ClientePagina::personas(Lista* columna, const Json& c)
{
    const Json& lista = json::lista(c, "personas");
    if (lista.empty())
        return;
    columna->anadir(new Titulo(QStringLiteral("Personas con acceso")));
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& p : lista) {
        // The pieces are joined with " · " under the name. Someone with an email, no access and an
        // invitation reads "email · nunca ha entrado · invitación enviada el" and the date. Once
        // there is an access date the invitation is left out, as it no longer matters.
        QStringList piezas;
        if (auto e = json::textoSi(p, "email"))
            piezas << *e;
        if (json::verdad(p, "ejemplo"))
            piezas << t(QStringLiteral("usuario de ejemplo"));
        const std::optional<QString> acceso = json::textoSi(p, "ultimo_acceso");
        if (acceso)
            piezas << t(QStringLiteral("último acceso {}"), {fechaCorta(acceso)});
        else
            piezas << t(QStringLiteral("nunca ha entrado"));
        if (!acceso && json::en(p, "invitacion").is_object())
            piezas << t(QStringLiteral("invitación enviada el {}"), {fechaCorta(json::textoSi(json::mapa(p, "invitacion"), "enviada_at"))});
        filas << equipo::fila(QStringLiteral("persona-%1").arg(n++), QStringLiteral("person"), nombrePersona(p),
                              piezas.join(QStringLiteral(" · ")));
    }
    columna->anadir(tarjetaConFilas(QStringLiteral("personas"), filas, 6));
}

QWidget* ClientePagina::notas(const Json& c)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("notas"));
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new Titulo(QStringLiteral("Notas internas"));
    col->addWidget(titulo);
    auto* campo = new QPlainTextEdit(caja);
    campo->setObjectName(QStringLiteral("campo-notas"));
    campo->setPlaceholderText(t(QStringLiteral("Solo las ve el equipo: acuerdos, cómo prefiere que le hablen…")));
    // The section's title names the notes.
    ponerEtiqueta(campo, titulo->findChild<QLabel*>());
    campo->setTabChangesFocus(true);
    // The server's notes are taken only the first time. On later rebuilds textoNotas_ already has
    // a value, even if it is an empty text, and what was typed wins over what the reply brings.
    // Without this, a reload started by another action would wipe unsaved notes.
    if (!textoNotas_)
        textoNotas_ = json::texto(c, "notas");
    // Filled before textChanged is connected, so only later edits reach textoNotas_, not this
    // first fill.
    campo->setPlainText(*textoNotas_);
    medirLineas(campo, 2, 6);
    connect(campo, &QPlainTextEdit::textChanged, this, [this, campo] { textoNotas_ = campo->toPlainText(); });
    campoNotas_ = campo;
    col->addWidget(campo);
    auto* b = new BotonEspera(QStringLiteral("Guardar notas"), [this] { return guardarNotas(); }, {.tonal = true});
    b->setObjectName(QStringLiteral("guardar-notas"));
    col->addWidget(b, 0, Qt::AlignRight);
    return caja;
}

// Opens another page and, when asked, reloads this one after the wait. The name and arguments are
// taken by value because a coroutine's reference parameters could dangle once it is suspended.
// After the wait the order of the test matters: `vivo` comes first, since montada(this) must not
// run on a page that has been destroyed.
QCoro::Task<> ClientePagina::abrir(QString nombre, Json args, bool recargarAlVolver)
{
    QPointer<ClientePagina> vivo(this);
    if (!api_)
        co_return;
    auto ida = ir(this, crearPagina(nombre, api_, equipo::usuarioDe(api_), args));
    co_await ida;
    if (!vivo || !recargarAlVolver || !montada(this))
        co_return;
    auto r = recargar();
    co_await r;
}

QCoro::Task<> ClientePagina::abrirServicio(qint64 servicio)
{
    auto ida = abrir(QStringLiteral("ServicioPagina"), Json{{"id", servicio}, {"equipo", true}}, true);
    co_await ida;
}

QCoro::Task<> ClientePagina::pedirLoQueFalta()
{
    QPointer<ClientePagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = equipo::pedirLoQueFalta(*api_, id_);
    const std::optional<Json> r = co_await intentar(this, std::move(envio));
    // An empty result means the request gave nothing to report, so there is neither a notice nor a
    // reload.
    if (!vivo || !r || !montada(this))
        co_return;
    const std::optional<QString> mensaje = json::textoSi(*r, "message");
    // The server's message is passed as an argument to "{}" and not as the text itself, so braces
    // or words in it are not treated as a template. A missing or empty message gives the fixed
    // notice.
    if (mensaje && !mensaje->isEmpty())
        avisar(this, QStringLiteral("{}"), {*mensaje});
    else
        avisar(this, QStringLiteral("Pedido."));
    // The reload fetches the client again, so the card of missing things follows what the server
    // now says, including whether asking is still allowed.
    auto carga = recargar();
    co_await carga;
}

QCoro::Task<> ClientePagina::guardarNotas()
{
    QPointer<ClientePagina> vivo(this);
    // One save at a time: a second call while the first is waiting returns without sending. The
    // flag is set before the first wait, so no other call can slip in between the test and the
    // mark.
    if (!api_ || guardandoNotas_)
        co_return;
    guardandoNotas_ = true;
    // Exactly as typed: the team's notes keep their blanks.
    auto envio = api_->guardarNotas(id_, textoNotas_.value_or(QString()));
    // Catching here lets the code go on to clear the flag after a failure as well; if the
    // exception left the coroutine, guardandoNotas_ would stay true and block later saves. The
    // notice is given inside the handler because std::current_exception is empty outside it.
    try {
        co_await envio;
        if (vivo && montada(this))
            avisar(this, QStringLiteral("Notas guardadas."));
    } catch (...) {
        if (vivo && montada(this))
            avisar(this, std::current_exception());
    }
    // The flag belongs to the page, so it is cleared only if the page still exists. It does not
    // need to be on screen, unlike for the notices.
    if (vivo)
        guardandoNotas_ = false;
}

namespace {

// Lets the page be opened by name with the client's `id`. Whether money is shown comes from the
// `dinero` argument of whoever opens it, while the boss role comes from the user: the one passed
// in if it is a non-empty object, otherwise the one known to the Api.
const RegistroPagina registroClienteEquipo(QStringLiteral("ClientePagina"), "id", [](Api* api, const Json& usuario, const Json& args, qint64 id) -> Pagina* {
    const Json& quien = usuario.is_object() && !usuario.empty() ? usuario : equipo::usuarioDe(api);
    return new ClientePagina(api, id, json::verdad(args, "dinero"),
                             json::texto(quien, "rol") == QLatin1String("jefe"));
});

} // namespace
