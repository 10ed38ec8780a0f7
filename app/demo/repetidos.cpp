#include "demo/repetidos.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "demo/periodos.h"
#include "demo/reglas.h"
#include "fechas.h"

// Apart from the folder's other checks, which share this file's unity batch.
namespace {
namespace repeticion {

// One copy of a thing: where it stands and what it says.
struct Copia {
    QString clase;
    QString clave;   // as written
    QString plegada; // as compared
    int conjunto = 0;
    QString ruta;
    QString donde;
    int lugar = -1; // -1 for a copy found by a person's name
    std::map<QString, Json> campos;
};

bool esMomento(const QString& t)
{
    static const QRegularExpression r(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2})?$)"));
    return t.size() > 10 && r.match(t).hasMatch();
}

bool conZona(const QString& t) { return esMomento(t) && (t.endsWith(u'Z') || t.at(t.size() - 6) == u'+' || t.at(t.size() - 6) == u'-'); }

// The first hour of the day a text tells ("9:52", "a las 18:30"), as "HH:mm"; none when it tells none.
std::optional<QString> horaEnTexto(const QString& t)
{
    static const QRegularExpression r(QStringLiteral(R"((?<![\d:.,T])(\d{1,2}):(\d{2})(?![\d:]))"));
    const auto m = r.match(t);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2));
}

// A phone's digits, without Spain's prefix: "+34 634 210 987" and "634 210 987" are one phone.
QString cifrasDeTelefono(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (t.size() == 11 && t.startsWith(QLatin1String("34")))
        t.remove(0, 2);
    return t;
}

// A moment's hour on this machine's clock.
std::optional<QString> horaDeMomento(const QString& t)
{
    if (!esMomento(t))
        return std::nullopt;
    const std::optional<QDateTime> f = leerFecha(t);
    if (!f)
        return std::nullopt;
    return f->toLocalTime().toString(QStringLiteral("HH:mm"));
}

// The value a path reaches inside an entry: one value, the list of what a path with "*" reaches, or
// none when it reaches nothing.
std::optional<Json> leerCamino(const Json& desde, const QString& camino)
{
    if (camino.isEmpty() || camino == u'.')
        return desde;
    const QList<demo::Alcance> valores = demo::alcanzar(desde, camino);
    if (camino.contains(u'*')) {
        Json lista = Json::array();
        for (const demo::Alcance& v : valores)
            lista.push_back(*v.valor);
        return lista;
    }
    if (valores.size() != 1 || valores[0].valor->is_null())
        return std::nullopt;
    return *valores[0].valor;
}

struct Sitio {
    const Json& entrada;
    const Json& raiz;
    const Json& padre;
    const QString& conjunto;
    // The client account the set is signed in to ("12"), empty for the team's set.
    const QString& cuenta;
};

// One field of a place ("ultimo_acceso", "^tablero.zona", "fecha|hora", "estado|=pagado") read at a copy.
std::optional<Json> valorDe(QString camino, const Sitio& s)
{
    QString forma;
    if (const qsizetype barra = camino.indexOf(u'|'); barra >= 0) {
        forma = camino.mid(barra + 1);
        camino = camino.left(barra);
    }
    const Json* desde = &s.entrada;
    if (camino.startsWith(u'^')) {
        desde = &s.raiz;
        camino.remove(0, 1);
    } else if (camino.startsWith(u'<')) {
        desde = &s.padre;
        camino.remove(0, 1);
    }
    const std::optional<Json> v = leerCamino(*desde, camino);
    const bool hay = v && !v->is_null() && !(v->is_array() && v->empty()) && !(v->is_string() && v->get_ref<const std::string&>().empty());
    if (forma.isEmpty())
        return v;
    if (forma == QLatin1String("hay"))
        return Json(hay);
    if (forma == QLatin1String("si"))
        return hay ? std::optional<Json>(Json(true)) : std::nullopt;
    if (forma.startsWith(u'='))
        return Json(v && json::comoTexto(*v) == forma.mid(1));
    if (forma == QLatin1String("cuantos"))
        return Json(v && v->is_array() ? static_cast<qint64>(v->size()) : qint64(0));
    if (forma == QLatin1String("positivo"))
        return v && v->is_number() && v->get<double>() > 0 ? std::optional<Json>(Json(true)) : std::nullopt;
    if (!v || !v->is_string())
        return std::nullopt;
    const QString t = json::q(v->get_ref<const std::string&>());
    if (forma == QLatin1String("dia"))
        return t.size() >= 10 && demo::diaDeFecha(t.left(10)).isValid() ? std::optional<Json>(json::s(t.left(10))) : std::nullopt;
    if (forma == QLatin1String("telefono"))
        return json::s(cifrasDeTelefono(t));
    if (forma == QLatin1String("cubre")) {
        // Who covers, by first name: the word after "cubre" in a note ("Me cubre Marta"), a name's first word.
        static const QRegularExpression cubre(QStringLiteral(R"(\bcubre\s+(?:a\s+)?(\w+))"), QRegularExpression::CaseInsensitiveOption);
        const auto m = cubre.match(t);
        const QString quien = m.hasMatch() ? m.captured(1) : t.simplified().section(u' ', 0, 0);
        return quien.isEmpty() ? std::nullopt : std::optional<Json>(json::s(quien));
    }
    if (forma == QLatin1String("hora")) {
        const std::optional<QString> h = esMomento(t) ? horaDeMomento(t) : horaEnTexto(t);
        return h ? std::optional<Json>(json::s(*h)) : std::nullopt;
    }
    return std::nullopt;
}

// A template of a key, read at a copy.
QString plantilla(const QString& texto, const Sitio& s, const QRegularExpressionMatch& ruta)
{
    static const QRegularExpression marca(QStringLiteral(R"(\{([^{}]+)\}|\\(\d))"));
    return demo::reemplazar(texto, marca, [&](const QRegularExpressionMatch& m) {
        if (m.hasCaptured(2))
            return ruta.captured(m.captured(2).toInt());
        if (m.captured(1) == QLatin1String("@conjunto"))
            return s.conjunto;
        if (m.captured(1) == QLatin1String("@cuenta"))
            return s.cuenta;
        const std::optional<Json> v = valorDe(m.captured(1), s);
        return v ? json::comoTexto(*v) : QString();
    });
}

QString plegar(const QString& t) { return sinAcentos(t.simplified()); }

// The same value, as two places may write it: numbers by value, maps whatever their keys' order, and two
// moments the same instant on every clock (a moment without its zone is another one anywhere but here).
bool mismo(const Json& a, const Json& b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() == b.get<double>();
    if (a.is_string() && b.is_string()) {
        const QString x = json::q(a.get_ref<const std::string&>());
        const QString y = json::q(b.get_ref<const std::string&>());
        if (x == y)
            return true;
        if (conZona(x) && conZona(y)) {
            const auto f = leerFecha(x);
            const auto g = leerFecha(y);
            return f && g && f->toSecsSinceEpoch() == g->toSecsSinceEpoch();
        }
        return false;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!mismo(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size())
            return false;
        for (const auto& [k, v] : a.items()) {
            const auto it = b.find(k);
            if (it == b.end() || !mismo(v, *it))
                return false;
        }
        return true;
    }
    return a == b;
}

