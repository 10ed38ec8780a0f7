#pragma once
// Whole-number figures of the marketing pages, grouped by thousands in the language's way.

#include <QString>
#include <cmath>

#include "idioma.h"
#include "json.h"

namespace marketing {

// A number rounded, or a text read as a whole number (0 when it does not read), with its digits
// grouped by three: "12,345" in English, "12.345" otherwise.
inline QString miles(const Json& valor)
{
    QString cifras;
    if (valor.is_number_integer()) {
        cifras = json::q(valor.dump());
    } else if (valor.is_number_float()) {
        const double d = valor.get<double>();
        // Huge values keep all their digits; a value that is no number reads as 0.
        cifras = std::isfinite(d) ? QString::number(std::round(d), 'f', 0) : QStringLiteral("0");
    } else {
        const QString texto = json::comoTexto(valor).trimmed();
        bool ok = false;
        const qlonglong n = texto.toLongLong(&ok);
        cifras = ok ? QString::number(n) : QStringLiteral("0");
    }
    const bool negativo = cifras.startsWith(QLatin1Char('-'));
    if (negativo)
        cifras.remove(0, 1);
    if (cifras.isEmpty() || cifras.count(QLatin1Char('0')) == cifras.size())
        return QStringLiteral("0");
    const QChar separador = Idioma::ingles() ? QLatin1Char(',') : QLatin1Char('.');
    for (qsizetype i = cifras.size() - 3; i > 0; i -= 3)
        cifras.insert(i, separador);
    return negativo ? QLatin1Char('-') + cifras : cifras;
}

} // namespace marketing
