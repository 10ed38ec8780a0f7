// A file's earlier versions: the list, the version page, comparing with now and recovering.
#include "pantallas/codigo/archivo.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/codigo/diferencias_pagina.h"
#include "pantallas/codigo/servidor.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace {

// The label of a version: its `etiqueta`, else its `titulo`.
QString etiquetaVersion(const Json& v)
{
    // An empty `etiqueta` counts as missing, so the title takes over in that case too.
    const QString e = json::texto(v, "etiqueta");
    return e.isEmpty() ? json::texto(v, "titulo") : e;
}

// The sheet of versions; the one tapped, or null when dismissed.
QCoro::Task<Json> elegirVersion(QWidget* contexto, QString nombre, Json lista, bool repo)
{
    // Each row ends the sheet with its own JSON object, and that object is what the awaiting
    // coroutine receives. With an empty list the sheet still opens and shows a sentence that
    // depends on `repo`.
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(QStringLiteral("hoja-versiones"));
    hoja->setAccessibleName(t(QStringLiteral("Versiones anteriores de {}"), {nombre}));
    // The sheet's own body scrolls, the heading with the rows, and grows with them.
    QVBoxLayout* columna = hoja->cuerpo();
    auto* titulo = new Texto;
    titulo->setObjectName(QStringLiteral("titulo-versiones"));
    titulo->ponerTexto(QStringLiteral("Versiones anteriores de {}"), {nombre});
    ponerClase(titulo, "tituloMedio");
    // A long file name takes a second line rather than lose its end.
    titulo->setWordWrap(true);
    columna->addWidget(titulo);
    if (lista.empty()) {
        auto* vacio = new Texto(repo ? QStringLiteral("Este archivo no tiene cambios en esta rama.")
                                     : QStringLiteral("Todavía no se ha cambiado desde el panel: aquí saldrán las versiones anteriores."));
        vacio->setObjectName(QStringLiteral("sin-versiones"));
        vacio->setWordWrap(true);
        columna->addWidget(vacio);
    }
    int n = 0;
    for (const Json& v : lista) {
        const QString tituloVersion = json::texto(v, "titulo");
        const QString detalle = json::texto(v, "detalle");
        // A list row: the icon, the title and under it the muted detail, read from the left.
        auto* fila = new Tocable([hoja, v] { hoja->terminar(v); });
        // The rows are numbered in list order from 0: version-0, version-1 and so on.
        fila->setObjectName(QStringLiteral("version-%1").arg(n++));
        fila->setAccessibleName(detalle.isEmpty() ? tituloVersion : tituloVersion + QStringLiteral(". ") + detalle);
        auto* capas = new QHBoxLayout(fila);
        capas->setContentsMargins(14, 10, 14, 10);
        capas->setSpacing(12);
        capas->addWidget(new IconoVista(QStringLiteral("history"), 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }),
                         0, Qt::AlignVCenter);
        capas->addLayout(columnaTitulo(tituloVersion, detalle), 1);
        columna->addWidget(fila);
    }
    QCoro::Task<Json> mostrada = hoja->mostrar();
    co_return co_await std::move(mostrada);
}

} // namespace

// Runs from the list to the version page and back: it reads the versions, waits for one to be
// tapped, opens it in another ArchivoPagina and reloads this page if that one recovered something.
// The user can leave during any of these waits, so the page is checked after each one before its
// members are used.
QCoro::Task<> ArchivoPagina::versiones()
{
    if (!api_)
        co_return;
    QPointer<ArchivoPagina> vivo(this);
    QCoro::Task<Json> lectura = codigo::versiones(*api_, proyectoId_, codigo::idRecurso(recurso_), op_.ruta, op_.rama);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(lectura));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !montada(vivo))
        co_return;
    // Entries that are not objects are left out, so a tapped row yields an object and the
    // is_object() test below can tell it from a dismissed sheet.
    Json lista = Json::array();
    for (const Json& v : json::lista(*r, "versiones"))
        if (v.is_object())
            lista.push_back(v);
    QCoro::Task<Json> eleccion = elegirVersion(this, nombre_, std::move(lista), repo_);
    const Json v = co_await std::move(eleccion);
    if (!v.is_object() || !montada(vivo) || !api_)
        co_return;
    OpcionesArchivo o;
    o.ruta = op_.ruta;
    o.rama = op_.rama;
    o.puedeGestionar = op_.puedeGestionar;
    o.version = etiquetaVersion(v);
    // There are two ways to show a version. With a `ref`, the new page gets just that; without
    // one, the text from before the change is fetched here by the version's id and handed over in
    // `contenido`.
    o.ref = json::textoSi(v, "ref");
    if (!o.ref) {
        QCoro::Task<Json> antes = codigo::antesDelCambio(*api_, proyectoId_, json::texto(v, "id"));
        QCoro::Task<std::optional<Json>> intentoAntes = intentar(this, std::move(antes));
        const std::optional<Json> leido = co_await std::move(intentoAntes);
        if (!leido || !montada(vivo))
            co_return;
        // A reply without `contenido` gives an empty text rather than an unset option.
        o.contenido = json::textoSi(*leido, "contenido").value_or(QString());
    }
    QCoro::Task<Json> pagina = ::ir(this, new ArchivoPagina(api_, proyectoId_, recurso_, o));
    const Json hecho = co_await std::move(pagina);
    // True is the value recuperar() closes its page with. Leaving the version page with another
    // result changes nothing here, so there is no reload.
    if (hecho == Json(true) && vivo && !estaCerrada()) {
        QCoro::Task<> recarga = cargar();
        co_await std::move(recarga);
    }
}

