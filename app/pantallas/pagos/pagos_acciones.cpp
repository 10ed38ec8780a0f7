// What a tap on a payment does: the documents, paying it, or confirming it by hand.

#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/pago.h"
#include "pantallas/pagos/pagos.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "pantallas/pagos/transferencia.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A sheet that ends with anything but a string yields an empty choice, which the callers treat as
// nothing picked.
QString eleccionHoja(const Json& valor) { return valor.is_string() ? json::comoTexto(valor) : QString(); }

// "cliente · nombre · importe", the client an empty part when absent.
QString cabeceraAgencia(const Json& pago)
{
    return json::texto(pago, "cliente") + QStringLiteral(" · ") + json::texto(pago, "nombre") + QStringLiteral(" · ") +
           euros(json::en(pago, "importe"));
}

QLabel* cabeceraHojaPago(const QString& texto)
{
    QLabel* l = rotulo(texto, false, 16, QFont::Bold);
    l->setObjectName(QStringLiteral("cabecera"));
    return l;
}

// Ends a sheet with a value, if the sheet is still there.
std::function<void()> terminarHojaCon(QPointer<Hoja> hoja, Json valor)
{
    // The value is copied when the sheet is built, so what a button returns is fixed from then on.
    // The guarded pointer turns a late call into a no-op once the sheet has been deleted.
    return [hoja, valor] {
        if (hoja)
            hoja->terminar(valor);
    };
}

// The payment's document and its credit notes; ends with the address of the one tapped.
Hoja* hojaDocumentos(QWidget* contexto, const Json& pago)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-documentos"));
    const Json& documento = json::en(pago, "documento");
    // Without a document number the row still appears, under the general label "Factura".
    const QString primero = documento.is_null() ? t(QStringLiteral("Factura")) : json::comoTexto(documento);
    // If documento_url is null the sheet ends with null, and documentos() then opens nothing.
    hoja->cuerpo()->addWidget(filaPagos(QStringLiteral("documento"), QStringLiteral("receipt_long"), primero, QString(),
                                        terminarHojaCon(hoja, json::en(pago, "documento_url"))));
    for (const Json& r : json::lista(pago, "rectificativas")) {
        const QString codigo = json::texto(r, "codigo");
        hoja->cuerpo()->addWidget(filaPagos(QStringLiteral("rectificativa-") + codigo, QStringLiteral("undo"),
                                            t(QStringLiteral("Rectificativa ") + codigo), euros(json::en(r, "total")),
                                            terminarHojaCon(hoja, json::en(r, "url"))));
    }
    return hoja;
}

// The client's ways to pay; ends with the name of the button pressed.
Hoja* hojaComoPagar(QWidget* contexto, const Json& pago)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-como-pagar"));
    hoja->cuerpo()->addWidget(cabeceraHojaPago(json::texto(pago, "nombre") + QStringLiteral(" · ") + euros(json::en(pago, "importe"))));
    // An earlier proof only adds this note; the ways to pay below are still offered.
    if (!json::en(pago, "justificante_at").is_null()) {
        QLabel* enviado = rotulo(QStringLiteral("Justificante enviado: lo confirmamos en cuanto llegue."), true, 12);
        enviado->setObjectName(QStringLiteral("justificante-enviado"));
        ponerClase(enviado, "secundario");
        hoja->cuerpo()->addSpacing(4);
        hoja->cuerpo()->addWidget(enviado);
    }
    struct Boton {
        const char* nombre;
        const char* texto;
        const char* icono;
        const char* clase;
        bool ofrecido;
    };
    // Card payment is offered in all cases, while the other two depend on the record. With manual
    // false, efectivo true and efectivo_avisado true, only the card button is left, because the
    // cash notice has already been given.
    const Boton botones[] = {
        {"pagar-tarjeta", "Pagar con tarjeta", "credit_card", nullptr, true},
        {"pagar-transferencia", "Transferencia o Bizum", "account_balance", "contorno", json::verdad(pago, "manual")},
        {"pagar-efectivo", "En efectivo (en mano)", "payments", "contorno",
         json::verdad(pago, "efectivo") && !json::verdad(pago, "efectivo_avisado")},
    };
    for (const Boton& b : botones) {
        if (!b.ofrecido)
            continue;
        // The name serves both as the button's object name and as the sheet's result. The
        // comparisons in comoPagar() use the same strings, so a rename has to be made in both
        // places.
        const QString nombre = QString::fromLatin1(b.nombre);
        QPushButton* boton = botonPagos(nombre, QString::fromUtf8(b.texto), QString::fromLatin1(b.icono), b.clase);
        QObject::connect(boton, &QPushButton::clicked, hoja, terminarHojaCon(hoja, json::s(nombre)));
        hoja->cuerpo()->addSpacing(10);
        hoja->cuerpo()->addWidget(boton);
    }
    return hoja;
}

