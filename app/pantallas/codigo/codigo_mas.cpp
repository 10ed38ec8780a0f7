/*
 * Carries out changes to a project's code on the server and supplies the small path rules and
 * widgets around them. An action such as rename, duplicate or delete first asks the user, then
 * builds a JSON body whose "op" names the operation, sends it, and polls the returned change
 * record until it is applied, fails or runs out of time. Failures inside that chain travel as
 * ApiError up to intentar, and callers only see a bool. Since pages and the session can disappear
 * during any wait, both are held in QPointer and checked again after it. A replaceable clock
 * drives the polling. The rest draws a change history and dialog titles.
 */
#include "pantallas/codigo/codigo_mas.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "reloj.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"
#include "widgets/titulo_dialogo.h"
#include "pantallas/codigo/servidor.h"
#include "tareas.h"

namespace {

// The application's timer, never a widget's: a wait goes on after its page is gone.
QCoro::Task<> pausaRealCambios(int ms)
{
    Promesa<bool> hecha;
    QTimer::singleShot(ms, QCoreApplication::instance(), [hecha] { hecha.cumplir(true); });
    co_await hecha.esperar();
}

// The steady clock never jumps when the system time is changed, so a deadline built on it stays
// true. The value only has meaning when compared with another one from here, not as a date.
qint64 ahoraRealCambios()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A function-local static, created on first use and returned by reference, so ponerRelojCambios
// replaces the very object that ahoraCambios and pausaCambios consult.
codigo::RelojCambios& relojCambios()
{
    static codigo::RelojCambios r;
    return r;
}


ApiError falloCambio(const QString& mensaje) { return ApiError(mensaje, 0); }

// Sends one operation and waits until its change is applied, returning the final record. If the
// session goes away while the request is in flight, esperarCambio receives a null pointer and
// copes: a record already applied is still returned, anything else ends in an exception.
QCoro::Task<Json> operarYEsperar(QPointer<Api> api, qint64 proyectoId, QString recursoId, Json cuerpo)
{
    if (!api)
        throw falloCambio(QString::fromUtf8(codigo::kNoSeHaPodido));
    QCoro::Task<Json> envio = codigo::operacion(*api, proyectoId, recursoId, std::move(cuerpo));
    Json cambio = co_await std::move(envio);
    QCoro::Task<Json> espera = esperarCambio(api, proyectoId, std::move(cambio));
    co_return co_await std::move(espera);
}

// Same two steps as operarYEsperar, through the git action endpoint and with an explicit limit of
// 150 seconds instead of the default wait.
QCoro::Task<Json> limpiarYEsperar(QPointer<Api> api, qint64 proyectoId, QString recursoId)
{
    if (!api)
        throw falloCambio(QString::fromUtf8(codigo::kNoSeHaPodido));
    Json cuerpo = Json::object();
    cuerpo["op"] = "limpiar";
    QCoro::Task<Json> envio = codigo::accionGit(*api, proyectoId, recursoId, std::move(cuerpo));
    Json cambio = co_await std::move(envio);
    QCoro::Task<Json> espera = esperarCambio(api, proyectoId, std::move(cambio), std::chrono::seconds(150));
    co_return co_await std::move(espera);
}

// A typed path: trimmed, without leading or trailing "/".
QString sinBarrasCodigo(const QString& texto)
{
    // Spaces go first, then slashes: " /css/app.css/ " gives "css/app.css". Slashes in the middle
    // stay, and a text made only of slashes gives an empty string because the two indexes meet.
    QString r = texto.trimmed();
    qsizetype inicio = 0;
    qsizetype fin = r.size();
    while (inicio < fin && r.at(inicio) == u'/')
        ++inicio;
    while (fin > inicio && r.at(fin - 1) == u'/')
        --fin;
    return r.mid(inicio, fin - inicio);
}

// Resolves to true only when the server has applied the rename. A cancelled dialog, a page that
// has gone, an unchanged path and an invalid one all give false without sending anything or
// showing a message.
QCoro::Task<bool> renombrarArchivo(QWidget* contexto, QPointer<Api> api, qint64 proyectoId, Json recurso, QString ruta)
{
    QPointer<QWidget> vivo(contexto);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Nuevo nombre o ruta");
    op.ayuda = QStringLiteral("Para moverlo, escribe la ruta entera (p. ej. resources/views/nuevo.blade.php).");
    op.inicial = ruta;
    op.boton = QStringLiteral("Hecho");
    QCoro::Task<std::optional<QString>> pregunta = pedirTexto(contexto, QStringLiteral("Renombrar o mover"), op);
    const std::optional<QString> respuesta = co_await std::move(pregunta);
    if (!respuesta || !montada(vivo))
        co_return false;
    const QString destino = sinBarrasCodigo(*respuesta);
    // The comparison comes after the slashes are dropped, so typing "/a/b.txt" for "a/b.txt"
    // counts as no change. An emptied field is refused by nombreValido.
    if (destino == ruta || !nombreValido(destino))
        co_return false;
    Json cuerpo = Json::object();
    cuerpo["op"] = "renombrar";
    cuerpo["ruta"] = json::s(ruta);
    cuerpo["destino"] = json::s(destino);
    QCoro::Task<bool> hecho = operarCodigo(vivo, api, proyectoId, std::move(recurso), std::move(cuerpo),
                                           {QStringLiteral("Hecho: {}"), {destino}});
    co_return co_await std::move(hecho);
}

// Creates a new file holding the text of an existing one. When the caller passes `contenido`, that
// text is used as it is and nothing is read from the server; otherwise the file is fetched after
// the name has been accepted.
QCoro::Task<bool> duplicarArchivo(QWidget* contexto, QPointer<Api> api, qint64 proyectoId, Json recurso, QString ruta,
                                  std::optional<QString> contenido)
{
    QPointer<QWidget> vivo(contexto);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Nombre de la copia");
    // The suggestion is a full path in the same folder: "css/app.css" proposes
    // "css/app-copia.css".
    op.inicial = unirRuta(carpetaDe(ruta), nombreCopia(ruta));
    op.boton = QStringLiteral("Duplicar");
    QCoro::Task<std::optional<QString>> pregunta = pedirTexto(contexto, QStringLiteral("Duplicar"), op);
    const std::optional<QString> respuesta = co_await std::move(pregunta);
    if (!respuesta || !montada(vivo))
        co_return false;
    // Like a rename: a leading "/" would make the copy's path absolute on the server.
    const QString copia = sinBarrasCodigo(*respuesta);
    if (!nombreValido(copia))
        co_return false;
    if (!contenido) {
        // The session may have ended while the dialog was open, and the next line dereferences the
        // pointer.
        if (!api)
            co_return false;
        QCoro::Task<Json> lectura = codigo::archivo(*api, proyectoId, codigo::idRecurso(recurso), ruta);
        QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(lectura));
        const std::optional<Json> leido = co_await std::move(intento);
        if (!leido || !montada(vivo))
            co_return false;
        // The copy is made by sending the contents back as a JSON string, so anything the server
        // does not report as text is turned down here.
        if (json::texto(*leido, "tipo") != QLatin1String("texto")) {
            avisar(vivo, QStringLiteral("Solo se pueden duplicar archivos de texto desde aquí."));
            co_return false;
        }
        // A text file whose record has no "contenido" is duplicated as an empty file.
        contenido = json::textoSi(*leido, "contenido").value_or(QString());
    }
    Json cuerpo = Json::object();
    cuerpo["op"] = "crear";
    cuerpo["ruta"] = json::s(copia);
    cuerpo["contenido"] = json::s(*contenido);
    QCoro::Task<bool> hecho =
        operarCodigo(vivo, api, proyectoId, std::move(recurso), std::move(cuerpo), {QStringLiteral("Duplicado.")});
    co_return co_await std::move(hecho);
}

