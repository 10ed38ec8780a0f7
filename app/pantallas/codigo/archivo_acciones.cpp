// The file page's actions: editing, leaving, saving and waiting, the AI edit and the menu.
#include "pantallas/codigo/archivo.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "lenguajes.h"
#include "pantallas/codigo/codigo_mas.h"
#include "pantallas/codigo/diferencias_pagina.h"
#include "pantallas/codigo/orsen.h"
#include "pantallas/codigo/servidor.h"
#include "pantallas/codigo/tipos_archivo.h"
#include "plataforma/portapapeles.h"
#include "widgets/campos.h"
#include "widgets/controlador_codigo.h"
#include "widgets/teclas_codigo.h"

namespace {

// The file indents with tabs when a line starts with one.
QString sangriaDe(const QString& texto) { return texto.contains(QStringLiteral("\n\t")) ? QStringLiteral("\t") : QStringLiteral("    "); }

// The save's own wait: a fixed pause, at most 45 s. It touches no page, so it may outlive one.
QCoro::Task<QString> esperarGuardado(QPointer<Api> api, qint64 proyectoId, qint64 id)
{
    // The limit is an absolute time, so slow replies use up the wait as well as the pauses. It is
    // tested before each pause, so the last read can fall a little past it: with instant replies
    // the test at 44800 ms still passes and the last read comes at 45600 ms, the 57th.
    const qint64 limite = codigo::ahoraCambios() + ArchivoPagina::kEsperaGuardarMs;
    while (codigo::ahoraCambios() < limite) {
        QCoro::Task<> pausa = codigo::pausaCambios(ArchivoPagina::kPausaGuardarMs);
        co_await std::move(pausa);
        // The pointer can become null during the pause, so it is tested again on each turn before
        // it is dereferenced.
        if (!api)
            throw ApiError(QStringLiteral("No se ha podido guardar."), 0);
        QCoro::Task<Json> lectura = codigo::leerCambio(*api, proyectoId, QString::number(id));
        const Json cambio = co_await std::move(lectura);
        // Any state other than "aplicado" or "error" counts as still pending and leads to another
        // turn.
        const QString estado = json::texto(cambio, "estado");
        if (estado == QLatin1String("aplicado"))
            co_return json::texto(cambio, "hash");
        if (estado == QLatin1String("error")) {
            // A missing error text and an empty one end the same way, with the general message.
            const QString error = json::textoSi(cambio, "error").value_or(QString());
            throw ApiError(error.isEmpty() ? QStringLiteral("No se ha podido guardar.") : error, 0);
        }
    }
    // Running out of time is thrown like a failure, so guardarContenido() returns false and
    // guardar() leaves the editor open with its text. Nothing here cancels the change on the
    // server.
    throw ApiError(QStringLiteral("Está tardando más de lo normal: se guardará en cuanto el servidor pueda. Vuelve a abrir el "
                                  "archivo en un par de minutos."),
                   0);
}

} // namespace

// Each edit session has its own editor, made from the loaded text, and its own undo history: Qt keeps
// the history inside the editor's document, and a history carried across sessions would step back
// into text from before a save.
void ArchivoPagina::editar()
{
    if (editor_) {
        editor_->deleteLater();
        editor_ = nullptr;
    }
    // No field holds the key bar, so the old one is found through its parent. This has to happen
    // before the new bar is created below, or the search could return the new one.
    if (auto* viejas = teclasSitio_->findChild<TeclasCodigo*>())
        viejas->deleteLater();
    editor_ = new ControladorCodigo(cargado_, lenguajeDe(nombre_), teclasSitio_);
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setAccessibleName(nombre_);
    // The code itself: the file's name above names it, it has no form label.
    soloAyuda(editor_);
    connect(editor_, &ControladorCodigo::cambiado, this, [this] { pintar(); });
    // The indent follows the loaded text: "a\n\tb" gives a tab, while a text with no indented
    // lines gives four spaces.
    auto* teclas = new TeclasCodigo(editor_, sangriaDe(cargado_), teclasSitio_);
    teclasSitio_->layout()->addWidget(editor_);
    teclasSitio_->layout()->addWidget(teclas);
    editando_ = true;
    pintar();
    editor_->setFocus();
}

// True means the page may drop the edit: at once when nothing changed, otherwise by the user's
// answer. It changes no state itself; the callers end the editing.
QCoro::Task<bool> ArchivoPagina::preguntarSalir()
{
    if (!modificado())
        co_return true;
    OpcionesConfirmar op;
    op.si = QStringLiteral("Salir");
    op.peligro = true;
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("Cambios sin guardar"),
                                           t(QStringLiteral("¿Salir y perder los cambios de «{}»?"), {nombre_}), op);
    co_return co_await std::move(pregunta);
}

