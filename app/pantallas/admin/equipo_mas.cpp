#include "pantallas/admin/equipo_mas.h"

#include <QLocale>
#include <QPointer>
#include <cmath>
#include <memory>

#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "widgets/texto.h"

namespace {

// Remembers the answer's `message` on its way to `intentar`.
QCoro::Task<Json> recordarMensajeEquipo(QCoro::Task<Json> operacion, std::shared_ptr<QString> mensaje)
{
    Json r = co_await std::move(operacion);
    *mensaje = json::texto(r, "message");
    co_return r;
}

} // namespace

namespace equipo_mas {

QList<Json> _l(const Json& valor)
{
    QList<Json> r;
    if (valor.is_array())
        for (const Json& e : valor)
            if (e.is_object())
                r << e;
    return r;
}

QLabel* _crudo(const Json& valor, std::optional<QFont> style)
{
    auto* l = new Literal(json::comoTexto(valor));
    if (style)
        l->setFont(*style);
    return l;
}

QString _fecha(const QString& texto)
{
    const auto f = leerFecha(texto);
    if (!f)
        return {};
    const QDate d = f->date();
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString _diaHora(const QString& texto)
{
    const auto f = leerFecha(texto);
    return f ? f->toString(QStringLiteral("dd/MM HH:mm")) : QString();
}

std::optional<double> _num(const std::optional<QString>& texto)
{
    QString t = texto.value_or(QString()).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // A money write would carry null for these.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString _pct(std::optional<double> valor)
{
    if (!valor || !std::isfinite(*valor))
        return {};
    const double v = *valor;
    const QString cifra = v == std::round(v) ? QString::number(v, 'f', 0)
                                             : conComa(QString::number(v, 'g', QLocale::FloatingPointShortest));
    return cifra + QStringLiteral(" %");
}

QCoro::Task<bool> _accion(QWidget* contexto, QCoro::Task<Json> operacion)
{
    QPointer<QWidget> vista(contexto);
    auto mensaje = std::make_shared<QString>();
    QCoro::Task<std::optional<Json>> hecha = intentar(contexto, recordarMensajeEquipo(std::move(operacion), mensaje));
    const std::optional<Json> r = co_await std::move(hecha);
    if (r && vista && montada(vista) && !mensaje->isEmpty())
        avisar(vista, *mensaje);
    co_return r.has_value();
}

} // namespace equipo_mas
