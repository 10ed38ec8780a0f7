#include "cola.h"

#include "dispositivo.h"
#include "tareas.h"

#include <QCoroSignal>
#include <QPair>
#include <QRandomGenerator>

#include <algorithm>

// ---- Pendiente ----

Json Pendiente::aJson() const
{
    Json j = Json::object();
    j["id"] = json::s(id);
    j["ruta"] = json::s(ruta);
    j["datos"] = datos.is_object() ? datos : Json::object();
    j["titulo"] = json::s(titulo);
    // Local time without a zone designator, as the file has always held it.
    j["creado"] = json::s(creado.toLocalTime().toString(Qt::ISODateWithMs));
    if (error)
        j["error"] = json::s(*error);
    if (!dueno.isEmpty())
        j["dueno"] = json::s(dueno);
    return j;
}

QByteArray Pendiente::texto() const
{
    if (!textoGuardado)
        textoGuardado = std::make_shared<const QByteArray>(json::escribir(aJson()));
    return *textoGuardado;
}

std::optional<Pendiente> Pendiente::deJson(const Json& v)
{
    if (!v.is_object())
        return std::nullopt;
    const auto id = json::textoSi(v, "id");
    const auto ruta = json::textoSi(v, "ruta");
    if (!id || !ruta)
        return std::nullopt;
    Pendiente p;
    p.id = *id;
    p.ruta = *ruta;
    p.datos = json::mapa(v, "datos");
    p.titulo = json::texto(v, "titulo");
    const QString creado = json::texto(v, "creado");
    QDateTime cuando = QDateTime::fromString(creado, Qt::ISODateWithMs);
    p.creado = cuando.isValid() ? cuando.toLocalTime() : QDateTime::currentDateTime();
    p.error = json::textoSi(v, "error");
    p.dueno = json::textoSi(v, "dueno").value_or(QString());
    return p;
}

// ---- ColaSalida ----

namespace {

ColaSalida::Almacen almacenDe(std::shared_ptr<Dispositivo> d)
{
    return {[d]() { return d->leerJsonCrudo(QStringLiteral("cola")); },
            [d](QByteArray texto) { return d->guardarJsonTexto(QStringLiteral("cola"), std::move(texto)); },
            [d]() { return d->apartarJson(QStringLiteral("cola")); }};
}

// What a file of the outbox holds: its entries, and whether it read whole.
struct LecturaCola {
    Json entradas = Json::array();
    bool danada = false;
};

struct ColaDemasiadoHonda {};

// The complete entries of "items" that come before the point where a broken file stops reading.
Json entradasLegiblesCola(const QByteArray& bytes)
{
    Json r = Json::array();
    bool enItems = false;
    const auto alLeer = [&](int hondo, Json::parse_event_t ev, Json& v) {
        using E = Json::parse_event_t;
        if ((ev == E::object_start || ev == E::array_start) && hondo >= json::kProfundidadMaxima)
            throw ColaDemasiadoHonda{};
        if (hondo == 1 && ev == E::key) {
            enItems = v == "items";
        } else if (hondo == 2 && enItems && (ev == E::object_end || ev == E::array_end || ev == E::value)) {
            r.push_back(std::move(v));
            return false; // taken: the parser need not keep it as well
        }
        return true;
    };
    try {
        const Json resto = Json::parse(bytes.constBegin(), bytes.constEnd(), alLeer, false);
        Q_UNUSED(resto);
    } catch (const ColaDemasiadoHonda&) {
    }
    return r;
}

LecturaCola leerCola(const QByteArray& bytes)
{
    const Json j = json::leer(bytes);
    if (j.is_object()) {
        const Json& items = json::en(j, "items");
        if (items.is_array())
            return {items, false};
        // No list at all is an empty outbox; anything else in its place is damage.
        return {Json::array(), !items.is_null()};
    }
    return {entradasLegiblesCola(bytes), true};
}

} // namespace

ColaSalida::ColaSalida(std::shared_ptr<Dispositivo> dispositivo, QObject* padre)
    : ColaSalida(almacenDe(std::move(dispositivo)), padre)
{
}

ColaSalida::ColaSalida(Almacen almacen, QObject* padre)
    : QObject(padre), almacen_(std::move(almacen))
{
}

