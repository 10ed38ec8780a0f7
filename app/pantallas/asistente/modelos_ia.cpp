/*
 * Shows which AI model each process, agent, zone and function uses, as a tabbed list that can be
 * searched, narrowed to the paid ones and tapped. A Cargador fetches the map; construir stores it
 * in mapa_, derives the folded search texts and group labels that run parallel to its lists, and
 * builds the view. Every change of tab, search or switch then goes through pintar, which filters
 * by position and refills ModeloMapaIA, whose rows DelegadoMapaIA measures and paints. Those rows
 * point into mapa_, so replacing the map has to be followed by pintar. A sheet that closes with
 * true makes the page load the map again.
 */
#include "formato.h"
#include "contado.h"
#include "pantallas/asistente/modelos_ia.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/asistente/ficha_ia.h"
#include "pantallas/asistente/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/interruptor.h"
#include "widgets/pestanas.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// Position is meaning here: the same number is the tab's button id, its Pestana value and the
// index into plegados_, so both arrays must keep the enum's order.
constexpr const char* kListasMapaIA[] = {"procesos", "agentes", "zonas", "funciones"};
constexpr const char* kPestanasMapaIA[] = {"Procesos", "Agentes", "Zonas", "Funciones"};

QColor colorGratis(bool gratis) { return QColor::fromRgb(gratis ? Colores::verde : Colores::ambar); }

// The pill behind "Gratis" / "De pago"; the same drawing for the widget and the list rows.
QSize medidaChipGratis(const QFont& fuente, bool gratis)
{
    const QFontMetrics fm(fuente);
    // The text is drawn centred, so the extra 14 and 4 become 7 pixels at each side and 2 above
    // and below.
    return {fm.horizontalAdvance(t(gratis ? QStringLiteral("Gratis") : QStringLiteral("De pago"))) + 14, fm.height() + 4};
}

// 11 logical pixels, as every size of the theme (points would draw it a third larger).
QFont fuenteChipGratis(QFont f)
{
    // setPixelSize accepts only sizes above zero, hence the floor of 1 for a very small text
    // scale.
    f.setPixelSize(qMax(1, qRound(11 * escalaTexto())));
    f.setBold(true);
    return f;
}

// Leaves its own font and pen on the painter, so a caller that goes on drawing sets both again, as
// the delegate does. Antialiasing is also up to the caller.
void pintarChipGratis(QPainter* p, const QRect& r, bool gratis, const QFont& fuente)
{
    // Green and amber as the theme reads them, so "De pago" stays legible on a dark card.
    const QColor color = tinta(esOscuro(nullptr), colorGratis(gratis));
    QColor fondo = color;
    fondo.setAlphaF(0.14);
    QPainterPath forma;
    // Half the height as radius gives fully round ends, up to 20: a chip 18 high gets a radius of
    // 9.
    forma.addRoundedRect(QRectF(r), std::min(20, r.height() / 2), std::min(20, r.height() / 2));
    p->fillPath(forma, fondo);
    p->setFont(fuente);
    p->setPen(color);
    p->drawText(r, Qt::AlignCenter, t(gratis ? QStringLiteral("Gratis") : QStringLiteral("De pago")));
}

// The free/paid chip as a widget. Measuring and painting take the font from the same helper, so
// the text fits the size hint, and the fixed policy keeps a layout from stretching the pill.
class ChipGratisIA : public QWidget {
public:
    ChipGratisIA(bool gratis, QWidget* padre) : QWidget(padre), gratis_(gratis)
    {
        setObjectName(QStringLiteral("chip-gratis"));
        setProperty("gratis", gratis);
        setAccessibleName(t(gratis ? QStringLiteral("Gratis") : QStringLiteral("De pago")));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return medidaChipGratis(fuenteChipGratis(font()), gratis_); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarChipGratis(&p, rect(), gratis_, fuenteChipGratis(font()));
    }

private:
    bool gratis_;
};

