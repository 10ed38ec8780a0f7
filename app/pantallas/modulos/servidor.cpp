#include "pantallas/modulos/servidor.h"

#include <QUrl>

#include "api.h"
#include "pantallas/modulos/modulos_pago.h"

namespace modulos {

QString segmentoModulos(const QString& valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

namespace {

QString rutaNegocio(const QString& base, qint64 id, const QString& accion = {})
{
    return QStringLiteral("/negocio/") + base + QLatin1Char('/') + segmentoModulos(id) + accion;
}

QCoro::Task<Json> enviarModulos(Api& api, QString ruta, Json cuerpo)
{
    QCoro::Task<Json> envio = api.post(std::move(ruta), std::move(cuerpo));
    co_return co_await envio;
}

} // namespace

QCoro::Task<Json> equipo(Api& api, QDate lunes)
{
    QCoro::Task<Json> carga = api.get(QStringLiteral("/negocio/equipo?semana=") + segmentoModulos(_iso(lunes)));
    Json r = co_await carga;
    if (!r.is_object())
        throw ApiError(Api::mensajeDe(Json::object(), 200), 200);
    co_return r;
}

QCoro::Task<Json> fichar(Api& api, Json cuerpo) { return enviarModulos(api, QStringLiteral("/negocio/fichar"), std::move(cuerpo)); }

QCoro::Task<Json> ponerTurno(Api& api, NuevoTurno turno)
{
    Json cuerpo = Json::object();
    cuerpo["user_id"] = turno.persona;
    cuerpo["inicio"] = json::s(_fechaHora(turno.inicio));
    cuerpo["fin"] = json::s(_fechaHora(turno.fin));
    if (turno.forzar)
        cuerpo["forzar"] = true;
    return enviarModulos(api, QStringLiteral("/negocio/turnos"), std::move(cuerpo));
}

QCoro::Task<Json> quitarTurno(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("turnos"), id, QStringLiteral("/borrar")), Json::object());
}

QCoro::Task<Json> pedirCambio(Api& api, qint64 turno, qint64 aPersona)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("turnos"), turno, QStringLiteral("/cambio")), Json{{"a_user_id", aPersona}});
}

QCoro::Task<Json> decidirCambio(Api& api, qint64 cambio, bool si)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("cambios"), cambio), Json{{"si", si}});
}

QCoro::Task<Json> pedirLibres(Api& api, NuevosLibres libres)
{
    Json cuerpo = Json::object();
    cuerpo["desde"] = json::s(_iso(libres.desde));
    cuerpo["hasta"] = json::s(_iso(libres.hasta));
    cuerpo["tipo"] = json::s(libres.tipo);
    if (const QString nota = libres.nota.trimmed(); !nota.isEmpty())
        cuerpo["nota"] = json::s(nota);
    if (libres.persona)
        cuerpo["user_id"] = *libres.persona;
    return enviarModulos(api, QStringLiteral("/negocio/dias-libres"), std::move(cuerpo));
}

QCoro::Task<Json> anularLibres(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("dias-libres"), id, QStringLiteral("/anular")), Json::object());
}

QCoro::Task<Json> decidirLibres(Api& api, qint64 id, bool si, QString motivo)
{
    Json cuerpo = Json::object();
    cuerpo["si"] = si;
    if (const QString m = motivo.trimmed(); !m.isEmpty())
        cuerpo["motivo"] = json::s(m);
    return enviarModulos(api, rutaNegocio(QStringLiteral("dias-libres"), id), std::move(cuerpo));
}

QCoro::Task<Json> nuevaLista(Api& api, QString nombre, QString momento, QStringList tareas)
{
    Json items = Json::array();
    for (const QString& tarea : tareas)
        items.push_back(Json{{"texto", json::s(tarea)}});
    Json cuerpo = Json::object();
    cuerpo["nombre"] = json::s(nombre.trimmed());
    cuerpo["momento"] = json::s(momento);
    cuerpo["items"] = std::move(items);
    return enviarModulos(api, QStringLiteral("/negocio/listas"), std::move(cuerpo));
}

QCoro::Task<Json> quitarLista(Api& api, qint64 id)
{
    return enviarModulos(api, rutaNegocio(QStringLiteral("listas"), id, QStringLiteral("/borrar")), Json::object());
}

QCoro::Task<Json> marcarTarea(Api& api, qint64 lista, Json i, bool hecho)
{
    Json cuerpo = Json::object();
    cuerpo["i"] = std::move(i);
    cuerpo["hecho"] = hecho;
    return enviarModulos(api, rutaNegocio(QStringLiteral("listas"), lista, QStringLiteral("/marcar")), std::move(cuerpo));
}

QCoro::Task<Json> marcarConFoto(Api& api, qint64 lista, Json i, Adjunto foto)
{
    QMap<QString, QString> campos;
    campos.insert(QStringLiteral("i"), json::comoTexto(i));
    campos.insert(QStringLiteral("hecho"), QStringLiteral("1"));
    QCoro::Task<Json> subida = api.subir(rutaNegocio(QStringLiteral("listas"), lista, QStringLiteral("/marcar")),
                                         {{QStringLiteral("foto"), std::move(foto)}}, std::move(campos));
    co_return co_await subida;
}

QCoro::Task<Json> fijarSitio(Api& api, double lat, double lng, int radio, std::optional<QString> local)
{
    Json cuerpo = Json::object();
    cuerpo["lat"] = lat;
    cuerpo["lng"] = lng;
    cuerpo["radio"] = radio;
    if (local)
        cuerpo["local_id"] = json::s(*local);
    return enviarModulos(api, QStringLiteral("/negocio/sitio-fichaje"), std::move(cuerpo));
}

QCoro::Task<Json> quitarSitio(Api& api, QString local)
{
    return enviarModulos(api, QStringLiteral("/negocio/sitio-fichaje/quitar"), Json{{"local_id", json::s(local)}});
}

QCoro::Task<Json> apuntarFichaje(Api& api, qint64 persona, QString tipo, QDateTime at, QString nota)
{
    Json cuerpo = Json::object();
    cuerpo["user_id"] = persona;
    cuerpo["tipo"] = json::s(tipo);
    cuerpo["at"] = json::s(_fechaHora(at));
    cuerpo["nota"] = json::s(nota.trimmed());
    return enviarModulos(api, QStringLiteral("/negocio/fichajes"), std::move(cuerpo));
}

QString rutaRegistro(const QString& mes)
{
    return QStringLiteral("/negocio/equipo/informe?mes=") + segmentoModulos(mes) + QStringLiteral("&formato=csv");
}

QString nombreRegistro(const QString& mes) { return QStringLiteral("registro-jornada-") + mes + QStringLiteral(".csv"); }

} // namespace modulos
