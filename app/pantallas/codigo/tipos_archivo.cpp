/*
 * Gives the code pages their file colours, size texts, notice strip and downloads. A download
 * starts in _bajar, which refuses sizes over the limit, then awaits bajarYEntregar through
 * intentar and words the final notice from its result: a text is the place where the file was
 * saved, null means nothing is left to tell. The widget and the Api can both go while the bytes
 * travel, so they are held in QPointers and checked again after the wait.
 */
#include "pantallas/codigo/tipos_archivo.h"

#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "dispositivo_nombres.h"
#include "idioma.h"
#include "lenguajes.h"
#include "plataforma/selector_archivos.h"
#include "tema.h"
#include "widgets/texto.h"

namespace {

// The downloaded file handed over: the path where it was saved, or null when it was opened (or the
// save was cancelled).
QCoro::Task<Json> bajarYEntregar(QPointer<QWidget> vivo, QPointer<Api> sesion, QString ruta, QString nombre)
{
    QCoro::Task<QByteArray> descarga = sesion->descargar(ruta);
    const QByteArray bytes = co_await std::move(descarga);
    if (!montada(vivo) || !sesion)
        co_return Json();
    const std::shared_ptr<Dispositivo> dispositivo = sesion->dispositivo();
    if (nombres::soloSeVe(Dispositivo::nombreSeguro(nombre))) {
        // The Dueno lives just for the call that starts the task and is gone before the await, so
        // it never spans a suspension. The lambda is a plain function, not a coroutine, so
        // capturing by reference is fine.
        QCoro::Task<> apertura = [&] {
            SelectorArchivos::Dueno dueno(vivo);
            return dispositivo->abrirArchivo(nombre, bytes);
        }();
        co_await std::move(apertura);
        co_return Json();
    }
    QCoro::Task<std::optional<QString>> guardado = [&] {
        SelectorArchivos::Dueno dueno(vivo);
        return dispositivo->guardarArchivo(nombre, bytes);
    }();
    const std::optional<QString> destino = co_await std::move(guardado);
    co_return destino ? Json(json::s(*destino)) : Json();
}

} // namespace

QColor colorArchivo(const QString& nombre)
{
    static const QHash<QString, QRgb> colores = {
        {QStringLiteral("php"), 0xFF8892BF}, {QStringLiteral("js"), 0xFFE6DB74},   {QStringLiteral("css"), 0xFF66D9EF},
        {QStringLiteral("html"), 0xFFFD971F}, {QStringLiteral("json"), 0xFFA6E22E}, {QStringLiteral("dart"), 0xFF40C4FF},
        {QStringLiteral("py"), 0xFF3572A5},
    };
    // A language missing from the table falls back to the grey at the end.
    return QColor::fromRgba(colores.value(lenguajeDe(nombre), 0xFF75715E));
}

QString tamanoTexto(std::optional<double> bytes)
{
    // No value gives an empty text, while 0 gives "0 B". For 1572864 both limits are passed, and
    // 1572864 / 1048576 is written as "1,5 MB" where the decimal mark is a comma.
    if (!bytes)
        return {};
    const double b = *bytes;
    if (b < 1024)
        return QString::number(qint64(b)) + QStringLiteral(" B");
    if (b < 1048576)
        return conComa(QString::number(b / 1024, 'f', 1)) + QStringLiteral(" KB");
    return conComa(QString::number(b / 1048576, 'f', 1)) + QStringLiteral(" MB");
}

AvisoCodigo::AvisoCodigo(const QString& texto, QColor color, QWidget* padre) : QFrame(padre), color_(color)
{
    setObjectName(QStringLiteral("aviso-codigo"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(14, 8, 14, 8);
    auto* rotulo = new Texto(texto, this);
    rotulo->setObjectName(QStringLiteral("texto"));
    rotulo->setWordWrap(true);
    rotulo->setFont(fuenteTema(12.5));
    capas->addWidget(rotulo);
}

void AvisoCodigo::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    QColor fondo = color_;
    // This replaces the alpha the colour came with, and the fill goes first so the frame is drawn
    // over it.
    fondo.setAlphaF(0.16f);
    p.fillRect(rect(), fondo);
    QFrame::paintEvent(e);
}

namespace codigo {

QCoro::Task<> _bajar(QWidget* contexto, Api* api, QString ruta, QString nombre, std::optional<double> tamano)
{
    QPointer<QWidget> vivo(contexto);
    QPointer<Api> sesion(api);
    // An unknown size counts as 0 and is let through; exactly 26214400 bytes still passes.
    if (tamano.value_or(0) > double(kMaxBajar)) {
        avisar(contexto, QStringLiteral("Es muy grande para el móvil: descárgalo desde la web o con el ZIP de la carpeta."));
        co_return;
    }
    if (!sesion)
        co_return;
    avisar(contexto, QStringLiteral("Descargando {}…"), {nombre});
    QCoro::Task<Json> trabajo = bajarYEntregar(vivo, sesion, ruta, nombre);
    QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(trabajo));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !montada(vivo))
        co_return;
    // Null takes the "Descargando" notice away, since no other one replaces it.
    if (r->is_string())
        avisar(vivo, QStringLiteral("Guardado en «{}»."), {json::comoTexto(*r)});
    else
        quitarAviso(vivo);
}

} // namespace codigo