QCoro::Task<> ArchivoPagina::dejarDeEditar()
{
    QPointer<ArchivoPagina> vivo(this);
    QCoro::Task<bool> pregunta = preguntarSalir();
    const bool si = co_await std::move(pregunta);
    // The page can be destroyed while the question is open, so the pointer is tested before any
    // member is touched, estaCerrada() included.
    if (!si || !vivo || estaCerrada())
        co_return;
    // The editor object stays in editor_ after this; the next editar() replaces it.
    editando_ = false;
    pintar();
}

void ArchivoPagina::alVolver()
{
    if (!modificado()) {
        cerrar();
        return;
    }
    // The pointer is passed as a parameter because parameters are copied into the coroutine's
    // frame. A capture would live in the temporary lambda, which is gone once this statement ends,
    // while the coroutine may still be waiting.
    lanzar([](QPointer<ArchivoPagina> vivo) -> QCoro::Task<> {
        QCoro::Task<bool> pregunta = vivo->preguntarSalir();
        const bool si = co_await std::move(pregunta);
        if (!si || !vivo || vivo->estaCerrada())
            co_return;
        vivo->editando_ = false;
        vivo->cerrar();
    }(QPointer<ArchivoPagina>(this)));
}

// ---------------------------------------------------------------------------------------------------
// Saving

QCoro::Task<> ArchivoPagina::guardar()
{
    if (!editor_ || !modificado() || guardando_)
        co_return;
    QPointer<ArchivoPagina> vivo(this);
    // The text is taken once, before the review opens, so what gets saved is exactly what the
    // review showed.
    const QString nuevo = editor_->texto();
    const QString porDefecto = t(QStringLiteral("Cambio en {} desde la app"), {nombre_});
    RevisionCambios r;
    r.titulo = {QStringLiteral("Cambios en {}"), {nombre_}};
    r.antes = cargado_;
    r.despues = nuevo;
    r.boton = repo_ ? QStringLiteral("Subir a GitHub") : QStringLiteral("Guardar");
    r.explicacion = QStringLiteral("En rojo lo que se quita y en verde lo que se pone.");
    r.conNota = true;
    // The AI summary prefills the note and, in a repository, the commit message too. Without a
    // summary the note starts empty and the message starts as the default one.
    r.notaInicial = resumenIA_.value_or(QString());
    if (repo_)
        r.mensajeInicial = resumenIA_.value_or(porDefecto);
    QCoro::Task<Json> revision = ::ir(this, new DiferenciasPagina(std::move(r)));
    const Json hecho = co_await std::move(revision);
    // Anything but an object means the review ended without a confirmation, and the editor stays
    // as it was.
    if (!vivo || estaCerrada() || !hecho.is_object())
        co_return;
    std::optional<QString> mensaje;
    // Outside a repository the message stays unset and guardarContenido() sends no "mensaje"
    // field. Inside one, a message the user emptied becomes the default again.
    if (repo_) {
        const QString escrito = json::texto(hecho, "mensaje");
        mensaje = escrito.isEmpty() ? porDefecto : escrito;
    }
    // This is the hash of the last load or save, since guardarContenido() writes each new one back
    // to datos_.
    const QString hash = datos_ ? json::texto(*datos_, "hash") : QString();
    QCoro::Task<bool> guardado = guardarContenido(nuevo, hash, mensaje, json::texto(hecho, "nota"));
    const bool bien = co_await std::move(guardado);
    // After a failure editing goes on and the AI summary is kept, so the next attempt is prefilled
    // again.
    if (!bien || !vivo || estaCerrada())
        co_return;
    editando_ = false;
    resumenIA_.reset();
    pintar();
}

