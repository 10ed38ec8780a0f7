/*
 * Shows a person's notices as a scrolling list of cards, marks them read and opens what each one
 * points to. A loader fetches the JSON and passes it to `construir`, which refills a list model; a
 * delegate then measures and paints each row from the model's roles. Tapping a row marks that
 * notice on the server, waits for its target to be opened and then reloads, so the read state on
 * screen comes from a fresh answer and not from a local edit. The coroutines may outlast the page,
 * so they hold guarded pointers and test them after waiting.
 */
#include "enlaces.h"
#include "pantallas/armazon/avisos.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "api.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/texto_lineas.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/navegador.h"

namespace {

// One opener for the whole process, `abrirDestino` until replaced. Returning a reference is what
// lets `ponerAbridorDestinos` assign over it.
AbreDestino& abridor()
{
    static AbreDestino a = abrirDestino;
    return a;
}

constexpr int kMargenX = 16;  // around each card
constexpr int kHuecoY = 5;    // half the gap between cards
constexpr int kRelleno = 14;  // inside the card
constexpr int kIcono = 24;
constexpr int kLineasTexto = 4;

// Worked out on every request and never stored, so a repaint can show a newer relative time
// without a model reset.
QString cuandoAviso(const Json& aviso) { return haceCuanto(json::textoSi(aviso, "fecha")); }

// Plain form for the accessible text and `SubtituloRol`. The card reads text and time through
// separate roles instead, because it cuts them to different numbers of lines.
QString subtitulo(const Json& aviso)
{
    const QString texto = json::texto(aviso, "texto");
    const QString cuando = cuandoAviso(aviso);
    if (texto.isEmpty())
        return cuando;
    return texto + QLatin1Char('\n') + cuando;
}

// The subtitle's lines: the text cut to the lines left, and the relative time always on its own last
// line, never run on after a long text.
QStringList lineasSubtitulo(const QModelIndex& i, const QFont& fuente, int ancho)
{
    const QString texto = i.data(ModeloAvisos::TextoRol).toString();
    const QString cuando = i.data(ModeloAvisos::CuandoRol).toString();
    if (texto.isEmpty())
        return lineasRecortadas(cuando, fuente, ancho, 1);
    if (cuando.isEmpty())
        return lineasRecortadas(texto, fuente, ancho, kLineasTexto);
    // With `kLineasTexto` at 4, the text gets at most 3 lines and the time 1, so a long text
    // cannot push the time off the card.
    return lineasRecortadas(texto, fuente, ancho, kLineasTexto - 1) + lineasRecortadas(cuando, fuente, ancho, 1);
}

// Weight changes glyph widths and so the line breaks; measuring and painting must both take the
// title font from here.
QFont fuenteTitulo(const QFont& base, bool leido)
{
    QFont f = base;
    f.setWeight(leido ? QFont::Medium : QFont::Bold);
    return f;
}

// While sizes are being asked for, the option's rect need not hold the row's final geometry, so
// the viewport's width is preferred and the rect is only the fallback.
int anchoVista(const QStyleOptionViewItem& op)
{
    if (auto* v = qobject_cast<const QAbstractItemView*>(op.widget))
        return v->viewport()->width();
    return op.rect.width();
}

} // namespace

