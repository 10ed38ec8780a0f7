/*
 * Runs the stock page: a list of products with plus and minus buttons, a sheet of actions for
 * each, the form that creates or changes one, and the page of its movements. The loader fetches
 * the list and StockPagina::construir turns each reply into a new model and view. Button clicks,
 * keys and taps on a card all reach StockPagina::pulsar as a row and a zone, which leads to _mover
 * or _mas. Nothing is changed on screen directly: a successful change calls recargar, and the new
 * list shows it. The coroutines hold the page and the Api through QPointers, as either can go away
 * during a wait.
 */
#include "pantallas/modulos/stock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QToolButton>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/modulos/modulos_pago.h"
#include "pantallas/modulos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/hoja.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto_lineas.h"
#include "widgets/texto.h"

namespace modulos {

// A quantity of 3 in "kg" reads "3 kg", or "3 kg · queda poco" when the product is marked low.
// That mark comes with the data; it is not worked out here from the minimum.
QString subtituloProducto(const Json& producto)
{
    const QString base = cifra(json::en(producto, "cantidad")) + QLatin1Char(' ') + json::texto(producto, "unidad");
    if (json::verdad(producto, "bajo"))
        return t(QStringLiteral("{} · queda poco"), {base});
    return base;
}

// The warning red, readable in light and dark mode.
void pintarAviso(QLabel* l)
{
    ponerTinta(l, QColor(Colores::rojo));
}

// The reset invalidates every persistent index and makes an attached view drop its open editors.
// Buttons opened for the old rows are lost, so they must be opened again after this call.
void ModeloStock::poner(const Json& productos)
{
    beginResetModel();
    productos_ = _lista(productos);
    endResetModel();
}

// `fila` must be between 0 and rowCount() - 1, as at() throws outside that range. The reference
// holds only until the next poner().
const Json& ModeloStock::producto(int fila) const { return productos_.at(static_cast<std::size_t>(fila)); }

// Searches from the top and gives the first match, or -1 when there is none. A product whose id
// does not read never matches.
int ModeloStock::filaDe(qint64 id) const
{
    for (std::size_t i = 0; i < productos_.size(); ++i)
        if (json::entero(productos_.at(i), "id") == id)
            return static_cast<int>(i);
    return -1;
}

// The list is flat: a valid parent is a product, and products have no children.
int ModeloStock::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(productos_.size()); }

QVariant ModeloStock::data(const QModelIndex& i, int rol) const
{
    // isValid() already rules out negative rows, so only the upper end needs a test.
    if (!i.isValid() || i.row() >= rowCount())
        return {};
    const Json& p = producto(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return json::texto(p, "nombre");
    // The card is painted, not made of labels, so the name and the quantity are joined here for a
    // screen reader.
    case Qt::AccessibleTextRole:
        return json::texto(p, "nombre") + QStringLiteral(", ") + subtituloProducto(p);
    case SubtituloRol:
        return subtituloProducto(p);
    case BajoRol:
        return json::verdad(p, "bajo");
    case ClaveRol:
        return QStringLiteral("stock-") + json::texto(p, "id");
    case IdRol:
        return json::texto(p, "id");
    default:
        return {};
    }
}

VistaStock::VistaStock(QWidget* padre) : QListView(padre)
{
    // Room under the last card for the floating button.
    setViewportMargins(0, 0, 0, 96);
}

namespace {
constexpr int kAltoStock = 72;
constexpr int kHuecoStock = 4;
constexpr int kBotonStock = 36;
} // namespace

// Both buttons are measured from the right edge. In a row 400 wide starting at 0, right() is 399,
// so plus starts at 355 and minus at 315, with 4 between them. paint() and updateEditorGeometry()
// both rely on this, which keeps the text clear of the buttons.
QRect DelegadoStock::zona(const QRect& fila, Zona z)
{
    const int y = fila.center().y() - kBotonStock / 2;
    const QRect mas(fila.right() - 8 - kBotonStock, y, kBotonStock, kBotonStock);
    if (z == Zona::Mas)
        return mas;
    const QRect menos = mas.translated(-kBotonStock - 4, 0);
    if (z == Zona::Menos)
        return menos;
    return fila;
}