QString mostrar(const Json& v)
{
    if (v.is_null())
        return QStringLiteral("nada");
    QString t = v.is_string() ? u'"' + json::q(v.get_ref<const std::string&>()) + u'"' : json::q(v.dump());
    if (t.size() > 70)
        t = t.left(67) + QStringLiteral("…");
    return t;
}

// What a copy of a person found by name says of them: the keys that a person's pages share.
constexpr const char* kCamposPersona[] = {"email", "telefono", "ultimo_acceso", "zona", "activo", "dos_pasos"};

// The fields a place reads: (name, path, a missing value is said as none).
struct CampoLugar {
    QString nombre;
    QString camino;
    bool faltaEsNada = false;
};

QList<CampoLugar> camposDe(const char* texto)
{
    QList<CampoLugar> r;
    for (const QString& parte : QString::fromUtf8(texto).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(u'=');
        if (igual <= 0)
            continue;
        CampoLugar c{parte.left(igual).trimmed(), parte.mid(igual + 1).trimmed()};
        c.faltaEsNada = c.nombre.startsWith(u'!');
        if (c.faltaEsNada)
            c.nombre.remove(0, 1);
        r << c;
    }
    return r;
}

class Revision {
public:
    Revision(const QList<demo::ConjuntoDatos>& conjuntos, const QStringList& personas, const QList<demo::Lugar>& lugares,
             const QList<demo::Salvedad>& salvedades)
        : conjuntos_(conjuntos)
        , lugares_(lugares)
        , salvedades_(salvedades)
    {
        for (int l = 0; l < lugares.size(); ++l) {
            rutas_ << QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(lugares[l].rutas)));
            tambien_ << (lugares[l].tambien ? QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(lugares[l].tambien)))
                                            : QRegularExpression());
        }
        for (const demo::Salvedad& s : salvedades)
            rutasSalvedad_ << QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(s.rutas)));
        for (int c = 0; c < conjuntos.size(); ++c)
            if (conjuntos[c].datos && conjuntos[c].datos->is_object())
                for (const auto& [ruta, respuesta] : conjuntos[c].datos->items())
                    for (int l = 0; l < lugares.size(); ++l)
                        leerLugar(c, json::q(ruta), respuesta, l);
        for (const QString& p : personas)
            nombres_.insert(plegar(p));
        for (const Copia& c : copias_)
            if (c.clase == QLatin1String("persona"))
                nombres_.insert(c.plegada);
        for (int c = 0; c < conjuntos.size(); ++c)
            if (conjuntos[c].datos && conjuntos[c].datos->is_object())
                for (const auto& [ruta, respuesta] : conjuntos[c].datos->items())
                    porObjetos(c, json::q(ruta), respuesta, QString());
    }

    QStringList contradicciones() const
    {
        QStringList r = horasEscritas_;
        std::map<std::pair<QString, QString>, std::vector<const Copia*>> grupos;
        for (const Copia& c : copias_)
            grupos[{c.clase, c.plegada}].push_back(&c);
        for (const auto& [clave, copias] : grupos) {
            std::set<QString> campos;
            for (const Copia* c : copias)
                for (const auto& [campo, v] : c->campos)
                    campos.insert(campo);
            for (const QString& campo : campos)
                if (const QString linea = desacuerdo(copias, campo); !linea.isEmpty())
                    r << linea;
        }
        r << faltas(grupos);
        r << huellasTardias(grupos);
        return r;
    }

