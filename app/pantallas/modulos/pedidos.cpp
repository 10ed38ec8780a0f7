/*
 * Turns orders in JSON into cards and into the page that lists them. Free functions map an order's
 * state, payment and delivery data to its next step, colour and texts, and TarjetaPedido assembles
 * those into labels and buttons. The buttons that change an order end in escribirPedido, which
 * sends one request and calls the reload callback on success, so a card never edits its own copy
 * of the order. PedidosPagina loads the data through a Cargador, adds the link, delivery and
 * payment blocks, and passes its reload to each card.
 */
#include "pantallas/modulos/pedidos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/ajustes/ajustes_mas.h"
#include "pantallas/modulos/domicilio.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/servidor.h"
#include "reloj.h"
#include "fechas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"

namespace modulos {

// A pick-up goes recibido, preparando, listo, entregado; a delivery goes recibido, preparando,
// en_reparto, entregado. Finished, cancelled and unknown states give nullopt, as does en_reparto
// on a pick-up, and the card then shows no button to advance.
std::optional<Siguiente> siguienteEstado(const QString& estado, bool domicilio)
{
    if (estado == QLatin1String("recibido"))
        return Siguiente{QStringLiteral("preparando"), QStringLiteral("Preparando")};
    if (estado == QLatin1String("preparando"))
        return domicilio ? Siguiente{QStringLiteral("en_reparto"), QStringLiteral("Sale a repartir")}
                         : Siguiente{QStringLiteral("listo"), QStringLiteral("Ya está listo")};
    // The delivery path skips "listo", yet an order may arrive here already in it; it then joins
    // the path at en_reparto instead of being stuck.
    if (estado == QLatin1String("listo"))
        return domicilio ? Siguiente{QStringLiteral("en_reparto"), QStringLiteral("Sale a repartir")}
                         : Siguiente{QStringLiteral("entregado"), QStringLiteral("Entregado")};
    if (estado == QLatin1String("en_reparto") && domicilio)
        return Siguiente{QStringLiteral("entregado"), QStringLiteral("Entregado")};
    return std::nullopt;
}

// Tests for the two closed states, so an unknown state counts as cancelable. The card also uses
// this to decide on the arrival row and the directions button.
bool cancelable(const QString& estado) { return estado != QLatin1String("entregado") && estado != QLatin1String("cancelado"); }

// The result is a key for EstadoChip, not a text to show. "recibido", "preparando" and unknown
// states share "pendiente".
QString colorPedido(const QString& estado)
{
    if (estado == QLatin1String("listo") || estado == QLatin1String("en_reparto") || estado == QLatin1String("entregado"))
        return QStringLiteral("activa");
    if (estado == QLatin1String("cancelado"))
        return QStringLiteral("cancelada");
    return QStringLiteral("pendiente");
}

namespace {

// Anything other than "domicilio" is treated as a pick-up.
bool esDomicilio(const Json& p) { return json::texto(p, "entrega") == QLatin1String("domicilio"); }
bool esTienda(const Json& p) { return json::verdad(p, "tienda"); }

} // namespace

// A null ref falls back to the order's code in capitals: code "ab12" with name "Ana" gives "AB12 ·
// Ana". When there is a ref it is shown as it came, without changing its case.
QString cabeceraPedido(const Json& pedido)
{
    const Json& ref = json::en(pedido, "ref");
    const QString referencia = ref.is_null() ? json::texto(pedido, "codigo").toUpper() : json::comoTexto(ref);
    return referencia + QStringLiteral(" · ") + json::texto(pedido, "nombre");
}

// An unlisted payment value falls through to paying in person, worded by delivery or pick-up. The
// online shop changes the wording of "pagado" only.
QString textoPago(const Json& pedido)
{
    const QString pago = json::texto(pedido, "pago");
    if (pago == QLatin1String("pagado"))
        return t(esTienda(pedido) ? QStringLiteral("Pagado en tu tienda online") : QStringLiteral("Pagado con tarjeta"));
    if (pago == QLatin1String("pendiente"))
        return t(QStringLiteral("Pagando con tarjeta…"));
    if (pago == QLatin1String("devuelto"))
        return t(QStringLiteral("Pago devuelto"));
    return t(esDomicilio(pedido) ? QStringLiteral("Paga al recibirlo") : QStringLiteral("Paga al recoger"));
}

// Joins the total, the payment text and, when there is one, the time. The shipping cost is only
// quoted beside the total and not added to it.
QString resumenPedido(const Json& pedido)
{
    const bool domicilio = esDomicilio(pedido);
    QString total = euros(json::en(pedido, "total"));
    const Json& envio = json::en(pedido, "envio");
    // Shipping is mentioned only for deliveries and only when it is a number: 0 reads "(envío
    // gratis)", 2.5 shows the amount, and null leaves the total on its own.
    if (domicilio && envio.is_number()) {
        if (envio.get<double>() == 0)
            total = t(QStringLiteral("{} (envío gratis)"), {total});
        else
            total = t(QStringLiteral("{} (envío {})"), {total, euros(envio)});
    }
    QStringList partes{total, textoPago(pedido)};
    if (!json::en(pedido, "recogida_at").is_null())
        partes << t(domicilio ? QStringLiteral("Para las {}") : QStringLiteral("Recoge a las {}"), {_hm(json::en(pedido, "recogida_at"))});
    return partes.join(QStringLiteral(" · "));
}

// Here estado is the state being moved to, not the one the order has now. Shop orders get the
// plain "Hecho." for every state, so the text promises no message to the customer.
QString hechoEstado(const Json& pedido, const QString& estado)
{
    if (esTienda(pedido))
        return QStringLiteral("Hecho.");
    if (estado == QLatin1String("listo"))
        return QStringLiteral("Le avisamos de que ya puede recogerlo.");
    if (estado == QLatin1String("en_reparto"))
        return QStringLiteral("Le avisamos de que va de camino.");
    return QStringLiteral("Hecho.");
}

QString textoCancelar(const Json& pedido)
{
    // The shop test must come first: a paid shop order would otherwise reach the next branch and
    // promise a refund.
    if (esTienda(pedido))
        return QStringLiteral("Cancélalo también en tu tienda online: desde aquí no se le avisa ni se le devuelve el pago.");
    if (json::texto(pedido, "pago") == QLatin1String("pagado"))
        return QStringLiteral("Se le devuelve el pago y le avisamos por correo.");
    return QStringLiteral("Le avisamos por correo.");
}

// When delivery is off a single sentence replaces all the details. Otherwise the zone count always
// appears and the rest only when set: one zone with tiempo "30 min" and nothing else gives "1 zona
// · 30 min".
QString resumenDomicilio(const Json& domicilio)
{
    if (!json::verdad(domicilio, "activo"))
        return t(QStringLiteral("Apagado: tus clientes solo pueden pedir para recoger"));
    const qsizetype zonas = json::lista(domicilio, "zonas").size();
    // Only exactly one zone takes the singular, so an empty list reads "0 zonas".
    QStringList partes{t(zonas == 1 ? QStringLiteral("{} zona") : QStringLiteral("{} zonas"), {QString::number(zonas)})};
    if (!json::en(domicilio, "minimo").is_null())
        partes << t(QStringLiteral("mínimo {}"), {euros(json::en(domicilio, "minimo"))});
    if (!json::en(domicilio, "gratis_desde").is_null())
        partes << t(QStringLiteral("gratis desde {}"), {euros(json::en(domicilio, "gratis_desde"))});
    if (const QString tiempo = json::texto(domicilio, "tiempo"); !tiempo.isEmpty())
        partes << tiempo;
    return partes.join(QStringLiteral(" · "));
}

// Keeps digits in order and a plus sign only before the first of them: "+12 34-56" becomes
// "tel:+123456", and "(0)12+3" becomes "tel:0123".
QString enlaceTelefono(const QString& telefono)
{
    QString marcado;
    for (const QChar c : telefono.trimmed()) {
        // isDigit also accepts digits of other scripts; the limit of 128 keeps just 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            marcado += c;
        else if (c == QLatin1Char('+') && marcado.isEmpty())
            marcado += c;
    }
    // A lone plus sign has nothing to dial, so it counts as empty, which the card tests before
    // opening the link.
    if (marcado.isEmpty() || marcado == QLatin1String("+"))
        return {};
    return QStringLiteral("tel:") + marcado;
}

// Any choice other than the two fixed ones is read as a clock time, so hora must be valid then:
// five past nine is sent as "09:05". For the fixed choices hora is not read.
Json cuerpoLlegada(const QString& eleccion, const QTime& hora)
{
    if (eleccion == QLatin1String("llegada-10"))
        return Json{{"mas", 10}};
    if (eleccion == QLatin1String("llegada-20"))
        return Json{{"mas", 20}};
    return Json{{"hora", json::s(hora.toString(QStringLiteral("HH:mm")))}};
}

namespace {

// Shared path for the card's writes. With conMensaje the outcome is handled by _conMensaje and
// hecho is unused; without it, intentar receives hecho as the success text. The escritura
// parameter is held by value, so its captures live as long as this coroutine.
QCoro::Task<> escribirPedido(QPointer<QWidget> contexto, QPointer<Api> api, std::function<QCoro::Task<Json>(Api&)> escritura,
                             QString hecho, bool conMensaje, std::function<void()> recargar)
{
    if (!api || !montada(contexto))
        co_return;
    QCoro::Task<Json> tarea = escritura(*api);
    bool bien = false;
    if (conMensaje) {
        QCoro::Task<bool> envio = _conMensaje(contexto, std::move(tarea));
        bien = co_await envio;
    } else {
        QCoro::Task<std::optional<Json>> envio = intentar(contexto, std::move(tarea), hecho);
        // Having an answer counts as success whatever the JSON holds, so even a null body leads to
        // a reload.
        bien = (co_await envio).has_value();
    }
    // The context is not tested again after the wait, so the callback has to guard itself. The
    // pages do that by passing lambdas that check a QPointer.
    if (bien && recargar)
        recargar();
}

// Checks the id, asks, then writes. The order is taken by value, because the card that owns it can
// be replaced by a reload while the question is open.
QCoro::Task<> cancelarPedido(QPointer<QWidget> contexto, QPointer<Api> api, Json pedido, std::function<void()> recargar)
{
    if (!montada(contexto))
        co_return;
    // The id is checked before the question, so nobody confirms a cancellation that could not be
    // sent.
    const std::optional<qint64> id = idOAviso(contexto, json::entero(pedido, "id"));
    if (!id)
        co_return;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Cancelar el pedido");
    op.no = QStringLiteral("Volver");
    op.peligro = true;
    QCoro::Task<bool> pregunta = confirmar(contexto, QStringLiteral("Cancelar el pedido"), textoCancelar(pedido), op);
    const bool si = co_await pregunta;
    // A "no" and a card that vanished during the question end the same way, with nothing sent.
    if (!si || !montada(contexto))
        co_return;
    QCoro::Task<> envio = escribirPedido(
        contexto, api, [id = *id](Api& a) { return estadoPedido(a, id, QStringLiteral("cancelado")); }, QStringLiteral("Hecho."), false,
        std::move(recargar));
    co_await envio;
}

// Runs up to two dialogs in a row, the sheet and then the time picker, and sends one request. The
// context is tested after each of them, because either can stay open while the list reloads.
QCoro::Task<> cambiarLlegada(QPointer<QWidget> contexto, QPointer<Api> api, Json pedido, std::function<void()> recargar)
{
    if (!montada(contexto))
        co_return;
    const std::optional<qint64> id = idOAviso(contexto, json::entero(pedido, "id"));
    if (!id)
        co_return;
    QCoro::Task<QString> eleccion = elegirEnHoja(contexto, QStringLiteral("hoja-llegada"), {},
                                                 {{QStringLiteral("llegada-10"), QStringLiteral("10 minutos más")},
                                                  {QStringLiteral("llegada-20"), QStringLiteral("20 minutos más")},
                                                  {QStringLiteral("llegada-hora"), QStringLiteral("Otra hora")}});
    const QString clave = co_await eleccion;
    if (clave.isEmpty() || !montada(contexto))
        co_return;
    // Stays invalid for the two fixed choices, which is harmless because cuerpoLlegada reads it
    // only for "llegada-hora".
    QTime hora;
    if (clave == QLatin1String("llegada-hora")) {
        const auto llegada = leerFecha(json::texto(pedido, "llegada"));
        // The picker opens at the arrival already set, converted to local time, or at the current
        // time when that date can't be read.
        const QTime inicial = llegada && llegada->isValid() ? llegada->toLocalTime().time() : reloj().time();
        // Rebuilding the time from hour and minute drops the seconds: 14:37:52 opens as 14:37.
        QCoro::Task<std::optional<QTime>> pedida = elegirHora(contexto, QTime(inicial.hour(), inicial.minute()));
        const std::optional<QTime> elegida = co_await pedida;
        if (!elegida || !montada(contexto))
            co_return;
        hora = *elegida;
    }
    const Json cuerpo = cuerpoLlegada(clave, hora);
    // The body is split back into the two arguments of llegadaPedido. "llegada-20" gives mas 20,
    // while a picked 21:15 leaves mas empty and puts "21:15" in texto.
    const std::optional<int> mas = cuerpo.contains("mas") ? std::optional<int>(cuerpo["mas"].get<int>()) : std::nullopt;
    const QString texto = json::texto(cuerpo, "hora");
    // The init-capture copies the number out of the optional, so inside the lambda id is a plain
    // qint64.
    QCoro::Task<> envio = escribirPedido(
        contexto, api, [id = *id, mas, texto](Api& a) { return llegadaPedido(a, id, mas, texto); }, {}, true, std::move(recargar));
    co_await envio;
}

} // namespace

// Builds the card once from the stored order; new data means a new card. The body has to read
// pedido_, because the pedido argument has already been moved from.
TarjetaPedido::TarjetaPedido(Api* api, Json pedido, std::function<void()> recargar, QWidget* padre)
    : QFrame(padre), api_(api), pedido_(std::move(pedido)), recargar_(std::move(recargar))
{
    const QString id = json::texto(pedido_, "id");
    const QString estado = json::texto(pedido_, "estado");
    const bool domicilio = esDomicilio(pedido_);
    setObjectName(QStringLiteral("pedido-") + id);
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(6);

    auto* cabecera = new QHBoxLayout;
    QLabel* titulo = rotuloClase(cabeceraPedido(pedido_), false);
    titulo->setObjectName(QStringLiteral("cabecera"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    cabecera->addWidget(titulo, 1);
    // The colour comes from the state key but the words come from the data, so an unknown state
    // still shows its own text, in the pending colour.
    auto* pildora = new EstadoChip(colorPedido(estado), json::texto(pedido_, "estado_texto"));
    pildora->setObjectName(QStringLiteral("estado"));
    cabecera->addWidget(pildora, 0, Qt::AlignTop);
    columna->addLayout(cabecera);

    // The row of marks is created only when it will hold one, since an empty layout would still
    // add spacing to the column.
    if (domicilio || esTienda(pedido_)) {
        auto* marcas = new QHBoxLayout;
        marcas->setSpacing(6);
        if (domicilio) {
            auto* p = new EstadoChip(QStringLiteral("domicilio"), t(QStringLiteral("A domicilio")));
            p->setObjectName(QStringLiteral("marca-domicilio"));
            marcas->addWidget(p);
        }
        if (esTienda(pedido_)) {
            auto* p = new EstadoChip(QStringLiteral("sin_datos"), t(QStringLiteral("De tu tienda online")));
            p->setObjectName(QStringLiteral("marca-tienda"));
            marcas->addWidget(p);
        }
        marcas->addStretch(1);
        columna->addLayout(marcas);
    }
    for (const Json& item : _lista(json::en(pedido_, "items")))
        columna->addWidget(rotuloClase(json::texto(item, "c") + QStringLiteral(" × ") + json::texto(item, "n"), false));
    if (const QString nota = json::texto(pedido_, "nota"); !nota.isEmpty()) {
        QLabel* l = rotuloClase(QStringLiteral("«") + nota + QStringLiteral("»"), false);
        QFont cursiva = l->font();
        cursiva.setItalic(true);
        l->setFont(cursiva);
        columna->addWidget(l);
    }
    // An address on a pick-up order is not shown.
    if (const QString direccion = json::texto(pedido_, "direccion"); domicilio && !direccion.isEmpty())
        columna->addWidget(fila(QStringLiteral("pedido-direccion-") + id, QStringLiteral("home"), direccion, {}));
    QLabel* resumen = rotuloClase(resumenPedido(pedido_), false, "secundarioMedio");
    resumen->setObjectName(QStringLiteral("resumen"));
    columna->addWidget(resumen);
    // The arrival can be changed only while the order is open; once delivered or cancelled, the
    // whole row goes.
    if (domicilio && !json::en(pedido_, "llegada").is_null() && cancelable(estado)) {
        QPushButton* cambiar = boton(QStringLiteral("pedido-llegada-cambiar-") + id, QStringLiteral("Cambiar"), {}, "texto");
        QPointer<QWidget> yo(this);
        // The slot uses this directly, since having the card as context drops the connection when
        // it dies. The coroutine can outlive the card, so it gets the guarded yo and its own
        // copies of the order and the callback.
        connect(cambiar, &QPushButton::clicked, this, [this, yo] { lanzar(cambiarLlegada(yo, api_, pedido_, recargar_)); });
        QWidget* llegada = fila(QStringLiteral("pedido-llegada-") + id, QStringLiteral("schedule"),
                                t(QStringLiteral("Llega sobre las {}"), {_hm(json::en(pedido_, "llegada"))}), {}, cambiar);
        // The label is looked up by the object name "titulo"; if fila stopped using that name, the
        // time would silently keep its ordinary font.
        if (auto* hora = llegada->findChild<QLabel*>(QStringLiteral("titulo")))
            hora->setFont(fuenteTema(14, QFont::DemiBold));
        columna->addWidget(llegada);
    }
    anadirAcciones(columna);
}

// Adds the buttons in order of use: next step, arrival notice, directions, call and cancel. Each
// has its own condition, so a delivered order with a phone number keeps only the call button.
void TarjetaPedido::anadirAcciones(QVBoxLayout* columna)
{
    const QString id = json::texto(pedido_, "id");
    // The text form of the id names the widgets, while this numeric form goes into requests. It
    // stays optional so that a missing id is dealt with at the click by idOAviso.
    const std::optional<qint64> numero = json::entero(pedido_, "id");
    const QString estado = json::texto(pedido_, "estado");
    const bool domicilio = esDomicilio(pedido_);
    auto* acciones = new QWidget;
    auto* flujo = new DisposicionFluida(acciones, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> yo(this);
    // For example, a delivery in "preparando" gets the button "Sale a repartir", which sends
    // "en_reparto" and then reports "Le avisamos de que va de camino.".
    if (const auto sig = siguienteEstado(estado, domicilio)) {
        QPushButton* b = boton(QStringLiteral("pedido-sig-") + id, sig->boton, {});
        // Copied because sig ends with this block, while the click comes later.
        const QString nuevo = sig->estado;
        const QString hecho = hechoEstado(pedido_, nuevo);
        connect(b, &QPushButton::clicked, this, [this, yo, numero, nuevo, hecho] {
            if (const std::optional<qint64> n = idOAviso(yo, numero))
                lanzar(escribirPedido(yo, api_, [n = *n, nuevo](Api& a) { return estadoPedido(a, n, nuevo); }, hecho, false, recargar_));
        });
        flujo->addWidget(b);
    }
    // The arrival notice exists only for deliveries on their way that did not come from the online
    // shop. Once "llegando" is true a chip takes the button's place, so the card offers no second
    // notice.
    if (domicilio && estado == QLatin1String("en_reparto") && !esTienda(pedido_)) {
        if (json::verdad(pedido_, "llegando")) {
            auto* avisado = new EstadoChip(QStringLiteral("activa"), t(QStringLiteral("Avisado: está llegando")));
            avisado->setObjectName(QStringLiteral("pedido-avisado-") + id);
            flujo->addWidget(avisado);
        } else {
            QPushButton* b = boton(QStringLiteral("pedido-llegando-") + id, QStringLiteral("Está llegando"), QStringLiteral("delivery_dining"),
                                   "contorno");
            connect(b, &QPushButton::clicked, this, [this, yo, numero] {
                if (const std::optional<qint64> n = idOAviso(yo, numero))
                    lanzar(escribirPedido(yo, api_, [n = *n](Api& a) { return llegandoPedido(a, n); }, {}, true, recargar_));
            });
            flujo->addWidget(b);
        }
    }
    // Directions need a delivery that is still open and a map link in the data.
    if (const QString mapa = json::texto(pedido_, "maps_url"); domicilio && !mapa.isEmpty() && cancelable(estado)) {
        QPushButton* b = boton(QStringLiteral("pedido-llegar-") + id, QStringLiteral("Cómo llegar"), {}, "contorno");
        connect(b, &QPushButton::clicked, this, [yo, mapa] {
            if (yo)
                lanzar(abrirEnlace(yo, mapa));
        });
        flujo->addWidget(b);
    }
    if (const QString telefono = json::texto(pedido_, "telefono"); !telefono.trimmed().isEmpty()) {
        QPushButton* b = boton(QStringLiteral("pedido-llamar-") + id, QStringLiteral("Llamar"), {}, "contorno");
        // A number typed with blanks or dashes is no valid link: only its digits and a leading "+" are dialled.
        const QString enlace = enlaceTelefono(telefono);
        connect(b, &QPushButton::clicked, this, [yo, enlace] {
            if (yo && !enlace.isEmpty())
                lanzar(abrirEnlace(yo, enlace));
        });
        flujo->addWidget(b);
    }
    if (cancelable(estado)) {
        QPushButton* b = boton(QStringLiteral("pedido-cancelar-") + id, QStringLiteral("Cancelar"), {}, "texto");
        // The whole order is passed, not just its id, because the confirmation's text depends on
        // the payment and on where the order came from.
        connect(b, &QPushButton::clicked, this, [this, yo] { lanzar(cancelarPedido(yo, api_, pedido_, recargar_)); });
        flujo->addWidget(b);
    }
    columna->addWidget(acciones);
}

// ---- The page

namespace {

// Opens the delivery settings over the page and reloads only when they close with a true result;
// any other result leaves the list untouched.
QCoro::Task<> abrirDomicilio(QPointer<QWidget> pagina, QPointer<Api> api, Json domicilio, std::function<void()> recargar)
{
    if (!api || !montada(pagina))
        co_return;
    QCoro::Task<Json> ida = ir(pagina, new DomicilioPagina(api, std::move(domicilio)));
    const Json r = co_await ida;
    // The type is tested before the value because get<bool> throws on JSON that is not a boolean,
    // such as the null of a page closed without a result.
    if (r.is_boolean() && r.get<bool>() && montada(pagina) && recargar)
        recargar();
}

const RegistroPagina registroPedidos(QStringLiteral("PedidosPagina"),
                                     [](Api* api, const Json&, const Json&) -> Pagina* { return new PedidosPagina(api); });

} // namespace

} // namespace modulos

PedidosPagina::PedidosPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Pedidos"), padre), api_(api)
{
    setObjectName(QStringLiteral("PedidosPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // Used by the loader at each request without a null test, so the Api has to exist for as long
    // as the page can load.
    Api* sesion = api;
    cargador_ = new Cargador([sesion] { return modulos::pedidos(*sesion); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

void PedidosPagina::recargar() { lanzar(cargador_->recargar()); }

// Stacks the ordering link, the delivery row, the payment note and the orders, in that order. The
// first three depend on their own parts of the data and appear even on a day without orders.
QWidget* PedidosPagina::construir(const Json& datos)
{
    QPointer<PedidosPagina> vivo(this);
    // Every card and the delivery row hold a copy of this; the check lets a late call end quietly
    // after the page has closed.
    std::function<void()> recarga = [vivo] {
        if (vivo)
            vivo->recargar();
    };
    auto* lista = new Lista(QMargins(16, 16, 16, 96));
    lista->setObjectName(QStringLiteral("pedidos"));
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (const Json& enlace = json::en(datos, "enlace"); !enlace.is_null()) {
        const QString direccion = json::comoTexto(enlace);
        QToolButton* abrir = modulos::botonIcono(QStringLiteral("pedidos-enlace-abrir"), QStringLiteral("open_in_new"), QStringLiteral("Abrir"));
        connect(abrir, &QToolButton::clicked, this, [vivo, direccion] {
            if (vivo)
                lanzar(abrirEnlace(vivo, direccion));
        });
        lista->anadir(modulos::tarjeta(QStringLiteral("pedidos-enlace"),
                                       {modulos::fila(QStringLiteral("pedidos-enlace-fila"), QStringLiteral("link"),
                                                      t(QStringLiteral("Tu página para pedir")), direccion, abrir)}));
    }
    const Json& domicilio = json::mapa(datos, "domicilio");
    if (json::verdad(domicilio, "disponible") && !json::esFalso(domicilio, "manda")) {
        QPointer<Api> api = api_;
        // datos is only borrowed for this call, so the tap handler needs a copy of its own.
        const Json dom = domicilio;
        // data() yields the raw pointer from which the QWidget guard is made. It is null once the
        // page is gone, and abrirDomicilio then stops at its first test.
        auto* fila = new Tocable([vivo, api, dom, recarga] { lanzar(modulos::abrirDomicilio(vivo.data(), api, dom, recarga)); });
        fila->setObjectName(QStringLiteral("pedidos-domicilio"));
        ponerClase(fila, "tarjeta");
        auto* capas = new QVBoxLayout(fila);
        capas->setContentsMargins(6, 0, 6, 0);
        QWidget* dentro = modulos::fila(QStringLiteral("pedidos-domicilio-fila"), QStringLiteral("local_shipping"),
                                        t(QStringLiteral("Envío a domicilio")), modulos::resumenDomicilio(domicilio));
        // Appended to the layout fila made, so the arrow lands after its texts. Its colour is
        // worked out by a function of the widget, from the palette it has at that moment.
        dentro->layout()->addWidget(new IconoVista(QStringLiteral("chevron_right"), 20,
                                                   [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }));
        capas->addWidget(dentro);
        // The row is a tappable container whose words sit in child labels, so it needs a name of
        // its own for screen readers.
        fila->setAccessibleName(t(QStringLiteral("Envío a domicilio")));
        lista->anadir(fila);
    }
    // Shown while card payments are off. The wording mentions paying on delivery only if home
    // delivery is active.
    if (!json::verdad(json::mapa(datos, "cobros"), "activo")) {
        QLabel* nota = modulos::rotuloClase(json::verdad(domicilio, "activo")
                                           ? QStringLiteral("Tus clientes pagan al recoger o al recibirlo. Para que paguen con tarjeta al "
                                                            "pedir, conecta tus cobros en Reservas → Cobros.")
                                           : QStringLiteral("Tus clientes pagan al recoger. Para que paguen con tarjeta al pedir, conecta tus "
                                                            "cobros en Reservas → Cobros."),
                                       true, "secundarioMedio");
        nota->setObjectName(QStringLiteral("pedidos-nota-cobros"));
        lista->anadir(nota);
    }
    const Json pedidos = modulos::_lista(json::en(datos, "pedidos"));
    // There is no early return here: with no orders the loop below does nothing, and the closing
    // stretch is still added.
    if (pedidos.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Hoy no hay pedidos."), QStringLiteral("shopping_bag"));
        vacio->setObjectName(QStringLiteral("sin-pedidos"));
        lista->anadir(vacio);
    }
    for (const Json& p : pedidos)
        lista->anadir(new modulos::TarjetaPedido(api_, p, recarga));
    lista->columna()->addStretch(1);
    return lista;
}
