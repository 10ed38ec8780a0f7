/*
 * Shows what a business has planned as one scrolling list of day headings and entries, over a
 * window that two header actions shift by 14 days. Each shift replaces the loader; its answer is
 * grouped by day, flattened into rows by the model and painted by the delegate, which reads
 * everything through the model's roles. Row height and painting wrap the texts with the same
 * helpers, so a change to the margins on one side has to be made on the other. An entry with a
 * service id opens that service's page, while headings and other entries ignore clicks.
 */
#include "pantallas/negocio/agenda.h"

#include <QHash>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "paginas.h"
#include "pantallas/negocio/piezas.h"
#include "pantallas/negocio/servidor.h"
#include "reloj.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto_lineas.h"
#include "widgets/texto.h"

namespace {

// Headings in bold; entries with the kind's icon, the title and the subtitle under it.
class DelegadoAgenda : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont fuenteTitulo() { return fuenteTema(14, QFont::Medium); }
    static QFont fuenteSubtitulo() { return fuenteTema(12); }
    // The entry's title and subtitle, each in up to two lines where one would cut it, past the icon.
    static QPair<QStringList, QStringList> textos(const QModelIndex& i, int ancho)
    {
        // The 32 is the 16-pixel margin on both sides and the 36 is the icon's share, the same
        // insets that paint() applies. A row 400 wide leaves 332 for text; the floor of 40 keeps
        // the width usable in a very narrow view.
        const int columna = std::max(ancho - 32 - 36, 40);
        return {lineasRecortadas(i.data().toString(), fuenteTitulo(), columna, 2),
                lineasRecortadas(i.data(ModeloAgenda::Subtitulo).toString(), fuenteSubtitulo(), columna, 2)};
    }
    // An empty title or subtitle still counts as one line, matching the blank line that paint()
    // leaves for it.
    static int altoTextos(const QPair<QStringList, QStringList>& l)
    {
        return static_cast<int>(std::max<qsizetype>(l.first.size(), 1)) * QFontMetrics(fuenteTitulo()).height()
            + static_cast<int>(std::max<qsizetype>(l.second.size(), 1)) * QFontMetrics(fuenteSubtitulo()).height();
    }

    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const int linea = op.fontMetrics.height();
        if (i.data(ModeloAgenda::Cabecera).toBool())
            return medidaFila(linea + 28);
        // A row is never lower than two lines of the view's own font, even when the texts need
        // less. The 18 covers the 6-pixel insets that paint() takes at top and bottom, with some
        // air to spare.
        return medidaFila(std::max(linea * 2, altoTextos(textos(i, anchoDeFila(op)))) + 18);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override
    {
        // The option arrives const, so a copy is filled with the row's own data before it is used.
        QStyleOptionViewItem op = opcion;
        initStyleOption(&op, i);
        const QWidget* vista = op.widget;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = op.rect.adjusted(16, 0, -16, 0);
        if (i.data(ModeloAgenda::Cabecera).toBool()) {
            p->setFont(fuenteTema(15, QFont::Bold));
            p->setPen(op.palette.color(QPalette::WindowText));
            // Cutting 14 off the top pushes the heading down, so the gap above it is larger than
            // the one below and it reads as belonging to the entries that follow.
            p->drawText(r.adjusted(0, 14, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        op.fontMetrics.elidedText(i.data().toString(), Qt::ElideRight, r.width()));
            p->restore();
            return;
        }
        // Only a row that can be opened lights up under the mouse or the focus; one without a
        // service stays flat.
        if (op.state & (QStyle::State_MouseOver | QStyle::State_HasFocus) && i.data(ModeloAgenda::Servicio).isValid()) {
            QColor fondo = op.palette.color(QPalette::Highlight);
            fondo.setAlphaF(0.08);
            p->fillRect(op.rect, fondo);
        }
        const QColor color = i.data(ModeloAgenda::Cierre).toBool() ? tinta(vista, QColor(Colores::rojo))
                                                                   : op.palette.color(QPalette::WindowText);
        const QRect caja(r.left(), r.center().y() - 11, 22, 22);
        icono(i.data(ModeloAgenda::Icono).toString(), color).paint(p, caja);
        const QRect texto = r.adjusted(36, 6, 0, -6);
        const auto lineas = textos(i, op.rect.width());
        // The two texts are centred as one block: if they take 38 pixels together, the first line
        // starts 19 above the middle.
        int y = texto.center().y() - altoTextos(lineas) / 2;
        // `y` is captured by reference, so the second call goes on where the first one stopped.
        // Title first, then subtitle, is therefore a required order.
        const auto pintar = [&](const QStringList& ls, const QFont& f, const QColor& c) {
            const int alto = QFontMetrics(f).height();
            p->setFont(f);
            p->setPen(c);
            for (const QString& l : ls) {
                p->drawText(QRect(texto.left(), y, texto.width(), alto), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
                y += alto;
            }
            if (ls.isEmpty())
                y += alto;
        };
        pintar(lineas.first, fuenteTitulo(), op.palette.color(QPalette::WindowText));
        pintar(lineas.second, fuenteSubtitulo(), op.palette.color(QPalette::PlaceholderText));
        p->restore();
    }
};

} // namespace

QList<DiaAgenda> agruparAgenda(const Json& items)
{
    QList<DiaAgenda> dias;
    if (!items.is_array())
        return dias;
    // Maps each day to its index in `dias`. An index stays good when the list grows, whereas a
    // pointer to an element could dangle after an append.
    QHash<QDate, qsizetype> posicion;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        const std::optional<QString> inicio = json::textoSi(item, "inicio");
        const std::optional<QDateTime> cuando = inicio ? leerFecha(*inicio) : std::nullopt;
        if (!cuando || !cuando->isValid())
            continue;
        const QDate dia = cuando->date();
        auto it = posicion.constFind(dia);
        if (it == posicion.constEnd()) {
            // The index is taken before the append, while the size still equals the place the new
            // day will get: with two days stored, the third is noted as 2.
            it = posicion.insert(dia, dias.size());
            dias.append({dia.toString(QStringLiteral("yyyy-MM-dd")), {}});
        }
        EntradaAgenda e;
        e.tipo = json::texto(item, "tipo");
        e.titulo = json::texto(item, "titulo");
        e.todoElDia = json::verdad(item, "todo_el_dia");
        e.hora = cuando->time().toString(QStringLiteral("HH:mm"));
        e.texto = json::textoSi(item, "texto").value_or(QString());
        const Json& servicio = json::en(item, "servicio_id");
        // Either kind of JSON number is taken, so 12.0 gives 12. Anything else leaves the field
        // unset, and the row then cannot be opened.
        if (servicio.is_number())
            e.servicio = static_cast<qint64>(servicio.get<double>());
        dias[*it].entradas.append(std::move(e));
    }
    return dias;
}

