/*
 * Turns the console's JSON answers into display text, row filters and request bodies, touching no
 * widget and keeping no changing state of its own. An hour edit runs through three steps:
 * cambioHora builds the change or reports none, cuerpoCambio adds the row's identity, and poner
 * puts an updated row back into a loaded answer. Filtering pairs textoBusqueda, which folds a
 * row's text, with pasa, which looks for the search inside it. The WhatsApp and server functions
 * each read one JSON object, and null or wrongly typed values mostly become a fallback such as
 * "0", a dash or an empty optional.
 */
#include "pantallas/asistente/control_reglas.h"

#include <QRegularExpression>
#include <cmath>

#include "contado.h"
#include "fechas.h"
#include "idioma.h"

namespace {

// A null count reads as "0", so a sentence built from it never has a gap.
QString cuentaControl(const Json& m, std::string_view clave)
{
    const Json& v = json::en(m, clave);
    return v.is_null() ? QStringLiteral("0") : json::comoTexto(v);
}

// Anything but an array gives an empty list, and elements that are not objects are dropped, so
// callers can read keys from each result.
QList<Json> mapasControl(const Json& lista)
{
    QList<Json> r;
    if (lista.is_array())
        for (const Json& e : lista)
            if (e.is_object())
                r << e;
    return r;
}

// Identity is "tipo" and "id" together, because a process and a task may carry the same id. The
// JSON values are compared without converting them to text.
bool mismaFilaControl(const Json& a, const Json& b)
{
    return a.is_object() && json::en(a, "tipo") == json::en(b, "tipo") && json::en(a, "id") == json::en(b, "id");
}

} // namespace