// The same height for every row, which setUniformItemSizes(true) on the view depends on.
QSize DelegadoStock::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return medidaFila(kAltoStock);
}

// Paints the card and its two lines of text only. The buttons are widgets made by createEditor(),
// and their space is left free here.
void DelegadoStock::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    // The painter is shared by all the rows, so the pen, font and hint set here are put back at
    // the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    pintarTarjetaFila(p, op, kHuecoStock, 0);

    const QRect menos = zona(op.rect, Zona::Menos);
    // The text starts 14 in and stops 8 before the minus button, hence the 22. A row 72 high
    // leaves 72 - 8 - 16 = 48 for it, so each line gets 24.
    const QRect texto = QRect(op.rect.left() + 14, op.rect.top() + kHuecoStock + 8, menos.left() - op.rect.left() - 22,
                              op.rect.height() - 2 * kHuecoStock - 16);
    const QColor tinta1 = op.palette.color(QPalette::Text);
    // The second line turns red when the product is low; otherwise it is muted.
    const QColor tinta2 = i.data(ModeloStock::BajoRol).toBool() ? tinta(op.widget, QColor(Colores::rojo))
                                                                 : op.palette.color(QPalette::PlaceholderText);
    QFont f = op.font;
    p->setFont(f);
    p->setPen(tinta1);
    const QFontMetrics m(f);
    // Each line has a fixed half of the height and cannot wrap, so a long name is cut with an
    // ellipsis.
    p->drawText(QRect(texto.left(), texto.top(), texto.width(), texto.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                m.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
    p->setPen(tinta2);
    p->drawText(QRect(texto.left(), texto.center().y(), texto.width(), texto.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                m.elidedText(i.data(ModeloStock::SubtituloRol).toString(), Qt::ElideRight, texto.width()));
    p->restore();
}

// "Restar uno" and "Sumar uno" are real buttons over the card, so Tab, Space and a screen reader reach
// them; each click goes the same way as the "+" and "-" keys.
QWidget* DelegadoStock::createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const
{
    // The view's parent widget owns this holder, and the holder owns both buttons.
    auto* botones = new QWidget(padre);
    botones->setObjectName(QStringLiteral("botones-") + i.data(ModeloStock::ClaveRol).toString());
    auto* fila = new QHBoxLayout(botones);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);
    const QString id = i.data(ModeloStock::IdRol).toString();
    const QString nombre = i.data(Qt::DisplayRole).toString();
    // A persistent index follows its product if rows move, and becomes invalid when the model is
    // reset. A late click is then ignored instead of reaching another product.
    const QPersistentModelIndex donde(i);
    // Minus comes before plus to match the places that zona() gives them, and this is also the
    // order in which they are created.
    const std::pair<Zona, const char*> cuales[] = {{Zona::Menos, "menos"}, {Zona::Mas, "mas"}};
    for (const auto& [z, clave] : cuales) {
        QToolButton* b = botonIcono(QStringLiteral("stock-") + QLatin1String(clave) + QLatin1Char('-') + id,
                                    z == Zona::Menos ? QStringLiteral("remove") : QStringLiteral("add"),
                                    z == Zona::Menos ? QStringLiteral("Restar uno") : QStringLiteral("Sumar uno"));
        b->setFixedSize(kBotonStock, kBotonStock);
        b->setFocusPolicy(Qt::StrongFocus);
        // Which product, for a screen reader that reads the button alone.
        b->setAccessibleDescription(nombre);
        // createEditor() is const, but emitting the signal needs a non-const object. The delegate
        // is also the context of the connection, so the handler goes when it does.
        auto* yo = const_cast<DelegadoStock*>(this);
        // The row is read at the moment of the click. `z` is copied, so each button keeps its own
        // zone after the loop.
        connect(b, &QToolButton::clicked, yo, [yo, donde, z = z] {
            if (donde.isValid())
                Q_EMIT yo->pulsado(donde.row(), z);
        });
        fila->addWidget(b);
    }
    return botones;
}

void DelegadoStock::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& op, const QModelIndex&) const
{
    // The holder covers both zones and the gap: 36 + 4 + 36 = 76 wide and 36 high. The layout's
    // zero margins and spacing of 4 in createEditor() must agree with zona(), or the buttons would
    // not fit their places.
    editor->setGeometry(zona(op.rect, Zona::Menos).united(zona(op.rect, Zona::Mas)));
}

