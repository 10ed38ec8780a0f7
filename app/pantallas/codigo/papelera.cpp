/*
 * Lists what was deleted from one resource and puts an entry back when it is tapped. The Cargador
 * calls the reader and hands its JSON to construirLista, which makes one card per entry. A tap
 * starts recuperar: it asks for confirmation, sends the request, waits for the resulting change,
 * and then has the same Cargador read the list again, so the cards are never edited in place.
 */
#include "pantallas/codigo/papelera.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/servidor.h"
#include "pantallas/codigo/tipos_archivo.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// Holds the Api through a QPointer, so one already destroyed is noticed here and reported as an
// ApiError, which reaches whoever awaits the task.
QCoro::Task<Json> leerPapelera(QPointer<Api> api, qint64 proyectoId, QString recursoId)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> lectura = codigo::papelera(*api, proyectoId, recursoId);
    co_return co_await std::move(lectura);
}

// Works in two steps: the request answers with a change, and esperarCambio then waits on that
// change. Joining them in one task lets recuperar treat a failure in either step the same way.
QCoro::Task<Json> recuperarYEsperar(QPointer<Api> api, qint64 proyectoId, QString cambioId)
{
    if (!api)
        throw ApiError(QString::fromUtf8(codigo::kNoSeHaPodido), 0);
    QCoro::Task<Json> envio = codigo::recuperarBorrado(*api, proyectoId, cambioId);
    const Json cambio = co_await std::move(envio);
    QCoro::Task<Json> espera = esperarCambio(api, proyectoId, cambio);
    co_return co_await std::move(espera);
}

} // namespace

namespace codigo {

// Each part is added only when it has text, so no separator is left hanging: with no date, "Ana"
// as quien and no size, the line is just "Ana".
QString detalleBorrado(const Json& e)
{
    QStringList partes;
    const QString cuando = haceCuanto(json::textoSi(e, "fecha"));
    if (!cuando.isEmpty())
        partes << cuando;
    if (const auto quien = json::textoSi(e, "quien"); quien && !quien->isEmpty())
        partes << *quien;
    const QString tam = tamanoTexto(json::numero(e, "tamano"));
    if (!tam.isEmpty())
        partes << tam;
    return partes.join(QStringLiteral(" · "));
}

} // namespace codigo

PapeleraPagina::PapeleraPagina(Api* api, qint64 proyectoId, Json recurso, QWidget* padre)
    : Pagina(QStringLiteral("Papelera"), padre), api_(api), proyectoId_(proyectoId), recurso_(std::move(recurso))
{
    setObjectName(QStringLiteral("PapeleraPagina"));
    ponerAtras(true);
    // The reader captures copies of the pointer and the id, not the page, so it does not depend on
    // the page's members. The builder does capture this, because the cards it makes call
    // recuperar.
    QPointer<Api> a = api_;
    const QString id = codigo::idRecurso(recurso_);
    cargador_ = new Cargador([a, proyectoId, id] { return leerPapelera(a, proyectoId, id); },
                             [this](Cargador*, const Json& datos) { return construirLista(datos); });
    cargador_->setObjectName(QStringLiteral("listado"));
    ponerContenido(cargador_);
}

QWidget* PapeleraPagina::construirLista(const Json& datos)
{
    auto* lista = new Lista;
    auto* nota = new Texto(QStringLiteral("Lo borrado desde el panel o la app. Tócalo para recuperarlo en su sitio."));
    nota->setObjectName(QStringLiteral("nota"));
    nota->setFont(fuenteTema(13));
    nota->setWordWrap(true);
    lista->anadir(nota);
    const Json& entradas = json::lista(datos, "papelera");
    // The note is already in the list, so an empty bin shows the explanation followed by the empty
    // state.
    if (entradas.empty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay nada borrado."), QStringLiteral("delete_outline"));
        vacio->setObjectName(QStringLiteral("vacio"));
        lista->anadir(vacio);
        return lista;
    }
    for (const Json& e : entradas) {
        // The card captures its entry by value, so a later tap does not depend on datos still
        // being there.
        auto* tarjeta = new Tocable([this, e] { lanzar(recuperar(e)); });
        tarjeta->setObjectName(QStringLiteral("borrado-") + json::texto(e, "id"));
        ponerClase(tarjeta, "tarjeta");
        tarjeta->setAccessibleName(json::texto(e, "ruta"));
        auto* fila = new QHBoxLayout(tarjeta);
        fila->setContentsMargins(14, 10, 14, 10);
        fila->addWidget(new IconoVista(json::verdad(e, "carpeta") ? QStringLiteral("folder") : QStringLiteral("description"), 24,
                                       [](const QWidget* w) { return w->palette().color(QPalette::Text); }));
        auto* textos = new QVBoxLayout;
        auto* ruta = new Literal(json::texto(e, "ruta"));
        ruta->setObjectName(QStringLiteral("ruta"));
        ruta->setFont(fuenteTema(15, QFont::DemiBold));
        ruta->setWordWrap(true);
        textos->addWidget(ruta);
        auto* detalle = new Literal(codigo::detalleBorrado(e));
        detalle->setObjectName(QStringLiteral("detalle"));
        ponerClase(detalle, "secundario");
        textos->addWidget(detalle);
        fila->addLayout(textos, 1);
        fila->addWidget(new IconoVista(QStringLiteral("restore"), 22, [](const QWidget* w) { return w->palette().color(QPalette::Text); }));
        lista->anadir(tarjeta);
    }
    return lista;
}

// The entry is taken by value because it is used again after the first wait, when the caller's
// object may no longer exist.
QCoro::Task<> PapeleraPagina::recuperar(Json entrada)
{
    QPointer<PapeleraPagina> vivo(this);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Recuperar");
    QCoro::Task<bool> pregunta =
        confirmar(this, QStringLiteral("Recuperar"), t(QStringLiteral("«{}» vuelve a su sitio."), {json::texto(entrada, "ruta")}), op);
    const bool si = co_await std::move(pregunta);
    // Checked before recuperarYEsperar is called, because the call itself already starts the
    // request. Saying no, or closing the page during the question, sends nothing.
    if (!si || !montada(vivo))
        co_return;
    QCoro::Task<Json> paso = recuperarYEsperar(api_, proyectoId_, json::texto(entrada, "id"));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(paso), QStringLiteral("Recuperado."));
    const std::optional<Json> r = co_await std::move(intento);
    // An empty result means the recovery did not complete, and the list is left as it was.
    if (r && montada(vivo)) {
        QCoro::Task<> otra = vivo->cargador_->recargar();
        co_await std::move(otra);
    }
}

// Built during static initialisation, before main runs. The project arrives as the id taken from
// "proyectoId", and the resource is read from the arguments.
static const RegistroPagina registroPapeleraPagina(QStringLiteral("PapeleraPagina"), "proyectoId", [](Api* api, const Json&, const Json& args, qint64 id) -> Pagina* {
    return new PapeleraPagina(api, id, json::mapa(args, "recurso"));
});
