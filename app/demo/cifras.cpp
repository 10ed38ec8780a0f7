#include "demo/cifras.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QRegularExpression>

#include "demo/periodos.h"
#include "fechas.h"

namespace {

const QRegularExpression& marcaCifra()
{
    static const QRegularExpression r(QStringLiteral(R"(\{(cuenta|suma|euros|dato|filas|hay|valores):([^{}]+)\})"));
    return r;
}

bool textoConCifra(const Json& j)
{
    if (!j.is_string())
        return false;
    const std::string& t = j.get_ref<const std::string&>();
    return t.find('{') != std::string::npos && marcaCifra().match(json::q(t)).hasMatch();
}

// Whether a value still holds a reference not yet put in its place.
bool quedaCifra(const Json& j)
{
    if (j.is_object() || j.is_array()) {
        for (const auto& [clave, valor] : j.items())
            if (quedaCifra(valor))
                return true;
        return false;
    }
    return textoConCifra(j);
}

// The value at a dotted path inside `j`; `j` itself for an empty path, null when there is none.
const Json* enCamino(const Json& j, const QString& camino)
{
    const Json* r = &j;
    if (camino.isEmpty())
        return r;
    for (const QString& parte : camino.split(QLatin1Char('.'))) {
        // A list's entry by its place ("dias.0.items").
        bool numero = false;
        const int indice = parte.toInt(&numero);
        if (r->is_array()) {
            if (!numero || indice < 0 || static_cast<size_t>(indice) >= r->size())
                return nullptr;
            r = &(*r)[static_cast<size_t>(indice)];
            continue;
        }
        if (!r->is_object())
            return nullptr;
        const auto it = r->find(json::s(parte));
        if (it == r->end())
            return nullptr;
        r = &*it;
    }
    return r;
}

struct FiltroCifra {
    QString clave;
    bool niega = false;
    QStringList valores;
    // "clave@periodo": the key's date falls in the period named from the day the set is read on; its days
    // once that day is known.
    QString periodo;
    std::optional<demo::Periodo> dias;
    // "clave<=otra" (also "<", ">=", ">"): the key's number against a number or another key of the entry.
    QString compara;
    QString otra;
};

std::optional<FiltroCifra> leerFiltroCifra(const QString& t)
{
    static const QRegularExpression comparacion(QStringLiteral(R"(^([^<>=!@]+)(<=|>=|<|>)([^<>=]+)$)"));
    if (const auto m = comparacion.match(t); m.hasMatch()) {
        FiltroCifra f;
        f.clave = m.captured(1);
        f.compara = m.captured(2);
        f.otra = m.captured(3);
        return f;
    }
    const qsizetype igual = t.indexOf(QLatin1Char('='));
    const qsizetype arroba = t.indexOf(QLatin1Char('@'));
    if (arroba > 0 && (igual < 0 || arroba < igual))
        return FiltroCifra{t.left(arroba), false, {}, t.mid(arroba + 1)};
    if (igual <= 0)
        return std::nullopt;
    FiltroCifra f;
    f.niega = t[igual - 1] == QLatin1Char('!');
    f.clave = t.left(f.niega ? igual - 1 : igual);
    f.valores = t.mid(igual + 1).split(QLatin1Char(','));
    return f;
}

// One list that a reference reads: its entries and what picks among them.
struct TramoCifra {
    QList<const Json*> entradas;
    QString campo;
    QList<FiltroCifra> filtros;
};

// The entries of the list at a dotted path (an object counts as a list of one), added to `r`. A "*" step
// joins the lists found under every entry before it ("pagos.*.rectificativas"), leaving out those that
// hold none. False when no list is there.
bool entradasEn(const Json& j, const QString& camino, QList<const Json*>& r)
{
    const qsizetype estrella = camino.indexOf(QLatin1Char('*'));
    if (estrella < 0) {
        const Json* lista = enCamino(j, camino);
        if (!lista || !(lista->is_array() || lista->is_object()))
            return false;
        if (lista->is_object())
            r << lista;
        else
            for (const Json& e : *lista)
                r << &e;
        return true;
    }
    const Json* base = enCamino(j, camino.left(std::max<qsizetype>(0, estrella - 1)));
    if (!base || !(base->is_array() || base->is_object()))
        return false;
    const QString resto = camino.mid(estrella + 2);
    bool hay = false;
    for (const auto& [clave, e] : base->items()) {
        if (resto.isEmpty()) {
            r << &e;
            hay = true;
        } else if (entradasEn(e, resto, r)) {
            hay = true;
        }
    }
    return hay;
}

// "RUTA|LISTA|CAMPO|FILTRO...", the field left out for a count. None when the answer or the list is not
// in the data set, or a filter cannot be read.
std::optional<TramoCifra> leerTramo(const QString& texto, bool conCampo, const Json& todo, QDate hoy)
{
    const QStringList partes = texto.split(QLatin1Char('|'));
    if (partes.size() < (conCampo ? 3 : 2))
        return std::nullopt;
    const auto respuesta = todo.find(json::s(partes[0].trimmed()));
    if (respuesta == todo.end())
        return std::nullopt;
    TramoCifra t;
    if (!entradasEn(*respuesta, partes[1].trimmed(), t.entradas))
        return std::nullopt;
    int desde = 2;
    if (conCampo)
        t.campo = partes[desde++].trimmed();
    for (int i = desde; i < partes.size(); ++i) {
        std::optional<FiltroCifra> f = leerFiltroCifra(partes[i].trimmed());
        if (!f)
            return std::nullopt;
        if (!f->periodo.isEmpty() && hoy.isValid()) {
            f->dias = demo::periodoNombrado(f->periodo, hoy);
            if (!f->dias)
                return std::nullopt;
        }
        t.filtros << *f;
    }
    return t;
}

// Whether an entry passes every filter; `espera` when a value it reads is itself still a reference, or
// when a period is asked before the day it is named from is known.
bool pasaFiltros(const Json& e, const QList<FiltroCifra>& filtros, bool& espera)
{
    for (const FiltroCifra& f : filtros) {
        const Json* v = enCamino(e, f.clave);
        if (v && textoConCifra(*v))
            espera = true;
        const QString t = v ? json::comoTexto(*v) : QString();
        if (!f.compara.isEmpty()) {
            const Json* w = enCamino(e, f.otra);
            if (w && textoConCifra(*w))
                espera = true;
            if (!demo::cumpleComparacion(v ? *v : Json(), f.compara, f.otra, w ? *w : Json()))
                return false;
            continue;
        }
        if (!f.periodo.isEmpty()) {
            if (!f.dias) {
                espera = true;
                return false;
            }
            if (!f.dias->contiene(demo::diaDeFecha(t)))
                return false;
            continue;
        }
        if (f.valores.contains(t) == f.niega)
            return false;
    }
    return true;
}

// What a reference stands for, or none (with `espera` when it reads a reference not yet resolved).
std::optional<Json> valorCifra(const QString& tipo, const QString& cuerpo, const Json& todo, QDate hoy, bool& espera)
{
    if (tipo == QLatin1String("dato")) {
        const std::optional<TramoCifra> t = leerTramo(cuerpo, true, todo, hoy);
        if (!t)
            return std::nullopt;
        for (const Json* e : t->entradas)
            if (pasaFiltros(*e, t->filtros, espera)) {
                const Json* v = enCamino(*e, t->campo);
                if (!v || v->is_null())
                    return std::nullopt;
                if (quedaCifra(*v))
                    espera = true;
                return espera ? std::nullopt : std::optional<Json>(*v);
            }
        return std::nullopt;
    }
    if (tipo == QLatin1String("valores")) {
        const std::optional<TramoCifra> t = leerTramo(cuerpo, true, todo, hoy);
        if (!t)
            return std::nullopt;
        Json valores = Json::array();
        for (const Json* e : t->entradas)
            if (pasaFiltros(*e, t->filtros, espera))
                if (const Json* v = enCamino(*e, t->campo); v && !v->is_null())
                    valores.push_back(*v);
        if (espera || quedaCifra(valores))
            return std::nullopt;
        return valores;
    }
    if (tipo == QLatin1String("filas")) {
        Json filas = Json::array();
        for (const QString& parte : cuerpo.split(QStringLiteral(" + "))) {
            const std::optional<TramoCifra> t = leerTramo(parte, false, todo, hoy);
            if (!t)
                return std::nullopt;
            for (const Json* e : t->entradas)
                if (pasaFiltros(*e, t->filtros, espera))
                    filas.push_back(*e);
        }
        if (espera || quedaCifra(filas))
            return std::nullopt;
        return filas;
    }
    const bool contar = tipo == QLatin1String("cuenta") || tipo == QLatin1String("hay");
    double total = 0;
    bool entero = true;
    // Terms joined by " + " add, by " - " take away (what is left of a voucher, of a day's cap).
    static const QRegularExpression signo(QStringLiteral(" ([+-]) "));
    double signoActual = 1;
    qsizetype desde = 0;
    const auto sumar = [&](QString parte) {
        // "… ÷ N": the sum in other units (minutes as hours, a year's fee as a month's).
        double divisor = 1;
        if (const qsizetype entre = parte.lastIndexOf(QStringLiteral(" ÷ ")); entre > 0) {
            bool numero = false;
            divisor = parte.mid(entre + 3).trimmed().toDouble(&numero);
            if (!numero || divisor == 0)
                return false;
            parte.truncate(entre);
        }
        const std::optional<TramoCifra> t = leerTramo(parte, !contar, todo, hoy);
        if (!t)
            return false;
        for (const Json* e : t->entradas) {
            if (!pasaFiltros(*e, t->filtros, espera))
                continue;
            if (contar) {
                total += signoActual / divisor;
                entero = entero && divisor == 1;
                continue;
            }
            const Json* v = enCamino(*e, t->campo);
            if (v && textoConCifra(*v))
                espera = true;
            // A row without the amount adds nothing (a refund that never happened).
            const std::optional<double> n = v ? json::numero(*v) : std::nullopt;
            if (n) {
                total += signoActual * *n / divisor;
                entero = entero && divisor == 1 && !v->is_number_float() && *n == std::floor(*n);
            }
        }
        return true;
    };
    for (auto it = signo.globalMatch(cuerpo); it.hasNext();) {
        const auto m = it.next();
        if (!sumar(cuerpo.mid(desde, m.capturedStart() - desde)))
            return std::nullopt;
        signoActual = m.captured(1) == u'-' ? -1 : 1;
        desde = m.capturedEnd();
    }
    if (!sumar(cuerpo.mid(desde)))
        return std::nullopt;
    if (espera)
        return std::nullopt;
    if (tipo == QLatin1String("hay"))
        return Json(total > 0);
    // Sums of cents and of fractions of a dollar read as written, not as the binary sum leaves them.
    total = std::round(total * 1e6) / 1e6;
    if (entero || total == std::floor(total))
        return Json(static_cast<qint64>(std::llround(total)));
    return Json(total);
}

// A figure as the server words it in Spanish: "2.900", "1.234,50"; an amount with " €".
QString palabrasCifra(double v, bool dinero)
{
    const bool entera = v == std::round(v);
    const QString cifra = QString::number(std::fabs(v), 'f', entera ? 0 : 2);
    const qsizetype punto = cifra.indexOf(QLatin1Char('.'));
    QString parteEntera = punto < 0 ? cifra : cifra.left(punto);
    for (qsizetype i = parteEntera.size() - 3; i > 0; i -= 3)
        parteEntera.insert(i, QLatin1Char('.'));
    QString r = (v < 0 ? QStringLiteral("-") : QString()) + parteEntera;
    if (punto >= 0)
        r += QLatin1Char(',') + cifra.mid(punto + 1);
    return dinero ? r + QStringLiteral(" €") : r;
}

std::optional<QString> palabrasDe(const QString& tipo, const Json& v)
{
    if (tipo == QLatin1String("filas") || tipo == QLatin1String("hay") || tipo == QLatin1String("valores"))
        return std::nullopt;
    if (tipo == QLatin1String("dato"))
        return v.is_object() || v.is_array() ? std::nullopt : std::optional<QString>(json::comoTexto(v));
    const std::optional<double> n = json::numero(v);
    if (!n)
        return std::nullopt;
    return palabrasCifra(*n, tipo == QLatin1String("euros"));
}

// Puts the references of one text in place, reading `todo`; whether anything changed.
bool ponerEn(Json& j, const Json& todo, QDate hoy)
{
    const QString texto = json::q(j.get<std::string>());
    const auto entera = marcaCifra().match(texto);
    if (entera.capturedStart() == 0 && entera.capturedLength() == texto.size()) {
        bool espera = false;
        std::optional<Json> v = valorCifra(entera.captured(1), entera.captured(2), todo, hoy, espera);
        if (!v)
            return false;
        j = std::move(*v);
        return true;
    }
    QString salida;
    qsizetype copiado = 0;
    for (auto it = marcaCifra().globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        bool espera = false;
        const std::optional<Json> v = valorCifra(m.captured(1), m.captured(2), todo, hoy, espera);
        const std::optional<QString> palabras = v ? palabrasDe(m.captured(1), *v) : std::nullopt;
        if (!palabras)
            continue;
        salida += QStringView(texto).mid(copiado, m.capturedStart() - copiado);
        salida += *palabras;
        copiado = m.capturedEnd();
    }
    if (copiado == 0)
        return false;
    salida += QStringView(texto).mid(copiado);
    j = json::s(salida);
    return true;
}

// The texts of `j` that hold a reference. Only their values change afterwards, never the shape of
// what holds them, so the places stay valid.
void recogerCifras(Json& j, std::vector<Json*>& r)
{
    if (j.is_object() || j.is_array()) {
        for (auto& [clave, valor] : j.items())
            recogerCifras(valor, r);
        return;
    }
    if (textoConCifra(j))
        r.push_back(&j);
}

} // namespace