// Plus and minus act on the current card and stop here, so the list does not take them as a search
// by typing. Other keys go on to the base class, which handles arrows and Enter; so do these two
// when no card is current.
void VistaStock::keyPressEvent(QKeyEvent* e)
{
    const QModelIndex i = currentIndex();
    if (i.isValid() && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        Q_EMIT tecla(i.row(), e->key() == Qt::Key_Plus ? DelegadoStock::Zona::Mas : DelegadoStock::Zona::Menos);
        return;
    }
    QListView::keyPressEvent(e);
}

// Only a rise gets a "+" in front, as in "+5 kg"; nothing is put before a zero or a negative
// amount. A change that is not a number gets no sign either.
QString tituloMovimiento(const Json& movimiento, const QString& unidad)
{
    const Json& cambio = json::en(movimiento, "cambio");
    const bool sube = cambio.is_number() && cambio.get<double>() > 0;
    return (sube ? QStringLiteral("+") : QString()) + cifra(cambio) + QLatin1Char(' ') + unidad;
}

// Without a product the form creates one; with a product it starts from its values. The quantity
// field is made only for a new product, so code that reads it must allow for its absence, as
// _producto does.
DialogoProducto::DialogoProducto(QWidget* contexto, const std::optional<Json>& producto)
    : DialogoModulos(contexto, QStringLiteral("producto"), producto ? QStringLiteral("Cambiar el producto") : QStringLiteral("Nuevo producto"),
                     QStringLiteral("Guardar"))
{
    nombre_ = new QLineEdit(producto ? json::texto(*producto, "nombre") : QString());
    nombre_->setObjectName(QStringLiteral("stock-nombre"));
    nombre_->setPlaceholderText(t(QStringLiteral("Pan de pita")));
    anadir(QStringLiteral("Nombre"), nombre_);
    const QString unidad = producto ? json::texto(*producto, "unidad") : QString();
    // A blank unit becomes "ud", also for an existing product, and saving the form then stores it.
    unidad_ = new QLineEdit(unidad.isEmpty() ? QStringLiteral("ud") : unidad);
    unidad_->setObjectName(QStringLiteral("stock-unidad"));
    unidad_->setPlaceholderText(t(QStringLiteral("ud, kg, l, cajas…")));
    anadir(QStringLiteral("Unidad"), unidad_);
    if (!producto) {
        cantidad_ = new QLineEdit;
        cantidad_->setObjectName(QStringLiteral("stock-cantidad"));
        // The hint only picks the on-screen keyboard. It does not stop other text from being
        // typed, so the value is checked when saving.
        cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        anadir(QStringLiteral("Cuántos tienes ahora"), cantidad_);
    }
    // An existing product whose minimum is missing or does not read starts at 0, while a new one
    // starts blank.
    minimo_ = new QLineEdit(producto ? numeroParaCampo(json::numero(json::en(*producto, "minimo")).value_or(0)) : QString());
    minimo_->setObjectName(QStringLiteral("stock-minimo"));
    minimo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    anadir(QStringLiteral("Avísame cuando queden (mínimo)"), minimo_);
    // The stretch takes the spare height, so the fields stay together at the top.
    cuerpo()->addStretch(1);
}