namespace control {

QString textoBusqueda(const Json& fila) { return sinAcentos(json::texto(fila, "nombre") + QLatin1Char(' ') + json::texto(fila, "que")); }

// The match is a plain, case-sensitive substring test, so both texts must be folded alike
// beforehand. An empty search lets each row through that the only-off test has not already
// rejected.
bool pasa(const Json& fila, const QString& textoFila, const QString& busqueda, bool soloApagado)
{
    if (soloApagado && json::verdad(fila, "activo"))
        return false;
    return busqueda.isEmpty() || textoFila.contains(busqueda);
}

QList<Json> filasGrupo(const Json& grupo)
{
    return mapasControl(json::en(grupo, "procesos")) + mapasControl(json::en(grupo, "tareas"));
}

// The condition is part of the key, so a card has separate open states: "clave" x gives
// "control-x-true" or "control-x-false".
QString claveGrupo(const Json& grupo, bool condicion)
{
    return QStringLiteral("control-") + json::texto(grupo, "clave") + QLatin1Char('-')
        + (condicion ? QStringLiteral("true") : QStringLiteral("false"));
}

QString claveFila(const Json& fila)
{
    return QStringLiteral("control-") + json::texto(fila, "tipo") + QLatin1Char('-') + json::texto(fila, "id");
}

QString resumen(const Json& r)
{
    const QString apagados = cuentaControl(r, "apagados");
    QList<Contado> partes{{apagados, "apagado", "apagados"}};
    // A failure count that is absent or not a number is taken as 0 and adds no second part.
    if (json::numero(r, "fallos").value_or(0) > 0)
        // Pieces of the line, which is translated as a whole.
        partes.append({json::texto(r, "fallos"), "falló la última vez", "fallaron la última vez"}); // sin traducir
    return lineaContada(partes);
}

QStringList lineasFila(const Json& f)
{
    QStringList l;
    l << (json::verdad(f, "cambiado") ? t(QStringLiteral("{} (cambiado)"), {json::texto(f, "horario")}) : json::texto(f, "horario"));
    if (const QString que = json::texto(f, "que"); !que.isEmpty())
        l << que;
    if (json::texto(f, "estado") == QLatin1String("fallo"))
        l << t(QStringLiteral("Falló la última vez"));
    // The presence of a non-null value is what counts here, not its truth: even false adds the
    // line.
    if (!json::en(f, "solo_lectura").is_null())
        l << t(QStringLiteral("Solo se cambia en /control"));
    return l;
}

bool esTarea(const Json& f) { return json::texto(f, "tipo") == QLatin1String("tarea"); }

// "09:05" matches, while "9:05" does not, as the hour needs both digits. The pattern is static so
// that it is built only once.
bool horaFija(const QString& hora)
{
    static const QRegularExpression patron(QStringLiteral("^[0-9]{2}:[0-9]{2}$"));
    return patron.match(hora).hasMatch();
}

std::optional<Json> cambioHora(const Json& fila, const QString& nueva)
{
    if (nueva == json::texto(fila, "hora"))
        return std::nullopt;
    // A task takes a list of hours, so the single new hour is wrapped in an array that replaces
    // the list.
    if (esTarea(fila))
        return Json{{"horas", Json::array({json::s(nueva)})}};
    return Json{{"hora", json::s(nueva)}};
}

Json cuerpoCambio(const Json& fila, const Json& cambio)
{
    Json c{{"tipo", json::en(fila, "tipo")}, {"id", json::en(fila, "id")}};
    // The change is copied last, so a "tipo" or "id" inside it would override the row's own.
    for (const auto& [k, v] : cambio.items())
        c[k] = v;
    return c;
}

// Works on its own copy of the answer and returns it, unchanged when "grupos" is not an array or
// no row matches.
Json poner(Json r, const Json& fila)
{
    auto it = r.find("grupos");
    if (it == r.end() || !it->is_array())
        return r;
    for (Json& g : *it) {
        if (!g.is_object())
            continue;
        for (const char* clave : {"procesos", "tareas"}) {
            auto lista = g.find(clave);
            if (lista == g.end() || !lista->is_array())
                continue;
            for (Json& e : *lista) {
                if (mismaFilaControl(e, fila)) {
                    // The whole row is replaced, not merged, so the new one must be complete. The
                    // break leaves only this list; the other list and the remaining groups are
                    // still searched.
                    e = fila;
                    break;
                }
            }
        }
    }
    return r;
}

QString contadoresWhatsapp(const Json& w)
{
    const Json& p = json::mapa(w, "primeros");
    const Json& s = json::mapa(w, "seguimientos");
    // The order follows the placeholders: first contacts today and their cap, then follow-ups
    // today and their cap. Indexes 1 and 3 below are therefore the caps, and the four forms run
    // plural-plural, plural-singular, singular-plural, singular-singular.
    const QStringList datos{cuentaControl(p, "hoy"), cuentaControl(p, "tope"), cuentaControl(s, "hoy"), cuentaControl(s, "tope")};
    // Each count agrees with its day's cap.
    if (json::verdad(w, "en_horario"))
        return contadas(datos[1], datos[3],
                        {QStringLiteral("Hoy: {} de {} primeros contactos · {} de {} seguimientos"),
                         QStringLiteral("Hoy: {} de {} primeros contactos · {} de {} seguimiento"),
                         QStringLiteral("Hoy: {} de {} primer contacto · {} de {} seguimientos"),
                         QStringLiteral("Hoy: {} de {} primer contacto · {} de {} seguimiento")},
                        datos);
    return contadas(datos[1], datos[3],
                    {QStringLiteral("Hoy: {} de {} primeros contactos · {} de {} seguimientos · fuera de horario"),
                     QStringLiteral("Hoy: {} de {} primeros contactos · {} de {} seguimiento · fuera de horario"),
                     QStringLiteral("Hoy: {} de {} primer contacto · {} de {} seguimientos · fuera de horario"),
                     QStringLiteral("Hoy: {} de {} primer contacto · {} de {} seguimiento · fuera de horario")},
                    datos);
}

// The current "modo" goes back untouched beside the new switch value.
Json cuerpoNuevos(const Json& w, bool atender) { return Json{{"modo", json::en(w, "modo")}, {"atender_nuevos", atender}}; }

QString _gb(const Json& valor)
{
    const auto v = json::numero(valor);
    if (!v || !std::isfinite(*v))
        return QStringLiteral("—");
    // From 100 up there are no decimals, below that one: 12.34 gives "12.3" and 7 gives "7.0", cut
    // to "7". The cut looks for a point, so it must come before conComa.
    QString texto = QString::number(*v, 'f', *v >= 100 ? 0 : 1);
    if (texto.endsWith(QLatin1String(".0")))
        texto.chop(2);
    return conComa(texto) + QStringLiteral(" GB");
}

// Hours are rounded but days are floored: 47.6 gives "48 h", and 71 gives 2 days.
QString _horas(const Json& valor)
{
    const double h = json::numero(valor).value_or(0);
    if (h < 1)
        return t(QStringLiteral("menos de una hora"));
    if (h < 48)
        return t(QStringLiteral("{} h"), {QString::number(std::llround(h))});
    return contada(QString::number(static_cast<qint64>(std::floor(h / 24))), QStringLiteral("{} día"), QStringLiteral("{} días"));
}

QString tituloServidor(const Json& s)
{
    const QString semaforo = json::texto(s, "semaforo");
    if (semaforo == QLatin1String("mal"))
        return t(QStringLiteral("Servidor: hay algo urgente"));
    if (semaforo == QLatin1String("aviso"))
        return t(QStringLiteral("Servidor: conviene mirar algo"));
    return t(QStringLiteral("Servidor: todo bien"));
}

QString memoriaServidor(const Json& s)
{
    const Json& r = json::mapa(s, "recursos");
    const Json& carga = json::en(r, "carga");
    const QStringList datos{_gb(json::en(r, "ram_libre")), _gb(json::en(r, "ram_total")),
                            carga.is_null() ? QStringLiteral("—") : json::comoTexto(carga)};
    if (json::en(r, "nucleos").is_null())
        return t(QStringLiteral("Memoria libre {} de {} · carga {}"), datos);
    // The core count goes last because it fills the fourth placeholder.
    return t(QStringLiteral("Memoria libre {} de {} · carga {} ({} núcleos)"), datos + QStringList{json::texto(r, "nucleos")});
}

QString lineaDisco(const Json& d)
{
    QString nombre = json::texto(d, "nombre");
    if (!nombre.endsWith(QLatin1Char(':')))
        nombre += QLatin1Char(':');
    return t(QStringLiteral("{} {} libres de {}"), {nombre, _gb(json::en(d, "libre")), _gb(json::en(d, "total"))});
}

std::optional<double> usoDisco(const Json& d)
{
    const auto libre = json::numero(d, "libre");
    const auto total = json::numero(d, "total");
    // Written as a negated comparison so that a NaN total is refused along with zero and negative
    // ones, before the division.
    if (!libre || !total || !(*total > 0))
        return std::nullopt;
    // 25 free of 100 gives 0.75; more free than total would be negative and is held at 0.
    return std::clamp(1.0 - *libre / *total, 0.0, 1.0);
}

QString estadoServicio(const Json& s)
{
    const Json& ok = json::en(s, "ok");
    if (json::verdad(s, "ok"))
        return {};
    // Past this test "ok" is a real false, so the service's own state explains why.
    if (!ok.is_boolean())
        return t(QStringLiteral("sin dato"));
    if (json::texto(s, "estado") == QLatin1String("inactive"))
        return t(QStringLiteral("parado"));
    return t(json::texto(s, "estado"));
}

bool copiaAlDia(const Json& c)
{
    const Json& ultima = json::en(c, "ultima");
    if (!ultima.is_object())
        return false;
    // A missing age counts as 999 hours, well over the default limit of 30, so it reads as stale.
    // An age equal to the limit is still up to date.
    return json::numero(ultima, "horas").value_or(999) <= json::numero(c, "max_horas").value_or(30);
}

QString lineaCopia(const Json& c)
{
    const Json& ultima = json::en(c, "ultima");
    if (!ultima.is_object())
        return t(QStringLiteral("No hay ninguna"));
    return t(QStringLiteral("Última: hace {} · {} MB · {}"), {_horas(json::en(ultima, "horas")), json::texto(ultima, "mb"), json::texto(c, "cada")});
}

// Only negative days mean expired; 0 still gets the "caduca en" form. Any "que" other than
// "dominio" is worded as a certificate.
QString lineaCaduca(const Json& item)
{
    const bool dominio = json::texto(item, "que") == QLatin1String("dominio");
    const double dias = json::numero(item, "dias").value_or(0);
    if (dias < 0)
        return dominio ? t(QStringLiteral("Dominio: caducado")) : t(QStringLiteral("Certificado: caducado"));
    const QString cuantos = json::texto(item, "dias");
    return dominio ? contada(cuantos, QStringLiteral("Dominio: caduca en {} día"), QStringLiteral("Dominio: caduca en {} días"))
                   : contada(cuantos, QStringLiteral("Certificado: caduca en {} día"), QStringLiteral("Certificado: caduca en {} días"));
}

} // namespace control
