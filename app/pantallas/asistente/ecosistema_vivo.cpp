/*
 * Draws a live picture of the platform: zones are SalaVivo widgets that paint their agents as
 * circles, and the page rebuilds its whole body from each answer it applies. cargar numbers its
 * requests so that a late answer can't replace a newer one, then pintar creates new rooms and
 * seguirLatido starts or stops the one pulse they share. Rooms read the pulse back through the
 * page while painting. They also hand it their clicks: the header goes to tocarSala, which opens
 * or closes rooms, and an agent to abrirAgente, which opens a sheet. Glows, discs and badges are
 * kept as pixmaps, so a frame of the pulse mostly stamps images.
 */
#include "pantallas/asistente/ecosistema_vivo.h"
#include "contado.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QShortcut>
#include <QTimer>
#include <QtMath>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/asistente/ecosistema.h"
#include "pantallas/asistente/modelos_ia.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "tintes.h"
#include "widgets/comunes.h"
#include "widgets/fila_partible.h"
#include "widgets/fila_igual.h"
#include "widgets/hoja.h"
#include "widgets/lugar.h"
#include "widgets/rueda.h"
#include "widgets/texto.h"

namespace {

// The width is a minimum: medirLetra widens a node whose name needs more.
constexpr int kAnchoNodo = 64;
constexpr int kRadioSala = 14;
constexpr int kMargenSala = 12;

struct FilaEstadoVivo {
    const char* codigo;
    QRgb color;
    const char* etiqueta;
};
// Serves both estadoAgenteVivo and the legend, so a row added here appears in both, and the order
// is the one the legend shows.
constexpr FilaEstadoVivo kEstadosVivo[] = {
    {"trabajando", Colores::verde, "Trabajando"},
    {"pensando", Colores::azul, "Pensando con la IA"},
    {"en_cola", Colores::ambar, "Con tareas en cola"},
    {"libre", Colores::gris, "Libre"},
    {"pausado", Colores::rojo, "En pausa"},
};

// A missing or unreadable number counts as 0.
qint64 numeroVivo(const Json& m, std::string_view clave) { return json::truncado(m, clave).value_or(0); }

// The value arrives already formatted as text. The box has no parent yet; the layout that receives
// it gives it one.
QWidget* figuraVivo(const QString& nombre, const QString& valor, const QString& etiqueta, QRgb color)
{
    auto* caja = new QFrame;
    caja->setObjectName(nombre);
    ponerClase(caja, "tarjeta");
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(8, 10, 8, 10);
    auto* numero = new Literal(valor, caja);
    numero->setObjectName(QStringLiteral("valor"));
    numero->setAlignment(Qt::AlignCenter);
    numero->setFont(fuenteTema(22, QFont::Black));
    ponerTinta(numero, QColor::fromRgb(color));
    columna->addWidget(numero);
    auto* texto = new Texto(etiqueta, caja);
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    ponerClase(texto, "pequeno");
    columna->addWidget(texto);
    return caja;
}

// inicio, subtitulo and fin may be null and then leave no gap in the row; titulo must exist. The
// widgets passed in become children of the row through its layouts.
QWidget* filaVivo(const QString& nombre, QWidget* inicio, QLabel* titulo, QLabel* subtitulo, QLabel* fin)
{
    auto* fila = new QWidget;
    fila->setObjectName(nombre);
    auto* capas = new FilaPartible(fila);
    capas->setContentsMargins(12, 6, 12, 6);
    capas->setSpacing(10);
    if (inicio)
        capas->addWidget(inicio, 0, Qt::AlignVCenter);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(1);
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setWordWrap(true);
    columna->addWidget(titulo);
    if (subtitulo) {
        subtitulo->setObjectName(QStringLiteral("subtitulo"));
        subtitulo->setWordWrap(true);
        ponerClase(subtitulo, "secundario");
        columna->addWidget(subtitulo);
    }
    capas->addLayout(columna, 1);
    if (fin) {
        ponerClase(fin, "pequeno");
        capas->addWidget(fin, 0, Qt::AlignVCenter);
    }
    return fila;
}

// The glow around a node: a radial gradient in the state's colour, at opacity 0.25 + 0.35·v, reaching
// 1 + 3·v beyond the circle and fading over 6 + 10·v. Kept per colour, size and one of 16 steps of v.
const QPixmap& brilloVivo(const QColor& color, int diametro, double v, qreal escala)
{
    static QHash<quint64, QPixmap> hechos;
    // Rounding the pulse keeps the table small: steps 0 to 16 give at most 17 images per look. A v
    // of 0.53 gives 8.48, so step 8.
    const int paso = std::clamp(static_cast<int>(std::lround(v * 16)), 0, 16);
    // Packs the look into 64 bits: colour in the top 32, then diameter in 16, step in 8, and the
    // scale in quarters in the last 8, so 1.25 becomes 5. A new property that changes the picture
    // must join the key, or a wrong image would be reused.
    const quint64 clave = (quint64(color.rgba()) << 32) | (quint64(diametro) << 16) | (quint64(paso) << 8)
        | quint64(std::lround(escala * 4) & 0xff);
    if (auto it = hechos.constFind(clave); it != hechos.constEnd())
        return *it;
    const double w = paso / 16.0;
    // Radius of the circle plus the reach and half the fade. For a diameter of 38 it is 23 at rest
    // and 19 + 1 + 3 + 8 = 31 at the peak, so the image grows from 46 to 62 px a side.
    const double alcance = diametro / 2.0 + 1 + 3 * w + (6 + 10 * w) / 2;
    const int lado = static_cast<int>(std::ceil(alcance * 2));
    // Allocated in device pixels and then told its ratio, so the drawing below works in logical
    // units and stays sharp on a dense screen.
    QPixmap imagen(QSize(lado, lado) * escala);
    imagen.setDevicePixelRatio(escala);
    // A new pixmap holds undefined content, so it must be cleared before anything translucent is
    // drawn on it.
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fuerte = color;
    fuerte.setAlphaF(std::clamp(0.25 + 0.35 * w, 0.0, 1.0));
    QColor nada = color;
    nada.setAlphaF(0);
    QRadialGradient g(QPointF(lado / 2.0, lado / 2.0), alcance);
    // The first stop lies at the circle's edge, 19 / 31 or about 0.61 of the radius in that
    // example. Inside it the colour is even, and the fade happens outside the circle.
    g.setColorAt(diametro / 2.0 / alcance, fuerte);
    g.setColorAt(1, nada);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(lado / 2.0, lado / 2.0), alcance, alcance);
    // Painting has to end before the pixmap is copied into the table.
    p.end();
    // The reference leads into the table, and a later insertion may invalidate it; callers should
    // draw with it at once and not keep it.
    return *hechos.insert(clave, imagen);
}