// Returns whether the save succeeded, even if the page has gone by then; a failure is shown here,
// not thrown to the caller. The arguments are taken by value because the coroutine still needs
// them after it suspends.
QCoro::Task<bool> ArchivoPagina::guardarContenido(QString nuevo, QString hash, std::optional<QString> mensaje,
                                                  std::optional<QString> nota)
{
    QPointer<ArchivoPagina> vivo(this);
    QPointer<Api> api(api_);
    guardando_ = true;
    pintar();
    Json cuerpo = Json::object();
    cuerpo["ruta"] = json::s(op_.ruta);
    cuerpo["contenido"] = json::s(nuevo);
    cuerpo["hash"] = json::s(hash);
    if (mensaje)
        cuerpo["mensaje"] = json::s(*mensaje);
    if (op_.rama)
        cuerpo["rama"] = json::s(*op_.rama);
    if (nota && !nota->isEmpty())
        cuerpo["nota"] = json::s(*nota);
    // Copied out of the page because the wait below needs it after the first suspension, when the
    // page may no longer exist.
    const qint64 proyecto = proyectoId_;
    const QString recurso = codigo::idRecurso(recurso_);
    Json respuesta;
    QString nuevoHash;
    // The exception is only stored, so success and failure both pass the same check that the page
    // is alive before any member is used.
    std::exception_ptr fallo;
    try {
        if (!api)
            throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
        QCoro::Task<Json> envio = codigo::guardar(*api, proyecto, recurso, std::move(cuerpo));
        respuesta = co_await std::move(envio);
        const Json& cambio = json::en(respuesta, "cambio");
        // The reply has two shapes: a "cambio" object, already applied or to be followed by its
        // id, or a direct save with the hash at the top level.
        if (cambio.is_object()) {
            if (json::texto(cambio, "estado") == QLatin1String("aplicado")) {
                nuevoHash = json::texto(cambio, "hash");
            } else if (const auto id = json::entero(cambio, "id")) {
                // The page may go meanwhile: the wait goes on by itself and ends silently.
                QCoro::Task<QString> espera = esperarGuardado(api, proyecto, *id);
                nuevoHash = co_await std::move(espera);
            } else {
                // A pending change that cannot be followed is no save: an empty hash would go with the next one.
                throw ApiError(QStringLiteral("No se ha podido guardar."), 0);
            }
        } else {
            nuevoHash = json::texto(respuesta, "hash");
        }
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!vivo || vivo->estaCerrada())
        co_return !fallo;
    guardando_ = false;
    if (fallo) {
        if (montada(this))
            avisar(this, fallo);
        pintar();
        co_return false;
    }
    // The other fields of the loaded data are kept; only the hash and the content are replaced.
    // The next save starts from this pair.
    Json datos = datos_.value_or(Json::object());
    datos["hash"] = json::s(nuevoHash);
    datos["contenido"] = json::s(nuevo);
    datos_ = datos;
    cargado_ = nuevo;
    avisar(this, json::en(respuesta, "commit").is_object() ? QStringLiteral("Subido a GitHub ✓") : QStringLiteral("Guardado ✓"));
    pintar();
    co_return true;
}

// ---------------------------------------------------------------------------------------------------
// The AI edit and the menu

QCoro::Task<> ArchivoPagina::orsen()
{
    if (!api_)
        co_return;
    QPointer<ArchivoPagina> vivo(this);
    // While editing, the AI receives the unsaved text of the editor, otherwise the loaded text.
    const QString texto = editando_ && editor_ ? editor_->texto() : cargado_;
    QCoro::Task<Json> pedido = ::ir(this, new OrsenPagina(api_, proyectoId_, recurso_, op_.ruta, texto, op_.rama));
    const Json r = co_await std::move(pedido);
    if (!vivo || estaCerrada() || !r.is_object())
        co_return;
    // An editor already open is kept along with its history; calling editar() then would rebuild
    // it from the loaded text and lose the user's changes.
    if (!editando_)
        editar();
    // One step of the editor's history: "Deshacer" brings the text back.
    QTextCursor c(editor_->document());
    // Inserting over a full selection replaces everything as one undoable edit, whereas setting
    // the document's plain text would clear the undo history.
    c.select(QTextCursor::Document);
    c.insertText(json::texto(r, "propuesta"));
    const QString resumen = json::texto(r, "resumen");
    // An empty summary is stored as none, so that guardar() falls back to its default message and
    // a summary from an earlier proposal is not reused.
    resumenIA_ = resumen.isEmpty() ? std::nullopt : std::optional<QString>(resumen);
    pintar();
    avisar(this, QStringLiteral("Puesto en el editor (sin guardar): revísalo y guarda."));
}

QCoro::Task<> ArchivoPagina::operar(QString valor)
{
    if (!api_)
        co_return;
    QPointer<ArchivoPagina> vivo(this);
    if (valor == QLatin1String("descargar")) {
        const std::optional<double> tamano = datos_ ? json::numero(*datos_, "tamano") : std::nullopt;
        QCoro::Task<> bajada = codigo::_bajar(
            this, api_, codigo::rutaDescarga(proyectoId_, codigo::idRecurso(recurso_), op_.ruta, op_.rama), nombre_, tamano);
        co_await std::move(bajada);
        co_return;
    }
    if (valor == QLatin1String("versiones")) {
        QCoro::Task<> lista = versiones();
        co_await std::move(lista);
        co_return;
    }
    if (valor == QLatin1String("comparar")) {
        QCoro::Task<> comparacion = compararConActual();
        co_await std::move(comparacion);
        co_return;
    }
    if (valor == QLatin1String("copiar")) {
        // The copy comes from the loaded data, so unsaved text in the editor is not included.
        copiarTexto(datos_ ? json::texto(*datos_, "contenido") : QString());
        if (montada(this))
            avisar(this, QStringLiteral("Copiado."));
        co_return;
    }
    const QString contenido = datos_ ? json::texto(*datos_, "contenido") : QString();
    QCoro::Task<bool> accion = accionArchivo(this, api_, proyectoId_, recurso_, valor, op_.ruta, contenido);
    const bool hecho = co_await std::move(accion);
    // Closing with true tells whoever awaits this page that the file changed. After "duplicar" the
    // page stays open.
    if (hecho && vivo && !estaCerrada() && valor != QLatin1String("duplicar"))
        cerrar(true);
}
