/*
 * Shows the data processing contract and the privacy text for the client's web, and lets the
 * client accept the one and copy, share or request publication of the other. A `Cargador` fetches
 * the JSON through `cargarProteccion` and hands it to `construir`, which builds the page from that
 * answer alone, plus the remembered state of the tick. Accepting reloads the `Cargador`, so the
 * accepted card comes from fresh data and not from a local change. Publishing and sharing leave
 * the page as it is.
 */
#include "pantallas/peticion/proteccion.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/peticion/peticion_piezas.h"
#include "plataforma/portapapeles.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/casilla_lineas.h"
#include "widgets/comunes.h"
#include "widgets/texto.h"

namespace {

// The QPointer is copied into the coroutine, so an `Api` destroyed before the load starts shows up
// as null. It is turned into an `ApiError`, which reaches the caller the same way as a failed
// request.
QCoro::Task<Json> cargarProteccion(QPointer<Api> api)
{
    if (!api)
        throw ApiError(Api::mensajeDe(Json::object(), 0), 0);
    auto carga = api->get(QStringLiteral("/proteccion-datos"));
    co_return co_await carga;
}



} // namespace

ProteccionPagina::ProteccionPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Protección de datos"), padre), api_(api)
{
    setObjectName(QStringLiteral("ProteccionPagina"));
    // The loader can run this function again long after the constructor, so it captures a QPointer
    // and not the raw `api`, which would not tell when the object is gone.
    QPointer<Api> a(api);
    cargador_ = new Cargador([a] { return cargarProteccion(a); }, [this](Cargador*, const Json& datos) { return construir(datos); });
    ponerContenido(cargador_);
}

