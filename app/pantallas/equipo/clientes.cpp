/*
 * Shows the team's searchable list of clients as cards and opens a client's page from them. Each
 * search builds a new loader, whose data becomes a model and a list view, or a short text when
 * nothing matches. The model keeps the ready-made text pieces of each row, and the delegate lays
 * them out twice, once to measure and once to paint. Both passes must use the same fonts, widths
 * and gaps, or text would overflow its card. Returning from a client reloads the list in place,
 * while returning from the new-client page builds the loader again.
 */
#include "pantallas/equipo/clientes.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "api.h"
#include "ayudas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "pantallas/equipo/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

constexpr int kHuecoClientes = 4;   // half the gap between cards
constexpr int kRellenoClientes = 14; // inside the card

constexpr int kChevronClientes = 28; // kept clear at the row's right end
constexpr int kChipClientes = 10;    // a chip's padding on each side

QFont fuenteNombreClientes() { return fuenteTema(15, QFont::Bold); }
QFont fuentePiezaClientes(bool pequena) { return fuenteTema(pequena ? 12 : 13, QFont::Normal); }

// The width the pieces have in a row `anchoFila` wide: inside the card, clear of the chevron.
int anchoPiezasClientes(int anchoFila) { return std::max(anchoFila - 1 - 2 * kRellenoClientes - kChevronClientes, 120); }

// A piece's text as wide as its font draws it, rounded up: a width rounded down cuts the last letter.
int anchoTextoClientes(const QString& texto, const QFont& fuente)
{
    return static_cast<int>(std::ceil(QFontMetricsF(fuente).horizontalAdvance(texto)));
}

// A plain text piece in the lines it takes at `ancho`: more than one only when it is wider than that.
QStringList lineasPiezaClientes(const PiezaCliente& p, int ancho)
{
    // Chips are kept to one line whatever their width. For plain text the line limit is the
    // largest int, so no words are dropped for lack of lines.
    const QFont f = fuentePiezaClientes(p.pequena);
    if (!p.estado.isEmpty() || anchoTextoClientes(p.texto, f) <= ancho)
        return {p.texto};
    return lineasRecortadas(p.texto, f, ancho, std::numeric_limits<int>::max());
}

// Where each piece goes in lines of `ancho` that wrap; the height they take. A text wider than a whole
// line takes the line and as many lines as its words need; a chip wider than it is cut there.
int colocarPiezasClientes(const QList<PiezaCliente>& piezas, int ancho, QList<QRect>* cajas)
{
    int x = 0;
    int y = 0;
    int alto = 0;
    for (const PiezaCliente& p : piezas) {
        const QFont f = fuentePiezaClientes(p.pequena);
        const bool chip = !p.estado.isEmpty();
        const int w = std::min(anchoTextoClientes(p.texto, f) + (chip ? 2 * kChipClientes : 0), ancho);
        // A plain text takes a chip's height, so it sits on the same middle line as the chips beside it.
        const int lineas = chip ? 1 : static_cast<int>(lineasPiezaClientes(p, ancho).size());
        // One line is the font's height plus 6, which is 3 above and 3 below. Each further line
        // adds the font's line spacing, the same step paint uses.
        const int h = QFontMetrics(f).height() + 6 + (lineas - 1) * QFontMetrics(f).lineSpacing();
        // The test on x keeps a piece that starts a line from wrapping again, which would leave an
        // empty line above a piece as wide as `ancho`.
        if (x > 0 && x + w > ancho) {
            x = 0;
            y += alto + 6;
            alto = 0;
        }
        if (cajas)
            cajas->append(QRect(x, y, w, h));
        x += w + 8;
        // A line is as tall as its tallest piece, so the next one starts below a wrapped text even
        // when a chip comes after it.
        alto = std::max(alto, h);
    }
    return piezas.isEmpty() ? 0 : y + alto;
}

// The list of cards, inset from the page's sides as the search row is. The margins are the viewport's:
// a style sheet's padding would replace plain contents margins, and the scroll bar stays at the edge.
class VistaClientes : public QListView {
public:
    VistaClientes() { setViewportMargins(16, 4, 16, 16); }
};

