// Opens the request page from links, notices and home pages, with the common helpers as its hooks.
#include <QPointer>

#include "ayudas.h"
#include "paginas.h"
#include "pantallas/peticion.h"
#include "tareas.h"
#include "widgets/pagina.h"

namespace {

// Takes its arguments by value because a coroutine can outlive the call that started it. If the
// page is already gone the answer is no, so whatever waited for a confirmation does not go ahead.
QCoro::Task<bool> confirmarEn(QPointer<QWidget> w, QString titulo, QString texto, QString si, QString no)
{
    if (!w)
        co_return false;
    OpcionesConfirmar op;
    op.si = si;
    op.no = no;
    auto pregunta = confirmar(w.data(), titulo, texto, op);
    co_return co_await pregunta;
}

QCoro::Task<std::optional<QString>> pedirTextoEn(QPointer<QWidget> w, QString titulo, QString etiqueta, QString boton)
{
    // With the page gone there is nowhere to ask, so the caller gets no text at all instead of an
    // empty one.
    if (!w)
        co_return std::nullopt;
    OpcionesTexto op;
    op.etiqueta = etiqueta;
    op.boton = boton;
    auto pregunta = pedirTexto(w.data(), titulo, op);
    co_return co_await pregunta;
}

QCoro::Task<> abrirEnlaceEn(QPointer<QWidget> w, QString enlace)
{
    if (!w)
        co_return;
    auto abrir = abrirEnlace(w.data(), enlace);
    co_await abrir;
}

AccionesHilo accionesDe(Pagina* pagina)
{
    // The hooks may be called after the page is destroyed, so they hold this guarded pointer,
    // which turns null by itself. The lambdas are not coroutines: they pass a copy on, and the
    // suspended call keeps its own.
    QPointer<QWidget> w(pagina);
    AccionesHilo a;
    a.avisar = [w](QString texto) {
        if (w)
            avisar(w.data(), texto);
    };
    a.confirmar = [w](QString titulo, QString texto, QString si, QString no) {
        return confirmarEn(w, titulo, texto, si, no);
    };
    a.pedirTexto = [w](QString titulo, QString etiqueta, QString boton) {
        return pedirTextoEn(w, titulo, etiqueta, boton);
    };
    a.abrirEnlace = [w](QString enlace) { lanzar(abrirEnlaceEn(w, enlace)); };
    return a;
}

const RegistroPagina registroPeticion(QStringLiteral("PeticionPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    auto* pagina = new Pagina(QStringLiteral("Petición"));
    // Arguments without a usable `id` open the page with request 0.
    const qint64 id = json::entero(args, "id").value_or(0);
    pagina->ponerContenido(new PeticionPagina(api, id, json::verdad(args, "equipo"), accionesDe(pagina)));
    return pagina;
});

} // namespace
