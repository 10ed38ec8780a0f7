/*
 * Shows the finished projects as a list of cards that can be narrowed by sector. The page gives a
 * Cargador the request to /portfolio and construir, which turns the answer into cards and notes
 * each one in tarjetas_ with its sector. Choosing a chip changes only sector_ and lets filtrar
 * show or hide those cards, so nothing is requested or built again. Pictures load on their own
 * after their card exists, and quiero runs from a card's button. Both can outlast their widget, so
 * they hold a QPointer and check it after waiting.
 */
#include "pantallas/pagos/portfolio.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/piezas.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/imagenes.h"
#include "widgets/texto.h"

// Comparison is exact, so "Web" and "web" count as two sectors. Projects with "Web", "App", "Web"
// and no sector at all give "App", "Web". Anything but an array gives an empty list.
QStringList sectoresPortfolio(const Json& proyectos)
{
    QStringList r;
    if (proyectos.is_array())
        for (const Json& p : proyectos)
            if (const auto s = json::textoSi(p, "sector"); s && !r.contains(*s))
                r << *s;
    // Plain code units: QString's operator< compares UTF-16 units.
    std::sort(r.begin(), r.end());
    return r;
}

FotoProyecto::FotoProyecto(const QString& url, QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("foto"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The constructor cannot wait, so the load runs on its own; until it ends imagen_ is null and
    // paintEvent draws the grey box.
    lanzar(cargar(url));
}

QCoro::Task<> FotoProyecto::cargar(QString url)
{
    // The card can be destroyed while its picture loads, so the guard is read before any member is
    // touched.
    QPointer<FotoProyecto> vivo(this);
    QCoro::Task<QImage> carga = imagenes::cargar(url, kAnchoMaximo);
    const QImage imagen = co_await std::move(carga);
    if (!vivo)
        co_return;
    imagen_ = imagen;
    // A null image means the load failed. The repaint below is asked for either way, and
    // paintEvent then picks the picture or the box from imagen_ alone.
    fallida_ = imagen.isNull();
    update();
}

void FotoProyecto::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    if (imagen_.isNull()) {
        p.fillRect(r, esOscuro(this) ? QColor(0x33, 0x35, 0x3a) : QColor(0xE5, 0xE7, 0xEB));
        const QIcon web = icono(QStringLiteral("language"), palette().color(QPalette::PlaceholderText));
        web.paint(&p, QRect(r.center() - QPoint(20, 20), QSize(40, 40)));
        return;
    }
    // Cropped to fill: the picture scaled to cover the box, centred.
    const QSize cubre = imagen_.size().scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    // The part of the scaled picture that shows, the size of the box and centred. A 1000x500
    // picture in a 320x180 box covers it at 360x180, so 20 units are cut from each side and none
    // from top or bottom.
    const QRect origen((cubre.width() - r.width()) / 2, (cubre.height() - r.height()) / 2, r.width(), r.height());
    // These factors take that rectangle back to the picture's own pixels, so the picture is scaled
    // once, while drawing. In the same example both are about 2.78, and the source starts at x
    // 55.6 and measures about 889x500.
    const double fx = double(imagen_.width()) / cubre.width();
    const double fy = double(imagen_.height()) / cubre.height();
    p.drawImage(r, imagen_, QRectF(origen.x() * fx, origen.y() * fy, origen.width() * fx, origen.height() * fy));
}

