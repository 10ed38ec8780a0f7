/*
 * Shows the administration menu, with live counts in its entries, and opens the page behind each
 * one. The summary loaded by the page's loader reaches `construir`, which has `entradasAdmin` turn
 * its flags and counts into plain entries and makes a row of each. A tap passes the entry's
 * `nombre` to `abrir`, so the names written in `entradasAdmin` and those compared in `abrir` must
 * stay in step. The summary is fetched again after the opened page closes.
 */
#include "pantallas/admin/hub.h"
#include "contado.h"

#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/cuentas.h"
#include "pantallas/admin/servidor.h"
#include "pantallas/admin/usuarios.h"
#include "sitio.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A count of `cifras`: missing is 0, anything else its text.
QString cifraAdmin(const Json& cifras, std::string_view clave)
{
    // Returned as text because the same value serves twice: `esUno` picks the wording from it and
    // it fills the `{}` of the subtitle.
    const Json& v = json::en(cifras, clave);
    return v.is_null() ? QStringLiteral("0") : json::comoTexto(v);
}

} // namespace

namespace admin {

QList<EntradaAdmin> entradasAdmin(const Json& resumen)
{
    // The two flags are independent. With `jefe` alone the list is usuarios, cuentas, catalogo;
    // with `dinero` alone just pagos; with neither it is empty.
    const bool jefe = json::verdad(resumen, "jefe");
    const bool dinero = json::verdad(resumen, "dinero");
    const Json& c = json::mapa(resumen, "cifras");
    QList<EntradaAdmin> r;
    if (jefe) {
        r << EntradaAdmin{QStringLiteral("usuarios"), QStringLiteral("group"), QStringLiteral("Usuarios"),
                          esUno(cifraAdmin(c, "usuarios")) ? QStringLiteral("{} persona del equipo y de los clientes")
                                                           : QStringLiteral("{} personas del equipo y de los clientes"),
                          {cifraAdmin(c, "usuarios")}};
        r << EntradaAdmin{QStringLiteral("cuentas"), QStringLiteral("business"), QStringLiteral("Cuentas de cliente"),
                          esUno(cifraAdmin(c, "cuentas")) ? QStringLiteral("{} cuenta abierta: datos, servicios, cerrar o juntar")
                                                          : QStringLiteral("{} cuentas abiertas: datos, servicios, cerrar o juntar"),
                          {cifraAdmin(c, "cuentas")}};
    }
    if (dinero)
        r << EntradaAdmin{QStringLiteral("pagos"), QStringLiteral("payments"), QStringLiteral("Pagos"),
                          esUno(cifraAdmin(c, "pagos_pendientes")) ? QStringLiteral("{} pendiente: cambiar, anular, cobrado o devolver")
                                                                   : QStringLiteral("{} pendientes: cambiar, anular, cobrado o devolver"),
                          {cifraAdmin(c, "pagos_pendientes")}};
    // Asked a second time so that pagos falls between cuentas and catalogo when both flags are
    // set.
    if (jefe)
        r << EntradaAdmin{QStringLiteral("catalogo"), QStringLiteral("inventory_2"), QStringLiteral("Catálogo"),
                          esUno(cifraAdmin(c, "planes"))
                              ? (esUno(cifraAdmin(c, "packs")) ? QStringLiteral("{} plan y {} pack: precio, qué incluye y si se vende")
                                                               : QStringLiteral("{} plan y {} packs: precio, qué incluye y si se vende"))
                              : (esUno(cifraAdmin(c, "packs")) ? QStringLiteral("{} planes y {} pack: precio, qué incluye y si se vende")
                                                               : QStringLiteral("{} planes y {} packs: precio, qué incluye y si se vende")),
                          {cifraAdmin(c, "planes"), cifraAdmin(c, "packs")}};
    // Titles and subtitles leave here untranslated, with their placeholders still open;
    // `construir` passes them through `t()`, which takes the counts in the order of `cifras`. For
    // the catalogue that means plans first, then packs.
    return r;
}

} // namespace admin

AdminPagina::AdminPagina(Api* api, QWidget* padre) : PaginaAdmin(QStringLiteral("Administración"), api, padre)
{
    setObjectName(QStringLiteral("AdminPagina"));
    // The session's Api outlives its pages.
    ponerCargador([api] { return admin::resumen(*api); });
}

QWidget* AdminPagina::construir(const Json& datos)
{
    Lista* lista = admin::listaAdmin();

    QLabel* nota = admin::rotulo(QStringLiteral("Todo lo que cambies queda en el registro de actividad: quién, qué y cómo estaba "
                                                "antes. Lo que toca dinero te pide confirmación."),
                                 true, 13);
    nota->setObjectName(QStringLiteral("admin-nota"));
    lista->anadir(nota);

    for (const admin::EntradaAdmin& e : admin::entradasAdmin(datos)) {
        // A copy for the tap handler, which runs long after the loop's list of entries is gone.
        const QString nombre = e.nombre;
        auto* f = admin::fila(QStringLiteral("admin-") + e.nombre, e.icono, t(e.titulo), t(e.subtitulo, e.cifras),
                              [this, nombre] { lanzar(abrir(nombre)); }, QStringLiteral("chevron_right"), QColor(Colores::azul));
        ponerClase(f, "tarjeta");
        lista->anadir(f);
    }

    auto* pie = new Texto;
    pie->ponerTexto(QStringLiteral("Las claves (Stripe, Google, proveedores de SMS…) se siguen poniendo desde el ordenador, en {}."),
                    {sitio::dominio() + QStringLiteral("/admin")});
    pie->setObjectName(QStringLiteral("admin-pie"));
    pie->setFont(fuenteTema(12));
    pie->setWordWrap(true);
    ponerClase(pie, "secundario");
    lista->anadir(pie);
    lista->columna()->addStretch(1);
    return lista;
}

QCoro::Task<> AdminPagina::abrir(QString nombre)
{
    // The factory below captures this guarded copy instead of `this`, so it does not reach into
    // the page for its session.
    QPointer<Api> api = api_;
    // Fresh counts once the entry's page closes.
    QCoro::Task<> abierta = abrirYRecargar([api, nombre]() -> Pagina* {
        if (nombre == QLatin1String("usuarios"))
            return new AdminUsuariosPagina(api);
        if (nombre == QLatin1String("cuentas"))
            return new AdminCuentasPagina(api);
        // Whatever is not usuarios, cuentas or pagos ends up at the catalogue. A new entry in
        // `entradasAdmin` therefore needs its own branch here, or its row opens the wrong page.
        const QString pagina = nombre == QLatin1String("pagos") ? QStringLiteral("AdminPagosPagina") : QStringLiteral("AdminCatalogoPagina");
        // These two pages are created by their registered name and receive the signed-in user's
        // data, or an empty object when there is none.
        return crearPagina(pagina, api, api->usuario.value_or(Json::object()));
    });
    co_await std::move(abierta);
}

// Makes the page available by name; of the factory's arguments it needs the session alone.
static const RegistroPagina registroAdmin(QStringLiteral("AdminPagina"),
                                          [](Api* api, const Json&, const Json&) -> Pagina* { return new AdminPagina(api); });