// The circle of a node, filled and ringed (0: busy, 1: free, 2: paused), kept per look.
const QPixmap& discoVivo(const QColor& color, int diametro, int forma, qreal escala)
{
    static QHash<quint64, QPixmap> hechos;
    const quint64 clave = (quint64(color.rgba()) << 32) | (quint64(diametro) << 16) | (quint64(forma) << 8)
        | quint64(std::lround(escala * 4) & 0xff);
    if (auto it = hechos.constFind(clave); it != hechos.constEnd())
        return *it;
    // Two pixels of margin on each side hold the outer half of the ring, at most 1.25 px.
    // pintarNodo takes the same 2 off when it places the image.
    const int lado = diametro + 4;
    QPixmap imagen(QSize(lado, lado) * escala);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    QColor relleno = color;
    // Busy is almost solid at 0.9, free is a faint 0.25, and paused is hollow, told apart by its
    // thicker ring of 2.5.
    relleno.setAlphaF(forma == 2 ? 0.0 : (forma == 1 ? 0.25 : 0.9));
    p.setBrush(relleno);
    p.setPen(QPen(color, forma == 2 ? 2.5 : 1.5));
    p.drawEllipse(QRectF(2, 2, diametro, diametro));
    p.end();
    return *hechos.insert(clave, imagen);
}

// The amber badge with a node's queue count.
const QPixmap& insigniaVivo(qint64 cola, const QFont& fuente, qreal escala)
{
    // Every node draws its badge with the same font.
    static QHash<quint64, QPixmap> hechos;
    const QString texto = QString::number(cola);
    // The font's size is part of the key: the badge grows with the text size.
    const quint64 clave = (quint64(cola) << 16) | (quint64(fuente.pixelSize() & 0xff) << 8) | quint64(std::lround(escala * 4) & 0xff);
    if (auto it = hechos.constFind(clave); it != hechos.constEnd())
        return *it;
    // Never narrower than it is tall, so one digit sits in a circle. With a font 14 high the
    // height is 18: a digit 7 wide gives 18 by 18, and three of them, 21 wide, stretch it to 31.
    const int alto = std::max(18, QFontMetrics(fuente).height() + 2);
    const int ancho = std::max(alto, QFontMetrics(fuente).horizontalAdvance(texto) + 10);
    QPixmap imagen(QSize(ancho, alto) * escala);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(Colores::ambar));
    // A radius of half the height makes the ends semicircles.
    p.drawRoundedRect(QRectF(0, 0, ancho, alto), alto / 2.0, alto / 2.0);
    p.setFont(fuente);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, ancho, alto), Qt::AlignCenter, texto);
    p.end();
    return *hechos.insert(clave, imagen);
}

} // namespace

QString inicialesVivo(const QString& nombre)
{
    // These letters count besides A to Z and a to z. Any other character becomes a space and so
    // separates words, which is how digits, hyphens and symbols drop out.
    static const QString extra = QStringLiteral("ÁÉÍÓÚÑáéíóúñ");
    QString limpio;
    limpio.reserve(nombre.size());
    for (const QChar c : nombre) {
        const bool letra = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || extra.contains(c);
        limpio += letra ? c : QLatin1Char(' ');
    }
    const QStringList palabras = limpio.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A name without a single letter of the set still gets something to paint.
    if (palabras.isEmpty())
        return QStringLiteral("?");
    // One word gives two letters, or one if it is shorter than four: "Ventas" becomes "VE" and
    // "Bot" becomes "B".
    if (palabras.size() == 1)
        return (palabras[0].size() < 4 ? palabras[0].left(1) : palabras[0].left(2)).toUpper();
    // The first two words decide and later ones are ignored: "Ventas-Web 2" becomes "VW".
    return (palabras[0].left(1) + palabras[1].left(1)).toUpper();
}