QString cabeceraDiaAgenda(const QString& dia)
{
    // Noon is used because midnight does not exist in some time zones on the day the clocks go
    // forward. A long date without a comma is returned whole.
    const QString largo = fechaLarga(dia + QStringLiteral("T12:00:00"));
    const qsizetype coma = largo.indexOf(u',');
    return coma < 0 ? largo : largo.left(coma);
}

QString diaCortoAgenda(const std::optional<QString>& fecha)
{
    // Anchored only at the start, so a time after the date is ignored: "2024-03-09T10:00" gives
    // "09/03". Only the digits' layout is checked, not whether the month or day exists.
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    if (!fecha)
        return {};
    const QRegularExpressionMatch m = forma.match(*fecha);
    if (!m.hasMatch())
        return {};
    return m.captured(3) + u'/' + m.captured(2);
}

QString iconoAgenda(const QString& tipo)
{
    static const QHash<QString, QString> iconos{
        {QStringLiteral("reserva"), QStringLiteral("event_available")}, {QStringLiteral("reunion"), QStringLiteral("video_call")},
        {QStringLiteral("campana"), QStringLiteral("mail")},            {QStringLiteral("redes"), QStringLiteral("campaign")},
        {QStringLiteral("cierre"), QStringLiteral("block")},            {QStringLiteral("promocion"), QStringLiteral("sell")},
        {QStringLiteral("renovacion"), QStringLiteral("autorenew")},    {QStringLiteral("pago"), QStringLiteral("payments")}};
    // A type outside the table gets a plain circle instead of no icon.
    return iconos.value(tipo, QStringLiteral("radio_button_unchecked"));
}

