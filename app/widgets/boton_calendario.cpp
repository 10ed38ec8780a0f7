/*
 * Offers the user's private calendar feed to outside calendars. A click on the button fetches the
 * feed first, and the sheet opens only once it has arrived. Every action on the sheet works from
 * that one record: two open an address from it, one copies an address, and the last asks for a new
 * feed that takes its place. The coroutines look at guarded pointers again after a wait before
 * they touch a widget or the Api.
 */
#include "widgets/boton_calendario.h"
#include "widgets/boton_lineas.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "iconos.h"
#include "idioma.h"
#include "plataforma/portapapeles.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/calendario.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

QCoro::Task<> anadirACalendario(QWidget* pantalla, Api* api)
{
    // Taken before the first wait: the raw parameters may dangle by the time the coroutine
    // resumes, so from then on only these are used.
    QPointer<QWidget> vivo(pantalla);
    QPointer<Api> a(api);
    if (!api)
        co_return;
    Json feed;
    try {
        QCoro::Task<Json> pedida = calendario::leerFeed(*api);
        feed = co_await pedida;
    } catch (...) {
        // A failed fetch ends here without a sheet, and is told only if the screen is still there
        // to show it.
        if (montada(vivo))
            avisar(vivo, std::current_exception());
        co_return;
    }
    if (!montada(vivo) || !a)
        co_return;
    auto* hoja = new Hoja(vivo);
    hoja->setObjectName(QStringLiteral("hoja-calendario"));
    // The content is a child of the sheet and goes with it; the record is moved in, so `feed` is
    // not to be read after this.
    hoja->cuerpo()->addWidget(new HojaCalendario(a, std::move(feed), hoja));
    QCoro::Task<Json> cerrada = hoja->mostrar();
    co_await cerrada;
}

HojaCalendario::HojaCalendario(Api* api, Json feed, QWidget* padre) : QWidget(padre), api_(api), feed_(std::move(feed))
{
    setObjectName(QStringLiteral("calendario-suscripcion"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto* titulo = new Texto(QStringLiteral("Añadir a mi calendario"), this);
    ponerClase(titulo, "tituloMedio");
    col->addWidget(titulo);

    que_ = new Texto(calendario::textoSuscripcion(feed_), this);
    que_->setObjectName(QStringLiteral("que"));
    que_->setWordWrap(true);
    col->addWidget(que_);

    // The one filled action: its icon in the fill's own text colour.
    auto* google = new BotonEnLineas(iconoBoton(QStringLiteral("event"), nullptr), t(QStringLiteral("Google Calendar")), this);
    google->setObjectName(QStringLiteral("google"));
    // The address is read at the click, not captured here, so after cambiar() the same button
    // opens the new one.
    connect(google, &QPushButton::clicked, this, [this] { lanzar(abrirEnlace(this, json::texto(feed_, "google"))); });
    col->addWidget(google);

    auto* movil = new BotonEnLineas(icono(QStringLiteral("phone_iphone"), QPalette::ButtonText),
                                  t(QStringLiteral("Calendario del iPhone o del móvil")), this);
    movil->setObjectName(QStringLiteral("webcal"));
    ponerClase(movil, "contorno");
    connect(movil, &QPushButton::clicked, this, [this] { lanzar(abrirEnlace(this, json::texto(feed_, "webcal"))); });
    col->addWidget(movil);

    auto* copiar = new BotonEnLineas(icono(QStringLiteral("content_copy"), QPalette::ButtonText),
                                   t(QStringLiteral("Copiar el enlace")), this);
    copiar->setObjectName(QStringLiteral("copiar-enlace"));
    ponerClase(copiar, "contorno");
    connect(copiar, &QPushButton::clicked, this, [this] {
        copiarTexto(json::texto(feed_, "url"));
        avisar(this, QStringLiteral("Enlace copiado: pégalo en «Añadir calendario desde URL»."));
    });
    col->addWidget(copiar);

    auto* privado = new Texto(QStringLiteral("Es privado: quien lo tenga ve tu agenda. Si lo has compartido sin querer, cámbialo."), this);
    privado->setFont(fuenteTema(12));
    privado->setWordWrap(true);
    col->addWidget(privado);

    auto* cambiarBoton = new BotonEnLineas(t(QStringLiteral("Cambiar el enlace")), this);
    cambiarBoton->setObjectName(QStringLiteral("cambiar-enlace"));
    ponerClase(cambiarBoton, "texto");
    connect(cambiarBoton, &QPushButton::clicked, this, [this] { lanzar(cambiar()); });
    col->addWidget(cambiarBoton);
}

// The label is the only piece holding text made from the record, so it alone is refreshed, and
// after the move because its text is built from the new feed_.
void HojaCalendario::ponerFeed(Json feed)
{
    feed_ = std::move(feed);
    que_->ponerTexto(calendario::textoSuscripcion(feed_));
}

// Replaces the feed only once a reply is in: a "no", a closed screen or an empty result leaves the
// old record and its label as they were.
QCoro::Task<> HojaCalendario::cambiar()
{
    QPointer<HojaCalendario> vivo(this);
    OpcionesConfirmar op;
    op.si = QStringLiteral("Cambiar");
    QCoro::Task<bool> pregunta = confirmar(this, QStringLiteral("¿Cambiar el enlace?"),
                                           QStringLiteral("El de ahora dejará de funcionar en los calendarios donde lo hayas puesto."),
                                           op);
    const bool si = co_await pregunta;
    // The question can stay open for long, so all is checked again. The widget comes before api_,
    // which is its own member and can't be read once it is gone.
    if (!si || !montada(vivo) || !api_)
        co_return;
    QCoro::Task<Json> envio = calendario::nuevoFeed(*api_);
    QCoro::Task<std::optional<Json>> hecho = intentar(this, std::move(envio));
    const std::optional<Json> respuesta = co_await hecho;
    if (!respuesta || !montada(vivo))
        co_return;
    // `respuesta` is const, so this copies it and the message below still reads the whole reply.
    ponerFeed(*respuesta);
    avisar(this, calendario::mensajeEnlaceCambiado(*respuesta));
}

BotonCalendario::BotonCalendario(Api* api, QWidget* padre) : QToolButton(padre), api_(api)
{
    setObjectName(QStringLiteral("boton-calendario"));
    ponerClase(this, "icono");
    setIcon(icono(QStringLiteral("calendar_month"), QPalette::ButtonText));
    setToolTip(t(QStringLiteral("Añadir a mi calendario")));
    setAccessibleName(t(QStringLiteral("Añadir a mi calendario")));
    // The button hands itself over as the screen: if it goes during the fetch, no sheet opens.
    connect(this, &QToolButton::clicked, this, [this] {
        if (api_)
            lanzar(anadirACalendario(this, api_));
    });
}