namespace {

// Creates a product when `producto` is empty and changes it otherwise. The callback runs only
// after a successful save.
QCoro::Task<> _producto(QPointer<QWidget> pagina, QPointer<Api> api, std::function<void()> recargar, std::optional<Json> producto)
{
    if (!api || !montada(pagina))
        co_return;
    auto* dialogo = new DialogoProducto(pagina, producto);
    QPointer<DialogoProducto> d(dialogo);
    // An empty id makes guardarProducto create. An existing product gets here with a readable id,
    // because StockPagina::pulsar turns back those without one before its sheet opens.
    const std::optional<qint64> id = producto ? json::entero(*producto, "id") : std::nullopt;
    // guardarConDialogo calls this for each attempt, so the fields are read afresh every time.
    // Giving nothing back keeps the dialog and its text for another try.
    EnvioDialogo envio = [d, api, pagina, id]() -> std::optional<QCoro::Task<Json>> {
        if (!d || !api)
            return std::nullopt;
        // Empty counts 0; a text that does not read is refused, and the dialog keeps it.
        const NumeroTecleado minimo = numeroTecleado(d->minimo()->text());
        // When changing a product there is no quantity field. The default stands in, and
        // guardarProducto ignores the value because the id is set.
        const NumeroTecleado cantidad = d->cantidad() ? numeroTecleado(d->cantidad()->text()) : NumeroTecleado{};
        if (minimo.roto || cantidad.roto) {
            avisar(pagina, QString::fromUtf8(kNumeroRoto));
            return std::nullopt;
        }
        return guardarProducto(*api, id, d->nombre()->text(), d->unidad()->text(), minimo.valor.value_or(0), cantidad.valor.value_or(0));
    };
    // From here guardarConDialogo disposes of the dialog, so `dialogo` must not be used after the
    // wait.
    QCoro::Task<bool> guardado = guardarConDialogo(dialogo, pagina, std::move(envio), QStringLiteral("Guardado."));
    const bool bien = co_await guardado;
    // A save can succeed after the page has closed, so the page is checked again. An empty
    // std::function would throw if called.
    if (bien && montada(pagina) && recargar)
        recargar();
}

// Sends one signed movement. The quantity on screen stays as it was until the reload, and a failed
// request leaves it alone.
QCoro::Task<> _mover(QPointer<QWidget> contexto, QPointer<Api> api, qint64 id, double cambio, std::function<void()> recargar)
{
    if (!api || !montada(contexto))
        co_return;
    QCoro::Task<Json> envio = moverStock(*api, id, cambio);
    QCoro::Task<std::optional<Json>> intento = intentar(contexto, std::move(envio));
    const std::optional<Json> r = co_await intento;
    // The page is not checked here: the callbacks that StockPagina passes hold a QPointer to it
    // and do nothing once it is gone.
    if (r && recargar)
        recargar();
}

// Asks for an amount and sends it as a movement. `sumar` sets both the question and the sign.
QCoro::Task<> pedirCantidad(QPointer<QWidget> pagina, QPointer<Api> api, Json producto, bool sumar, std::function<void()> recargar)
{
    OpcionesTexto op;
    op.etiqueta = json::texto(producto, "unidad");
    op.teclado = Teclado::Decimal;
    op.boton = QStringLiteral("Hecho");
    QCoro::Task<std::optional<QString>> pregunta =
        pedirTexto(pagina, sumar ? QStringLiteral("Cuánto ha llegado") : QStringLiteral("Cuánto restas"), op);
    const std::optional<QString> texto = co_await pregunta;
    if (!texto || !montada(pagina))
        co_return;
    const NumeroTecleado n = numeroTecleado(*texto);
    if (n.roto) {
        avisar(pagina, QString::fromUtf8(kNumeroRoto));
        co_return;
    }
    // Nothing, 0 or less sends nothing.
    if (!n.valor || *n.valor <= 0)
        co_return;
    const qint64 id = json::entero(producto, "id").value_or(0);
    // The sign comes only from `sumar`: 5 typed under "Cuánto restas" sends -5. Since amounts of 0
    // or less were turned away above, typing a minus cannot reverse the direction.
    QCoro::Task<> mover = _mover(pagina, api, id, sumar ? *n.valor : -*n.valor, std::move(recargar));
    co_await mover;
}

// Opens the product's sheet and carries out the action picked. The product is a copy, so it stays
// usable if the list reloads in the meantime.
QCoro::Task<> _mas(QPointer<QWidget> pagina, QPointer<Api> api, Json producto, std::function<void()> recargar)
{
    if (!api || !montada(pagina))
        co_return;
    QCoro::Task<QString> eleccion =
        elegirEnHoja(pagina, QStringLiteral("hoja-producto"), json::texto(producto, "nombre"),
                     {{QStringLiteral("stock-llegado"), QStringLiteral("Ha llegado género (sumar)")},
                      {QStringLiteral("stock-restar"), QStringLiteral("Restar una cantidad")},
                      {QStringLiteral("stock-movimientos"), QStringLiteral("Movimientos")},
                      {QStringLiteral("stock-cambiar"), QStringLiteral("Cambiar nombre o mínimo")},
                      {QStringLiteral("stock-quitar"), QStringLiteral("Quitar de la lista")}});
    const QString que = co_await eleccion;
    // An empty key means that the sheet was dismissed, and the page may have closed while it was
    // open.
    if (que.isEmpty() || !montada(pagina))
        co_return;
    const qint64 id = json::entero(producto, "id").value_or(0);
    if (que == QLatin1String("stock-llegado") || que == QLatin1String("stock-restar")) {
        QCoro::Task<> cantidad = pedirCantidad(pagina, api, producto, que == QLatin1String("stock-llegado"), recargar);
        co_await cantidad;
    } else if (que == QLatin1String("stock-movimientos")) {
        // The history only reads, so nothing is reloaded on the way back.
        QCoro::Task<Json> ida = ir(pagina, new HistorialStock(api, producto));
        co_await ida;
    } else if (que == QLatin1String("stock-cambiar")) {
        QCoro::Task<> cambio = _producto(pagina, api, recargar, producto);
        co_await cambio;
    } else {
        // Removal is the last else, so it takes any key not handled above. A new option in the
        // sheet needs its own branch before this one, or choosing it would offer to delete the
        // product.
        QCoro::Task<bool> pregunta = confirmar(pagina, QStringLiteral("Quitar el producto"), QStringLiteral("Sus movimientos se quedan guardados."));
        const bool si = co_await pregunta;
        // The page and the Api are checked again, as either could have gone while the question was
        // open.
        if (!si || !montada(pagina) || !api)
            co_return;
        QCoro::Task<Json> envio = borrarProducto(*api, id);
        QCoro::Task<std::optional<Json>> intento = intentar(pagina, std::move(envio));
        const std::optional<Json> r = co_await intento;
        if (r && montada(pagina) && recargar)
            recargar();
    }
}

// A movement's row: its sign's icon, the amount as the title and, muted under it, when and who.
class DelegadoMovimiento : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The side of the sign's icon. With the gap of 12 after it, the text column starts 34 in.
    static constexpr int kLado = 22;