// The client's name in as many lines as its words take at `ancho`: a name is never cut while a line
// more shows it (only a single word longer than the line ends in "…").
QStringList lineasNombreClientes(const QString& nombre, int ancho)
{
    return lineasRecortadas(nombre, fuenteNombreClientes(), ancho, std::numeric_limits<int>::max());
}

// `texto` cut with an ellipsis only when it is wider than `ancho`.
QString recorteClientes(const QString& texto, const QFont& fuente, int ancho)
{
    return anchoTextoClientes(texto, fuente) <= ancho ? texto : QFontMetricsF(fuente).elidedText(texto, Qt::ElideRight, ancho);
}

} // namespace

// Builds a card's texts in display order. A piece with `estado` is painted as a chip in that
// state's colour, and one without it as plain text. The amount due is added only when `dinero` is
// set, so a caller without that permission gets no trace of it in the card or in the accessible
// text.
QList<PiezaCliente> piezasCliente(const Json& c, bool dinero)
{
    QList<PiezaCliente> r;
    if (json::verdad(c, "ejemplo"))
        r.append(PiezaCliente{t(QStringLiteral("Cuenta de ejemplo")), QStringLiteral("pendiente")});
    // Added even with no services, as a count of 0, so a card has at least this piece. Open
    // requests and the amount due appear only above zero.
    r.append(PiezaCliente{t(QStringLiteral("{} servicio(s)"), {QString::number(json::entero(c, "servicios").value_or(0))}), {}});
    if (const qint64 abiertas = json::entero(c, "abiertas").value_or(0); abiertas > 0)
        r.append(PiezaCliente{t(QStringLiteral("{} petición(es)"), {QString::number(abiertas)}), QStringLiteral("en_curso")});
    if (dinero && json::numero(c, "pendiente").value_or(0) > 0)
        r.append(PiezaCliente{t(QStringLiteral("{} pendiente"), {euros(json::en(c, "pendiente"))}), QStringLiteral("pendiente")});
    QStringList proyectos;
    for (const Json& p : json::lista(c, "proyectos"))
        proyectos << json::comoTexto(p);
    // All project names share one small piece, which may wrap over several lines; the others use
    // the larger font.
    if (!proyectos.isEmpty())
        r.append(PiezaCliente{proyectos.join(QStringLiteral(", ")), {}, true});
    return r;
}

// ---- Model

ModeloClientes::ModeloClientes(bool dinero, QObject* padre) : QAbstractListModel(padre), dinero_(dinero)
{
    // The pieces are stored already translated, so a change of language must rebuild them before
    // the views are told to repaint. An empty model has no first or last index to announce.
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
        traducir();
        if (!filas_.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
}

// Replaces all the rows. Entries that are not objects are dropped, so a row number need not match
// the position in the received list; look clients up through cliente(). The pieces are built
// before the reset ends, because views may read them as soon as it does.
void ModeloClientes::poner(const Json& clientes)
{
    beginResetModel();
    filas_.clear();
    for (const Json& c : clientes)
        if (c.is_object())
            filas_.append(Fila{c, {}});
    traducir();
    endResetModel();
}

void ModeloClientes::traducir()
{
    for (Fila& f : filas_)
        f.piezas = piezasCliente(f.cliente, dinero_);
}

const Json& ModeloClientes::cliente(int fila) const
{
    // The function returns a reference, so an out-of-range row needs an object that outlives the
    // call. Callers then read an empty client instead of having to test the row.
    static const Json nada = Json::object();
    return fila >= 0 && fila < filas_.size() ? filas_.at(fila).cliente : nada;
}

QList<PiezaCliente> ModeloClientes::piezas(int fila) const
{
    return fila >= 0 && fila < filas_.size() ? filas_.at(fila).piezas : QList<PiezaCliente>{};
}

// A flat list: a valid parent is itself a row and has no children.
int ModeloClientes::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(filas_.size()); }

QVariant ModeloClientes::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= filas_.size())
        return {};
    const Fila& f = filas_.at(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return json::texto(f.cliente, "nombre");
    // The delegate paints the pieces itself, so a screen reader would otherwise get just the name.
    // This joins the name and every piece with ". ".
    case Qt::AccessibleTextRole: {
        QStringList partes{json::texto(f.cliente, "nombre")};
        for (const PiezaCliente& p : f.piezas)
            partes << p.texto;
        return partes.join(QStringLiteral(". "));
    }
    default:
        return {};
    }
}