EstadoAgenteVivo estadoAgenteVivo(const QString& estado)
{
    // Just "trabajando" and "pensando" count as active, which is what makes a node glow and a room
    // pulse. The last field tells a listed code from the grey fallback below, which borrows the
    // label "Libre".
    for (const FilaEstadoVivo& f : kEstadosVivo)
        if (estado == QLatin1String(f.codigo))
            return {QColor::fromRgb(f.color), QString::fromUtf8(f.etiqueta),
                    estado == QLatin1String("trabajando") || estado == QLatin1String("pensando"), true};
    return {QColor::fromRgb(Colores::gris), QStringLiteral("Libre"), false, false};
}

// ---- A room

SalaVivo::SalaVivo(EcosistemaVivoPagina* pagina, Json zona, bool abierta, QWidget* padre)
    : QWidget(padre), pagina_(pagina), zona_(std::move(zona)), abierta_(abierta)
{
    setObjectName(QStringLiteral("vivo-zona-") + json::texto(zona_, "clave"));
    setFocusPolicy(Qt::StrongFocus);
    // One node goes in for each entry, with none skipped, so index i means the same agent in
    // nodos_ and in the JSON. mouseReleaseEvent relies on that.
    for (const Json& a : json::lista(zona_, "agentes")) {
        const QString estado = json::texto(a, "estado");
        const EstadoAgenteVivo e = estadoAgenteVivo(estado);
        Nodo n;
        // -1 stands for an agent without a whole-number id.
        n.id = json::entero(a, "id").value_or(-1);
        n.nombre = json::texto(a, "nombre");
        n.iniciales = inicialesVivo(n.nombre);
        n.color = e.color;
        n.activo = e.activo;
        n.coordinador = json::verdad(a, "coordinador");
        n.pausado = estado == QLatin1String("pausado");
        n.libre = estado == QLatin1String("libre");
        n.cola = numeroVivo(a, "cola");
        // Counts both active states, so an agent that is thinking also turns the border green and
        // keeps the pulse going.
        if (n.activo)
            ++trabajando_;
        enCola_ += n.cola;
        nodos_.push_back(std::move(n));
    }
    // Has to follow the loop, because it also sets the width of the nodes.
    medirLetra();
    // Its type follows the text size while the room is on screen.
    alAplicarTema(this, [this] {
        // Measure first: the new widths and name height change how the nodes wrap, and with that
        // the height the layout is then asked to work out again.
        medirLetra();
        updateGeometry();
        update();
    });
    setAccessibleName(json::texto(zona_, "nombre"));
    // Its agents' names, one a line: a screen reader has no other way to the names it paints.
    QStringList nombres{lineaCuentas()};
    for (const Nodo& n : nodos_)
        nombres << n.nombre;
    setAccessibleDescription(nombres.join(QLatin1Char('\n')));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The nodes wrap, so a narrower room needs more height; this makes the layout consult
    // heightForWidth.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void SalaVivo::medirLetra()
{
    // The fonts are kept as members because painting uses them on every frame of the pulse.
    fuenteGrande_ = fuenteTema(15, QFont::Black);
    fuentePequena_ = fuenteTema(12, QFont::Black);
    fuenteInsignia_ = fuenteTema(kLetraMinima, QFont::Black);
    fuenteNombre_ = fuenteTema(11);
    const QFontMetrics medida(fuenteNombre_);
    // A long name widens its column rather than be cut while the room has space beside it.
    for (Nodo& n : nodos_)
        n.ancho = std::max(kAnchoNodo, qCeil(medida.horizontalAdvance(n.nombre)) + 8);
}

QString SalaVivo::lineaCuentas() const
{
    // The number of agents chooses between singular and plural; the other two counts are filled in
    // either way.
    return contada(QString::number(nodos_.size()), QStringLiteral("{} agente · {} trabajando · {} en cola"),
                   QStringLiteral("{} agentes · {} trabajando · {} en cola"),
                   {QString::number(nodos_.size()), QString::number(trabajando_), QString::number(enCola_)});
}

// A closed room shows no nodes, so it has nothing to animate even if its agents are working.
bool SalaVivo::brilla() const { return abierta_ && trabajando_ > 0; }

QColor SalaVivo::colorBorde() const
{
    // The pause comes first: a paused zone is red even with agents still at work.
    if (json::verdad(zona_, "pausada"))
        return QColor::fromRgb(Colores::rojo);
    return trabajando_ > 0 ? QColor::fromRgb(Colores::verde) : temaActual().borde;
}

QRect SalaVivo::cabecera() const
{
    const QFontMetrics fm(font());
    // Room for two lines of text, 2 px between them and the margins: with a font 16 high, 24 + 32
    // + 2 = 58. It is both the clickable strip and the height from which nodos() starts.
    return QRect(0, 0, width(), kMargenSala * 2 + fm.height() * 2 + 2);
}

std::vector<QRect> SalaVivo::nodos(int ancho) const
{
    // The one place where node geometry is worked out. Painting, clicks, the pulse and the height
    // use it, so they agree. The result has one rectangle per node in the order of nodos_, or none
    // when the room is closed.
    std::vector<QRect> r;
    if (!abierta_)
        return r;
    const int arriba = cabecera().height();
    // Never less than one plain node, so a very narrow width still yields a usable column.
    const int dentro = std::max(kAnchoNodo, ancho - 2 * kMargenSala);
    r.reserve(nodos_.size());
    int x = kMargenSala;
    int fila = 0;
    for (const Nodo& n : nodos_) {
        // A name wider than the whole room is limited to the row; pintarNodo then shortens it with
        // an ellipsis.
        const int a = std::min(n.ancho, dentro);
        // In a room 300 wide the row ends at 288. Nodes of 64 start at 12, 84 and 156; the next
        // would run from 228 to 292, so it wraps. The first node of a row never does, or one as
        // wide as the row would leave an empty row above it.
        if (x > kMargenSala && x + a > kMargenSala + dentro) {
            x = kMargenSala;
            ++fila;
        }
        r.emplace_back(x, arriba + fila * (altoNodo() + 8) + 6, a, altoNodo());
        x += a + 8;
    }
    return r;
}

// The 48 is the coordinator's circle, the largest; smaller ones are centred in the same band, so
// names line up along a row.
int SalaVivo::altoNodo() const { return 48 + 6 + QFontMetrics(fuenteNombre_).height(); }

int SalaVivo::heightForWidth(int ancho) const
{
    const int alto = cabecera().height();
    const std::vector<QRect> n = nodos(ancho);
    // The last node lies in the lowest row, so its bottom edge sets the height. Closed, the room
    // is just its header; open without agents, it adds one margin.
    return n.empty() ? alto + (abierta_ ? kMargenSala : 0) : n.back().bottom() + kMargenSala + 4;
}

// 400 is just a starting width; the layout's real width goes through heightForWidth.
QSize SalaVivo::sizeHint() const { return {400, heightForWidth(400)}; }

QRect SalaVivo::rectNodo(qint64 id) const
{
    const std::vector<QRect> n = nodos(width());
    // Gives an empty rectangle when the room is closed or the id isn't there. Agents without an id
    // share -1, so for that value the first one is found.
    for (size_t i = 0; i < n.size(); ++i)
        if (nodos_[i].id == id)
            return n[i];
    return {};
}

void SalaVivo::latir()
{
    const std::vector<QRect> n = nodos(width());
    // Repaints the active nodes alone. The extra 14 px cover the glow, which at its peak reaches
    // about 12 beyond the circle; with less, the edge of an earlier frame would stay behind.
    for (size_t i = 0; i < n.size(); ++i)
        if (nodos_[i].activo)
            update(n[i].adjusted(-14, -14, 14, 14));
}

void SalaVivo::pintarNodo(QPainter& p, const Nodo& n, const QRect& caja, qreal escala) const
{
    const int d = n.coordinador ? 48 : 38;
    // White initials want a fill dark enough to read on; coloured ones the state's legible form.
    const bool lleno = !n.pausado && !n.libre;
    const QColor color = lleno ? rellenoBajoBlanco(esOscuro(this), n.color, 0.9) : tinta(this, n.color);
    // A circle of 38 starts 5 px lower than one of 48, so both share the same centre line.
    const QRectF circulo(caja.center().x() - d / 2.0, caja.top() + (48 - d) / 2.0, d, d);
    // Drawn before the disc, which then covers the glow's middle. Without a page the pulse counts
    // as 0 and the glow stays at its faintest.
    if (n.activo) {
        // The glow, drawn once per colour, size and step of the pulse and then stamped.
        const double v = pagina_ ? pagina_->latido() : 0.0;
        const QPixmap& brillo = brilloVivo(color, d, v, escala);
        const QSizeF lado = brillo.deviceIndependentSize();
        p.drawPixmap(QPointF(circulo.center().x() - lado.width() / 2, circulo.center().y() - lado.height() / 2), brillo);
    }
    // The 2 px taken off undo the margin inside the image, so the ring falls exactly on circulo.
    p.drawPixmap(QPointF(circulo.left() - 2, circulo.top() - 2), discoVivo(color, d, n.pausado ? 2 : (n.libre ? 1 : 0), escala));
    p.setFont(n.coordinador ? fuenteGrande_ : fuentePequena_);
    p.setPen(lleno ? QColor(Qt::white) : color);
    p.drawText(circulo, Qt::AlignCenter, n.iniciales);
    if (n.cola > 0) {
        const QPixmap& insignia = insigniaVivo(n.cola, fuenteInsignia_, escala);
        const qreal ancho = insignia.deviceIndependentSize().width();
        // Centred 2 px inside the circle's right edge, so a wider count grows equally to both
        // sides: 18 wide, it starts 11 px before that edge.
        p.drawPixmap(QPointF(circulo.right() + 4 - ancho / 2.0 - 6, circulo.top() - 8), insignia);
    }
    p.setFont(fuenteNombre_);
    p.setPen(palette().color(QPalette::Text));
    // The name's line as tall as its face: a fixed height cut its descenders at a large text size.
    const QRect nombre(caja.left(), caja.top() + 48 + 4, caja.width(), QFontMetrics(fuenteNombre_).height());
    p.drawText(nombre, Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(fuenteNombre_).elidedText(n.nombre, Qt::ElideRight, caja.width()));
}

void SalaVivo::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colorBorde(), 1.5));
    p.setBrush(Qt::NoBrush);
    // Inset by 1, because half of the 1.5 px pen falls outside the path and would be clipped at
    // the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadioSala, kRadioSala);
    QFont negrita = font();
    negrita.setBold(true);
    p.setFont(negrita);
    p.setPen(palette().color(QPalette::Text));
    QString titulo = json::texto(zona_, "nombre");
    if (json::verdad(zona_, "pausada"))
        titulo += QStringLiteral(" · ") + t(QStringLiteral("en pausa"));
    // Measured with the bold face that draws the title; the normal one would come out narrower and
    // shorten it too late.
    const QFontMetrics fm(negrita);
    p.drawText(QRect(kMargenSala, kMargenSala, width() - 2 * kMargenSala, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(titulo, Qt::ElideRight, width() - 2 * kMargenSala));
    const QFont pequena = fuenteEscalada(font(), 0.85);
    p.setFont(pequena);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(QRect(kMargenSala, kMargenSala + fm.height() + 2, width() - 2 * kMargenSala, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, lineaCuentas());
    const std::vector<QRect> n = nodos(width());
    const qreal escala = devicePixelRatioF();
    // Skips nodes away from the area being repainted. The area is widened by the same 14 px as in
    // latir, because the glow or badge of a node just outside it can still reach in.
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i].intersects(e->rect().adjusted(-14, -14, 14, 14)))
            pintarNodo(p, nodos_[i], n[i], escala);
    // Last, so the focus ring lies over the border and stays visible whatever its colour.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kRadioSala, kRadioSala);
    }
}