PortfolioPagina::PortfolioPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Proyectos hechos"), padre), api_(api)
{
    setObjectName(QStringLiteral("PortfolioPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    // The session's Api outlives its pages.
    cargador_ = new Cargador([api] { return api->get(QStringLiteral("/portfolio")); },
                             [this](Cargador*, const Json& d) { return construir(d); }, contenido());
    capas->addWidget(cargador_);
}

QWidget* PortfolioPagina::construir(const Json& d)
{
    // Entries of an earlier build must go: filtrar counts an entry by its sector even when its
    // widget is gone, so old ones could keep the empty notice hidden.
    tarjetas_.clear();
    auto* lista = new Lista;
    lista->columna()->setSpacing(12);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const Json& proyectos = json::lista(d, "proyectos");
    const QStringList sectores = sectoresPortfolio(proyectos);
    // With fewer than two sectors there is nothing to choose between, so the chips are left out.
    // Passing sector_ keeps the current choice marked when the list is built again.
    if (sectores.size() >= 2) {
        lista->anadir(filaDeChips(QStringLiteral("portfolio-sectores"), QStringLiteral("Sectores"), sectores, sector_,
                                  [this](std::optional<QString> e) { elegirSector(std::move(e)); }));
    }
    auto* vacio = new Vacio(QStringLiteral("Pronto habrá proyectos aquí."), QStringLiteral("inbox"));
    vacio->setObjectName(QStringLiteral("portfolio-vacio"));
    // The notice is added whatever the answer holds; filtrar decides whether it shows, which
    // covers both an empty answer and a sector without projects.
    vacio_ = vacio;
    lista->anadir(vacio);
    for (const Json& p : proyectos) {
        QWidget* w = tarjeta(p);
        tarjetas_.append({w, json::texto(p, "sector")});
        lista->anadir(w);
    }
    lista->columna()->addStretch(1);
    // Runs last because it needs tarjetas_ and vacio_ already filled; it also applies a sector
    // chosen before this build.
    filtrar();
    return lista;
}

QWidget* PortfolioPagina::tarjeta(const Json& p)
{
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("proyecto-") + json::texto(p, "slug"));
    ponerClase(tarjeta, "tarjeta");
    auto* columna = new QVBoxLayout(tarjeta);
    // No side margins here, so that the picture reaches the card's edges; the inner layout gives
    // the texts and buttons their own.
    columna->setContentsMargins(0, 0, 0, 14);
    columna->setSpacing(6);
    if (const auto imagen = json::textoSi(p, "imagen"))
        columna->addWidget(new FotoProyecto(*imagen, tarjeta));
    auto* dentro = new QVBoxLayout;
    dentro->setContentsMargins(16, 8, 16, 0);
    dentro->setSpacing(6);
    QLabel* titulo = rotulo(json::texto(p, "titulo"), true, 18, QFont::Bold);
    titulo->setObjectName(QStringLiteral("titulo"));
    dentro->addWidget(titulo);
    if (const auto sector = json::textoSi(p, "sector")) {
        QLabel* l = rotulo(*sector, true, 12);
        ponerClase(l, "secundario");
        dentro->addWidget(l);
    }
    if (const QString texto = json::texto(p, "texto"); !texto.isEmpty())
        dentro->addWidget(rotulo(texto, true, 14));
    int n = 0;
    for (const Json& dst : json::lista(p, "destacados")) {
        // The count is compared before it grows, so highlights 0 to 3 are added and the fifth ends
        // the loop.
        if (n++ == 4)
            break;
        QLabel* l = rotulo(QStringLiteral("· ") + t(json::comoTexto(dst)), false, 13);
        l->setObjectName(QStringLiteral("destacado"));
        dentro->addWidget(l);
    }
    const Json& pack = json::en(p, "pack");
    if (pack.is_object()) {
        auto* precio = new Texto;
        precio->setObjectName(QStringLiteral("precio"));
        // The amount goes on to a line of its own rather than end in "…".
        precio->setWordWrap(true);
        precio->ponerTexto(QStringLiteral("Uno igual, adaptado a ti: {}"), {euros(json::en(pack, "precio"))});
        precio->setFont(fuenteTema(14, QFont::Bold));
        ponerTinta(precio, QColor(Colores::azul));
        dentro->addWidget(precio);
    }
    auto* botones = new QWidget;
    auto* flujo = new DisposicionFluida(botones, 8);
    flujo->setContentsMargins(0, 4, 0, 0);
    // Without a signed-in user the empty object has no role, so the quote button stays out. It
    // needs both the client role and the server's "se_puede".
    const bool cliente = api_ && json::texto(api_->usuario.value_or(Json::object()), "rol") == QLatin1String("cliente");
    if (cliente && json::verdad(p, "se_puede")) {
        auto* quieroBoton = botonPagos(QStringLiteral("quiero"), QStringLiteral("Quiero algo así"), QStringLiteral("auto_awesome"));
        // The project is captured by value, since the click comes long after the reference given
        // to this method has ended.
        connect(quieroBoton, &QPushButton::clicked, this, [this, p] { lanzar(quiero(p)); });
        flujo->addWidget(quieroBoton);
    }
    if (const auto url = json::textoSi(p, "url")) {
        auto* abrir = botonPagos(QStringLiteral("abrir"), QStringLiteral("Abrirlo"), QStringLiteral("open_in_new"), "contorno");
        connect(abrir, &QPushButton::clicked, this, [this, u = *url] { lanzar(abrirEnlace(this, u)); });
        flujo->addWidget(abrir);
    }
    if (const auto vende = json::textoSi(p, "vende_cliente")) {
        auto* suyo = botonPagos(QStringLiteral("vende"), QStringLiteral("Lo vende su dueño"), QStringLiteral("storefront"), "contorno");
        connect(suyo, &QPushButton::clicked, this, [this, u = *vende] { lanzar(abrirEnlace(this, u)); });
        flujo->addWidget(suyo);
    }
    dentro->addWidget(botones);
    columna->addLayout(dentro);
    return tarjeta;
}

// No value means all the sectors.
void PortfolioPagina::elegirSector(std::optional<QString> sector)
{
    sector_ = std::move(sector);
    filtrar();
}

void PortfolioPagina::filtrar()
{
    int vistas = 0;
    for (const auto& [w, sector] : std::as_const(tarjetas_)) {
        const bool ver = !sector_ || sector == *sector_;
        if (w)
            w->setVisible(ver);
        vistas += ver;
    }
    if (vacio_)
        vacio_->setVisible(vistas == 0);
}

// Asks for a description, posts it with the project's slug and opens the request that the answer
// names. Each step depends on the one before, and leaving early at any of them skips the rest.
QCoro::Task<> PortfolioPagina::quiero(Json proyecto)
{
    QPointer<PortfolioPagina> vivo(this);
    OpcionesTexto op;
    op.etiqueta = QStringLiteral("Cuéntanos tu negocio");
    op.ayuda = QStringLiteral("Te lo adaptamos a ti. El presupuesto es gratis y sin compromiso.");
    op.lineas = 3;
    op.boton = QStringLiteral("Pedir presupuesto gratis");
    QCoro::Task<std::optional<QString>> pregunta =
        pedirTexto(this, t(QStringLiteral("Algo como {}"), {t(json::texto(proyecto, "titulo"))}), op);
    const std::optional<QString> detalle = co_await std::move(pregunta);
    // Ends when no text came back, or when the page or the session went away while the question
    // was open.
    if (!detalle || !vivo || !montada(this) || !api_)
        co_return;
    Json cuerpo = Json::object();
    cuerpo["proyecto"] = json::s(json::texto(proyecto, "slug"));
    cuerpo["detalle"] = json::s(*detalle);
    QCoro::Task<Json> envio = api_->post(QStringLiteral("/calculadora"), std::move(cuerpo));
    QCoro::Task<std::optional<Json>> intento = intentar(this, std::move(envio));
    const std::optional<Json> r = co_await std::move(intento);
    if (!r || !vivo || !montada(this) || !api_)
        co_return;
    // The notice comes before the id is read, so the client learns that the request arrived even
    // when there is no thread to open.
    avisar(this, QStringLiteral("Recibido. Te preparamos tu presupuesto gratis."));
    const std::optional<qint64> id = json::entero(json::mapa(*r, "peticion"), "id");
    if (!id)
        co_return;
    QCoro::Task<Json> pagina = ir(this, paginaPeticionCliente(api_, *id));
    co_await std::move(pagina);
}

// Building this static object registers the factory under the page's name, with no call needed
// elsewhere. The page takes no arguments, so both Json values are ignored.
static const RegistroPagina registroPortfolio(QStringLiteral("PortfolioPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new PortfolioPagina(api);
});
