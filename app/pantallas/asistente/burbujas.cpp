/*
 * Draws chat bubbles in a list view and keeps that view at its end as messages arrive. disponer()
 * computes a bubble's rectangles, and sizeHint(), paint() and updateEditorGeometry() all rely on
 * it, so a row's height, its painting and the text field over it agree only while they pass it the
 * same data and width. Rows that answer true to ConWidget are left to their own widgets.
 * vistaBurbujas() sets up the view with its delegate, and bajarAlFinal(), called after adding
 * rows, scrolls down.
 */
#include "pantallas/asistente/burbujas.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

#include "plataforma/portapapeles.h"
#include "idioma.h"
#include "tema.h"
#include "widgets/caja_lectura.h"
#include "widgets/parrafo.h"

namespace {

constexpr int kLadoBurbuja = 12;   // between the view's edge and a bubble
constexpr int kEntreBurbujas = 4;  // above and below each row
constexpr int kRellenoH = 12;
constexpr int kRellenoV = 9;
constexpr int kRadioBurbuja = 14;
constexpr double kAnchoMaximo = 0.82;

// Used for the author, bold, and the hour, regular; disponer() measures both with the bold one.
QFont fuentePequenaBurbuja(QFont f, bool negrita)
{
    // The app's font is sized in pixels: scaling its point size would do nothing.
    f = fuenteEscalada(f, 0.85);
    f.setBold(negrita);
    return f;
}

} // namespace

// The view is also the parent, so the delegate is deleted with it.
DelegadoBurbujas::DelegadoBurbujas(QAbstractItemView* vista) : QStyledItemDelegate(vista), vista_(vista) {}

// The viewport's width leaves out the scroll bar. 400 stands in when there is no view to ask.
int DelegadoBurbujas::anchoVista() const { return vista_ ? vista_->viewport()->width() : 400; }

// Coordinates start at the row's top left corner, so callers add the row's position. For a width
// of 400 the bubble may take 328 and its text wraps at 304; a text 100 wide gives a bubble of 124,
// at x = 264 when it is one's own and at x = 12 otherwise.
DelegadoBurbujas::Geometria DelegadoBurbujas::disponer(const QString& texto, bool mia, bool conAutor, bool conHora,
                                                       const QFont& fuente, int ancho)
{
    Geometria g;
    // The floor of 80 leaves 56 for the text in a very narrow view, so the wrapping width can't
    // reach zero or less.
    const int maximo = std::max(80, static_cast<int>(ancho * kAnchoMaximo));
    const QSize t = medirParrafo(texto, fuente, maximo - 2 * kRellenoH);
    const QFontMetrics pequena(fuentePequenaBurbuja(fuente, true));
    const int altoAutor = conAutor ? pequena.height() + 2 : 0;
    const int altoHora = conHora ? pequena.height() + 2 : 0;
    // Only flags arrive here, not the strings, so the room for author and hour is reserved with
    // sample texts.
    const int anchoAutor = conAutor ? pequena.horizontalAdvance(QStringLiteral("Agente")) : 0;
    const int anchoHora = conHora ? pequena.horizontalAdvance(QStringLiteral("00:00")) : 0;
    // The 8 keeps a bubble visible when the text is empty: 8 plus two paddings of 12 makes it 32
    // wide, and its text area is one small line high.
    const int dentro = std::max({t.width(), anchoAutor, anchoHora, 8});
    const int anchoBurbuja = std::min(maximo, dentro + 2 * kRellenoH);
    const int altoBurbuja = 2 * kRellenoV + altoAutor + std::max(t.height(), pequena.height()) + altoHora;
    const int x = mia ? ancho - kLadoBurbuja - anchoBurbuja : kLadoBurbuja;
    g.burbuja = QRect(x, kEntreBurbujas, anchoBurbuja, altoBurbuja);
    int y = kEntreBurbujas + kRellenoV;
    const int xt = x + kRellenoH;
    const int anchoTexto = anchoBurbuja - 2 * kRellenoH;
    if (conAutor) {
        g.autor = QRect(xt, y, anchoTexto, altoAutor);
        y += altoAutor;
    }
    g.texto = QRect(xt, y, anchoTexto, std::max(t.height(), pequena.height()));
    y += g.texto.height();
    // altoHora already includes the gap of 2 above the hour, so it is taken off the height when
    // the top moves down by 2.
    if (conHora)
        g.hora = QRect(xt, y + 2, anchoTexto, altoHora - 2);
    g.alto = altoBurbuja + 2 * kEntreBurbujas;
    return g;
}