// The team member checks the uploaded proof; ends with true to confirm the payment.
Hoja* hojaConfirmarManual(QWidget* contexto, QPointer<Api> api, const Json& pago)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-confirmar-manual"));
    hoja->cuerpo()->addWidget(cabeceraHojaPago(cabeceraAgencia(pago)));
    hoja->cuerpo()->addSpacing(8);
    // A record with no method is described as a bank transfer.
    const QString metodo = json::en(pago, "metodo").is_null() ? QStringLiteral("transferencia") : json::texto(pago, "metodo");
    QLabel* texto = rotulo(QStringLiteral("Ha pagado por %1 y ha subido el justificante.").arg(metodo), true);
    texto->setObjectName(QStringLiteral("texto"));
    hoja->cuerpo()->addWidget(texto);

    // The proof opens beside the sheet, which stays: it is what the team member checks.
    QPushButton* ver = botonPagos(QStringLiteral("ver-justificante"), QStringLiteral("Ver el justificante"),
                                  QStringLiteral("receipt"), "contorno");
    // The id is read once, when the sheet is built, but is checked only on a click. A proof id
    // that cannot be read therefore does not keep the sheet from opening.
    const std::optional<qint64> justificante = json::idRegistro(pago, "justificante_id");
    QPointer<QWidget> vista(contexto);
    // The page and the Api may go while the sheet is open, so both are held through guarded
    // pointers and tested first. The id is dereferenced only after idOAviso has accepted it, which
    // makes the order of the three tests matter. The file's name is worked out by
    // nombreJustificante from the downloaded bytes.
    QObject::connect(ver, &QPushButton::clicked, hoja, [vista, api, justificante] {
        if (vista && api && idOAviso(vista, justificante))
            lanzar(abrirFichero(vista.data(), api.data(), pagos::rutaArchivo(*justificante), QStringLiteral("justificante"),
                                nombreJustificante));
    });
    hoja->cuerpo()->addSpacing(14);
    hoja->cuerpo()->addWidget(ver);
    QPushButton* confirmar = botonPagos(QStringLiteral("confirmar-manual"), QStringLiteral("Lo he visto en el banco: confirmar"),
                                       QStringLiteral("check"));
    // The result is a JSON boolean, not a word, and confirmarManual() accepts nothing else as a
    // yes.
    QObject::connect(confirmar, &QPushButton::clicked, hoja, terminarHojaCon(hoja, true));
    hoja->cuerpo()->addSpacing(10);
    hoja->cuerpo()->addWidget(confirmar);
    return hoja;
}

// The agency's cash sheet; ends with "qr" or "efectivo".
Hoja* hojaCobroEfectivo(QWidget* contexto, const Json& pago)
{
    Hoja* hoja = hojaConAsa(contexto, QStringLiteral("hoja-cobro-efectivo"));
    // The words "qr" and "efectivo" are matched literally in hojaEfectivo(), so both sides must
    // change together.
    hoja->cuerpo()->addWidget(filaPagos(QStringLiteral("cobrar-qr"), QStringLiteral("qr_code_2"),
                                        t(QStringLiteral("Cobrarlo con QR o enlace")), QString(), terminarHojaCon(hoja, "qr")));
    // When the client gave no notice the row simply has an empty second line.
    const QString avisado = json::verdad(pago, "efectivo_avisado") ? t(QStringLiteral("Avisó de que lo pagaría así.")) : QString();
    hoja->cuerpo()->addWidget(filaPagos(QStringLiteral("cobrado-efectivo"), QStringLiteral("payments"),
                                        t(QStringLiteral("Lo ha pagado en efectivo")), avisado,
                                        terminarHojaCon(hoja, "efectivo")));
    return hoja;
}

} // namespace