void SalaVivo::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint punto = e->position().toPoint();
    if (!pagina_)
        return;
    // The whole strip across the room is the button, not just the title's text. tocarSala rebuilds
    // the page and replaces this room, so the handler returns without using it again.
    if (cabecera().contains(punto)) {
        pagina_->tocarSala(json::texto(zona_, "clave"));
        return;
    }
    const std::vector<QRect> n = nodos(width());
    const Json& agentes = json::lista(zona_, "agentes");
    // The rectangles and the JSON entries share their index. abrirAgente takes its arguments by
    // value, so the sheet doesn't depend on this room, which a reload may replace while it is
    // open.
    for (size_t i = 0; i < n.size() && i < agentes.size(); ++i)
        if (n[i].contains(punto))
            lanzar(pagina_->abrirAgente(agentes[i], json::texto(zona_, "nombre")));
}

void SalaVivo::keyPressEvent(QKeyEvent* e)
{
    // Gives the keyboard what a click on the header does; other keys go to the base class so that
    // they can reach the parent.
    if (pagina_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space))
        pagina_->tocarSala(json::texto(zona_, "clave"));
    else
        QWidget::keyPressEvent(e);
}

// ---- The page

EcosistemaVivoPagina::EcosistemaVivoPagina(Api* api, int periodoSegundos, QWidget* padre)
    : Pagina(QStringLiteral("Así trabaja el ecosistema"), padre), api_(api), periodo_(std::max(1, periodoSegundos))
{
    setObjectName(QStringLiteral("EcosistemaVivoPagina"));
    // A load asked for by hand starts even while another is out; the numbering in cargar settles
    // which answer counts.
    ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), [this] { lanzar(cargar()); });
    // F5 and the app's "reload every screen" load at once too, as the loaders of other pages do.
    auto* f5 = new QShortcut(QKeySequence::Refresh, this, [this] { lanzar(cargar()); });
    // F5 works with the focus on the page or on anything inside it, and not from elsewhere in the
    // window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    if (api)
        connect(api, &Api::refrescoCambiado, this, [this] { lanzar(cargar()); });
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    reloj_ = new QTimer(this);
    reloj_->setInterval(periodo_ * 1000);
    // The true marks a timer load, which gives way to one already out.
    connect(reloj_, &QTimer::timeout, this, [this] { lanzar(cargar(true)); });
    // Needs capas_, and with neither data nor error it shows the wheel until the first load ends.
    pintar();
    lanzar(cargar());
    reloj_->start();
}