// ---- Card

QSize DelegadoCliente::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const auto* modelo = qobject_cast<const ModeloClientes*>(i.model());
    // The row is as wide as the list's viewport, where it is painted.
    const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
    const int fila = vista ? vista->viewport()->width() : op.rect.width();
    const int piezas = modelo ? colocarPiezasClientes(modelo->piezas(i.row()), anchoPiezasClientes(fila), nullptr) : 0;
    // At least one line is counted, so a client without a name keeps the height of a normal card.
    // paint applies the same minimum when it places the pieces.
    const int lineas = std::max<int>(1, static_cast<int>(lineasNombreClientes(i.data(Qt::DisplayRole).toString(), anchoPiezasClientes(fila)).size()));
    const int alto = lineas * QFontMetrics(fuenteNombreClientes()).lineSpacing() + (piezas ? 6 + piezas : 0);
    return medidaFila(alto + 2 * kRellenoClientes + 2 * kHuecoClientes);
}

// Repeats the layout of sizeHint at the row's real width and draws it. Any change to a gap, font
// or width here has to be made there as well, since the row's height was fixed by that method.
void DelegadoCliente::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const auto* modelo = qobject_cast<const ModeloClientes*>(i.model());
    const Tema& tema = temaActual();
    const bool oscuro = op.widget ? esOscuro(op.widget) : tema.oscuro;
    // The painter is shared with the other rows, so the font, pen, brush and render hint set here
    // are undone by restore() at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The chevron's strip is cut off the right side, so the name and the pieces never run under
    // the arrow.
    const QRect dentro = pintarTarjetaFila(p, op, kHuecoClientes, kRellenoClientes).adjusted(0, 0, -kChevronClientes, 0);
    const QRectF caja = QRectF(op.rect).adjusted(0.5, kHuecoClientes + 0.5, -0.5, -kHuecoClientes - 0.5);
    const QFont fNombre = fuenteNombreClientes();
    const QFontMetrics mNombre(fNombre);
    p->setFont(fNombre);
    p->setPen(op.palette.color(QPalette::Text));
    const QStringList nombre = lineasNombreClientes(i.data(Qt::DisplayRole).toString(), anchoPiezasClientes(op.rect.width()));
    int y = dentro.top();
    for (const QString& linea : nombre) {
        p->drawText(QRect(dentro.left(), y, dentro.width(), mNombre.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, linea);
        y += mNombre.lineSpacing();
    }

    const QList<PiezaCliente> piezas = modelo ? modelo->piezas(i.row()) : QList<PiezaCliente>{};
    QList<QRect> cajas;
    colocarPiezasClientes(piezas, anchoPiezasClientes(op.rect.width()), &cajas);
    // The rectangles from colocarPiezasClientes start at 0,0; this is the point they are moved to,
    // below the name and the gap of 6 counted in sizeHint.
    const QPoint origen(dentro.left(), dentro.top() + static_cast<int>(std::max<qsizetype>(1, nombre.size())) * mNombre.lineSpacing() + 6);
    const QColor secundario = tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText);
    for (int n = 0; n < piezas.size() && n < cajas.size(); ++n) {
        const PiezaCliente& pieza = piezas.at(n);
        const QRect r = cajas.at(n).translated(origen);
        const QFont f = fuentePiezaClientes(pieza.pequena);
        p->setFont(f);
        if (pieza.estado.isEmpty()) {
            p->setPen(secundario);
            // A text that needs several lines was given the full line width, so breaking it again
            // at r.width() yields the same lines that set the height of `r`.
            const QStringList lineas = lineasPiezaClientes(pieza, r.width());
            if (lineas.size() == 1) {
                p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, recorteClientes(pieza.texto, f, r.width()));
                continue;
            }
            const QFontMetrics m(f);
            // Half of the 6 added to the piece's height, which leaves the same space above the
            // first line as below the last.
            int y = r.top() + 3;
            for (const QString& linea : lineas) {
                p->drawText(QRect(r.left(), y, r.width(), m.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, linea);
                y += m.lineSpacing();
            }
            continue;
        }
        const QColor color = colorEstado(pieza.estado);
        p->setPen(Qt::NoPen);
        p->setBrush(tintada(oscuro, color, 0.14));
        // A radius of half the height turns both ends of the chip into semicircles.
        p->drawRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
        p->setPen(tinta(oscuro, color));
        p->drawText(r.adjusted(kChipClientes, 0, -kChipClientes, 0), Qt::AlignCenter,
                    recorteClientes(pieza.texto, f, r.width() - 2 * kChipClientes));
    }

    const QIcon chevron = icono(QStringLiteral("chevron_right"), secundario);
    // The icon is 20 wide and starts 34 from the card's right edge, which leaves 14 beside it, the
    // same as the card's padding. It is centred on the card's height, however many lines the name
    // takes.
    chevron.paint(p, QRect(static_cast<int>(caja.right()) - 34, static_cast<int>(caja.center().y()) - 10, 20, 20));
    p->restore();
}