QString ColaSalida::clave()
{
    static constexpr char alfabeto[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString k;
    k.reserve(24);
    // Bytes of 252 and above are drawn again so that every character is equally likely.
    auto* fuente = QRandomGenerator::system();
    while (k.size() < 24) {
        quint32 palabra = fuente->generate();
        for (int i = 0; i < 4 && k.size() < 24; ++i, palabra >>= 8) {
            const quint32 b = palabra & 0xFFu;
            if (b < 252)
                k.append(QLatin1Char(alfabeto[b % 36]));
        }
    }
    return k;
}

QString ColaSalida::cortarTitulo(const QString& titulo)
{
    if (titulo.size() <= tituloMaximo)
        return titulo;
    qsizetype corte = tituloMaximo - 1;
    // Never leave half of a surrogate pair behind: it would not survive the file.
    if (titulo.at(corte - 1).isHighSurrogate())
        --corte;
    return titulo.left(corte) + QChar(0x2026);
}

QString ColaSalida::resultadoFallo(int codigo, bool sinRespuesta, const QString& mensaje)
{
    if (sinRespuesta || codigo == 401 || codigo == 409 || codigo == 429 || codigo >= 500)
        return sinRed();
    return mensaje;
}

Json ColaSalida::aJson() const
{
    Json lista = Json::array();
    for (const Pendiente& p : items_)
        lista.push_back(p.aJson());
    Json j = Json::object();
    j["items"] = std::move(lista);
    return j;
}

QByteArray ColaSalida::aTexto() const
{
    // The same bytes json::escribir(aJson()) gives, built once at its final size.
    static constexpr char kAntes[] = "{\"items\":[";
    static constexpr char kDespues[] = "]}";
    QList<QByteArray> textos;
    textos.reserve(items_.size());
    qsizetype total = sizeof(kAntes) - 1 + sizeof(kDespues) - 1 + std::max<qsizetype>(0, items_.size() - 1);
    for (const Pendiente& p : items_) {
        textos.append(p.texto());
        total += textos.constLast().size();
    }
    QByteArray r;
    r.reserve(total);
    r.append(kAntes);
    for (qsizetype i = 0; i < textos.size(); ++i) {
        if (i > 0)
            r.append(',');
        r.append(textos.at(i));
    }
    r.append(kDespues);
    return r;
}

// Messages are whole templates, as the dictionaries hold them; a title is filled in as it is.
QString ColaSalida::mensajeLlena(const QString& titulo)
{
    static_assert(maximo == 50, "the message names the limit");
    return QStringLiteral("Ya hay 50 cosas esperando a mandarse: «{}» no se ha guardado. Inténtalo cuando vuelva internet.")
        .replace(QStringLiteral("{}"), titulo);
}

QString ColaSalida::mensajeNoGuardado(const QString& titulo)
{
    return QStringLiteral("Sin cobertura, y «{}» no se pudo guardar en este ordenador: no se ha mandado.")
        .replace(QStringLiteral("{}"), titulo);
}

QString ColaSalida::mensajeQuitarNoGuardado()
{
    return QStringLiteral("No se pudo guardar el cambio en este ordenador. Inténtalo de nuevo.");
}

QCoro::Task<void> ColaSalida::cargar()
{
    if (cargada_) {
        // A second caller must not touch the list, nor write the file, before it is read.
        while (leyendo_)
            co_await qCoro(this, &ColaSalida::leida);
        co_return;
    }
    cargada_ = true;
    leyendo_ = true;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await almacen_.leer();
    } catch (...) {
        bytes.reset();
    }
    LecturaCola lectura;
    if (bytes)
        lectura = leerCola(*bytes);
    QList<Pendiente> leidos;
    for (const Json& e : lectura.entradas) {
        if (auto p = Pendiente::deJson(e))
            leidos.append(std::move(*p));
    }
    items_ = std::move(leidos);
    if (lectura.danada) {
        // Kept aside before anything is written over it: what could not be read may still be saved
        // by hand.
        porApartar_ = true;
        co_await apartar();
        if (porApartar_)
            aviso_ = QStringLiteral("La lista de lo que queda por mandar está dañada y no se puede apartar: no se guardará "
                                    "nada nuevo en ella.");
        else if (items_.isEmpty())
            aviso_ = QStringLiteral("La lista de lo que queda por mandar estaba dañada y no se pudo leer: el archivo "
                                    "dañado se ha guardado aparte.");
        else
            aviso_ = QStringLiteral("La lista de lo que queda por mandar estaba dañada: se han recuperado {} y el "
                                    "archivo dañado se ha guardado aparte.")
                         .replace(QStringLiteral("{}"), QString::number(items_.size()));
    }
    leyendo_ = false;
    Q_EMIT leida();
    Q_EMIT cambiado();
}

std::optional<QList<Pendiente>> ColaSalida::hacerSitio()
{
    QList<Pendiente> fuera;
    while (items_.size() >= maximo) {
        // What will never go out makes room first, oldest first; a write still waiting never does.
        const auto it = std::find_if(items_.begin(), items_.end(),
                                     [this](const Pendiente& p) { return p.fallido() || caducado(p); });
        if (it == items_.end()) {
            items_ = fuera + items_;
            return std::nullopt;
        }
        fuera.append(*it);
        items_.erase(it);
    }
    return fuera;
}

QCoro::Task<void> ColaSalida::anadir(Pendiente p)
{
    // A copy of an item may come back changed: its text is written anew.
    p.textoGuardado.reset();
    co_await cargar();
    for (const Pendiente& q : std::as_const(items_)) {
        if (q.id == p.id)
            co_return;
    }
    const std::optional<QList<Pendiente>> fuera = hacerSitio();
    if (!fuera)
        throw ColaNoGuardada(mensajeLlena(p.titulo));
    const QString id = p.id;
    const QString titulo = p.titulo;
    items_.append(std::move(p));
    Q_EMIT cambiado();
    QCoro::Task<bool> escrito = guardado();
    const bool bien = co_await std::move(escrito);
    if (!bien) {
        // Not on disk, so not parked: the outbox goes back to what the file holds.
        items_.removeIf([&](const Pendiente& q) { return q.id == id; });
        items_ = *fuera + items_;
        Q_EMIT cambiado();
        throw ColaNoGuardada(mensajeNoGuardado(titulo));
    }
}

