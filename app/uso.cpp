/*
 * Keeps counts of opened screens in memory, one JSON object per day, and posts them to the server
 * day by day. `contar` adds to the current day and, at the first count on another date, moves the
 * finished day to `pendientes`. `enviar` works on a copy of both, and `descontar` takes off what
 * each successful post carried, so counting can go on while a post is awaited. The static
 * functions share one `Estado`, which lives as long as the process.
 */
#include "uso.h"

#include "api.h"
#include "reloj.h"
#include "tareas.h"

#include <QPointer>

namespace {

struct Estado {
    bool activo = true;
    QString dia;
    Json cuentas = Json::object();
    std::vector<std::pair<QString, Json>> pendientes; // in the order the days were closed
    std::optional<QDateTime> ultimoEnvio;
    bool enviando = false;
};

Estado& e()
{
    static Estado estado;
    return estado;
}

QString hoy()
{
    return reloj().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Takes what was sent off the counts that wait for a day, wherever they are now: counts added
// meanwhile stay, and nothing is sent twice.
void descontar(const QString& dia, const Json& enviado)
{
    // With 7 openings waiting and 5 sent, 2 stay; a count that reaches 0 loses its key, so an
    // emptied day reads as nothing to send.
    auto restar = [&enviado](Json& cuentas) {
        for (auto it = enviado.begin(); it != enviado.end(); ++it) {
            if (!cuentas.contains(it.key()))
                continue;
            const qint64 quedan = json::entero(cuentas[it.key()]).value_or(0) - json::entero(it.value()).value_or(0);
            if (quedan > 0)
                cuentas[it.key()] = quedan;
            else
                cuentas.erase(it.key());
        }
    };
    // Closed days are searched first, since the day may have moved here while its post was
    // awaited.
    auto& p = e().pendientes;
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (it->first != dia)
            continue;
        restar(it->second);
        if (it->second.empty())
            p.erase(it);
        return;
    }
    if (dia == e().dia)
        restar(e().cuentas);
}

} // namespace

void Uso::ponerActivo(bool activo) { e().activo = activo; }

bool Uso::activo() { return e().activo; }

QString Uso::limpiar(const QString& nombre)
{
    QString n = nombre;
    if (n.endsWith(QLatin1String("Pagina")))
        n.chop(6);
    // Works on code points, so a letter that takes two UTF-16 units counts once and is not split;
    // characters left out do not count towards the 60.
    QList<uint> puntos;
    for (const uint c : n.toUcs4()) {
        if (puntos.size() == 60)
            break;
        if (QChar::isLetterOrNumber(c) || c == ' ' || c == '_' || c == ':' || c == '.' || c == '-')
            puntos.append(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(puntos.constData()), puntos.size());
}

void Uso::contar(const QString& nombre)
{
    Estado& s = e();
    if (!s.activo || nombre.isEmpty())
        return;
    const QString d = hoy();
    // The old day closes before the new count goes in, so an opening after midnight lands on the
    // new date.
    if (d != s.dia) {
        if (!s.cuentas.empty() && !s.dia.isEmpty()) {
            auto it = std::find_if(s.pendientes.begin(), s.pendientes.end(), [&s](const auto& p) { return p.first == s.dia; });
            if (it == s.pendientes.end())
                s.pendientes.emplace_back(s.dia, s.cuentas);
            else
                it->second.update(s.cuentas);
            s.cuentas = Json::object();
        }
        s.dia = d;
    }
    const QString limpio = limpiar(nombre);
    if (limpio.isEmpty())
        return;
    const std::string clave = json::s(limpio);
    s.cuentas[clave] = json::entero(json::en(s.cuentas, clave)).value_or(0) + 1;
}

QCoro::Task<void> Uso::enviar(Api* api)
{
    Estado& s = e();
    if (!s.activo) {
        s.cuentas = Json::object();
        s.pendientes.clear();
        co_return;
    }
    if (!api || !api->usuario || (s.cuentas.empty() && s.pendientes.empty()))
        co_return;
    // A pause while a sending runs adds nothing: what it did not take goes next time.
    if (s.enviando)
        co_return;
    // Whole hours: 19 h 59 min since the last full send gives 19 and waits, 20 h goes on. A closed
    // day that waits lifts this limit, and today's counts then go with it.
    if (s.ultimoEnvio && s.ultimoEnvio->secsTo(reloj()) / 3600 < 20 && s.pendientes.empty())
        co_return;

    std::vector<std::pair<QString, Json>> lote = s.pendientes;
    if (!s.cuentas.empty())
        lote.emplace_back(s.dia, s.cuentas);
    s.enviando = true;
    // The Api may be destroyed during an await, so this is looked at again before each post.
    QPointer<Api> vivo(api);
    bool todo = true;
    for (const auto& par : lote) {
        const QString& dia = par.first;
        const Json& pantallas = par.second;
        if (!vivo) {
            todo = false;
            break;
        }
        Json cuerpo = Json::object();
        cuerpo["dia"] = json::s(dia);
        cuerpo["pantallas"] = pantallas;
        try {
            co_await vivo->post(QStringLiteral("/uso"), std::move(cuerpo));
        } catch (...) {
            // Stops at the first failure: this day and those after it have not been taken off, and
            // `ultimoEnvio` stays as it was.
            todo = false;
            break;
        }
        descontar(dia, pantallas);
    }
    s.enviando = false;
    if (todo)
        s.ultimoEnvio = reloj();
}

void enviarUso(Api* api)
{
    // Failures stay for the next pause.
    lanzar(Uso::enviar(api));
}

const QString& Uso::dia() { return e().dia; }
const Json& Uso::cuentas() { return e().cuentas; }
const std::vector<std::pair<QString, Json>>& Uso::pendientes() { return e().pendientes; }
std::optional<QDateTime> Uso::ultimoEnvio() { return e().ultimoEnvio; }

void Uso::reiniciar()
{
    // The switch outlives the reset, being a setting and not a count.
    const bool activo = e().activo;
    e() = Estado{};
    e().activo = activo;
}
