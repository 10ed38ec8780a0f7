/*
 * Builds the shared pieces of the bookings and vouchers screens: the page column, card rows,
 * buttons, labelled fields, and a list view whose rows are painted instead of being made of
 * widgets. For the painted rows, `sizeHint` and `paint` ask the same helpers whether the chip
 * drops under the texts and how the subtitle breaks, so the height reserved matches the height
 * drawn as long as both work from the same width. A change to a margin or gap therefore has to be
 * made in the helpers and in `paint` together. `cambiarCargador` stands apart: it swaps a page's
 * loader and can carry the reading position over.
 */
#include "pantallas/reservas/piezas.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QLineEdit>
#include <QVBoxLayout>

#include "idioma.h"
#include "iconos.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/lista_ajustada.h"
#include "widgets/texto_lineas.h"
#include "widgets/fila_partible.h"
#include "widgets/hoja.h"
#include "widgets/lugar.h"
#include "widgets/selectores.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace reservas {

Lista* listaReservas(int espacio)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(espacio);
    lista->widget()->setMaximumWidth(760);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return lista;
}

Tocable* filaReservas(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                      std::function<void()> alTocar, QWidget* alFinal)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "tarjeta");
    // Too narrow for its text beside what ends it, what ends it goes under the text.
    auto* capas = new FilaPartible(f);
    capas->setContentsMargins(12, 10, 12, 10);
    capas->setSpacing(14);
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, f), 0,
                         Qt::AlignVCenter);
    // The text column takes the stretch, so spare width goes to the title and subtitle and not to
    // the icon or the widget at the end.
    capas->addLayout(columnaTitulo(titulo, subtitulo, QFont::DemiBold), 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    return f;
}

QPushButton* botonReservas(const QString& nombre, const QString& texto, const QString& icono, const char* clase)
{
    // `texto` is translated here, so callers pass the Spanish source. A text with a value filled
    // in is set afterwards with `setText`, as the booking sheet does for its call button.
    auto* b = icono.isEmpty() ? new BotonEnLineas(t(texto)) : new BotonEnLineas(iconoBoton(icono, clase), t(texto));
    b->setObjectName(nombre);
    b->setMinimumHeight(40);
    if (clase)
        ponerClase(b, clase);
    return b;
}

void cambiarCargador(QVBoxLayout* capas, QPointer<Cargador>& actual, Cargador* nuevo, bool conLugar)
{
    if (actual && conLugar && actual->contenido()) {
        // The place has to be read now, while the old content still exists; it is given back when
        // the new loader first reports a change.
        const LugarLectura lugar = LugarLectura::de(actual->contenido());
        if (!lugar.vacio()) {
            // The connection is kept in a shared pointer because the lambda must know its own
            // connection to drop it. Without the disconnect, every later change of the loader
            // would pull the reader back to this old place.
            auto una = std::make_shared<QMetaObject::Connection>();
            *una = QObject::connect(nuevo, &Cargador::cambiado, nuevo, [nuevo, lugar, una] {
                QObject::disconnect(*una);
                if (nuevo->contenido())
                    lugar.devolverA(nuevo->contenido());
            });
        }
    }
    if (actual) {
        capas->removeWidget(actual);
        // Deletion waits for the event loop, so the old loader is hidden at once; otherwise it
        // would stay visible, outside the layout, until then.
        actual->hide();
        actual->deleteLater();
    }
    // `actual` is the page's own pointer, so from here on the page's reloads reach the new loader.
    actual = nuevo;
    capas->addWidget(nuevo);
    // A widget created later is stacked above its siblings, so the new loader would cover the
    // button. On a page's first call the button may not exist yet, and then there is nothing to
    // raise.
    if (auto* fab = nuevo->parentWidget()->findChild<BotonFlotante*>())
        fab->raise();
}