QString subtituloAgenda(const EntradaAgenda& e)
{
    // An all-day entry shows the phrase in place of its hour. With no text there is a single part,
    // so no separator is left hanging.
    QStringList partes{e.todoElDia ? t(QStringLiteral("Todo el día")) : e.hora};
    if (!e.texto.isEmpty())
        partes << t(e.texto);
    return partes.join(QStringLiteral(" · "));
}

// Flattens the days into rows of index pairs. Two days with 2 and 1 entries become {0,-1}, {0,0},
// {0,1}, {1,-1}, {1,0}. The rows point into `dias_`, which stays unchanged after construction;
// code that altered it would have to rebuild `filas_` too.
ModeloAgenda::ModeloAgenda(QList<DiaAgenda> dias, QObject* padre) : QAbstractListModel(padre), dias_(std::move(dias))
{
    for (int d = 0; d < dias_.size(); ++d) {
        filas_.append({d, -1});
        for (int e = 0; e < dias_[d].entradas.size(); ++e)
            filas_.append({d, e});
    }
}

// In a flat list no row has children, so a valid parent has to answer 0.
int ModeloAgenda::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(filas_.size()); }

QVariant ModeloAgenda::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= filas_.size())
        return {};
    const Fila f = filas_.at(i.row());
    const DiaAgenda& dia = dias_.at(f.dia);
    // Headings must be answered before the entry lookup below, since their -1 is not a valid
    // position. They return nothing for Servicio, which keeps them from being highlighted or
    // opened.
    if (f.entrada < 0) {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return cabeceraDiaAgenda(dia.dia);
        case Cabecera:
            return true;
        default:
            return {};
        }
    }
    const EntradaAgenda& e = dia.entradas.at(f.entrada);
    switch (rol) {
    case Qt::DisplayRole:
        return t(e.titulo);
    case Qt::AccessibleTextRole:
        return t(e.titulo) + QStringLiteral(", ") + subtituloAgenda(e);
    case Cabecera:
        return false;
    case Subtitulo:
        return subtituloAgenda(e);
    case Icono:
        return iconoAgenda(e.tipo);
    case Cierre:
        return e.tipo == QLatin1String("cierre");
    case Servicio:
        // An invalid QVariant means "nothing to open": the delegate and both click handlers test
        // isValid(), not the value, so an id of 0 would still count as a service.
        return e.servicio ? QVariant(*e.servicio) : QVariant();
    default:
        return {};
    }
}

AgendaNegocioPagina::AgendaNegocioPagina(Api* api, QWidget* padre) : Pagina(QStringLiteral("Mi agenda"), padre), api_(api)
{
    setObjectName(QStringLiteral("AgendaNegocioPagina"));
    // Today's calendar date: the window moves by calendar days, never by 24-hour steps.
    desde_ = reloj().toLocalTime().date();
    ponerAccion(QStringLiteral("chevron_left"), QStringLiteral("Antes"), [this] { mover(-14); })
        ->setObjectName(QStringLiteral("agenda-antes"));
    ponerAccion(QStringLiteral("chevron_right"), QStringLiteral("Después"), [this] { mover(14); })
        ->setObjectName(QStringLiteral("agenda-despues"));
    // The layout has to exist before cargar(), which adds the loader to it.
    zona_ = new QVBoxLayout(contenido());
    zona_->setContentsMargins(0, 0, 0, 0);
    cargar();
}

void AgendaNegocioPagina::mover(int dias)
{
    desde_ = desde_.addDays(dias);
    cargar();
}

