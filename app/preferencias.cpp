/*
 * Turns the stored JSON object into the preferences and back, and compares version numbers.
 * cargar() passes what it read through deJson(), which mends unknown choices and numbers out of
 * range; cambiar() edits the values in memory and writes the whole file last. Both set the
 * language before emitting cambiado(), so listeners already find the new one.
 */
#include "preferencias.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dispositivo.h"
#include "idioma.h"
#include "version.h"

namespace {

const QString kArchivo = QStringLiteral("preferencias");

// Matches exactly, case included: a stored "Oscuro" makes tema fall back to "sistema".
QString elegir(const Json& j, std::string_view clave, std::initializer_list<const char*> validos, const char* defecto)
{
    if (auto t = json::textoSi(j, clave))
        for (const char* v : validos)
            if (*t == QLatin1String(v))
                return *t;
    return QString::fromLatin1(defecto);
}

bool verdadero(const Json& j, std::string_view clave) { return json::verdad(j, clave); }
// For the flags that start on: whatever esFalso() does not report as false leaves them on.
bool noFalso(const Json& j, std::string_view clave) { return !json::esFalso(j, clave); }

// The text before the first "+", split at each ".".
QStringList partes(const QString& v) { return v.section(QLatin1Char('+'), 0, 0).split(QLatin1Char('.')); }

} // namespace

Preferencias::Preferencias(std::shared_ptr<Dispositivo> dispositivo, QObject* parent)
    : QObject(parent), dispositivo_(std::move(dispositivo))
{
}

void Preferencias::deJson(const Json& j)
{
    tema = elegir(j, "tema", {"sistema", "claro", "oscuro"}, "sistema");
    // Pulled to the nearest end of the range: 3 becomes 1.5 and 0.5 becomes 0.85.
    if (auto n = json::numero(j, "letra"))
        letra = std::clamp(*n, 0.85, 1.5);
    else
        letra = 1.0;
    bloqueo = verdadero(j, "bloqueo");
    avisos = noFalso(j, "avisos");
    avisosPreguntado = verdadero(j, "avisos_preguntado");
    // Integers are read as such, since a double holds them all exactly only up to 2^53. An
    // unsigned value above INT64_MAX is held there, as converting it would not keep its value.
    if (const Json& v = json::en(j, "ultimo_aviso"); v.is_number_integer()) {
        ultimoAviso = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
            ? INT64_MAX
            : v.get<qint64>();
    } else if (auto n = json::numero(j, "ultimo_aviso")) {
        // Cut towards zero, 12.9 to 12, then clamped, because casting a double outside the range
        // of qint64 is undefined.
        const double d = std::trunc(*n);
        constexpr double tope = 9.2e18; // within qint64
        ultimoAviso = static_cast<qint64>(std::clamp(d, -tope, tope));
    } else {
        ultimoAviso = 0;
    }
    versionAvisada = json::texto(j, "version_avisada");
    versionUsada = json::texto(j, "version_usada");
    idioma = elegir(j, "idioma", {"auto", "es", "ca", "en"}, "auto");
    uso = noFalso(j, "uso");
    bandejaAvisada = verdadero(j, "bandeja_avisada");
}

Json Preferencias::aJson() const
{
    Json j = Json::object();
    j["tema"] = json::s(tema);
    j["letra"] = letra; // a double: written as a real (1.0)
    j["bloqueo"] = bloqueo;
    j["avisos"] = avisos;
    j["avisos_preguntado"] = avisosPreguntado;
    j["ultimo_aviso"] = static_cast<std::int64_t>(ultimoAviso);
    j["version_avisada"] = json::s(versionAvisada);
    j["version_usada"] = json::s(versionUsada);
    j["idioma"] = json::s(idioma);
    j["uso"] = uso;
    j["bandeja_avisada"] = bandejaAvisada;
    return j;
}

QCoro::Task<void> Preferencias::cargar()
{
    const Json j = co_await dispositivo_->leerJson(kArchivo);
    deJson(j);
    Idioma::poner(idioma);
    Q_EMIT cambiado();
}

QCoro::Task<void> Preferencias::cambiar(std::function<void(Preferencias&)> cambio)
{
    if (cambio)
        cambio(*this);
    Idioma::poner(idioma);
    Q_EMIT cambiado();
    // The JSON is built after direct listeners have run, so a value they changed is written too.
    co_await dispositivo_->guardarJson(kArchivo, aJson());
}

bool Preferencias::versionAnterior(const QString& v) { return versionAnterior(version::app(), v); }

bool Preferencias::soloArreglo(const QString& v) { return soloArreglo(version::app(), v); }

// The first differing part decides, compared as a number: "1.9.0" is lower than "1.10.0". Absent
// or non-numeric parts count as 0, so "1.2" and "1.2.0+5" are equal and give false.
bool Preferencias::versionAnterior(const QString& app, const QString& v)
{
    const QStringList a = partes(app);
    const QStringList b = partes(v);
    auto numero = [](const QStringList& l, int i) -> qint64 {
        if (i >= l.size())
            return 0;
        bool ok = false;
        const qint64 n = l.at(i).toLongLong(&ok, 10);
        return ok ? n : 0;
    };
    for (int i = 0; i < 3; ++i) {
        const qint64 x = numero(a, i);
        const qint64 y = numero(b, i);
        if (x != y)
            return x < y;
    }
    return false;
}

// Both need exactly three parts, and the first two are compared as text: "1.4.2" and "1.4.7+3"
// pass, "1.4" and "1.4.1" do not. Equal versions pass too.
bool Preferencias::soloArreglo(const QString& app, const QString& v)
{
    const QStringList a = partes(app);
    const QStringList b = partes(v);
    return a.size() == 3 && b.size() == 3 && a.at(0) == b.at(0) && a.at(1) == b.at(1);
}
