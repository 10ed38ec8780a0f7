#include "demo/reunidas.h"

#include <algorithm>
#include <functional>

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "demo/consultas.h"
#include "demo/demo.h"
#include "fechas.h"

// Names at file scope of one folder share a unity batch: these live in a namespace of their own.
namespace demo::reunidas {

// The answer to a request key, when it is a map. A pointer into `todo`: adding an answer moves them all.
const Json* respuesta(const Json& todo, const std::string& clave)
{
    const auto it = todo.find(clave);
    return it != todo.end() && it->is_object() ? &*it : nullptr;
}

QString textoDe(const Json& e, const char* clave) { return json::texto(e, clave).trimmed(); }

// The business's own web contacts: those of the answers asked for no other account.
Json contactosPropios(const Json& todo)
{
    return listaDeRuta(todo, QStringLiteral("/contactos"), "contactos", [](const QString& consulta) {
        return !consulta.startsWith(QLatin1String("cuenta=")) && !consulta.contains(QLatin1String("&cuenta="));
    });
}

std::optional<QDateTime> momento(const Json& e, const char* clave) { return leerFecha(textoDe(e, clave)); }

// ---- The business's customers

// Who a person is: their name (case and accents aside), or without one their e-mail, or their phone.
QString quienEs(const QString& nombre, const QString& email, const QString& telefono)
{
    if (const QString n = sinAcentos(nombre.simplified()); !n.isEmpty())
        return n;
    if (!email.isEmpty())
        return email.toLower();
    QString digitos;
    for (const QChar c : telefono)
        if (c.isDigit())
            digitos += c;
    return digitos.right(9);
}

QString quienEs(const Json& e) { return quienEs(textoDe(e, "nombre"), textoDe(e, "email"), textoDe(e, "telefono")); }

// One thing a person did: what their card's history shows, and how the list counts it.
struct Hecho {
    enum Clase { Reserva, Pedido, Mensaje } clase;
    Json persona; // nombre, email, telefono
    Json historia;
};

QList<Hecho> hechosDelNegocio(const Json& todo)
{
    QList<Hecho> r;
    const auto persona = [](const Json& e) {
        return Json{{"nombre", e.value("nombre", Json())}, {"email", e.value("email", Json())}, {"telefono", e.value("telefono", Json())}};
    };
    const auto nulo = [](const Json& e, const char* clave) { return e.value(clave, Json()); };
    // A booking the web asked for and the business made is one booking: the request is told by the booking,
    // which keeps when it was asked for, the person's contact.
    QSet<QString> reservadas;
    if (const Json* reservas = respuesta(todo, "/reservas"))
        for (const Json& e : json::lista(*reservas, "reservas"))
            reservadas.insert(quienEs(e) + u' ' + textoDe(e, "inicio").left(10));
    QHash<QString, Json> pedidas;
    for (const Json& e : contactosPropios(todo))
        if (textoDe(e, "tipo") == QLatin1String("reserva") && textoDe(e, "estado") != QLatin1String("spam"))
            pedidas.insert(quienEs(e) + u' ' + textoDe(e, "fecha_evento").left(10), nulo(e, "fecha"));
    if (const Json* reservas = respuesta(todo, "/reservas"))
        for (const Json& e : json::lista(*reservas, "reservas")) {
            Json historia{{"tipo", "reserva"}, {"que", nulo(e, "servicio")}, {"estado_texto", nulo(e, "estado_texto")},
                          {"fecha", nulo(e, "inicio")}, {"texto", json::s(textoDe(e, "nota"))}, {"importe", nulo(e, "senal")},
                          {"estado", nulo(e, "estado")}};
            if (const Json pedida = pedidas.value(quienEs(e) + u' ' + textoDe(e, "inicio").left(10)); !pedida.is_null())
                historia["pedida"] = pedida;
            r << Hecho{Hecho::Reserva, persona(e), std::move(historia)};
        }
    if (const Json* pedidos = respuesta(todo, "/negocio/pedidos"))
        for (const Json& e : json::lista(*pedidos, "pedidos")) {
            QStringList lleva;
            for (const Json& i : json::lista(e, "items"))
                lleva << json::texto(i, "c") + u' ' + json::texto(i, "n");
            r << Hecho{Hecho::Pedido, persona(e),
                       Json{{"tipo", "web_pedido"}, {"que", json::s(QStringLiteral("Pedido ") + textoDe(e, "ref"))},
                            {"estado_texto", nulo(e, "estado_texto")}, {"fecha", nulo(e, "recogida_at")},
                            {"texto", json::s(lleva.join(QStringLiteral(", ")))}, {"importe", nulo(e, "total")}}};
        }
    // What came through the web's forms is dated when it was written, a booking asked for too.
    for (const Json& e : contactosPropios(todo)) {
        if (textoDe(e, "estado") == QLatin1String("spam"))
            continue;
        const QString tipo = textoDe(e, "tipo");
        const bool reserva = tipo == QLatin1String("reserva");
        const bool pedido = tipo == QLatin1String("pedido");
        if (reserva && reservadas.contains(quienEs(e) + u' ' + textoDe(e, "fecha_evento").left(10)))
            continue;
        r << Hecho{reserva ? Hecho::Reserva : pedido ? Hecho::Pedido : Hecho::Mensaje, persona(e),
                   Json{{"tipo", reserva ? "web_reserva" : pedido ? "web_pedido" : "mensaje"},
                        {"que", reserva ? "Reserva desde tu web" : pedido ? "Pedido desde tu web" : "Mensaje desde la web"},
                        {"estado_texto", nulo(e, "estado_texto")}, {"fecha", nulo(e, "fecha")}, {"texto", nulo(e, "mensaje")},
                        {"importe", nulo(e, "importe")}}};
    }
    return r;
}

// A gathered customer's list row and the answer of their card, from what they did (at least one thing).
// The next booking is put in place when the list is asked for, as the clock moves past them.
std::pair<Json, Json> clienteReunido(qint64 id, const QList<const Hecho*>& suyos)
{
    QString nombre;
    QString email;
    QString telefono;
    qint64 cuenta[3] = {0, 0, 0};
    Json historial = Json::array();
    for (const Hecho* h : suyos) {
        nombre = nombre.isEmpty() ? textoDe(h->persona, "nombre") : nombre;
        email = email.isEmpty() ? textoDe(h->persona, "email") : email;
        telefono = telefono.isEmpty() ? textoDe(h->persona, "telefono") : telefono;
        ++cuenta[h->clase];
        historial.push_back(h->historia);
    }
    // The newest first; the first contact is the oldest, the last the newest up to today: none for someone
    // whose only booking is still to come, never that booking's day.
    std::stable_sort(historial.begin(), historial.end(), [](const Json& a, const Json& b) {
        return momento(a, "fecha").value_or(QDateTime()) > momento(b, "fecha").value_or(QDateTime());
    });
    const Json primera = historial.empty() ? Json(nullptr) : historial.back().value("fecha", Json());
    Json ultima = nullptr;
    for (const Json& h : historial)
        if (const std::optional<QDateTime> cuando = momento(h, "fecha"); cuando && cuando->toLocalTime().date() <= demo::origen()) {
            ultima = h.at("fecha");
            break;
        }
    const Json visible = json::s(nombre.isEmpty() ? (email.isEmpty() ? telefono : email) : nombre);
    const auto opcional = [](const QString& t) { return t.isEmpty() ? Json(nullptr) : Json(json::s(t)); };
    Json fila{{"id", id}, {"nombre", visible}};
    if (cuenta[Hecho::Reserva] > 0)
        fila["reservas"] = cuenta[Hecho::Reserva];
    if (cuenta[Hecho::Pedido] > 0)
        fila["pedidos"] = cuenta[Hecho::Pedido];
    if (cuenta[Hecho::Mensaje] > 0)
        fila["mensajes"] = cuenta[Hecho::Mensaje];
    fila["ultima"] = ultima;
    fila["nota"] = nullptr;
    fila["email"] = opcional(email);
    fila["telefono"] = opcional(telefono);
    Json persona{{"nombre", visible}, {"primera", primera}, {"telefono", opcional(telefono)}, {"email", opcional(email)}, {"nota", nullptr},
                 {"historial", std::move(historial)}};
    return {std::move(fila), Json{{"ok", true}, {"notas", true}, {"persona", std::move(persona)}}};
}

void clientesDelNegocio(Json& todo)
{
    const Json* lista = respuesta(todo, "/negocio/clientes");
    if (!lista)
        return;
    Json personas = json::lista(*lista, "personas");
    QSet<QString> conocidas;
    for (Json& p : personas) {
        // A listed customer is found by what their card says too.
        if (const Json* tarjeta = respuesta(todo, json::s(QStringLiteral("/negocio/clientes/") + json::texto(p, "id"))))
            for (const char* clave : {"email", "telefono"})
                if (textoDe(p, clave).isEmpty() && !textoDe(json::mapa(*tarjeta, "persona"), clave).isEmpty())
                    p[clave] = json::mapa(*tarjeta, "persona").at(clave);
        conocidas.insert(quienEs(p));
    }
    const QList<Hecho> hechos = hechosDelNegocio(todo);
    QStringList orden;
    QHash<QString, QList<const Hecho*>> porPersona;
    for (const Hecho& h : hechos) {
        const QString quien = quienEs(h.persona);
        if (quien.isEmpty() || conocidas.contains(quien))
            continue;
        if (!porPersona.contains(quien))
            orden << quien;
        porPersona[quien] << &h;
    }
    // Gathered customers take the ids after the listed ones.
    qint64 id = 0;
    for (const Json& p : personas)
        id = std::max(id, json::entero(p, "id").value_or(0));
    Json tarjetas = Json::object();
    for (const QString& quien : std::as_const(orden)) {
        ++id;
        auto [fila, tarjeta] = clienteReunido(id, porPersona.value(quien));
        personas.push_back(std::move(fila));
        tarjetas[json::s(QStringLiteral("/negocio/clientes/") + QString::number(id))] = std::move(tarjeta);
    }
    // The most recent first, as the server sends them.
    std::stable_sort(personas.begin(), personas.end(), [](const Json& a, const Json& b) {
        return momento(a, "ultima").value_or(QDateTime()) > momento(b, "ultima").value_or(QDateTime());
    });
    Json& respuestaLista = todo["/negocio/clientes"];
    respuestaLista["total"] = qint64(personas.size());
    respuestaLista["personas"] = std::move(personas);
    for (auto& [clave, tarjeta] : tarjetas.items())
        if (!todo.contains(clave))
            todo[clave] = std::move(tarjeta);
}

// ---- The people who can sign in

void usuariosDeTodos(Json& todo)
{
    if (!respuesta(todo, "/admin/usuarios"))
        return;
    Json usuarios = listaDeRuta(todo, QStringLiteral("/admin/usuarios"), "usuarios");
    QSet<QString> vistos;
    for (const Json& u : usuarios)
        vistos.insert(json::texto(u, "id"));
    // The roles and zones a user's page offers, as the pages the data set states offer them.
    Json roles = Json::object();
    Json zonas = Json::object();
    static const QRegularExpression pagina(QStringLiteral("^/admin/usuarios/\\d+$"));
    for (const auto& [clave, valor] : todo.items())
        if (pagina.match(json::q(clave)).hasMatch() && json::mapa(valor, "roles").is_object() && roles.empty()) {
            roles = json::mapa(valor, "roles");
            zonas = json::mapa(valor, "zonas");
        }
    // Each new user's page, added once every list is read: adding an answer moves the others.
    Json paginas = Json::object();
    const auto anadir = [&](Json resumen, const Json& extra) {
        const QString id = json::texto(resumen, "id");
        if (id.isEmpty() || vistos.contains(id))
            return;
        vistos.insert(id);
        usuarios.push_back(resumen);
        for (const auto& [clave, valor] : extra.items())
            resumen[clave] = valor;
        resumen["se_puede"] = Json{{"dos_pasos", json::verdad(resumen, "dos_pasos")}, {"borrar", true}};
        resumen["cambios"] = Json::array();
        paginas[json::s(QStringLiteral("/admin/usuarios/") + id)] = Json{{"ok", true}, {"usuario", std::move(resumen)}, {"roles", roles}, {"zonas", zonas}};
    };
    if (const Json* equipo = respuesta(todo, "/equipo/personas"))
        for (const Json& p : json::lista(*equipo, "personas")) {
            const std::string rol = json::s(json::texto(p, "rol"));
            Json resumen{{"id", p.value("id", Json())}, {"nombre", p.value("nombre", Json())}, {"email", p.value("email", Json())},
                         {"rol", p.value("rol", Json())}, {"rol_nombre", roles.contains(rol) ? roles.at(rol) : json::en(json::mapa(*equipo, "roles"), rol)},
                         {"activo", json::verdad(p, "activo")}, {"dos_pasos", json::verdad(p, "dos_pasos")}};
            Json mas = Json::object();
            for (const char* clave : {"zona", "ultimo_acceso"})
                if (p.contains(clave))
                    mas[clave] = p.at(clave);
            anadir(std::move(resumen), mas);
        }
    static const QRegularExpression deCuenta(QStringLiteral("^/admin/cuentas/(\\d+)$"));
    for (const auto& [clave, valor] : todo.items()) {
        const auto m = deCuenta.match(json::q(clave));
        if (!m.hasMatch())
            continue;
        const Json& cuenta = json::mapa(valor, "cuenta");
        for (const Json& p : json::lista(cuenta, "personas")) {
            Json resumen{{"id", p.value("id", Json())}, {"nombre", p.value("nombre", Json())}, {"email", p.value("email", Json())},
                         {"rol", "cliente"}, {"rol_nombre", p.value("rol_nombre", Json("Cliente"))}, {"activo", json::verdad(p, "activo")},
                         {"dos_pasos", json::verdad(p, "dos_pasos")}, {"cuenta", Json{{"nombre", cuenta.value("nombre", Json())}}}};
            Json mas{{"cuenta", Json{{"id", m.captured(1).toLongLong()}, {"nombre", cuenta.value("nombre", Json())}}}};
            // Their page tells when they last came in, as the account's people list does.
            if (p.contains("ultimo_acceso"))
                mas["ultimo_acceso"] = p.at("ultimo_acceso");
            anadir(std::move(resumen), mas);
        }
    }
    // The team first, then the clients' people.
    std::stable_sort(usuarios.begin(), usuarios.end(), [](const Json& a, const Json& b) {
        return textoDe(a, "rol") != QLatin1String("cliente") && textoDe(b, "rol") == QLatin1String("cliente");
    });
    todo["/admin/usuarios"]["usuarios"] = std::move(usuarios);
    for (auto& [clave, pagina] : paginas.items())
        if (!todo.contains(clave))
            todo[clave] = std::move(pagina);
}

// ---- The business's agenda

void agendaDelNegocio(Json& todo)
{
    const Json* agenda = respuesta(todo, "/negocio/agenda");
    if (!agenda)
        return;
    Json items = json::lista(*agenda, "items");
    const auto anadir = [&items](const char* tipo, const Json& titulo, const Json& inicio, bool todoElDia, const Json& texto, const Json& servicio) {
        if (inicio.is_string())
            items.push_back(Json{{"tipo", tipo}, {"titulo", titulo}, {"inicio", inicio}, {"todo_el_dia", todoElDia},
                                 {"texto", texto.is_null() ? Json("") : texto}, {"servicio_id", servicio}});
    };
    const auto titulo = [](const QString& a, const QString& b) { return Json(json::s(b.isEmpty() ? a : a + QStringLiteral(" · ") + b)); };
    // A booking the web asked for and the business made is one entry, the booking's.
    QSet<QString> reservadas;
    if (const Json* reservas = respuesta(todo, "/reservas"))
        for (const Json& e : json::lista(*reservas, "reservas")) {
            reservadas.insert(quienEs(e) + u' ' + textoDe(e, "inicio").left(10));
            if (textoDe(e, "estado") != QLatin1String("cancelada"))
                anadir("reserva", titulo(textoDe(e, "servicio"), textoDe(e, "nombre")), json::en(e, "inicio"), false, json::en(e, "estado_texto"), nullptr);
        }
    // What the web asked for on a day, a booking or an order, is on that day until it is lost.
    for (const Json& e : contactosPropios(todo)) {
        const QString tipo = textoDe(e, "tipo");
        const bool reserva = tipo == QLatin1String("reserva");
        if ((!reserva && tipo != QLatin1String("pedido")) || textoDe(e, "estado") == QLatin1String("perdido") || textoDe(e, "estado") == QLatin1String("spam"))
            continue;
        if (reserva && reservadas.contains(quienEs(e) + u' ' + textoDe(e, "fecha_evento").left(10)))
            continue;
        anadir(reserva ? "reserva" : "pedido", titulo(reserva ? QStringLiteral("Reserva desde tu web") : QStringLiteral("Pedido desde tu web"), textoDe(e, "nombre")),
               json::en(e, "fecha_evento"), false, json::en(e, "estado_texto"), nullptr);
    }
    if (const Json* citas = respuesta(todo, "/citas"))
        for (const Json& e : json::lista(*citas, "citas")) {
            const QString modo = textoDe(e, "modo");
            const char* como = modo == QLatin1String("videollamada") ? "Videollamada con Korvela"
                             : modo == QLatin1String("telefono")     ? "Llamada con Korvela"
                                                                     : "Con Korvela";
            anadir("reunion", json::en(e, "tema"), json::en(e, "inicio"), false, Json(como), nullptr);
        }
    static const QRegularExpression deServicio(QStringLiteral("^/servicios/(\\d+)/(email|redes)$"));
    for (const auto& [clave, valor] : todo.items()) {
        const auto m = deServicio.match(json::q(clave));
        if (!m.hasMatch())
            continue;
        const qint64 servicio = m.captured(1).toLongLong();
        if (m.captured(2) == QLatin1String("email")) {
            for (const Json& e : json::lista(valor, "campanas"))
                if (textoDe(e, "estado") == QLatin1String("programada"))
                    anadir("campana", json::en(e, "nombre"), json::en(e, "cuando"), false, Json(""), servicio);
            continue;
        }
        for (const Json& e : json::lista(json::mapa(valor, "calendario"), "items")) {
            if (textoDe(e, "estado") != QLatin1String("programada"))
                continue;
            QStringList redes;
            for (const Json& red : json::lista(e, "redes"))
                redes << json::comoTexto(red);
            const QString donde = redes.size() > 1 ? redes.mid(0, redes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + redes.last()
                                                   : redes.join(QString());
            anadir("redes", json::en(e, "titulo"), json::en(e, "cuando"), false, Json(json::s(donde)), servicio);
        }
    }
    if (const Json* horarios = respuesta(todo, "/negocio/horarios-especiales"))
        for (const Json& e : json::lista(*horarios, "horarios"))
            anadir("cierre", json::en(e, "texto"), json::en(e, "dia"), true, Json(""), nullptr);
    if (const Json* promociones = respuesta(todo, "/negocio/promociones"))
        for (const Json& e : json::lista(*promociones, "promociones"))
            if (textoDe(e, "estado") == QLatin1String("activa") || textoDe(e, "estado") == QLatin1String("programada")) {
                // It runs over days: the agenda of any of them shows it.
                anadir("promocion", json::en(e, "titulo"), json::en(e, "desde"), true, json::en(e, "texto"), nullptr);
                if (json::en(e, "hasta").is_string() && json::en(e, "desde").is_string())
                    items.back()["hasta"] = e.at("hasta");
            }
    // In the order of the days, as the server sends them; what cannot be read goes last.
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        const std::optional<QDateTime> x = momento(a, "inicio");
        const std::optional<QDateTime> y = momento(b, "inicio");
        return x && (!y || *x < *y);
    });
    todo["/negocio/agenda"]["items"] = std::move(items);
}

