#include "pantallas/peticion/peticion.h"

#include <QListView>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "pantallas/peticion/peticion_burbujas.h"
#include "pantallas/peticion/peticion_foto.h"
#include "pantallas/peticion/peticion_hilo.h"
#include "pantallas/peticion/servidor.h"
#include "tareas.h"

// The thread keeps itself current, and its pictures arrive and open.

// ---- Polling

void Conversacion::tick()
{
    // A poll never starts while the previous one is still running.
    if (sondeando_ == 0)
        lanzar(traerNuevos());
}

void Conversacion::pausar()
{
    pausado_ = true;
    sondeo_->stop();
}

void Conversacion::reanudar()
{
    pausado_ = false;
    if (guardado())
        return;
    tick();
    sondeo_->start();
}

QCoro::Task<> Conversacion::traerNuevos()
{
    if (guardado() || !api_)
        co_return;
    QPointer<Conversacion> vivo(this);
    const qint64 desde = hilo::desdeDe(modelo_->mensajes());
    ++sondeando_;
    Json r;
    bool bien = true;
    try {
        auto consulta = api_->nuevos(id_, desde);
        r = co_await consulta;
    } catch (...) {
        bien = false;
    }
    if (!vivo)
        co_return;
    --sondeando_;
    // Failures and broken answers end the poll quietly; the next tick tries again.
    if (!bien || !json::en(r, "mensajes").is_array()) {
        Q_EMIT sondeoTerminado();
        co_return;
    }
    std::vector<Json> nuevos = hilo::nuevosDe(modelo_->mensajes(), r);
    const Json& e = json::en(r, "estado");
    const std::optional<QString> estado = e.is_null() ? std::nullopt : std::optional<QString>(json::comoTexto(e));
    if (nuevos.empty() && estado == estado_) {
        Q_EMIT sondeoTerminado();
        co_return;
    }
    const bool otroEstado = estado != estado_;
    estado_ = estado;
    if (otroEstado)
        pintarChip();
    if (!nuevos.empty()) {
        modelo_->anadir(std::move(nuevos));
        actualizarVacio();
        bajar();
        marcarLeidos();
    }
    Q_EMIT sondeoTerminado();
}

void Conversacion::marcarLeidos()
{
    if (!api_)
        return;
    AvisosLeidos op;
    op.peticion = Json(id_);
    lanzar(api_->avisosLeidos(op));
}

void Conversacion::bajar()
{
    if (!lista_->isVisible())
        return;
    QScrollBar* barra = lista_->verticalScrollBar();
    auto* animacion = new QPropertyAnimation(barra, "value", barra);
    animacion->setDuration(250);
    animacion->setEasingCurve(QEasingCurve::OutCubic);
    animacion->setStartValue(barra->value());
    // The list lays out the new rows first; the end is read when the animation runs.
    connect(barra, &QScrollBar::rangeChanged, animacion, [animacion](int, int maximo) { animacion->setEndValue(maximo); });
    animacion->setEndValue(barra->maximum());
    animacion->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Pictures

EstadoFoto Conversacion::estadoFoto(const Json& adjunto)
{
    const auto id = hilo::idDe(adjunto);
    if (!id)
        return EstadoFoto::Chip;
    // The thread keeps each preview it got: the shared cache may drop it for another picture while it
    // is on screen, and asking again would fetch it again on every layout.
    if (auto it = fotos_.constFind(*id); it != fotos_.constEnd())
        return it->isNull() ? EstadoFoto::Chip : EstadoFoto::Lista;
    auto& vistas = VistasPrivadas::compartidas();
    if (vistas.tiene(*id)) {
        const QImage vista = vistas.vista(*id);
        fotos_.insert(*id, vista);
        return vista.isNull() ? EstadoFoto::Chip : EstadoFoto::Lista;
    }
    if (fotosFallidas_.contains(*id))
        return EstadoFoto::Chip;
    if (!fotosEnCamino_.contains(*id))
        lanzar(traerFoto(*id));
    return EstadoFoto::Cargando;
}

QCoro::Task<> Conversacion::traerFoto(qint64 id)
{
    QPointer<Conversacion> vivo(this);
    if (!api_)
        co_return;
    fotosEnCamino_.insert(id);
    QByteArray bytes;
    bool bien = true;
    try {
        auto descarga = peticion::descargarArchivo(*api_, id);
        bytes = co_await descarga;
    } catch (...) {
        bien = false;
    }
    // The cache outlives the thread: a picture that arrives after the thread closed is kept.
    QImage vista;
    if (bien)
        vista = VistasPrivadas::compartidas().guardar(id, bytes);
    if (!vivo)
        co_return;
    fotosEnCamino_.remove(id);
    if (bien)
        fotos_.insert(id, vista);
    else
        fotosFallidas_.insert(id);
    modelo_->archivoListo(id);
    redisponer();
}

void Conversacion::redisponer()
{
    // Rows change height when their pictures arrive; several arrivals make one new layout.
    if (redisponer_)
        return;
    redisponer_ = true;
    QTimer::singleShot(0, this, [this] {
        redisponer_ = false;
        QScrollBar* barra = lista_->verticalScrollBar();
        const bool alFinal = barra->value() >= barra->maximum();
        lista_->doItemsLayout();
        if (alFinal)
            lista_->scrollToBottom();
    });
}

void Conversacion::pulsadoAdjunto(int fila, int indice)
{
    if (!api_)
        return;
    const auto adjuntos = hilo::adjuntosDe(modelo_->mensaje(fila));
    if (indice < 0 || indice >= static_cast<int>(adjuntos.size()))
        return;
    const Json& a = adjuntos[static_cast<std::size_t>(indice)];
    const auto id = hilo::idDe(a);
    if (!id)
        return;
    const QString nombre = hilo::nombreDe(a);
    const bool foto = hilo::esImagen(a) && estadoFoto(a) != EstadoFoto::Chip;
    if (foto && fotosEnCamino_.contains(*id))
        return; // still on its way: a touch does nothing yet
    // The whole file stays in the shared cache while it has room; otherwise it is fetched to open it.
    if (const QByteArray bytes = VistasPrivadas::compartidas().bytes(*id); foto && !bytes.isEmpty()) {
        lanzar(verFoto(nombre, bytes));
        return;
    }
    lanzar(abrirFichero(this, api_.data(), peticion::rutaArchivo(*id), nombre));
}

namespace {
QCoro::Task<> compartirFoto(QPointer<QWidget> vista, std::shared_ptr<Dispositivo> dispositivo, QString nombre,
                            QByteArray bytes)
{
    try {
        auto compartir = dispositivo->compartirArchivo(nombre, bytes);
        co_await compartir;
    } catch (...) {
        if (montada(vista))
            avisar(vista, std::current_exception());
    }
}
} // namespace

QCoro::Task<> Conversacion::verFoto(QString nombre, QByteArray bytes)
{
    if (!api_)
        co_return;
    const std::shared_ptr<Dispositivo> dispositivo = api_->dispositivo();
    QPointer<QWidget> donde(this);
    auto* pagina = new VerFoto(nombre, bytes, [donde, dispositivo](QString n, QByteArray b) {
        lanzar(compartirFoto(donde, dispositivo, n, b));
    });
    auto abierta = ir(this, pagina);
    co_await abierta;
}