private:
    QString donde(const Copia& c) const
    {
        return conjuntos_[c.conjunto].nombre + u' ' + c.ruta + (c.donde.isEmpty() ? QString() : u' ' + c.donde);
    }

    bool salvada(const QString& clase, const QString& campo, const QString& ruta) const
    {
        for (int i = 0; i < salvedades_.size(); ++i)
            if (clase == QLatin1String(salvedades_[i].clase) && campo == QLatin1String(salvedades_[i].campo)
                && rutasSalvedad_[i].match(ruta).hasMatch())
                return true;
        return false;
    }

    void leerLugar(int conjunto, const QString& ruta, const Json& respuesta, int l)
    {
        const demo::Lugar& lugar = lugares_[l];
        const QRegularExpressionMatch m = rutas_[l].match(ruta);
        if (!m.hasMatch())
            return;
        const QString& nombre = conjuntos_[conjunto].nombre;
        // A place keyed by the account a set is signed in to tells nothing in a set signed in to none.
        if (conjuntos_[conjunto].cuenta.isEmpty() && QByteArrayView(lugar.clave).contains("{@cuenta}"))
            return;
        if (lugar.completo)
            completos_[{l, conjunto, ruta}] = {};
        const QList<CampoLugar> campos = camposDe(lugar.campos);
        for (const demo::Alcance& a : demo::alcanzar(respuesta, QString::fromUtf8(lugar.en))) {
            const Sitio s{*a.valor, respuesta, *a.padre, nombre, conjuntos_[conjunto].cuenta};
            Copia c;
            c.clase = QString::fromUtf8(lugar.clase);
            c.clave = plantilla(QString::fromUtf8(lugar.clave), s, m).simplified();
            if (c.clave.isEmpty())
                continue;
            c.plegada = plegar(c.clave);
            c.conjunto = conjunto;
            c.ruta = ruta;
            c.donde = a.donde;
            c.lugar = l;
            for (const CampoLugar& campo : campos) {
                std::optional<Json> v = valorDe(campo.camino, s);
                if (!v && campo.faltaEsNada)
                    v = Json();
                if (v)
                    c.campos[campo.nombre] = std::move(*v);
            }
            if (lugar.completo)
                completos_[{l, conjunto, ruta}].insert(c.plegada);
            copias_.push_back(std::move(c));
            tomados_.insert(a.valor);
        }
    }

    // Every object of an answer: a person named by name, and hours typed beside their own moments.
    void porObjetos(int conjunto, const QString& ruta, const Json& j, const QString& camino)
    {
        const auto unir = [&](const QString& k) { return camino.isEmpty() ? k : camino + u'.' + k; };
        if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i)
                porObjetos(conjunto, ruta, j[i], unir(QString::number(i)));
            return;
        }
        if (!j.is_object())
            return;
        personaPorNombre(conjunto, ruta, j, camino);
        horasJuntoASuMomento(conjunto, ruta, j, camino);
        for (const auto& [k, v] : j.items())
            porObjetos(conjunto, ruta, v, unir(json::q(k)));
    }

    void personaPorNombre(int conjunto, const QString& ruta, const Json& o, const QString& camino)
    {
        const Json& nombre = json::en(o, "nombre");
        if (!nombre.is_string() || tomados_.contains(&o))
            return;
        const QString plegada = plegar(json::q(nombre.get_ref<const std::string&>()));
        if (!nombres_.contains(plegada))
            return;
        Copia c;
        c.clase = QStringLiteral("persona");
        c.clave = json::q(nombre.get_ref<const std::string&>());
        c.plegada = plegada;
        c.conjunto = conjunto;
        c.ruta = ruta;
        c.donde = camino;
        for (const char* campo : kCamposPersona)
            if (const auto it = o.find(campo); it != o.end())
                c.campos[QString::fromLatin1(campo)] = it->is_string() && qstrcmp(campo, "telefono") == 0
                    ? Json(json::s(cifrasDeTelefono(json::q(it->get_ref<const std::string&>()))))
                    : *it;
        if (!c.campos.empty())
            copias_.push_back(std::move(c));
    }

    // "hora": "09:00" beside "cuando": "…T09:00:00+01:00" is the moment's hour typed by hand: it reads so
    // only on Madrid's clock, while the moment's own field moves with the reader's.
    void horasJuntoASuMomento(int conjunto, const QString& ruta, const Json& o, const QString& camino)
    {
        std::vector<std::pair<QString, QString>> momentos;
        for (const auto& [k, v] : o.items())
            if (v.is_string())
                if (const QString t = json::q(v.get_ref<const std::string&>()); conZona(t))
                    momentos.emplace_back(json::q(k), t);
        if (momentos.empty())
            return;
        for (const auto& [k, v] : o.items()) {
            if (!v.is_string())
                continue;
            const QString t = json::q(v.get_ref<const std::string&>());
            if (esMomento(t))
                continue;
            const std::optional<QString> escrita = horaEnTexto(t);
            if (!escrita || salvada(QStringLiteral("hora"), json::q(k), ruta))
                continue;
            for (const auto& [campo, momento] : momentos) {
                const QString enMadrid = momento.mid(11, 5);
                if (*escrita == enMadrid && horaDeMomento(momento) != escrita) {
                    horasEscritas_ << QStringLiteral("hora escrita a mano · %1 %2%3.%4 %5 contra %6 %7")
                                          .arg(conjuntos_[conjunto].nombre, ruta, camino.isEmpty() ? QString() : u' ' + camino,
                                               json::q(k), mostrar(v), campo, mostrar(json::s(momento)));
                    break;
                }
            }
        }
    }

    QString desacuerdo(const std::vector<const Copia*>& copias, const QString& campo) const
    {
        std::vector<std::vector<const Copia*>> valores;
        for (const Copia* c : copias) {
            const auto it = c->campos.find(campo);
            if (it == c->campos.end() || campo == QLatin1String("huella") || salvada(c->clase, campo, c->ruta))
                continue;
            auto g = std::find_if(valores.begin(), valores.end(), [&](const auto& v) { return mismo(v.front()->campos.at(campo), it->second); });
            if (g == valores.end())
                valores.push_back({c});
            else
                g->push_back(c);
        }
        if (valores.size() < 2)
            return {};
        const Copia& primera = *valores.front().front();
        QStringList partes;
        for (size_t i = 1; i < valores.size(); ++i) {
            const Copia& c = *valores[i].front();
            QString parte = QStringLiteral("%1: %2 en %3; %4 en %5")
                                .arg(campo, mostrar(primera.campos.at(campo)), donde(primera), mostrar(c.campos.at(campo)), donde(c));
            if (valores[i].size() > 1)
                parte += QStringLiteral(" (y %1 más)").arg(valores[i].size() - 1);
            partes << parte;
        }
        return QStringLiteral("%1 «%2» · %3").arg(primera.clase, primera.clave, partes.join(QStringLiteral(" | ")));
    }

    // Whether a trace of a person comes after their last access: two moments with their zones by the
    // instant, a moment without one (a clock-in as the business's clock wrote it) by its day.
    static bool despues(const QString& huella, const QString& acceso)
    {
        const std::optional<QDateTime> h = leerFecha(huella);
        const std::optional<QDateTime> a = leerFecha(acceso);
        if (!h || !a)
            return false;
        if (conZona(huella) && conZona(acceso))
            return h->toSecsSinceEpoch() > a->toSecsSinceEpoch();
        return QDate::fromString(huella.left(10), Qt::ISODate) > (conZona(acceso) ? a->toLocalTime().date() : a->date());
    }

    // What a person did in the app (a step of the log, a message, a clock-in, a ticked list) happened
    // while they were in it: never after the last access their pages tell.
    QStringList huellasTardias(const std::map<std::pair<QString, QString>, std::vector<const Copia*>>& grupos) const
    {
        QStringList r;
        const QString huella = QStringLiteral("huella");
        const QString acceso = QStringLiteral("ultimo_acceso");
        const auto texto = [](const Copia* c, const QString& campo) {
            const auto it = c->campos.find(campo);
            return it != c->campos.end() && it->second.is_string() ? json::q(it->second.get_ref<const std::string&>()) : QString();
        };
        for (const auto& [clave, copias] : grupos) {
            if (clave.first != QLatin1String("persona"))
                continue;
            for (const Copia* a : copias) {
                const QString u = texto(a, acceso);
                if (u.isEmpty())
                    continue;
                for (const Copia* h : copias)
                    if (const QString t = texto(h, huella); !t.isEmpty() && despues(t, u)) {
                        r << QStringLiteral("persona «%1» · huella: %2 en %3, después de su último acceso %4 en %5")
                                 .arg(a->clave, mostrar(json::s(t)), donde(*h), mostrar(json::s(u)), donde(*a));
                        break;
                    }
                break;
            }
        }
        return r;
    }

    // A complete list that leaves out a thing another place of its scope tells.
    QStringList faltas(const std::map<std::pair<QString, QString>, std::vector<const Copia*>>& grupos) const
    {
        QStringList r;
        for (const auto& [lugar, instancia] : completos_) {
            const auto& [l, conjunto, ruta] = lugar;
            const QString clase = QString::fromUtf8(lugares_[l].clase);
            for (const auto& [clave, copias] : grupos) {
                if (clave.first != clase || instancia.contains(clave.second))
                    continue;
                for (const Copia* c : copias)
                    if (c->lugar != l && (c->ruta == ruta || (c->lugar >= 0 && lugares_[l].tambien && tambien_[l].match(c->ruta).hasMatch()))) {
                        r << QStringLiteral("%1 «%2» falta en %3 %4 %5 (lo dice %6)")
                                 .arg(clase, c->clave, conjuntos_[conjunto].nombre, ruta, QString::fromUtf8(lugares_[l].en), donde(*c));
                        break;
                    }
            }
        }
        return r;
    }

    const QList<demo::ConjuntoDatos>& conjuntos_;
    const QList<demo::Lugar>& lugares_;
    const QList<demo::Salvedad>& salvedades_;
    QList<QRegularExpression> rutas_;
    QList<QRegularExpression> tambien_;
    QList<QRegularExpression> rutasSalvedad_;
    std::vector<Copia> copias_;
    QSet<const Json*> tomados_;
    QSet<QString> nombres_;
    QStringList horasEscritas_;
    // Each complete place in each answer it reads (place, set, request key): the things it lists.
    std::map<std::tuple<int, int, QString>, QSet<QString>> completos_;
};

} // namespace repeticion
} // namespace