// 0 until seguirLatido creates the animation, so rooms can be painted before there is one.
double EcosistemaVivoPagina::latido() const { return latido_ ? latido_->currentValue().toDouble() : 0.0; }

QCoro::Task<> EcosistemaVivoPagina::cargar(bool delReloj)
{
    // A load still out keeps the next tick from starting another.
    if (delReloj && enCurso_ > 0)
        co_return;
    QPointer<EcosistemaVivoPagina> vivo(this);
    QPointer<Api> api = api_;
    if (!api)
        co_return;
    // Requests are numbered as they start. If 1 is slow and F5 starts 2, the answer to 2 sets
    // aplicada_ to 2 and the late 1 is dropped, as 1 < 2; arriving in order, both are applied.
    const quint64 esta = ++vez_;
    // A counter and not a flag, because loads started by hand can overlap.
    ++enCurso_;
    std::optional<Json> r;
    std::exception_ptr fallo;
    try {
        QCoro::Task<Json> carga = api->get(QStringLiteral("/ecosistema/vivo"), 30);
        r = co_await std::move(carga);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!vivo)
        co_return;
    // Lowered before the other exits, so a dropped or failed load doesn't hold back the timer for
    // good.
    --enCurso_;
    // An older picture never replaces a newer one.
    if (vivo->estaCerrada() || esta < aplicada_)
        co_return;
    if (fallo) {
        error_ = mensajeDe(fallo);
        // With a picture already on screen a failure changes nothing visible; the message takes
        // the page only when there has been no data at all.
        if (!datos_)
            pintar();
        co_return;
    }
    // Advances on success alone. If load 2 fails while 1 is still out, the answer to 1 can still
    // be shown.
    aplicada_ = esta;
    datos_ = std::move(r);
    error_.clear();
    pintar();
}

