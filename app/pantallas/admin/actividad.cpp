/*
 * Shows a log as a paged list whose rows are painted by a delegate that wraps each entry's text. A
 * load goes through cargar, which asks for the newest page or for the one older than the last
 * entry held, then feeds the same entries to filas_ and to the list model. Loads may overlap, so
 * each takes a number from vez_ and an answer counts only while its number is the latest. The
 * pintar and pintarChips methods derive what is on screen from the state fields, so they run after
 * each change of that state.
 */
#include "pantallas/admin/actividad.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/admin/servidor_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/lista_ajustada.h"
#include "widgets/rueda.h"
#include "widgets/selectores.h"
#include "widgets/texto_lineas.h"
#include "widgets/texto.h"

namespace admin {

// An entry whose id does not read gets 0, while the row's key is still built from the id as text.
// Any author other than "agente" or "sistema" falls through to the person icon.
FilaLista filaActividad(const Json& e)
{
    FilaLista f;
    f.id = json::idRegistro(e, "id").value_or(0);
    f.clave = QStringLiteral("actividad-fila-") + json::texto(e, "id");
    f.titulo = json::texto(e, "texto");
    const QString quien = json::texto(e, "quien");
    f.icono = quien == QLatin1String("agente")    ? QStringLiteral("smart_toy")
        : quien == QLatin1String("sistema") ? QStringLiteral("schedule")
                                            : QStringLiteral("person");
    // With an account the parts join as "date · person · account"; without one the line ends at
    // the person.
    QString linea = fechaCorta(json::textoSi(e, "fecha")) + QStringLiteral(" · ") + json::texto(e, "persona");
    if (const std::optional<QString> cuenta = json::textoSi(e, "cuenta"))
        linea += QStringLiteral(" · ") + *cuenta;
    // One joined string, not one per part: the delegate reads only the first element of this list.
    f.lineas = {linea};
    f.alFinal.clear();
    return f;
}

} // namespace admin

namespace {

// The log reads as one plain column: a compact row per entry, with no card around it. Its title and
// its line take the lines their words need at the row's width.
class DelegadoActividad : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont fuenteTitulo() { return fuenteTema(15); }
    static QFont fuenteLinea() { return fuenteTema(13); }
    // Past the icon, to the row's end.
    static int columna(int ancho) { return std::max(ancho - 1 - 40, 40); }
    // The texts already broken into lines for one width. Both sizeHint and paint get them from
    // forma, so the height reserved and the lines drawn follow the same breaks.
    struct Forma {
        QStringList titulo;
        QStringList linea;
    };
    static Forma forma(const QModelIndex& i, int ancho)
    {
        // The largest int serves as the line limit, so a long entry makes a taller row and is not
        // cut.
        constexpr int kTodas = std::numeric_limits<int>::max();
        return {lineasRecortadas(i.data(Qt::DisplayRole).toString(), fuenteTitulo(), columna(ancho), kTodas),
                lineasPorPartes(i.data(admin::ModeloLista::LineasRol).toStringList().value(0), fuenteLinea(), columna(ancho), kTodas)};
    }
    // Adds up the line heights with 2 pixels between the two blocks. Each block counts as at least
    // one line, so an empty text still holds its place. With spacings of 20 and 17, a two-line
    // title over a one-line text gives 2*20 + 2 + 17 = 59.
    static int altoTextos(const Forma& f)
    {
        return static_cast<int>(std::max<qsizetype>(f.titulo.size(), 1)) * QFontMetrics(fuenteTitulo()).lineSpacing() + 2
            + static_cast<int>(std::max<qsizetype>(f.linea.size(), 1)) * QFontMetrics(fuenteLinea()).lineSpacing();
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        // The 24 is the icon's height, the least a row can hold, and 12 is the vertical padding.
        // Texts 59 high give a row of 71.
        return medidaFila(std::max(altoTextos(forma(i, anchoDeFila(op))), 24) + 12);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const Tema& tema = temaActual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = op.rect;
        const QRect caja(r.left(), r.center().y() - 12, 24, 24);
        icono(i.data(admin::ModeloLista::IconoRol).toString(), op.palette.color(QPalette::Text)).paint(p, caja);
        // QRect::right() is the last pixel inside, so the text starts at left + 23 + 16 = left +
        // 39. In a row 400 wide the column is 359 and covers pixels 39 to 397.
        const int x = caja.right() + 16;
        const int ancho = columna(r.width());
        // Wrapped again at the width being painted. The height from sizeHint fits only while
        // anchoDeFila gives this same width.
        const Forma f = forma(i, r.width());
        // Centres the whole text block on the row, as the icon is.
        int y = r.center().y() - altoTextos(f) / 2;
        // Each line is broken to the column already.
        const auto lineas = [&](const QStringList& textos, const QFontMetrics& m) {
            for (const QString& l : textos) {
                p->drawText(QRect(x, y, ancho, m.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
                y += m.lineSpacing();
            }
        };
        const QFontMetrics mTitulo(fuenteTitulo());
        p->setFont(fuenteTitulo());
        p->setPen(op.palette.color(QPalette::Text));
        lineas(f.titulo, mTitulo);
        // An empty title draws nothing, so its line is skipped by hand. This matches the one-line
        // minimum in altoTextos and keeps the second text where the height calculation put it.
        y += f.titulo.isEmpty() ? mTitulo.lineSpacing() + 2 : 2;
        p->setFont(fuenteLinea());
        p->setPen(tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText));
        lineas(f.linea, QFontMetrics(fuenteLinea()));
        p->restore();
    }
};

} // namespace