namespace demo {

QStringList personasDeHechos(const Json& hechos)
{
    QStringList r;
    for (const auto& [id, p] : json::en(hechos, "personas").items())
        if (const QString n = json::texto(p, "nombre"); !n.isEmpty())
            r << n;
    return r;
}

QStringList contradicciones(const QList<ConjuntoDatos>& conjuntos, const QStringList& personas, const QList<Lugar>& lugares,
                            const QList<Salvedad>& salvedades)
{
    return repeticion::Revision(conjuntos, personas, lugares, salvedades).contradicciones();
}

QList<Lugar> lugares()
{
    return {
        // People, by name: the team's list, the console's user and its list, the zone board, what a
        // collaborator logged, who wrote in a thread or did something the activity tells.
        {"persona", R"(/equipo/personas)", "personas.*", "{nombre}",
         "email=email; !ultimo_acceso=ultimo_acceso; ha_entrado=ultimo_acceso|hay; !zona=zona; rol=rol; activo=activo; dos_pasos=dos_pasos"},
        {"persona", R"(/admin/usuarios/\d+)", "usuario", "{nombre}",
         "email=email; telefono=telefono|telefono; !ultimo_acceso=ultimo_acceso; ha_entrado=ultimo_acceso|hay; !zona=zona; rol=rol; activo=activo; "
         "dos_pasos=dos_pasos"},
        {"persona", R"(/admin/usuarios(\?.*)?)", "usuarios.*", "{nombre}", "email=email; rol=rol; activo=activo; dos_pasos=dos_pasos"},
        {"persona", R"(/equipo/tablero(\?.*)?)", "tablero.personas.*", "{nombre}", "zona=^tablero.zona"},
        {"persona", R"(/equipo/tablero(\?.*)?)", "tablero.responsables.*", "{nombre}", "zona=^tablero.zona"},
        {"persona", R"(/equipo/cuentas(\?.*)?)", "colaboradores.*", "{nombre}", "ha_entrado=horas|si"},
        {"persona", R"(/peticiones/\d+)", "peticion.mensajes.*[autor=equipo]", "{nombre}", "ha_entrado=fecha|si; huella=fecha"},
        {"persona", R"(/equipo/actividad(\?.*)?)", "filas.*[quien=persona]", "{persona}", "ha_entrado=fecha|si; huella=fecha"},
        {"persona", R"(/cuenta)", "", "{datos.nombre}", "email=datos.email; dos_pasos=dos_pasos.activo"},
        // A client's people: those with access to the account, and their traces in the business's app
        // (clocking in, hours this month, a list ticked, a stock count), which only the app records.
        {"persona", R"(/cuenta)", "personas.*", "{nombre}", "email=email; !ultimo_acceso=ultimo_acceso; ha_entrado=ultimo_acceso|hay"},
        {"persona", R"(/negocio/equipo(\?.*)?)", "equipo.*", "{nombre}", "ha_entrado=minutos_mes|positivo; huella=desde"},
        {"persona", R"(/negocio/equipo(\?.*)?)", "listas.*[por!=]", "{por}", "ha_entrado=completada_at|si; huella=completada_at"},
        {"persona", R"(/negocio/stock/\d+/historial)", "historial.*[por!=]", "{por}", "ha_entrado=fecha|si; huella=fecha"},
        // A swap is asked in the app by the shift's holder and accepted there by the colleague asked; days off
        // waiting or refused were asked there too (the holder enters approved ones for anyone).
        {"persona", R"(/negocio/equipo(\?.*)?)", "cambios.*", "{de}", "ha_entrado=de|si"},
        {"persona", R"(/negocio/equipo(\?.*)?)", "cambios.*[estado=aceptado]", "{a}", "ha_entrado=a|si"},
        {"persona", R"(/negocio/equipo(\?.*)?)", "dias_libres.*[estado=pedido,rechazado]", "{nombre}", "ha_entrado=nombre|si"},
        // Whoever the business's team page names (who clocks in, works a shift, swaps one, takes days off or
        // ticks a list) is one of the account's people with access.
        {"persona de la cuenta", R"(/cuenta)", "personas.*", "{@cuenta} {nombre}", "", true, R"(/negocio/equipo(\?.*)?)"},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "personas.*", "{@cuenta} {nombre}", ""},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "equipo.*", "{@cuenta} {nombre}", ""},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "turnos.*", "{@cuenta} {nombre}", ""},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "cambios.*", "{@cuenta} {de}", ""},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "cambios.*", "{@cuenta} {a}", ""},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "dias_libres.*", "{@cuenta} {nombre}", ""},
        {"persona de la cuenta", R"(/negocio/equipo(\?.*)?)", "listas.*[por!=]", "{@cuenta} {por}", ""},
        // The zones a person may belong to, offered by every page that offers them.
        {"zonas del equipo", R"((?!/ecosistema).*)", "**.zonas", "{@conjunto}", "zonas=."},
        // The agents of the platform, by name: what the live view shows each doing, and its sheet.
        {"agente", R"(/ecosistema/vivo)", "zonas.*.agentes.*", "{nombre}", "!tarea=tarea.titulo; zona=<clave"},

        {"agente", R"(/ecosistema/mapa-ia)", "agentes.*[tipo=agente]", "{nombre}", "!tarea=tarea_actual; zona=zona"},
        // The platform's overview holds every agent: no other answer names an agent it lacks, and an
        // agent a board names works in the board's zone. Any entry credited to an agent counts, not only
        // the pages listed here by name (the plans of a service are a catalogue's names, not agents).
        {"agente", R"(/ecosistema)", "zonas.*.agentes.*", "{nombre}", "zona=<clave", true, R"((?!/ecosistema$)(?!/admin/servicios/).*)"},
        {"agente", R"((?!/ecosistema$)(?!/admin/servicios/).*)", "**.*[agente!=]", "{agente}", ""},
        {"agente", R"(/equipo/tablero(\?.*)?)", "tablero.agentes.*", "{.}", "zona=^tablero.zona"},
        // The agents a request can be handed to, those that write in a thread and those the activity names are
        // the platform's agents, under the names it gives them; Orsen is the team's assistant, who drafts.
        {"agente", R"(/equipo/asignables)", "agentes.*", "{nombre}", ""},
        {"agente", R"(/peticiones/\d+)", "peticion.mensajes.*[autor=agente&nombre!=Orsen]", "{nombre}", ""},
        {"agente", R"(/equipo/actividad(\?.*)?)", "filas.*[quien=agente]", "{persona}", ""},
        {"agente", R"(/equipo/tablero(\?.*)?)", "acierto.*", "{agente}", "zona=^tablero.zona"},
        // A client's social service, by its id: the team's overview tells what the client's own page shows
        // (the pause, the accounts whose session fell, the posts waiting for approval, this month's use).
        {"redes de un servicio", R"(/equipo/redes-clientes)", "clientes.*", "{contratacion_id}",
         "!pausa=pausa; cuentas_mal=cuentas_mal; para_aprobar=para_aprobar; publicadas=uso.publicadas; programadas=uso.programadas"},
        {"redes de un servicio", R"(/servicios/(\d+)/redes)", "", "\\1",
         "!pausa=pausa; cuentas_mal=cuentas.*[elegida=true&estado=caida].nombre; para_aprobar=para_aprobar|cuantos; "
         "publicadas=uso.publicadas; programadas=uso.programadas"},
        // What an agent is doing: the task the live view shows it working on is the one the overview's
        // tasks hold in progress for it, and an agent with a task in progress is at work on it live.
        {"tarea en curso", R"(/ecosistema/vivo)", "zonas.*.agentes.*[tarea!=&estado=trabajando,pensando]", "{nombre}", "titulo=tarea.titulo", true,
         R"(/ecosistema)"},
        {"tarea en curso", R"(/ecosistema/vivo)", "zonas.*.agentes.*[tarea!=&estado!=trabajando,pensando,]", "{nombre}", "titulo=tarea.titulo"},
        {"tarea en curso", R"(/ecosistema)", "zonas.*.tareas.*[estado=in_progress&agente!=]", "{agente}", "titulo=titulo", true,
         R"(/ecosistema/vivo)"},
        // A swap of shifts, by who asks whom: listed with the swaps and on the shift it would change.
        {"cambio de turno", R"(/negocio/equipo(\?.*)?)", "cambios.*[estado=pedido,aceptado]", "{de} → {a}", "", true},
        {"cambio de turno", R"(/negocio/equipo(\?.*)?)", "turnos.*[cambio!=]", "{nombre} → {cambio.a}", "", true},
        // A service's extra is charged: a payment of its own, or the planned one of the delivery.
        {"extra", R"(/servicios/(\d+))", "servicio.extras.*", "\\1 {concepto}", "pagado=pagado"},
        {"extra", R"(/servicios/(\d+))", "servicio.pagos.*", "\\1 {nombre}", "pagado=estado|=pagado", true},
        // A follow-up call: its list, and the team's week and day.
        {"seguimiento", R"(/equipo/seguimientos)", "hoy.*", "{id}", "nombre=nombre"},
        {"seguimiento", R"(/equipo/seguimientos)", "proximos.*", "{id}", "nombre=nombre; hora=fecha|hora"},
        {"seguimiento", R"(/equipo/(agenda|dia)(\?.*)?)", "**.*[tipo=seguimiento]", "{id}", "nombre=nombre; hora=hora|hora"},
        // A meeting: the meetings page, and the team's week and day.
        {"reunión", R"(/citas)", "citas.*", "{id}", "inicio=inicio; hora=inicio|hora"},
        {"reunión", R"(/equipo/agenda(\?.*)?)", "items.*[tipo=cita]", "{id}", "inicio=cuando; hora=hora|hora"},
        {"reunión", R"(/equipo/dia(\?.*)?)", "bloques.*.items.*[tipo=cita]", "{id}", "hora=titulo|hora"},
        // A charge the bank refused is owed: the pause board proposes its service with the others unpaid.
        {"cargo rechazado", R"(/pagos(\?.*)?)", "pagos.*[estado=fallido]", "{servicio_id}", ""},
        {"cargo rechazado", R"(/equipo/impagos)", "propuestas.*", "{contratacion_id}", "", true, R"(/pagos(\?.*)?)"},
        // A message that reminds a client of a meeting tells its hour.
        {"reunión", R"(/equipo/aprobaciones)", "grupos.*.items.*[cita_id!=]", "{cita_id}", "hora=texto|hora"},
        // A delivery the team's queue dates is on the team's week too.
        {"entrega", R"(/equipo/cola)", "items.*[tipo=entrega]", "{id}", "vence=vence"},
        {"entrega", R"(/equipo/agenda(\?.*)?)", "items.*[tipo=entrega]", "{id}", "vence=cuando", true, R"(/equipo/cola)"},
        // A change of a project's code, by its file and day: the project's latest activity and its history.
        {"cambio de código", R"(/proyectos/(\d+)/codigo\?sugerencias=1)", "registro.*[accion=cambió]", "\\1 {que} {fecha|dia}", "fecha=fecha; hora=fecha|hora"},
        {"cambio de código", R"(/proyectos/(\d+)/codigo/historial)", "historial.*", "\\1 {ruta} {fecha|dia}", "fecha=fecha; hora=fecha|hora"},
        // A web that is down, by its service: since when, as the monitor, the webs, the day, the health
        // board, the notices and the service itself tell it.
        {"caída de una web", R"(/servicios/(\d+)/estado)", "monitor.incidencias.*[fin=]", "\\1", "desde=inicio; hora=inicio|hora"},
        {"caída de una web", R"(/equipo/webs)", "clientes.*[estado=mal]", "{servicio_id}", "desde=desde; hora=desde|hora"},
        {"caída de una web", R"(/equipo/dia)", "bloques.*[icono=public_off].items.*", "{id}", "hora=texto|hora"},
        {"caída de una web", R"(/equipo/salud)", "servicios.*.puntos.*[que=Web en línea&ok=false]", "{<contratacion_id}", "hora=detalle|hora", true,
         R"(/equipo/webs)"},
        {"caída de una web", R"(/avisos)", "avisos.*[tipo=web]", "{datos.servicio}", "hora=texto|hora"},
        {"caída de una web", R"(/servicios/(\d+))", "servicio[estado=mal]", "\\1", "hora=estado_texto|hora"},
        {"caída de una web", R"(/servicios/(\d+))", "servicio.web[estado=mal]", "\\1", "hora=estado_texto|hora"},
        {"caída de una web", R"(/equipo/clientes/\d+)", "cliente.servicios.*[estado=mal]", "{id}", "hora=estado_texto|hora"},
        // A service that has a price is charged: its record, and the health board's "sin cobro".
        {"servicio con cobro", R"(/admin/servicios/(\d+))", "servicio[estado=activa]", "\\1", "cobro=precio|hay"},
        {"servicio con cobro", R"(/equipo/salud)", "servicios.*", "{contratacion_id}", "cobro=cobro"},
        // Every open client account has its row on each board of what a client leaves, whatever it left.
        {"cuenta de cliente", R"(/admin/cuentas)", "cuentas.*[cerrada!=true]", "{nombre}", ""},
        {"cuenta de cliente", R"(/equipo/margen)", "clientes.*", "{cliente}", "", true, R"(/admin/cuentas)"},
        {"cuenta de cliente", R"(/equipo/rentabilidad(\?.*)?)", "clientes.*", "{nombre}", "", true, R"(/admin/cuentas)"},
        // A client's projects: the names on the client list's row, the cards of the client's page.
        {"proyectos de un cliente", R"(/equipo/clientes)", "clientes.*", "{id}", "proyectos=proyectos"},
        {"proyectos de un cliente", R"(/equipo/clientes/\d+)", "cliente", "{id}", "proyectos=proyectos.*.titulo"},
        // The account's billing data are complete or not: the billing card, and the privacy text made from it.
        {"datos de facturación", R"(/cuenta)", "facturacion", "{@conjunto}", "completo=completo"},
        {"datos de facturación", R"(/proteccion-datos)", "privacidad", "{@conjunto}", "completo=completo"},
        // The business's address: its billing data and its digital card, which says when it lacks one.
        {"dirección del negocio", R"(/cuenta)", "facturacion", "{@conjunto}", "direccion=direccion|hay"},
        {"dirección del negocio", R"(/negocio/ficha)", "ficha", "{@conjunto}", "direccion=datos.direccion|hay"},
        // A service is charged by hand, by its client and name: the client's card, the project's services, the
        // forecast that lists every running plan so charged, and the service's own record, which says whether
        // the client's card pays it by itself.
        {"cobro sin activar", R"(/equipo/clientes/\d+)", "cliente.servicios.*", "{^cliente.nombre} {nombre}", "sin_cobro=cobro_sin_activar"},
        {"cobro sin activar", R"(/servicios/\d+)", "servicio.proyecto.servicios.*", "{^servicio.cliente} {nombre}", "sin_cobro=cobro_sin_activar"},
        {"cobro sin activar", R"(/equipo/prevision)", "riesgos.*[tipo=sin_cobro_auto].planes.*", "{cliente} {nombre}",
         "sin_cobro=servicio_id|hay; precio=importe", true, R"(/admin/servicios/\d+)"},
        {"cobro sin activar", R"(/admin/servicios/\d+)", "servicio[estado=activa&periodicidad=mensual,anual&stripe=false]", "{cuenta.nombre} {nombre}",
         "sin_cobro=stripe|=false; precio=precio"},
        // An app is published or not: its phases on the summary, its versions on the app's tab.
        {"app publicada", R"(/servicios/(\d+))", "servicio[es_app=true]", "\\1", "publicada=fases.*[nombre=Publicación&estado=completed]|hay"},
        {"app publicada", R"(/servicios/(\d+))", "servicio[es_app=true].app", "\\1", "publicada=versiones.*[estado=Publicada]|hay"},
        // A site is connected with the app or not: the business's webs, the service's Web tab and the connector.
        {"web conectada", R"(/negocio(\?.*)?)", "webs.*", "{servicio_id}", "conectada=conectada"},
        {"web conectada", R"(/servicios/(\d+))", "servicio.web", "\\1", "conectada=conectada"},
        {"web conectada", R"(/servicios/(\d+)/conector)", "", "\\1", "conectada=conectada"},
        // A service's domain is connected or not: the set-up step that connects it, and the site its Web tab
        // shows on it.
        {"dominio conectado", R"(/servicios/(\d+))", "servicio.equipamiento.*[clave=dominio]", "\\1", "conectado=ok"},
        {"dominio conectado", R"(/servicios/(\d+))", "servicio.web", "\\1", "conectado=dominio|hay"},
        // The people of a client account: the account's own list, the team's card of the client and the
        // account in the console.
        {"personas de una cuenta", R"(/cuenta)", "", "{@cuenta}", "personas=personas.*.nombre"},
        {"personas de una cuenta", R"(/equipo/clientes/(\d+))", "cliente[personas!=]", "\\1", "personas=personas.*.nombre"},
        {"personas de una cuenta", R"(/admin/cuentas/(\d+))", "cuenta", "\\1", "personas=personas.*.nombre"},
        // A plan of the catalogue costs the same where the client hires it and where the team keeps it.
        {"plan del catálogo", R"(/catalogo)", "planes.*", "{nombre}", "!precio_mes=precio_mes; !precio_anual=precio_anual"},
        {"plan del catálogo", R"(/admin/catalogo)", "planes.*", "{nombre}", "!precio_mes=precio_mes; !precio_anual=precio_anual"},
        // Who covers an absent person: the absence's note, and the relief note the person leaves for them.
        {"relevo", R"(/equipo/ausencias)", "ausencias.*[nota!=]", "{nombre}", "cubre=nota|cubre"},
        {"relevo", R"(/equipo/relevos(\?.*)?)", "**.*[para!=]", "{de}", "cubre=para|cubre"},
        // A mailbox is ready to send or not: the service's e-mail tab, what it has sent this month, and
        // the team's view of its clients' e-mail.
        {"buzón de correo", R"(/servicios/(\d+)/email)", "ajustes", "\\1", "listo=activo"},
        {"buzón de correo", R"(/servicios/(\d+)/email)", "mes[enviados!=0]", "\\1", "listo=enviados|hay"},
        {"buzón de correo", R"(/equipo/email-clientes)", "clientes.*", "{servicio_id}", "listo=listo"},
        // A template is of one kind: the app a service builds starts from a template for apps.
        {"clase de plantilla", R"(/equipo/plantillas)", "plantillas.*", "{nombre}", "app=categoria|=app"},
        {"clase de plantilla", R"(/servicios/(\d+))", "servicio[plantilla!=]", "{plantilla}", "app=es_app|=true"},
    };
}