// `dir` only changes the wording of the question. The request is the same for a file and a folder,
// and whether the folder is empty is not checked here.
QCoro::Task<bool> borrarArchivo(QWidget* contexto, QPointer<Api> api, qint64 proyectoId, Json recurso, QString ruta,
                                bool dir)
{
    QPointer<QWidget> vivo(contexto);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Borrar");
    op.peligro = true;
    // The path is shown as it is: only the sentence around it is translated.
    const QString texto = dir ? t(QStringLiteral("«{}» se borra si está vacía."), {ruta})
                              : t(QStringLiteral("«{}» se borra. Se puede recuperar desde la papelera."), {ruta});
    QCoro::Task<bool> pregunta =
        confirmar(contexto, dir ? QStringLiteral("Borrar la carpeta") : QStringLiteral("Borrar"), texto, op);
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo))
        co_return false;
    Json cuerpo = Json::object();
    cuerpo["op"] = "borrar";
    cuerpo["ruta"] = json::s(ruta);
    QCoro::Task<bool> hecho = operarCodigo(vivo, api, proyectoId, std::move(recurso), std::move(cuerpo),
                                           {QStringLiteral("Borrado (está en la papelera).")});
    co_return co_await std::move(hecho);
}

} // namespace

namespace codigo {

// Replaces the time source of the polling. Either function may be left empty, and the real one is
// then used for it. Replace both consistently: with a pause that returns at once and a clock that
// stands still, esperarCambio loops until the record itself reaches an end.
void ponerRelojCambios(RelojCambios reloj) { relojCambios() = std::move(reloj); }

qint64 ahoraCambios() { return relojCambios().ahoraMs ? relojCambios().ahoraMs() : ahoraRealCambios(); }

QCoro::Task<> pausaCambios(int ms) { return relojCambios().pausar ? relojCambios().pausar(ms) : pausaRealCambios(ms); }

// Each pause is 1.3 times the last, kept between 600 and 3000 ms: 600, 780, 1014, 1318, 1713,
// 2227, 2895, then 3000 from there on. Quick changes are noticed soon and slow ones cost fewer
// requests.
int siguientePausa(int pausa) { return int(std::lround(std::clamp(pausa * 1.3, 600.0, 3000.0))); }

} // namespace codigo

