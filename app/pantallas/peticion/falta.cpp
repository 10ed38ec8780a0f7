/*
 * Shows what is still pending for each client and lets the team ask for it, fill it in or accept
 * billing data that was found. The page is drawn from one server answer: a heading, the billing
 * proposals, a button to ask everyone, and a card for each client with its services. The actions
 * that write go through escribir(), which reports the result and reloads. Pages opened from a card
 * go through _ir(), which reloads on return. The reload fetches the data again, so no card is
 * corrected in place.
 */
#include "pantallas/peticion/falta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "contado.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/peticion_piezas.h"
#include "pantallas/peticion/servidor_falta.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/boton_lineas.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "dia_corto.h"

// Keeps only digits and plus signs, so "(12) 34-5" gives "tel:12345". Text with neither gives an
// empty string, which accionesCliente takes as "no call button".
QString enlaceLlamar(const QString& telefono)
{
    QString numero;
    for (const QChar c : telefono)
        if (c.isDigit() || c == QLatin1Char('+'))
            numero += c;
    return numero.isEmpty() ? QString() : QStringLiteral("tel:") + numero;
}

// Turns a count into text for a template. A missing or non-numeric value reads as "0", and a whole
// number prints without decimals.
QString cuentaFalta(const Json& entrada, std::string_view clave)
{
    return QString::number(json::numero(entrada, clave).value_or(0));
}

namespace {

// Holds a guarded pointer because the load may start after the Api is gone; it then fails with an
// ApiError instead of using a null pointer.
QCoro::Task<Json> cargarFalta(QPointer<Api> api)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    auto carga = peticion::loQueFalta(*api);
    co_return co_await carga;
}



QLabel* negritaFalta(const QString& texto)
{
    auto* l = piezas_peticion::parrafo(new Literal(texto));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Tells whether a list has entries; used for the page's blocks and for the groups of a service.
bool hayFalta(const Json& d, std::string_view clave) { return !json::lista(d, clave).empty(); }

// Joins the titles of one group on a single line, such as "Logo · Textos". The local `t` hides the
// translation function of that name, so the titles are joined as the server sent them.
QString titulosFalta(const Json& servicio, std::string_view clave)
{
    QStringList t;
    for (const Json& e : json::lista(servicio, clave))
        t << json::texto(e, "titulo");
    return t.join(QStringLiteral(" · "));
}

} // namespace

FaltaPagina::FaltaPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Lo que falta"), padre), api_(api)
{
    setObjectName(QStringLiteral("FaltaPagina"));
    nuevoCargador();
}

// Shared by the constructor and recargar(), so the first load and later ones are set up
// identically.
void FaltaPagina::nuevoCargador()
{
    // The loading function captures this guarded copy, not the page, and cargarFalta checks it
    // when it runs.
    QPointer<Api> a(api_);
    cargador_ = new Cargador([a] { return cargarFalta(a); }, [this](Cargador*, const Json& datos) { return construir(datos); });
    ponerContenido(cargador_);
}

// Starts again with a new loader instead of refreshing the current one, and raises `vez_` by one
// each time.
void FaltaPagina::recargar()
{
    ++vez_;
    nuevoCargador();
}

// Turns the server's answer into the page. With neither clients nor proposals it returns a single
// "all done" notice in place of the list.
QWidget* FaltaPagina::construir(const Json& d)
{
    if (!hayFalta(d, "clientes") && !hayFalta(d, "propuestas")) {
        auto* vacio = new Vacio(QStringLiteral("Todo listo: ningún servicio tiene nada pendiente."), QStringLiteral("done"));
        vacio->setObjectName(QStringLiteral("falta-vacio"));
        return vacio;
    }
    // This permission decides whether proposals are shown, and it is passed down to the client
    // cards for their billing button and for the page their name opens.
    const bool facturacion = json::verdad(d, "puede_facturacion");
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("falta"));
    lista->anadir(cabecera(d));
    if (hayFalta(d, "propuestas") && facturacion)
        lista->anadir(_propuestas(d));
    // Counts the clients that can be asked right now, not those listed: with three clients of
    // which two have `puede_pedir`, the button says (2). At zero there is no button.
    int pedibles = 0;
    for (const Json& c : json::lista(d, "clientes"))
        pedibles += json::verdad(c, "puede_pedir") ? 1 : 0;
    if (pedibles > 0) {
        // The number goes along only for the confirmation question; the request itself names no
        // clients.
        auto* todos = new BotonEspera(t(QStringLiteral("Pedírselo a todos ({})"), {QString::number(pedibles)}),
                                      [this, pedibles] { return _pedirATodos(pedibles); });
        todos->setObjectName(QStringLiteral("falta-pedir-todos"));
        lista->anadir(todos);
    }
    for (const Json& c : json::lista(d, "clientes"))
        lista->anadir(tarjetaCliente(c, facturacion));
    return lista;
}