namespace demo {

void ponerCifras(Json& todo, QDate hoy)
{
    std::vector<Json*> pendientes;
    recogerCifras(todo, pendientes);
    // A reference may read another (a total of totals): each round puts those whose lists are ready.
    while (!pendientes.empty()) {
        bool cambio = false;
        std::vector<Json*> quedan;
        for (Json* j : pendientes) {
            cambio = ponerEn(*j, todo, hoy) || cambio;
            if (textoConCifra(*j))
                quedan.push_back(j);
        }
        if (!cambio)
            return;
        pendientes = std::move(quedan);
    }
}

} // namespace demo

namespace {

constexpr std::string_view kDe = "{de}";
constexpr std::string_view kFilas = "{filas}";

bool esFilas(const Json& j) { return j.is_object() && j.contains(kFilas); }

std::optional<qint64> idDe(const Json& e) { return e.is_object() ? json::entero(e, "id") : std::nullopt; }

// Whether every entry of a list carries an id: such a list lays each entry over its own.
bool listaConIds(const Json& l)
{
    if (!l.is_array() || l.empty())
        return false;
    return std::all_of(l.begin(), l.end(), [](const Json& e) { return idDe(e).has_value(); });
}

// Lays `encima` over `base`, as the copies' other keys are laid over what they read.
void fundir(Json& base, const Json& encima)
{
    if (encima.is_object() && base.is_object()) {
        for (const auto& [clave, valor] : encima.items()) {
            if (valor.is_null())
                base.erase(clave);
            else if (auto it = base.find(clave); it != base.end())
                fundir(*it, valor);
            else
                base[clave] = valor;
        }
        return;
    }
    if (listaConIds(encima) && base.is_array()) {
        for (const Json& e : encima) {
            auto it = std::find_if(base.begin(), base.end(), [&](const Json& b) { return idDe(b) == idDe(e); });
            if (it == base.end())
                base.push_back(e);
            else
                fundir(*it, e);
        }
        return;
    }
    base = encima;
}

// What one copy stands for: one value, or the rows for "{filas}"; none when it cannot be read yet.
std::optional<Json> valorCopia(const Json& copia, const Json& todo)
{
    const bool filas = esFilas(copia);
    const Json& referencia = copia.at(filas ? kFilas : kDe);
    if (!referencia.is_string())
        return std::nullopt;
    const QString texto = json::q(referencia.get<std::string>());
    const QStringList partes = texto.split(QLatin1Char('|'));
    std::optional<Json> leido;
    if (!filas && partes.size() <= 2) {
        const auto respuesta = todo.find(json::s(partes[0].trimmed()));
        if (respuesta == todo.end())
            return std::nullopt;
        if (const Json* v = enCamino(*respuesta, partes.value(1).trimmed()))
            leido = *v;
    } else if (const std::optional<TramoCifra> t = leerTramo(texto, false, todo, QDate())) {
        Json pasan = Json::array();
        bool espera = false;
        for (const Json* e : t->entradas)
            if (pasaFiltros(*e, t->filtros, espera))
                pasan.push_back(*e);
        if (filas)
            leido = std::move(pasan);
        else if (!pasan.empty())
            leido = std::move(pasan[0]);
    }
    if (!leido || demo::tieneCopias(*leido))
        return std::nullopt;
    Json encima = copia;
    encima.erase(filas ? kFilas : kDe);
    if (encima.empty())
        return leido;
    if (filas) {
        for (Json& f : *leido)
            fundir(f, encima);
        return leido;
    }
    // Keys are laid over a map only.
    if (!leido->is_object())
        return std::nullopt;
    fundir(*leido, encima);
    return leido;
}

// One round over `j`: puts every copy whose answer is ready; whether anything changed.
bool ponerCopiasEn(Json& j, const Json& todo)
{
    if (demo::esCopia(j)) {
        std::optional<Json> v = valorCopia(j, todo);
        if (!v)
            return false;
        j = std::move(*v);
        return true;
    }
    bool cambio = false;
    if (j.is_object()) {
        for (auto& [clave, valor] : j.items())
            cambio = ponerCopiasEn(valor, todo) || cambio;
        return cambio;
    }
    if (!j.is_array())
        return false;
    std::vector<std::optional<Json>> filas(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        if (esFilas(j[i]))
            filas[i] = valorCopia(j[i], todo);
        else
            cambio = ponerCopiasEn(j[i], todo) || cambio;
    }
    if (std::none_of(filas.begin(), filas.end(), [](const auto& f) { return f.has_value(); }))
        return cambio;
    // The rows take the copy's place in its list.
    Json nueva = Json::array();
    for (size_t i = 0; i < j.size(); ++i) {
        if (!filas[i]) {
            nueva.push_back(std::move(j[i]));
            continue;
        }
        for (Json& f : *filas[i])
            nueva.push_back(std::move(f));
    }
    j = std::move(nueva);
    return true;
}

void anotarConjunto(const QString& ruta, QStringList& r)
{
    const QString nombre = demo::conjuntoDeRuta(ruta.section(QLatin1Char('|'), 0, 0).trimmed());
    if (!nombre.isEmpty() && !r.contains(nombre))
        r << nombre;
}

void recogerConjuntos(const Json& j, QStringList& r)
{
    if (demo::esCopia(j)) {
        const Json& referencia = j.at(esFilas(j) ? kFilas : kDe);
        if (referencia.is_string())
            anotarConjunto(json::q(referencia.get<std::string>()), r);
    }
    if (j.is_object() || j.is_array()) {
        for (const auto& [clave, valor] : j.items())
            recogerConjuntos(valor, r);
        return;
    }
    if (!textoConCifra(j))
        return;
    for (auto it = marcaCifra().globalMatch(json::q(j.get<std::string>())); it.hasNext();)
        for (const QString& tramo : it.next().captured(2).split(QStringLiteral(" + ")))
            anotarConjunto(tramo, r);
}

} // namespace

