// The team's overviews of the clients' social-network and e-mail services.

#include "pantallas/marketing/clientes_marketing.h"
#include "contado.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/email.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/redes_mas.h"
#include "rutas.h"
#include "tareas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace clientes_marketing {

namespace {

// Registers and builds two pages that show a list of clients as cards. Each constructor gives a
// loader two callbacks: pedirClientes fetches the list, and construir turns the answer into a
// column of cards, or into an empty notice when there are no clients. The text under each name
// comes from lineasRedes or lineasEmail, which only read the client's record. The social-network
// page can also write: its button runs producir, which confirms, posts and reloads, so the cards
// are rebuilt from the server's answer and not edited in place.
const RegistroPagina registroRedesClientes(QStringLiteral("RedesClientesPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new RedesClientesPagina(api);
});

const RegistroPagina registroEmailClientes(QStringLiteral("EmailClientesPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new EmailClientesPagina(api);
});

// A count as a whole number, 0 when absent.
QString cuentaClientes(const Json& m, std::string_view clave)
{
    // The clamp comes before llround because rounding a double outside the range of long long
    // gives an unspecified result. For instance 12.6 becomes "13" and 1e20 becomes
    // "1000000000000000".
    const double n = json::numero(m, clave).value_or(0);
    return QString::number(std::llround(std::clamp(n, -1e15, 1e15)));
}

// Both parameters are taken by value, since the coroutine may still be suspended when the caller's
// own variables are gone. A destroyed Api shows as a null QPointer, and the exception reaches
// whoever awaits the task.
QCoro::Task<Json> pedirClientes(QPointer<Api> api, QString ruta)
{
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    auto carga = api->get(ruta);
    co_return co_await carga;
}

// A client's card: the bold name and its lines; not tappable.
QFrame* tarjetaCliente(const QString& nombre, const QString& cuenta, const QStringList& lineas)
{
    auto* caja = redes::tarjeta(nombre);
    auto* titulo = redes::rotulo(cuenta, "tituloNegrita", false);
    titulo->setObjectName(QStringLiteral("titulo"));
    caja->layout()->addWidget(titulo);
    // All the lines share one label, separated by line breaks. The object names "titulo" and
    // "subtitulo" repeat on each card, so a search for them has to start from a particular card.
    auto* abajo = redes::rotulo(lineas.join(QLatin1Char('\n')), "secundario", false);
    abajo->setObjectName(QStringLiteral("subtitulo"));
    caja->layout()->addWidget(abajo);
    return caja;
}

} // namespace

// The first line is always present; the others are added only when their condition holds, in a
// fixed order. With plan "pro", 3 published, 2 scheduled and a limit of 12, the Spanish text
// starts "PRO · 3 + 2 / 12 este mes".
QStringList lineasRedes(const Json& c)
{
    const Json& uso = json::mapa(c, "uso");
    QStringList lineas;
    const QString cifras = t(QStringLiteral("{} + {} / {} este mes"), {cuentaClientes(uso, "publicadas"), cuentaClientes(uso, "programadas"), cuentaClientes(uso, "limite")});
    // Without a plan the line starts at the figures.
    const QString plan = json::texto(c, "plan").toUpper();
    lineas << (plan.isEmpty() ? cifras : plan + QStringLiteral(" · ") + cifras);
    if (json::numero(c, "para_aprobar").value_or(0) > 0)
        lineas << t(QStringLiteral("{} para aprobar"), {cuentaClientes(c, "para_aprobar")});
    // Accounts with trouble are gathered first so that they share one warning line: "a" and "b"
    // give "⚠️ a, b".
    QStringList mal;
    for (const Json& n : json::lista(c, "cuentas_mal"))
        mal << json::comoTexto(n);
    if (!mal.isEmpty())
        lineas << QStringLiteral("⚠️ ") + mal.join(QStringLiteral(", "));
    // Only an object counts as a pause; a null or a plain value adds no line.
    if (const Json& pausa = json::en(c, "pausa"); pausa.is_object())
        lineas << t(QStringLiteral("En pausa hasta el {}"), {redes::fechaPausa(json::textoSi(pausa, "hasta"))});
    // One line at most comes from this choice. Unconfirmed topics win, so a client with both
    // conditions does not also read as stopped.
    if (json::verdad(c, "revisar_perfil"))
        lineas << t(QStringLiteral("Temas sin confirmar: no produce"));
    else if (json::esFalso(c, "producir"))
        lineas << t(QStringLiteral("Producción parada"));
    return lineas;
}

// These are the same two conditions that end lineasRedes, so the button goes with one of those two
// lines. A change to one place needs the other.
bool puedeEmpezar(const Json& c) { return json::verdad(c, "revisar_perfil") || json::esFalso(c, "producir"); }