// Builds the introduction and the button that fills in what can be completed automatically.
QWidget* FaltaPagina::cabecera(const Json& d)
{
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    auto* intro = new Texto;
    intro->setObjectName(QStringLiteral("falta-intro"));
    // The waiting time comes from the server, with 3 days as the default when it is absent. The
    // text form also picks between "día" and "días".
    const QString dias = QString::number(json::numero(d, "espera_dias").value_or(3));
    intro->ponerTexto(
        esUno(dias) ? QStringLiteral("Lo que tiene que hacer cada cliente (se lo puedes pedir con un toque, como mucho cada {} día), lo nuestro y lo que se hace solo.")
                    : QStringLiteral("Lo que tiene que hacer cada cliente (se lo puedes pedir con un toque, como mucho cada {} días), lo nuestro y lo que se hace solo."),
        {dias});
    columna->addWidget(piezas_peticion::parrafo(intro));
    auto* rellenar = new BotonEspera(QStringLiteral("Rellenar lo que se pueda"), [this] { return _autocompletar(); });
    rellenar->setObjectName(QStringLiteral("falta-rellenar"));
    ponerClase(rellenar, "texto");
    columna->addWidget(rellenar, 0, Qt::AlignLeft);
    return caja;
}

// Lists the billing data found for clients, one card each. construir() calls it only with
// proposals present and the billing permission.
QWidget* FaltaPagina::_propuestas(const Json& d)
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("falta-propuestas"));
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(new Titulo(QStringLiteral("Datos de facturación encontrados")));
    columna->addWidget(piezas_peticion::parrafo(
        new Texto(QStringLiteral("Sacados del aviso legal de su web. Revísalos: al ponerlos solo se rellena lo que está vacío."))));
    const Json& propuestas = json::lista(d, "propuestas");
    // With a single proposal its own card is enough, so the button for the whole set needs at
    // least two.
    if (propuestas.size() > 1) {
        // An empty optional stands for "every proposal" in _propuesta, which is why no account is
        // given here.
        auto* todas = new BotonEspera(t(QStringLiteral("Ponerlos todos ({})"), {QString::number(propuestas.size())}),
                                      [this] { return _propuesta(std::nullopt, true); });
        todas->setObjectName(QStringLiteral("falta-poner-todos"));
        ponerClase(todas, "texto");
        columna->addWidget(todas, 0, Qt::AlignLeft);
    }
    for (const Json& p : propuestas)
        columna->addWidget(tarjetaPropuesta(p));
    return caja;
}

// Shows the proposed values beside what the client already has, so they can be checked before
// accepting or discarding.
QFrame* FaltaPagina::tarjetaPropuesta(const Json& p)
{
    const QString cuenta = json::texto(p, "cuenta_id");
    QFrame* c = piezas_peticion::tarjeta(QStringLiteral("propuesta-") + cuenta);
    // The cast relies on piezas_peticion::tarjeta giving its card a vertical box layout; changing
    // that helper's layout would break this line.
    auto* columna = static_cast<QVBoxLayout*>(c->layout());
    columna->addWidget(negritaFalta(json::texto(p, "cliente")));
    const Json& propuesta = json::mapa(p, "propuesta");
    const Json& ahora = json::mapa(p, "ahora");
    // Fixes the order of the lines. The same keys are looked up in both the proposal and the
    // client's present data.
    static const std::pair<const char*, const char*> campos[] = {
        {"nombre", "Titular"}, {"nif", "NIF"}, {"direccion", "Dirección"}, {"cp", "Código postal"}, {"ciudad", "Ciudad"}};
    for (const auto& [clave, etiqueta] : campos) {
        // Fields the proposal does not carry get no line.
        const std::optional<QString> valor = json::textoSi(propuesta, clave);
        if (!valor)
            continue;
        auto* linea = new Texto;
        linea->setObjectName(QStringLiteral("propuesta-") + QLatin1String(clave));
        // A field that is already filled is marked as one that will not change. If the client has
        // a city but no NIF, the NIF line is plain and the city line carries the note.
        if (json::texto(ahora, clave).isEmpty())
            linea->ponerTexto(QStringLiteral("{}: {}"), {t(QString::fromUtf8(etiqueta)), *valor});
        else
            linea->ponerTexto(QStringLiteral("{}: {} ({})"), {t(QString::fromUtf8(etiqueta)), *valor, t(QStringLiteral("ya tiene uno: no se cambia"))});
        columna->addWidget(piezas_peticion::parrafo(linea));
    }
    if (const std::optional<QString> fuente = json::textoSi(p, "fuente")) {
        auto* f = piezas_peticion::parrafo(new Literal(*fuente), "pequeno");
        f->setObjectName(QStringLiteral("propuesta-fuente"));
        columna->addWidget(f);
    }
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    OpcionesBotonEspera contorno;
    contorno.contorno = true;
    // Both buttons capture their own copy of the proposal and call the same method; only the flag
    // differs, false to discard and true to accept.
    auto* descartar = new BotonEspera(QStringLiteral("Descartar"), [this, p] { return _propuesta(p, false); }, contorno);
    descartar->setObjectName(QStringLiteral("propuesta-descartar"));
    auto* poner = new BotonEspera(QStringLiteral("Poner estos datos"), [this, p] { return _propuesta(p, true); });
    poner->setObjectName(QStringLiteral("propuesta-poner"));
    fila->addWidget(descartar);
    fila->addWidget(poner);
    columna->addLayout(fila);
    return c;
}

