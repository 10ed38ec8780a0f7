/*
 * Lists a service's files, opens one on press and uploads new ones, with the credentials vault
 * placed last. ServicioPagina::archivos() turns the JSON into an upload button, one painted row
 * per file and a CajaFuerte that loads its own data. The upload button starts subirArchivos(),
 * which sends the chosen files one after another and then reloads the page once, so that new rows
 * appear through a rebuild and not by editing the list.
 */
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "pantallas/servicio/caja_fuerte.h"
#include "pantallas/servicio/servicio.h"
#include "rutas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

// The "Archivos" tab: upload, the service's files, and the credentials vault at the end.

namespace {

// One file as a single painted widget: a list of hundreds stays cheap to rebuild.
class FilaArchivo : public Tocable {
public:
    // imagen_ is worked out from nombre_ after the parameter has been moved into it. This relies
    // on nombre_ being declared before imagen_, as members are initialised in declaration order.
    FilaArchivo(QString nombre, QString subtitulo, std::function<void()> abrir)
        : Tocable(std::move(abrir)), nombre_(std::move(nombre)), subtitulo_(std::move(subtitulo)),
          imagen_(Adjunto{nombre_, {}}.esImagen())
    {
        ponerClase(this, "tarjeta");
        setAccessibleName(nombre_);
        setAccessibleDescription(subtitulo_);
    }
    // Two text lines plus 26 pixels for the margins, the gap between lines and some slack: a font
    // height of 16 gives 58.
    QSize sizeHint() const override { return {240, fontMetrics().height() * 2 + 26}; }
    // Its two lines at the text size now: never squeezed under them.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    QString subtitulo() const { return subtitulo_; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base class paints first, so the icons and texts drawn below end up on top of it.
        Tocable::paintEvent(e);
        QPainter p(this);
        const QColor texto = palette().color(QPalette::WindowText);
        const QRect r = rect().adjusted(14, 8, -14, -8);
        icono(imagen_ ? QStringLiteral("image") : QStringLiteral("description"), texto)
            .paint(&p, QRect(r.left(), r.center().y() - 11, 22, 22));
        icono(QStringLiteral("open_in_new"), texto).paint(&p, QRect(r.right() - 18, r.center().y() - 9, 18, 18));
        // Leaves room for the 22 pixel icon on the left and the 18 pixel one on the right. In a
        // row 240 wide, r is 212 wide and the text gets 150.
        const QRect zona = r.adjusted(34, 0, -28, 0);
        const int alto = fontMetrics().height();
        p.setPen(texto);
        // Long names lose their middle, which keeps the start and the extension readable.
        p.drawText(QRect(zona.left(), zona.top(), zona.width(), alto), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(nombre_, Qt::ElideMiddle, zona.width()));
        const QFont pequena = fuenteEscalada(font(), 0.85);
        p.setFont(pequena);
        QColor gris = texto;
        gris.setAlphaF(0.7);
        p.setPen(gris);
        // Cut to width with the metrics of the smaller font, the one it is drawn in; the row's own
        // metrics would cut it too early.
        p.drawText(QRect(zona.left(), zona.top() + alto + 2, zona.width(), alto), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(pequena).elidedText(subtitulo_, Qt::ElideRight, zona.width()));
    }

private:
    QString nombre_;
    QString subtitulo_;
    bool imagen_;
};

} // namespace

QList<QWidget*> ServicioPagina::archivos(const Json& s, Recargar recargar)
{
    QList<QWidget*> vistas;
    auto* subir = new QPushButton(icono(QStringLiteral("upload"), rolIconoBoton("contorno")), t(QStringLiteral("Subir un archivo")));
    subir->setObjectName(QStringLiteral("subir-archivo"));
    ponerClase(subir, "contorno");
    connect(subir, &QPushButton::clicked, this, [this, recargar] { lanzar(subirArchivos(recargar)); });
    vistas << subir;
    const Json& lista = json::lista(s, "archivos");
    if (lista.empty())
        vistas << new Vacio(QStringLiteral("Aún no hay archivos."), QStringLiteral("folder_open"));
    for (const Json& a : lista) {
        const QString nombre = json::texto(a, "nombre");
        // A file whose id does not read refuses when its row is pressed, on its own: the other rows
        // and the rest of the page stay.
        const std::optional<qint64> id = json::idRegistro(a, "id");
        // Id and name are captured by value because the press happens long after the loop variable
        // is gone.
        auto* fila = new FilaArchivo(nombre, subtituloArchivo(a), [this, id, nombre] {
            if (!api_ || !idOAviso(this, id))
                return;
            lanzar(abrirFichero(this, api_.data(), QStringLiteral("/archivos/") + rutas::segmento(*id), nombre));
        });
        fila->setObjectName(QStringLiteral("archivo-") + json::texto(a, "id"));
        vistas << fila;
    }
    // A fresh vault on each rebuild, so a list that failed to load earlier is tried again after a
    // page reload.
    vistas << new CajaFuerte(api_, id_);
    return vistas;
}

// Uploads strictly in sequence, waiting for each file before starting the next. If the second of
// three fails, the third is still sent and the reload still follows.
QCoro::Task<> ServicioPagina::subirArchivos(Recargar recargar)
{
    QPointer<ServicioPagina> vivo(this);
    if (!api_)
        co_return;
    auto eleccion = elegirAdjuntos(this, api_->dispositivo());
    const QList<Adjunto> elegidos = co_await eleccion;
    // Choosing nothing ends here, without a reload.
    if (elegidos.isEmpty())
        co_return;
    for (const Adjunto& a : elegidos) {
        // A page that left stops the sequence, without a reload.
        if (!vivo || !montada(this) || !api_)
            co_return;
        auto envio = api_->subirArchivo(id_, a.nombre, a.bytes);
        auto intento = intentar(this, std::move(envio));
        const std::optional<Json> r = co_await intento;
        if (r && vivo && montada(this))
            avisar(this, QStringLiteral("Subido: {}"), {a.nombre});
    }
    if (!vivo || !montada(this))
        co_return;
    // One reload for the whole batch; running it inside the loop could replace the page before the
    // remaining files are sent.
    auto recarga = recargar();
    co_await recarga;
}