namespace demo {

bool esCopia(const Json& j) { return j.is_object() && (j.contains(kDe) || j.contains(kFilas)); }

bool tieneCopias(const Json& j)
{
    if (esCopia(j))
        return true;
    if (j.is_object() || j.is_array())
        for (const auto& [clave, valor] : j.items())
            if (tieneCopias(valor))
                return true;
    return false;
}

void ponerCopias(Json& todo)
{
    // A copy may read another (a view of a view): each round puts those whose answers are ready.
    for (int vuelta = 0; vuelta < 32 && ponerCopiasEn(todo, todo); ++vuelta) {
    }
}

QString conjuntoDeRuta(const QString& ruta)
{
    static const QRegularExpression forma(QStringLiteral("^([a-z0-9_-]{1,40}):/"));
    const auto m = forma.match(ruta);
    return m.hasMatch() ? m.captured(1) : QString();
}

void nombrarConjunto(Json& j, const QString& conjunto)
{
    if (j.is_object() || j.is_array()) {
        for (auto& [clave, valor] : j.items())
            if (!(j.is_object() && (clave == kDe || clave == kFilas)) || !valor.is_string())
                nombrarConjunto(valor, conjunto);
            else if (valor.get_ref<const std::string&>().starts_with('/'))
                valor = json::s(conjunto) + ':' + valor.get<std::string>();
        return;
    }
    if (!j.is_string())
        return;
    const QString texto = json::q(j.get_ref<const std::string&>());
    if (!texto.contains(u'{'))
        return;
    static const QRegularExpression parte(QStringLiteral(R"((^| [+-] )/)"));
    QString salida;
    qsizetype copiado = 0;
    for (auto it = marcaCifra().globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        QString cuerpo = m.captured(2);
        cuerpo.replace(parte, QStringLiteral("\\1") + conjunto + QStringLiteral(":/"));
        salida += QStringView(texto).mid(copiado, m.capturedStart(2) - copiado);
        salida += cuerpo;
        copiado = m.capturedEnd(2);
    }
    if (copiado == 0)
        return;
    salida += QStringView(texto).mid(copiado);
    j = json::s(salida);
}

QStringList conjuntosLeidos(const Json& todo)
{
    QStringList r;
    recogerConjuntos(todo, r);
    return r;
}

} // namespace demo