// Puts together the client's name, its status chips, a row for each service and the actions
// available.
QFrame* FaltaPagina::tarjetaCliente(const Json& c, bool facturacion)
{
    // Kept as JSON because it is handed on unchanged as the argument of the page that opens; the
    // text form is used only in object names.
    const Json id = json::en(c, "id");
    QFrame* tarjeta = piezas_peticion::tarjeta(QStringLiteral("cliente-") + json::texto(c, "id"));
    auto* columna = static_cast<QVBoxLayout*>(tarjeta->layout());

    // The Api is checked at the moment of the tap, since it may have gone after the card was
    // built.
    auto* nombre = new Tocable([this, id, facturacion] {
        if (api_)
            lanzar(_ir(crearPagina(QStringLiteral("ClientePagina"), api_, api_->usuario.value_or(Json::object()),
                                   {{"id", id}, {"dinero", facturacion}})));
    });
    nombre->setObjectName(QStringLiteral("cliente-nombre"));
    // A row of the client's card, not a card of its own.
    ponerClase(nombre, "fila");
    auto* filaNombre = new QHBoxLayout(nombre);
    filaNombre->setContentsMargins(0, 0, 0, 0);
    filaNombre->addWidget(negritaFalta(json::texto(c, "nombre")), 1);
    filaNombre->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20, [](const QWidget* w) { return w->palette().color(QPalette::WindowText); }));
    columna->addWidget(nombre);

    auto* chips = new QWidget;
    auto* filaChips = new DisposicionFluida(chips, 6);
    // A count of zero, or none at all, gets no chip.
    if (json::numero(c, "del_cliente").value_or(0) > 0)
        filaChips->addWidget(new EstadoChip(QStringLiteral("pendiente"), t(QStringLiteral("{} del cliente"), {cuentaFalta(c, "del_cliente")})));
    // The count picks the word: 1 goes with "nuestra", 2 with "nuestras".
    if (json::numero(c, "del_equipo").value_or(0) > 0)
        filaChips->addWidget(new EstadoChip(QStringLiteral("mal"), lineaContada({{cuentaFalta(c, "del_equipo"), "nuestra", "nuestras"}}))); // sin traducir: pieces of one template
    // Shown only when a request date exists. The trim removes the space left at the end if the day
    // comes out empty.
    if (const std::optional<QString> pedido = json::textoSi(c, "pedido_at"))
        filaChips->addWidget(
            new EstadoChip(QStringLiteral("enviado"), t(QStringLiteral("pedido {}"), {soloDia(pedido)}).trimmed()));
    // A client without chips gets no empty strip. The container has no parent until it is added to
    // the column, so it must be deleted here or it would leak.
    if (filaChips->count() > 0)
        columna->addWidget(chips);
    else
        delete chips;

    for (const Json& s : json::lista(c, "servicios"))
        columna->addWidget(filaServicio(s));
    columna->addWidget(accionesCliente(c, facturacion));
    return tarjeta;
}

