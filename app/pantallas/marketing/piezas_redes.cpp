/*
 * Builds the labels, buttons, cards and dialogs of the social-network pages, and runs the
 * coroutines that load, save and refresh their data. The dialogs delete themselves on close, so
 * callers await an outcome and do not read the dialog afterwards. Code that touches a widget after
 * a co_await holds it in a QPointer and tests that first, since the user may have left meanwhile.
 * SeccionConCarga rebuilds its single child view from its stored answer or failure after a load,
 * and abrir runs that same load again once a pushed page is done.
 */
#include "pantallas/marketing/piezas_redes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "pantallas/marketing/servidor.h"
#include "tareas.h"
#include "widgets/boton_lineas.h"
#include "widgets/cargador.h"
#include "widgets/imagenes.h"
#include "widgets/pagina.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"
#include "widgets/titulo_dialogo.h"
#include "widgets/dialogo.h"

namespace redes {

Texto* rotulo(const QString& texto, const char* clase, bool traducir)
{
    auto* l = new Texto(texto, nullptr, traducir);
    l->setWordWrap(true);
    if (clase)
        ponerClase(l, clase);
    return l;
}

QPushButton* boton(const QString& nombre, const QString& texto, const QString& icono, const char* clase)
{
    auto* b = new BotonEnLineas(t(texto));
    b->setObjectName(nombre);
    if (!icono.isEmpty())
        b->setIcon(iconoBoton(icono, clase));
    if (clase)
        ponerClase(b, clase);
    return b;
}

QWidget* fila(const QString& icono, const QString& titulo, const QString& subtitulo, bool traducir, QWidget* alFinal,
              std::optional<QColor> colorIcono)
{
    auto* w = new QWidget;
    auto* capas = new QHBoxLayout(w);
    capas->setContentsMargins(0, 4, 0, 4);
    capas->setSpacing(12);
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 24,
                                        [colorIcono](const QWidget* v) {
                                            return colorIcono ? colorNombrado(esOscuro(v), *colorIcono, 3.0) : v->palette().color(QPalette::Text);
                                        }),
                         0, Qt::AlignTop);
    QLabel* abajo = subtitulo.isEmpty() ? nullptr : rotulo(subtitulo, "secundarioMedio", traducir);
    capas->addLayout(columnaTitulo(rotulo(titulo, "tituloFila", traducir), abajo), 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return w;
}

DialogoRedes::DialogoRedes(QWidget* contexto, const QString& nombre, const QString& titulo, const QString& aceptar)
    : QDialog(contexto)
{
    setObjectName(nombre);
    setWindowTitle(t(titulo));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* capas = new QVBoxLayout(this);
    QLabel* cabeza = tituloDialogo(titulo, this);
    titulo_ = cabeza;
    capas->addWidget(cabeza);
    // Sits between the title and the buttons, so fields added later through cuerpo() land above
    // the buttons.
    cuerpo_ = new QVBoxLayout;
    capas->addLayout(cuerpo_);
    capas->addWidget(botonesDialogo(this, {.si = aceptar}).caja);
}

QCoro::Task<bool> aceptado(QDialog* dialogo)
{
    QCoro::Task<int> espera = esperarDialogo(dialogo);
    const int r = co_await espera;
    co_return r == QDialog::Accepted;
}

QCoro::Task<std::optional<qint64>> elegirOpcion(QWidget* contexto, QString titulo, QList<QPair<QString, qint64>> opciones)
{
    auto* d = new QDialog(contexto);
    d->setObjectName(QStringLiteral("elegir-opcion"));
    d->setWindowTitle(t(titulo));
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* capas = new QVBoxLayout(d);
    capas->addWidget(tituloDialogo(titulo, d));
    // Shared by the click handlers and this coroutine, so the choice outlives the dialog, which is
    // deleted on close. Clicking the option with value 7 stores 7 and accepts; the coroutine then
    // returns 7. Any other ending gives nullopt.
    auto elegido = std::make_shared<std::optional<qint64>>();
    for (const auto& [texto, valor] : opciones) {
        auto* b = boton(QStringLiteral("opcion-") + QString::number(valor), {}, {}, "texto");
        // boton() runs its text through t(), so the option's text is set afterwards to show as
        // given.
        b->setText(texto);
        const qint64 v = valor;
        QObject::connect(b, &QPushButton::clicked, d, [d, elegido, v] {
            *elegido = v;
            d->accept();
        });
        capas->addWidget(b);
    }
    QCoro::Task<int> espera = esperarDialogo(d);
    const int r = co_await espera;
    if (r != QDialog::Accepted)
        co_return std::nullopt;
    co_return *elegido;
}

} // namespace redes

namespace redes {

void avisarHecho(const QWidget* contexto, const Json& respuesta, const QString& porDefecto)
{
    // The server's message goes in as the argument of a bare {} pattern, whereas porDefecto is
    // itself the pattern.
    const QString mensaje = json::texto(respuesta, "message");
    if (mensaje.isEmpty())
        avisar(contexto, porDefecto);
    else
        avisar(contexto, QStringLiteral("{}"), {mensaje});
}

QFrame* tarjeta(const QString& nombre)
{
    // This local hides the translation function t() for the rest of the body.
    auto* t = new QFrame;
    t->setObjectName(nombre);
    ponerClase(t, "tarjeta");
    auto* capas = new QVBoxLayout(t);
    capas->setContentsMargins(16, 12, 16, 12);
    capas->setSpacing(4);
    return t;
}

} // namespace redes