namespace {

// Whether the meeting `id` of the list `citas` is over or off at `ahora`.
bool reunionAcabada(const Json& citas, qint64 id, const QDateTime& ahora)
{
    for (const Json& c : citas) {
        if (json::entero(c, "id") != id)
            continue;
        if (json::texto(c, "estado") == QLatin1String("cancelada"))
            return true;
        const std::optional<QDateTime> inicio = leerFecha(json::texto(c, "inicio"));
        return inicio && inicio->addSecs((json::entero(c, "minutos").value_or(30) + 60) * 60) < ahora;
    }
    return false;
}

void quitarEnlacesAcabados(Json& j, const Json& citas, const QDateTime& ahora)
{
    if (j.is_array()) {
        for (Json& v : j)
            quitarEnlacesAcabados(v, citas, ahora);
        return;
    }
    if (!j.is_object())
        return;
    if (json::texto(j, "tipo") == QLatin1String("cita") && j.contains("enlace"))
        if (const std::optional<qint64> id = json::entero(j, "id"); id && reunionAcabada(citas, *id, ahora))
            j.erase("enlace");
    for (auto& [clave, valor] : j.items())
        quitarEnlacesAcabados(valor, citas, ahora);
}

} // namespace

namespace demo {

Json reunionesAlReloj(Json respuesta, const Json& datos, const QDateTime& ahora)
{
    const Json& citas = json::lista(json::en(datos, "/citas"), "citas");
    if (!citas.empty())
        quitarEnlacesAcabados(respuesta, citas, ahora);
    return respuesta;
}

} // namespace demo