QString iconoElementoIA(const Json& e)
{
    const QString tipo = json::texto(e, "tipo");
    if (tipo == QLatin1String("agente"))
        return json::verdad(e, "coordinador") ? QStringLiteral("hub") : QStringLiteral("smart_toy");
    if (tipo == QLatin1String("zona"))
        return QStringLiteral("grid_view");
    if (tipo == QLatin1String("funcion"))
        return QStringLiteral("badge");
    // Processes end up here, and so does any `tipo` not matched above.
    return QStringLiteral("settings_suggest");
}

// Builds one or two paragraphs separated by a line break, which disponerFilaIA splits again to
// wrap each on its own. The second, with calls and cost, is left out when the count is missing or
// zero.
QString subtituloElementoIA(const Json& e)
{
    QString s = usaIA(json::en(e, "usa"));
    if (json::en(e, "regla").is_object())
        s += t(QStringLiteral(" (regla)"));
    const Json& consumo = json::en(e, "consumo");
    if (json::numero(consumo, "llamadas").value_or(0) > 0)
        s += QLatin1Char('\n') + contada(json::texto(consumo, "llamadas"), QStringLiteral("{} llamada en 30 días · {}"),
                                         QStringLiteral("{} llamadas en 30 días · {}"),
                                         {json::texto(consumo, "llamadas"), dolaresIA(json::en(consumo, "coste_usd"))});
    return s;
}

// Where a row's pieces go in `ancho` (the card's width): the title beside the chip, in up to two lines,
// and each line of the subtitle under them across the whole text column, broken at spaces only, so
// that neither the model nor the calls are cut while the row can show them. Where the title would be
// left too narrow to read beside the chip, the chip takes a line of its own under the text.
struct FilaIADispuesta {
    QStringList titulo;
    QStringList subtitulo;
    QRect chip;   // from the card's top left corner
    QRect texto;  // the text column, from the same corner
    int linea = 0;      // the subtitle's line height
    int lineaTitulo = 0;
    int alto = 0;       // the whole row
};

// Shared by the layout and the painting: the icon is drawn at the margin, and the text starts at
// 14 + 22 + 12 = 48 from the card's left edge. A change here moves both together.
constexpr int kMargenFilaIA = 14;
constexpr int kIconoFilaIA = 22;
constexpr int kHuecoFilaIA = 12;
constexpr int kRellenoFilaIA = 9;

// Pure layout, run once to measure a row and again to paint it. With a card 300 wide and a chip 50
// wide, the column is 300 - 48 - 14 = 238 and the title gets 238 - 50 - 12 = 176 beside the chip.
// With a card 150 wide the column is 88 and only 26 would be left, so for an average character of
// 7 (limit 70) the chip goes below and the title takes the full 88.
FilaIADispuesta disponerFilaIA(const QFont& fuente, int ancho, const QString& titulo, const QString& subtitulo, bool gratis)
{
    FilaIADispuesta d;
    QFont negrita = fuente;
    negrita.setBold(true);
    d.linea = qCeil(QFontMetricsF(fuente).lineSpacing());
    d.lineaTitulo = qCeil(QFontMetricsF(negrita).lineSpacing());
    const QSize chip = medidaChipGratis(fuenteChipGratis(fuente), gratis);
    const int izquierda = kMargenFilaIA + kIconoFilaIA + kHuecoFilaIA;
    // A view not yet laid out can give a tiny or even negative width; the floor of 40 keeps the
    // column usable for breaking lines.
    const int columna = std::max(ancho - izquierda - kMargenFilaIA, 40);
    int junto = columna - chip.width() - kHuecoFilaIA;
    // Ten average characters is the least a title may have beside the chip.
    const bool debajo = junto < QFontMetrics(fuente).averageCharWidth() * 10;
    if (debajo)
        junto = columna;
    d.titulo = lineasRecortadas(titulo, negrita, junto, 2);
    // Each paragraph may take up to three lines of its own, so a long model name does not use up
    // the room of the calls line.
    for (const QString& parrafo : subtitulo.split(QLatin1Char('\n')))
        if (!parrafo.isEmpty())
            d.subtitulo << lineasRecortadas(parrafo, fuente, columna, 3);
    int texto = static_cast<int>(d.titulo.size()) * d.lineaTitulo + static_cast<int>(d.subtitulo.size()) * d.linea;
    // Beside the title, the chip is centred on its first line: a line of 22 and a chip of 18 put
    // it 2 below the padding. A chip taller than the line starts at the padding instead of rising
    // above it.
    const int chipArriba = kRellenoFilaIA + (debajo ? texto + 6 : std::max(0, (d.lineaTitulo - chip.height()) / 2));
    d.chip = QRect(debajo ? izquierda : ancho - kMargenFilaIA - chip.width(), chipArriba, chip.width(), chip.height());
    // The chip's own line counts as text from here on, so that the row's height makes room for it.
    // The 6 is the same gap used for its top above.
    if (debajo)
        texto += 6 + chip.height();
    d.texto = QRect(izquierda, kRellenoFilaIA, columna, texto);
    // A row is at least as high as its icon plus the padding: 22 + 2 * 9 = 40.
    d.alto = std::max(texto, kIconoFilaIA) + 2 * kRellenoFilaIA;
    return d;
}