// ---- Page

ClientesPagina::ClientesPagina(Api* api, bool dinero, bool verTodas, QWidget* padre)
    : Pagina(QStringLiteral("Clientes"), padre), api_(api), dinero_(dinero)
{
    setObjectName(QStringLiteral("ClientesPagina"));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    capas_->setSpacing(0);

    auto* arriba = new QWidget(contenido());
    auto* fila = new QHBoxLayout(arriba);
    fila->setContentsMargins(16, 12, 16, 4);
    fila->setSpacing(8);
    campo_ = new QLineEdit(arriba);
    campo_->setObjectName(QStringLiteral("buscar"));
    soloAyuda(campo_, QStringLiteral("Buscar por nombre, correo, teléfono o NIF"));
    campo_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    limpiar_ = new QToolButton(arriba);
    limpiar_->setObjectName(QStringLiteral("limpiar"));
    limpiar_->setIcon(icono(QStringLiteral("close"), QPalette::ButtonText));
    limpiar_->setToolTip(t(QStringLiteral("Borrar la búsqueda")));
    limpiar_->setAccessibleName(t(QStringLiteral("Borrar la búsqueda")));
    limpiar_->hide();
    fila->addWidget(campo_, 1);
    fila->addWidget(limpiar_);
    // The search runs on Enter, not on each keystroke, so typing alone sends no request.
    connect(campo_, &QLineEdit::returnPressed, this, &ClientesPagina::aplicar);
    connect(limpiar_, &QToolButton::clicked, this, &ClientesPagina::limpiar);
    // The button for a new client exists only for those who may see all clients; for others it is
    // not created at all.
    if (verTodas) {
        auto* nuevoBoton = new QToolButton(arriba);
        nuevoBoton->setObjectName(QStringLiteral("nuevo-cliente"));
        nuevoBoton->setIcon(icono(QStringLiteral("person_add"), QPalette::ButtonText));
        nuevoBoton->setToolTip(t(QStringLiteral("Nuevo cliente o lead")));
        nuevoBoton->setAccessibleName(t(QStringLiteral("Nuevo cliente o lead")));
        connect(nuevoBoton, &QToolButton::clicked, this, [this] { lanzar(nuevo()); });
        fila->addWidget(nuevoBoton);
    }
    capas_->addWidget(arriba);
    ponerCargador();
}