namespace redes {

QCoro::Task<> guardarYCerrar(Pagina* pagina, QCoro::Task<Json> envio, QString porDefecto)
{
    QPointer<Pagina> vivo(pagina);
    auto intento = intentar(pagina, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // With no answer, or with the page gone, nothing is announced or closed, so the form keeps
    // what was typed.
    if (!r || !montada(vivo))
        co_return;
    // The notice uses the page as its context, so it has to come before cerrar.
    avisarHecho(vivo, *r, porDefecto);
    vivo->cerrar(true);
}

QCoro::Task<Json> pedirEstado(QPointer<Api> api, qint64 servicio)
{
    // Thrown inside a coroutine, this reaches the caller at its co_await, just as a failed request
    // would.
    if (!api)
        throw std::runtime_error("Sin sesión"); // sin traducir
    auto carga = marketing::redes(*api, servicio);
    co_return co_await carga;
}

Cargador* cargadorEstado(Pagina* pagina, Api* api, qint64 servicio, std::function<QWidget*(const Json&)> construir)
{
    auto* capas = new QVBoxLayout(pagina->contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    QPointer<Api> a(api);
    // The request may run long after this call, so it holds a QPointer: with the Api destroyed,
    // pedirEstado throws instead of following a dangling pointer.
    auto* c = new Cargador([a, servicio] { return pedirEstado(a, servicio); },
                           [construir](Cargador*, const Json& datos) { return construir(datos); }, pagina->contenido());
    capas->addWidget(c);
    return c;
}

void ponerImagen(QLabel* etiqueta, const QString& url, QSize caja)
{
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine frame,
    // while captures would die with the temporary closure at the first suspension.
    lanzar([](QPointer<QLabel> l, QString u, QSize tam) -> QCoro::Task<> {
        const qreal dpr = l ? l->devicePixelRatioF() : 1.0;
        const QSize px(qRound(tam.width() * dpr), qRound(tam.height() * dpr));
        auto carga = imagenes::cargar(u, px.width());
        const QImage img = co_await carga;
        if (!l || img.isNull())
            co_return;
        QImage r = img.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Keeps the centre. A 200 x 100 box at ratio 2 needs 400 x 200 pixels; a 400 x 300 picture
        // stays that size and loses 50 rows above and below.
        r = r.copy((r.width() - px.width()) / 2, (r.height() - px.height()) / 2, px.width(), px.height());
        QPixmap mapa = QPixmap::fromImage(r);
        mapa.setDevicePixelRatio(dpr);
        l->setPixmap(mapa);
    }(QPointer<QLabel>(etiqueta), url, caja));
}

void limitarTexto(QPlainTextEdit* campo, int maximo)
{
    QObject::connect(campo, &QPlainTextEdit::textChanged, campo, [campo, maximo] {
        if (campo->toPlainText().size() > maximo) {
            // setPlainText emits textChanged again, but the text is then exactly maximo long, so
            // the nested call does nothing. It also sends the cursor to the start, hence the move
            // to the end.
            campo->setPlainText(campo->toPlainText().left(maximo));
            campo->moveCursor(QTextCursor::End);
        }
    });
}

} // namespace redes

#include "widgets/rueda.h"

SeccionConCarga::SeccionConCarga(const QString& nombre, Pedido pedido, QWidget* padre) : QWidget(padre), pedido_(std::move(pedido))
{
    setObjectName(nombre);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    // Both datos_ and fallo_ are empty here, so only the spinner branch runs. The pure virtual
    // vista and vistaFallo must not be called from this constructor. Loading starts only with
    // cargar().
    construir();
}

QCoro::Task<> SeccionConCarga::cargar()
{
    QPointer<SeccionConCarga> vivo(this);
    // Numbers the load so that only the newest one counts: if load 2 starts while load 1 is
    // waiting, load 1 finds vez_ at 2 and leaves without storing or emitting. vivo is tested first
    // because vez_ is a member.
    const int vez = ++vez_;
    try {
        auto carga = pedido_();
        Json r = co_await carga;
        if (!vivo || vez != vez_)
            co_return;
        datos_ = std::move(r);
        fallo_ = nullptr;
    } catch (...) {
        if (!vivo || vez != vez_)
            co_return;
        // datos_ is left alone, so after a failed reload construir still finds the last good
        // answer, which it prefers to the failure.
        fallo_ = std::current_exception();
    }
    construir();
    Q_EMIT cargado();
}

void SeccionConCarga::construir()
{
    QWidget* nueva = nullptr;
    if (datos_) {
        nueva = vista(*datos_);
    } else if (fallo_) {
        nueva = vistaFallo(mensajeDe(fallo_));
    } else {
        nueva = new QWidget;
        auto* capas = new QVBoxLayout(nueva);
        capas->setContentsMargins(24, 24, 24, 24);
        capas->addWidget(new Rueda, 0, Qt::AlignCenter);
    }
    if (vista_) {
        layout()->removeWidget(vista_);
        vista_->hide();
        // Deletion waits for the event loop, as the rebuild may have been set off by a signal from
        // a widget inside the old view.
        vista_->deleteLater();
    }
    vista_ = nueva;
    layout()->addWidget(nueva);
    // Shown now rather than on the layout's next turn, so the old view never leaves a blank frame.
    nueva->show();
}

void SeccionConCarga::abrir(Pagina* pagina)
{
    lanzar([](QPointer<SeccionConCarga> vivo, Pagina* p) -> QCoro::Task<> {
        if (!vivo) {
            // ir is not reached in this case, so the page has to be freed here.
            delete p;
            co_return;
        }
        auto ida = ir(vivo, p);
        co_await ida;
        if (!vivo)
            co_return;
        auto recarga = vivo->cargar();
        co_await recarga;
    }(QPointer<SeccionConCarga>(this), pagina));
}