// The card width to measure with. The width comes from the viewport because the option's rectangle
// need not be the final row while sizes are being worked out. The 24 is the 12 pixels paint takes
// off each side; if the two differed, lines would break differently when drawn than when measured.
int anchoFilaIA(const QStyleOptionViewItem& o)
{
    const auto* vista = qobject_cast<const QAbstractItemView*>(o.widget);
    return (vista ? vista->viewport()->width() : o.rect.width()) - 24;
}

// Measures and paints both kinds of row, group titles and items. sizeHint and paint pass the same
// texts, font and chip state to disponerFilaIA, and that is what makes the painted lines fit the
// measured height; a change to one call belongs in the other too.
class DelegadoMapaIA : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const QFontMetrics fm(o.font);
        if (i.data(ModeloMapaIA::EsTitulo).toBool())
            return medidaFila(fm.height() + 22);
        return medidaFila(disponerFilaIA(o.font, anchoFilaIA(o), i.data().toString(), i.data(ModeloMapaIA::Subtitulo).toString(),
                                         i.data(ModeloMapaIA::Gratis).toBool())
                              .alto);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = o.rect.adjusted(12, 0, -12, 0);
        QFont negrita = o.font;
        negrita.setBold(true);
        if (i.data(ModeloMapaIA::EsTitulo).toBool()) {
            p->setFont(negrita);
            p->setPen(o.palette.color(QPalette::Text));
            p->drawText(r.adjusted(4, 12, 0, 0), Qt::AlignLeft | Qt::AlignTop, i.data().toString());
            p->restore();
            return;
        }
        // The rows of a group share one card: this row's slice of it, rounded where the card opens
        // or closes.
        const int tramo = i.data(ModeloMapaIA::Tramo).toInt();
        const Tema& tema = temaActual();
        QPainterPath tarjeta;
        // Bit 1 of `tramo` means the row opens the card and bit 2 that it closes it. On a side
        // that does neither, the shape runs 32 past the row, more than the radius of 16, so its
        // round corners and border fall outside the clip and neighbouring rows join with straight
        // sides. The half pixels centre the 1 pixel border on the pixel grid.
        tarjeta.addRoundedRect(QRectF(r).adjusted(0.5, (tramo & 1) ? 0.5 : -32, -0.5, (tramo & 2) ? -0.5 : 32), 16, 16);
        // The inner save confines the clip to the card's drawing; the icon and the text come after
        // it is lifted.
        p->save();
        p->setClipRect(r);
        p->fillPath(tarjeta, tema.tarjeta.isValid() ? tema.tarjeta : o.palette.color(QPalette::Base));
        if (o.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor fondo = o.palette.color(QPalette::Highlight);
            // Selection wins over hover when a row has both.
            fondo.setAlphaF(o.state & QStyle::State_Selected ? 0.14 : 0.06);
            p->fillPath(tarjeta, fondo);
        }
        p->setPen(QPen(tema.borde.isValid() ? tema.borde : o.palette.color(QPalette::Mid), 1));
        p->drawPath(tarjeta);
        p->restore();
        const QColor color = i.data(ModeloMapaIA::Apagado).toBool() ? QColor::fromRgb(Colores::rojo) : QColor::fromRgb(Colores::azul);
        // The icon is centred on the whole row, however many lines the text takes, while the text
        // starts at the top padding.
        const QRect caja(r.left() + kMargenFilaIA, r.top() + (r.height() - kIconoFilaIA) / 2, kIconoFilaIA, kIconoFilaIA);
        icono(i.data(ModeloMapaIA::Icono).toString(), tinta(esOscuro(nullptr), color)).paint(p, caja);
        const bool gratis = i.data(ModeloMapaIA::Gratis).toBool();
        const FilaIADispuesta d = disponerFilaIA(o.font, r.width(), i.data().toString(), i.data(ModeloMapaIA::Subtitulo).toString(), gratis);
        pintarChipGratis(p, d.chip.translated(r.topLeft()), gratis, fuenteChipGratis(o.font));
        const QRect texto = d.texto.translated(r.topLeft());
        int arriba = texto.top();
        p->setFont(negrita);
        p->setPen(o.palette.color(QPalette::Text));
        for (const QString& linea : d.titulo) {
            // The lines arrive already broken, so each is drawn as a single line and drawText does
            // no wrapping of its own.
            p->drawText(QRect(texto.left(), arriba, texto.width(), d.lineaTitulo), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, linea);
            arriba += d.lineaTitulo;
        }
        p->setFont(o.font);
        p->setPen(o.palette.color(QPalette::PlaceholderText));
        for (const QString& linea : d.subtitulo) {
            p->drawText(QRect(texto.left(), arriba, texto.width(), d.linea), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, linea);
            arriba += d.linea;
        }
        p->restore();
    }
};

} // namespace

