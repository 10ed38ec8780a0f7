/*
 * Lists payments by state and shows one of them with the actions the server allows on it. The
 * functions in admin turn a payment into rows, lines and request bodies without touching the
 * interface, and both pages and DialogoPago draw on them. AdminPagosPagina opens an
 * AdminPagoPagina by id; that page builds a button per allowed action, and each button starts a
 * coroutine that asks what it needs, writes to the payment's path and, except for the resent link,
 * reloads. Amounts typed by the user pass through importeEscrito, which tells a blank from an
 * unreadable text.
 */
#include "pantallas/admin/pagos_admin.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/admin.h"
#include "pantallas/admin/servidor_ventas.h"
#include "reloj.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// valor is what the request carries and texto what the chip shows, still to be translated.
struct FiltroPagosAdmin {
    const char* valor;
    const char* texto;
};
constexpr FiltroPagosAdmin kFiltrosPagosAdmin[] = {
    {"pendiente", "Pendientes"}, {"pagado", "Cobrados"}, {"anulado", "Anulados"}, {"devuelto", "Devueltos"}, {"", "Todos"}};

QString textoFechaPagoAdmin(const Json& pago, const std::optional<QDate>& elegida)
{
    // A day picked in the dialog wins over the payment's own. Otherwise a planned payment shows
    // its date and any other shows "Ya", as it can be paid at once. A picked 5 March 2030 reads
    // "5/3/2030".
    if (elegida)
        return elegida->toString(QStringLiteral("d/M/yyyy"));
    return json::verdad(pago, "previsto") ? fechaCorta(json::textoSi(pago, "fecha")) : t(QStringLiteral("Ya"));
}

} // namespace

