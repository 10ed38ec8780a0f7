/*
 * Builds a page that asks for batches of AI-written posts and shows each post as an editable,
 * shareable card. The page loads its data through a Cargador, whose result goes to construir; the
 * form is made once and kept, while the list of batches is rebuilt on each load. Asking for a
 * batch sends the topic and then reloads, so new posts arrive by the same path as old ones. Inside
 * a card, phrase, style, photo and logo are kept as state, and a change to one goes through
 * redibujar, which hands a whole new template to the view. Coroutines that touch their widget
 * after waiting first check a QPointer to it, since a reload can delete cards while they wait.
 */
#include "pantallas/marketing/publicaciones.h"
#include "contado.h"

#include "plataforma/portapapeles.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/marketing/anuncios_seo.h"
#include "pantallas/marketing/piezas_redes.h"
#include "pantallas/marketing/publicacion_plantilla.h"
#include "pantallas/marketing/servidor_anuncios.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/imagenes.h"
#include "widgets/selectores.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/campo_con_boton.h"

namespace publicaciones {

// Builds the parts first and joins them last, so an empty part leaves no stray blank lines. With "
// Hola " and ["#pan", "#horno"] the result is "Hola", an empty line, then "#pan #horno"; with
// blank text it is just the hashtags.
QString todo(const QString& texto, const Json& etiquetas)
{
    QStringList marcas;
    // Anything but an array counts as no hashtags, a null value included.
    if (etiquetas.is_array())
        for (const Json& e : etiquetas)
            marcas << json::comoTexto(e);
    QStringList partes;
    if (const QString limpio = texto.trimmed(); !limpio.isEmpty())
        partes << limpio;
    if (const QString juntas = marcas.join(QLatin1Char(' ')); !juntas.isEmpty())
        partes << juntas;
    return partes.join(QStringLiteral("\n\n"));
}

// The test is for null, not for emptiness: an empty `imagen` is still used and does not fall back
// to the title.
QString fraseInicial(const Json& publicacion)
{
    if (const Json& imagen = json::en(publicacion, "imagen"); !imagen.is_null())
        return json::comoTexto(imagen);
    return json::texto(publicacion, "titulo");
}

// A missing count reads as 0, so data without `mes` gives 0 < 0 and allows nothing. With `mes` at
// 4, 3 used still allows one more batch and 4 used does not.
bool puedeGenerar(const Json& datos)
{
    const double usadas = json::numero(datos, "usadas").value_or(0);
    const double mes = json::numero(datos, "mes").value_or(0);
    return usadas < mes;
}

} // namespace publicaciones