QList<Salvedad> salvedades()
{
    return {
        {"persona", "zona", R"(/equipo/asignables)", "the assignment sheet holds the city a person works from, not their sales zone"},
        {"hora", "horario", R"(/ecosistema/mapa-ia)", "a scheduled launch's words are its schedule on the agency's clock; its last run shows as time ago"},
    };
}

QList<OtroSentido> otrosSentidos()
{
    return {
        {R"(/servicios/\d+)", "servicio.codigo.cliente", "what of the code the client may see"},
        {R"(/servicios/\d+/redes)", "aprobaciones.cliente", "how the client approves the posts"},
    };
}

namespace {

struct ClientesDelEquipo {
    const Json& equipo;
    QList<std::pair<QRegularExpression, QString>> otros;
    QHash<QString, QString> idDe; // client name to its id
    QStringList fallos;

    void revisar(const QString& ruta, const Json& j, const QString& camino)
    {
        if (j.is_array()) {
            for (const Json& e : j)
                revisar(ruta, e, camino.isEmpty() ? QStringLiteral("*") : camino + QStringLiteral(".*"));
            return;
        }
        if (!j.is_object())
            return;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const QString clave = QString::fromStdString(it.key());
            const QString dentro = camino.isEmpty() ? clave : camino + QLatin1Char('.') + clave;
            if ((clave == QLatin1String("cliente") || clave == QLatin1String("cuenta")) && it.value().is_string())
                nombre(ruta, j, dentro, json::comoTexto(it.value()));
            revisar(ruta, it.value(), dentro);
        }
    }