// Polls a change record until its state is "aplicado" and returns that last reading. It throws
// when the record reports "error", when the session goes away, when a read fails, or when `hasta`
// runs out. A record that arrives already applied is returned without touching `api`.
QCoro::Task<Json> esperarCambio(Api* api, qint64 proyectoId, Json cambio, std::chrono::milliseconds hasta)
{
    if (json::texto(cambio, "estado") == QLatin1String("aplicado"))
        co_return cambio;
    // A record without its number cannot be read again: polling it would only run out the time.
    const std::optional<qint64> id = json::entero(cambio, "id");
    if (!id)
        throw falloCambio(QString::fromUtf8(codigo::kNoSeHaPodido));
    QPointer<Api> sesion(api);
    const qint64 limite = codigo::ahoraCambios() + hasta.count();
    int pausa = 600;
    // The limit is only checked before a pause, so the wait can overrun it by one pause and one
    // read. A change that finishes during that last pause is still seen.
    while (codigo::ahoraCambios() < limite) {
        QCoro::Task<> espera = codigo::pausaCambios(pausa);
        co_await std::move(espera);
        pausa = codigo::siguientePausa(pausa);
        // The session went away (demonstration or view-as left) while pausing.
        if (!sesion)
            throw falloCambio(QString::fromUtf8(codigo::kNoSeHaPodido));
        QCoro::Task<Json> lectura = codigo::leerCambio(*sesion, proyectoId, QString::number(*id));
        Json leido = co_await std::move(lectura);
        const QString estado = json::texto(leido, "estado");
        if (estado == QLatin1String("aplicado"))
            co_return leido;
        // Any state other than these two counts as still in progress and leads to another round.
        if (estado == QLatin1String("error")) {
            const QString error = json::textoSi(leido, "error").value_or(QString());
            throw falloCambio(error.isEmpty() ? QString::fromUtf8(codigo::kNoSeHaPodido) : error);
        }
    }
    // Giving up only ends the wait: nothing is sent to cancel the change, which may still be
    // applied later.
    throw falloCambio(QString::fromUtf8(codigo::kTardaMucho));
}

// Common end of the file actions: runs the operation, reports success with `hecho` and turns a
// failure into false.
QCoro::Task<bool> operarCodigo(QWidget* contexto, Api* api, qint64 proyectoId, Json recurso, Json cuerpo,
                               TextoConDatos hecho)
{
    QPointer<QWidget> vivo(contexto);
    QCoro::Task<Json> trabajo = operarYEsperar(api, proyectoId, codigo::idRecurso(recurso), std::move(cuerpo));
    QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(trabajo));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r)
        co_return false;
    // The page decides only whether the notice is shown. The result is true even if it has closed,
    // because the change was applied.
    if (montada(vivo))
        avisar(vivo, hecho.plantilla, hecho.datos);
    co_return true;
}