// Runs on the first load and again on a reload, building a new tree of widgets every time. `d` is
// only borrowed: whatever a button needs later has to be copied out of it before returning.
QWidget* ProteccionPagina::construir(const Json& d)
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("proteccion"));
    lista->anadir(piezas_peticion::parrafo(new Texto(QStringLiteral(
        "Cuando cuidamos tu web, tus formularios, tus pedidos o tu app, tratamos datos de tus clientes por tu cuenta. La ley pide un "
        "contrato que lo diga y que tu web tenga su texto de privacidad. Aquí tienes los dos."))));
    lista->anadir(new Titulo(QStringLiteral("Contrato de encargo del tratamiento")));

    // Being an object is what marks the contract as accepted. The same test decides two things:
    // the green card here and, further down, whether the acceptance form is left out, so the two
    // never appear together.
    const Json& aceptado = json::en(d, "aceptado");
    if (aceptado.is_object()) {
        QFrame* c = piezas_peticion::tarjeta(QStringLiteral("proteccion-aceptado"));
        c->setAutoFillBackground(true);
        ponerTintada(c, QColor(Colores::verde));
        auto* fila = new QHBoxLayout;
        fila->setSpacing(12);
        const QColor verde(Colores::verde);
        fila->addWidget(new IconoVista(QStringLiteral("verified_user"), 28, [verde](const QWidget* w) { return tinta(w, verde); }), 0,
                        Qt::AlignTop);
        auto* columna = new QVBoxLayout;
        auto* titulo = new Texto(QStringLiteral("Aceptado"));
        ponerClase(titulo, "etiquetaMedia");
        columna->addWidget(titulo);
        auto* linea = new Texto;
        linea->setObjectName(QStringLiteral("aceptado-linea"));
        const QString fecha = fechaLarga(json::texto(aceptado, "fecha"));
        // The name is optional in the answer, and the sentence without it is a separate text, so
        // no gap is left where the name would go.
        if (const std::optional<QString> nombre = json::textoSi(aceptado, "nombre"))
            linea->ponerTexto(QStringLiteral("El {} por {}. Tienes la copia en tu correo."), {fecha, *nombre});
        else
            linea->ponerTexto(QStringLiteral("El {}. Tienes la copia en tu correo."), {fecha});
        columna->addWidget(piezas_peticion::parrafo(linea));
        fila->addLayout(columna, 1);
        // The cast relies on `tarjeta` giving its card a column layout. If that layout changed
        // type, this line and the spacing added to the contract would be undefined behaviour.
        static_cast<QVBoxLayout*>(c->layout())->addLayout(fila);
        lista->anadir(c);
    }

    QFrame* contrato = piezas_peticion::tarjeta(QStringLiteral("proteccion-contrato"));
    // Sections keep the order of the answer: a bold title, its paragraphs and then 8 pixels of
    // air. With no sections the card is still added, empty.
    for (const Json& s : json::lista(d, "secciones")) {
        auto* titulo = piezas_peticion::parrafo(new Texto(json::texto(s, "titulo")));
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        contrato->layout()->addWidget(titulo);
        for (const Json& parrafo : json::lista(s, "parrafos"))
            contrato->layout()->addWidget(piezas_peticion::parrafo(new Texto(json::comoTexto(parrafo))));
        static_cast<QVBoxLayout*>(contrato->layout())->addSpacing(8);
    }
    lista->anadir(contrato);

    // Three outcomes for a contract not yet accepted: not available, nothing is added; available
    // and this user may accept, the tick and the button; available but not for this user, a line
    // saying that the account holder has to do it.
    if (!aceptado.is_object() && json::verdad(d, "disponible")) {
        if (json::verdad(d, "puede_aceptar")) {
            auto* tick = new CasillaEnLineas(t(QStringLiteral("He leído el contrato y lo acepto en nombre de mi negocio.")));
            tick->setObjectName(QStringLiteral("proteccion-tick"));
            // `marcado_` belongs to the page and not to the box, so a tick already given survives
            // a rebuild.
            tick->setChecked(marcado_);
            auto* boton = new BotonEspera(QStringLiteral("Aceptar el contrato"), [this] { return aceptar(); });
            boton->setObjectName(QStringLiteral("proteccion-aceptar"));
            // The box was set before `toggled` is connected, so the button hears nothing of its
            // first state and has to be given it here.
            boton->setEnabled(marcado_);
            // The button is the context of the connection, so the connection ends with it and the
            // captured pointer is not used after its deletion.
            connect(tick, &QCheckBox::toggled, boton, [this, boton](bool si) {
                marcado_ = si;
                boton->setEnabled(si);
            });
            lista->anadir(tick);
            lista->anadir(boton);
        } else {
            auto* titular = piezas_peticion::parrafo(new Texto(QStringLiteral("Lo tiene que aceptar la persona titular de la cuenta.")), "pequeno");
            titular->setObjectName(QStringLiteral("proteccion-titular"));
            lista->anadir(titular);
        }
    }

    lista->anadir(new Titulo(QStringLiteral("Texto de privacidad para tu web")));
    const Json& privacidad = json::mapa(d, "privacidad");
    auto* preparado = new Texto;
    preparado->setObjectName(QStringLiteral("privacidad-preparado"));
    if (const std::optional<QString> dominio = json::textoSi(privacidad, "dominio"))
        preparado->ponerTexto(QStringLiteral("Lo hemos preparado con tus datos para {}. Revísalo antes de publicarlo."), {*dominio});
    else
        preparado->ponerTexto(QStringLiteral("Lo hemos preparado con tus datos. Revísalo antes de publicarlo."));
    lista->anadir(piezas_peticion::parrafo(preparado));
    // The warning hangs on `completo` alone. The text is shown either way, with its brackets where
    // data is missing, and can still be copied, shared or sent for publication.
    if (!json::verdad(privacidad, "completo")) {
        auto* falta = piezas_peticion::parrafo(
            new Texto(QStringLiteral("Faltan datos (lo que va entre corchetes): complétalos en «Mi cuenta» → Datos de facturación.")));
        falta->setObjectName(QStringLiteral("privacidad-faltan"));
        ponerTinta(falta, QColor(Colores::ambar));
        lista->anadir(falta);
    }
    // An own copy of the text, captured by value in the copy and share handlers, because the JSON
    // it comes from may be gone when they are pressed.
    const QString texto = json::texto(privacidad, "texto");
    QFrame* tarjetaTexto = piezas_peticion::tarjeta(QStringLiteral("privacidad-tarjeta"));
    auto* cuerpo = piezas_peticion::parrafo(new Literal(texto));
    cuerpo->setObjectName(QStringLiteral("privacidad-texto"));
    // Lets the reader select just a part of the text, with the mouse or the keyboard; the copy
    // button takes the whole of it.
    cuerpo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tarjetaTexto->layout()->addWidget(cuerpo);
    lista->anadir(tarjetaTexto);

    auto* botones = new QWidget;
    auto* fila = new DisposicionFluida(botones, 8);
    auto* copiar = new QPushButton(icono(QStringLiteral("content_copy"), rolIconoBoton("contorno")), t(QStringLiteral("Copiar")));
    copiar->setObjectName(QStringLiteral("privacidad-copiar"));
    ponerClase(copiar, "contorno");
    connect(copiar, &QPushButton::clicked, this, [this, texto] {
        Portapapeles::actual().copiar(texto);
        if (montada(this))
            avisar(this, QStringLiteral("Copiado."));
    });
    auto* compartirB = new QPushButton(icono(QStringLiteral("share"), rolIconoBoton("contorno")), t(QStringLiteral("Compartir")));
    compartirB->setObjectName(QStringLiteral("privacidad-compartir"));
    ponerClase(compartirB, "contorno");
    connect(compartirB, &QPushButton::clicked, this, [this, texto] { lanzar(compartir(texto)); });
    OpcionesBotonEspera op;
    op.tonal = true;
    auto* publicarB = new BotonEspera(QStringLiteral("Pedir que lo publiquemos"), [this] { return publicar(); }, op);
    publicarB->setObjectName(QStringLiteral("privacidad-publicar"));
    fila->addWidget(copiar);
    fila->addWidget(compartirB);
    fila->addWidget(publicarB);
    lista->anadir(botones);
    return lista;
}

