/*
 * Provides the pieces that code pages use to show rows and ask for a choice: a read-only model,
 * the delegate that paints it, a view set up with both, a thin progress bar and a sheet of
 * options. The delegate takes its data only through the model's roles, so a new field in a row
 * needs a role in data() before it can be painted. The sheet is independent of the list: a
 * coroutine that waits for a button and returns its value.
 */
#include "pantallas/codigo/filas_codigo.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "iconos.h"
#include "idioma.h"
#include "json.h"
#include "tema.h"
#include "widgets/lista_ajustada.h"
#include "widgets/hoja.h"
#include "widgets/texto.h"

void ModeloFilasCodigo::ponerFilas(std::vector<FilaCodigo> filas)
{
    // A full reset, not a row-by-row change: attached views drop their selection and current row,
    // and indexes taken earlier are no longer valid.
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

// A valid parent means a row, and rows have no children; only the root reports the count.
int ModeloFilasCodigo::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(filas_.size()); }

QVariant ModeloFilasCodigo::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= int(filas_.size()))
        return {};
    const FilaCodigo& f = filas_[std::size_t(i.row())];
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return f.titulo;
    case Subtitulo:
        return f.subtitulo;
    case Icono:
        return f.icono;
    case Color:
        return f.color;
    case Chevron:
        return f.chevron;
    case Pequeno:
        return f.subtituloPequeno;
    default:
        return {};
    }
}

// The style paints the row's background first, with text and icon emptied so that it draws
// neither. Icon, chevron and texts are then placed by hand on top.
void DelegadoFilasCodigo::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    QStyleOptionViewItem op(o);
    initStyleOption(&op, i);
    op.text.clear();
    op.icon = QIcon();
    // A chosen or pressed row is tinted softly, as a chosen item is elsewhere, so its title and second
    // line keep their own colours on it: the style's strong fill would leave them unreadable.
    const bool elegida = op.state & QStyle::State_Selected;
    op.state &= ~QStyle::State_Selected;
    const QWidget* w = o.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &op, p, w);
    if (elegida)
        p->fillRect(o.rect, temaActual().contenedorSecundario);

    const QRect r = o.rect.adjusted(16, 0, -12, 0);
    const QColor color = i.data(ModeloFilasCodigo::Color).value<QColor>();
    const QString nombreIcono = i.data(ModeloFilasCodigo::Icono).toString();
    // Rendered icons are kept by name and colour together, so one icon in two colours is two
    // entries and neither is rendered again at each repaint.
    const QString clave = nombreIcono + color.name(QColor::HexArgb);
    auto pix = iconos_.find(clave);
    if (pix == iconos_.end())
        pix = iconos_.insert(clave, icono(nombreIcono, color.isValid() ? color : o.palette.color(QPalette::Text)).pixmap(24, 24));
    p->drawPixmap(r.left(), r.center().y() - 12, *pix);

    int derecha = r.right();
    if (i.data(ModeloFilasCodigo::Chevron).toBool()) {
        static const QString chev = QStringLiteral("chevron_right");
        auto c = iconos_.find(chev);
        if (c == iconos_.end())
            c = iconos_.insert(chev, icono(chev, o.palette.color(QPalette::PlaceholderText)).pixmap(20, 20));
        p->drawPixmap(r.right() - 20, r.center().y() - 10, *c);
        // Takes 20 for the chevron and 8 of gap away from the text.
        derecha -= 28;
    }
    // Starts 40 after the icon's left edge: 24 of icon and 16 of gap. In a row 400 wide starting
    // at 0, r runs from 16 to 387; with a chevron the text starts at 56 and is 387 - 28 - 16 - 40
    // = 303 wide.
    const QRect texto(r.left() + 40, r.top(), derecha - r.left() - 40, r.height());
    const QString sub = i.data(ModeloFilasCodigo::Subtitulo).toString();
    QFont f = o.font;
    p->setFont(f);
    p->setPen(o.palette.color(QPalette::Text));
    const QFontMetrics fm(f);
    if (sub.isEmpty()) {
        // Cut in the middle, so a long file name keeps both its beginning and its extension.
        p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(i.data().toString(), Qt::ElideMiddle, texto.width()));
        return;
    }
    const QFont fs = fuenteTema(i.data(ModeloFilasCodigo::Pequeno).toBool() ? 12 : 13);
    const QFontMetrics fms(fs);
    // The two lines and the 2 between them are centred as one block: heights 18 and 16 make 36, so
    // in a row of 62 the title starts 13 below the top.
    const int alto = fm.height() + 2 + fms.height();
    const int y = texto.top() + (texto.height() - alto) / 2;
    p->drawText(QRect(texto.left(), y, texto.width(), fm.height()), Qt::AlignLeft,
                fm.elidedText(i.data().toString(), Qt::ElideMiddle, texto.width()));
    p->setFont(fs);
    p->setPen(o.palette.color(QPalette::PlaceholderText));
    p->drawText(QRect(texto.left(), y + fm.height() + 2, texto.width(), fms.height()), Qt::AlignLeft,
                fms.elidedText(sub, Qt::ElideMiddle, texto.width()));
}