// A tappable row with the service's name and, below it, what is pending, grouped by who has to do
// it. Tapping opens the service in its team view.
QWidget* FaltaPagina::filaServicio(const Json& s)
{
    const Json id = json::en(s, "id");
    auto* fila = new Tocable([this, id] {
        if (api_)
            lanzar(_ir(crearPagina(QStringLiteral("ServicioPagina"), api_, api_->usuario.value_or(Json::object()),
                                   {{"id", id}, {"equipo", true}})));
    });
    fila->setObjectName(QStringLiteral("servicio-") + json::texto(s, "id"));
    ponerClase(fila, "fila");
    auto* columna = new QVBoxLayout(fila);
    columna->setContentsMargins(0, 4, 0, 4);
    columna->setSpacing(2);
    columna->addWidget(piezas_peticion::parrafo(new Literal(json::texto(s, "nombre"))));
    QStringList lineas;
    // Pairs each list in the data with its template, in display order. A "cliente" list with two
    // entries gives "Del cliente: Logo · Textos".
    static const std::pair<const char*, const char*> grupos[] = {
        {"cliente", "Del cliente: {}"}, {"equipo", "Nuestro: {}"}, {"auto", "Se hace solo: {}"}};
    // Groups without entries are skipped, so no heading stands without titles after it.
    for (const auto& [clave, plantilla] : grupos)
        if (hayFalta(s, clave))
            lineas << t(QString::fromUtf8(plantilla), {titulosFalta(s, clave)});
    // With nothing pending in any group, the row is just the name.
    if (!lineas.isEmpty()) {
        auto* detalle = piezas_peticion::parrafo(new Literal(lineas.join(QLatin1Char('\n'))), "pequeno");
        detalle->setObjectName(QStringLiteral("servicio-detalle"));
        columna->addWidget(detalle);
    }
    return fila;
}

// Offers either the button to ask the client or, when that is not possible, the reason and a way
// to phone. The billing button is decided separately and can join either case.
QWidget* FaltaPagina::accionesCliente(const Json& c, bool facturacion)
{
    auto* caja = new QWidget;
    auto* fila = new DisposicionFluida(caja, 8);
    // The server decides who may be asked; the page only follows the flag and does no date
    // arithmetic of its own.
    if (json::verdad(c, "puede_pedir")) {
        auto* pedir = new BotonEspera(QStringLiteral("Pedírselo"), [this, c] { return _pedir(c); });
        pedir->setObjectName(QStringLiteral("cliente-pedir"));
        fila->addWidget(pedir);
    } else if (const std::optional<QString> motivo = json::textoSi(c, "motivo")) {
        auto* aviso = piezas_peticion::parrafo(new Literal(*motivo), "pequeno");
        aviso->setObjectName(QStringLiteral("cliente-motivo"));
        ponerColorTexto(aviso, QColor(Colores::ambar));
        fila->addWidget(aviso);
        // The phone button is offered only beside a reason for not asking, and only when the
        // number yields a usable link.
        const QString enlace = enlaceLlamar(json::texto(c, "telefono"));
        if (!enlace.isEmpty()) {
            auto* llamar = new BotonEnLineas(icono(QStringLiteral("call"), rolIconoBoton("contorno")), t(QStringLiteral("Llamar")));
            llamar->setObjectName(QStringLiteral("cliente-llamar"));
            ponerClase(llamar, "contorno");
            connect(llamar, &QPushButton::clicked, this, [this, enlace] { lanzar(abrirEnlace(this, enlace)); });
            fila->addWidget(llamar);
        }
    }
    // Needs both the missing data and the user's permission to handle billing.
    if (json::verdad(c, "falta_facturacion") && facturacion) {
        const Json id = json::en(c, "id");
        // Its words go on to a second line in a narrow window.
        auto* datos = new BotonEnLineas(t(QStringLiteral("Poner sus datos de facturación")));
        datos->setObjectName(QStringLiteral("cliente-facturacion"));
        ponerClase(datos, "contorno");
        // Opens through _ir(), so the card is rebuilt when the user comes back, perhaps with the
        // data filled in.
        connect(datos, &QPushButton::clicked, this, [this, id] {
            if (api_)
                lanzar(_ir(crearPagina(QStringLiteral("ClientePagina"), api_, api_->usuario.value_or(Json::object()),
                                       {{"id", id}, {"dinero", true}})));
        });
        fila->addWidget(datos);
    }
    return caja;
}