    // Each of its two lines in up to two where one would cut it, in the row's text column.
    static QList<QStringList> lineas(const QStyleOptionViewItem& op, const QModelIndex& i, int ancho)
    {
        // The item's text holds both parts, split by a line break in HistorialStock::construir.
        // value() gives an empty string for a missing part, so a text without a break is still
        // handled.
        const QStringList partes = i.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        // A row 300 wide leaves 300 - 1 - 22 - 12 = 265 for the text. The floor of 40 keeps the
        // width usable in a very narrow row.
        const int columna = std::max(ancho - 1 - kLado - 12, 40);
        return {lineasRecortadas(partes.value(0), op.font, columna, 2), lineasRecortadas(partes.value(1), op.font, columna, 2)};
    }
    // Counts the lines of text in the row. An empty part still counts as one, and paint() leaves
    // the same blank line for it: a title wrapped in two over one line below gives 3.
    static int renglones(const QList<QStringList>& l)
    {
        int n = 0;
        for (const QStringList& una : l)
            n += static_cast<int>(std::max<qsizetype>(una.size(), 1));
        return n;
    }

    // The extra 12 is the 6 that paint() trims from the top and from the bottom. With 3 lines of
    // 16 the row is 60 high.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        return medidaFila(renglones(lineas(op, i, anchoDeFila(op))) * QFontMetrics(op.font).height() + 12);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        p->save();
        const QRect r = op.rect.adjusted(0, 6, 0, -6);
        const QIcon signo = i.data(Qt::DecorationRole).value<QIcon>();
        signo.paint(p, QRect(r.left(), r.center().y() - kLado / 2, kLado, kLado));
        const QFontMetrics m(op.font);
        const int x = r.left() + kLado + 12;
        const int ancho = std::max(op.rect.width() - 1 - kLado - 12, 40);
        // The text is wrapped by the same function that sizeHint() measures with. If the two
        // differed, lines could fall outside the row.
        const QList<QStringList> todas = lineas(op, i, op.rect.width());
        // Centres the whole block: 3 lines of 16 start 24 above the middle of the row.
        int y = r.center().y() - renglones(todas) * m.height() / 2;
        p->setFont(op.font);
        for (int k = 0; k < todas.size(); ++k) {
            p->setPen(op.palette.color(k == 0 ? QPalette::Text : QPalette::PlaceholderText));
            for (const QString& l : todas[k]) {
                p->drawText(QRect(x, y, ancho, m.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
                y += m.height();
            }
            if (todas[k].isEmpty())
                y += m.height();
        }
        p->restore();
    }
};

// Constructing this object at program start ties the name "StockPagina" to a function that makes
// the page. The page needs only the Api, so the two Json arguments are ignored.
const RegistroPagina registroStock(QStringLiteral("StockPagina"),
                                   [](Api* api, const Json&, const Json&) -> Pagina* { return new StockPagina(api); });

} // namespace