QSize DelegadoFilasCodigo::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    // With a font 18 high, one line gives max(48, 42) = 48 and two lines max(60, 62) = 62. The
    // minimums hold for small fonts, and larger ones make the row grow.
    const int una = QFontMetrics(o.font).height();
    return {200, i.data(ModeloFilasCodigo::Subtitulo).toString().isEmpty() ? std::max(48, una + 24) : std::max(60, 2 * una + 26)};
}

QProgressBar* barraFinaCodigo(const QString& nombre, QWidget* padre)
{
    auto* b = new QProgressBar(padre);
    b->setObjectName(nombre);
    // An equal minimum and maximum of 0 makes the bar show activity without a percentage. It
    // starts hidden, so the caller shows it while work is under way.
    b->setRange(0, 0);
    b->setTextVisible(false);
    b->setFixedHeight(2);
    b->setVisible(false);
    return b;
}

QListView* vistaFilasCodigo(QAbstractItemModel* modelo, const QString& nombre, QWidget* padre, bool ajustar)
{
    QListView* v = ajustar ? new ListaAjustada(padre) : new QListView(padre);
    v->setObjectName(nombre);
    v->setModel(modelo);
    // The view does not take ownership of a delegate, so the delegate is made its child and goes
    // with it.
    v->setItemDelegate(new DelegadoFilasCodigo(v));
    // Rows with a second line are taller than the rest, so one size must not be assumed for all.
    v->setUniformItemSizes(false);
    v->setFrameShape(QFrame::NoFrame);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setMouseTracking(true);
    return v;
}

// Builds one button for each option and waits for the sheet to end. The arguments are taken by
// value because the coroutine outlives the call that passed them.
QCoro::Task<std::optional<QString>> elegirEnHoja(QWidget* contexto, QString nombre, std::optional<QString> cabecera,
                                                 QList<OpcionHoja> opciones)
{
    QPointer<Hoja> h = new Hoja(contexto);
    h->setObjectName(nombre);
    if (cabecera) {
        auto* c = new Literal(*cabecera, h);
        c->setObjectName(QStringLiteral("cabecera"));
        c->setFont(fuenteTema(15, QFont::Bold));
        c->setWordWrap(true);
        c->setContentsMargins(16, 8, 16, 8);
        h->cuerpo()->addWidget(c);
    }
    for (const OpcionHoja& o : opciones) {
        auto* b = new QPushButton(o.traducir ? t(o.texto) : o.texto, h);
        b->setObjectName(QStringLiteral("opcion-") + o.valor);
        ponerClase(b, "texto");
        b->setIcon(iconoBoton(o.icono, o.peligro ? "textoPeligro" : "texto"));
        b->setProperty("icono", o.icono);
        // The click comes long after the loop has moved on, so the handler keeps its own copy of
        // the value and a guarded pointer to the sheet.
        QPointer<Hoja> viva = h;
        const QString valor = o.valor;
        QObject::connect(b, &QPushButton::clicked, h, [viva, valor] {
            if (viva)
                viva->terminar(json::s(valor));
        });
        h->cuerpo()->addWidget(b);
    }
    QCoro::Task<Json> muestra = h->mostrar();
    const Json v = co_await std::move(muestra);
    // A chosen option arrives as a string. Any other result, such as null from a sheet closed
    // without choosing, becomes nullopt.
    if (!v.is_string())
        co_return std::nullopt;
    co_return json::q(v.get<std::string>());
}