    void nombre(const QString& ruta, const Json& fila, const QString& camino, const QString& cliente)
    {
        for (const auto& [rutas, otro] : std::as_const(otros))
            if (otro == camino && rutas.match(ruta).hasMatch())
                return;
        if (!idDe.contains(cliente)) {
            fallos << QStringLiteral("%1 %2: «%3» no está entre los clientes").arg(ruta, camino, cliente);
            return;
        }
        const Json& pagina = json::en(equipo, (QStringLiteral("/equipo/clientes/") + idDe[cliente]).toStdString());
        if (pagina.is_null())
            return;
        QSet<qint64> servicios;
        QStringList nombres;
        for (const Json& s : json::lista(json::en(pagina, "cliente"), "servicios")) {
            if (const auto id = json::entero(s, "id"))
                servicios.insert(*id);
            nombres << repeticion::plegar(json::texto(s, "nombre"));
        }
        bool conId = false;
        for (const char* clave : {"servicio_id", "contratacion_id"})
            if (const auto id = json::entero(fila, clave)) {
                conId = true;
                if (!servicios.contains(*id))
                    fallos << QStringLiteral("%1 %2: el servicio %3 no es de «%4»").arg(ruta, camino).arg(*id).arg(cliente);
            }
        // A row that names its service only by name names one the client has (its whole name, or the
        // part before a colon that its short form keeps); a charge for no service reads as a one-off job.
        const Json& servicio = json::en(fila, "servicio");
        if (conId || !servicio.is_string() || json::comoTexto(servicio) == QLatin1String("Trabajo puntual"))
            return;
        const QString buscado = repeticion::plegar(json::comoTexto(servicio));
        const bool suyo = std::any_of(nombres.cbegin(), nombres.cend(), [&](const QString& n) {
            return n == buscado || n.startsWith(buscado + u':');
        });
        if (!suyo)
            fallos << QStringLiteral("%1 %2: «%3» no es un servicio de «%4»").arg(ruta, camino, json::comoTexto(servicio), cliente);
    }
};

} // namespace