QCoro::Task<> PagosPagina::tocar(Json pago)
{
    // The id is read before the record is moved into accion(). A payment whose id cannot be read
    // is not tracked in enCurso_, yet its action still runs; the actions that need an id check it
    // themselves.
    const std::optional<qint64> id = json::idRegistro(pago, "id");
    // A second tap while this payment's action runs would send its write again.
    if (id && enCurso_.contains(*id))
        co_return;
    QPointer<PagosPagina> vivo(this);
    if (id)
        enCurso_.insert(*id);
    // Releases the payment however the coroutine ends, by a normal return or an exception. Without
    // it the id would stay in enCurso_ and later taps on that payment would be ignored. The page
    // is tested first because it may have been destroyed while the action was waiting.
    const auto soltar = qScopeGuard([vivo, id] {
        if (vivo && id)
            vivo->enCurso_.remove(*id);
    });
    QCoro::Task<> paso = accion(std::move(pago));
    co_await std::move(paso);
}

QCoro::Task<> PagosPagina::accion(Json pago)
{
    // Each step that opens something is awaited here, so tocar() keeps the payment marked as busy
    // until its sheet or page flow is over.
    switch (pasoPago(pago, vistaCliente_)) {
    case PasoPago::Documentos: {
        QCoro::Task<> hoja = documentos(std::move(pago));
        co_await std::move(hoja);
        break;
    }
    case PasoPago::Documento: {
        QCoro::Task<> abrir = abrirEnlace(this, json::texto(pago, "documento_url"));
        co_await std::move(abrir);
        break;
    }
    case PasoPago::Nada:
        break;
    case PasoPago::Previsto:
        avisar(this, QStringLiteral("Este pago es para más adelante (cuando empiece el servicio): todavía no se paga."));
        break;
    case PasoPago::Rechazado:
        // pasoPago gives this step for both views: the agency only gets a message, while the
        // client gets the sheet for dealing with the refused charge.
        if (!vistaCliente_) {
            avisar(this, QStringLiteral("Cuota rechazada: el cliente ya tiene el aviso para pagarla o cambiar la tarjeta."));
        } else {
            QCoro::Task<> hoja = cuotaRechazada(std::move(pago));
            co_await std::move(hoja);
        }
        break;
    case PasoPago::ConfirmarManual: {
        QCoro::Task<> hoja = confirmarManual(std::move(pago));
        co_await std::move(hoja);
        break;
    }
    case PasoPago::HojaEfectivo: {
        QCoro::Task<> hoja = hojaEfectivo(std::move(pago));
        co_await std::move(hoja);
        break;
    }
    case PasoPago::EnlaceCobro: {
        QCoro::Task<> pagina = enlaceCobro(std::move(pago));
        co_await std::move(pagina);
        break;
    }
    case PasoPago::ComoPagar: {
        QCoro::Task<> hoja = comoPagar(std::move(pago));
        co_await std::move(hoja);
        break;
    }
    case PasoPago::Tarjeta: {
        QCoro::Task<> tarjeta = pagarConTarjeta(std::move(pago));
        co_await std::move(tarjeta);
        break;
    }
    }
}

QCoro::Task<> PagosPagina::escribir(QCoro::Task<> escritura, QString hecho)
{
    QPointer<PagosPagina> vivo(this);
    // The write is passed in as a task and awaited inside intentar, which reports the outcome as
    // an optional: no value means it did not go through.
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(escritura), std::move(hecho));
    const bool bien = (co_await std::move(intento)).has_value();
    // A failed write leaves the shown list as it is. The page is tested as well, because it may
    // have been deleted during the wait and recargar() is a member call.
    if (!bien || !vivo)
        co_return;
    QCoro::Task<> carga = recargar();
    co_await std::move(carga);
}

// ---- The client's side