// ---- The business's inbox

// What nobody has dealt with yet: besides what the inbox lists, every Google review still unanswered,
// with its proposed reply, newest first.
void bandejaDelNegocio(Json& todo)
{
    const Json* bandeja = respuesta(todo, "/negocio/bandeja");
    const Json* negocio = respuesta(todo, "/negocio");
    if (!bandeja || !negocio)
        return;
    Json items = json::lista(*bandeja, "items");
    QSet<QString> yaEstan;
    for (const Json& e : items)
        yaEstan.insert(textoDe(e, "tipo") + u'-' + json::comoTexto(json::en(e, "id")));
    const Json& resenas = json::mapa(*negocio, "resenas");
    for (const Json& r : json::lista(resenas, "resenas")) {
        if (json::verdad(r, "respondida") || yaEstan.contains(QStringLiteral("resena-") + json::comoTexto(json::en(r, "id"))))
            continue;
        items.push_back(Json{{"tipo", "resena"},
                             {"id", json::en(r, "id")},
                             {"canal", "Google"},
                             {"fecha", json::en(r, "fecha")},
                             {"queja", json::numero(r, "estrellas").value_or(5) <= 2},
                             {"de", json::en(r, "autor")},
                             {"texto", json::en(r, "texto")},
                             {"borrador", json::en(r, "borrador")},
                             {"enlace", json::en(resenas, "url")}});
    }
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        const std::optional<QDateTime> x = momento(a, "fecha");
        const std::optional<QDateTime> y = momento(b, "fecha");
        return x && (!y || *x > *y);
    });
    todo["/negocio/bandeja"]["items"] = std::move(items);
}