QStringList clientesAjenos(const Json& equipo, const QList<OtroSentido>& otros)
{
    ClientesDelEquipo c{equipo, {}, {}, {}};
    for (const OtroSentido& o : otros)
        c.otros.append({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(o.rutas))), QString::fromUtf8(o.camino)});
    for (const Json& cliente : json::lista(json::en(equipo, "/equipo/clientes"), "clientes"))
        c.idDe.insert(json::texto(cliente, "nombre"), json::texto(cliente, "id"));
    if (!equipo.is_object())
        return {};
    for (auto it = equipo.begin(); it != equipo.end(); ++it)
        c.revisar(QString::fromStdString(it.key()), it.value(), {});
    return c.fallos;
}

QStringList preferenciasQueDiscrepan(const Json& datos)
{
    struct Dicho {
        QString donde;
        QString forma;
        QString franja;
    };
    static const QRegularExpression prefiere(QStringLiteral("prefiere([^.\\n]*)"), QRegularExpression::CaseInsensitiveOption);
    const auto una = [](const QString& frase, std::initializer_list<std::pair<const char*, const char*>> opciones) {
        for (const auto& [marca, nombre] : opciones)
            if (frase.contains(QString::fromUtf8(marca), Qt::CaseInsensitive))
                return QString::fromUtf8(nombre);
        return QString();
    };
    std::map<QString, QList<Dicho>> porCliente;
    const std::function<void(const Json&, const QString&, const QString&)> mirar = [&](const Json& j, const QString& donde,
                                                                                         const QString& cliente) {
        if (j.is_string()) {
            auto m = prefiere.globalMatch(json::q(j.get<std::string>()));
            while (!cliente.isEmpty() && m.hasNext()) {
                const QString frase = m.next().captured(1);
                const Dicho d{donde, una(frase, {{"whatsapp", "WhatsApp"}, {"llam", "llamada"}, {"correo", "correo"}, {"email", "correo"}}),
                              una(frase, {{"mañana", "mañana"}, {"tarde", "tarde"}, {"noche", "noche"}})};
                if (!d.forma.isEmpty() || !d.franja.isEmpty())
                    porCliente[cliente] << d;
            }
            return;
        }
        if (!j.is_structured())
            return;
        for (const auto& [clave, valor] : j.items()) {
            QString suyo = cliente;
            if (j.is_object() && json::en(j, "cliente").is_string())
                suyo = json::texto(j, "cliente");
            if (clave == "cliente" && valor.is_object() && !json::texto(valor, "nombre").isEmpty())
                suyo = json::texto(valor, "nombre");
            mirar(valor, donde.isEmpty() ? json::q(clave) : donde + u' ' + json::q(clave), suyo);
        }
    };
    mirar(datos, QString(), QString());
    QStringList r;
    for (const auto& [cliente, dichos] : porCliente)
        for (qsizetype i = 1; i < dichos.size(); ++i) {
            const Dicho& a = dichos.first();
            const Dicho& b = dichos[i];
            const bool forma = !a.forma.isEmpty() && !b.forma.isEmpty() && a.forma != b.forma;
            const bool franja = !a.franja.isEmpty() && !b.franja.isEmpty() && a.franja != b.franja;
            if (forma || franja)
                r << QStringLiteral("«%1»: %2 dice %3 %4; %5 dice %6 %7")
                         .arg(cliente, a.donde, a.forma, a.franja, b.donde, b.forma, b.franja);
        }
    return r;
}

QStringList publicadosQueDiscrepan(const Json& datos)
{
    QStringList r;
    for (const auto& [clave, respuesta] : datos.items()) {
        const Json& publicados = json::en(respuesta, "publicados");
        const Json& items = json::en(json::en(respuesta, "calendario"), "items");
        if (!publicados.is_array() || !items.is_array())
            continue;
        const QString ruta = json::q(clave);
        const auto cuando = [](const Json& e) { return leerFecha(json::texto(e, "cuando")); };
        std::optional<QDateTime> desde;
        for (const Json& p : publicados)
            if (const auto c = cuando(p); c && (!desde || *c < *desde))
                desde = c;
        QList<const Json*> delCalendario;
        for (const Json& e : items)
            if (json::texto(e, "estado") == QLatin1String("publicada"))
                delCalendario << &e;
        const auto redesDe = [](const Json& e) {
            QStringList redes;
            for (const Json& red : json::lista(e, "redes"))
                redes << json::comoTexto(red);
            return redes;
        };
        for (size_t i = 0; i < publicados.size(); ++i) {
            const Json& p = publicados[i];
            const QString titulo = json::texto(p, "titulo");
            const auto post = std::find_if(delCalendario.cbegin(), delCalendario.cend(), [&](const Json* e) { return json::texto(*e, "titulo") == titulo; });
            const QString donde = QStringLiteral("%1 publicados.%2 «%3» en %4").arg(ruta).arg(i).arg(titulo, json::texto(p, "red"));
            if (post == delCalendario.cend()) {
                r << donde + QStringLiteral(": el calendario no lo tiene publicado");
                continue;
            }
            if (!redesDe(**post).contains(json::texto(p, "red")))
                r << donde + QStringLiteral(": el calendario lo publica en %1").arg(redesDe(**post).join(QStringLiteral(", ")));
            if (cuando(p) != cuando(**post))
                r << donde + QStringLiteral(": publicado el %1 y el calendario dice %2").arg(json::texto(p, "cuando"), json::texto(**post, "cuando"));
        }
        for (const Json* e : std::as_const(delCalendario)) {
            const auto c = cuando(*e);
            if (!desde || !c || *c < *desde)
                continue;
            for (const QString& red : redesDe(*e)) {
                const bool esta = std::any_of(publicados.begin(), publicados.end(), [&](const Json& p) {
                    return json::texto(p, "titulo") == json::texto(*e, "titulo") && json::texto(p, "red") == red;
                });
                if (!esta)
                    r << QStringLiteral("%1 calendario «%2» en %3: publicado y sin su fila en publicados").arg(ruta, json::texto(*e, "titulo"), red);
            }
        }
    }
    return r;
}