// Common ending of the write actions: waits for the call, shows a message and reloads. The task
// and the fallback text are taken by value because they must last through the await.
QCoro::Task<> FaltaPagina::escribir(QCoro::Task<Json> envio, QString porDefecto)
{
    QPointer<FaltaPagina> vivo(this);
    // A task can be moved but not copied, so it is handed over here and must not be used
    // afterwards.
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // On failure nothing is reloaded and the page stays as it was.
    if (!r || !vivo || !montada(this))
        co_return;
    // The server's message is passed as a value for "{}" and not as the template, so braces inside
    // it are not taken for gaps.
    if (const std::optional<QString> mensaje = json::textoSi(*r, "message"))
        avisar(this, QStringLiteral("{}"), {*mensaje});
    else
        avisar(this, porDefecto);
    recargar();
}

// Accepts or discards one proposal, or the whole set when none is given.
QCoro::Task<> FaltaPagina::_propuesta(std::optional<Json> propuesta, bool aceptar)
{
    if (!api_)
        co_return;
    std::optional<qint64> cuenta;
    if (propuesta) {
        cuenta = json::entero(*propuesta, "cuenta_id");
        // It has to stop here: an empty account means "all of them" to the call below, so going on
        // with an unreadable number would decide every proposal instead of one.
        if (!cuenta) {
            avisar(this, QStringLiteral("La respuesta del servidor no se ha podido leer."));
            co_return;
        }
    }
    auto envio = peticion::decidirPropuestaFacturacion(*api_, cuenta, aceptar);
    auto hecho = escribir(std::move(envio), QStringLiteral("Hecho."));
    co_await hecho;
}

// Asks for confirmation first, because the client receives an email and a notice. The client's
// data is taken by value, as it is read while the coroutine may already have outlived the button's
// call.
QCoro::Task<> FaltaPagina::_pedir(Json cliente)
{
    QPointer<FaltaPagina> vivo(this);
    const std::optional<qint64> id = json::entero(cliente, "id");
    OpcionesConfirmar op;
    op.si = QStringLiteral("Pedírselo");
    auto pregunta = confirmar(this, t(QStringLiteral("¿Pedírselo a {}?"), {json::texto(cliente, "nombre")}),
                              t(QStringLiteral("Le llega un correo y un aviso con las {} cosa(s) que faltan por su parte."),
                                {cuentaFalta(cliente, "del_cliente")}),
                              op);
    const bool si = co_await pregunta;
    // The dialog can stay open for a long time, so after it the page and the Api are checked again
    // before sending.
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    // An id that cannot be read as an integer ends in a message, with nothing sent.
    if (!id) {
        avisar(this, QStringLiteral("La respuesta del servidor no se ha podido leer."));
        co_return;
    }
    auto envio = peticion::pedirLoQueFalta(*api_, *id);
    auto hecho = escribir(std::move(envio), QStringLiteral("Pedido."));
    co_await hecho;
}

// Asks once for the whole group. The number only fills in the question; the server works out who
// is contacted, as no ids are sent.
QCoro::Task<> FaltaPagina::_pedirATodos(int cuantos)
{
    QPointer<FaltaPagina> vivo(this);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Pedírselo a todos");
    auto pregunta = confirmar(this, t(QStringLiteral("¿Pedírselo a {} cliente(s)?"), {QString::number(cuantos)}),
                              QStringLiteral("A cada uno le llega un correo y un aviso con lo suyo."), op);
    const bool si = co_await pregunta;
    if (!si || !vivo || !montada(this) || !api_)
        co_return;
    auto envio = peticion::pedirFaltaATodos(*api_);
    auto hecho = escribir(std::move(envio), QStringLiteral("Hecho."));
    co_await hecho;
}

// Runs without a confirmation step, unlike the two requests that write to clients. The reload in
// escribir() shows what could be filled in.
QCoro::Task<> FaltaPagina::_autocompletar()
{
    if (!api_)
        co_return;
    auto envio = peticion::autocompletarFalta(*api_);
    auto hecho = escribir(std::move(envio), QStringLiteral("Hecho."));
    co_await hecho;
}

// Opens a page and waits until it is left. Work done there may change what is pending, so the list
// is loaded again on return, provided this page is still in place.
QCoro::Task<> FaltaPagina::_ir(Pagina* pagina)
{
    QPointer<FaltaPagina> vivo(this);
    auto abierta = ir(this, pagina);
    co_await abierta;
    if (!vivo || !montada(this))
        co_return;
    recargar();
}

namespace {
// Registers the page by name at static initialisation. It takes neither user data nor arguments,
// since it covers all clients.
const RegistroPagina registroFalta(QStringLiteral("FaltaPagina"), [](Api* api, const Json&, const Json&) -> Pagina* { return new FaltaPagina(api); });
} // namespace
