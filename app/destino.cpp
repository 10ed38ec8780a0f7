/*
 * Turns links and notice payloads into the place of the app to show. A link must first pass by its
 * scheme and host; then its path is cut into decoded segments, and web links lose their "panel"
 * prefix, so that both kinds end in the same table of first segments. A notice skips links and
 * picks its target from the keys it carries. Ids from both sources go through one strict parser,
 * so malformed text counts as no id, not as zero.
 */
#include "destino.h"

#include "sitio.h"

#include <QStringList>
#include <QUrlQuery>
#include <limits>

namespace {

// Optional sign and ASCII digits only; anything else, or a value beyond 64 bits, is not an id.
std::optional<qint64> decimal(const QString& texto)
{
    qsizetype i = 0;
    bool negativo = false;
    if (!texto.isEmpty() && (texto[0] == u'-' || texto[0] == u'+')) {
        negativo = texto[0] == u'-';
        i = 1;
    }
    // An empty text or a lone sign has no digits, so it gives no id instead of 0.
    if (i == texto.size())
        return std::nullopt;
    // Accumulate downwards so that the most negative value still fits.
    qint64 v = 0;
    constexpr qint64 minimo = std::numeric_limits<qint64>::min();
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int cifra = c - u'0';
        // Checked before multiplying, since signed overflow is undefined. With v at
        // -922337203685477580, a digit 8 gives exactly the minimum and passes; for a 9 the bound
        // rounds to -922337203685477579 and the text is refused.
        if (v < (minimo + cifra) / 10)
            return std::nullopt;
        v = v * 10 - cifra;
    }
    if (negativo)
        return v;
    // The minimum has no positive counterpart in 64 bits, so negating it would overflow.
    if (v == minimo)
        return std::nullopt;
    return -v;
}

bool esWeb(const QUrl& link)
{
    const QString esquema = link.scheme();
    if (esquema != QLatin1String("https") && esquema != QLatin1String("http"))
        return false;
    const QString& dominio = sitio::dominio();
    const QString host = link.host(QUrl::FullyDecoded);
    return !dominio.isEmpty() && (host == dominio || host == QLatin1String("www.") + dominio);
}

std::optional<Destino> porSegmentos(const QStringList& segmentos, const QUrl& link, bool web)
{
    if (segmentos.isEmpty())
        return Destino(QStringLiteral("inicio"));
    const QString& primero = segmentos[0];
    // Segments after the second are ignored: "peticiones/12/x" still gives 12.
    const std::optional<qint64> id = segmentos.size() >= 2 ? decimal(segmentos[1]) : std::nullopt;
    // Without a readable id the link falls back to a general screen: "contactos/abc" opens
    // "contactos", "servicios/abc" opens "inicio".
    auto conId = [&](const char* tipo, const char* sinId) {
        return id ? Destino(QString::fromLatin1(tipo), id) : Destino(QString::fromLatin1(sinId));
    };
    auto es = [&](std::initializer_list<const char*> nombres) {
        for (const char* n : nombres)
            if (primero == QLatin1String(n))
                return true;
        return false;
    };

    if (es({"peticiones", "peticion"}))
        return conId("peticion", "inicio");
    if (es({"servicios", "servicio"}))
        return conId("servicio", "inicio");
    if (es({"contactos", "contacto"}))
        return conId("contacto", "contactos");
    if (es({"reuniones", "citas"}))
        return Destino(QStringLiteral("citas"));
    if (es({"mis-pagos", "pagos"}))
        return Destino(QStringLiteral("pagos"));
    // These words are already target types, so the segment passes through unchanged.
    if (es({"avisos", "pedir", "bandeja", "reservas", "bonos"}))
        return Destino(primero);
    if (es({"proyectos"}))
        return conId("codigo", "inicio");
    if (es({"pago"})) {
        const QUrlQuery consulta(link);
        std::optional<QString> sesion;
        const QString s = consulta.queryItemValue(QStringLiteral("session_id"), QUrl::FullyDecoded);
        // A value without this prefix is dropped, yet the link still opens "pago", with no
        // session.
        if (s.startsWith(QLatin1String("cs_")))
            sesion = s;
        const bool cancelado =
            consulta.queryItemValue(QStringLiteral("cancelado"), QUrl::FullyDecoded) == QLatin1String("1");
        return Destino(QStringLiteral("pago"), std::nullopt, std::nullopt, sesion, cancelado);
    }
    if (es({"cobro-automatico"}))
        return Destino(QStringLiteral("refrescar"));
    // An unknown panel page is no target of the app, whereas an unknown "korvela" link still opens
    // the start screen.
    if (web)
        return std::nullopt;
    return Destino(QStringLiteral("inicio"));
}

} // namespace