QStringList lineasEmail(const Json& c)
{
    // Each line is one template in the current language; numbers and the server's texts as sent.
    const QString marca = json::verdad(c, "listo") ? QStringLiteral("✅") : QStringLiteral("⏳");
    QStringList lineas;
    // The two counts choose the template, in the order plural-plural, plural-singular,
    // singular-plural, singular-singular. One contact and 5 sent take the third: "✅ Buzón · 1
    // contacto · 5 enviados" for a client that is ready.
    lineas << contadas(cuentaClientes(c, "contactos"), cuentaClientes(c, "enviados_mes"),
                       {QStringLiteral("{} Buzón · {} contactos · {} enviados"),
                        QStringLiteral("{} Buzón · {} contactos · {} enviado"),
                        QStringLiteral("{} Buzón · {} contacto · {} enviados"),
                        QStringLiteral("{} Buzón · {} contacto · {} enviado")},
                       {marca, cuentaClientes(c, "contactos"), cuentaClientes(c, "enviados_mes")});
    lineas << t(QStringLiteral("Campañas: {} / {}"), {cuentaClientes(c, "campanas_mes"), cuentaClientes(c, "campanas_plan")});
    if (const Json& alerta = json::en(c, "alerta"); !alerta.is_null())
        lineas << QStringLiteral("⚠️ ") + json::comoTexto(alerta);
    return lineas;
}

} // namespace clientes_marketing

RedesClientesPagina::RedesClientesPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Redes de los clientes"), padre), api_(api)
{
    setObjectName(QStringLiteral("RedesClientesPagina"));
    QPointer<Api> a(api);
    // The fetch captures the QPointer and not the page, so pedirClientes can tell when the Api is
    // gone. The loader is kept because producir reloads through it.
    cargador_ = email::cargadorEn(this, [a] { return clientes_marketing::pedirClientes(a, QStringLiteral("/equipo/redes-clientes")); }, [this](const Json& datos) { return construir(datos); });
}

QWidget* RedesClientesPagina::construir(const Json& datos)
{
    const Json& clientes = json::lista(datos, "clientes");
    if (clientes.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay clientes con redes en marcha."), QStringLiteral("campaign"));
        vacio->setObjectName(QStringLiteral("redes-clientes-vacio"));
        return vacio;
    }
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    for (const Json& c : clientes) {
        // The id stays optional on purpose: a missing one becomes 0 in the object names only,
        // while the click handler passes the optional to idOAviso and launches nothing without a
        // value.
        const std::optional<qint64> id = json::entero(c, "contratacion_id");
        const QString clave = QString::number(id.value_or(0));
        QFrame* tarjeta = clientes_marketing::tarjetaCliente(QStringLiteral("redes-cliente-") + clave, json::texto(c, "cuenta"),
                                                             clientes_marketing::lineasRedes(c));
        if (clientes_marketing::puedeEmpezar(c)) {
            auto* empezar = redes::boton(QStringLiteral("producir-") + clave, QStringLiteral("Empezar a producir"), {}, "texto");
            connect(empezar, &QPushButton::clicked, this, [this, id] {
                if (const std::optional<qint64> i = idOAviso(this, id))
                    lanzar(producir(*i));
            });
            tarjeta->layout()->addWidget(empezar);
            tarjeta->layout()->setAlignment(empezar, Qt::AlignRight);
        }
        lista->anadir(tarjeta);
    }
    lista->columna()->addStretch(1);
    return lista;
}

QCoro::Task<> RedesClientesPagina::producir(qint64 servicio)
{
    // Taken before the first suspension, because the page can be destroyed while the dialog or the
    // request is pending.
    QPointer<RedesClientesPagina> vivo(this);
    auto pregunta = confirmar(this, QStringLiteral("Empezar a producir"), QStringLiteral("¿Ya están bien sus temas? Empezará a preparar publicaciones solo."),
                              {.si = QStringLiteral("Empezar")});
    const bool si = co_await pregunta;
    // The order matters: api_ is a member, so it may be read only after montada has confirmed that
    // the page still exists.
    if (!si || !montada(vivo) || !api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["producir"] = true;
    auto envio = api_->post(QStringLiteral("/servicios/") + rutas::segmento(servicio) + QStringLiteral("/redes/ajustes"), cuerpo);
    auto intento = intentar(this, std::move(envio), QStringLiteral("En marcha."));
    const std::optional<Json> r = co_await intento;
    // An empty result means the attempt failed, and the list is then left as it was.
    if (!r || !montada(vivo) || !cargador_)
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

EmailClientesPagina::EmailClientesPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Email de los clientes"), padre)
{
    setObjectName(QStringLiteral("EmailClientesPagina"));
    QPointer<Api> a(api);
    // Neither the Api nor the loader is stored, as this page sends nothing and never asks for a
    // reload itself.
    email::cargadorEn(this, [a] { return clientes_marketing::pedirClientes(a, QStringLiteral("/equipo/email-clientes")); },
                      [this](const Json& datos) { return construir(datos); });
}

QWidget* EmailClientesPagina::construir(const Json& datos)
{
    const Json& clientes = json::lista(datos, "clientes");
    if (clientes.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay clientes con email marketing en marcha."), QStringLiteral("mail"));
        vacio->setObjectName(QStringLiteral("email-clientes-vacio"));
        return vacio;
    }
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    for (const Json& c : clientes)
        lista->anadir(clientes_marketing::tarjetaCliente(QStringLiteral("email-cliente-") + QString::number(json::entero(c, "servicio_id").value_or(0)),
                                                         json::texto(c, "cuenta"), clientes_marketing::lineasEmail(c)));
    // The stretch takes the spare height, which keeps a short list at the top.
    lista->columna()->addStretch(1);
    return lista;
}
