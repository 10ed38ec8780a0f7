#include "formato.h"

#include <algorithm>
#include <cmath>

#include <QLocale>
#include <QRegularExpression>

#include "idioma.h"

namespace {

QString agrupar(const QString& cifras, QChar separador)
{
    QString r;
    r.reserve(cifras.size() + cifras.size() / 3);
    const auto n = cifras.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r += separador;
        r += cifras.at(i);
    }
    return r;
}

// Whether a number's digits are all zeros (it rounded to zero). A plain scan: a regular expression
// here was compiled on every call, and long lists format thousands of amounts.
bool todoCeros(const QString& cifras)
{
    return std::none_of(cifras.begin(), cifras.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

} // namespace

QString numero(double valor, int decimales)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    const int d = decimales > 0 ? decimales : 0;
    // std::round sends halves away from zero, which QString::number does not promise.
    const double v = d == 0 ? std::round(valor) : valor;
    QString texto = QString::number(std::fabs(v), 'f', d);
    const bool ingles = Idioma::ingles();
    QString entera = texto;
    QString fraccion;
    if (const auto punto = texto.indexOf(QLatin1Char('.')); punto >= 0) {
        entera = texto.left(punto);
        fraccion = texto.mid(punto + 1);
    }
    // A value that rounds to zero is written without a sign.
    const bool cero = todoCeros(texto);
    QString r = (v < 0 && !cero) ? QStringLiteral("-") : QString();
    r += agrupar(entera, ingles ? QLatin1Char(',') : QLatin1Char('.'));
    if (!fraccion.isEmpty())
        r += (ingles ? QLatin1Char('.') : QLatin1Char(',')) + fraccion;
    return r;
}

QString euros(std::optional<double> importe)
{
    if (!importe)
        return QStringLiteral("—");
    const double a = *importe;
    const int decimales = a == std::round(a) ? 0 : 2;
    if (Idioma::ingles()) {
        const QString cifra = numero(std::fabs(a), decimales);
        const bool cero = todoCeros(cifra);
        return (a < 0 && !cero ? QStringLiteral("-€") : QStringLiteral("€")) + cifra;
    }
    return conUnidad(numero(a, decimales), QStringLiteral("€"));
}

QString conUnidad(const QString& cifra, const QString& unidad) { return cifra + QChar(0x00A0) + unidad; }

QString unidadesUnidas(const QString& texto)
{
    // A digit, the spaces a line may break at, then a unit that ends its word.
    static const QRegularExpression kSuelta(QStringLiteral("(?<=\\d)[ \\t]+(?=[€%$](?!\\w))"));
    // A rating's star and its figure ("★ 4,3") are one word too.
    static const QRegularExpression kEstrella(QStringLiteral("(?<=\u2605)[ \\t]+(?=\\d)"));
    if (!texto.contains(QLatin1Char(' ')))
        return texto;
    QString r = texto;
    r.replace(kSuelta, QString(QChar(0x00A0)));
    if (r.contains(QChar(0x2605)))
        r.replace(kEstrella, QString(QChar(0x00A0)));
    return r;
}

QString euros(const Json& importe) { return euros(json::numero(importe)); }

QString duracion(std::optional<double> minutos)
{
    double m = std::round(minutos.value_or(0.0)) + 0.0; // + 0.0 turns -0 into 0
    if (!std::isfinite(m))
        m = 0;
    if (m < 60)
        return QString::number(m, 'f', 0) + QStringLiteral(" min");
    // In doubles: a server's 1e300 minutes does not fit a whole number type.
    const double h = std::floor(m / 60);
    const double r = m - h * 60;
    if (r == 0)
        return QString::number(h, 'f', 0) + QStringLiteral(" h");
    return QStringLiteral("%1 h %2 min").arg(QString::number(h, 'f', 0), QString::number(r, 'f', 0));
}

QString distancia(double metros)
{
    if (metros < 1000)
        return QString::number(std::round(metros), 'f', 0) + QStringLiteral(" m");
    QString km = numero(metros / 1000.0, 1);
    if (km.endsWith(QLatin1String(".0")) || km.endsWith(QLatin1String(",0")))
        km.chop(2);
    return km + QStringLiteral(" km");
}

std::optional<double> numeroDe(const QString& texto)
{
    // Nobody groups thousands after a lone 0: "0.125" is a decimal point even in Spanish.
    static const QRegularExpression kMiles(QStringLiteral("(?<!^0|\\D0)\\.(?=\\d{3}(\\D|$))"));
    QString t = texto;
    t.remove(QChar(0x20AC));
    // Ours join a number and its unit with a no-break space (U+00A0, or U+202F); any space is dropped.
    t.removeIf([](QChar c) { return c.isSpace(); });
    t.remove(kMiles);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t = t.trimmed();
    // Only the usual notation: QString::toDouble also takes "inf" and "nan", which are no amounts.
    static const QRegularExpression kDecimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!kDecimal.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString numeroParaCampo(double valor)
{
    if (!std::isfinite(valor))
        return {};
    // The shortest text that reads back as the same double; + 0.0 drops the sign of -0.
    QString texto = QString::number(valor + 0.0, 'f', QLocale::FloatingPointShortest);
    const auto punto = texto.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return texto;
    if (!Idioma::ingles())
        return texto.replace(punto, 1, QLatin1Char(','));
    // Exactly three decimals after a whole part other than 0 would read as thousands.
    const QStringView entera = QStringView(texto).left(punto);
    const bool ceroSolo = entera == u"0" || entera == u"-0";
    if (texto.size() - punto - 1 == 3 && !ceroSolo)
        texto += QLatin1Char('0');
    return texto;
}

QString numeroParaCampo(const Json& valor)
{
    if (valor.is_number_integer())
        return json::comoTexto(valor);
    if (valor.is_number())
        return numeroParaCampo(valor.get<double>());
    return valor.is_string() ? json::comoTexto(valor) : QString();
}