Destino::Destino(QString tipo, std::optional<qint64> id, std::optional<QString> codigo,
                 std::optional<QString> sessionId, bool cancelado)
    : tipo_(std::move(tipo)), id_(id), codigo_(std::move(codigo)), sessionId_(std::move(sessionId)),
      cancelado_(cancelado)
{
}

bool Destino::esCodigo(const QString& texto)
{
    if (texto.size() != 24)
        return false;
    for (const QChar c : texto) {
        // Compared by ranges because QChar's own letter and digit tests also accept accented
        // letters and other scripts' digits.
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

std::optional<Destino> Destino::de(const QString& link)
{
    return de(QUrl(link, QUrl::TolerantMode));
}

std::optional<Destino> Destino::de(const QUrl& link)
{
    if (!link.isValid())
        return std::nullopt;
    const bool korvela = link.scheme() == QLatin1String("korvela");
    const bool web = !korvela && esWeb(link);
    if (!korvela && !web)
        return std::nullopt;

    QStringList segmentos;
    if (korvela) {
        const QString host = link.host(QUrl::FullyDecoded);
        if (!host.isEmpty())
            segmentos << host;
    }
    // Split before decoding, so that an encoded slash stays inside its segment.
    const QStringList partes = link.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : partes)
        segmentos << QUrl::fromPercentEncoding(p.toUtf8());

    if (web) {
        // Card and voucher links sit outside the panel, so they are settled before the check for
        // "panel" would refuse them.
        if (segmentos.size() == 3 && segmentos[0] == QLatin1String("f") && esCodigo(segmentos[2]))
            return Destino(QStringLiteral("tarjeta"), std::nullopt, segmentos[2]);
        if (segmentos.size() == 2 && segmentos[0] == QLatin1String("b") && esCodigo(segmentos[1]))
            return Destino(QStringLiteral("bono"), std::nullopt, segmentos[1]);
        if (segmentos.isEmpty() || segmentos[0] != QLatin1String("panel"))
            return std::nullopt;
        // "/panel/abrir/peticiones/12" and "/panel/peticiones/12" both leave "peticiones", "12";
        // "/panel" alone leaves nothing and opens "inicio".
        segmentos.removeFirst();
        if (!segmentos.isEmpty() && segmentos[0] == QLatin1String("abrir"))
            segmentos.removeFirst();
    }

    return porSegmentos(segmentos, link, web);
}

Destino Destino::deAviso(const Json& datos)
{
    // Numbers and texts of digits count alike: every value is read through its text form.
    auto id = [&](std::string_view clave) { return decimal(json::texto(datos, clave)); };

    const QString bono = json::texto(datos, "bono");
    if (esCodigo(bono))
        return Destino(QStringLiteral("bono"), std::nullopt, bono);
    // The order of these tests decides when a payload carries several keys: a booking wins over a
    // request. They ask whether an id was read, so 0 counts as present.
    if (id("reserva_espera") || id("reserva"))
        return Destino(QStringLiteral("reservas"));
    if (const auto n = id("peticion"))
        return Destino(QStringLiteral("peticion"), n);
    if (const auto n = id("contacto"))
        return Destino(QStringLiteral("contacto"), n);
    if (id("cita"))
        return Destino(QStringLiteral("citas"));
    if (const auto n = id("proyecto"))
        return Destino(QStringLiteral("codigo"), n);
    if (const auto n = id("servicio"))
        return Destino(QStringLiteral("servicio"), n);
    if (id("pago"))
        return Destino(QStringLiteral("pagos"));
    return Destino(QStringLiteral("avisos"));
}
