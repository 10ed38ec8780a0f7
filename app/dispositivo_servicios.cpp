// What the machine offers, behind Dispositivo: pickers, opening and sharing, position, dictation,
// voice notes, the user check and what reaches the program from outside.
#include "dispositivo.h"

#include "dispositivo_nombres.h"
#include "plataforma/dictado.h"
#include "plataforma/entrada.h"
#include "plataforma/grabadora.h"
#include "plataforma/posicion.h"
#include "plataforma/selector_archivos.h"
#include "plataforma/sistema.h"
#include "plataforma/verificacion.h"
#include "reloj.h"
#include "widgets/calendario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The limit is per file, 20 * 1024 * 1024 bytes; compartidoDe tests with "greater than", so a file
// of exactly 20971520 bytes still comes in.
constexpr qint64 kMaxCompartido = 20971520; // 20 MiB
// Counts the paths looked at, not the ones kept: a skipped path uses up one of the six places.
constexpr int kMaxElementosCompartidos = 6;
constexpr int kLimitePosicionMs = 15000;
// In bytes of the recorded file, not milliseconds: terminarNotaVoz gives none for 1499 and keeps
// 1500.
constexpr qsizetype kMinNotaVoz = 1500;

QString mensajeFotos()
{
    return QStringLiteral("No se han podido abrir las fotos. Revisa el permiso en ") + Dispositivo::dondeAjustes + u'.';
}

QString mensajeSinPrograma(const QString& nombre)
{
    return QStringLiteral("No hay ningún programa en este ") + Dispositivo::aparato + QStringLiteral(" para abrir «")
           + nombre + QStringLiteral("».");
}

const QString kSinUbicacion = QStringLiteral("No encuentro tu ubicación. Prueba al aire libre.");

// The whole file, or none when it cannot be read.
std::optional<QByteArray> leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// A picked file: its bytes, or only its size when it is over `maximo` (never read then).
std::optional<Adjunto> elegido(const QString& ruta, const QString& nombre, qint64 maximo)
{
    const QFileInfo info(ruta);
    // A path that does not exist goes on to leer, whose failed open gives none. So callers can
    // tell the two cases apart: none means unreadable, while empty bytes with a size means too
    // big.
    if (info.exists() && info.size() > maximo)
        return Adjunto{nombre, {}, info.size()};
    auto bytes = leer(ruta);
    if (!bytes)
        return std::nullopt;
    return Adjunto{nombre, *bytes};
}

