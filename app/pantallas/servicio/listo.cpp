/*
 * Builds a card of what a service still needs: a tick box per item, a count with a bar, and a row
 * per pending equipment step. The hecho_ map holds the state, and pintar() draws title, bar and
 * boxes from it. A click runs marcar(), which changes the map, repaints and starts enviar(); a
 * failed write turns the entry back and repaints. The team also sees who does each step, with a
 * button for equiparAhora() while an automatic step is pending.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/servicio/piezas_resumen.h"
#include "pantallas/servicio/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/casilla_lineas.h"
#include "widgets/botones.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

// "Para tenerlo todo listo": ticks are shown at once and put back when their write fails.

namespace {

QString quienListo(const QString& quien)
{
    if (quien == QLatin1String("auto"))
        return t(QStringLiteral("se hace solo"));
    if (quien == QLatin1String("cliente"))
        return t(QStringLiteral("cliente"));
    if (quien == QLatin1String("equipo"))
        return t(QStringLiteral("equipo"));
    // An unknown value is shown as it came, untranslated.
    return quien;
}

// The step with key "necesitamos" gets no row even when it is not ok.
bool pasoPendiente(const Json& paso)
{
    return !json::verdad(paso, "ok") && json::texto(paso, "clave") != QLatin1String("necesitamos");
}

} // namespace

Listo::Listo(Api* api, qint64 servicio, Json necesitamos, Json equipamiento, bool equipo, RecargarResumen recargar,
             QWidget* padre)
    : QFrame(padre), api_(api), servicio_(servicio), equipo_(equipo), recargar_(std::move(recargar))
{
    setObjectName(QStringLiteral("listo"));
    ponerClase(this, "tarjeta");
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(14, 12, 14, 12);
    c->setSpacing(6);
    // Its count and what it counts stay on one line.
    cabecera_ = new Literal;
    cabecera_->setObjectName(QStringLiteral("cabecera-listo"));
    cabecera_->setWordWrap(true);
    ponerClase(cabecera_, "tituloNegrita");
    c->addWidget(cabecera_);
    if (!necesitamos.is_array())
        necesitamos = Json::array();
    for (const Json& item : necesitamos) {
        const QString clave = json::texto(item, "clave");
        if (!hecho_.contains(clave))
            orden_ << clave;
        // A repeated key counts once in the total, and its last value wins.
        hecho_.insert(clave, json::verdad(item, "hecho"));
    }
    barra_ = new QProgressBar;
    barra_->setObjectName(QStringLiteral("progreso-listo"));
    barra_->setTextVisible(false);
    barra_->setFixedHeight(6);
    barra_->setAccessibleName(t(QStringLiteral("Para tenerlo todo listo")));
    barra_->setVisible(!hecho_.isEmpty());
    c->addWidget(barra_);
    // This second loop needs hecho_ complete: boxes that share a key then start with the same
    // value.
    for (const Json& item : necesitamos) {
        const QString clave = json::texto(item, "clave");
        // Its words go on to more lines where the window or the text size leaves no room.
        auto* caja = new CasillaEnLineas(t(json::texto(item, "texto")));
        caja->setObjectName(QStringLiteral("listo-") + clave);
        caja->setChecked(hecho_.value(clave));
        // A click is the user's: setChecked from a failed write must not send again.
        connect(caja, &QCheckBox::clicked, this, [this, clave](bool valor) { marcar(clave, valor); });
        cajas_.append({clave, caja});
        c->addWidget(caja);
    }
    if (!hecho_.isEmpty()) {
        auto* pista = new Texto(equipo_ ? QStringLiteral("Lo marca el cliente al enviarlo (o tú, si te llega por otro lado).")
                                        : QStringLiteral("Envíanoslo en «Archivos» o en una petición, y márcalo aquí."));
        pista->setWordWrap(true);
        ponerClase(pista, "pequeno");
        c->addWidget(pista);
    }
    bool hayAuto = false;
    int i = 0;
    for (const Json& paso : equipamiento.is_array() ? equipamiento : Json::array()) {
        if (!pasoPendiente(paso))
            continue;
        const QString quien = json::texto(paso, "quien");
        // Done steps were skipped above, so an automatic step that is already ok does not bring up
        // the button.
        hayAuto = hayAuto || quien == QLatin1String("auto");
        auto* fila = new QWidget;
        // The number counts the rows shown, not the steps received: with steps ok, pending,
        // pending, the rows are paso-0 and paso-1.
        fila->setObjectName(QStringLiteral("paso-%1").arg(i++));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 2, 0, 2);
        h->addWidget(new IconoVista(QStringLiteral("warning_amber"), 18, [](const QWidget*) { return QColor(0xF5, 0x9E, 0x0B); }));
        QString texto = json::texto(paso, "titulo");
        if (equipo_)
            texto += QStringLiteral(" · ") + quienListo(quien);
        auto* l = new Literal(texto);
        l->setWordWrap(true);
        h->addWidget(l, 1);
        c->addWidget(fila);
    }
    if (equipo_ && hayAuto) {
        auto* b = new BotonEspera(QStringLiteral("Equiparlo ahora"), [this] { return equiparAhora(); },
                                  {.icono = QStringLiteral("build"), .tonal = true});
        b->setObjectName(QStringLiteral("equipar"));
        c->addWidget(b, 0, Qt::AlignLeft);
    }
    // Comes last because it writes to the title, the bar and the boxes made above.
    pintar();
}

void Listo::pintar()
{
    const int total = static_cast<int>(hecho_.size());
    int hechos = 0;
    for (bool v : std::as_const(hecho_))
        hechos += v ? 1 : 0;
    if (total == 0)
        cabecera_->setText(t(QStringLiteral("Para tenerlo todo listo")));
    else
        cabecera_->setText(t(QStringLiteral("Para tenerlo todo listo · {} de {}"), {QString::number(hechos), QString::number(total)}));
    // A range of 0 to 0 would turn the bar into Qt's moving busy indicator, so the maximum is at
    // least 1. With 2 of 3 items done the range is 0 to 3 and the value 2.
    barra_->setRange(0, std::max(total, 1));
    barra_->setValue(hechos);
    for (const auto& [clave, caja] : std::as_const(cajas_))
        if (caja->isChecked() != hecho_.value(clave))
            caja->setChecked(hecho_.value(clave));
}

// The map changes before the write starts, so title and bar follow the click at once. The key is
// moved into enviar() last, after the map has taken its copy.
void Listo::marcar(QString clave, bool valor)
{
    hecho_.insert(clave, valor);
    pintar();
    lanzar(enviar(std::move(clave), valor));
}

// Key and value are taken by copy because the coroutine goes on after marcar() has returned.
QCoro::Task<> Listo::enviar(QString clave, bool valor)
{
    QPointer<Listo> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    std::exception_ptr fallo;
    try {
        auto envio = api->necesitamos(servicio_, clave, valor);
        co_await envio;
    } catch (...) {
        // The exception is kept so that the outcome is handled in one place below, after the
        // checks on the widget.
        fallo = std::current_exception();
    }
    // A successful write changes nothing more, as the map already holds the new value. The pointer
    // is tested before anything uses the widget, which may have been deleted during the wait.
    if (!fallo || !vivo || !montada(this))
        co_return;
    hecho_.insert(clave, !valor);
    pintar();
    avisar(this, fallo);
}

QCoro::Task<> Listo::equiparAhora()
{
    QPointer<Listo> vivo(this);
    if (!api_)
        co_return;
    auto envio = servicio::equipar(*api_, servicio_);
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    if (!r || !vivo)
        co_return;
    if (montada(this)) {
        // The server's own message is preferred; the fixed text covers a missing or empty one.
        const std::optional<QString> mensaje = json::textoSi(*r, "message");
        avisar(this, mensaje && !mensaje->isEmpty() ? *mensaje : QStringLiteral("Servicio equipado."));
    }
    // The reload may delete this card, so the callable is copied into the coroutine's frame, where
    // it outlives the member. It runs even when the notice above was skipped.
    RecargarResumen recargar = recargar_;
    if (recargar) {
        auto recarga = recargar();
        co_await recarga;
    }
}