// The reload is what changes the page: with `aceptado` now in the answer, `construir` shows the
// green card and leaves the form out. `marcado_` stays true, which has no effect once the form is
// not built.
QCoro::Task<> ProteccionPagina::aceptar()
{
    QPointer<ProteccionPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = api_->post(QStringLiteral("/proteccion-datos/aceptar"));
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Aceptado. Te hemos mandado una copia por correo."));
    const std::optional<Json> r = co_await hecho;
    // Without a result the page stays as it was, with the tick in place for another try. `vivo`
    // goes before `montada(this)`, because `this` must not be used once the page is gone.
    if (!r || !vivo || !montada(this))
        co_return;
    auto recarga = cargador_->recargar();
    co_await recarga;
}

// Needs no QPointer to the page because nothing of it is touched after the wait. A reload would
// add nothing either, since `construir` shows no state for this request.
QCoro::Task<> ProteccionPagina::publicar()
{
    if (!api_)
        co_return;
    auto envio = api_->post(QStringLiteral("/proteccion-datos/publicar"));
    auto hecho = intentar(this, std::move(envio), QStringLiteral("Pedido: lo publicamos en tu web y te avisamos."));
    co_await hecho;
}

QCoro::Task<> ProteccionPagina::compartir(QString texto)
{
    if (!api_)
        co_return;
    // The shared pointer lives in the coroutine, so the device object lasts until the sharing ends
    // even if the page or the `Api` goes away first.
    std::shared_ptr<Dispositivo> d = api_->dispositivo();
    QPointer<ProteccionPagina> vivo(this);
    try {
        auto envio = d->compartirTexto(texto, QStringLiteral("Política de privacidad"));
        co_await envio;
    } catch (...) {
        // A failure is told only while the page is still there to show it; otherwise it is
        // dropped, as nothing waits for this coroutine.
        if (vivo && montada(this))
            avisar(this, std::current_exception());
    }
}

namespace {
// Constructed during static initialisation, tying the page's name to a function that creates it.
// The name matches the object name set in the constructor, and the two JSON arguments are ignored
// because this page takes no parameters.
const RegistroPagina registroProteccion(QStringLiteral("ProteccionPagina"),
                                        [](Api* api, const Json&, const Json&) -> Pagina* { return new ProteccionPagina(api); });
} // namespace