void EcosistemaVivoPagina::tocarSala(const QString& clave)
{
    // Without a choice all rooms are open; with one, that room alone. Touching A leaves A open,
    // touching B then moves to B, and touching B again opens them all. The choice outlives reloads
    // and needs no request, since pintar works from datos_.
    if (zonaElegida_ == clave)
        zonaElegida_.reset();
    else
        zonaElegida_ = clave;
    pintar();
}

void EcosistemaVivoPagina::pintar()
{
    // Emptied first because the pulse walks this list: from here on it must hold the new rooms and
    // none of those about to be replaced.
    salas_.clear();
    QWidget* nuevo = nullptr;
    if (!datos_) {
        if (error_.isEmpty()) {
            auto* centro = new QWidget;
            auto* c = new QVBoxLayout(centro);
            c->addWidget(new Rueda(36, 4, centro), 0, Qt::AlignCenter);
            nuevo = centro;
        } else {
            auto* texto = new Literal(error_);
            texto->setObjectName(QStringLiteral("vivo-error"));
            texto->setAlignment(Qt::AlignCenter);
            texto->setWordWrap(true);
            nuevo = texto;
        }
    } else {
        const Json& d = *datos_;
        auto* lista = new Lista;
        lista->columna()->setSpacing(10);
        lista->anadir(cifras(json::mapa(d, "cifras")));
        lista->anadir(leyenda());
        // The heading and the card appear together or not at all, so there is no empty section
        // while nothing runs.
        if (const Json& c = json::lista(d, "corriendo"); !c.empty()) {
            lista->anadir(new Titulo(QStringLiteral("Corriendo ahora en el programador")));
            lista->anadir(corriendo(c));
        }
        lista->anadir(new Titulo(QStringLiteral("Zonas")));
        for (const Json& z : json::lista(d, "zonas")) {
            if (!z.is_object())
                continue;
            const bool abierta = !zonaElegida_ || *zonaElegida_ == json::texto(z, "clave");
            // The room keeps its own copy of the zone, so it stays valid when a later load
            // replaces datos_.
            auto* sala = new SalaVivo(this, z, abierta);
            salas_ << sala;
            lista->anadir(sala);
        }
        lista->anadir(new Titulo(QStringLiteral("Lo último que ha pasado")));
        lista->anadir(ultimo(json::lista(d, "ultimo")));
        auto* pie = new Texto;
        pie->setObjectName(QStringLiteral("vivo-pie"));
        // The age is worked out when painting, so it moves on with a repaint and not with the
        // clock.
        pie->ponerTexto(QStringLiteral("Se actualiza sola cada {} s · {}"),
                        {QString::number(periodo_), haceCuanto(json::textoSi(d, "at"))});
        pie->setAlignment(Qt::AlignCenter);
        ponerClase(pie, "pequeno");
        lista->anadir(pie);
        lista->columna()->addStretch(1);
        nuevo = lista;
    }
    // Every reload rebuilds the picture; the reader stays where they were in it.
    reemplazarConLugar(capas_, cuerpo_, nuevo);
    // Remembered so that the next call knows which body to replace.
    cuerpo_ = nuevo;
    // After the rooms are in place, since the new data may have started or ended the work that
    // calls for a pulse.
    seguirLatido();
}

QWidget* EcosistemaVivoPagina::cifras(const Json& c)
{
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("vivo-cifras"));
    // One row of four where they fit; in a narrow window, two rows of two.
    auto* capas = new DisposicionFilaIgual(fila, 8);
    // The cost keeps its fraction, unlike the three counts, which numeroVivo cuts to whole
    // numbers. A missing one shows as 0.
    const double coste = json::numero(c, "coste_hoy_usd").value_or(0.0);
    capas->addWidget(figuraVivo(QStringLiteral("vivo-trabajando"), QString::number(numeroVivo(c, "trabajando")),
                                QStringLiteral("trabajando"), Colores::verde));
    capas->addWidget(figuraVivo(QStringLiteral("vivo-en-cola"), QString::number(numeroVivo(c, "en_cola")),
                                QStringLiteral("tareas en cola"), Colores::ambar));
    capas->addWidget(figuraVivo(QStringLiteral("vivo-ia"), QString::number(numeroVivo(c, "ia_ultima_hora")),
                                QStringLiteral("llamadas a la IA (1 h)"), Colores::azul));
    // Two decimals and a comma in every language, as the model map writes dollars.
    capas->addWidget(figuraVivo(QStringLiteral("vivo-coste"), dolaresIA(coste), QStringLiteral("gastado hoy"), Colores::rojo));
    return fila;
}

