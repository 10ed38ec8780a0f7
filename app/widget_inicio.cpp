/*
 * Condenses the home answer into a title and two or three lines and hands them on. `resumenInicio`
 * builds the text alone; `ponerWidgetInicio` passes it to a callback, and the forms that take an
 * Api supply one that starts the device's `ponerWidget` without waiting for it. `cifra` turns the
 * counts into text first, so an odd value in the answer does not stop the summary.
 */
#include "widget_inicio.h"
#include "contado.h"

#include "api.h"
#include "idioma.h"
#include "tareas.h"

namespace {

// A count as the server sent it: a whole number, or a text of one. Anything else counts as 0.
QString cifra(const Json& v)
{
    if (const auto n = json::entero(v))
        return QString::number(*n);
    // A number that `json::entero` does not take keeps its own text.
    if (v.is_number())
        return json::comoTexto(v);
    if (v.is_string()) {
        bool ok = false;
        // Read as a number and written again, so "007" gives "7", while "3 avisos" fails and ends
        // as 0.
        const qint64 n = json::comoTexto(v).toLongLong(&ok);
        if (ok)
            return QString::number(n);
    }
    return QStringLiteral("0");
}

} // namespace

ResumenInicio resumenInicio(const Json& inicio, const Json& usuario)
{
    ResumenInicio r;
    const Json& abiertas = json::en(inicio, "abiertas");
    // The list of open requests marks the team's answer, even when it is empty; without it the
    // answer is read as that of one business.
    if (abiertas.is_array()) {
        r.titulo = t(QStringLiteral("Korvela · equipo"));
        r.lineas << contada(QString::number(abiertas.size()), QStringLiteral("{} petición abierta"), QStringLiteral("{} peticiones abiertas"))
                 << contada(cifra(json::en(inicio, "necesitan_persona")), QStringLiteral("{} necesita a una persona"),
                            QStringLiteral("{} necesitan a una persona"))
                 << contada(cifra(json::en(inicio, "sin_leer")), QStringLiteral("{} aviso sin leer"), QStringLiteral("{} avisos sin leer"));
        return r;
    }

    const QString nombre = json::textoSi(json::mapa(usuario, "cuenta"), "nombre").value_or(QString());
    r.titulo = QStringLiteral("Korvela · ") + (nombre.isEmpty() ? t(QStringLiteral("tu negocio")) : nombre);
    const Json& contactos = json::mapa(json::mapa(inicio, "negocio"), "contactos");
    r.lineas << contada(cifra(json::en(inicio, "sin_leer")), QStringLiteral("{} aviso sin leer"), QStringLiteral("{} avisos sin leer"))
             << contada(cifra(json::en(contactos, "pendientes")), QStringLiteral("{} contacto sin contestar"),
                        QStringLiteral("{} contactos sin contestar"));

    const Json& reservas = json::en(inicio, "reservas");
    if (reservas.is_object()) {
        QString linea = t(QStringLiteral("Reservas hoy: %1").arg(cifra(json::en(reservas, "hoy"))));
        // A value that is not a number means none to confirm, rather than no summary at all.
        const Json& porConfirmar = json::en(reservas, "por_confirmar");
        // With 2 to confirm the line gains " · 2 por confirmar"; with 0 it ends at today's number.
        if (json::numero(porConfirmar).value_or(0) > 0)
            linea += QStringLiteral(" · ") + cifra(porConfirmar) + u' ' + t(QStringLiteral("por confirmar"));
        r.lineas << linea;
    }
    return r;
}

void ponerWidgetInicio(const Json& inicio, const Json& usuario, const PonerWidget& poner)
{
    const ResumenInicio r = resumenInicio(inicio, usuario);
    // Calling an empty std::function would throw, so without a receiver nothing is done.
    if (poner)
        poner(r.titulo, r.lineas);
}

void ponerWidgetInicio(Api& api, const Json& inicio)
{
    // A user not loaded yet becomes an empty object, which gives a business summary the general
    // title.
    ponerWidgetInicioCon(api, inicio, api.usuario && api.usuario->is_object() ? *api.usuario : Json::object());
}

void ponerWidgetInicioCon(Api& api, const Json& inicio, const Json& usuario)
{
    const std::shared_ptr<Dispositivo> dispositivo = api.dispositivo();
    ponerWidgetInicio(inicio, usuario, [dispositivo](const QString& titulo, const QStringList& lineas) {
        if (dispositivo)
            lanzar(dispositivo->ponerWidget(titulo, lineas));
    });
}