QWidget* chipGratis(bool gratis, QWidget* padre) { return new ChipGratisIA(gratis, padre); }

// Two decimals with a comma, whatever the system's locale: 1.5 becomes "1,50" before the unit is
// added, and a value that is not a number counts as 0,00.
QString dolaresIA(const Json& valor)
{
    return conUnidad(QString::number(json::numero(valor).value_or(0.0), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                     QStringLiteral("$"));
}

// A null provider stands for an item with no calls yet. With a provider but a null model, the text
// names the provider followed by "modelo por defecto".
QString usaIA(const Json& usa)
{
    if (json::en(usa, "proveedor").is_null())
        return t(QStringLiteral("Sin llamadas todavía"));
    const Json& modelo = json::en(usa, "modelo");
    return json::texto(usa, "proveedor") + QStringLiteral(" · ")
        + (modelo.is_null() ? t(QStringLiteral("modelo por defecto")) : json::comoTexto(modelo));
}

// Both the "Solo los de pago" filter and the Gratis role behind the chip rest on this, so the rows
// the filter keeps are exactly those whose chip says "De pago".
bool dePagoIA(const Json& elemento) { return json::esFalso(json::en(elemento, "usa"), "gratis"); }

// One folded text per item, made once per load so that typing does not fold every field again.
// Fields are joined by spaces, so a search can also match across the end of one and the start of
// the next.
QString textoBusquedaIA(const Json& e)
{
    const QStringList partes = {json::texto(e, "nombre"), json::texto(e, "clave"), json::texto(e, "zona"),
                                json::texto(json::en(e, "usa"), "modelo"), json::texto(e, "que")};
    return sinAcentos(partes.join(QLatin1Char(' ')));
}

// Both texts must have gone through sinAcentos beforehand, since the comparison here is literal.
// An empty search lets everything through, and both conditions have to hold.
bool pasaFiltroIA(const Json& elemento, const QString& textoPlegado, const QString& busqueda, bool soloPago)
{
    if (soloPago && !dePagoIA(elemento))
        return false;
    return busqueda.isEmpty() || textoPlegado.contains(busqueda);
}

QString grupoProcesoIA(const Json& proceso)
{
    const Json& nombre = json::en(proceso, "grupo_nombre");
    return nombre.is_null() ? json::texto(proceso, "grupo") : json::comoTexto(nombre);
}

// A key that matches no zone in the list becomes the label itself, so the agent still gets a
// group.
QString grupoAgenteIA(const Json& agente, const Json& zonas)
{
    const Json& zona = json::en(agente, "zona");
    if (zona.is_null())
        return t(QStringLiteral("Sin zona"));
    const QString clave = json::comoTexto(zona);
    for (const Json& z : zonas)
        if (json::texto(z, "clave") == clave)
            return json::texto(z, "nombre");
    return clave;
}

// Groups come out in the order their labels first appear, and rows keep their order inside each.
// `etiquetas` is indexed by the item's position in the full list, not in `indices`: with indices
// {0, 2, 3} and labels {A, B, B, A} the result is A: {0, 3}, B: {2}.
std::vector<GrupoIA> agruparIA(const std::vector<int>& indices, const std::vector<QString>& etiquetas)
{
    std::vector<GrupoIA> grupos;
    QHash<QString, size_t> donde;
    for (int i : indices) {
        const QString& e = etiquetas[static_cast<size_t>(i)];
        auto it = donde.constFind(e);
        if (it == donde.constEnd()) {
            // The hash keeps positions, not pointers, because push_back may move the groups. The
            // size taken before the push is the new group's position.
            it = donde.insert(e, grupos.size());
            grupos.push_back({e, {}});
        }
        grupos[*it].filas.push_back(i);
    }
    return grupos;
}

// ---- The rows

int ModeloMapaIA::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(filas_.size()); }