// Types missing from the table, the empty one included, get the plain bell.
QString iconoAviso(const QString& tipo)
{
    static const QHash<QString, QString> iconos = {
        {QStringLiteral("mensajes"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("presupuestos"), QStringLiteral("request_quote")},
        {QStringLiteral("reuniones"), QStringLiteral("event")},
        {QStringLiteral("contactos"), QStringLiteral("contact_phone")},
        {QStringLiteral("web"), QStringLiteral("public")},
        {QStringLiteral("equipo"), QStringLiteral("work_outline")},
    };
    return iconos.value(tipo, QStringLiteral("notifications_none"));
}

// Takes effect for every page from the next opening on. An empty function is accepted: `abrir`
// tests for it and then opens nothing.
void ponerAbridorDestinos(AbreDestino abrir) { abridor() = std::move(abrir); }

// ---- Model

void ModeloAvisos::poner(const Json& avisos)
{
    beginResetModel();
    // Anything but an array becomes an empty one, so row counting and indexing never meet an
    // object or a scalar.
    avisos_ = avisos.is_array() ? avisos : Json::array();
    endResetModel();
}

// The reference points into the model's own array and dies with the next `poner`; a caller that
// waits must copy it first. A row out of range yields a shared empty object.
const Json& ModeloAvisos::aviso(int fila) const
{
    static const Json nada = Json::object();
    if (fila < 0 || fila >= rowCount())
        return nada;
    return avisos_[static_cast<std::size_t>(fila)];
}

int ModeloAvisos::rowCount(const QModelIndex& padre) const
{
    // A flat list: rows have no children, so a valid parent counts 0.
    return padre.isValid() ? 0 : static_cast<int>(avisos_.size());
}

QVariant ModeloAvisos::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= rowCount())
        return {};
    const Json& a = aviso(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return json::texto(a, "titulo");
    case Qt::AccessibleTextRole:
        return json::texto(a, "titulo") + QStringLiteral(". ") + subtitulo(a);
    case LeidoRol:
        return json::verdad(a, "leido"); // a 1 or a text still counts as unread
    case TipoRol:
        return json::texto(a, "tipo");
    case SubtituloRol:
        return subtitulo(a);
    case TextoRol:
        return json::texto(a, "texto");
    case CuandoRol:
        return cuandoAviso(a);
    default:
        return {};
    }
}

// ---- Card

QSize DelegadoAviso::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    // What is left for text after margins, padding, icon and the 12 pixel gap beside it: a
    // viewport 400 wide gives 400 - 32 - 28 - 24 - 12 = 304. The floor of 40 used below keeps the
    // wrapping width positive in a very narrow view.
    const int ancho = anchoVista(op) - 2 * kMargenX - 2 * kRelleno - kIcono - 12;
    const bool leido = i.data(ModeloAvisos::LeidoRol).toBool();
    const QFontMetrics titulo(fuenteTitulo(op.font, leido));
    const QFontMetrics texto(op.font);
    const int nTitulo = std::max<int>(1, static_cast<int>(lineasRecortadas(i.data(Qt::DisplayRole).toString(),
                                                                 fuenteTitulo(op.font, leido), std::max(ancho, 40), 2)
                                                              .size()));
    const int nTexto = static_cast<int>(lineasSubtitulo(i, op.font, std::max(ancho, 40)).size());
    const int alto = nTitulo * titulo.lineSpacing() + 4 + nTexto * texto.lineSpacing();
    // The icon sets the least height. Text 60 high gives 60 + 28 + 10 = 98; text 18 high still
    // gives 24 + 28 + 10 = 62.
    return {anchoVista(op), std::max(alto, kIcono) + 2 * kRelleno + 2 * kHuecoY};
}