// The next booking of a customer's history: the first one still to come that was not called off.
Json proximaDe(const Json& historial, const QDateTime& ahora)
{
    std::optional<QDateTime> proxima;
    Json fecha;
    for (const Json& h : historial) {
        const QString tipo = textoDe(h, "tipo");
        const std::optional<QDateTime> cuando = momento(h, "fecha");
        if ((tipo != QLatin1String("reserva") && tipo != QLatin1String("web_reserva")) || textoDe(h, "estado") == QLatin1String("cancelada")
            || !cuando || *cuando <= ahora || (proxima && *cuando >= *proxima))
            continue;
        proxima = cuando;
        fecha = h.at("fecha");
    }
    return proxima ? Json{{"fecha", fecha}} : Json();
}

void ponerProxima(Json& e, const Json& historial, const QDateTime& ahora)
{
    const Json proxima = proximaDe(historial, ahora);
    if (proxima.is_null())
        e.erase("proxima");
    else
        e["proxima"] = proxima;
}

} // namespace demo::reunidas

namespace demo::reunidas {

// A customer's first or last contact is one of their history's that has come by `ahora`: the latest (or the
// earliest) of them. A booking still to come is a contact when it was asked for, if the web says when;
// someone whose every record is still to come asked for it by now, so their contact is today.
Json vezHasta(const Json& historial, const QDateTime& ahora, bool ultima)
{
    std::optional<QDateTime> mejor;
    Json fecha;
    for (const Json& h : historial) {
        const std::optional<QDateTime> suya = momento(h, "fecha");
        const char* clave = suya && *suya <= ahora ? "fecha" : "pedida";
        const std::optional<QDateTime> cuando = momento(h, clave);
        if (!cuando || *cuando > ahora || (mejor && (ultima ? *cuando <= *mejor : *cuando >= *mejor)))
            continue;
        mejor = cuando;
        fecha = h.at(clave);
    }
    if (fecha.is_null() && !historial.empty())
        fecha = json::s(ahora.toOffsetFromUtc(ahora.offsetFromUtc()).toString(Qt::ISODate));
    return fecha;
}

// Puts the visit at `clave` among those that have come by `ahora`, when it is still to come or missing; whether
// it changed.
bool vezAlReloj(Json& e, const char* clave, const Json& historial, const QDateTime& ahora, bool ultima)
{
    const std::optional<QDateTime> cuando = momento(e, clave);
    if (cuando && *cuando <= ahora)
        return false;
    e[clave] = vezHasta(historial, ahora, ultima);
    return true;
}

} // namespace demo::reunidas