namespace admin {

IconoEstadoPago iconoEstadoPago(const QString& estado)
{
    if (estado == QLatin1String("pagado"))
        return {QStringLiteral("check_circle"), QColor(Colores::verde)};
    if (estado == QLatin1String("pendiente"))
        return {QStringLiteral("schedule"), QColor(Colores::ambar)};
    if (estado == QLatin1String("devuelto"))
        return {QStringLiteral("undo"), QColor(Colores::gris)};
    if (estado == QLatin1String("fallido"))
        return {QStringLiteral("error"), QColor(Colores::rojo)};
    // Reached by cancelled payments and by any state without a branch above, so an unknown state
    // still gets a neutral icon.
    return {QStringLiteral("block"), QColor(Colores::gris)};
}

// Fills a row for the shared list: the name as title, up to two lines under it, the state as an
// icon and the amount as a figure. AdminPagosPagina passes this function to construirLista.
FilaLista filaPago(const Json& p)
{
    FilaLista f;
    // A record without a usable id gets 0. The key follows from it, so payment 17 has the key
    // "pago-17".
    f.id = json::idRegistro(p, "id").value_or(0);
    f.clave = QStringLiteral("pago-%1").arg(f.id);
    f.titulo = json::texto(p, "nombre");
    QStringList primera;
    // The account comes first, then the service. One that is missing, is not an object or has no
    // name is skipped, so the separator never stands beside an empty part.
    for (std::string_view clave : {"cuenta", "servicio"})
        if (const Json& m = json::en(p, clave); m.is_object() && !json::texto(m, "nombre").isEmpty())
            primera << json::texto(m, "nombre");
    const QString estado = json::texto(p, "estado");
    QString cuando;
    // A planned payment shows the day it is meant for. Any other shows the day it was paid and,
    // failing that, its plain date, so the order of the two fields in the fallback matters.
    if (json::verdad(p, "previsto"))
        cuando = t(QStringLiteral("para el {}"), {fechaCorta(json::textoSi(p, "fecha"))});
    else
        cuando = fechaCorta(json::textoSi(p, "pagado_at") ? json::textoSi(p, "pagado_at") : json::textoSi(p, "fecha"));
    const QString segunda = t(estado) + QStringLiteral(" · ") + cuando;
    // Drops the first line when neither account nor service has a name, instead of leaving a gap
    // in the row.
    for (const QString& l : {primera.join(QStringLiteral(" · ")), segunda})
        if (!l.isEmpty())
            f.lineas << l;
    const IconoEstadoPago i = iconoEstadoPago(estado);
    f.icono = i.icono;
    f.colorIcono = i.color;
    f.cifra = _euros(json::en(p, "importe"));
    return f;
}

// The longer form for the payment's own page, one fact per line. Planned date, collection and
// refund appear only when the data has them, so the number of lines varies from one payment to
// another.
QStringList lineasPago(const Json& p)
{
    QStringList l;
    for (std::string_view clave : {"cuenta", "servicio"})
        if (const Json& m = json::en(p, clave); m.is_object())
            l << json::texto(m, "nombre");
    l << t(json::texto(p, "estado"));
    if (json::verdad(p, "previsto"))
        l << t(QStringLiteral("Se podrá pagar desde el {}"), {fechaCorta(json::textoSi(p, "fecha"))});
    // The method is added only to an existing collection line, so a method without a paid date is
    // not shown.
    if (const auto pagado = json::textoSi(p, "pagado_at")) {
        QString linea = t(QStringLiteral("Cobrado el {}"), {fechaCorta(pagado)});
        if (const auto metodo = json::textoSi(p, "metodo"))
            linea += QStringLiteral(" · ") + *metodo;
        l << linea;
    }
    // A missing refund counts as 0 and shows nothing; only a positive amount earns a line.
    if (json::numero(p, "reembolsado").value_or(0) > 0)
        l << t(QStringLiteral("Devuelto: {}"), {_euros(json::en(p, "reembolsado"))});
    return l;
}

// Lists the keys that the server marks true in se_puede, so the rules on what may be done to a
// payment stay on the server. A missing key or a missing map allows nothing.
QStringList accionesPago(const Json& p)
{
    QStringList r;
    const Json& sePuede = json::mapa(p, "se_puede");
    for (const char* clave : {"editar", "reenviar", "pagado", "devolver", "anular"})
        if (json::verdad(sePuede, clave))
            r << QString::fromLatin1(clave);
    return r;
}

// Has three results. Blank text gives no value and no error; text that reads as a number gives the
// value; anything else, such as "abc", gives no value with error set. Callers must look at error
// to tell the first case from the last.
ImporteEscrito importeEscrito(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    const std::optional<double> v = numeroDe(texto);
    return {v, !v.has_value()};
}

// Writes two decimals with a comma, the form the edit boxes start from: 12.5 becomes "12,50".
// There is no thousands separator and no currency sign.
QString importeParaEditar(double valor) { return QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The name is sent in all cases, trimmed, while the amount and the date enter the body only when
// given. The date takes the year-first form here, unlike the day-first one shown on screen.
Json cuerpoCambioPago(const QString& nombre, std::optional<double> importe, std::optional<QDate> fecha)
{
    Json c = Json::object();
    c["nombre"] = json::s(nombre.trimmed());
    if (importe)
        c["importe"] = *importe;
    if (fecha)
        c["fecha"] = json::s(fecha->toString(QStringLiteral("yyyy-MM-dd")));
    return c;
}

Json cuerpoDevolucion(double importe, const std::optional<QString>& motivo)
{
    Json c = Json::object();
    c["importe"] = importe;
    // A dismissed dialog and a reason of only spaces are treated alike: the field is left out
    // instead of being sent empty.
    if (motivo && !motivo->trimmed().isEmpty())
        c["motivo"] = json::s(motivo->trimmed());
    return c;
}

// Without a reason the body is an empty object, not null, so the request still carries valid Json.
Json cuerpoAnular(const QString& motivo)
{
    Json c = Json::object();
    if (!motivo.trimmed().isEmpty())
        c["motivo"] = json::s(motivo.trimmed());
    return c;
}

// ---- Change dialog

DialogoPago::DialogoPago(const Json& pago, QWidget* padre) : QDialog(padre), pago_(pago)
{
    QVBoxLayout* col = dialogoEdicion(this, QStringLiteral("admin-pago-dialogo"), QStringLiteral("Cambiar el pago"), QStringLiteral("admin-pago"));
    col->setSpacing(10);
    nombre_ = new QLineEdit(json::texto(pago, "nombre"));
    nombre_->setObjectName(QStringLiteral("admin-pago-nombre"));
    col->addWidget(campo(QStringLiteral("Concepto"), nombre_));
    // A payment without an amount starts at "0,00". The comma form matches what the user would
    // type.
    importe_ = new QLineEdit(importeParaEditar(json::numero(pago, "importe").value_or(0)));
    importe_->setObjectName(QStringLiteral("admin-pago-importe"));
    importe_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(campo(QStringLiteral("Importe (€, IVA incluido)"), importe_));
    // This row acts as a button: activating it opens the calendar. Its subtitle starts from the
    // payment's own date, as nothing has been picked yet, and elegirFecha rewrites it later.
    fecha_ = fila(QStringLiteral("admin-pago-fecha"), QStringLiteral("calendar_month"), t(QStringLiteral("Se puede pagar desde")),
                  textoFechaPagoAdmin(pago, std::nullopt), [this] { lanzar(elegirFecha()); });
    // Lets the row be reached with Tab as well as with a click, like the two boxes above it.
    fecha_->setFocusPolicy(Qt::StrongFocus);
    col->addWidget(fecha_);
    col->addStretch(1);
    resize(440, 420);
}

// Unreadable text would leave the amount out of the body without a word; accept keeps the dialog
// open in that case, so the body should be read only after it has been accepted.
Json DialogoPago::cuerpo() const
{
    return cuerpoCambioPago(nombre_->text(), importeEscrito(importe_->text()).valor, elegida_);
}

// Overrides the dialog's own accept to check the amount first. A blank amount is not an error and
// passes, and then cuerpo leaves it out.
void DialogoPago::accept()
{
    // An amount that does not read is refused here, with what was typed kept.
    if (importeEscrito(importe_->text()).error) {
        avisar(this, QStringLiteral("«{}» no es un importe válido."), {importe_->text().trimmed()});
        importe_->setFocus();
        return;
    }
    QDialog::accept();
}

// Lets the user pick the day from which the payment can be made. Nothing is sent from here: the
// day waits in elegida_ until cuerpo reads it.
QCoro::Task<> DialogoPago::elegirFecha()
{
    QPointer<DialogoPago> vivo(this);
    const QDate hoy = reloj().date();
    // The calendar runs from today to 730 days ahead and opens on the day picked before, or on
    // today the first time. The leading :: names the global function from inside the namespace.
    QCoro::Task<std::optional<QDate>> pedida = ::elegirDia(this, elegida_.value_or(hoy), hoy, hoy.addDays(730));
    const std::optional<QDate> dia = co_await std::move(pedida);
    if (!vivo || !dia)
        co_return;
    // Set only after a real choice, so closing the calendar keeps the earlier day, or leaves the
    // date out of the body if there was none.
    elegida_ = dia;
    // Only the subtitle's text changes, found by its object name inside the row. Without such a
    // label the day is still kept, just not shown.
    if (auto* sub = fecha_->findChild<QLabel*>(QStringLiteral("subtitulo")))
        sub->setText(textoFechaPagoAdmin(pago_, elegida_));
}

} // namespace admin

// ---- List

AdminPagosPagina::AdminPagosPagina(Api* api, QWidget* padre)
    : PaginaListaAdmin(QStringLiteral("Pagos"), QStringLiteral("Concepto, servicio o cliente"), QStringLiteral("pendiente"),
                       [](Api& api, QString filtro, QString q) { return admin::pagos(api, filtro, q); }, api, padre)
{
    setObjectName(QStringLiteral("AdminPagosPagina"));
    // The chips wrap onto the lines under them where the window is narrower than their row.
    auto* chips = new QWidget;
    auto* fila = new DisposicionFluida(chips, 8);
    auto* botones = new QButtonGroup(chips);
    // At most one chip stays checked, so the row always mirrors a single filter.
    botones->setExclusive(true);
    for (const auto& f : kFiltrosPagosAdmin) {
        const QString valor = QString::fromLatin1(f.valor);
        auto* b = new QPushButton(t(QString::fromUtf8(f.texto)), chips);
        b->setObjectName(QStringLiteral("admin-pagos-") + (valor.isEmpty() ? QStringLiteral("todos") : valor));
        b->setCheckable(true);
        // The checked chip is taken from the list's current filter, which starts as "pendiente",
        // so the chips and the first load agree.
        b->setChecked(valor == filtro());
        ponerClase(b, "chip");
        botones->addButton(b);
        fila->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, valor] { elegirFiltro(valor); });
    }
    arriba()->addWidget(chips);
    // Called last, once the chips are in place and the filter is known.
    cargar();
}