void AgendaNegocioPagina::cargar()
{
    // Deleting a widget also takes it out of its layout, so the zone holds one loader at a time.
    if (cargador_)
        delete cargador_.data();
    // The request works on copies of the session pointer and the date, not on `this`, so moving
    // the window later does not change which days it asks for.
    QPointer<Api> a = api_;
    const QDate desde = desde_;
    cargador_ = new Cargador([a, desde] { return conSesionNegocio(a, [desde](Api& x) { return negocio::agenda(x, desde); }); },
                             [this](Cargador*, const Json& datos) { return construir(datos); });
    cargador_->setObjectName(QStringLiteral("agenda-lista"));
    zona_->addWidget(cargador_);
}

QWidget* AgendaNegocioPagina::construir(const Json& datos)
{
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 12, 0, 0);
    columna->setSpacing(4);
    auto* rango = new Texto;
    // The range comes from the answer's own dates, not from `desde_`. A date that is missing or
    // unreadable leaves its place blank.
    rango->ponerTexto(QStringLiteral("Del {} al {}"),
                      {diaCortoAgenda(json::textoSi(datos, "desde")), diaCortoAgenda(json::textoSi(datos, "hasta"))});
    rango->setObjectName(QStringLiteral("agenda-rango"));
    rango->setContentsMargins(16, 0, 16, 0);
    ponerClase(rango, "secundario");
    columna->addWidget(rango);
    const Json& items = json::en(datos, "items");
    if (!items.is_array() || items.empty()) {
        auto* vacio = new Vacio(QStringLiteral("No hay nada esos días."), QStringLiteral("event_note"));
        vacio->setObjectName(QStringLiteral("agenda-vacia"));
        columna->addWidget(vacio, 1);
        // Cleared so that vista() does not hand out a list belonging to an earlier window.
        vista_ = nullptr;
        return caja;
    }
    auto* vista = new QListView;
    vista->setObjectName(QStringLiteral("agenda-dias"));
    vista->setAccessibleName(t(QStringLiteral("Mi agenda")));
    vista->setFrameShape(QFrame::NoFrame);
    // Headings and wrapped entries differ in height; with uniform sizes the view would apply one
    // row's height to the whole list.
    vista->setUniformItemSizes(false);
    vista->setMouseTracking(true);
    vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista->setSelectionMode(QAbstractItemView::NoSelection);
    // The model and the delegate are children of the view and go away with it, so each answer gets
    // a fresh set.
    auto* modelo = new ModeloAgenda(agruparAgenda(items), vista);
    vista->setModel(modelo);
    vista->setItemDelegate(new DelegadoAgenda(vista));
    seguirAnchoDeFilas(vista);
    connect(vista, &QListView::clicked, this, [this](const QModelIndex& i) {
        const QVariant servicio = i.data(ModeloAgenda::Servicio);
        if (servicio.isValid())
            lanzar(abrirServicio(servicio.toLongLong()));
    });
    connect(vista, &QListView::activated, this, [this, vista](const QModelIndex& i) {
        // Enter on a focused row; a click already went through `clicked`.
        if (!vista->underMouse() && i.data(ModeloAgenda::Servicio).isValid())
            lanzar(abrirServicio(i.data(ModeloAgenda::Servicio).toLongLong()));
    });
    columna->addWidget(vista, 1);
    vista_ = vista;
    return caja;
}

// Nothing of the page is touched after the wait, during which it may be destroyed. Code added
// after it would first have to check that the page is still there.
QCoro::Task<> AgendaNegocioPagina::abrirServicio(qint64 servicio)
{
    // The client's view, on its first tab.
    QCoro::Task<> abierta = abrirPaginaNegocio(this, api_, QStringLiteral("ServicioPagina"), Json{{"id", servicio}, {"equipo", false}});
    co_await std::move(abierta);
}

// Registers the page under its name during static initialisation. The factory ignores both Json
// arguments, as the agenda always starts from today.
static const RegistroPagina registroAgendaNegocio(QStringLiteral("AgendaNegocioPagina"), [](Api* api, const Json&, const Json&) -> Pagina* {
    return new AgendaNegocioPagina(api);
});