// The fields are created before the view because its first template reads the phrase from
// `frase_`, and they are added to the layout further down, below the picture. The base address is
// copied here, so later redraws don't need the Api.
PublicacionTarjeta::PublicacionTarjeta(Api* api, Json publicacion, Json marca, QWidget* padre)
    : QFrame(padre), api_(api), publicacion_(std::move(publicacion)), marca_(std::move(marca)), base_(api ? api->base() : QString())
{
    setObjectName(QStringLiteral("publicacion"));
    ponerClase(this, "tarjeta");
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(14, 14, 14, 14);
    capas->setSpacing(8);
    if (const QString titulo = json::texto(publicacion_, "titulo"); !titulo.isEmpty())
        capas->addWidget(redes::rotulo(titulo, "tituloNegrita", false));

    // The starting phrase is cut to the same 90 characters that typing is held to.
    frase_ = new QLineEdit(publicaciones::fraseInicial(publicacion_).left(90));
    frase_->setMaxLength(90);
    frase_->setObjectName(QStringLiteral("publicacion-frase"));
    frase_->setAccessibleName(t(QStringLiteral("Frase de la imagen")));
    texto_ = new QPlainTextEdit(json::texto(publicacion_, "texto"));
    texto_->setObjectName(QStringLiteral("publicacion-texto"));
    texto_->setAccessibleName(t(QStringLiteral("Texto")));
    texto_->setTabChangesFocus(true);
    medirLineas(texto_, 3, 10, true);

    // Photo and logo are left out here and default to null images; they come in later through
    // redibujar.
    vista_ = new VistaPublicacion(PlantillaPublicacion(frase_->text(), marca_, base_, estilo_));
    vista_->setObjectName(QStringLiteral("publicacion-imagen"));
    vista_->setAccessibleName(t(QStringLiteral("Imagen de la publicación")));
    capas->addWidget(vista_, 0, Qt::AlignHCenter);

    // The styles and the photo in one centred row that wraps in their order.
    estilos_ = new FilaChips(nullptr, true);
    estilos_->setObjectName(QStringLiteral("publicacion-estilos"));
    // The labels count from 1 but the values from 0: "Estilo 2" carries "1", which becomes
    // `estilo_` 1 in the handler below.
    estilos_->ponerOpciones({{t(QStringLiteral("Estilo {}"), {QStringLiteral("1")}), QStringLiteral("0")},
                             {t(QStringLiteral("Estilo {}"), {QStringLiteral("2")}), QStringLiteral("1")},
                             {t(QStringLiteral("Estilo {}"), {QStringLiteral("3")}), QStringLiteral("2")}});
    // Marked before the handler is connected, so this first choice causes no redraw; it must agree
    // with the initial `estilo_` of 0.
    estilos_->ponerElegido(QStringLiteral("0"));
    connect(estilos_, &FilaChips::elegido, this, [this](const QString& v) {
        estilo_ = v.toInt();
        redibujar();
    });
    foto_boton_ = new QPushButton(icono(QStringLiteral("add_a_photo"), QPalette::ButtonText), t(QStringLiteral("Poner una foto")));
    foto_boton_->setObjectName(QStringLiteral("publicacion-foto"));
    ponerClase(foto_boton_, "chip");
    connect(foto_boton_, &QPushButton::clicked, this, [this] {
        // One button does both jobs, and `foto_` alone decides which: null means pick a photo,
        // otherwise remove it. The label has to change wherever `foto_` does, here and in
        // ponerFoto.
        if (foto_.isNull()) {
            lanzar(ponerFoto());
        } else {
            foto_ = QImage();
            foto_boton_->setText(t(QStringLiteral("Poner una foto")));
            redibujar();
        }
    });
    estilos_->anadirDetras(foto_boton_);
    capas->addWidget(estilos_);

    auto* rotuloFrase = new Texto(QStringLiteral("Frase de la imagen"));
    ponerClase(rotuloFrase, "pequeno");
    capas->addWidget(rotuloFrase);
    capas->addWidget(frase_);
    ponerEtiqueta(frase_, rotuloFrase);
    // Each edit of the phrase redraws the picture. The post's text has no such connection because
    // it isn't part of the template.
    connect(frase_, &QLineEdit::textChanged, this, [this] { redibujar(); });
    auto* rotuloTexto = new Texto(QStringLiteral("Texto"));
    ponerClase(rotuloTexto, "pequeno");
    capas->addWidget(rotuloTexto);
    capas->addWidget(texto_);
    ponerEtiqueta(texto_, rotuloTexto);
    QStringList marcas;
    for (const Json& e : json::lista(publicacion_, "etiquetas"))
        marcas << json::comoTexto(e);
    if (!marcas.isEmpty())
        capas->addWidget(redes::rotulo(marcas.join(QLatin1Char(' ')), "pequeno", false));
    if (const QString cuando = json::texto(publicacion_, "cuando"); !cuando.isEmpty())
        capas->addWidget(redes::rotulo(t(QStringLiteral("Buen momento: {}"), {cuando}), "pequeno", false));

    // Two equal buttons, whatever their words.
    auto* botones = new DisposicionFilaIgual;
    // The local `compartir` hides the method of the same name, hence the explicit `this->` in the
    // call.
    auto* compartir = new BotonEspera(QStringLiteral("Compartir"), [this] { return this->compartir(); }, {.icono = QStringLiteral("share")});
    compartir->setObjectName(QStringLiteral("publicacion-compartir"));
    auto* copiar = redes::boton(QStringLiteral("publicacion-copiar"), QStringLiteral("Copiar el texto"), QStringLiteral("content_copy"), "contorno");
    // The text is put together at the click, so it includes what has been edited on the card.
    connect(copiar, &QPushButton::clicked, this, [this] {
        Portapapeles::actual().copiar(todo());
        avisar(this, QStringLiteral("Texto copiado."));
    });
    botones->addWidget(compartir);
    botones->addWidget(copiar);
    capas->addLayout(botones);

    // Started last, once the fields and the view exist, because the redraw at its end reads both.
    if (const std::optional<QString> logo = publicaciones::direccionLogo(marca_, base_))
        lanzar(cargarLogo(*logo));
}

// The text comes from the field as edited, the hashtags from the post as received, since the card
// has no field for them.
QString PublicacionTarjeta::todo() const { return publicaciones::todo(texto_->toPlainText(), json::en(publicacion_, "etiquetas")); }

QByteArray PublicacionTarjeta::imagen() const { return vista_->png(); }

// Builds the template from the card's full state each time, so no caller has to know what else is
// set. Passing the images by value is cheap: QImage shares its pixels between copies.
void PublicacionTarjeta::redibujar()
{
    vista_->ponerPlantilla(PlantillaPublicacion(frase_->text(), marca_, base_, estilo_, foto_, logo_));
}