ActividadPagina::ActividadPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Registro de actividad"), padre), api_(api)
{
    // The widgets must all exist before the calls at the end, because pintar uses them without
    // null checks.
    setObjectName(QStringLiteral("ActividadPagina"));
    // Refreshing starts again from the first page and keeps the chosen filter.
    ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), [this] { lanzar(cargar(false)); });
    auto* col = new QVBoxLayout(contenido());
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    auto* nota = new Texto(QStringLiteral(
        "Quién hizo qué y cuándo: personas, agentes de Velmaro y tareas automáticas. No se borra nunca y no guarda contraseñas."));
    nota->setWordWrap(true);
    nota->setFont(fuenteTema(13));
    col->addWidget(nota);
    auto* chips = new FilaChips;
    chips->setObjectName(QStringLiteral("actividad-filtros"));
    connect(chips, &FilaChips::elegido, this, [this](const QString& v) {
        // The chip for everything carries an empty value, which becomes "no filter" here.
        elegir(v.isEmpty() ? std::nullopt : std::optional<QString>(v));
    });
    chips_ = chips;
    col->addWidget(chips_);
    // A lasting holder for the failure notice: pintar empties and refills its layout, so the
    // notice keeps its place in the column.
    falloVista_ = new QWidget;
    new QVBoxLayout(falloVista_);
    falloVista_->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(falloVista_);
    vacio_ = new Vacio(QStringLiteral("Nada todavía."), QStringLiteral("history"));
    vacio_->setObjectName(QStringLiteral("actividad-vacio"));
    col->addWidget(vacio_);
    modelo_ = new admin::ModeloLista(this);
    vista_ = new ListaAjustada;
    vista_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vista_->setObjectName(QStringLiteral("actividad-lista"));
    vista_->setAccessibleName(t(QStringLiteral("Registro de actividad")));
    vista_->setModel(modelo_);
    // The view does not take ownership of a delegate, so the view is given as its parent to have
    // it deleted together with the view.
    vista_->setItemDelegate(new DelegadoActividad(vista_));
    seguirAnchoDeFilas(vista_);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista_->setSelectionMode(QAbstractItemView::NoSelection);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // As tall as its rows, so the older-entries button follows the last one.
    col->addWidget(vista_, 100);
    rueda_ = new Rueda(28, 3);
    rueda_->setObjectName(QStringLiteral("actividad-cargando"));
    col->addWidget(rueda_, 0, Qt::AlignHCenter);
    masAntiguo_ = new QPushButton(t(QStringLiteral("Más antiguo")));
    masAntiguo_->setObjectName(QStringLiteral("actividad-mas"));
    ponerClase(masAntiguo_, "contorno");
    connect(masAntiguo_, &QPushButton::clicked, this, [this] { lanzar(cargar(true)); });
    col->addWidget(masAntiguo_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // No filters are known yet, but the text of an empty object differs from the empty
    // firmaChips_, so the first call does build the chip for everything.
    pintarChips();
    // As cargando_ starts out true, this first painting already shows the spinner and not the
    // empty notice.
    pintar();
    lanzar(cargar(false));
}

// Can be called during a load: the new load takes a higher number, so the answer for the previous
// filter is ignored when it comes.
void ActividadPagina::elegir(std::optional<QString> que)
{
    que_ = std::move(que);
    static_cast<FilaChips*>(chips_)->ponerElegido(que_.value_or(QString()));
    lanzar(cargar(false));
}