QWidget* AdminPagosPagina::construir(const Json& datos)
{
    return construirLista(json::lista(datos, "pagos"), admin::filaPago,
                          {QStringLiteral("pagos"), QStringLiteral("Ningún pago con ese filtro."), QStringLiteral("receipt_long"),
                           QStringLiteral("admin-lista-pagos"), QStringLiteral("Pagos")});
}

// The base class knows only that a row has an id; this tells it which page that id opens.
Pagina* AdminPagosPagina::paginaDe(qint64 id) { return new AdminPagoPagina(api_, id); }

// ---- One payment

AdminPagoPagina::AdminPagoPagina(Api* api, qint64 id, QWidget* padre) : PaginaAdmin(QStringLiteral("Pago"), api, padre), id_(id)
{
    setObjectName(QStringLiteral("AdminPagoPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api, id] { return admin::pago(*api, id); });
}

// Draws the summary card, then the allowed actions and then the history of changes. It runs again
// after a write, so the buttons follow the new state of the payment.
QWidget* AdminPagoPagina::construir(const Json& datos)
{
    const Json& p = json::mapa(datos, "pago");
    Lista* lista = admin::listaAdmin();

    const admin::IconoEstadoPago estado = admin::iconoEstadoPago(json::texto(p, "estado"));
    auto* delante = new QLabel;
    // The pixmap is redrawn whenever the theme changes, because its tint depends on dark or light.
    // A pixmap set only once would keep the old tint.
    seguirTema(delante, [delante, estado](bool oscuro) { delante->setPixmap(icono(estado.icono, tinta(oscuro, estado.color)).pixmap(32, 32)); });
    delante->setFixedSize(32, 32);
    auto* importe = new QLabel(admin::_euros(json::en(p, "importe")));
    // Plain text keeps QLabel from guessing that the contents are rich text.
    importe->setTextFormat(Qt::PlainText);
    importe->setObjectName(QStringLiteral("admin-pago-cifra"));
    importe->setFont(fuenteTema(18, QFont::Black));
    lista->anadir(admin::tarjetaRegistro(QStringLiteral("admin-pago-tarjeta"), json::texto(p, "nombre"), admin::lineasPago(p), delante, importe));

    struct BotonPagoAdmin {
        const char* clave;
        const char* nombre;
        const char* texto;
        const char* icono;
        const char* clase;
    };
    // The order here is the order on screen. clave must match a key of accionesPago, and a null
    // clase leaves the button with its default look.
    static constexpr BotonPagoAdmin kBotones[] = {
        {"editar", "admin-pago-editar", "Cambiar importe, concepto o fecha", "edit", nullptr},
        {"reenviar", "admin-pago-reenviar", "Volver a mandar el enlace de pago", "send", "contorno"},
        {"pagado", "admin-pago-cobrado", "Ya lo he cobrado (fuera de Stripe)", "price_check", "contorno"},
        {"devolver", "admin-pago-devolver", "Devolver por Stripe", "undo", "contorno"},
        {"anular", "admin-pago-anular", "Anular", "block", "textoPeligro"},
    };
    const QStringList acciones = admin::accionesPago(p);
    // A copy, because the click handlers keep it after datos has gone.
    const Json metodos = json::mapa(datos, "metodos");
    for (const BotonPagoAdmin& b : kBotones) {
        const QString clave = QString::fromLatin1(b.clave);
        if (!acciones.contains(clave))
            continue;
        QPushButton* boton = admin::botonAdmin(QString::fromLatin1(b.nombre), QString::fromUtf8(b.texto), QString::fromLatin1(b.icono), b.clase);
        // Chooses the coroutine by key. The last branch takes everything not named before it, so a
        // new action added to the table needs its own branch above, or its button would cancel the
        // payment.
        connect(boton, &QPushButton::clicked, this, [this, clave, p, metodos] {
            if (clave == QLatin1String("editar"))
                lanzar(editar(p));
            else if (clave == QLatin1String("reenviar"))
                lanzar(reenviar());
            else if (clave == QLatin1String("pagado"))
                lanzar(cobrado(metodos));
            else if (clave == QLatin1String("devolver"))
                lanzar(devolver(p));
            else
                lanzar(anular());
        });
        lista->anadir(boton);
    }
    // The history is added only when there is a widget for it; null means there is nothing to
    // show.
    if (QWidget* historia = admin::cambios(json::lista(p, "cambios")))
        lista->anadir(historia);
    lista->columna()->addStretch(1);
    return lista;
}

// Opens the dialog and saves what it returns. The payment is taken by value, since the coroutine
// is still running after the handler that started it.
QCoro::Task<> AdminPagoPagina::editar(Json pago)
{
    QPointer<AdminPagoPagina> vivo(this);
    auto* d = new admin::DialogoPago(pago, this);
    QCoro::Task<std::optional<Json>> pedido = cuerpoDe(d, [d] { return d->cuerpo(); });
    const std::optional<Json> cuerpo = co_await std::move(pedido);
    // No body means the dialog was dismissed, and a null vivo that the page went away while it was
    // open. Either way nothing is written.
    if (!cuerpo || !vivo)
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaPago(id_), *cuerpo);
    co_await std::move(escrito);
}

// Asks the server to send the payment link again, by mail too, and then opens a page with the link
// for sharing by hand.
QCoro::Task<> AdminPagoPagina::reenviar()
{
    QPointer<AdminPagoPagina> vivo(this);
    QCoro::Task<std::optional<Json>> guardado =
        guardarConfirmando(this, api_, admin::rutaPago(id_, QStringLiteral("/reenviar")), Json{{"correo", true}});
    const std::optional<Json> r = co_await std::move(guardado);
    if (!r || !vivo || !montada(vivo) || !vivo->api_)
        co_return;
    // The server's count of mails sent decides the note: one or more says that a mail arrived,
    // while 0 or no count gives the ways to pay instead.
    const QString nota = json::numero(*r, "correos").value_or(0) > 0 ? QStringLiteral("También le ha llegado por correo.")
                                                                      : QStringLiteral("Con tarjeta, Google Pay o Apple Pay.");
    // Created only after the checks above, as it needs the page's Api and would have no page to
    // open from.
    auto* enlace = new EnlaceAdminPagina(vivo->api_, QStringLiteral("Enlace de pago"), json::texto(*r, "enlace"), json::texto(*r, "texto"),
                                         json::textoSi(*r, "whatsapp"), nota);
    QCoro::Task<Json> abierta = ir(vivo, enlace);
    co_await std::move(abierta);
}

// Records a payment collected by other means, after asking how it was paid in a sheet with one
// option per method.
QCoro::Task<> AdminPagoPagina::cobrado(Json metodos)
{
    QPointer<AdminPagoPagina> vivo(this);
    Hoja* h = hojaConAsa(this, QStringLiteral("admin-hoja-cobrado"));
    auto* cabeza = admin::rotulo(QStringLiteral("¿Cómo te lo ha pagado?"), true, 16, 700);
    cabeza->setObjectName(QStringLiteral("cobrado-titulo"));
    h->cuerpo()->addWidget(cabeza);
    // The methods come from the server as key and label. The label is what the user reads; the key
    // is what the sheet returns and what the request sends.
    for (const auto& [clave, etiqueta] : metodos.items())
        admin::opcionHoja(h, QStringLiteral("metodo-") + json::q(clave), QStringLiteral("payments"), t(json::comoTexto(etiqueta)), {},
                          Json(clave));
    QCoro::Task<Json> eleccion = h->mostrar();
    const Json metodo = co_await std::move(eleccion);
    // Closing the sheet without choosing gives something other than a string, and nothing is
    // recorded.
    if (!metodo.is_string() || !vivo || !montada(vivo))
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaPago(id_, QStringLiteral("/pagado")), Json{{"metodo", metodo}});
    co_await std::move(escrito);
}