QCoro::Task<> PagosPagina::documentos(Json pago)
{
    QPointer<PagosPagina> vivo(this);
    Hoja* hoja = hojaDocumentos(this, pago);
    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json elegido = co_await std::move(mostrada);
    const QString direccion = eleccionHoja(elegido);
    // The page can go away while the sheet is open, so it is tested before "this" is used again.
    // An empty address means that the sheet was closed without a choice or that the tapped
    // document has no address.
    if (!montada(vivo) || direccion.isEmpty())
        co_return;
    QCoro::Task<> abrir = abrirEnlace(this, direccion);
    co_await std::move(abrir);
}

QCoro::Task<> PagosPagina::pagarConTarjeta(Json pago)
{
    QPointer<PagosPagina> vivo(this);
    // A local guarded copy is tested before the request, so no call is made through a null Api.
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    const std::optional<qint64> id = idOAviso(this, json::idRegistro(pago, "id"));
    if (!id)
        co_return;
    std::optional<QString> direccion;
    try {
        QCoro::Task<std::optional<QString>> pedido = api->pagar(*id);
        direccion = co_await std::move(pedido);
    } catch (...) {
        // The failure is shown only if the page is still there to show it, and the coroutine ends
        // here, so no checkout is opened after an error.
        if (montada(vivo))
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (!montada(vivo))
        co_return;
    // The request can succeed without giving an address; abrirPago then receives an empty string.
    QCoro::Task<> abrir = abrirPago(this, direccion.value_or(QString()));
    co_await std::move(abrir);
}

QCoro::Task<> PagosPagina::comoPagar(Json pago)
{
    QPointer<PagosPagina> vivo(this);
    // Every way to pay acts on the payment's record: without an id that reads, no sheet.
    const std::optional<qint64> id = idOAviso(this, json::idRegistro(pago, "id"));
    if (!id)
        co_return;
    Hoja* hoja = hojaComoPagar(this, pago);
    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json elegido = co_await std::move(mostrada);
    const QString eleccion = eleccionHoja(elegido);
    // The sheet may stay open for a long time, so both the page and the Api are tested again
    // before any choice is carried out. The id read earlier is a plain copy and remains valid.
    if (!montada(vivo) || !api_)
        co_return;
    // If the sheet was closed without a choice, eleccion is empty, none of the branches match and
    // the method ends without a request or a reload.
    if (eleccion == QLatin1String("pagar-tarjeta")) {
        QCoro::Task<> tarjeta = pagarConTarjeta(std::move(pago));
        co_await std::move(tarjeta);
    } else if (eleccion == QLatin1String("pagar-transferencia")) {
        QCoro::Task<Json> pagina = ir(this, new TransferenciaPagina(api_, *id));
        co_await std::move(pagina);
        // The list is reloaded whatever the transfer page returned, since the payment's record may
        // have changed while it was open.
        if (vivo) {
            QCoro::Task<> carga = recargar();
            co_await std::move(carga);
        }
    } else if (eleccion == QLatin1String("pagar-efectivo")) {
        QCoro::Task<QString> envio = pagos::avisarEfectivo(*api_, *id);
        // The server call yields text, while intentar is used here with JSON, so the text is
        // wrapped first. The wrapped answer comes back below and is shown to the client as it is.
        QCoro::Task<Json> comoRespuesta = textoComoRespuesta(std::move(envio));
        QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(comoRespuesta));
        const std::optional<Json> mensaje = co_await std::move(intento);
        if (!mensaje || !montada(vivo))
            co_return;
        // Parked in the outbox: the outbox's own notice was shown.
        if (mensaje->is_string())
            avisar(this, json::comoTexto(*mensaje));
        // Reached with or without a text answer; only a failed attempt or a page that has gone
        // skips the reload.
        QCoro::Task<> carga = recargar();
        co_await std::move(carga);
    }
}

QCoro::Task<> PagosPagina::cuotaRechazada(Json pago)
{
    Hoja* hoja = hojaConAsa(this, QStringLiteral("hoja-cuota-rechazada"));
    // The sheet shows the same kind of card that construir() puts above the client's list, but
    // here it is also given the sheet it sits in. The value the sheet ends with is not used.
    hoja->cuerpo()->addWidget(new CuotaRechazada(api_, pago, hoja));
    QCoro::Task<Json> mostrada = hoja->mostrar();
    co_await std::move(mostrada);
}