void DelegadoAviso::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const bool oscuro = op.widget ? esOscuro(op.widget) : temaActual().oscuro;
    const bool leido = i.data(ModeloAvisos::LeidoRol).toBool();
    const Tema& tema = temaActual();
    const QColor tarjeta = tema.tarjeta.isValid() ? tema.tarjeta : tema.superficie;
    QColor fondo = tarjeta;
    if (!leido) {
        // The brand blue blended over the card: 16 % in dark, 10 % in light.
        const double a = oscuro ? 0.16 : 0.10;
        const QColor azul(Colores::azul);
        // Mixed per channel into an opaque colour. In light, a card channel of 1.0 and a blue one
        // of 0.2 give 0.9 + 0.02 = 0.92.
        fondo = QColor::fromRgbF(static_cast<float>(tarjeta.redF() * (1 - a) + azul.redF() * a),
                                 static_cast<float>(tarjeta.greenF() * (1 - a) + azul.greenF() * a),
                                 static_cast<float>(tarjeta.blueF() * (1 - a) + azul.blueF() * a));
    }

    // The view uses the same painter for the other rows, so font, pen and render hint must be put
    // back.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The extra half pixel centres the 1 pixel border on whole pixels, which keeps it sharp under
    // antialiasing.
    const QRectF caja = QRectF(op.rect).adjusted(kMargenX + 0.5, kHuecoY + 0.5, -kMargenX - 0.5, -kHuecoY - 0.5);
    QPainterPath camino;
    camino.addRoundedRect(caja, 16, 16);
    p->fillPath(camino, fondo);
    QColor borde = tema.borde.isValid() ? tema.borde : op.palette.color(QPalette::Mid);
    if (op.state & QStyle::State_HasFocus || op.state & QStyle::State_MouseOver)
        borde = tema.primario.isValid() ? tema.primario : op.palette.color(QPalette::Highlight);
    p->setPen(QPen(borde, 1));
    p->drawPath(camino);

    const QRect dentro = caja.toRect().adjusted(kRelleno, kRelleno, -kRelleno, -kRelleno);
    const QColor colorIcono = leido ? op.palette.color(QPalette::Text) : tinta(oscuro, QColor(Colores::azul));
    const QIcon ic = icono(iconoAviso(i.data(ModeloAvisos::TipoRol).toString()), colorIcono);
    ic.paint(p, QRect(dentro.left(), dentro.top(), kIcono, kIcono));

    const int x = dentro.left() + kIcono + 12;
    const int ancho = std::max(dentro.right() - x, 40);
    int y = dentro.top();
    const QFont ft = fuenteTitulo(op.font, leido);
    const QFontMetrics mt(ft);
    p->setFont(ft);
    p->setPen(op.palette.color(QPalette::Text));
    // The lines arrive already cut, so each is drawn as a single line and Qt does not wrap it
    // again.
    for (const QString& l : lineasRecortadas(i.data(Qt::DisplayRole).toString(), ft, ancho, 2)) {
        p->drawText(QRect(x, y, ancho, mt.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
        y += mt.lineSpacing();
    }
    // The same 4 pixels that `sizeHint` adds between title and text; change both together.
    y += 4;
    const QFontMetrics ms(op.font);
    p->setFont(op.font);
    p->setPen(tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText));
    for (const QString& l : lineasSubtitulo(i, op.font, ancho)) {
        p->drawText(QRect(x, y, ancho, ms.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
        y += ms.lineSpacing();
    }
    p->restore();
}

// ---- Page

AvisosPagina::AvisosPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Avisos"), padre), api_(api)
{
    setObjectName(QStringLiteral("AvisosPagina"));
    auto* todo = ponerAccion(QStringLiteral("done_all"), QStringLiteral("Marcar todo como leído"),
                             [this] { lanzar(marcarTodo()); });
    todo->setObjectName(QStringLiteral("marcar-todo"));

    // Made before the loader, whose builder fills it.
    modelo_ = new ModeloAvisos(this);
    auto* capas = new QVBoxLayout(contenido());
    capas->setContentsMargins(0, 0, 0, 0);
    cargador_ = new Cargador([this]() -> QCoro::Task<Json> { return api_->avisos(); },
                             [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas->addWidget(cargador_);
}

// Builds the widgets on the first load only; later loads refill the model, switch what is visible
// and return the same widget.
QWidget* AvisosPagina::construir(const Json& datos)
{
    if (!cuerpo_) {
        cuerpo_ = new QWidget;
        auto* capas = new QVBoxLayout(cuerpo_);
        capas->setContentsMargins(0, 0, 0, 0);
        capas->setSpacing(0);
        noDisponible_ = new Vacio(QStringLiteral("Los avisos se activan en cuanto se actualice el servidor."),
                                  QStringLiteral("notifications_off"));
        noDisponible_->setObjectName(QStringLiteral("avisos-no-disponibles"));
        ninguno_ = new Vacio(QStringLiteral("No tienes avisos."), QStringLiteral("notifications_none"));
        ninguno_->setObjectName(QStringLiteral("sin-avisos"));
        vista_ = new QListView;
        vista_->setObjectName(QStringLiteral("lista-avisos"));
        nombrarComoSuPagina(vista_);
        vista_->setModel(modelo_);
        vista_->setItemDelegate(new DelegadoAviso(vista_));
        vista_->setFrameShape(QFrame::NoFrame);
        vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Row heights depend on the width, so the rows are laid out again on each resize.
        vista_->setResizeMode(QListView::Adjust);
        seguirAnchoDeFilas(vista_);
        vista_->setMouseTracking(true);
        // Rows act as buttons: a click is still reported, but no row stays selected.
        vista_->setSelectionMode(QAbstractItemView::NoSelection);
        vista_->setAttribute(Qt::WA_Hover);
        vista_->viewport()->setAutoFillBackground(false);
        vista_->setAutoFillBackground(false);
        vista_->setCursor(Qt::PointingHandCursor);
        // Where a single click also activates, both signals come: one tap opens once (see abrir).
        connect(vista_, &QListView::clicked, this, [this](const QModelIndex& i) { lanzar(abrir(i.row())); });
        connect(vista_, &QListView::activated, this, [this](const QModelIndex& i) { lanzar(abrir(i.row())); });
        capas->addWidget(noDisponible_);
        capas->addWidget(ninguno_);
        capas->addWidget(vista_, 1);
        capas->addStretch(0);
    }
    const Json& avisos = json::lista(datos, "avisos");
    modelo_->poner(avisos);
    noDisponible_->setVisible(json::esFalso(datos, "disponible"));
    // An empty list shows exactly one of the two messages, depending on "disponible".
    ninguno_->setVisible(avisos.empty() && !json::esFalso(datos, "disponible"));
    vista_->setVisible(!avisos.empty());
    // The last layout item is the stretch. With no notices it takes up spare height below the
    // message; with notices it drops to 0 and leaves the height to the list.
    if (auto* capas = static_cast<QVBoxLayout*>(cuerpo_->layout()))
        capas->setStretch(capas->count() - 1, avisos.empty() ? 1 : 0);
    return cuerpo_;
}

QCoro::Task<> AvisosPagina::abrir(int fila)
{
    if (!api_ || abriendo_ || fila < 0 || fila >= modelo_->rowCount())
        co_return;
    QPointer<AvisosPagina> vivo(this);
    // Set before the first wait: a QCoro task runs at once up to there, so the second signal of
    // the same tap finds the flag and returns.
    abriendo_ = true;
    // Cleared however this ends, unless the page went with it.
    const auto soltar = qScopeGuard([vivo] {
        if (vivo)
            vivo->abriendo_ = false;
    });
    QPointer<Cargador> cargador = cargador_;
    QPointer<Api> api = api_;
    // Taken first: the list may be rebuilt while the next steps wait.
    QPointer<Navegador> nav = Navegador::de(this);
    // A copy, because a reload during the waits replaces the model's array. `datos` below refers
    // to this copy, not to the model.
    const Json aviso = modelo_->aviso(fila);
    const Json& datos = json::en(aviso, "datos");
    const Destino destino = Destino::deAviso(datos.is_object() ? datos : Json::object());

    // A notice without a numeric id cannot be marked; its target still opens.
    if (const std::optional<qint64> id = json::entero(aviso, "id")) {
        AvisosLeidos cual;
        cual.id = Json(*id);
        QCoro::Task<> marcar = api->avisosLeidos(cual);
        co_await std::move(marcar);
    }
    // Gone or put away meanwhile (a replaced navigator goes on a later turn): nothing opens from a page
    // no longer on screen.
    if (!vivo || !api || !nav || !vivo->isVisible())
        co_return;
    // A notice that targets the notices list is already where it leads, so only the reload
    // follows.
    if (destino.tipo() != QLatin1String("avisos") && abridor()) {
        // Copied so that the function object outlives the wait even if `ponerAbridorDestinos`
        // replaces the shared one meanwhile.
        auto abrirlo = abridor();
        QCoro::Task<> abierto = abrirlo(nav, api, destino);
        co_await std::move(abierto);
    }
    // Runs once the opener's task has ended, and also when no target was opened, so the card loses
    // its unread look.
    if (vivo && cargador) {
        QCoro::Task<> recarga = cargador->recargar();
        co_await std::move(recarga);
    }
}

// Sends one request for all notices instead of one per row, then reloads if the page still exists.
QCoro::Task<> AvisosPagina::marcarTodo()
{
    if (!api_)
        co_return;
    QPointer<AvisosPagina> vivo(this);
    AvisosLeidos todos;
    todos.todos = true;
    QCoro::Task<> marcar = api_->avisosLeidos(todos);
    co_await std::move(marcar);
    if (!vivo)
        co_return;
    QCoro::Task<> recarga = cargador_->recargar();
    co_await std::move(recarga);
}

// Registered during static initialisation, which lets the page be created by name. It needs only
// the `Api`, so both JSON arguments are ignored.
static const RegistroPagina registroAvisos(QStringLiteral("AvisosPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new AvisosPagina(api);
});