QCoro::Task<void> ColaSalida::quitar(QString id)
{
    co_await cargar();
    QList<QPair<qsizetype, Pendiente>> quitados;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id)
            quitados.append({i, items_[i]});
    }
    items_.removeIf([&](const Pendiente& p) { return p.id == id; });
    Q_EMIT cambiado();
    QCoro::Task<bool> escrito = guardado();
    const bool bien = co_await std::move(escrito);
    if (!bien) {
        // Still in the file: it would come back at the next start, so it stays on screen too.
        for (const auto& [i, p] : quitados)
            items_.insert(std::min(i, items_.size()), p);
        Q_EMIT cambiado();
        throw ColaNoGuardada(mensajeQuitarNoGuardado());
    }
}

QCoro::Task<void> ColaSalida::guardar()
{
    const quint64 mia = ++pedidas_;
    while (escritas_ < mia) {
        if (escribiendo_) {
            co_await qCoro(this, &ColaSalida::escrita);
            continue;
        }
        escribiendo_ = true;
        const quint64 version = pedidas_;
        bool bien = false;
        try {
            if (porApartar_)
                co_await apartar();
            if (!porApartar_)
                bien = co_await almacen_.guardar(aTexto());
        } catch (...) {
            bien = false;
        }
        escribiendo_ = false;
        if (!bien) {
            // The others waiting try their own write on a later turn, after this caller has undone
            // its change: a write of a state that was refused must not reach the disk.
            QMetaObject::invokeMethod(this, &ColaSalida::escrita, Qt::QueuedConnection);
            throw ColaNoGuardada(mensajeQuitarNoGuardado());
        }
        escritas_ = std::max(escritas_, version);
        Q_EMIT escrita();
    }
}

QCoro::Task<void> ColaSalida::apartar()
{
    bool apartada = false;
    try {
        apartada = co_await almacen_.apartar();
    } catch (...) {
    }
    porApartar_ = !apartada;
}

QCoro::Task<bool> ColaSalida::guardado()
{
    try {
        co_await guardar();
    } catch (const ColaNoGuardada&) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ColaSalida::guardarSinEsperar()
{
    try {
        co_await guardar();
    } catch (...) {
        // The list in memory stays as it is; the next change writes it again.
    }
}

int ColaSalida::porMandar() const
{
    return static_cast<int>(std::count_if(items_.cbegin(), items_.cend(), [](const Pendiente& p) { return !p.fallido(); }));
}

int ColaSalida::porMandar(const QString& cuenta) const
{
    return static_cast<int>(std::count_if(items_.cbegin(), items_.cend(),
                                          [&](const Pendiente& p) { return !p.fallido() && p.esDe(cuenta); }));
}

int ColaSalida::fallidos(const QString& cuenta) const
{
    return static_cast<int>(std::count_if(items_.cbegin(), items_.cend(),
                                          [&](const Pendiente& p) { return p.fallido() && p.esDe(cuenta); }));
}

QList<Pendiente> ColaSalida::itemsDe(const QString& cuenta) const
{
    QList<Pendiente> r;
    for (const Pendiente& p : items_) {
        if (p.esDe(cuenta))
            r.append(p);
    }
    return r;
}

void ColaSalida::marcar(const QString& id, const QString& error)
{
    for (Pendiente& p : items_) {
        if (p.id == id) {
            p.error = error;
            p.textoGuardado.reset();
        }
    }
}

bool ColaSalida::caducado(const Pendiente& p) const
{
    // Whole seconds, so that an item parked exactly seven days ago still goes out.
    return p.creado.msecsTo(ahora()) / 1000 > caducidadSegundos;
}

QCoro::Task<int> ColaSalida::mandar(Envio envio, QString cuenta)
{
    co_await cargar();
    if (mandando_ || porMandar(cuenta) == 0)
        co_return 0;
    mandando_ = true;
    const QList<Pendiente> copia = items_;
    int enviados = 0;
    std::exception_ptr fallo;
    try {
        for (const Pendiente& p : copia) {
            if (p.fallido() || !p.esDe(cuenta))
                continue;
            // Removed by the user while the run went on: it was promised not to go out.
            if (std::none_of(items_.cbegin(), items_.cend(), [&](const Pendiente& q) { return q.id == p.id; }))
                continue;
            if (caducado(p)) {
                marcar(p.id, mensajeCaducado());
                continue;
            }
            const std::optional<QString> r = co_await envio(p);
            if (!r) {
                items_.removeIf([&](const Pendiente& q) { return q.id == p.id; });
                ++enviados;
            } else if (*r == sinRed()) {
                break;
            } else {
                marcar(p.id, *r);
            }
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    mandando_ = false;
    Q_EMIT cambiado();
    lanzar(guardarSinEsperar());
    if (fallo)
        std::rethrow_exception(fallo);
    co_return enviados;
}
