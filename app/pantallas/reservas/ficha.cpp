/*
 * Fetches the business's digital card record and turns it into a preview, a page that publishes
 * and shares the card, and a form that edits its texts and colour. The page gives a Cargador a
 * fetch and a builder, and the builder lays out the widgets from one record. A successful publish
 * or logo upload, or the return from a page opened here, fetches again instead of patching widgets
 * in place. The coroutines hold a QPointer to their widget and test it after each wait, because
 * the user may have left meanwhile. The editor matches colours as upper-case text, so the stored
 * colour is raised to upper case before the swatches are made.
 */
#include "pantallas/reservas/ficha.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "adjuntos.h"
#include "api.h"
#include "ayudas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/reservas/piezas.h"
#include "pantallas/reservas/servidor.h"
#include "tareas.h"
#include "validar.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/botones.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/imagenes.h"
#include "widgets/interruptor.h"
#include "widgets/qr.h"
#include "widgets/qr_sesion.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/campo_mensaje.h"
#include "widgets/campo_con_boton.h"

// The match covers the whole text, so a short form such as "#FFF" or one with alpha digits gets
// the fallback colour.
QColor colorDe(const std::optional<QString>& texto)
{
    // Static, so the pattern is compiled once: each swatch calls this on every paint.
    static const QRegularExpression patron(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    if (texto) {
        const QRegularExpressionMatch m = patron.match(*texto);
        // "#0F766E" captures "0F766E", which reads in base 16 as 0x0F766E and becomes the opaque
        // 0xFF0F766E.
        if (m.hasMatch())
            return QColor::fromRgb(m.captured(1).toUInt(nullptr, 16) | 0xFF000000u);
    }
    // This constructor ignores the alpha byte, so a value without 0xFF in front is still opaque.
    return QColor(0x3871FA);
}

namespace reservas {

// Without an account the address carries no query. With account 7 it ends in "?cuenta=7".
QCoro::Task<Json> cargarFicha(Api& api, std::optional<qint64> cuenta)
{
    const QString ruta = QStringLiteral("/negocio/ficha") + (cuenta ? QStringLiteral("?cuenta=") + QString::number(*cuenta) : QString());
    try {
        QCoro::Task<Json> carga = api.get(ruta);
        const Json r = co_await carga;
        co_return validar::mapa(r, "ficha");
    } catch (const ApiError& e) {
        // A 404 becomes an ordinary record that construir shows as a notice. The bare throw passes
        // the other errors on unchanged to whoever awaits the load.
        if (e.codigo != 404)
            throw;
    }
    co_return Json{{"disponible", false}};
}

// With the base "servidor//", both "/l/a.png" and "l/a.png" give "servidor/l/a.png".
QString direccionLogo(const QString& logo, const QString& base)
{
    if (logo.startsWith(QLatin1String("http")))
        return logo;
    QString b = base;
    // All the closing slashes go, so the join below can count on adding or keeping exactly one.
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + (logo.startsWith(QLatin1Char('/')) ? logo : QLatin1Char('/') + logo);
}

QStringList muestrasColor(const QString& actual)
{
    QStringList r{QStringLiteral("#3871FA"), QStringLiteral("#0F766E"), QStringLiteral("#16A34A"), QStringLiteral("#B45309"),
                  QStringLiteral("#BE123C"), QStringLiteral("#7C3AED"), QStringLiteral("#0F172A"), QStringLiteral("#DB2777")};
    // The comparison is case-sensitive: "#0f766e" would be added as a ninth swatch beside its
    // upper-case twin. EditarFicha therefore passes the colour in upper case.
    if (!r.contains(actual))
        r << actual;
    return r;
}

QString cartelTarjeta(const QString& cartel)
{
    QUrl url(cartel);
    // The query starts from the address's own items, so they are kept: "cartel?cuenta=5" becomes
    // "cartel?cuenta=5&que=tarjeta".
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("que"), QStringLiteral("tarjeta"));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace reservas

namespace {

std::optional<qint64> cuentaDeArgs(const Json& args) { return json::entero(args, "cuenta"); }

// Registers the page under its name, so that it can be created from a name and a Json of
// arguments, the way this code itself opens ResenasPagina. The middle argument is not used.
const RegistroPagina registroFichaPagina(QStringLiteral("FichaPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new FichaPagina(api, cuentaDeArgs(args));
});

// One field of the editor. The key serves three times: to read the value from `datos`, as the
// widget's object name, and to write the value back.
struct CampoFicha {
    const char* clave;
    const char* etiqueta;
    // 1 makes a QLineEdit, any other number a QPlainTextEdit.
    int lineas;
    Qt::InputMethodHints teclado;
};

// The order here is the order of the fields on the form and the order in which EditarFicha::datos
// writes them. Labels hold accents and are read as UTF-8; keys are read as Latin-1, so keep them
// plain ASCII.
const CampoFicha kCamposFicha[] = {
    {"nombre", "Nombre del negocio", 1, Qt::ImhNone},
    {"lema", "Lema o a qué te dedicas (una frase)", 1, Qt::ImhNone},
    {"descripcion", "Cuéntalo en dos o tres frases", 3, Qt::ImhMultiLine},
    {"telefono", "Teléfono", 1, Qt::ImhDialableCharactersOnly},
    {"whatsapp", "WhatsApp (si es otro número)", 1, Qt::ImhDialableCharactersOnly},
    {"email", "Correo", 1, Qt::ImhEmailCharactersOnly},
    {"web", "Web", 1, Qt::ImhUrlCharactersOnly},
    {"direccion", "Dirección", 2, Qt::ImhMultiLine},
    {"mapa", "Enlace de Google Maps (opcional)", 1, Qt::ImhUrlCharactersOnly},
    {"horario", "Horario", 3, Qt::ImhMultiLine},
    {"resenas", "Enlace de reseñas de Google", 1, Qt::ImhUrlCharactersOnly},
    {"instagram", "Instagram", 1, Qt::ImhNone},
    {"facebook", "Facebook", 1, Qt::ImhNone},
    {"tiktok", "TikTok", 1, Qt::ImhNone},
    {"youtube", "YouTube", 1, Qt::ImhNone},
    {"linkedin", "LinkedIn", 1, Qt::ImhNone},
};

// A round swatch with a check when chosen.
class MuestraColor : public QAbstractButton {
public:
    MuestraColor(const QString& texto, QWidget* padre) : QAbstractButton(padre), texto_(texto)
    {
        // Checkable, but in no exclusive group: EditarFicha::pintarMuestras decides which swatch
        // is ticked.
        setCheckable(true);
        setFixedSize(44, 44);
        setAccessibleName(t(QStringLiteral("Color {}"), {texto}));
        setToolTip(consejoLiteral(texto));
        setObjectName(QStringLiteral("color-") + texto);
        // The colour as given: the tooltip holds it escaped.
        setProperty("color", texto);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Outlined in the theme's outline colour: a colour as dark as the dark page (or as light as
        // the light one) still shows where it is.
        p.setPen(QPen(palette().color(QPalette::Dark), 1.5));
        // The colour is worked out from the text on each paint, so a text that is not a colour
        // still draws, in the fallback blue.
        p.setBrush(colorDe(texto_));
        // The pen is 1.5 wide and half of it falls outside the ellipse, so the inset keeps the
        // outline from being cut at the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        if (isChecked())
            icono(QStringLiteral("check"), Qt::white).paint(&p, rect().adjusted(10, 10, -10, -10));
    }

private:
    QString texto_;
};

} // namespace

// ---- The preview

namespace {

// These measures fit together: the logo box starts at 62 - 34 = 28, ends at 28 + 76 = 104, and 8
// more for the shadow make a header 112 high.
constexpr int kAltoBandaFicha = 62;
constexpr int kLadoLogoFicha = 76;
constexpr int kRadioLogoFicha = 20;
constexpr int kSubeLogoFicha = 34;
constexpr int kSombraFicha = 8;

// The logo's white box: rounded, whatever the theme, so a logo drawn for white paper reads on it.
class CajaLogo : public QLabel {
public:
    // Made without a parent; CabeceraFicha adopts it and places it.
    CajaLogo()
    {
        setObjectName(QStringLiteral("logo"));
        setFixedSize(kLadoLogoFicha, kLadoLogoFicha);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            // The inner braces end this painter before QLabel opens its own: two painters cannot
            // be active on one widget. The order also puts the white box under the picture or
            // letter.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(rect()), kRadioLogoFicha, kRadioLogoFicha);
        }
        QLabel::paintEvent(e);
    }
};

// The band in the card's colour with the logo box raised over its lower edge, on a soft shadow.
class CabeceraFicha : public QWidget {
public:
    CabeceraFicha(const QColor& color, CajaLogo* caja) : color_(color), caja_(caja)
    {
        setObjectName(QStringLiteral("banda"));
        // Room under the box for its shadow.
        setFixedHeight(kAltoBandaFicha + kLadoLogoFicha - kSubeLogoFicha + kSombraFicha);
        // The box becomes a plain child outside any layout, so resizeEvent has to place it, and Qt
        // deletes it with the header.
        caja_->setParent(this);
    }

protected:
    // Centred across and raised over the band: in a header 300 wide the box goes to x = (300 - 76)
    // / 2 = 112 and y = 28.
    void resizeEvent(QResizeEvent*) override { caja_->move((width() - kLadoLogoFicha) / 2, kAltoBandaFicha - kSubeLogoFicha); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The card is clipped to its rounded shape: the band's top corners follow it.
        QPainterPath tarjeta;
        // The shape runs 32 past the bottom, so its lower rounded corners (radius 16) lie outside
        // the widget and only the top ones shape the band.
        tarjeta.addRoundedRect(QRectF(0, 0, width(), height() + 32), 16, 16);
        QPainterPath banda;
        banda.addRect(QRectF(0, 0, width(), kAltoBandaFicha));
        p.fillPath(tarjeta.intersected(banda), color_);
        // The shadow: rings growing outwards and fading, a little lower than the box.
        const QRectF caja = QRectF(caja_->geometry()).translated(0, 3);
        constexpr int kAnillos = 8;
        // From the largest ring to the smallest: i = 8 grows the box by 10 with alpha 4, i = 1 by
        // 1.25 with alpha 18. The rings overlap, so their alphas add up and the shadow is darkest
        // next to the box. The box is a child widget and is painted afterwards, on top.
        for (int i = kAnillos; i >= 1; --i) {
            const qreal r = i * 1.25;
            p.setBrush(QColor(0, 0, 0, 4 + (kAnillos - i) * 2));
            p.drawRoundedRect(caja.adjusted(-r, -r, r, r), kRadioLogoFicha + r, kRadioLogoFicha + r);
        }
    }

private:
    QColor color_;
    CajaLogo* caja_;
};

// A picture fitted whole into the box and clipped to its rounded corners.
QPixmap logoEnCaja(const QImage& imagen, qreal dpr)
{
    // The drawing is done in physical pixels: at a ratio of 1.5 the side is 76 * 1.5 = 114, and
    // the corner radius grows equally.
    const int lado = qRound(kLadoLogoFicha * dpr);
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(0, 0, lado, lado), kRadioLogoFicha * dpr, kRadioLogoFicha * dpr);
    p.setClipPath(forma);
    // At a ratio of 1, an image of 200 x 100 scales to 76 x 38 and is drawn 19 down, leaving equal
    // clear strips above and below.
    const QSize medida = imagen.size().scaled(lado, lado, Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((lado - medida.width()) / 2, (lado - medida.height()) / 2), medida), imagen);
    // The painter must let go of the pixmap before the ratio is changed and the pixmap is
    // returned.
    p.end();
    // Set last, because with a ratio already in place the painter would scale the physical
    // coordinates used above once more.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

} // namespace

