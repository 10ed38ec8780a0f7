/*
 * Turns one payment record into what the list shows and what a tap does. The functions keep no
 * state between calls and take the view as an argument, so the same record can lead to different
 * words and steps for client and agency. Most of them are chains of tests where the first match
 * wins, which makes the order of the lines part of the rule. PagosPagina acts on the step chosen
 * here, and its proof sheet passes nombreJustificante on to the file opener.
 */
#include "pantallas/pagos/pago.h"

#include <QStringList>

#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "dia_corto.h"

namespace {

QString estadoDe(const Json& pago) { return json::texto(pago, "estado"); }

bool pagadoODevuelto(const QString& estado)
{
    return estado == QLatin1String("pagado") || estado == QLatin1String("reembolsado");
}

} // namespace

ChipPago chipPago(const Json& pago)
{
    // Tested before estado, so a planned payment shows "Previsto" whatever its estado says.
    if (json::verdad(pago, "previsto"))
        return {QStringLiteral("Previsto"), QStringLiteral("previsto")};
    const QString estado = estadoDe(pago);
    if (estado == QLatin1String("pagado"))
        return {QStringLiteral("Pagado"), QStringLiteral("activa")};
    if (estado == QLatin1String("fallido"))
        return {QStringLiteral("Rechazado"), QStringLiteral("cancelada")};
    if (estado == QLatin1String("reembolsado"))
        return {QStringLiteral("Devuelto"), QStringLiteral("cancelada")};
    if (estado == QLatin1String("anulado"))
        return {QStringLiteral("Anulado"), QStringLiteral("sin_datos")};
    // An empty or unknown estado also lands here and shows as pending.
    return {QStringLiteral("Pendiente"), QStringLiteral("pendiente")};
}

QString subtituloPago(const Json& pago, bool vistaCliente)
{
    const QString estado = estadoDe(pago);
    const QString metodo = json::texto(pago, "metodo");
    QStringList partes;
    if (!json::en(pago, "cliente").is_null())
        partes << json::texto(pago, "cliente");
    partes << json::texto(pago, "servicio");
    partes << soloDia(json::textoSi(pago, "fecha"));
    if (!json::en(pago, "documento").is_null())
        partes << json::texto(pago, "documento");
    if (metodo == QLatin1String("tarjeta guardada"))
        partes << t(QStringLiteral("cobro automático"));
    // Only money already received in cash gets this part; an announced cash payment is worded by
    // the next test.
    if (estado == QLatin1String("pagado") && metodo == QLatin1String("efectivo"))
        partes << t(QStringLiteral("en efectivo"));
    if (json::verdad(pago, "efectivo_avisado"))
        partes << t(vistaCliente ? QStringLiteral("pagarás en efectivo") : QStringLiteral("va a pagar en efectivo"));
    // Here reembolsado is the refunded amount, while the same word in estado means the payment as
    // a whole was refunded. The amount is added only in the first case, for instance on a payment
    // still "pagado" with part of it returned.
    if (const Json& devuelto = json::en(pago, "reembolsado"); !devuelto.is_null() && estado != QLatin1String("reembolsado"))
        partes << t(QStringLiteral("devueltos ") + euros(devuelto));
    for (const Json& r : json::lista(pago, "rectificativas"))
        partes << t(QStringLiteral("rectificativa ") + json::texto(r, "codigo"));
    return partes.join(QStringLiteral(" · "));
}

const QList<FiltroPagos>& filtrosPagos()
{
    static const QList<FiltroPagos> filtros = {
        {QStringLiteral("Todos"), std::nullopt},
        {QStringLiteral("Pagados"), QStringLiteral("pagado")},
        {QStringLiteral("Pendientes"), QStringLiteral("pendiente")},
        {QStringLiteral("Rechazados"), QStringLiteral("fallido")},
        {QStringLiteral("Devueltos"), QStringLiteral("reembolsado")},
    };
    return filtros;
}

PasoPago pasoPago(const Json& pago, bool vistaCliente)
{
    const QString estado = estadoDe(pago);
    // Settled and cancelled payments are decided before previsto, so a paid record that is also
    // marked previsto still opens its document.
    if (pagadoODevuelto(estado))
        return json::lista(pago, "rectificativas").empty() ? PasoPago::Documento : PasoPago::Documentos;
    if (estado == QLatin1String("anulado"))
        return PasoPago::Nada;
    if (json::verdad(pago, "previsto"))
        return PasoPago::Previsto;
    if (estado == QLatin1String("fallido"))
        return PasoPago::Rechazado;
    if (!vistaCliente) {
        // An uploaded proof goes before cash: with both justificante_id and efectivo set, the
        // agency gets the confirmation sheet.
        if (!json::en(pago, "justificante_id").is_null())
            return PasoPago::ConfirmarManual;
        if (json::verdad(pago, "efectivo"))
            return PasoPago::HojaEfectivo;
        return PasoPago::EnlaceCobro;
    }
    if (json::verdad(pago, "manual") || json::verdad(pago, "efectivo"))
        return PasoPago::ComoPagar;
    return PasoPago::Tarjeta;
}

bool muestraCobroAutomatico(const Json& cobroAuto)
{
    return cobroAuto.is_object() && (json::verdad(cobroAuto, "activo") || json::verdad(cobroAuto, "puede_cambiar"));
}

QString nombreJustificante(const QByteArray& bytes)
{
    static const struct {
        QByteArray firma;
        const char* extension;
    } tipos[] = {
        {QByteArrayLiteral("%PDF-"), ".pdf"},
        {QByteArrayLiteral("\xFF\xD8\xFF"), ".jpg"},
        {QByteArrayLiteral("\x89PNG\r\n\x1A\n"), ".png"},
    };
    const QString base = QStringLiteral("justificante");
    // Content shorter than a signature cannot match it, so an empty download ends up with the bare
    // name.
    for (const auto& tipo : tipos)
        if (bytes.startsWith(tipo.firma))
            return base + QLatin1String(tipo.extension);
    return base;
}