// Asks for the amount and then for a reason, and only then writes. Leaving the first dialog stops
// the refund before the second one opens.
QCoro::Task<> AdminPagoPagina::devolver(Json pago)
{
    QPointer<AdminPagoPagina> vivo(this);
    // What is left to refund, offered as the starting amount and named in the help text. Out of
    // 100 with 30 already returned it is 70, written "70,00" in the box. A missing figure counts
    // as 0.
    const double resto = json::numero(pago, "importe").value_or(0) - json::numero(pago, "reembolsado").value_or(0);
    QCoro::Task<std::optional<QString>> pedido =
        pedirTexto(this, QStringLiteral("Devolver por Stripe"),
                   {.etiqueta = QStringLiteral("Importe a devolver (€)"),
                    .ayuda = t(QStringLiteral("Hasta {}. Vuelve a su tarjeta en 5-10 días."), {admin::_euros(resto)}),
                    .inicial = admin::importeParaEditar(resto),
                    .teclado = Teclado::Decimal,
                    .boton = QStringLiteral("Seguir")});
    const std::optional<QString> texto = co_await std::move(pedido);
    if (!texto || !vivo || !montada(vivo))
        co_return;
    // The server judges the amount against what is left; the client only reads it.
    const admin::ImporteEscrito importe = admin::importeEscrito(*texto);
    // Both cases end here, but only unreadable text gives a notice; a blank box is taken as a
    // change of mind.
    if (!importe.valor) {
        if (importe.error)
            avisar(vivo, QStringLiteral("«{}» no es un importe válido."), {texto->trimmed()});
        co_return;
    }
    QCoro::Task<std::optional<QString>> pedidoMotivo =
        pedirTexto(this, QStringLiteral("Motivo (opcional)"), {.etiqueta = QStringLiteral("Para el registro"), .boton = QStringLiteral("Seguir")});
    const std::optional<QString> motivo = co_await std::move(pedidoMotivo);
    // The second dialog is another wait, so the page has to be checked again in spite of the check
    // after the first.
    if (!vivo || !montada(vivo))
        co_return;
    QCoro::Task<> escrito =
        vivo->guardarYRecargar(admin::rutaPago(id_, QStringLiteral("/devolver")), admin::cuerpoDevolucion(*importe.valor, motivo), true);
    co_await std::move(escrito);
}