QWidget* EcosistemaVivoPagina::leyenda()
{
    auto* caja = new QWidget;
    caja->setObjectName(QStringLiteral("vivo-leyenda"));
    auto* flujo = new DisposicionFluida(caja, 12);
    flujo->setContentsMargins(0, 0, 0, 0);
    // Built from the table that colours the nodes, so the legend can't drift from it.
    for (const FilaEstadoVivo& f : kEstadosVivo) {
        auto* item = new QWidget(caja);
        auto* fila = new QHBoxLayout(item);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(5);
        const QColor color = QColor::fromRgb(f.color);
        // The colour is captured by value and passed to tinta with the widget that asks, which
        // lets each dot suit the theme it is on.
        fila->addWidget(new IconoVista(QStringLiteral("circle"), 10, [color](const QWidget* w) { return tinta(w, color); }, item));
        auto* texto = new Texto(QString::fromUtf8(f.etiqueta), item);
        ponerClase(texto, "pequeno");
        fila->addWidget(texto);
        flujo->addWidget(item);
    }
    return caja;
}

QWidget* EcosistemaVivoPagina::corriendo(const Json& lista)
{
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& j : lista) {
        auto* desde = new Texto;
        desde->ponerTexto(QStringLiteral("desde {}"), {haceCuanto(json::textoSi(j, "desde"))});
        // The running number keeps the object names apart: vivo-job-0, vivo-job-1 and so on.
        filas << filaVivo(QStringLiteral("vivo-job-%1").arg(n++), new Rueda(16, 2), new Literal(json::texto(j, "nombre")), desde,
                          nullptr);
    }
    return tarjetaConFilas(QStringLiteral("vivo-corriendo"), filas);
}

QWidget* EcosistemaVivoPagina::ultimo(const Json& lista)
{
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& ev : lista) {
        QString nombreIcono;
        QRgb color;
        // The order decides: an event of type "ia" keeps its icon even if its state is "failed",
        // amber when paid and blue otherwise. After that "failed" turns red, and anything else
        // gets the green tick.
        if (json::texto(ev, "tipo") == QLatin1String("ia")) {
            nombreIcono = QStringLiteral("auto_awesome");
            color = json::verdad(ev, "pago") ? Colores::ambar : Colores::azul;
        } else if (json::texto(ev, "estado") == QLatin1String("failed")) {
            nombreIcono = QStringLiteral("error");
            color = Colores::rojo;
        } else {
            nombreIcono = QStringLiteral("check_circle");
            color = Colores::verde;
        }
        const QColor c = QColor::fromRgb(color);
        auto* icono_ = new IconoVista(nombreIcono, 20, [c](const QWidget* w) { return tinta(w, c); });
        QString que = json::texto(ev, "que");
        // Uses the task labels of the other page: "Informe" with state "completed" reads "Informe
        // · Hecha". A null state adds nothing.
        if (const Json& estado = json::en(ev, "estado"); !estado.is_null())
            que += QStringLiteral(" · ") + t(etiquetaTarea(json::comoTexto(estado)));
        filas << filaVivo(QStringLiteral("vivo-evento-%1").arg(n++), icono_, new Literal(json::texto(ev, "quien")),
                          new Literal(que), new Literal(haceCuanto(json::textoSi(ev, "fecha"))));
    }
    return tarjetaConFilas(QStringLiteral("vivo-ultimo"), filas);
}

void EcosistemaVivoPagina::seguirLatido()
{
    // The one place that decides whether the pulse runs, called after a repaint and when the page
    // appears. It may be called at any time: a running animation isn't restarted, so a reload
    // doesn't make the glow jump.
    bool alguna = false;
    for (const QPointer<SalaVivo>& s : salas_)
        if (s && s->brilla())
            alguna = true;
    // Without a glowing room, or with the page hidden, the pulse would only cause useless
    // repaints.
    if (!alguna || !isVisible()) {
        if (latido_)
            latido_->stop();
        return;
    }
    if (!latido_) {
        latido_ = new QVariantAnimation(this);
        // 1400 ms up and 1400 ms down, without end.
        latido_->setDuration(2800);
        // Linear between these keys: 0.5 at 700 ms, 1 at 1400 and 0.5 again at 2100. Starting and
        // ending at 0 lets the loop repeat without a jump.
        latido_->setStartValue(0.0);
        latido_->setKeyValueAt(0.5, 1.0);
        latido_->setEndValue(0.0);
        latido_->setLoopCount(-1);
        // Connected once. It reads salas_ at every step, so rooms built by later repaints join in
        // without a new connection.
        connect(latido_, &QVariantAnimation::valueChanged, this, [this] {
            for (const QPointer<SalaVivo>& s : salas_)
                if (s && s->brilla() && s->isVisible())
                    s->latir();
        });
    }
    if (latido_->state() != QAbstractAnimation::Running)
        latido_->start();
}

void EcosistemaVivoPagina::showEvent(QShowEvent* e)
{
    Pagina::showEvent(e);
    // The constructor painted before the page was visible, so this is where the pulse gets its
    // first real chance to start.
    seguirLatido();
}

