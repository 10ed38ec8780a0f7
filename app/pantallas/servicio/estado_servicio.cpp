/*
 * Loads the status record, keeps it and rebuilds the page's body from it. The first showing starts
 * cargar(), which stores either the record or the failure; pintar() then swaps in what construir()
 * makes of them: a spinner, an error, an empty notice or the sections. The recovery request and
 * the form's switch are coroutines that may outlive the view, so after each wait they check that
 * it still exists before touching it. The free functions turn raw values into the texts and bands
 * used by the sections.
 */
#include "formato.h"
#include "pantallas/servicio/estado_servicio.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "pantallas/servicio/servidor_web.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/dialogo.h"

// The status page as a whole: the load, which view stands for the record, the recovery request and
// the contact form's switch. The sections are drawn in estado_secciones.cpp, the flows in flujos.cpp.

namespace {

constexpr int kMaxRecuperar = 2000;

// This is the order on the page. A key added here also needs its branch in construir(), where the
// final else draws any unmatched one as flujos.
const char* const kSeccionesEstado[] = {"monitor", "copias", "seguridad", "velocidad", "sla", "legal", "formulario", "flujos"};

// The pointer is taken by value so the coroutine holds its own copy. Being a coroutine, its throw
// reaches the caller at the co_await, inside the try of cargar().
QCoro::Task<Json> cargarEstadoWeb(QPointer<Api> api, qint64 servicio)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    auto carga = servicio::estadoWeb(*api, servicio);
    co_return co_await carga;
}

QString sinExcepcion(QString m)
{
    if (m.startsWith(QLatin1String("Exception: ")))
        m.remove(0, 11);
    return m;
}

} // namespace

QString porcentaje(const Json& valor)
{
    const std::optional<double> v = json::numero(valor);
    if (!v)
        return QStringLiteral("—");
    QString n;
    // Whole values lose their decimals: 100.0 gives 100, while 99.5 is formatted as 99.50 before
    // conComa(). The 1e15 bound keeps the cast within qint64.
    if (std::trunc(*v) == *v && std::abs(*v) < 1e15)
        n = QString::number(static_cast<qint64>(*v));
    else
        n = conComa(QString::number(*v, 'f', 2));
    return conUnidad(n, QStringLiteral("%"));
}

QString segundos(const Json& ms)
{
    const std::optional<double> v = json::numero(ms);
    if (!v)
        return QStringLiteral("—");
    // One decimal is kept: 1840 ms is 1.84 and is formatted as 1.8 before conComa().
    return conComa(QString::number(*v / 1000.0, 'f', 1)) + QStringLiteral(" s");
}

int notaRevision(const Json& nota)
{
    const double v = json::numero(nota).value_or(0.0);
    // std::round takes halves away from zero; a score outside any sense is held to a whole int.
    return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9));
}

BandaNota bandaNota(int n)
{
    // Both limits belong to the upper band: 90 is green, 89 and 60 are amber, 59 is red.
    if (n >= 90)
        return {Colores::verde, "Bien protegida"};
    if (n >= 60)
        return {Colores::ambar, "Se puede mejorar"};
    return {Colores::rojo, "Hay que arreglarlo"};
}

QString tiemposRespuesta(const Json& respuestaHoras)
{
    // The order is set here, not by the map, and priorities without a value are skipped: normal 24
    // and urgente 4 come out with urgente first.
    static const char* const prioridades[] = {"urgente", "alta", "normal", "baja"};
    QStringList partes;
    for (const char* p : prioridades) {
        const Json& h = json::en(respuestaHoras, p);
        if (h.is_null())
            continue;
        partes << t(QStringLiteral("{} {} h"), {t(QString::fromLatin1(p)), json::comoTexto(h)});
    }
    return partes.join(QStringLiteral(" · "));
}

QStringList seccionesEstado(const Json& registro)
{
    QStringList r;
    for (const char* clave : kSeccionesEstado)
        if (json::en(registro, clave).is_object())
            r << QString::fromLatin1(clave);
    return r;
}

EstadoServicio::EstadoServicio(Api* api, qint64 servicio, QWidget* padre) : QWidget(padre), api_(api), servicio_(servicio)
{
    setObjectName(QStringLiteral("estado-servicio"));
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    lista_ = new Lista;
    lista_->setObjectName(QStringLiteral("tab-Estado"));
    lista_->setAccessibleName(t(QStringLiteral("Estado")));
    capas->addWidget(lista_);
    // With neither record nor failure yet, this first paint shows the spinner; nothing is
    // requested until the view is shown.
    pintar();
}

void EstadoServicio::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A view can be shown many times, so the flag limits this to the first load.
    if (!pedido_) {
        pedido_ = true;
        lanzar(cargar());
    }
}

QCoro::Task<> EstadoServicio::cargar()
{
    QPointer<EstadoServicio> vivo(this);
    // Each load takes a number. If a second one starts while the first waits, vez_ becomes 2 and
    // the first, holding 1, is dropped on its return.
    const int vez = ++vez_;
    std::optional<Json> r;
    std::exception_ptr fallo;
    try {
        auto carga = cargarEstadoWeb(api_, servicio_);
        r = co_await carga;
    } catch (...) {
        fallo = std::current_exception();
    }
    // Only the latest load counts, and only while the view is on screen.
    if (!vivo || vez != vez_ || !montada(this))
        co_return;
    if (r) {
        registro_ = std::move(r);
        fallo_ = nullptr;
    } else {
        fallo_ = fallo;
    }
    // A failed reload keeps the record on screen and says nothing.
    if (r || !registro_)
        pintar();
    // Also emitted after a failed load, but not by one that was overtaken.
    Q_EMIT cargado();
}