// Swaps the current loader for one bound to the text in buscado_. Results of an earlier search go
// away with their loader, so they cannot replace those of the new one.
void ClientesPagina::ponerCargador()
{
    if (cargador_) {
        capas_->removeWidget(cargador_);
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The old model belongs to a view that is on its way out. construir sets this again once the
    // new data arrives.
    modelo_ = nullptr;
    Api* api = api_;
    const QString buscar = buscado_;
    // The search text is captured by value, so reloading this loader repeats the applied search,
    // even if the field now holds something not yet confirmed.
    cargador_ = new Cargador([api, buscar] { return equipo::listaClientes(*api, buscar); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas_->addWidget(cargador_, 1);
}

// Moves the typed text, trimmed, into buscado_, the search in force. The clear button follows that
// value, so it appears after a search is applied and not while typing.
void ClientesPagina::aplicar()
{
    buscado_ = campo_->text().trimmed();
    limpiar_->setVisible(!buscado_.isEmpty());
    ponerCargador();
}

// Clearing the field does not emit returnPressed, so the applied search is emptied and the loader
// replaced here explicitly.
void ClientesPagina::limpiar()
{
    campo_->clear();
    buscado_.clear();
    limpiar_->hide();
    ponerCargador();
}

// Turns loaded data into the widget the loader shows. It runs again on every reload, with a new
// view and a new model each time.
QWidget* ClientesPagina::construir(const Json& datos)
{
    const Json& clientes = json::lista(datos, "clientes");
    if (clientes.empty()) {
        auto* lista = new Lista;
        auto* nada = tarjetaConFilas(QStringLiteral("sin-clientes"), {}, 6);
        auto* texto = new Texto(QStringLiteral("No hay clientes con esa búsqueda."), nada);
        texto->setWordWrap(true);
        texto->setContentsMargins(10, 12, 10, 12);
        nada->layout()->addWidget(texto);
        lista->anadir(nada);
        lista->columna()->addStretch(1);
        return lista;
    }
    auto* modelo = new ModeloClientes(dinero_);
    modelo->poner(clientes);
    auto* vista = new VistaClientes;
    // setModel does not take ownership, so the view is made the model's parent and both are
    // destroyed together. The delegate gets the same parent for the same reason.
    modelo->setParent(vista);
    modelo_ = modelo;
    vista->setObjectName(QStringLiteral("lista-clientes"));
    vista->setAccessibleName(t(QStringLiteral("Clientes")));
    vista->setModel(modelo);
    vista->setItemDelegate(new DelegadoCliente(vista));
    vista->setFrameShape(QFrame::NoFrame);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista->setSelectionMode(QAbstractItemView::NoSelection);
    vista->setResizeMode(QListView::Adjust);
    // A name's lines follow the list's width and the text size.
    seguirAnchoDeFilas(vista);
    vista->setMouseTracking(true);
    vista->setAttribute(Qt::WA_Hover);
    vista->setCursor(Qt::PointingHandCursor);
    // Capturing the bare model pointer works because the signals come from the view that owns it.
    // A row whose id does not read does nothing when pressed.
    const auto tocar = [this, modelo](const QModelIndex& i) {
        if (const std::optional<qint64> id = json::entero(modelo->cliente(i.row()), "id"))
            lanzar(abrirCliente(*id));
    };
    connect(vista, &QListView::clicked, this, tocar);
    connect(vista, &QListView::activated, this, tocar);
    return vista;
}

// Opens the card with the list's own `dinero`, so both show or hide amounts alike. When that wait
// ends, the list reloads through its existing loader, which keeps the search in force.
QCoro::Task<> ClientesPagina::abrirCliente(qint64 id)
{
    QPointer<ClientesPagina> vivo(this);
    if (!api_)
        co_return;
    auto ida = ir(this, crearPagina(QStringLiteral("ClientePagina"), api_, equipo::usuarioDe(api_), Json{{"id", id}, {"dinero", dinero_}}));
    co_await ida;
    if (!vivo || !montada(this))
        co_return;
    // Taken after the wait, since a search may have replaced the loader meanwhile, and guarded
    // because the reload is awaited too.
    QPointer<Cargador> c = cargador_;
    if (!c)
        co_return;
    auto carga = c->recargar();
    co_await carga;
}

// Opens the new-client page and then builds a new loader instead of reloading the current one. The
// search in buscado_ still applies, so a client just added shows up only if it matches.
QCoro::Task<> ClientesPagina::nuevo()
{
    QPointer<ClientesPagina> vivo(this);
    if (!api_)
        co_return;
    auto ida = ir(this, crearPagina(QStringLiteral("AltaPagina"), api_, equipo::usuarioDe(api_)));
    co_await ida;
    if (!vivo || !montada(this))
        co_return;
    ++contador_;
    ponerCargador();
}

namespace {

// Built during static initialisation, it registers the page under its name for code that creates
// pages by name. Both flags come from the caller's arguments.
const RegistroPagina registroClientesEquipo(QStringLiteral("ClientesPagina"), [](Api* api, const Json&, const Json& args) -> Pagina* {
    return new ClientesPagina(api, json::verdad(args, "dinero"), json::verdad(args, "ver_todas"));
});

} // namespace
