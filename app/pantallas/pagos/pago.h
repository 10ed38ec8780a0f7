#pragma once
// The payment record of GET /pagos, as the screens read it. The record stays a JSON map; these pure
// functions decide what a payment shows and what a tap on it does.
//
// Keys: id (integer), nombre, cliente (agency view), servicio, servicio_id, fecha, importe, estado
// ("pagado", "fallido", "reembolsado", "anulado", anything else is pending), previsto, metodo
// ("tarjeta guardada", "efectivo", "transferencia", "bizum"...), efectivo, efectivo_avisado, manual,
// justificante_id, justificante_at, documento, documento_url, rectificativas (codigo, total, url),
// reembolsado, pagar_url, cambiar_tarjeta.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "json.h"

// The state chip of a row: its Spanish label and the state word that gives its colour.
struct ChipPago {
    QString texto;
    QString clave;
};
// The first matching line of the state table.
ChipPago chipPago(const Json& pago);

// The row's subtitle: its parts in order joined by " · ", empty parts kept; our own words translated,
// the server's as they come.
QString subtituloPago(const Json& pago, bool vistaCliente);

// One filter chip of the agency view; no value stands for every payment.
struct FiltroPagos {
    QString texto;
    std::optional<QString> valor;
};
const QList<FiltroPagos>& filtrosPagos();

// What a tap on a payment does: the first step that matches.
enum class PasoPago {
    Documentos,       // paid or refunded with credit notes: the documents sheet
    Documento,        // paid or refunded: its document opens
    Nada,             // cancelled
    Previsto,         // not due yet: a message
    Rechazado,        // the bank refused the charge
    ConfirmarManual,  // agency, a proof was uploaded
    HojaEfectivo,     // agency, payable in cash
    EnlaceCobro,      // agency: the payment link screen
    ComoPagar,        // client, payable by transfer, Bizum or cash: the ways-to-pay sheet
    Tarjeta,          // client: the checkout page
};
PasoPago pasoPago(const Json& pago, bool vistaCliente);

// Whether the client view shows the automatic-charging card for this `cobro_auto` value.
bool muestraCobroAutomatico(const Json& cobroAuto);

// The name a downloaded proof of payment opens under: "justificante" with the extension its first
// bytes show (PDF, JPEG or PNG), so the system finds a program for it; anything else keeps the bare
// name and is never given an extension that runs.
QString nombreJustificante(const QByteArray& bytes);
