/*
 * Each path in `faltan` becomes an anchored pattern that is matched against the keys of the set's
 * stored answers, and what stands in the place of `ficticio` is collected as an id. Results follow
 * the order of `faltan` first and of the stored keys second, and idReal just takes the first of
 * them.
 */
#include "id_real.h"

#include <QRegularExpression>
#include <QSet>

#include "demo/demo.h"
#include "json.h"

namespace pruebas {

namespace {

// `ruta` with each whole number `ficticio` in it made a capture of any id: "/servicios/501/app" reads
// as "^/servicios/(\d+)/app$".
std::optional<QRegularExpression> patronDe(const QString& ruta, qint64 ficticio)
{
    static const QRegularExpression numero(QStringLiteral("\\d+"));
    const QString buscado = QString::number(ficticio);
    QString patron = QStringLiteral("^");
    qsizetype desde = 0;
    bool nombrado = false;
    for (auto it = numero.globalMatch(ruta); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Whole runs of digits are compared, so 501 is not found inside 1501, and other numbers
        // stay literal in the pattern.
        if (m.captured() != buscado)
            continue;
        // Escaping keeps the "?" of a query from acting as a regex operator.
        patron += QRegularExpression::escape(ruta.mid(desde, m.capturedStart() - desde)) + QStringLiteral("(\\d+)");
        desde = m.capturedEnd();
        nombrado = true;
    }
    if (!nombrado)
        return std::nullopt;
    patron += QRegularExpression::escape(ruta.mid(desde)) + QLatin1Char('$');
    return QRegularExpression(patron);
}

} // namespace

std::optional<qint64> idReal(const ServidorDemo& servidor, const QStringList& faltan, qint64 ficticio)
{
    const QList<RegistroReal> todos = idsReales(servidor, faltan, ficticio);
    return todos.isEmpty() ? std::nullopt : std::optional<qint64>(todos.first().id);
}

QList<RegistroReal> idsReales(const ServidorDemo& servidor, const QStringList& faltan, qint64 ficticio)
{
    QList<RegistroReal> r;
    QSet<qint64> vistos;
    for (const QString& ruta : faltan) {
        const std::optional<QRegularExpression> patron = patronDe(ruta, ficticio);
        if (!patron)
            continue;
        for (const auto& [clave, valor] : servidor.datos().items()) {
            (void)valor;
            const QString k = QString::fromStdString(clave);
            const QRegularExpressionMatch m = patron->match(k);
            bool leido = false;
            // Only the first capture counts: "/a/501/b/501" against "/a/7/b/9" gives 7. A number
            // too big for qint64 leaves `leido` false and is skipped.
            const qint64 id = m.hasMatch() ? m.captured(1).toLongLong(&leido) : 0;
            if (leido && id != ficticio && !vistos.contains(id)) {
                vistos.insert(id);
                r.append({id, k});
            }
        }
    }
    return r;
}

} // namespace pruebas