QList<ListaReciente> listasRecientes()
{
    return {
        {R"(/proyectos/\d+/codigo(\?.*)?)", "registro", "fecha"},
        {R"(/proyectos/\d+/codigo/historial(\?.*)?)", "historial", "fecha"},
        {R"(/equipo/actividad(\?.*)?)", "filas", "fecha"},
        {R"(/negocio/stock/\d+/historial)", "historial", "fecha"},
    };
}

QStringList fueraDeOrden(const Json& datos, const QList<ListaReciente>& listas)
{
    QStringList r;
    for (const ListaReciente& l : listas) {
        const QRegularExpression rutas(QRegularExpression::anchoredPattern(QString::fromUtf8(l.rutas)));
        for (const auto& [clave, respuesta] : datos.items()) {
            const QString ruta = json::q(clave);
            if (!rutas.match(ruta).hasMatch())
                continue;
            const Json& entradas = json::lista(respuesta, l.lista);
            std::optional<QDateTime> antes;
            for (size_t i = 0; i < entradas.size(); ++i) {
                const std::optional<QDateTime> esta = leerFecha(json::texto(entradas[i], l.fecha));
                if (antes && esta && *esta > *antes)
                    r << QStringLiteral("%1 %2.%3: %4 va después de una más vieja, %5")
                             .arg(ruta, QLatin1String(l.lista))
                             .arg(i)
                             .arg(esta->toString(Qt::ISODate), antes->toString(Qt::ISODate));
                if (esta)
                    antes = esta;
            }
        }
    }
    return r;
}

QStringList bandejaQueNoEspera(const Json& datos)
{
    QStringList r;
    for (const auto& [clave, bandeja] : datos.items()) {
        const QString ruta = json::q(clave);
        if (!ruta.startsWith(QLatin1String("/equipo/bandeja")))
            continue;
        const Json& items = json::lista(bandeja, "items");
        for (size_t i = 0; i < items.size(); ++i) {
            const Json& item = items[i];
            if (json::texto(item, "origen") != QLatin1String("peticion"))
                continue;
            const QString id = json::comoTexto(json::en(item, "id"));
            const QString donde = QStringLiteral("%1 items.%2 (petición %3)").arg(ruta).arg(i).arg(id);
            const auto hilo = datos.find(json::s(QStringLiteral("/peticiones/") + id));
            if (hilo == datos.end()) {
                r << donde + QStringLiteral(": ninguna respuesta tiene su hilo");
                continue;
            }
            const Json* ultimo = nullptr;
            for (const Json& m : json::lista(json::mapa(*hilo, "peticion"), "mensajes"))
                if (const QString autor = json::texto(m, "autor"); autor == QLatin1String("cliente") || autor == QLatin1String("equipo"))
                    ultimo = &m;
            if (!ultimo || json::texto(*ultimo, "autor") != QLatin1String("cliente")) {
                r << donde + QStringLiteral(": la última palabra es del equipo, no espera respuesta");
                continue;
            }
            for (const char* campo : {"texto", "fecha"})
                if (json::texto(item, campo) != json::texto(*ultimo, campo))
                    r << donde + QStringLiteral(": su %1 «%2» no es el del último mensaje del cliente, «%3»")
                                     .arg(QLatin1String(campo), json::texto(item, campo), json::texto(*ultimo, campo));
        }
    }
    return r;
}

QStringList asignadosQueDiscrepan(const Json& datos)
{
    // Who shows each request as theirs, and where.
    QHash<QString, QList<std::pair<QString, QString>>> responsables;
    const auto anotar = [&](const QString& ruta, const Json& lista, const QString& camino) {
        if (!lista.is_array())
            return;
        for (size_t i = 0; i < lista.size(); ++i)
            if (const Json& r = json::en(lista[i], "responsable"); r.is_string())
                responsables[json::comoTexto(json::en(lista[i], "id"))].append(
                    {QStringLiteral("%1 %2.%3").arg(ruta, camino).arg(i), json::comoTexto(r)});
    };
    for (const auto& [clave, r] : datos.items()) {
        const QString ruta = json::q(clave);
        if (ruta == QLatin1String("/inicio"))
            anotar(ruta, json::en(r, "abiertas"), QStringLiteral("abiertas"));
        if (ruta == QLatin1String("/equipo/tablero") || ruta.startsWith(QLatin1String("/equipo/tablero?")))
            for (const char* l : {"atascadas", "necesitan_persona"})
                anotar(ruta, json::en(json::mapa(r, "tablero"), l), QStringLiteral("tablero.") + QLatin1String(l));
    }
    const Json& asignables = json::en(datos, "/equipo/asignables");
    static const QRegularExpression hilo(QStringLiteral(R"(^/peticiones/(\d+)$)"));
    QStringList r;
    for (const auto& [clave, respuesta] : datos.items()) {
        const QString ruta = json::q(clave);
        const auto m = hilo.match(ruta);
        if (!m.hasMatch())
            continue;
        const Json& p = json::mapa(respuesta, "peticion");
        const QString tipo = json::texto(p, "asignado_tipo");
        const QString ref = json::comoTexto(json::en(p, "asignado_ref"));
        if (tipo.isEmpty() || ref.isEmpty() || !asignables.is_object())
            continue;
        std::optional<QString> nombre;
        for (const Json& a : json::lista(asignables, tipo == QLatin1String("agente") ? "agentes" : "personas"))
            if (json::comoTexto(json::en(a, tipo == QLatin1String("agente") ? "ref" : "id")) == ref)
                nombre = json::texto(a, "nombre");
        if (!nombre) {
            r << QStringLiteral("%1: la asigna a %2 «%3», que la hoja de asignar no ofrece").arg(ruta, tipo, ref);
            continue;
        }
        for (const auto& [donde, quien] : responsables.value(m.captured(1)))
            if (quien != *nombre)
                r << QStringLiteral("%1: la lleva «%2», y %3 dice «%4»").arg(ruta, *nombre, donde, quien);
    }
    return r;
}

} // namespace demo