// Picks the action by its name. `contenido` matters only for "duplicar" and `dir` only for
// "borrar"; an unknown name gives false and does nothing.
QCoro::Task<bool> accionArchivo(QWidget* contexto, Api* api, qint64 proyectoId, Json recurso, QString accion,
                                QString ruta, std::optional<QString> contenido, bool dir)
{
    if (accion == QLatin1String("renombrar")) {
        QCoro::Task<bool> tarea = renombrarArchivo(contexto, api, proyectoId, std::move(recurso), std::move(ruta));
        co_return co_await std::move(tarea);
    }
    if (accion == QLatin1String("duplicar")) {
        QCoro::Task<bool> tarea =
            duplicarArchivo(contexto, api, proyectoId, std::move(recurso), std::move(ruta), std::move(contenido));
        co_return co_await std::move(tarea);
    }
    if (accion == QLatin1String("borrar")) {
        QCoro::Task<bool> tarea = borrarArchivo(contexto, api, proyectoId, std::move(recurso), std::move(ruta), dir);
        co_return co_await std::move(tarea);
    }
    co_return false;
}

QCoro::Task<bool> limpiarCaches(QWidget* contexto, Api* api, qint64 proyectoId, Json recurso)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Limpiar");
    const QString texto = t(QStringLiteral("Se limpian las cachés de configuración, rutas, vistas y eventos de «{}» (lo que "
                                           "estaba en caché se vuelve a generar). Sus datos no se tocan."),
                            {json::texto(recurso, "nombre")});
    QCoro::Task<bool> pregunta = confirmar(contexto, QStringLiteral("Limpiar las cachés de la web"), texto, op);
    const bool si = co_await std::move(pregunta);
    if (!si || !montada(vivo))
        co_return false;
    // The guarded pointer is passed, not `api`: the session may have ended while the question was
    // open, and limpiarYEsperar then throws instead of using it.
    QCoro::Task<Json> trabajo = limpiarYEsperar(sesion, proyectoId, codigo::idRecurso(recurso));
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(trabajo));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r)
        co_return false;
    if (montada(vivo)) {
        // The server's own summary is preferred; without one, or with an empty one, a fixed
        // sentence is shown.
        const QString resumen = json::textoSi(json::mapa(*r, "detalle"), "resumen").value_or(QString());
        if (resumen.isEmpty())
            avisar(vivo, QStringLiteral("Cachés limpiadas."));
        else
            avisar(vivo, QStringLiteral("{}"), {resumen}); // sin traducir
    }
    co_return true;
}

// Accepts a name or a relative path with "/" between segments. Outer slashes and spaces are
// ignored for the check only, so callers must strip them from the value they send. "a//b", "../x"
// and "/" are refused, while ".env" passes.
bool nombreValido(const QString& ruta)
{
    if (ruta.isEmpty())
        return false;
    // Control characters (a pasted newline, a NUL) never belong in a file name.
    static const QRegularExpression prohibidos(QStringLiteral(R"([\\:*?"<>|\x{0}-\x{1F}])"));
    if (ruta.contains(prohibidos))
        return false;
    // The callers drop a leading or trailing "/"; between two, a segment is never empty.
    const QStringList segmentos = sinBarrasCodigo(ruta).split(u'/');
    return std::none_of(segmentos.cbegin(), segmentos.cend(), [](const QString& s) {
        return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..");
    });
}

// Joins without ever producing a leading slash: an empty folder, meaning the root, returns just
// the name, and "css" with "/app.css" gives "css/app.css".
QString unirRuta(const QString& carpeta, const QString& nombre)
{
    const QString limpio = sinBarrasCodigo(nombre);
    return carpeta.isEmpty() ? limpio : carpeta + u'/' + limpio;
}

// "a/b/c.txt" gives "a/b"; a path without a slash gives an empty string, which unirRuta takes as
// the root.
QString carpetaDe(const QString& ruta)
{
    const qsizetype k = ruta.lastIndexOf(u'/');
    return k < 0 ? QString() : ruta.left(k);
}

// Returns the name alone, without its folder.
QString nombreCopia(const QString& ruta)
{
    const QString nombre = ruta.section(u'/', -1);
    const qsizetype punto = nombre.lastIndexOf(u'.');
    // Only the last dot counts, so "app.blade.php" becomes "app.blade-copia.php". A dot in first
    // place is not an extension: ".env" becomes ".env-copia".
    if (punto > 0)
        return nombre.left(punto) + QStringLiteral("-copia") + nombre.mid(punto);
    return nombre + QStringLiteral("-copia");
}