// Builds the header, the logo and the text lines from `datos`. The logo box shows a shop icon
// while a picture loads, or the first letter of the name in the card's colour when there is no
// logo or no Api to resolve its address.
VistaFicha::VistaFicha(Api* api, const Json& datos, QWidget* padre) : QFrame(padre)
{
    setObjectName(QStringLiteral("vista-ficha"));
    ponerClase(this, "tarjeta");
    const QColor color = colorDe(json::textoSi(datos, "color"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 16);
    columna->setSpacing(4);
    auto* caja = new CajaLogo;
    logo_ = caja;
    columna->addWidget(new CabeceraFicha(color, caja));
    const QString nombre = json::texto(datos, "nombre");
    if (const std::optional<QString> logo = json::textoSi(datos, "logo"); logo && !logo->isEmpty() && api) {
        // The icon goes in before the download starts and stays if the download brings no image.
        logo_->setPixmap(icono(QStringLiteral("store"), QColor(Colores::gris)).pixmap(40, 40));
        lanzar(cargarLogo(reservas::direccionLogo(*logo, api->base())));
    } else {
        // Plain text, so the label never takes what the business typed for markup.
        logo_->setTextFormat(Qt::PlainText);
        logo_->setText(nombre.isEmpty() ? QStringLiteral("?") : nombre.left(1).toUpper());
        logo_->setFont(fuenteTema(34, QFont::Black));
        QPalette pl = logo_->palette();
        pl.setColor(QPalette::WindowText, color);
        logo_->setPalette(pl);
    }
    // Adds one centred line and names it after its key.
    auto linea = [columna](const QString& nombreObjeto, const QString& texto, double tam, int peso) {
        QLabel* l = reservas::rotulo(texto, false, tam, peso);
        l->setObjectName(nombreObjeto);
        l->setAlignment(Qt::AlignHCenter);
        columna->addWidget(l);
    };
    linea(QStringLiteral("nombre"), nombre, 22, QFont::Black);
    // A key that is absent or empty adds no line, so the preview has no gaps. The name above is
    // added in either case. The prefixes hold emoji and are read as UTF-8.
    for (const auto& [clave, prefijo, tam] : {std::tuple{"lema", "", 14}, std::tuple{"telefono", "📞 ", 14},
                                              std::tuple{"horario", "🕑 ", 13}, std::tuple{"direccion", "📍 ", 13}})
        if (const std::optional<QString> v = json::textoSi(datos, clave); v && !v->isEmpty())
            linea(QString::fromLatin1(clave), QString::fromUtf8(prefijo) + *v, tam, QFont::Normal);
}

// The address comes by value, so it lives in the coroutine's frame during the wait even though the
// caller's string is gone.
QCoro::Task<> VistaFicha::cargarLogo(QString direccion)
{
    QPointer<VistaFicha> vivo(this);
    QCoro::Task<QImage> carga = imagenes::cargar(direccion, kLadoLogoFicha * 2);
    const QImage imagen = co_await carga;
    // The preview is deleted when the page is rebuilt, which can happen during the download, so
    // the pointer is tested before the label is touched.
    if (!vivo || imagen.isNull())
        co_return;
    // The pixel ratio is read now and not before the wait, since the window may have moved to
    // another screen.
    vivo->logo_->setPixmap(logoEnCaja(imagen, vivo->devicePixelRatioF()));
}

// ---- The page

FichaPagina::FichaPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre)
    : Pagina(QStringLiteral("Mi tarjeta digital"), padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("FichaPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The fetch captures the Api and the account, not the page, and dereferences the Api, so `api`
    // must not be null here. The builder does use the page.
    cargador_ = new Cargador([api, cuenta] { return reservas::cargarFicha(*api, cuenta); },
                             [this](Cargador*, const Json& ficha) { return construir(ficha); }, contenido());
    capas->addWidget(cargador_);
}

void FichaPagina::recargar()
{
    if (cargador_)
        lanzar(cargador_->recargar());
}

// Lays out the whole page for one record. The lambdas below copy what they need from the record,
// since the reference is not theirs to keep after the return.
QWidget* FichaPagina::construir(const Json& ficha)
{
    // This is also where a 404 from cargarFicha ends up; nothing else of the record is read then.
    if (json::esFalso(ficha, "disponible"))
        return new Vacio(QStringLiteral("La tarjeta digital se activa al actualizar el servidor."), QStringLiteral("hourglass_empty"));
    const Json& datos = json::mapa(ficha, "datos");
    auto* lista = reservas::listaReservas(12);
    lista->anadir(new VistaFicha(api_, datos));

    QStringList falta;
    // The server names what is missing. Two entries "Teléfono" and "Horario" read as "Te falta:
    // Teléfono, Horario."
    for (const Json& f : json::lista(ficha, "falta"))
        falta << json::comoTexto(f);
    if (!falta.isEmpty()) {
        QLabel* l = reservas::rotulo(t(QStringLiteral("Te falta: {}."), {falta.join(QStringLiteral(", "))}), false, 13);
        l->setObjectName(QStringLiteral("falta"));
        lista->anadir(l);
    }
    auto* botones = new QWidget;
    auto* fila = new QHBoxLayout(botones);
    fila->setContentsMargins(0, 0, 0, 0);
    QPushButton* editar = reservas::botonReservas(QStringLiteral("editar"), QStringLiteral("Editar"), QStringLiteral("edit"));
    // The record is copied into the handler, and the editor is made on the click, so it opens with
    // the data this page shows.
    connect(editar, &QPushButton::clicked, this, [this, ficha] { lanzar(abrirYRecargar(new EditarFicha(api_, cuenta_, ficha))); });
    auto* logo = new BotonEspera(QStringLiteral("Cambiar el logo"), [this] { return cambiarLogo(); },
                                 {.icono = QStringLiteral("image"), .contorno = true});
    logo->setObjectName(QStringLiteral("cambiar-logo"));
    fila->addWidget(editar);
    fila->addWidget(logo);
    lista->anadir(botones);

    const bool publicada = json::verdad(ficha, "publicada");
    auto* interruptor = new FilaInterruptor(QStringLiteral("Tarjeta publicada"),
                                            publicada ? QStringLiteral("La ve cualquiera que tenga el enlace o el QR.")
                                                      : QStringLiteral("Ahora nadie la ve. Actívala para compartirla."));
    interruptor->setObjectName(QStringLiteral("publicada"));
    interruptor->interruptor()->setObjectName(QStringLiteral("publicada-interruptor"));
    // Shows the state the server gave. A tap only raises `pedido`: publicar sends the wish, and
    // the reload after it shows the new state.
    interruptor->ponerValor(publicada);
    const QString nombre = json::texto(datos, "nombre");
    connect(interruptor->interruptor(), &Interruptor::pedido, this, [this, nombre](bool si) { lanzar(publicar(nombre, si)); });
    lista->anadir(interruptor);

    // The QR, the links and the visit count are built only for a published card.
    if (publicada) {
        const QString url = json::texto(ficha, "tarjeta_url");
        auto* qr = new QrGrande(url, QStringLiteral("Tu tarjeta"),
                                QStringLiteral("Enséñalo o compártelo: teléfono, WhatsApp, horario y cómo llegar."));
        qr->setObjectName(QStringLiteral("qr-tarjeta"));
        conectarQr(qr, this, api_);
        lista->anadir(qr);
        auto* dos = new QWidget;
        auto* f2 = new QHBoxLayout(dos);
        f2->setContentsMargins(0, 0, 0, 0);
        QPushButton* verla = reservas::botonReservas(QStringLiteral("verla"), QStringLiteral("Verla"), QStringLiteral("open_in_new"), "contorno");
        connect(verla, &QPushButton::clicked, this, [this, url] { lanzar(abrirEnlace(this, url)); });
        const QString cartel = reservas::cartelTarjeta(json::texto(ficha, "cartel_url"));
        QPushButton* imprimir = reservas::botonReservas(QStringLiteral("cartel"), QStringLiteral("Cartel para imprimir"),
                                                        QStringLiteral("print"), "contorno");
        connect(imprimir, &QPushButton::clicked, this, [this, cartel] { lanzar(abrirEnlace(this, cartel)); });
        f2->addWidget(verla);
        f2->addWidget(imprimir);
        lista->anadir(dos);
        // A missing count is shown as 0; contada chooses between the singular and plural sentence.
        QLabel* vistas = reservas::rotulo(
            contada(QString::number(json::truncado(ficha, "tarjeta_vistas_30").value_or(0)), QStringLiteral("La han visto {} vez en 30 días."),
                    QStringLiteral("La han visto {} veces en 30 días.")),
            false, 12);
        vistas->setObjectName(QStringLiteral("vistas"));
        lista->anadir(vistas);
    }
    auto* estrella = new IconoVista(QStringLiteral("star"), 24, [](const QWidget* w) { return tinta(w, QColor(0x3871FA)); });
    auto* resenas = reservas::filaReservas(QStringLiteral("pedir-resenas"), {}, t(QStringLiteral("Pedir reseñas de Google")), {},
                                           [this] {
                                               // The reviews page is created by name. The account
                                               // is added only when there is one, so a missing key
                                               // keeps its meaning of no account given.
                                               Json args = Json::object();
                                               if (cuenta_)
                                                   args["cuenta"] = *cuenta_;
                                               lanzar(abrirYRecargar(crearPagina(QStringLiteral("ResenasPagina"), api_, Json::object(), args)));
                                           },
                                           new IconoVista(QStringLiteral("chevron_right"), 20,
                                                          [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }));
    // The cast relies on filaReservas giving its row a QHBoxLayout, and is not checked: if that
    // layout changes type, this line must change too. Position 0 puts the star before the text.
    static_cast<QHBoxLayout*>(resenas->layout())->insertWidget(0, estrella);
    lista->anadir(resenas);
    return lista;
}

// Reloads whatever the page gave back, even when it was left without saving.
QCoro::Task<> FichaPagina::abrirYRecargar(Pagina* pagina)
{
    QPointer<FichaPagina> vivo(this);
    QCoro::Task<Json> vuelta = ir(this, pagina);
    co_await vuelta;
    if (vivo)
        vivo->recargar();
}

QCoro::Task<> FichaPagina::publicar(QString nombre, bool publicada)
{
    if (!api_)
        co_return;
    QPointer<FichaPagina> vivo(this);
    // Sends just the name and the new state, not the whole card.
    QCoro::Task<Json> envio = reservas::escribirFicha(*api_, cuenta_, Json{{"nombre", json::s(nombre)}, {"publicada", publicada}});
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // Without a result the page is left as it stands.
    if (vivo && r)
        vivo->recargar();
}

// Waits twice, for the picker and for the upload, and checks the page again after each.
QCoro::Task<> FichaPagina::cambiarLogo()
{
    if (!api_)
        co_return;
    QPointer<FichaPagina> vivo(this);
    QCoro::Task<QList<Adjunto>> eleccion = elegirAdjuntos(this, api_->dispositivo(), {.soloFotos = true});
    const QList<Adjunto> elegidos = co_await eleccion;
    // The Api is tested again as well, since it can go away while the picker is open. Picking
    // nothing ends here without a message.
    if (!vivo || elegidos.isEmpty() || !vivo->api_)
        co_return;
    QMap<QString, QString> campos;
    if (vivo->cuenta_)
        campos.insert(QStringLiteral("cuenta"), QString::number(*vivo->cuenta_));
    // One logo is stored, so only the first picked file is sent, even if the picker returns
    // several.
    QCoro::Task<Json> envio = vivo->api_->subir(QStringLiteral("/negocio/logo"), {{QStringLiteral("logo"), elegidos.first()}}, campos);
    QCoro::Task<std::optional<Json>> intento = intentar(vivo, std::move(envio), QStringLiteral("Logo guardado."));
    const std::optional<Json> r = co_await intento;
    if (vivo && r)
        vivo->recargar();
}

// ---- The editor

EditarFicha::EditarFicha(Api* api, std::optional<qint64> cuenta, const Json& ficha, QWidget* padre)
    : Pagina(QStringLiteral("Mi ficha"), padre), api_(api), cuenta_(cuenta)
{
    setObjectName(QStringLiteral("EditarFicha"));
    const Json& d = json::mapa(ficha, "datos");
    const std::optional<QString> guardado = json::textoSi(d, "color");
    // Upper case, to match the palette's spelling in muestrasColor and the exact comparison in
    // pintarMuestras. A card without a colour starts on the brand blue.
    color_ = guardado ? guardado->toUpper() : QStringLiteral("#3871FA");
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    auto* lista = reservas::listaReservas();
    capas->addWidget(lista);
    lista->anadir(reservas::rotulo(
        QStringLiteral("Se usa en tu tarjeta, en tus publicaciones y, si tu web está conectada, en los datos de tu web."), true, 13));
    for (const CampoFicha& c : kCamposFicha) {
        const QString clave = QString::fromLatin1(c.clave);
        const QString valor = json::texto(d, c.clave);
        QWidget* campo = nullptr;
        if (c.lineas == 1) {
            QLineEdit* l = reservas::campoReservas(clave, QString::fromUtf8(c.etiqueta), valor);
            l->setInputMethodHints(c.teclado);
            campo = l;
            lista->anadir(l);
        } else {
            auto* texto = new QPlainTextEdit(valor);
            texto->setObjectName(clave);
            conEtiqueta(texto, QString::fromUtf8(c.etiqueta));
            medirLineas(texto, c.lineas, (c.lineas + 3));
            // The dictation button sits at the field's end, inside its border.
            campo = texto;
            // `campo` still points to the text editor and not to the box that holds it and the
            // button, because datos() casts that pointer to read the text. Without an Api there is
            // no dictation button.
            lista->anadir(api ? campoConBoton(texto, new BotonDictar(api->dispositivo(), texto)) : static_cast<QWidget*>(texto));
        }
        if (clave == QLatin1String("resenas")) {
            QLabel* ayuda = reservas::rotulo(
                QStringLiteral("En Google Maps, abre tu negocio → Reseñas → Conseguir más reseñas → copia el enlace."), true, 12);
            ponerClase(ayuda, "secundario");
            lista->anadir(ayuda);
        }
        // Holds plain pointers: the widgets belong to the page's widget tree. The order of this
        // list is the order datos() follows.
        campos_.append({clave, campo});
    }
    lista->anadir(reservas::rotulo(QStringLiteral("Color de tu marca"), true, 14, QFont::DemiBold));
    muestras_ = new QWidget;
    muestras_->setObjectName(QStringLiteral("muestras"));
    auto* flujo = new DisposicionFluida(muestras_, 10);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (const QString& m : reservas::muestrasColor(color_)) {
        auto* b = new MuestraColor(m, muestras_);
        // A click makes Qt toggle the swatch by itself, so a click on the chosen one would untick
        // it. Painting all of them again from color_ puts the tick back.
        connect(b, &QAbstractButton::clicked, this, [this, m] {
            color_ = m;
            pintarMuestras();
        });
        flujo->addWidget(b);
    }
    lista->anadir(muestras_);
    pintarMuestras();
    auto* guardar = new BotonEspera(QStringLiteral("Guardar"), [this] { return this->guardar(); }, {.icono = QStringLiteral("check")});
    guardar->setObjectName(QStringLiteral("guardar"));
    lista->anadir(guardar);
}

// Exactly one swatch ends up ticked: the texts are all different, and color_ is one of them, since
// muestrasColor adds the current colour when the palette lacks it.
void EditarFicha::pintarMuestras()
{
    for (QAbstractButton* b : muestras_->findChildren<QAbstractButton*>())
        b->setChecked(b->property("color").toString() == color_);
}

Json EditarFicha::datos() const
{
    Json d = Json::object();
    for (const auto& [clave, campo] : campos_) {
        // A field that is not a QLineEdit is taken for a QPlainTextEdit without a check. A third
        // kind of field in the constructor needs its own branch here.
        const QString texto = qobject_cast<QLineEdit*>(campo) ? static_cast<QLineEdit*>(campo)->text()
                                                             : static_cast<QPlainTextEdit*>(campo)->toPlainText();
        // An emptied field is sent as an empty text and not left out.
        d[json::s(clave)] = json::s(texto.trimmed());
    }
    d["color"] = json::s(color_);
    return d;
}

QCoro::Task<> EditarFicha::guardar()
{
    if (!api_)
        co_return;
    QPointer<EditarFicha> vivo(this);
    QCoro::Task<Json> envio = reservas::escribirFicha(*api_, cuenta_, datos());
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio), QStringLiteral("Guardado."));
    const std::optional<Json> r = co_await intento;
    // Closes only after a successful write and while the page is still mounted. After a failure
    // the form stays open with what was typed. FichaPagina reloads when this page closes.
    if (vivo && r && montada(vivo))
        vivo->cerrar(true);
}