QCoro::Task<> PublicacionTarjeta::cargarLogo(QString url)
{
    QPointer<PublicacionTarjeta> vivo(this);
    // Decoded once, large enough for the 1080-pixel picture; a logo that fails leaves the box empty.
    auto carga = imagenes::cargar(url, 160);
    QImage logo = co_await carga;
    // The card may have been deleted during the wait, so `vivo` is tested before any member is
    // touched.
    if (!vivo || logo.isNull())
        co_return;
    logo_ = std::move(logo);
    redibujar();
}

// Runs in two stages, choosing and decoding, and changes the card only when both succeed. Leaving
// without a choice ends quietly; bytes that don't decode as an image give a notice.
QCoro::Task<> PublicacionTarjeta::ponerFoto()
{
    QPointer<PublicacionTarjeta> vivo(this);
    auto eleccion = anuncios::elegirFoto(this, api_);
    const std::optional<Adjunto> elegida = co_await eleccion;
    // `vivo` comes first here too: the user can take any length of time to choose, and the card
    // may be gone by then.
    if (!vivo || !elegida)
        co_return;
    // Decoded once; every drawing scales from this image.
    QImage foto = QImage::fromData(elegida->bytes);
    if (foto.isNull()) {
        avisar(this, QStringLiteral("No se ha podido abrir."));
        co_return;
    }
    foto_ = std::move(foto);
    foto_boton_->setText(t(QStringLiteral("Quitar la foto")));
    redibujar();
}

QCoro::Task<> PublicacionTarjeta::hacerCompartir()
{
    QPointer<PublicacionTarjeta> vivo(this);
    const QString texto = todo();
    // Copied before the share starts, so the text is on the clipboard even if sharing fails. The
    // message in compartir relies on this order.
    Portapapeles::actual().copiar(texto);
    const QByteArray png = imagen();
    if (!api_)
        co_return;
    auto reparto = api_->dispositivo()->compartirArchivo(QStringLiteral("publicacion.png"), png, texto);
    co_await reparto;
}

QCoro::Task<> PublicacionTarjeta::compartir()
{
    // The message tells the user the text is already copied, which holds because hacerCompartir
    // copies it as its first step.
    auto intento = intentar(this, hacerCompartir(), QStringLiteral("El texto está copiado: pégalo en la publicación si hace falta."));
    co_await intento;
}

PublicacionesPagina::PublicacionesPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre)
    : Pagina(QStringLiteral("Publicaciones listas"), padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("PublicacionesPagina"));
    // The loader gets two functions: one fetches the data, the other turns it into widgets. The
    // first holds the Api through a QPointer, which reads null once the Api is destroyed, and has
    // its own copy of the account.
    cargador_ = new Cargador([a = QPointer<Api>(api), cuenta] { return anuncios::conSesion(a, [cuenta](Api& s) { return anuncios::publicaciones(s, cuenta); }); },
                             [this](Cargador*, const Json& d) { return construir(d); });
    ponerContenido(cargador_);
}

// Makes the parts that outlive a reload and stores the pointers construir and generar use later.
// Nothing here depends on loaded data; construir fills in the usage line, the button's action and
// the batches.
QWidget* PublicacionesPagina::crearCuerpo()
{
    auto* lista = new Lista;
    lista->setObjectName(QStringLiteral("publicaciones-lista"));
    lista->columna()->setSpacing(10);
    lista->anadir(redes::rotulo(QStringLiteral("Dime de qué quieres hablar (o déjalo en blanco) y te preparo tres publicaciones para tus redes.")));
    auto* rotulo = new Texto(QStringLiteral("Tema (opcional)"));
    ponerClase(rotulo, "etiquetaMedia");
    lista->anadir(rotulo);
    tema_ = new QPlainTextEdit;
    tema_->setObjectName(QStringLiteral("publicaciones-tema"));
    ponerEtiqueta(tema_, rotulo);
    tema_->setPlaceholderText(t(QStringLiteral("Por ejemplo: el menú de los viernes")));
    tema_->setTabChangesFocus(true);
    medirLineas(tema_, 1, 3, true);
    redes::limitarTexto(tema_, 300);
    // The dictation button sits inside the field's border, at its end.
    QFrame* campo = campoConBoton(tema_, api_ ? new BotonDictar(api_->dispositivo(), tema_) : nullptr);
    campo->setObjectName(QStringLiteral("publicaciones-campo-tema"));
    lista->anadir(campo);
    auto* contador = new Literal(QStringLiteral("0/300"));
    ponerClase(contador, "pequeno");
    // The size is counted in UTF-16 units, so an emoji outside the basic plane adds 2. With the
    // counter as context, the connection ends when the counter is destroyed.
    connect(tema_, &QPlainTextEdit::textChanged, contador, [this, contador] {
        contador->setText(QString::number(tema_->toPlainText().size()) + QStringLiteral("/300"));
    });
    lista->anadir(contador);
    lista->columna()->setAlignment(contador, Qt::AlignRight);
    generar_ = new BotonEspera(QStringLiteral("Preparar 3 publicaciones"), [this] { return generar(); },
                               {.textoEspera = QStringLiteral("Escribiendo… puede tardar un minuto"), .icono = QStringLiteral("auto_awesome")});
    generar_->setObjectName(QStringLiteral("publicaciones-generar"));
    lista->anadir(generar_);
    uso_ = new Texto;
    uso_->setObjectName(QStringLiteral("publicaciones-uso"));
    uso_->setWordWrap(true);
    ponerClase(uso_, "pequeno");
    lista->anadir(uso_);
    tandas_ = new QWidget;
    lista->anadir(tandas_);
    lista->columna()->addStretch(1);
    return lista;
}