// Runs until the answer is in and leaves the outcome in the fields. The waiting rule for older
// entries also tests vez_ because cargando_ is true from construction, before any load has begun.
QCoro::Task<> ActividadPagina::cargar(bool seguir)
{
    // Older entries wait for the load under way: two taps would append one page twice.
    if (seguir && cargando_ && vez_ > 0)
        co_return;
    // The page can be destroyed while the request is awaited, so after each wait this pointer is
    // tested before any member is touched.
    QPointer<ActividadPagina> vivo(this);
    if (!api_)
        co_return;
    std::optional<qint64> antes;
    // Asking for older entries with an empty list sends no cursor and so loads the first page.
    if (seguir && !filas_.isEmpty()) {
        // The cursor is the last entry's id: without one that reads, older entries cannot be asked
        // for (no cursor would append the newest page again).
        antes = idOAviso(this, json::idRegistro(filas_.last(), "id"));
        if (!antes)
            co_return;
    }
    // The number is taken only after the early returns above. A call that gives up must not make
    // the load under way look overtaken.
    const int vez = ++vez_;
    cargando_ = true;
    pintar();
    Json r;
    try {
        auto carga = admin::actividad(*api_, que_, antes);
        r = co_await carga;
    } catch (...) {
        // An answer overtaken by a newer load is dropped.
        if (!vivo || vez != vez_)
            co_return;
        QString m = mensajeDe(std::current_exception());
        // Drops the 11 characters of the prefix so that only the message itself is shown.
        if (m.startsWith(QLatin1String("Exception: ")))
            m.remove(0, 11);
        // The rows already loaded stay, so the failure appears above them. It is cleared only by a
        // load that succeeds.
        fallo_ = m;
        cargando_ = false;
        pintar();
        co_return;
    }
    if (!vivo || vez != vez_)
        co_return;
    // Old rows are removed only now that the new page is in, so the list does not go blank while
    // waiting or when the load fails.
    if (!seguir) {
        filas_.clear();
        modelo_->poner({});
    }
    QList<admin::FilaLista> nuevas;
    // Elements that are not objects are skipped in both lists alike, which keeps filas_ and the
    // model row for row in step. The last one kept supplies the cursor for the next older page.
    for (const Json& e : json::lista(r, "filas"))
        if (e.is_object()) {
            filas_ << e;
            nuevas << admin::filaActividad(e);
        }
    modelo_->anadir(std::move(nuevas));
    mas_ = json::verdad(r, "mas");
    const Json& filtros = json::en(r, "filtros");
    // Anything but an object becomes an empty one, since pintarChips walks keys and values.
    filtros_ = filtros.is_object() ? filtros : Json::object();
    fallo_.reset();
    cargando_ = false;
    pintarChips();
    pintar();
}

// Rebuilds the chips only when the filters' text has changed, so paging through entries leaves the
// row of chips alone.
void ActividadPagina::pintarChips()
{
    const QString firma = QString::fromUtf8(json::escribir(filtros_));
    if (firma == firmaChips_)
        return;
    firmaChips_ = firma;
    auto* chips = static_cast<FilaChips*>(chips_);
    QList<FilaChips::Opcion> opciones{{t(QStringLiteral("Todo")), QString()}};
    // An empty key is skipped because the empty value already stands for everything.
    for (auto it = filtros_.begin(); it != filtros_.end(); ++it)
        if (!it.key().empty())
            opciones << FilaChips::Opcion{t(json::comoTexto(it.value())), json::q(it.key())};
    chips->ponerOpciones(opciones);
    for (const FilaChips::Opcion& o : opciones)
        if (QPushButton* c = chips->chip(o.valor))
            c->setObjectName(QStringLiteral("actividad-") + (o.valor.isEmpty() ? QStringLiteral("todo") : o.valor));
    // The options have just been replaced, so the current choice is marked again.
    chips->ponerElegido(que_.value_or(QString()));
}

// Sets every visibility from the state and may be called at any time. While a reload runs, the old
// rows and the spinner show together.
void ActividadPagina::pintar()
{
    auto* capa = falloVista_->layout();
    // takeAt hands over the layout item, which is deleted here. Its widget is hidden at once,
    // because deleteLater keeps it alive until control returns to the event loop.
    while (QLayoutItem* item = capa->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (fallo_) {
        auto* v = new Vacio(*fallo_, QStringLiteral("cloud_off"));
        v->setObjectName(QStringLiteral("actividad-fallo"));
        capa->addWidget(v);
    }
    falloVista_->setVisible(fallo_.has_value());
    // An empty list means "nothing yet" only when no load is running and the last one did not
    // fail.
    vacio_->setVisible(!fallo_ && !cargando_ && filas_.isEmpty());
    vista_->setVisible(!filas_.isEmpty());
    rueda_->setVisible(cargando_);
    masAntiguo_->setVisible(mas_ && !cargando_);
}

// A static object, so the page is registered under its name during static initialisation, with no
// call from elsewhere in this code.
static const RegistroPagina registroActividad(QStringLiteral("ActividadPagina"),
                                              [](Api* api, const Json&, const Json&) -> Pagina* { return new ActividadPagina(api); });