// Shows one product's movements, loaded by its id. The product passed in is kept because
// construir() needs its unit.
HistorialStock::HistorialStock(Api* api, Json producto, QWidget* padre)
    : Pagina(QString(), padre), producto_(std::move(producto))
{
    setObjectName(QStringLiteral("HistorialStock"));
    // The product's name is shown as it is.
    ponerTitulo(QStringLiteral("{}"), {json::texto(producto_, "nombre")});
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    const qint64 id = json::entero(producto_, "id").value_or(0);
    Api* a = api;
    // The loader captures the id and the Api pointer, not the page; only the builder needs `this`.
    cargador_ = new Cargador([a, id] { return historialStock(*a, id); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Makes the content for one reply: a notice when there are no movements, or the list inside a
// frame.
QWidget* HistorialStock::construir(const Json& datos)
{
    const Json movimientos = _lista(json::en(datos, "historial"));
    if (movimientos.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Sin movimientos."), QStringLiteral("history"));
        vacio->setObjectName(QStringLiteral("sin-movimientos"));
        return vacio;
    }
    // A long record: one list view, not a widget per movement.
    auto* lista = new QListWidget;
    lista->setObjectName(QStringLiteral("movimientos"));
    lista->setAccessibleName(titulo());
    lista->setFrameShape(QFrame::NoFrame);
    // setItemDelegate() does not take ownership, so the list is also made the delegate's parent.
    lista->setItemDelegate(new DelegadoMovimiento(lista));
    seguirAnchoDeFilas(lista);
    const QString unidad = json::texto(producto_, "unidad");
    for (const Json& m : movimientos) {
        const Json& cambio = json::en(m, "cambio");
        // The same test as in tituloMovimiento, so the icon and the "+" agree. A change of 0 gets
        // the "remove" icon.
        const bool sube = cambio.is_number() && cambio.get<double>() > 0;
        // The line break is what DelegadoMovimiento::lineas splits on: the amount goes before it,
        // and the date and the person after. Text past a second break would not be shown.
        const QString texto = tituloMovimiento(m, unidad) + QLatin1Char('\n') + fechaCorta(json::textoSi(m, "fecha")) + QStringLiteral(" · ")
            + json::texto(m, "por");
        auto* item = new QListWidgetItem(icono(sube ? QStringLiteral("add") : QStringLiteral("remove"), QPalette::Text), texto);
        item->setData(Qt::UserRole, sube);
        lista->addItem(item);
    }
    // A scroll view takes no margins of its own: a frame holds it 16 in from every side.
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(16, 16, 16, 16);
    capa->addWidget(lista);
    return marco;
}

} // namespace modulos

// Sets up the loader and the floating button once. The list itself is built in construir()
// whenever data arrives.
StockPagina::StockPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Stock"), padre), api_(api)
{
    setObjectName(QStringLiteral("StockPagina"));
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    Api* sesion = api;
    cargador_ = new Cargador([sesion] { return modulos::stock(*sesion); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
    // Kept at the bottom right as the window or the text size changes.
    nuevo_ = new BotonFlotante(QStringLiteral("add"), QStringLiteral("Producto"), contenido());
    nuevo_->setObjectName(QStringLiteral("stock-nuevo"));
    // The callback can run long after the click, when the form has been saved, so it goes through
    // a QPointer and not through `this`.
    QPointer<StockPagina> vivo(this);
    connect(nuevo_, &QPushButton::clicked, this, [this, vivo] {
        lanzar(modulos::_producto(vivo.data(), api_, [vivo] {
            if (vivo)
                vivo->recargar();
        }, std::nullopt));
    });
}

void StockPagina::recargar() { lanzar(cargador_->recargar()); }

// The single entry for clicks, keys and buttons. Minus and plus send a movement of one unit, and
// any other zone opens the sheet.
void StockPagina::pulsar(int fila, modulos::DelegadoStock::Zona zona)
{
    // Before the first list has been built there is no model, and a row outside the current one is
    // ignored.
    if (!modelo_ || fila < 0 || fila >= modelo_->rowCount())
        return;
    // A copy, not a reference: a reload while the sheet is open replaces the model that owns the
    // original.
    const Json producto = modelo_->producto(fila);
    // Every way on from a product, its sheet included, names it by id.
    const std::optional<qint64> leido = idOAviso(this, json::entero(producto, "id"));
    if (!leido)
        return;
    const qint64 id = *leido;
    QPointer<StockPagina> vivo(this);
    std::function<void()> recarga = [vivo] {
        if (vivo)
            vivo->recargar();
    };
    // No busy state: each tap sends its own movement.
    if (zona == modulos::DelegadoStock::Zona::Menos)
        lanzar(modulos::_mover(vivo.data(), api_, id, -1, recarga));
    else if (zona == modulos::DelegadoStock::Zona::Mas)
        lanzar(modulos::_mover(vivo.data(), api_, id, 1, recarga));
    else
        lanzar(modulos::_mas(vivo.data(), api_, producto, recarga));
}

// Builds the whole content for one reply: the low stock notice, a hint when the list is empty, and
// the list. It also points `modelo_` at the new model, which pulsar() then reads.
QWidget* StockPagina::construir(const Json& datos)
{
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("stock"));
    auto* columna = new QVBoxLayout(cuerpo);
    columna->setContentsMargins(16, 16, 16, 0);
    columna->setSpacing(8);
    const Json& bajos = json::en(datos, "bajos");
    // A count that is missing, not a number or 0 shows no notice.
    if (bajos.is_number() && bajos.get<double>() > 0) {
        auto* aviso = new Texto;
        aviso->setObjectName(QStringLiteral("stock-bajos"));
        aviso->ponerTexto(QStringLiteral("Quedan pocos: {}"), {json::comoTexto(bajos)});
        QFont negrita = aviso->font();
        negrita.setBold(true);
        aviso->setFont(negrita);
        modulos::pintarAviso(aviso);
        columna->addWidget(aviso);
    }
    const Json productos = modulos::_lista(json::en(datos, "productos"));
    if (productos.empty()) {
        auto* vacio = new Vacio(QStringLiteral("Apunta lo que gastas (pan, bebidas, cajas…) y te avisamos cuando quede poco."),
                                QStringLiteral("inventory_2"));
        vacio->setObjectName(QStringLiteral("sin-productos"));
        columna->addWidget(vacio);
        columna->addStretch(1);
    }
    // The model belongs to `cuerpo`, so it is destroyed together with the view that uses it.
    modelo_ = new modulos::ModeloStock(cuerpo);
    // Filled before the editors are opened below, as a later reset would close them and leave the
    // cards without buttons.
    modelo_->poner(productos);
    auto* vista = new modulos::VistaStock;
    vista->setObjectName(QStringLiteral("productos"));
    vista->setAccessibleName(t(QStringLiteral("Stock")));
    vista->setModel(modelo_);
    auto* delegado = new modulos::DelegadoStock(vista);
    vista->setItemDelegate(delegado);
    // Lets the view measure one row and use its size for all, which holds because sizeHint() is
    // constant.
    vista->setUniformItemSizes(true);
    seguirAnchoDeFilas(vista);
    vista->setFrameShape(QFrame::NoFrame);
    // Without selection the view still has a current item, and that is what the plus and minus
    // keys act on.
    vista->setSelectionMode(QAbstractItemView::NoSelection);
    // This stops the view from opening editors by itself; those opened by openPersistentEditor()
    // below are not affected.
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setMouseTracking(true);
    vista->setAttribute(Qt::WA_Hover);
    vista->setAutoFillBackground(false);
    vista->viewport()->setAutoFillBackground(false);
    // An empty list is hidden but still built, so `modelo_` is valid and has 0 rows.
    vista->setVisible(!productos.empty());
    // Each card gets its own pair of buttons. The model and the delegate must be set first, since
    // the delegate creates them from the row's data.
    for (int fila = 0; fila < modelo_->rowCount(); ++fila)
        vista->openPersistentEditor(modelo_->index(fila));
    // The signal carries a row and a zone, just what pulsar() takes, so it is connected directly;
    // the keys below work the same way.
    connect(delegado, &modulos::DelegadoStock::pulsado, this, &StockPagina::pulsar);
    // A click on a card outside its buttons opens its sheet.
    connect(vista, &QListView::clicked, this, [this, vista](const QModelIndex& i) {
        // Where a single click also activates, the click is left to that signal.
        if (!vista->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, vista))
            pulsar(i.row(), modulos::DelegadoStock::Zona::Tarjeta);
    });
    connect(vista, &modulos::VistaStock::tecla, this, &StockPagina::pulsar);
    // Enter on a card opens its sheet, as a tap does.
    connect(vista, &QListView::activated, this, [this](const QModelIndex& i) { pulsar(i.row(), modulos::DelegadoStock::Zona::Tarjeta); });
    columna->addWidget(vista, 1);
    // The list is newer than the button, so the button is raised to stay above it and remain
    // clickable.
    nuevo_->raise();
    return cuerpo;
}