// A row without an element is a group title and answers only the text roles and EsTitulo. For
// items, the values are worked out from the JSON at each call.
QVariant ModeloMapaIA::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const Fila& f = filas_[static_cast<size_t>(indice.row())];
    if (!f.elemento) {
        if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
            return f.titulo;
        return rol == EsTitulo ? QVariant(true) : QVariant();
    }
    const Json& e = *f.elemento;
    switch (rol) {
    case Qt::DisplayRole:
        return json::texto(e, "nombre");
    case Qt::AccessibleTextRole:
        return json::texto(e, "nombre") + QStringLiteral(". ") + subtituloElementoIA(e);
    case Clave:
        // For example "ia-agente-7" for the agent with key 7; filaDe compares against this whole
        // text.
        return QStringLiteral("ia-") + json::texto(e, "tipo") + QLatin1Char('-') + json::texto(e, "clave");
    case EsTitulo:
        return false;
    case Subtitulo:
        return subtituloElementoIA(e);
    case Gratis:
        return !dePagoIA(e);
    case Icono:
        return iconoElementoIA(e);
    case Apagado:
        return json::esFalso(e, "activo") || json::verdad(e, "pausada");
    // Where the row sits in its card, as two bits: in a group of three the rows give 1, 0 and 2,
    // and a lone row gives 3. Without titles, as in the zones and functions tabs, the whole list
    // forms one card.
    case Tramo: {
        const size_t fila = static_cast<size_t>(indice.row());
        const bool abre = fila == 0 || !filas_[fila - 1].elemento;
        const bool cierra = fila + 1 >= filas_.size() || !filas_[fila + 1].elemento;
        return (abre ? 1 : 0) | (cierra ? 2 : 0);
    }
    default:
        return {};
    }
}

