/*
 * Polls the server for notices on a timer, shows new ones as system notifications and handles taps
 * and button presses on them. preparar connects the notifier, encender starts the timer and apagar
 * stops it. Each tick runs sondear, which hands a signed-in session to revisar; that shows notices
 * only in the background and saves the highest id seen in the preferences as the mark for the next
 * poll. The notice's data travels inside the notification and returns through activada, which
 * either calls the tap callback or runs atenderAccion.
 */
#include "avisos_movil.h"

#include "api.h"
#include "ciclo_vida.h"
#include "idioma.h"
#include "plataforma/notificaciones.h"
#include "preferencias.h"
#include "tareas.h"

#include <algorithm>
#include <cmath>

namespace {

// A notice id read as a number and cut to a whole number.
std::optional<qint64> idDe(const Json& aviso)
{
    return json::truncado(aviso, "id");
}

} // namespace

AvisosMovil::AvisosMovil(Api* api, QObject* padre) : QObject(padre), api_(api)
{
    reloj_.setInterval(kPeriodoMs);
    connect(&reloj_, &QTimer::timeout, this, [this] {
        // A slow server never stacks polls: the tick is skipped while one runs.
        if (!sondeando_)
            lanzar(sondear());
    });
    enPrimerPlano = [] { return CicloVida::instancia().enPrimerPlano(); };
}

AvisosMovil::~AvisosMovil() = default;

void AvisosMovil::preparar(std::function<void(Json)> alTocar)
{
    // Replaced on every call, even when already prepared, and before the initial activation below
    // needs it.
    alTocar_ = std::move(alTocar);
    if (preparado_)
        return;
    Notificador& n = Notificador::actual();
    try {
        preparado_ = n.preparar(IdentidadNotificaciones{});
    } catch (...) {
        // A failure leaves preparado_ false, so a later call tries again.
        preparado_ = false;
    }
    if (!preparado_)
        return;
    // One connection only; a second would handle each tap twice.
    if (!conectado_) {
        conectado_ = true;
        connect(&n, &Notificador::activada, this, &AvisosMovil::activada);
    }
    if (const auto inicial = n.activacionInicial())
        activada(*inicial);
}

void AvisosMovil::activada(const ActivacionNotificacion& a)
{
    Json datos = datosDe(a.carga);
    // A button press is answered in the background; a plain tap goes to the callback.
    if (!a.accion.isEmpty()) {
        lanzar(atenderAccion(api_.data(), a.accion, std::move(datos), a.texto));
        return;
    }
    if (alTocar_)
        alTocar_(std::move(datos));
}

void AvisosMovil::encender(std::optional<Json> firebase)
{
    // Calling without a value keeps the earlier one.
    if (firebase)
        firebase_ = std::move(firebase);
    // The first poll comes one full period later, not at once.
    reloj_.start();
}

void AvisosMovil::apagar()
{
    reloj_.stop();
    try {
        Notificador::actual().quitarTodas();
    } catch (...) {
    }
    // Back to 0, so the next session's first poll only sets the mark instead of showing old
    // notices.
    if (api_)
        lanzar(api_->prefs().cambiar([](Preferencias& p) { p.ultimoAviso = 0; }));
}

QCoro::Task<void> AvisosMovil::sondear()
{
    // This object may be destroyed while the coroutine is suspended, so the flag is reset at the
    // end only if it still exists.
    QPointer<AvisosMovil> vivo(this);
    sondeando_ = true;
    try {
        const bool primerPlano = enPrimerPlano && enPrimerPlano();
        QPointer<Api> api = api_;
        // api is tested again after the co_await because it may have gone meanwhile. In the
        // foreground the poll still runs and moves the mark, but shows nothing.
        if (api && co_await api->tieneSesion() && api)
            co_await revisar(api.data(), !primerPlano && api->prefs().avisos);
    } catch (...) {
        // Silent: the next period tries again.
    }
    if (vivo)
        vivo->sondeando_ = false;
}