QSize DelegadoBurbujas::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    // Measures with the viewport's width, while paint() uses the row's; they have to match, or the
    // text would wrap into a height the row doesn't have.
    const int ancho = anchoVista();
    if (indice.data(burbuja::ConWidget).toBool()) {
        QWidget* w = vista_ ? vista_->indexWidget(indice) : nullptr;
        // The row exists before its widget does. It stays 1 high until the page sets the widget
        // and asks for a new measurement.
        if (!w)
            return {ancho, 1};
        // Buttons that flow onto more lines in a narrow view need a height that depends on the
        // width; sizeHint() alone would ignore it.
        const int h = w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
        return {ancho, std::max(1, h)};
    }
    const Geometria g = disponer(indice.data(Qt::DisplayRole).toString(), indice.data(burbuja::Mia).toBool(),
                                 !indice.data(burbuja::Autor).toString().isEmpty(),
                                 !indice.data(burbuja::Hora).toString().isEmpty(), opcion.font, ancho);
    return {ancho, g.alto};
}

void DelegadoBurbujas::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    if (indice.data(burbuja::ConWidget).toBool())
        return;
    const QString texto = indice.data(Qt::DisplayRole).toString();
    const QString autor = indice.data(burbuja::Autor).toString();
    const QString hora = indice.data(burbuja::Hora).toString();
    const bool mia = indice.data(burbuja::Mia).toBool();
    // The same flags as in sizeHint(): an author or hour counts only when its text isn't empty.
    Geometria g = disponer(texto, mia, !autor.isEmpty(), !hora.isEmpty(), opcion.font, opcion.rect.width());
    const QPoint origen = opcion.rect.topLeft();

    // The view uses one painter for all rows, so pen, font and render hints are put back at the
    // end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor fondo = mia ? QColor::fromRgb(Colores::azul) : tintada(vista_, QColor::fromRgb(Colores::gris), 0.16);
    // Only one's own bubble is made translucent here; the grey one got its strength, 0.16, in the
    // call above.
    if (mia)
        fondo.setAlphaF(0.14);
    QPainterPath forma;
    forma.addRoundedRect(g.burbuja.translated(origen), kRadioBurbuja, kRadioBurbuja);
    p->fillPath(forma, fondo);
    if (opcion.state & QStyle::State_HasFocus) {
        p->setPen(QPen(opcion.palette.color(QPalette::Highlight), 1.5));
        p->drawPath(forma);
    }
    // The trailing underscore keeps the name apart from the function tinta(), which is called
    // below and would be hidden by a local of that name.
    const QColor tinta_ = opcion.palette.color(QPalette::Text);
    if (!autor.isEmpty()) {
        p->setFont(fuentePequenaBurbuja(opcion.font, true));
        p->setPen(tinta(vista_, QColor::fromRgb(Colores::azul)));
        p->drawText(g.autor.translated(origen), Qt::AlignLeft | Qt::AlignTop, autor);
    }
    p->setPen(tinta_);
    pintarParrafo(p, texto, opcion.font, g.texto.translated(origen));
    if (!hora.isEmpty()) {
        p->setFont(fuentePequenaBurbuja(opcion.font, false));
        p->setPen(opcion.palette.color(QPalette::PlaceholderText));
        p->drawText(g.hora.translated(origen), Qt::AlignLeft | Qt::AlignTop, hora);
    }
    p->restore();
}

// Gives a read-only field whose text can be selected by mouse or keyboard. Null for a widget row
// means no editor opens there.
QWidget* DelegadoBurbujas::createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& indice) const
{
    if (indice.data(burbuja::ConWidget).toBool())
        return nullptr;
    auto* campo = new QPlainTextEdit(padre);
    campo->setObjectName(QStringLiteral("texto-burbuja"));
    campo->setReadOnly(true);
    // Its lines break where the bubble painted under it breaks them.
    leerComoEtiqueta(campo);
    campo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    campo->setFrameShape(QFrame::NoFrame);
    campo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    campo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    campo->document()->setDocumentMargin(0);
    campo->setAccessibleName(t(QStringLiteral("Texto del mensaje")));
    QPalette pal = campo->palette();
    // The field lies over the painted bubble, so its base is transparent and the viewport fills
    // nothing; otherwise it would cover the bubble's colour.
    pal.setColor(QPalette::Base, Qt::transparent);
    campo->setPalette(pal);
    campo->viewport()->setAutoFillBackground(false);
    return campo;
}

void DelegadoBurbujas::setEditorData(QWidget* editor, const QModelIndex& indice) const
{
    if (auto* campo = qobject_cast<QPlainTextEdit*>(editor)) {
        campo->setPlainText(indice.data(Qt::DisplayRole).toString());
        // Everything starts selected, so the copy shortcut takes the whole message unless a part
        // is chosen.
        campo->selectAll();
    }
}