// Runs on every load and returns the same body each time, so a topic being typed survives a
// reload. The cards don't: they are made anew from the data, and edits, styles and photos in the
// old ones are lost.
QWidget* PublicacionesPagina::construir(const Json& d)
{
    if (!cuerpo_)
        cuerpo_ = static_cast<Lista*>(crearCuerpo());
    // Without batches left this month the button has no action.
    if (publicaciones::puedeGenerar(d))
        generar_->ponerAccion([this] { return generar(); });
    else
        generar_->ponerAccion({});
    // Anything that isn't a number, a missing key included, shows as "0".
    auto numero = [&d](std::string_view k) {
        const Json& v = json::en(d, k);
        return v.is_number() ? json::comoTexto(v) : QStringLiteral("0");
    };
    // The noun follows the monthly total, not the batches used: "1 de 1 tanda", but "1 de 4
    // tandas".
    uso_->ponerTexto(esUno(numero("mes")) ? QStringLiteral("{} de {} tanda este mes. Revisa siempre el texto antes de publicarlo.")
                                          : QStringLiteral("{} de {} tandas este mes. Revisa siempre el texto antes de publicarlo."),
                     {numero("usadas"), numero("mes")});

    auto* nuevas = new QWidget;
    auto* capas = new QVBoxLayout(nuevas);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(10);
    const Json& tandas = json::lista(d, "tandas");
    if (tandas.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Aún no has preparado ninguna."), QStringLiteral("campaign"));
        vacio->setObjectName(QStringLiteral("publicaciones-vacio"));
        capas->addWidget(vacio);
    }
    // One brand for the whole page; each card keeps its own copy.
    const Json& marca = json::mapa(d, "marca");
    for (const Json& tanda : tandas) {
        QString cabecera = haceCuanto(json::textoSi(tanda, "fecha"));
        if (const Json& tema = json::en(tanda, "tema"); !tema.is_null())
            cabecera += QStringLiteral(" · ") + json::comoTexto(tema);
        auto* titulo = redes::rotulo(cabecera, "tituloMedio", false);
        titulo->setObjectName(QStringLiteral("publicaciones-tanda"));
        capas->addWidget(titulo);
        for (const Json& p : json::lista(tanda, "publicaciones"))
            capas->addWidget(new PublicacionTarjeta(api_, p, marca));
    }
    // The old list leaves the layout before it is deleted, and `tandas_` then points to the new
    // one, so the next load replaces the right widget. Deleting the old list takes its cards
    // along, which turns the `vivo` pointers of their pending coroutines null.
    cuerpo_->columna()->replaceWidget(tandas_, nuevas);
    tandas_->deleteLater();
    tandas_ = nuevas;
    return cuerpo_;
}

QCoro::Task<> PublicacionesPagina::generar()
{
    QPointer<PublicacionesPagina> vivo(this);
    if (!api_)
        co_return;
    auto envio = anuncios::generar(*api_, tema_->toPlainText().trimmed(), cuenta_);
    auto intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // No result means the request failed; returning here keeps the typed topic so it can be sent
    // again.
    if (!vivo || !r)
        co_return;
    tema_->clear();
    // The new posts are not taken from `r`: the reload brings them along with the updated usage
    // count.
    auto recarga = cargador_->recargar();
    co_await recarga;
}

namespace {
// A constant at namespace scope, built as the program starts, which ties the page's name to the
// function that creates it. The account comes from the opening arguments.
const RegistroPagina registroPublicaciones(QStringLiteral("PublicacionesPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new PublicacionesPagina(api, json::entero(args, "cuenta"));
});
} // namespace