// Label for the day of an entry; a missing or unreadable date gives an empty string, which the
// caller leaves out of the line.
QString HistorialWeb::dia(const std::optional<QString>& fecha, const QDate& hoy)
{
    const std::optional<QDateTime> cuando = fecha ? leerFecha(*fecha) : std::nullopt;
    if (!cuando)
        return {};
    // Calendar days between the two local dates.
    const qint64 dias = cuando->toLocalTime().date().daysTo(hoy);
    if (dias == 0)
        return t(QStringLiteral("Hoy"));
    if (dias == 1)
        return t(QStringLiteral("Ayer"));
    return fechaCorta(fecha);
}

// Builds one row per entry, up to `maximo`, in the order received. Anything that is not an array
// is treated as an empty history.
HistorialWeb::HistorialWeb(Json entradas, int maximo, bool esApp, QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("historial-web"));
    if (!entradas.is_array())
        entradas = Json::array();
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);
    const QDate hoy = reloj().date();
    int n = 0;
    for (const Json& e : entradas) {
        // The counter has already moved on after this test, so the row names below use n - 1 and
        // start at "cambio-0".
        if (n++ >= maximo)
            break;
        const QString tipo = json::texto(e, "tipo");
        const QString nombre = tipo == QLatin1String("nuevo")            ? QStringLiteral("add_circle_outline")
                               : tipo == QLatin1String("quitado")        ? QStringLiteral("remove_circle_outline")
                               : tipo == QLatin1String("actualizacion") ? QStringLiteral("cloud_download")
                                                                         : QStringLiteral("edit");
        auto* fila = new QWidget;
        fila->setObjectName(QStringLiteral("cambio-%1").arg(n - 1));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(new IconoVista(nombre, 20, [](const QWidget* w) { return w->palette().color(QPalette::WindowText); }),
                     0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        auto* titulo = new Literal(json::texto(e, "titulo"));
        titulo->setFont(fuenteTema(14));
        titulo->setWordWrap(true);
        textos->addWidget(titulo);
        QStringList partes;
        const QString d = dia(json::textoSi(e, "fecha"), hoy);
        if (!d.isEmpty())
            partes << d;
        if (const std::optional<QString> detalle = json::textoSi(e, "detalle"); detalle && !detalle->isEmpty())
            partes << *detalle;
        if (!partes.isEmpty()) {
            auto* abajo = new Literal(partes.join(QStringLiteral(" · ")));
            abajo->setWordWrap(true);
            ponerClase(abajo, "pequeno");
            textos->addWidget(abajo);
        }
        h->addLayout(textos, 1);
        c->addWidget(fila);
    }
    // The button appears only when entries were left out, and shows the full count.
    if (static_cast<int>(entradas.size()) > maximo) {
        auto* ver = new QPushButton(t(QStringLiteral("Ver los {}"), {QString::number(entradas.size())}));
        ver->setObjectName(QStringLiteral("ver-historial"));
        ponerClase(ver, "texto");
        // The lambda keeps its own copy of the entries, since the constructor's argument is gone
        // by the time of the click. The new page reuses this same class with a limit of 1000, so a
        // longer history gets a button there too.
        connect(ver, &QPushButton::clicked, this, [this, entradas, esApp] {
            auto* pagina = new Pagina(esApp ? QStringLiteral("Cambios en tu app") : QStringLiteral("Cambios en tu web"));
            pagina->setObjectName(QStringLiteral("HistorialWebPagina"));
            pagina->ponerAtras(true);
            pagina->ponerContenido(new Lista(QMargins(16, 16, 16, 16), {new HistorialWeb(entradas, 1000, esApp)}));
            lanzar(ir(this, pagina));
        });
        c->addWidget(ver, 0, Qt::AlignLeft);
    }
}

// Sets the window title and the dialog's margins, and returns the visible title label.
QLabel* tituloDialogoCodigo(QDialog* dialogo, QVBoxLayout* capas, const QString& titulo)
{
    dialogo->setWindowTitle(t(titulo));
    capas->setContentsMargins(24, 24, 24, 16);
    QLabel* l = tituloDialogo(titulo, dialogo);
    // Inserted at position 0, so the title ends up on top even if the layout already has other
    // widgets.
    capas->insertWidget(0, l);
    return l;
}