void DelegadoBurbujas::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcion,
                                           const QModelIndex& indice) const
{
    // A row's own widget (the greeting, the suggestions, an answer's buttons) takes the whole row; only
    // a bubble's text field sits over the text.
    if (indice.data(burbuja::ConWidget).toBool()) {
        editor->setGeometry(opcion.rect);
        return;
    }
    const Geometria g = disponer(indice.data(Qt::DisplayRole).toString(), indice.data(burbuja::Mia).toBool(),
                                 !indice.data(burbuja::Autor).toString().isEmpty(),
                                 !indice.data(burbuja::Hora).toString().isEmpty(), opcion.font, opcion.rect.width());
    // A little wider than the painted text, so the field never wraps it differently.
    editor->setGeometry(g.texto.translated(opcion.rect.topLeft()).adjusted(-2, -1, 4, 1));
}

QAbstractItemView* vistaBurbujas(QWidget* padre, const QString& nombre, std::function<void()> alCopiar)
{
    auto* vista = new QListView(padre);
    vista->setObjectName(nombre);
    vista->setFrameShape(QFrame::NoFrame);
    vista->setSelectionMode(QAbstractItemView::SingleSelection);
    vista->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Lays the rows out again on a resize, because the wrapping width, and with it each height,
    // follows the view's width.
    vista->setResizeMode(QListView::Adjust);
    vista->setUniformItemSizes(false);
    // The bar's values are pixels, not rows, which lets bajarAlFinal() animate them smoothly.
    vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setWordWrap(true);
    vista->viewport()->setAutoFillBackground(false);
    vista->setAutoFillBackground(false);
    // setItemDelegate() doesn't take ownership; the delegate's own parent does that.
    vista->setItemDelegate(new DelegadoBurbujas(vista));
    vista->setContextMenuPolicy(Qt::CustomContextMenu);
    // A context menu request shows no menu: on a bubble it copies the whole text and then calls
    // `alCopiar`, which may be empty. Widget rows and the space outside the rows are ignored.
    QObject::connect(vista, &QWidget::customContextMenuRequested, vista, [vista, alCopiar](const QPoint& punto) {
        const QModelIndex i = vista->indexAt(punto);
        if (!i.isValid() || i.data(burbuja::ConWidget).toBool())
            return;
        copiarTexto(i.data(Qt::DisplayRole).toString());
        if (alCopiar)
            alCopiar();
    });
    return vista;
}

// Null for a null view or one with another delegate, so callers check the result.
DelegadoBurbujas* delegadoDe(QAbstractItemView* vista)
{
    return vista ? qobject_cast<DelegadoBurbujas*>(vista->itemDelegate()) : nullptr;
}

namespace {

constexpr const char* kAlFinal = "korvelaAlFinal";   // on a scroll bar: it stays at its end
constexpr const char* kSigueFinal = "korvelaSigueFinal"; // on a scroll bar: its end is followed

void seguirElFinal(QScrollBar* barra)
{
    // Set again on each call, even when the signals are already connected: a new message resumes
    // following the end after the person had scrolled away.
    barra->setProperty(kAlFinal, true);
    if (barra->property(kSigueFinal).toBool())
        return;
    // Marks the bar as connected. Without it, each message would add another pair of handlers to
    // the same bar.
    barra->setProperty(kSigueFinal, true);
    QObject::connect(barra, &QScrollBar::rangeChanged, barra, [barra](int, int maximo) {
        if (!barra->property(kAlFinal).toBool())
            return;
        // A scroll on its way goes to the new end.
        for (auto* anim : barra->findChildren<QPropertyAnimation*>())
            anim->setEndValue(maximo);
        // setValue() doesn't emit actionTriggered, so this move isn't taken for the person's own
        // and the end stays followed.
        barra->setValue(maximo);
    });
    // The person's own scroll (wheel, keys, the bar) leaves the end alone from then on.
    QObject::connect(barra, &QAbstractSlider::actionTriggered, barra, [barra] { barra->setProperty(kAlFinal, false); });
}

} // namespace

void bajarAlFinal(QAbstractItemView* vista)
{
    seguirElFinal(vista->verticalScrollBar());
    QPointer<QAbstractItemView> v(vista);
    // Waits for the event loop so that the view can lay out the new rows first; the bar's maximum
    // would otherwise still be the old one. A hidden view skips the animation, but its end is
    // already being followed.
    QTimer::singleShot(0, vista, [v] {
        if (!v || !v->isVisible())
            return;
        QScrollBar* barra = v->verticalScrollBar();
        // The bar is the parent, which is how the range handler finds a running animation. With no
        // start value set, it begins wherever the bar is.
        auto* anim = new QPropertyAnimation(barra, "value", barra);
        anim->setDuration(250);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(barra->maximum());
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
