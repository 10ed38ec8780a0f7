#include "cola.h"

#include "dispositivo.h"
#include "tareas.h"

#include <QCoroSignal>
#include <QRandomGenerator>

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
    return {[d]() { return d->leerJson(QStringLiteral("cola")); },
            [d](Json j) { return d->guardarJson(QStringLiteral("cola"), std::move(j)); }};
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
    Json j;
    try {
        j = co_await almacen_.leer();
    } catch (...) {
        j = Json::object();
    }
    QList<Pendiente> leidos;
    for (const Json& e : json::lista(j, "items")) {
        if (auto p = Pendiente::deJson(e))
            leidos.append(std::move(*p));
    }
    items_ = std::move(leidos);
    leyendo_ = false;
    Q_EMIT leida();
    Q_EMIT cambiado();
}

QCoro::Task<void> ColaSalida::anadir(Pendiente p)
{
    co_await cargar();
    for (const Pendiente& q : std::as_const(items_)) {
        if (q.id == p.id)
            co_return;
    }
    while (items_.size() >= maximo)
        items_.removeFirst();
    items_.append(std::move(p));
    Q_EMIT cambiado();
    co_await guardar();
}

QCoro::Task<void> ColaSalida::quitar(QString id)
{
    co_await cargar();
    items_.removeIf([&](const Pendiente& p) { return p.id == id; });
    Q_EMIT cambiado();
    co_await guardar();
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
        try {
            co_await almacen_.guardar(aJson());
        } catch (...) {
            escribiendo_ = false;
            Q_EMIT escrita();
            throw;
        }
        escribiendo_ = false;
        escritas_ = std::max(escritas_, version);
        Q_EMIT escrita();
    }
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
        if (p.id == id)
            p.error = error;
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