// For callers that cannot go on without the bytes: the none of leer becomes an exception carrying
// the path.
QByteArray leerOFallar(const QString& ruta)
{
    auto bytes = leer(ruta);
    if (!bytes)
        throw std::runtime_error("No se pudo leer " + ruta.toStdString());
    return *bytes;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// DispositivoReal

QCoro::Task<QList<Adjunto>> DispositivoReal::galeria(qint64 maximo)
{
    QStringList rutas;
    // Whatever the picker throws is reduced to this flag, so the caller gets a single
    // FalloDispositivo with a message meant for the person.
    bool fallo = false;
    try {
        rutas = co_await SelectorArchivos::actual().elegir(SelectorArchivos::Tipo::VariasImagenes);
    } catch (...) {
        fallo = true;
    }
    if (fallo)
        throw FalloDispositivo(mensajeFotos());
    QList<Adjunto> r;
    // Read once for the whole pick, so all the names share one time and differ by their number:
    // two JPG pictures at 09:05:03 on 14 March 2025 become foto1-20250314-090503.jpg and
    // foto2-20250314-090503.jpg.
    const QDateTime ahora = reloj();
    for (const QString& ruta : rutas) {
        auto a = elegido(ruta, nombres::enGaleria(nombres::foto(ruta, ahora), static_cast<int>(r.size()) + 1), maximo);
        // One unreadable picture fails the whole pick, even if earlier ones were read. One over
        // the limit does not: it stays in the list without its bytes.
        if (!a)
            throw FalloDispositivo(mensajeFotos());
        r.append(std::move(*a));
    }
    co_return r;
}

// Like galeria, but each file keeps its own name and a failure of the picker reaches the caller
// unchanged. An empty choice gives an empty list.
QCoro::Task<QList<Adjunto>> DispositivoReal::archivos(qint64 maximo)
{
    const QStringList rutas = co_await SelectorArchivos::actual().elegir(SelectorArchivos::Tipo::VariosArchivos);
    QList<Adjunto> r;
    for (const QString& ruta : rutas) {
        auto a = elegido(ruta, QFileInfo(ruta).fileName(), maximo);
        if (!a)
            throw std::runtime_error("No se pudo leer " + ruta.toStdString());
        r.append(std::move(*a));
    }
    co_return r;
}

QCoro::Task<std::optional<QString>> DispositivoReal::guardarArchivo(QString nombre, QByteArray bytes)
{
    // The name may come from elsewhere, so the picker is offered the result of nombreSeguro; where
    // the bytes go is decided by the path it returns.
    QCoro::Task<QString> pregunta = SelectorArchivos::actual().guardarComo(nombreSeguro(nombre));
    const QString destino = co_await std::move(pregunta);
    // An empty path means no destination was chosen: nothing is written and the caller gets none,
    // not an error.
    if (destino.isEmpty())
        co_return std::nullopt;
    guardarDescarga(destino, nombre, bytes);
    co_return destino;
}

QCoro::Task<void> DispositivoReal::compartirTexto(QString texto, std::optional<QString> asunto)
{
    Sistema::actual().compartirTexto(texto, asunto.value_or(QString()));
    co_return;
}

QCoro::Task<void> DispositivoReal::compartirArchivo(QString nombre, QByteArray bytes, std::optional<QString> texto)
{
    // Sistema shares a path, not bytes, so the content is written first. The mark goes on before
    // the path is handed over, so the receiver finds it already there.
    const QString ruta = escribirTemporal(nombre, bytes);
    Sistema::actual().marcarDescarga(ruta);
    Sistema::actual().compartirArchivo(ruta, texto.value_or(QString()));
    co_return;
}

QCoro::Task<Posicion> DispositivoReal::ubicacion(bool fresca)
{
    FuentePosicion& fuente = FuentePosicion::actual();
    const FuentePosicion::Lectura l = co_await fuente.pedir(kLimitePosicionMs);
    // The states are looked at before the reading, so a service that is off or not permitted gets
    // its own advice instead of the general message about not finding the position.
    if (l.estado == FuentePosicion::Estado::Apagada)
        throw FalloDispositivo(QStringLiteral("Activa la ubicación del ") + aparato
                               + QStringLiteral(" para ver lo que tienes cerca."));
    if (l.estado == FuentePosicion::Estado::SinPermiso)
        throw FalloDispositivo(QStringLiteral("Sin permiso de ubicación no puedo saber qué tienes cerca. Dalo en ")
                               + dondeAjustes + u'.');
    if (l.posicion && l.posicion->isValid())
        co_return Posicion{l.posicion->latitude(), l.posicion->longitude()};
    // With fresca only the reading just asked for will do. Without it, the last known position is
    // accepted as long as its coordinates are valid.
    if (fresca)
        throw FalloDispositivo(kSinUbicacion);
    const auto ultima = fuente.ultima();
    if (!ultima || !ultima->isValid())
        throw FalloDispositivo(kSinUbicacion);
    co_return Posicion{ultima->latitude(), ultima->longitude()};
}

// Runs on each terminado. The text connection goes first, so the handler of the ended dictation
// gets no more text. The end handler is emptied before it is called, so it runs at most once and
// may itself start another dictation without its new handler being wiped.
void DispositivoReal::finDeDictado()
{
    QObject::disconnect(textoDictado_);
    if (auto fin = std::exchange(finDictado_, {}))
        fin();
}

// Completes once listening has been asked for, not when the person stops talking: text arrives
// later through alTexto, and the end through finDeDictado.
QCoro::Task<void> DispositivoReal::dictar(std::function<void(QString)> alTexto, std::function<void()> alTerminar)
{
    // A later dictation replaces the end handler; the replaced one is never called.
    finDictado_ = std::move(alTerminar);
    Reconocedor& r = Reconocedor::actual();
    // Connected once for the life of this object; connecting on every dictation would run
    // finDeDictado several times for one end.
    if (!reconocedorConectado_) {
        reconocedorConectado_ = true;
        connect(&r, &Reconocedor::terminado, this, &DispositivoReal::finDeDictado);
    }
    // Only success is remembered. After a refusal the next dictation calls iniciar again, so a
    // permission granted in between takes effect.
    if (!reconocedorListo_)
        reconocedorListo_ = r.iniciar();
    if (!reconocedorListo_)
        throw FalloDispositivo(QStringLiteral("Este ") + aparato
                               + QStringLiteral(" no deja dictar. Revisa el permiso del micrófono en ") + dondeAjustes
                               + u'.');
    QString idioma;
    try {
        // Not knowing the languages does not prevent dictating: on failure idioma stays empty and
        // listening starts all the same.
        idioma = idiomaDictado(r.idiomas());
    } catch (...) {
    }
    // Without this, a second dictation would also keep feeding the text handler of the first.
    QObject::disconnect(textoDictado_);
    // The lambda holds its own copy of alTexto because it outlives this coroutine, which ends
    // right after listening starts.
    textoDictado_ = connect(&r, &Reconocedor::texto, this, [alTexto](const QString& todo) {
        if (alTexto)
            alTexto(todo);
    });
    r.escuchar(idioma, 180, 6);
    co_return;
}

// Only asks for the stop. The handlers stay in place until terminado arrives and finDeDictado
// clears them; a failure to stop is not reported.
QCoro::Task<void> DispositivoReal::pararDictado()
{
    try {
        Reconocedor::actual().parar();
    } catch (...) {
    }
    co_return;
}

QCoro::Task<void> DispositivoReal::empezarNotaVoz()
{
    Grabadora& g = Grabadora::actual();
    if (!g.hayMicrofono())
        throw FalloDispositivo(QStringLiteral("Sin permiso del micrófono no puedo grabar. Dalo en ") + dondeAjustes
                               + u'.');
    // The temporary folder may not exist yet; mkpath also succeeds when it does.
    QDir().mkpath(carpetaTemporal());
    // The path is kept so that terminarNotaVoz can still find the file if the recorder returns
    // none.
    notaVoz_ = nombres::notaVoz(carpetaTemporal(), reloj().toMSecsSinceEpoch());
    g.empezar(*notaVoz_);
    co_return;
}

QCoro::Task<std::optional<Adjunto>> DispositivoReal::terminarNotaVoz()
{
    QString ruta = co_await Grabadora::actual().parar();
    if (ruta.isEmpty() && notaVoz_)
        ruta = *notaVoz_;
    // Forgotten before any of the exits below, so a later call cannot pick up this note's path
    // again.
    notaVoz_.reset();
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        co_return std::nullopt;
    const QByteArray bytes = leerOFallar(ruta);
    // The recording is ours alone: it goes whatever its size.
    QFile::remove(ruta);
    // Checked after the removal, so a note too short to keep leaves no file behind either.
    if (bytes.size() < kMinNotaVoz)
        co_return std::nullopt;
    // The attachment has a fixed name; the one with milliseconds served only for the temporary
    // file.
    co_return Adjunto{QStringLiteral("nota-de-voz.m4a"), bytes};
}

// The path is forgotten even when the recorder fails to cancel, so the dropped note is not taken
// up by a later terminarNotaVoz.
QCoro::Task<void> DispositivoReal::cancelarNotaVoz()
{
    try {
        Grabadora::actual().cancelar();
    } catch (...) {
    }
    notaVoz_.reset();
    co_return;
}

// A check that fails to answer counts as not available, so the caller needs no error handling.
QCoro::Task<bool> DispositivoReal::puedeBloquear()
{
    try {
        co_return co_await VerificacionUsuario::actual().disponible();
    } catch (...) {
    }
    co_return false;
}

// An exception gives false, the same as a refusal: only a true from the verifier unlocks.
QCoro::Task<bool> DispositivoReal::desbloquear(QString motivo)
{
    try {
        co_return co_await VerificacionUsuario::actual().verificar(motivo);
    } catch (...) {
    }
    co_return false;
}

// Called by both enlaceInicial and recibidoInicial, in whichever order; the flag keeps the second
// call from connecting again and delivering each link or file twice.
void DispositivoReal::escucharEntrada()
{
    if (entradaConectada_)
        return;
    entradaConectada_ = true;
    EntradaExterna& e = EntradaExterna::instancia();
    connect(&e, &EntradaExterna::enlace, this, &Dispositivo::enlace);
    connect(&e, &EntradaExterna::archivos, this, [this](const QStringList& rutas) {
        // Files go through the same limits as at the start. If none of them passes, nothing is
        // emitted.
        const Compartido c = compartidoDe(rutas);
        if (!c.vacio())
            Q_EMIT recibido(c);
    });
}

QCoro::Task<std::optional<QString>> DispositivoReal::enlaceInicial()
{
    // Connects before taking the initial link, so that links arriving from then on are heard
    // through the signal.
    escucharEntrada();
    co_return EntradaExterna::instancia().tomarEnlaceInicial();
}

QCoro::Task<std::optional<Compartido>> DispositivoReal::recibidoInicial()
{
    escucharEntrada();
    const Compartido c = compartidoDe(EntradaExterna::instancia().tomarArchivosIniciales());
    if (c.vacio())
        co_return std::nullopt;
    co_return c;
}

// Builds what was shared from files and lines of text. Files that are missing, too big or
// unreadable are left out silently, so the result may be empty and callers test vacio().
Compartido DispositivoReal::compartidoDe(const QStringList& rutas, const QStringList& lineas)
{
    Compartido c;
    QStringList texto = lineas;
    for (const QString& ruta : rutas.mid(0, kMaxElementosCompartidos)) {
        const QFileInfo info(ruta);
        if (!info.isFile() || info.size() > kMaxCompartido)
            continue;
        // The name is what follows the last slash: /tmp/a/informe.pdf is attached as informe.pdf.
        if (auto bytes = leer(ruta))
            c.adjuntos.append({ruta.section(u'/', -1), *bytes});
    }
    c.texto = texto.join(u'\n').trimmed();
    return c;
}

// Does nothing here: the list is ignored and the task completes at once, so callers need not ask
// whether shortcuts exist.
QCoro::Task<void> DispositivoReal::ponerAtajos(QList<QPair<QString, QString>>)
{
    co_return;
}

QCoro::Task<void> DispositivoReal::ponerWidget(QString, QStringList)
{
    co_return;
}

// ---------------------------------------------------------------------------------------------------
// DispositivoEscritorio

QCoro::Task<std::optional<Adjunto>> DispositivoEscritorio::foto(qint64 maximo)
{
    const QString mensaje = QStringLiteral("No se ha podido abrir la carpeta de imágenes.");
    QStringList rutas;
    bool fallo = false;
    try {
        rutas = co_await SelectorArchivos::actual().elegir(SelectorArchivos::Tipo::UnaImagen);
    } catch (...) {
        fallo = true;
    }
    if (fallo)
        throw FalloDispositivo(mensaje);
    // Closing the picker without choosing is not a failure: the caller gets none and no message.
    if (rutas.isEmpty())
        co_return std::nullopt;
    auto a = elegido(rutas.constFirst(), nombres::foto(rutas.constFirst(), reloj()), maximo);
    if (!a)
        throw FalloDispositivo(mensaje);
    co_return *a;
}

QCoro::Task<void> DispositivoEscritorio::abrirArchivo(QString nombre, QByteArray bytes)
{
    // Judged by the name after nombreSeguro, not by the one received, since cleaning a name could
    // change what its ending looks like.
    if (!nombres::soloSeVe(nombreSeguro(nombre))) {
        // What might run code when opened is never opened: it is saved where the person says.
        QCoro::Task<std::optional<QString>> guardado = guardarArchivo(nombre, bytes);
        co_await std::move(guardado);
        co_return;
    }
    QString ruta;
    try {
        ruta = escribirTemporal(nombre, bytes);
    } catch (const FalloDispositivo&) {
        // The person asked to open a file, so failing to write the temporary copy is told as not
        // being able to open it. Other kinds of exception pass through unchanged.
        throw FalloDispositivo(mensajeSinPrograma(nombre));
    }
    // Checked on the written path, after links and ".." are resolved: a file that ended up outside
    // the private folder is not handed to the system.
    if (!nombres::dentroDe(carpetaPrivada(), ruta))
        throw FalloDispositivo(mensajeSinPrograma(nombre));
    Sistema::actual().marcarDescarga(ruta);
    bool abierto = false;
    try {
        abierto = Sistema::actual().abrir(QUrl::fromLocalFile(ruta));
    } catch (...) {
    }
    // A false from the system and an exception end here alike, with one message naming the file.
    if (!abierto)
        throw FalloDispositivo(mensajeSinPrograma(nombre));
    co_return;
}

QCoro::Task<bool> DispositivoEscritorio::alCalendario(QDateTime inicio, std::optional<QString> lugar, qint64 minutos,
                                                      QString descripcion, QString titulo)
{
    // abrirCita receives the event's text and two functions, one that writes a temporary file and
    // one that opens a URL, so the calendar code needs to know neither this class nor Sistema.
    co_return calendario::abrirCita(
        calendario::citaIcs(inicio, lugar, minutos, descripcion, titulo),
        [this](const QString& n, const QByteArray& b) { return escribirTemporal(n, b); },
        [](const QUrl& u) { return Sistema::actual().abrir(u); });
}

// ---------------------------------------------------------------------------------------------------
// DispositivoAparte: the services of the team member's own machine, nothing from outside.

QCoro::Task<std::optional<Adjunto>> DispositivoAparte::foto(qint64 maximo) { co_return co_await propio_->foto(maximo); }
QCoro::Task<QList<Adjunto>> DispositivoAparte::galeria(qint64 maximo) { co_return co_await propio_->galeria(maximo); }
QCoro::Task<QList<Adjunto>> DispositivoAparte::archivos(qint64 maximo) { co_return co_await propio_->archivos(maximo); }

// The parameters are already this coroutine's own copies, so they are moved on to propio_ rather
// than copied again; the other forwarding methods do the same.
QCoro::Task<void> DispositivoAparte::abrirArchivo(QString nombre, QByteArray bytes)
{
    co_await propio_->abrirArchivo(std::move(nombre), std::move(bytes));
}

QCoro::Task<std::optional<QString>> DispositivoAparte::guardarArchivo(QString nombre, QByteArray bytes)
{
    co_return co_await propio_->guardarArchivo(std::move(nombre), std::move(bytes));
}

QCoro::Task<void> DispositivoAparte::compartirTexto(QString texto, std::optional<QString> asunto)
{
    co_await propio_->compartirTexto(std::move(texto), std::move(asunto));
}

QCoro::Task<void> DispositivoAparte::compartirArchivo(QString nombre, QByteArray bytes, std::optional<QString> texto)
{
    co_await propio_->compartirArchivo(std::move(nombre), std::move(bytes), std::move(texto));
}

QCoro::Task<Posicion> DispositivoAparte::ubicacion(bool fresca) { co_return co_await propio_->ubicacion(fresca); }

QCoro::Task<void> DispositivoAparte::dictar(std::function<void(QString)> alTexto, std::function<void()> alTerminar)
{
    co_await propio_->dictar(std::move(alTexto), std::move(alTerminar));
}

QCoro::Task<void> DispositivoAparte::pararDictado() { co_await propio_->pararDictado(); }
QCoro::Task<void> DispositivoAparte::empezarNotaVoz() { co_await propio_->empezarNotaVoz(); }
QCoro::Task<std::optional<Adjunto>> DispositivoAparte::terminarNotaVoz() { co_return co_await propio_->terminarNotaVoz(); }
QCoro::Task<void> DispositivoAparte::cancelarNotaVoz() { co_await propio_->cancelarNotaVoz(); }

QCoro::Task<bool> DispositivoAparte::alCalendario(QDateTime inicio, std::optional<QString> lugar, qint64 minutos,
                                                  QString descripcion, QString titulo)
{
    co_return co_await propio_->alCalendario(std::move(inicio), std::move(lugar), minutos, std::move(descripcion),
                                             std::move(titulo));
}

// Availability and the check itself both come from propio_, so they speak of the same machine.
QCoro::Task<bool> DispositivoAparte::puedeBloquear() { co_return co_await propio_->puedeBloquear(); }
QCoro::Task<bool> DispositivoAparte::desbloquear(QString motivo) { co_return co_await propio_->desbloquear(std::move(motivo)); }
// Answers without asking propio_: asking would take the waiting link away from it and connect its
// listeners. The same holds for recibidoInicial.
QCoro::Task<std::optional<QString>> DispositivoAparte::enlaceInicial() { co_return std::nullopt; }
QCoro::Task<std::optional<Compartido>> DispositivoAparte::recibidoInicial() { co_return std::nullopt; }
// Shortcuts and the widget are not passed on either, so nothing from here replaces those of
// propio_.
QCoro::Task<void> DispositivoAparte::ponerAtajos(QList<QPair<QString, QString>>) { co_return; }
QCoro::Task<void> DispositivoAparte::ponerWidget(QString, QStringList) { co_return; }