// ---- The agency's side

QCoro::Task<> PagosPagina::confirmarManual(Json pago)
{
    QPointer<PagosPagina> vivo(this);
    if (!api_)
        co_return;
    // The id is checked before the sheet opens, so the team member is not asked to confirm a
    // payment that cannot be addressed.
    const std::optional<qint64> id = idOAviso(this, json::idRegistro(pago, "id"));
    if (!id)
        co_return;
    Hoja* hoja = hojaConfirmarManual(this, api_, pago);
    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json r = co_await std::move(mostrada);
    // Only an explicit true confirms the payment; null, a string or false leaves it untouched. The
    // type is tested first because reading a non-boolean as bool would throw.
    if (!(r.is_boolean() && r.get<bool>()) || !montada(vivo) || !api_)
        co_return;
    QCoro::Task<> envio = pagos::confirmarManual(*api_, *id);
    // Building the task and handing it to escribir() keeps the write, its success message and the
    // reload together, in that order.
    QCoro::Task<> escritura = escribir(std::move(envio), QStringLiteral("Cobro confirmado: le llega su justificante."));
    co_await std::move(escritura);
}

QCoro::Task<> PagosPagina::hojaEfectivo(Json pago)
{
    QPointer<PagosPagina> vivo(this);
    // Both choices act on the payment's record: without an id that reads, no sheet.
    if (!idOAviso(this, json::idRegistro(pago, "id")))
        co_return;
    // The id checked above is not kept: both follow-up methods receive the whole record and read
    // the id from it again.
    Hoja* hoja = hojaCobroEfectivo(this, pago);
    QCoro::Task<Json> mostrada = hoja->mostrar();
    const Json elegido = co_await std::move(mostrada);
    const QString eleccion = eleccionHoja(elegido);
    if (!montada(vivo))
        co_return;
    // Any other result, such as an empty choice from a closed sheet, ends the method with nothing
    // done.
    if (eleccion == QLatin1String("efectivo")) {
        QCoro::Task<> cobro = cobradoEfectivo(std::move(pago));
        co_await std::move(cobro);
    } else if (eleccion == QLatin1String("qr")) {
        QCoro::Task<> pagina = enlaceCobro(std::move(pago));
        co_await std::move(pagina);
    }
}

QCoro::Task<> PagosPagina::cobradoEfectivo(Json pago)
{
    QPointer<PagosPagina> vivo(this);
    const std::optional<qint64> id = idOAviso(this, json::idRegistro(pago, "id"));
    if (!id)
        co_return;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Lo he cobrado");
    // Choosing the cash row is not enough to record the money: this second question names the
    // client, the payment and the amount before anything is sent.
    QCoro::Task<bool> pregunta = confirmar(
        this, QStringLiteral("Cobrado en efectivo"),
        cabeceraAgencia(pago) + QStringLiteral(". Queda pagado y le llega su justificante («En efectivo»)."), op);
    const bool si = co_await std::move(pregunta);
    // The answer, the page and the Api are all tested after the wait, because api_ is dereferenced
    // just below.
    if (!si || !montada(vivo) || !api_)
        co_return;
    QCoro::Task<> envio = pagos::cobradoEfectivo(*api_, *id);
    QCoro::Task<> escritura = escribir(std::move(envio), QStringLiteral("Cobrado en efectivo: ya tiene su justificante."));
    co_await std::move(escritura);
}

QCoro::Task<> PagosPagina::enlaceCobro(Json pago)
{
    // Runs both as the direct step of a tap and as the "qr" choice of the cash sheet. In the
    // second case time has passed since the tap, so the Api is tested here, before it is
    // dereferenced for the user.
    if (!api_)
        co_return;
    const std::optional<qint64> id = idOAviso(this, json::idRegistro(pago, "id"));
    if (!id)
        co_return;
    Json args = Json::object();
    args["id"] = *id;
    // The link page is created by its registered name, and the payment travels as the "id"
    // argument. With no user stored in the Api, an empty object is passed instead.
    QCoro::Task<Json> pagina = ir(this, crearPagina(QStringLiteral("EnlaceCobro"), api_, api_->usuario.value_or(Json::object()), args));
    co_await std::move(pagina);
}