// Rows keep the addresses of elements inside `lista`, not copies, so that list must stay alive and
// unmodified until the next call. Grouped rows come first, each group under its title, then the
// ones without a group.
void ModeloMapaIA::poner(const Json* lista, const std::vector<GrupoIA>& grupos, const std::vector<int>& sinGrupo)
{
    beginResetModel();
    filas_.clear();
    for (const GrupoIA& g : grupos) {
        // The number counts the rows that passed the filter, so it changes while searching.
        filas_.push_back({g.etiqueta + QStringLiteral(" · ") + QString::number(g.filas.size()), nullptr});
        for (int i : g.filas)
            filas_.push_back({{}, &(*lista)[static_cast<size_t>(i)]});
    }
    for (int i : sinGrupo)
        filas_.push_back({{}, &(*lista)[static_cast<size_t>(i)]});
    endResetModel();
}

// Null for a title row as well as for a row out of range, which is why tapping a title does
// nothing.
const Json* ModeloMapaIA::elemento(int fila) const
{
    return fila >= 0 && fila < rowCount() ? filas_[static_cast<size_t>(fila)].elemento : nullptr;
}

int ModeloMapaIA::filaDe(const QString& clave) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (filas_[static_cast<size_t>(i)].elemento && index(i).data(Clave).toString() == clave)
            return i;
    return -1;
}

// ---- The page

ModelosIAPagina::ModelosIAPagina(Api* api, std::optional<qint64> agenteId, QWidget* padre)
    : Pagina(QStringLiteral("Modelos de IA"), padre), api_(api), agenteId_(agenteId)
{
    setObjectName(QStringLiteral("ModelosIAPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(construirCabecera());
    // Belongs to the page and not to the view, because construir makes a new view at each load and
    // attaches it to this same model.
    modelo_ = new ModeloMapaIA(this);
    // The session's Api outlives its pages.
    Api* sesion = api;
    cargador_ = new Cargador([sesion] { return asistente::mapaIA(*sesion); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_, 1);
}

// Built once and kept outside the Cargador, so the chosen tab, the search and the switch survive a
// reload. The summary stays hidden until construir has figures for it.
QWidget* ModelosIAPagina::construirCabecera()
{
    auto* caja = new QWidget(contenido());
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(16, 8, 16, 4);
    columna->setSpacing(6);
    auto* barra = new BarraPestanas(caja);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(0, 0, 0, 0);
    pestanas_ = new QButtonGroup(caja);
    pestanas_->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        auto* b = new BotonPestana(barra);
        b->setText(t(QString::fromUtf8(kPestanasMapaIA[i])));
        b->setObjectName(QStringLiteral("pestana-") + QString::fromLatin1(kListasMapaIA[i]));
        b->setCheckable(true);
        b->setChecked(i == 0);
        pestanas_->addButton(b, i);
        fila->addWidget(b);
    }
    fila->addStretch(1);
    // idClicked comes from clicks and not from setChecked, so elegirPestana can check the button
    // without calling itself again.
    connect(pestanas_, &QButtonGroup::idClicked, this, [this](int id) { elegirPestana(static_cast<Pestana>(id)); });
    // The four tabs scroll sideways in a narrow window rather than cut their names.
    columna->addWidget(new ZonaPestanas(barra));

    resumen_ = new Literal(QString(), caja);
    resumen_->setObjectName(QStringLiteral("ia-resumen"));
    resumen_->setWordWrap(true);
    resumen_->setFont(fuenteTema(13));
    resumen_->hide();
    columna->addWidget(resumen_);
    buscar_ = new QLineEdit(caja);
    buscar_->setObjectName(QStringLiteral("ia-buscar"));
    soloAyuda(buscar_, QStringLiteral("Buscar por nombre, zona o modelo"));
    buscar_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    buscar_->setClearButtonEnabled(true);
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& texto) { ponerBusqueda(texto); });
    columna->addWidget(buscar_);
    soloPagoFila_ = new FilaInterruptor(QStringLiteral("Solo los de pago"), {}, true, true, caja);
    soloPagoFila_->interruptor()->setObjectName(QStringLiteral("ia-solo-pago"));
    connect(soloPagoFila_->interruptor(), &Interruptor::pedido, this, [this](bool nuevo) { ponerSoloPago(nuevo); });
    columna->addWidget(soloPagoFila_);
    return caja;
}