void EcosistemaVivoPagina::hideEvent(QHideEvent* e)
{
    Pagina::hideEvent(e);
    // The pulse rests while nobody sees it; the loads go on.
    if (latido_)
        latido_->stop();
}

QCoro::Task<> EcosistemaVivoPagina::abrirAgente(Json agente, QString zona)
{
    QPointer<EcosistemaVivoPagina> vivo(this);
    const EstadoAgenteVivo e = estadoAgenteVivo(json::texto(agente, "estado"));
    auto* h = new Hoja(this);
    h->setObjectName(QStringLiteral("vivo-agente"));
    auto* cabecera = new QHBoxLayout;
    auto* avatar = new QLabel(h);
    avatar->setFixedSize(44, 44);
    {
        // Painted at the screen's own density, with the ratio set so that the 44 px below are
        // logical ones.
        QPixmap imagen(avatar->size() * avatar->devicePixelRatioF());
        imagen.setDevicePixelRatio(avatar->devicePixelRatioF());
        imagen.fill(Qt::transparent);
        QPainter p(&imagen);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Initials are white in any state here, even for a free or paused agent, so the fill is
        // the one meant to lie under white.
        p.setBrush(rellenoBajoBlanco(esOscuro(h), e.color));
        p.drawEllipse(QRectF(0, 0, 44, 44));
        p.setPen(Qt::white);
        p.setFont(fuenteTema(15, QFont::Black));
        p.drawText(QRectF(0, 0, 44, 44), Qt::AlignCenter, inicialesVivo(json::texto(agente, "nombre")));
        p.end();
        avatar->setPixmap(imagen);
    }
    cabecera->addWidget(avatar);
    auto* nombre = new Literal(json::texto(agente, "nombre"), h);
    nombre->setFont(fuenteTema(20, QFont::Black));
    cabecera->addWidget(nombre, 1);
    h->cuerpo()->addLayout(cabecera);
    // One line per fact, and optional facts leave no blank line. The queue line is there even at
    // 0; blocked tasks join it, as in "2 tareas en cola · 1 esperando".
    QStringList lineas;
    lineas << t(json::verdad(agente, "coordinador") ? QStringLiteral("Coordinador de {}") : QStringLiteral("Agente de {}"), {zona});
    lineas << t(e.etiqueta);
    if (const Json& tarea = json::en(agente, "tarea"); tarea.is_object())
        lineas << t(QStringLiteral("Con: {}"), {json::texto(tarea, "titulo")});
    QString cola = contada(QString::number(numeroVivo(agente, "cola")), QStringLiteral("{} tarea en cola"), QStringLiteral("{} tareas en cola"));
    if (const qint64 b = numeroVivo(agente, "bloqueadas"); b > 0)
        cola += t(QStringLiteral(" · {} esperando"), {QString::number(b)});
    lineas << cola;
    if (const qint64 ia = numeroVivo(agente, "ia_30min"); ia > 0)
        lineas << contada(QString::number(ia), QStringLiteral("{} llamada a la IA en 30 min"), QStringLiteral("{} llamadas a la IA en 30 min"));
    auto* texto = new Literal(lineas.join(QLatin1Char('\n')), h);
    texto->setObjectName(QStringLiteral("vivo-agente-lineas"));
    texto->setWordWrap(true);
    h->cuerpo()->addWidget(texto);
    auto* abrir = new QPushButton(icono(QStringLiteral("tune"), QPalette::HighlightedText), t(QStringLiteral("Modelo, datos y pausa")), h);
    abrir->setObjectName(QStringLiteral("vivo-abrir-ficha"));
    // The button closes the sheet with true, the one result that leads on to the next page below.
    connect(abrir, &QPushButton::clicked, h, [h] { h->terminar(true); });
    h->cuerpo()->addWidget(abrir);
    // The sheet is a child of the page and may be destroyed with it during the wait, so it needs a
    // guard of its own.
    QPointer<Hoja> hojaViva(h);
    QCoro::Task<Json> hoja = h->mostrar();
    const Json r = co_await std::move(hoja);
    if (hojaViva)
        hojaViva->deleteLater();
    // The page is checked first, because api_ belongs to it, and the type before the value:
    // get<bool> throws on JSON that isn't a boolean. Any result other than true ends here.
    if (!montada(vivo) || !(r.is_boolean() && r.get<bool>()) || !api_)
        co_return;
    // An id that isn't a whole number arrives as an empty optional, not as the -1 used inside the
    // rooms.
    QCoro::Task<Json> ida = ir(this, new ModelosIAPagina(api_, json::entero(agente, "id")));
    co_await std::move(ida);
}

static const RegistroPagina registroEcosistemaVivo(QStringLiteral("EcosistemaVivoPagina"),
                                                   [](Api* api, const Json&, const Json& args) -> Pagina* {
    // Keeps periods from 1 to 3600 seconds; 0, 9000 or an unreadable value give 10. Testing the
    // range before the cast keeps a large number from overflowing the int.
    const qint64 periodo = json::truncado(args, "periodo").value_or(10);
    return new EcosistemaVivoPagina(api, periodo >= 1 && periodo <= 3600 ? static_cast<int>(periodo) : 10);
});