// Reads the file as it is now, on the branch of this page. A missing Api, a failed read and a page
// that has gone all give nullopt, so callers need a single check before they go on.
QCoro::Task<std::optional<Json>> ArchivoPagina::leerActual()
{
    if (!api_)
        co_return std::nullopt;
    QPointer<ArchivoPagina> vivo(this);
    QCoro::Task<Json> lectura = codigo::archivo(*api_, proyectoId_, codigo::idRecurso(recurso_), op_.ruta, op_.rama);
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(lectura));
    const std::optional<Json> actual = co_await std::move(intento);
    if (!actual || !montada(vivo))
        co_return std::nullopt;
    co_return actual;
}

// Shows the version on this page as the old side and the file as just read as the new side.
// recuperar() puts them the other way round, because there the version is what the file will
// become.
QCoro::Task<> ArchivoPagina::compararConActual()
{
    QCoro::Task<std::optional<Json>> lectura = leerActual();
    const std::optional<Json> actual = co_await std::move(lectura);
    if (!actual)
        co_return;
    RevisionCambios r;
    r.titulo = {QStringLiteral("{} → ahora"), {op_.version.value_or(QString())}};
    r.antes = datos_ ? json::texto(*datos_, "contenido") : QString();
    r.despues = json::texto(*actual, "contenido");
    r.explicacion = QStringLiteral("En rojo lo que tenía esta versión y ya no está; en verde lo que hay ahora.");
    QCoro::Task<Json> vista = ::ir(this, new DiferenciasPagina(std::move(r)));
    co_await std::move(vista);
}

// Brings the text of this version back as the file's content: fresh read, permission check, review
// of the differences, save. Nothing is written until the review page returns an object.
QCoro::Task<> ArchivoPagina::recuperar()
{
    if (guardando_)
        co_return;
    QPointer<ArchivoPagina> vivo(this);
    QCoro::Task<std::optional<Json>> lectura = leerActual();
    const std::optional<Json> actual = co_await std::move(lectura);
    if (!actual)
        co_return;
    // Asked of the reading made just now, since datos_ holds the version on show and not the
    // present file. The reply's own reason is preferred over the general sentence.
    if (!json::verdad(*actual, "editable")) {
        const QString motivo = json::texto(*actual, "motivo");
        avisar(this, motivo.isEmpty() ? QStringLiteral("Este archivo no se puede cambiar desde aquí.") : motivo);
        co_return;
    }
    const QString version = op_.version.value_or(QString());
    // Copied before the review opens, so the text that was reviewed is the same one that is saved
    // afterwards, whatever happens to datos_ during the wait.
    const QString texto = datos_ ? json::texto(*datos_, "contenido") : QString();
    RevisionCambios r;
    r.titulo = {QStringLiteral("Recuperar {}"), {version}};
    r.antes = json::texto(*actual, "contenido");
    r.despues = texto;
    r.boton = QStringLiteral("Recuperar esta versión");
    r.explicacion = QStringLiteral("Así cambiará el archivo: en rojo lo que hay ahora y se va; en verde lo que vuelve. Lo de "
                                   "ahora se guarda como otra versión.");
    QCoro::Task<Json> revision = ::ir(this, new DiferenciasPagina(std::move(r)));
    const Json hecho = co_await std::move(revision);
    if (!hecho.is_object() || !vivo || estaCerrada())
        co_return;
    // The hash of the file fetched just now, not of any earlier load.
    std::optional<QString> mensaje;
    // Only a repository gets a message for the change; elsewhere it stays unset.
    if (repo_)
        mensaje = t(QStringLiteral("Recuperada la versión {} de {}"), {version, nombre_});
    QCoro::Task<bool> guardado = guardarContenido(texto, json::texto(*actual, "hash"), mensaje, std::nullopt);
    const bool bien = co_await std::move(guardado);
    // The page closes only after a save that went well. The `true` reaches versiones() in the page
    // that opened this one, which then loads the file again.
    if (bien && vivo && !estaCerrada())
        cerrar(true);
}