// Can be called from code as well as by a click, so it checks the button too. The search and the
// switch carry over to the new tab.
void ModelosIAPagina::elegirPestana(Pestana p)
{
    pestana_ = p;
    if (auto* b = pestanas_->button(p))
        b->setChecked(true);
    pintar();
}

void ModelosIAPagina::ponerBusqueda(const QString& texto)
{
    busqueda_ = texto.trimmed();
    // Folded in the same way as textoBusquedaIA, or accented searches would not match.
    busquedaPlegada_ = sinAcentos(busqueda_);
    pintar();
}

void ModelosIAPagina::ponerSoloPago(bool valor)
{
    soloPago_ = valor;
    soloPagoFila_->ponerValor(valor);
    pintar();
}

// Runs for each map the Cargador delivers. The order matters: first the map, then the lists
// derived from it, then the view, and pintar last, since it needs all of them and points the
// model's rows at the new map.
QWidget* ModelosIAPagina::construir(const Json& mapa)
{
    mapa_ = mapa;
    for (int i = 0; i < 4; ++i) {
        // Entry n must belong to element n of the same list, as pintar reads both by position.
        plegados_[i].clear();
        for (const Json& e : json::lista(mapa_, kListasMapaIA[i]))
            plegados_[i].push_back(textoBusquedaIA(e));
    }
    // Only processes and agents are grouped, so the other two tabs have no labels to prepare.
    grupos_[Procesos].clear();
    for (const Json& e : json::lista(mapa_, "procesos"))
        grupos_[Procesos].push_back(grupoProcesoIA(e));
    grupos_[Agentes].clear();
    for (const Json& e : json::lista(mapa_, "agentes"))
        grupos_[Agentes].push_back(grupoAgenteIA(e, json::lista(mapa_, "zonas")));
    const Json& resumen = json::mapa(mapa_, "resumen");
    // A missing figure is shown as "0", which also gives contadas a number to choose the wording
    // by.
    const QString llamadas = json::texto(resumen, "llamadas_30d").isEmpty() ? QStringLiteral("0") : json::texto(resumen, "llamadas_30d");
    const QString dePago = json::texto(resumen, "de_pago").isEmpty() ? QStringLiteral("0") : json::texto(resumen, "de_pago");
    resumen_->setText(contadas(llamadas, dePago,
                               {QStringLiteral("{} llamadas en 30 días · {} · {} usan un modelo de pago"),
                                QStringLiteral("{} llamadas en 30 días · {} · {} usa un modelo de pago"),
                                QStringLiteral("{} llamada en 30 días · {} · {} usan un modelo de pago"),
                                QStringLiteral("{} llamada en 30 días · {} · {} usa un modelo de pago")},
                               {llamadas, dolaresIA(json::en(resumen, "coste_30d_usd")), dePago}));
    resumen_->show();

    auto* cuerpo = new QStackedWidget;
    auto* vista = new QListView(cuerpo);
    vista->setObjectName(QStringLiteral("ia-lista"));
    vista->setAccessibleName(t(QStringLiteral("Modelos de IA")));
    vista->setFrameShape(QFrame::NoFrame);
    vista->setUniformItemSizes(false);
    // Rows wrap their lines to the view's width: measured again whenever it changes.
    vista->setWordWrap(true);
    vista->setResizeMode(QListView::Adjust);
    vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista->setMouseTracking(true);
    // The view does not take ownership of a delegate, so it is made the delegate's parent to have
    // it deleted with the view.
    vista->setItemDelegate(new DelegadoMapaIA(vista));
    vista->setModel(modelo_);
    auto tocar = [this](const QModelIndex& i) {
        if (const Json* e = modelo_->elemento(i.row()))
            lanzar(abrir(*e));
    };
    connect(vista, &QListView::clicked, this, tocar);
    connect(vista, &QListView::activated, this, tocar);
    cuerpo->addWidget(vista);
    auto* nada = new Vacio(QStringLiteral("Nada con ese filtro."), QStringLiteral("search_off"));
    nada->setObjectName(QStringLiteral("ia-nada"));
    cuerpo->addWidget(nada);
    cuerpo_ = cuerpo;
    vista_ = vista;
    nada_ = nada;
    pintar();

    // Opens the sheet of the agent the page was asked for, on the first load only. The flag is set
    // before the search, so the reload that follows a change does not open the sheet again.
    if (agenteId_ && !agenteBuscado_) {
        agenteBuscado_ = true;
        for (const Json& a : json::lista(mapa_, "agentes")) {
            if (json::entero(a, "id") == agenteId_) {
                QPointer<ModelosIAPagina> vivo(this);
                // A copy, because the map this refers to could be replaced before the timer fires.
                const Json agente = a;
                // Waits for the event loop, so that construir has returned its body to the
                // Cargador before another page opens on top.
                QTimer::singleShot(0, this, [vivo, agente] {
                    if (montada(vivo))
                        lanzar(vivo->abrir(agente));
                });
                break;
            }
        }
    }
    return cuerpo;
}

