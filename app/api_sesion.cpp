// Session, sign-in calls and token store.
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "api.h"
#include "version.h"

namespace {

// Both the read and the write in instalacion() use this key; changing it would give existing
// installations a new id.
const QString kInstalacion = QStringLiteral("instalacion");

// A server answer that lacks what the call needs (a text token, a user object).
ApiError respuestaIncompleta(const Json& r)
{
    return ApiError(QStringLiteral("El servidor ha tenido un problema. Prueba en un momento."), 0, r, false, false);
}

// Restores the count of local closes under way however the close ends.
struct Cierre {
    // A count, not a flag: when two closes overlap it stays above zero until the last one ends.
    int& n;
    explicit Cierre(int& c) : n(c) { ++n; }
    ~Cierre() { --n; }
};

} // namespace

// Like the setters below, it stores the value before emitting, so slots read the new one, and
// stays silent when nothing changed.
void Api::ponerSinLeer(int n)
{
    if (sinLeer_ == n)
        return;
    sinLeer_ = n;
    Q_EMIT sinLeerCambiado();
}

void Api::ponerDosPasosObligatorio(bool v)
{
    if (dosPasosObligatorio_ == v)
        return;
    dosPasosObligatorio_ = v;
    Q_EMIT dosPasosObligatorioCambiado();
}

void Api::ponerCompras(bool v)
{
    if (compras_ == v)
        return;
    compras_ = v;
    Q_EMIT comprasCambiado();
}

// No picture and an empty text are stored alike, so going from one to the other emits nothing.
void Api::ponerAvatar(std::optional<QString> v)
{
    const QString nuevo = v.value_or(QString());
    if (avatar_ == nuevo)
        return;
    avatar_ = nuevo;
    Q_EMIT avatarCambiado();
}

void Api::tomarSinLeer(const Json& r)
{
    if (auto n = json::numero(r, "sin_leer")) {
        const double entero = std::trunc(*n);
        // Clamped before the cast, because converting a double outside the int range is undefined.
        // 3.9 becomes 3 and 5000000000 becomes 2147483647. An answer without the number leaves the
        // count alone.
        ponerSinLeer(static_cast<int>(std::clamp(entero, -2147483648.0, 2147483647.0)));
    }
}

// Checks the whole answer before touching token_, so an incomplete one leaves the current session
// as it was. It returns the user but does not set usuario.
QCoro::Task<Json> Api::abrirSesion(QString ruta, Json datos)
{
    const Json r = co_await post(ruta, std::move(datos));
    const std::optional<QString> token = json::textoSi(r, "token");
    const Json& u = json::en(r, "usuario");
    if (!token || token->isEmpty() || !u.is_object())
        throw respuestaIncompleta(r);
    token_ = token;
    co_await almacen_->guardar(token);
    co_return u;
}

QCoro::Task<Json> Api::entrar(QString email, QString password, std::optional<QString> codigo)
{
    Vuelo vuelo(this);
    Json cuerpo = Json::object();
    // Only the e-mail is trimmed; spaces in a password may belong to it.
    cuerpo["email"] = json::s(email.trimmed());
    cuerpo["password"] = json::s(password);
    cuerpo["dispositivo"] = json::s(QStringLiteral("App Korvela ") + version::app());
    cuerpo["plataforma"] = "windows";
    if (codigo)
        cuerpo["codigo"] = json::s(*codigo);
    cuerpo["instalacion"] = json::s(co_await instalacion());
    co_return co_await abrirSesion(QStringLiteral("/acceso"), std::move(cuerpo));
}

QCoro::Task<Json> Api::registrar(Json datos)
{
    Vuelo vuelo(this);
    // Anything but an object is replaced by an empty one, since adding a key to a list or text
    // would throw.
    Json cuerpo = datos.is_object() ? std::move(datos) : Json::object();
    cuerpo["plataforma"] = "windows";
    co_return co_await abrirSesion(QStringLiteral("/registro"), std::move(cuerpo));
}

QCoro::Task<QString> Api::instalacion()
{
    Vuelo vuelo(this);
    const Json archivo = co_await dispositivo_->leerJson(kInstalacion);
    // A stored id under 16 characters counts as missing and is replaced.
    if (auto id = json::textoSi(archivo, "id"); id && id->size() >= 16)
        co_return *id;
    static const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    id.reserve(32);
    // bounded(36) gives 0 to 35, matching the 26 letters and 10 digits.
    for (int i = 0; i < 32; ++i)
        id += letras.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(36)));
    Json nuevo = Json::object();
    nuevo["id"] = json::s(id);
    co_await dispositivo_->guardarJson(kInstalacion, std::move(nuevo));
    co_return id;
}