Json demo::proximasAlReloj(Json r, const Json& datos, const QDateTime& ahora)
{
    using namespace reunidas;
    if (!r.is_object())
        return r;
    if (auto persona = r.find("persona"); persona != r.end() && persona->is_object() && persona->contains("historial")) {
        const Json historial = json::lista(*persona, "historial");
        ponerProxima(*persona, historial, ahora);
        vezAlReloj(*persona, "primera", historial, ahora, false);
    }
    if (auto personas = r.find("personas"); personas != r.end() && personas->is_array()) {
        bool movida = false;
        for (Json& p : *personas)
            if (const Json* tarjeta = respuesta(datos, json::s(QStringLiteral("/negocio/clientes/") + json::texto(p, "id")))) {
                const Json& historial = json::lista(json::mapa(*tarjeta, "persona"), "historial");
                ponerProxima(p, historial, ahora);
                movida = vezAlReloj(p, "ultima", historial, ahora, true) || movida;
            }
        // Still the most recent first.
        if (movida)
            std::stable_sort(personas->begin(), personas->end(), [](const Json& a, const Json& b) {
                return momento(a, "ultima").value_or(QDateTime()) > momento(b, "ultima").value_or(QDateTime());
            });
    }
    return r;
}

void demo::reunirListas(Json& todo)
{
    using namespace reunidas;
    clientesDelNegocio(todo);
    usuariosDeTodos(todo);
    agendaDelNegocio(todo);
    bandejaDelNegocio(todo);
}