// Asks for an optional reason and cancels the payment.
QCoro::Task<> AdminPagoPagina::anular()
{
    QPointer<AdminPagoPagina> vivo(this);
    QCoro::Task<std::optional<QString>> pedido =
        pedirTexto(this, QStringLiteral("Anular el pago"), {.etiqueta = QStringLiteral("Motivo (opcional)"), .boton = QStringLiteral("Seguir")});
    const std::optional<QString> motivo = co_await std::move(pedido);
    // Null means the dialog was dismissed and the payment stays as it is. An accepted empty text
    // goes on, and cuerpoAnular then leaves the reason out.
    if (!motivo || !vivo || !montada(vivo))
        co_return;
    QCoro::Task<> escrito = vivo->guardarYRecargar(admin::rutaPago(id_, QStringLiteral("/anular")), admin::cuerpoAnular(*motivo), true);
    co_await std::move(escrito);
}

static const RegistroPagina registroAdminPagos(QStringLiteral("AdminPagosPagina"),
                                               [](Api* api, const Json&, const Json&) -> Pagina* { return new AdminPagosPagina(api); });
// This page needs to know which payment to show, so it is registered with the name of its
// parameter, "id", and its function receives the number. The list above is registered without one.
static const RegistroPagina registroAdminPago(QStringLiteral("AdminPagoPagina"), "id", [](Api* api, const Json&, const Json&, qint64 id) -> Pagina* {
    return new AdminPagoPagina(api, id);
});