void EstadoServicio::pintar()
{
    QWidget* nuevo = construir();
    if (cuerpo_) {
        // replaceWidget() hands back the old layout item, which the caller must delete. The old
        // body itself goes later, because a signal from one of its widgets may still be running.
        delete lista_->columna()->replaceWidget(cuerpo_, nuevo);
        cuerpo_->hide();
        cuerpo_->deleteLater();
    } else {
        lista_->anadir(nuevo);
    }
    cuerpo_ = nuevo;
}

QWidget* EstadoServicio::construir()
{
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("estado-cuerpo"));
    auto* columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    if (!registro_) {
        if (!fallo_) {
            columna->addWidget(new Rueda, 0, Qt::AlignCenter);
        } else {
            auto* v = new Vacio(sinExcepcion(mensajeDe(fallo_)), QStringLiteral("cloud_off"));
            v->setObjectName(QStringLiteral("estado-fallo"));
            columna->addWidget(v);
        }
        return cuerpo;
    }
    const Json& r = *registro_;
    const QStringList secciones = seccionesEstado(r);
    if (secciones.isEmpty()) {
        auto* v = new Vacio(QStringLiteral("En cuanto tu web esté conectada verás aquí si funciona, su seguridad y su velocidad."),
                            QStringLiteral("monitor_heart"));
        v->setObjectName(QStringLiteral("estado-vacio"));
        columna->addWidget(v);
        return cuerpo;
    }
    for (const QString& s : secciones) {
        const Json& m = json::en(r, json::s(s));
        QList<QWidget*> vistas;
        if (s == QLatin1String("monitor"))
            vistas = monitor(m);
        else if (s == QLatin1String("copias"))
            vistas = copias(m);
        else if (s == QLatin1String("seguridad"))
            vistas = seguridad(m);
        else if (s == QLatin1String("velocidad"))
            vistas = velocidad(m);
        else if (s == QLatin1String("sla"))
            vistas = sla(m);
        else if (s == QLatin1String("legal"))
            vistas = legal(m);
        else if (s == QLatin1String("formulario"))
            vistas = formulario(m);
        else
            vistas = flujos(m, json::verdad(r, "puede_flujos"));
        for (QWidget* w : vistas)
            columna->addWidget(w);
    }
    return cuerpo;
}

QCoro::Task<> EstadoServicio::recuperar()
{
    QPointer<EstadoServicio> vivo(this);
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName(QStringLiteral("dialogo-recuperar"));
    dialogo->setWindowTitle(t(QStringLiteral("Recuperar una copia")));
    auto* columna = new QVBoxLayout(dialogo);
    auto* etiqueta = new Texto(QStringLiteral("Qué necesitas recuperar y de qué día"));
    etiqueta->setWordWrap(true);
    columna->addWidget(etiqueta);
    auto* campo = new QPlainTextEdit(dialogo);
    campo->setObjectName(QStringLiteral("copias-que"));
    ponerEtiqueta(campo, etiqueta);
    campo->setPlaceholderText(t(QStringLiteral("Por ejemplo: los productos que borré ayer por la tarde.")));
    campo->setTabChangesFocus(true);
    medirLineas(campo, 3, 3);
    columna->addWidget(campo);
    auto* cuenta = new Literal(QStringLiteral("0/%1").arg(kMaxRecuperar));
    cuenta->setObjectName(QStringLiteral("copias-cuenta"));
    ponerClase(cuenta, "pequeno");
    columna->addWidget(cuenta, 0, Qt::AlignRight);
    QObject::connect(campo, &QPlainTextEdit::textChanged, cuenta, [campo, cuenta] {
        QString texto = campo->toPlainText();
        if (texto.size() > kMaxRecuperar) {
            texto.truncate(kMaxRecuperar);
            // Setting the text calls this handler again, now with exactly 2000 characters, so it
            // goes no deeper. The cursor is moved because setPlainText() sends it to the start.
            campo->setPlainText(texto);
            campo->moveCursor(QTextCursor::End);
        }
        cuenta->setText(QStringLiteral("%1/%2").arg(texto.size()).arg(kMaxRecuperar));
    });
    columna->addWidget(
        botonesDialogo(dialogo, {.si = QStringLiteral("Pedir que lo recuperemos"), .nombreSi = QStringLiteral("recuperar-pedir")}).caja);

    QPointer<QDialog> d(dialogo);
    auto espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    // The dialog is a child of the view and may vanish during the wait. The field belongs to the
    // dialog, so it is read only if d still stands, and before deletion is asked for.
    const QString texto = d ? campo->toPlainText().trimmed() : QString();
    if (d)
        d->deleteLater();
    if (r != QDialog::Accepted || texto.isEmpty() || !vivo || !montada(this) || !api_)
        co_return;
    NuevaPeticion p;
    p.tipo = QStringLiteral("incidencia");
    p.titulo = QStringLiteral("Recuperar una copia de seguridad");
    p.descripcion = texto;
    p.prioridad = QStringLiteral("alta");
    auto envio = api_->crearPeticion(servicio_, p);
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Pedido. Te avisamos en cuanto esté."));
    co_await hecho;
}

QCoro::Task<> EstadoServicio::cambiarFormulario(bool encendida)
{
    QPointer<EstadoServicio> vivo(this);
    if (!api_)
        co_return;
    auto envio = servicio::pruebaFormulario(*api_, servicio_, encendida);
    auto hecho = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await hecho;
    // Without a result nothing is reloaded. After a success the page is drawn again from the
    // stored record, not from the value that was asked for.
    if (!r || !vivo || !montada(this))
        co_return;
    auto recarga = cargar();
    co_await recarga;
}