namespace {

QFont fuenteTituloFilas() { return fuenteTema(15, QFont::DemiBold); }
QFont fuenteSubtituloFilas() { return fuenteTema(13); }
QFont fuenteChipFilas() { return fuenteTema(12, QFont::DemiBold); }
constexpr int kAltoChipFilas = 24;

// Where a row's texts start, from the card's left, and how wide their column is beside the chevron.
int delanteFilas(const QModelIndex& i)
{
    // A badge wins over an icon, as in `paint`. The start is 14 + 34 + 14 = 62 with a badge, 14 +
    // 24 + 14 = 52 with an icon and 14 with neither.
    if (!i.data(RolInsignia).toString().isEmpty())
        return 14 + 34 + 14;
    return i.data(RolIcono).toString().isEmpty() ? 14 : 14 + 24 + 14;
}
int columnaFilas(const QModelIndex& i, int ancho)
{
    // The 28 is the chevron's 20 plus a gap of 8. A row 400 wide with an icon and a chevron leaves
    // 400 - 14 - 28 - 52 = 306.
    return ancho - 14 - (i.data(RolFlecha).toBool() ? 28 : 0) - delanteFilas(i);
}
int anchoChipFilas(const QModelIndex& i)
{
    const QString chip = i.data(RolChip).toString();
    // The 20 is 10 of padding at each end of the text. Zero means there is no chip, and
    // `subtituloFilas` then reserves no gap for one.
    return chip.isEmpty() ? 0 : QFontMetrics(fuenteChipFilas()).horizontalAdvance(chip) + 20;
}

// A subtitle goes on to a third line rather than cut a figure or a date it names.
constexpr int kLineasSubtituloFilas = 3;

// Whether the row's chip goes under its title and subtitle at that width.
bool chipDebajoFilas(const QModelIndex& i, int ancho)
{
    return finDebajo({{i.data(Qt::DisplayRole).toString(), fuenteTituloFilas()}, {i.data(RolSubtitulo).toString(), fuenteSubtituloFilas(), kLineasSubtituloFilas}},
                     anchoChipFilas(i), columnaFilas(i, ancho));
}

// The subtitle's lines, as many as it takes up to three, beside the chip or under it at that width.
QStringList subtituloFilas(const QModelIndex& i, int ancho, bool chipDebajo)
{
    const int chip = anchoChipFilas(i);
    // Only a chip beside the texts takes width from the subtitle. The floor of 40 below keeps a
    // usable width for breaking lines when the row is very narrow.
    const int columna = columnaFilas(i, ancho) - (chipDebajo || chip == 0 ? 0 : chip + kHuecoFin);
    return lineasRecortadas(i.data(RolSubtitulo).toString(), fuenteSubtituloFilas(), std::max(columna, 40), kLineasSubtituloFilas);
}

int altoTextosFilas(const QStringList& subtitulo)
{
    // An empty subtitle still counts as one line, so a row without one is as tall as a row with a
    // short one.
    return QFontMetrics(fuenteTituloFilas()).height() + 4
        + static_cast<int>(std::max<qsizetype>(subtitulo.size(), 1)) * QFontMetrics(fuenteSubtituloFilas()).height();
}

} // namespace

QSize DelegadoFilas::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const int ancho = anchoDeFila(op);
    const bool debajo = chipDebajoFilas(i, ancho);
    const int chip = debajo ? 6 + kAltoChipFilas : 0;
    // The outer 4s are the gap between cards, which `paint` leaves undrawn, and the 12s are the
    // card's padding. Texts 60 high with the chip under them need 4 + 12 + 60 + 30 + 12 + 4 = 122;
    // shorter rows stay at `kAlto`.
    return medidaFila(std::max(kAlto, 4 + 12 + altoTextosFilas(subtituloFilas(i, ancho, debajo)) + chip + 12 + 4));
}