// Filters the current tab by position and hands the surviving positions to the model; the
// positions refer to the full list, as the labels in grupos_ do.
void ModelosIAPagina::pintar()
{
    // The header already works before the first load: the choices are stored, and construir
    // applies them once there is a body to paint.
    if (!cuerpo_)
        return;
    const Json& lista = json::lista(mapa_, kListasMapaIA[pestana_]);
    const std::vector<QString>& plegados = plegados_[pestana_];
    std::vector<int> pasan;
    for (size_t i = 0; i < lista.size() && i < plegados.size(); ++i)
        if (pasaFiltroIA(lista[i], plegados[i], busquedaPlegada_, soloPago_))
            pasan.push_back(static_cast<int>(i));
    const bool agrupada = pestana_ == Procesos || pestana_ == Agentes;
    if (agrupada) {
        modelo_->poner(&lista, agruparIA(pasan, grupos_[pestana_]), {});
    } else {
        modelo_->poner(&lista, {}, pasan);
    }
    cuerpo_->setCurrentWidget(agrupada && pasan.empty() ? nada_.data() : static_cast<QWidget*>(vista_.data()));
}

// Takes the element by value because the coroutine outlives the call: a reference into mapa_ would
// dangle once a reload replaced the map.
QCoro::Task<> ModelosIAPagina::abrir(Json elemento)
{
    QPointer<ModelosIAPagina> vivo(this);
    if (!api_)
        co_return;
    QCoro::Task<Json> ida = ir(this, new FichaIAPagina(api_, std::move(elemento), mapa_));
    const Json cambio = co_await std::move(ida);
    // The page may have gone while the sheet was open, so `vivo` is checked before touching a
    // member. Anything but a boolean true, a null included, counts as unchanged and saves the
    // reload.
    if (!montada(vivo) || !(cambio.is_boolean() && cambio.get<bool>()))
        co_return;
    QPointer<Cargador> c = vivo->cargador_;
    if (!c)
        co_return;
    QCoro::Task<> recarga = c->recargar();
    co_await std::move(recarga);
}

// Registers the page under its name during static initialisation. Without an "agenteId" among the
// arguments, the page opens on the list with no sheet.
static const RegistroPagina registroModelosIA(QStringLiteral("ModelosIAPagina"),
                                              [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new ModelosIAPagina(api, json::entero(args, "agenteId"));
});