QCoro::Task<Json> Api::yo()
{
    Vuelo vuelo(this);
    const Json r = co_await get(QStringLiteral("/yo"));
    // Taken before the user is checked, so the unread count is updated even if this call then
    // throws.
    tomarSinLeer(r);
    const Json& u = json::en(r, "usuario");
    if (!u.is_object())
        throw respuestaIncompleta(r);
    ponerDosPasosObligatorio(json::verdad(u, "dos_pasos_obligatorio"));
    std::optional<QString> avatar = json::textoSi(u, "avatar");
    if (avatar && avatar->isEmpty())
        avatar.reset();
    ponerAvatar(avatar);
    co_return u;
}

QCoro::Task<bool> Api::tieneSesion()
{
    Vuelo vuelo(this);
    if (!token_ && cierres_ == 0) {
        const quint64 antes = generacion_;
        std::optional<QString> t = co_await almacen_->leer();
        // Checked again because the read suspends: a sign-in may have set a token meanwhile, or a
        // close may have run. If generacion_ went from 4 to 5, the token just read belongs to the
        // closed session and must not come back.
        if (t && !t->isEmpty() && !token_ && generacion_ == antes && cierres_ == 0)
            token_ = t;
    }
    co_return token_.has_value();
}

QCoro::Task<void> Api::salir()
{
    Vuelo vuelo(this);
    try {
        // Must precede the local close, which drops the token. Its failure is ignored so that
        // signing out also works offline.
        co_await post(QStringLiteral("/salir"));
    } catch (...) {
    }
    try {
        co_await cerrarSesionLocal(false);
    } catch (...) {
    }
}

QCoro::Task<void> Api::cerrarSesionLocal(bool caducada)
{
    Vuelo vuelo(this);
    std::exception_ptr fallo;
    {
        Cierre cierre(cierres_);
        // Memory is cleared before the first co_await, so code that runs during the disk work
        // already finds no session.
        ++generacion_;
        token_.reset();
        usuario.reset();
        ponerSinLeer(0);
        pagoEnCurso.reset();
        try {
            co_await almacen_->guardar(std::nullopt);
        } catch (...) {
            // Go on: the previous account's offline copies must not stay behind.
            fallo = std::current_exception();
        }
        co_await dispositivo_->borrarCache();
    }
    // Called once the count is restored, and before any rethrow, so the listener hears of the
    // close even when erasing the token failed.
    if (alSesionCerrada)
        alSesionCerrada(caducada);
    if (fallo)
        std::rethrow_exception(fallo);
}

QCoro::Task<Json> Api::eliminarCuenta(QString password)
{
    Vuelo vuelo(this);
    Json cuerpo = Json::object();
    cuerpo["password"] = json::s(password);
    cuerpo["confirmacion"] = "ELIMINAR";
    Json r = co_await post(QStringLiteral("/cuenta/eliminar"), std::move(cuerpo));
    // Reached only if the server accepted; a rejected password throws above and the session stays
    // open.
    co_await cerrarSesionLocal(false);
    co_return r;
}

void Api::ponerFoto(const Json& valor)
{
    std::optional<QString> v;
    if (valor.is_string() && !valor.get_ref<const std::string&>().empty())
        v = json::q(valor.get_ref<const std::string&>());
    // Keeps the user record in step with the avatar property, with null for no picture.
    if (usuario && usuario->is_object())
        (*usuario)["avatar"] = v ? Json(json::s(*v)) : Json(nullptr);
    ponerAvatar(v);
}

void Api::refrescar()
{
    ++refresco_;
    Q_EMIT refrescoCambiado();
}

QCoro::Task<Json> Api::avisos(qint64 desde)
{
    Vuelo vuelo(this);
    // revisar passes 0 before anything has been seen, which gives plain "/avisos"; 37 gives
    // "/avisos?desde=37".
    const QString ruta = desde < 1 ? QStringLiteral("/avisos") : QStringLiteral("/avisos?desde=") + QString::number(desde);
    Json r = co_await get(ruta);
    tomarSinLeer(r);
    co_return r;
}

QCoro::Task<void> Api::avisosLeidos(AvisosLeidos o)
{
    Vuelo vuelo(this);
    Json cuerpo = Json::object();
    if (o.id && !o.id->is_null())
        cuerpo["id"] = *o.id;
    if (o.peticion && !o.peticion->is_null())
        cuerpo["peticion"] = *o.peticion;
    if (o.contacto && !o.contacto->is_null())
        cuerpo["contacto"] = *o.contacto;
    if (o.todos)
        cuerpo["todos"] = true;
    // Failures are swallowed, so in atenderAccion a reply already sent is not reported as failed
    // because this marking did not work.
    try {
        const Json r = co_await post(QStringLiteral("/avisos/leidos"), std::move(cuerpo));
        tomarSinLeer(r);
    } catch (...) {
    }
}
