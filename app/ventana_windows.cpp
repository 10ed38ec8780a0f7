/*
 * Links the bound Api with the window channel, either of which may be absent. `preparar` replaces
 * the links to the Api's preferences and to the language, then hooks the channel and sends the
 * texts; later changes run `enviarTextos` again. In the other direction, the channel's "oculta"
 * call starts a notice that a stored preference keeps from being shown again. The links live in
 * one static `Vinculo`.
 */
#include "ventana_windows.h"

#include "api.h"
#include "avisos_movil.h"
#include "idioma.h"
#include "plataforma/canal_ventana.h"
#include "preferencias.h"
#include "tareas.h"

#include <QPointer>
#include <QVariantMap>

namespace {

struct Vinculo {
    QPointer<Api> api;
    QMetaObject::Connection prefs;
    QMetaObject::Connection idioma;
    QMetaObject::Connection canal;
    // Turns null when that channel is destroyed, so the next one is hooked even if it has the same
    // address.
    QPointer<CanalVentana> canalConectado;
};

Vinculo& v()
{
    static Vinculo vinculo;
    return vinculo;
}

QCoro::Task<void> oculta()
{
    QPointer<Api> api = v().api;
    if (!api || api->prefs().bandejaAvisada)
        co_return;
    // Stored before the notice, so a failed notice is not repeated.
    co_await api->prefs().cambiar([](Preferencias& p) { p.bandejaAvisada = true; });
    AvisosMovil::avisoSuelto(
        t(QStringLiteral("Korvela sigue avisándote")),
        t(QStringLiteral("Está junto al reloj. Para cerrarla del todo: clic derecho en su icono → Salir de Korvela.")));
}

void conectarCanal()
{
    CanalVentana* canal = CanalVentana::actual();
    // This runs before each sending of the texts, so a channel already hooked is skipped; a second
    // link would start `oculta` twice per call.
    if (!canal || canal == v().canalConectado)
        return;
    QObject::disconnect(v().canal);
    v().canalConectado = canal;
    v().canal = QObject::connect(canal, &CanalVentana::llamada, canal, [](const QString& metodo, const QVariant&) {
        if (metodo == QLatin1String("oculta"))
            lanzar(oculta());
    });
}

} // namespace

void VentanaWindows::preparar(Api* api)
{
    // Without this, a second `preparar` would leave the earlier links sending the texts as well.
    QObject::disconnect(v().prefs);
    QObject::disconnect(v().idioma);
    v().api = api;
    if (api) {
        v().prefs = QObject::connect(&api->prefs(), &Preferencias::cambiado, &api->prefs(), &VentanaWindows::enviarTextos);
        v().idioma = QObject::connect(Idioma::avisador(), &Idioma::cambiado, api, &VentanaWindows::enviarTextos);
    }
    conectarCanal();
    enviarTextos();
}

void VentanaWindows::enviarTextos()
{
    Api* api = v().api;
    CanalVentana* canal = CanalVentana::actual();
    if (!api || !canal)
        return;
    // A channel created after `preparar` is picked up here.
    conectarCanal();
    QVariantMap textos;
    textos.insert(QStringLiteral("abrir"), t(QStringLiteral("Abrir Korvela")));
    textos.insert(QStringLiteral("salir"), t(QStringLiteral("Salir de Korvela")));
    textos.insert(QStringLiteral("segundo_plano"), api->prefs().avisos);
    canal->llamar(QStringLiteral("textos"), textos);
}

void VentanaWindows::mostrar()
{
    if (CanalVentana* canal = CanalVentana::actual())
        canal->llamar(QStringLiteral("mostrar"));
}