QCoro::Task<int> AvisosMovil::revisar(Api* api, bool mostrarlos)
{
    QPointer<Api> vivo(api);
    const qint64 ultimo = api->prefs().ultimoAviso;
    const Json r = co_await api->avisos(ultimo);
    if (!vivo)
        co_return 0;
    const Json& lista = json::lista(r, "avisos");
    if (lista.empty())
        co_return 0;
    // Notices are shown from the end of the answer towards its start. The pointers refer into r,
    // which lives until this coroutine ends.
    std::vector<const Json*> alReves;
    for (auto it = lista.rbegin(); it != lista.rend(); ++it)
        alReves.push_back(&*it);

    // The maximum does not depend on the order: ids 7, 9 and 8 give 9. Entries without a readable
    // id are skipped.
    std::optional<qint64> mayor;
    for (const Json* a : alReves)
        if (const auto id = idDe(*a))
            mayor = std::max(mayor.value_or(*id), *id);

    int mostrados = 0;
    // The first poll of a session only learns where the notices stand.
    if (mostrarlos && ultimo != 0) {
        for (const Json* a : alReves) {
            // The cap limits what is shown, not the mark, which still moves to the highest id in
            // the answer.
            if (mostrados == kMaxPorSondeo)
                break;
            if (json::verdad(*a, "leido") || json::esFalso(*a, "avisar"))
                continue;
            mostrar(*a);
            ++mostrados;
        }
    }
    // If no entry had a readable id, the mark stays where it was.
    const qint64 nuevo = mayor.value_or(ultimo);
    co_await vivo->prefs().cambiar([nuevo](Preferencias& p) { p.ultimoAviso = nuevo; });
    co_return mostrados;
}

void AvisosMovil::mostrar(const Json& aviso)
{
    const Json& datos = json::en(aviso, "datos");
    Json carga = datos.is_object() ? datos : Json::object();
    // Added to a copy of the notice's data, replacing any "aviso" already there.
    carga["aviso"] = json::en(aviso, "id");
    try {
        Notificador::actual().mostrar(idNotificacion(idDe(aviso).value_or(0)), json::texto(aviso, "titulo"),
                                      json::texto(aviso, "texto"), QString::fromUtf8(json::escribir(carga)));
    } catch (...) {
    }
}

// Always uses the same number and carries no payload, so tapping it yields an empty object from
// datosDe.
void AvisosMovil::avisoSuelto(const QString& titulo, const QString& texto)
{
    try {
        Notificador::actual().mostrar(kIdSuelto, titulo, texto, std::nullopt);
    } catch (...) {
    }
}

Json AvisosMovil::datosDe(const std::optional<QString>& carga)
{
    const Json j = json::leer(carga.value_or(QStringLiteral("{}")).toUtf8());
    return j.is_object() ? j : Json::object();
}

int AvisosMovil::idNotificacion(qint64 idAviso)
{
    // Keeps the low 31 bits, so the result is a non-negative int: 5 stays 5, and 2147483653 also
    // becomes 5.
    return static_cast<int>(idAviso & 2147483647);
}

QCoro::Task<bool> AvisosMovil::atenderAccion(Api* api, QString accion, Json datos, QString texto)
{
    // Without a request id that reads (0, -1, "abc"), no reply and no approval go out.
    const std::optional<qint64> peticion = json::idRegistroOTexto(json::en(datos, "peticion"));
    if (!peticion || !api)
        co_return false;
    QPointer<Api> vivo(api);
    const QString ruta = QStringLiteral("/peticiones/") + QString::number(*peticion);
    texto = texto.trimmed();
    bool fallo = false;
    try {
        if (accion == QLatin1String("aprobar")) {
            QCoro::Task<Json> aprobada = api->post(ruta + QStringLiteral("/aprobar"));
            co_await aprobada;
        } else {
            // Any action other than "aprobar" or "borrador" is treated as a reply with the typed
            // text.
            bool borrador = false;
            if (accion == QLatin1String("borrador")) {
                QCoro::Task<Json> pedida = api->get(ruta);
                const Json p = co_await pedida;
                // For a draft the text comes from the request as it is now on the server,
                // replacing whatever the notification passed in.
                texto = json::texto(p, "borrador").trimmed();
                borrador = true;
            }
            // Nothing to send, or the Api went away during the fetch: false, with no failure
            // notice.
            if (texto.isEmpty() || !vivo)
                co_return false;
            try {
                QCoro::Task<Json> enviado = vivo->mensaje(*peticion, texto, borrador);
                co_await enviado;
            } catch (const EnCola&) {
                // Parked in the outbox it goes out by itself once there is a connection: saying it
                // failed would invite a duplicate, and the notices cannot be marked read offline.
                co_return true;
            }
        }
        if (vivo) {
            AvisosLeidos leidos;
            leidos.peticion = Json(*peticion);
            QCoro::Task<void> marcados = vivo->avisosLeidos(leidos);
            co_await marcados;
        }
        co_return true;
    } catch (...) {
        fallo = true;
    }
    if (fallo) {
        try {
            // Carries the original data, so tapping the failure notice hands the callback the same
            // request.
            Notificador::actual().mostrar(idNotificacion(*peticion), t(QStringLiteral("No se ha enviado")),
                                          t(QStringLiteral("Revisa la conexión y prueba otra vez desde la app.")),
                                          QString::fromUtf8(json::escribir(datos)));
        } catch (...) {
        }
    }
    co_return false;
}