void DelegadoFilas::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QWidget* w = op.widget;
    const QRect r = op.rect.adjusted(0, 4, 0, -4);
    QPainterPath marco;
    // The half pixel inset puts the one pixel border on whole pixels, so antialiasing does not
    // blur its straight sides.
    marco.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p->fillPath(marco, op.palette.color(QPalette::Base));
    p->setPen(op.state & QStyle::State_HasFocus ? op.palette.color(QPalette::Highlight) : op.palette.color(QPalette::Mid));
    p->drawPath(marco);

    const int x = r.left() + delanteFilas(i);
    const QString insignia = i.data(RolInsignia).toString();
    if (!insignia.isEmpty()) {
        const QRect circulo(r.left() + 14, r.center().y() - 17, 34, 34);
        const QColor azul = tinta(w, QColor(0x3871FA));
        p->setPen(Qt::NoPen);
        p->setBrush(tintada(w, azul, 0.16));
        p->drawEllipse(circulo);
        p->setPen(azul);
        p->setFont(fuenteTema(14, QFont::Bold));
        p->drawText(circulo, Qt::AlignCenter, insignia);
    } else if (const QString nombre = i.data(RolIcono).toString(); !nombre.isEmpty()) {
        const QRect zona(r.left() + 14, r.center().y() - 12, 24, 24);
        icono(nombre, op.palette.color(QPalette::Text)).paint(p, zona);
    }

    int derecha = r.right() - 14;
    if (i.data(RolFlecha).toBool()) {
        const QRect zona(derecha - 20, r.center().y() - 10, 20, 20);
        icono(QStringLiteral("chevron_right"), op.palette.color(QPalette::PlaceholderText)).paint(p, zona);
        derecha = zona.left() - 8;
    }
    // The texts and the chip, centred in the card; the chip beside them, or on a line of its own under
    // them where beside it it would cut one of them.
    const bool debajo = chipDebajoFilas(i, op.rect.width());
    const QStringList subtitulo = subtituloFilas(i, op.rect.width(), debajo);
    const int altoTextos = altoTextosFilas(subtitulo) + (debajo ? 6 + kAltoChipFilas : 0);
    // Centred, but not above the top padding: texts too tall for the card run over at the bottom,
    // and the title stays in view.
    const int arriba = std::max(r.top() + 12, r.center().y() - altoTextos / 2);
    const QString chip = i.data(RolChip).toString();
    // `derecha` is the last usable pixel, hence the + 1. In a row 400 wide with an icon and a
    // chevron it is 357, and 357 + 1 - 52 gives the same 306 as `columnaFilas`.
    int ancho = derecha + 1 - x;
    if (!chip.isEmpty()) {
        const QFont fc = fuenteChipFilas();
        const int anchoChip = std::min(anchoChipFilas(i), ancho);
        const QRect zona = debajo ? QRect(x, arriba + altoTextosFilas(subtitulo) + 6, anchoChip, kAltoChipFilas)
                                  : QRect(derecha + 1 - anchoChip, r.center().y() - kAltoChipFilas / 2, anchoChip, kAltoChipFilas);
        const QColor color = colorEstado(i.data(RolClase).toString());
        QPainterPath pastilla;
        pastilla.addRoundedRect(zona, 12, 12);
        p->fillPath(pastilla, tintada(w, color, 0.16));
        p->setPen(tinta(w, color));
        p->setFont(fc);
        // Cut only when the row is narrower than the chip: at its own width it shows its words whole.
        p->drawText(zona, Qt::AlignCenter | Qt::TextSingleLine,
                    anchoChip < anchoChipFilas(i) ? QFontMetrics(fc).elidedText(chip, Qt::ElideRight, zona.width() - 20) : chip);
        // Beside the texts, the chip and its gap come off their width, just as `subtituloFilas`
        // assumed when it broke the lines.
        if (!debajo)
            ancho = zona.left() - kHuecoFin - x;
    }
    const QFont ft = fuenteTituloFilas();
    p->setFont(ft);
    p->setPen(op.palette.color(QPalette::Text));
    const QRect zonaTitulo(x, arriba, ancho, QFontMetrics(ft).height());
    p->drawText(zonaTitulo, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(ft).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
    const QFont fs = fuenteSubtituloFilas();
    p->setFont(fs);
    p->setPen(op.palette.color(QPalette::PlaceholderText));
    // `bottom()` is the title's last pixel, so the + 1 steps past it and the 4 is the gap counted
    // in `altoTextosFilas`.
    int y = zonaTitulo.bottom() + 1 + 4;
    for (const QString& linea : subtitulo) {
        p->drawText(QRect(x, y, ancho, QFontMetrics(fs).height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, linea);
        y += QFontMetrics(fs).height();
    }
    p->restore();
}

QListView* vistaFilas(const QString& nombre, QAbstractItemModel* modelo, std::function<void(int)> alTocar)
{
    // As tall as its rows at its width: a row whose chip goes under its texts is taller.
    auto* vista = new ListaAjustada;
    vista->setObjectName(nombre);
    vista->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vista->setModel(modelo);
    // A view does not own its delegate; making the view its parent is what frees it.
    vista->setItemDelegate(new DelegadoFilas(vista));
    vista->setFrameShape(QFrame::NoFrame);
    vista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    seguirAnchoDeFilas(vista);
    vista->setVisible(modelo->rowCount() > 0);
    QObject::connect(vista, &QListView::activated, vista, [alTocar](const QModelIndex& i) { alTocar(i.row()); });
    QObject::connect(vista, &QListView::clicked, vista, [vista, alTocar](const QModelIndex& i) {
        // Where a single click also activates, the click is left to that signal.
        if (!vista->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, vista))
            alTocar(i.row());
    });
    return vista;
}

QLineEdit* campoReservas(const QString& nombre, const QString& etiqueta, const QString& texto)
{
    auto* c = new QLineEdit(texto);
    c->setObjectName(nombre);
    return conEtiqueta(c, etiqueta);
}

} // namespace reservas
