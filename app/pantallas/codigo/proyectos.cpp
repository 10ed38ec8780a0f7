/*
 * Lists the projects with a count of their code pieces and opens the code page of the one tapped.
 * The Cargador reads the data and passes it to construirLista, which answers with a notice, an
 * empty state or one card per project. A tap checks the id and runs abrir, which waits until the
 * opened page closes and then reloads the list, so counts changed in there show up on return.
 */
#include "pantallas/codigo/proyectos.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/codigo_mas.h"
#include "tema.h"
#include "widgets/avatar.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// A destroyed Api becomes an ApiError inside the task, so it takes the same way out as a failed
// request.
QCoro::Task<Json> leerProyectosCodigo(QPointer<Api> api)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = api->get(QStringLiteral("/proyectos/codigo"));
    co_return co_await std::move(lectura);
}

// Gives a count as whole digits: the value is read as a double and cut, so 3.0 becomes "3" and a
// missing key becomes "0".
QString numeroProyecto(const Json& p, std::string_view clave)
{
    const std::optional<double> n = json::numero(p, clave);
    return QString::number(qint64(n.value_or(0)));
}

} // namespace

namespace codigo {

// With no client, 2 folders, 1 repository, no databases and nothing authorised, the line is "Sin
// cliente · 2 carpeta(s) · 1 GitHub · 0 base(s)". With one piece authorised, "el cliente ve 1" is
// added at the end.
QString lineaProyecto(const Json& p)
{
    QStringList partes;
    const QString cliente = json::texto(p, "cliente");
    partes << (cliente.isEmpty() ? t(QStringLiteral("Sin cliente")) : cliente);
    partes << t(QStringLiteral("{} carpeta(s) · {} GitHub · {} base(s)"),
                {numeroProyecto(p, "carpetas"), numeroProyecto(p, "repos"), numeroProyecto(p, "bases")});
    if (json::numero(p, "autorizadas").value_or(0) > 0)
        partes << t(QStringLiteral("el cliente ve {}"), {numeroProyecto(p, "autorizadas")});
    return partes.join(QStringLiteral(" · "));
}

} // namespace codigo

ProyectosCodigoPagina::ProyectosCodigoPagina(Api* api, QWidget* padre)
    : Pagina(QStringLiteral("Código de los proyectos"), padre), api_(api)
{
    setObjectName(QStringLiteral("ProyectosCodigoPagina"));
    ponerAtras(true);
    QPointer<Api> a = api_;
    // The reader captures only the guarded pointer, while the builder needs the page because its
    // cards call abrir.
    cargador_ = new Cargador([a] { return leerProyectosCodigo(a); },
                             [this](Cargador*, const Json& datos) { return construirLista(datos); });
    cargador_->setObjectName(QStringLiteral("listado"));
    ponerContenido(cargador_);
}

QWidget* ProyectosCodigoPagina::construirLista(const Json& datos)
{
    auto* lista = new Lista;
    // A missing or false flag ends the list here, so an unavailable service is not mistaken for
    // having no projects.
    if (!json::verdad(datos, "disponible")) {
        auto* aviso = new Vacio(QStringLiteral("Aún no está disponible. Muy pronto."), QStringLiteral("code"));
        aviso->setObjectName(QStringLiteral("no-disponible"));
        lista->anadir(aviso);
        return lista;
    }
    auto* nota = new Texto(QStringLiteral(
        "Las carpetas del servidor, los repositorios de GitHub y las bases de datos de cada proyecto. Tú los ves y los cambias; el cliente solo ve y descarga lo que le autorices."));
    nota->setObjectName(QStringLiteral("nota"));
    nota->setWordWrap(true);
    nota->setFont(fuenteTema(13));
    lista->anadir(nota);
    const Json& proyectos = json::lista(datos, "proyectos");
    // No early return is needed: the loop below has nothing to go through.
    if (proyectos.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no hay proyectos."), QStringLiteral("code"));
        vacio->setObjectName(QStringLiteral("vacio"));
        lista->anadir(vacio);
    }
    for (const Json& p : proyectos) {
        // The id stays optional up to the tap, where idOAviso decides whether there is one to
        // open. A project without an id still gets its card, with 0 in the object name.
        const std::optional<qint64> id = json::entero(p, "id");
        auto* tarjeta = new Tocable([this, id] {
            if (const std::optional<qint64> i = idOAviso(this, id))
                lanzar(abrir(*i));
        });
        tarjeta->setObjectName(QStringLiteral("proyecto-") + QString::number(id.value_or(0)));
        ponerClase(tarjeta, "tarjeta");
        tarjeta->setAccessibleName(json::texto(p, "titulo"));
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(12, 10, 12, 10);
        fila->addWidget(new Miniatura(json::textoSi(p, "imagen"), 56, 42, QStringLiteral("language")));
        auto* textos = new QVBoxLayout;
        auto* titulo = new Literal(json::texto(p, "titulo"));
        titulo->setFont(fuenteTema(15, QFont::Bold));
        titulo->setWordWrap(true);
        textos->addWidget(titulo);
        auto* linea = new Literal(codigo::lineaProyecto(p));
        linea->setObjectName(QStringLiteral("linea"));
        linea->setWordWrap(true);
        ponerClase(linea, "secundario");
        textos->addWidget(linea);
        fila->addLayout(textos, 1);
        fila->addWidget(new IconoVista(QStringLiteral("chevron_right"), 22,
                                       [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }));
        lista->anadir(tarjeta);
    }
    return lista;
}

// Opens the project's page and stays suspended until it closes. Its result is not used: the list
// is reloaded however the page was left.
QCoro::Task<> ProyectosCodigoPagina::abrir(qint64 proyectoId)
{
    QPointer<ProyectosCodigoPagina> vivo(this);
    Json args = Json::object();
    args["id"] = proyectoId;
    // Falls back to an empty object when the Api is gone or has no user, so crearPagina receives
    // an object in either case.
    const Json usuario = api_ && api_->usuario ? *api_->usuario : Json::object();
    QCoro::Task<Json> pagina = ::ir(this, crearPagina(QStringLiteral("CodigoPagina"), api_, usuario, args));
    co_await std::move(pagina);
    // The list page may have been closed while the other one was open, so its Cargador is reached
    // only after this check.
    if (montada(vivo)) {
        QCoro::Task<> otra = vivo->cargador_->recargar();
        co_await std::move(otra);
    }
}

// This registration names no id key, and its factory ignores the user and the arguments because
// the page needs only the Api.
static const RegistroPagina registroProyectosCodigoPagina(QStringLiteral("ProyectosCodigoPagina"),
                                                          [](Api* api, const Json&, const Json&) -> Pagina* {
                                                              return new ProyectosCodigoPagina(api);
                                                          });
