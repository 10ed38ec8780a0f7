#include "pantallas/pagos/lista_pagos.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>
#include <limits>

#include "formato.h"
#include "idioma.h"
#include "pantallas/pagos/lista_libro.h"
#include "pantallas/pagos/pago.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fin_de_fila.h"
#include "widgets/texto_lineas.h"

namespace {

constexpr int kHuecoPago = 4;    // half the gap between cards
constexpr int kRellenoPago = 14; // inside the card
constexpr int kEntrePago = 12;   // between the texts and the amount

QFont fuenteNombrePago() { return fuenteTema(14, QFont::DemiBold); }
QFont fuenteSubtituloPago() { return fuenteTema(13); }
QFont fuenteImportePago() { return fuenteTema(15, QFont::Bold); }
QFont fuenteChipPago() { return fuenteTema(12, 600); }

} // namespace

// ---- Model

ModeloPagos::ModeloPagos(bool vistaCliente, QObject* padre) : QAbstractListModel(padre), vistaCliente_(vistaCliente)
{
    connect(Idioma::avisador(), &Idioma::cambiado, this, [this] {
        traducir();
        if (!filas_.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
}

void ModeloPagos::poner(const Json& pagos)
{
    beginResetModel();
    filas_.clear();
    if (pagos.is_array()) {
        filas_.reserve(static_cast<qsizetype>(pagos.size()));
        for (const Json& p : pagos)
            if (p.is_object())
                filas_.append(Fila{p, {}, {}, {}, {}, {}});
    }
    traducir();
    endResetModel();
}

void ModeloPagos::traducir()
{
    for (Fila& f : filas_) {
        f.titulo = json::texto(f.pago, "nombre");
        f.subtitulo = subtituloPago(f.pago, vistaCliente_);
        f.importe = euros(json::en(f.pago, "importe"));
        const ChipPago chip = chipPago(f.pago);
        f.chip = t(chip.texto);
        f.chipClave = chip.clave;
    }
}

const Json& ModeloPagos::pago(int fila) const
{
    static const Json nada = Json::object();
    return fila >= 0 && fila < filas_.size() ? filas_.at(fila).pago : nada;
}

int ModeloPagos::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : static_cast<int>(filas_.size()); }

QVariant ModeloPagos::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= filas_.size())
        return {};
    const Fila& f = filas_.at(i.row());
    switch (rol) {
    case Qt::DisplayRole:
        return f.titulo;
    case Qt::AccessibleTextRole:
        return f.titulo + QStringLiteral(". ") + f.subtitulo + QStringLiteral(". ") + f.importe + QStringLiteral(", ") + f.chip;
    case SubtituloRol:
        return f.subtitulo;
    case ImporteRol:
        return f.importe;
    case ChipRol:
        return f.chip;
    case ChipClaveRol:
        return f.chipClave;
    default:
        return {};
    }
}

// ---- Card

namespace {

// The chip's width: rounded up from the fractional one, which can be a hair short and cut the word.
int anchoChipPago(const QString& chip) { return static_cast<int>(std::ceil(QFontMetricsF(fuenteChipPago()).horizontalAdvance(chip))) + 20; }

// Whether a card `dentro` wide inside puts its amount and chip on a line of their own under its name
// and subtitle: beside the amount the name would be cut, and across the card it shows whole.
bool partidaPago(const QModelIndex& i, int dentro)
{
    const QFontMetrics mImporte(fuenteImportePago());
    const int importe = std::min(mImporte.horizontalAdvance(i.data(ModeloPagos::ImporteRol).toString()), dentro / 2);
    return finDebajo({{i.data(Qt::DisplayRole).toString(), fuenteNombrePago()}}, importe, dentro, kEntrePago);
}

// Where a card `dentro` wide inside puts its texts: the name and the subtitle each in as many lines
// as their words take (a single word longer than the line ends in "…"), beside the amount and chip
// or, parted, across the card above them.
struct FormaPago {
    bool partida = false;
    int derecha = 0; // what the amount and chip take at the right, beside the texts
    int anchoNombre = 0;
    int anchoSubtitulo = 0;
    QStringList nombre;
    QStringList subtitulo;
    // The texts' height: the subtitle keeps two lines' room at least, so short cards are alike.
    int izquierda() const
    {
        return static_cast<int>(std::max<qsizetype>(1, nombre.size())) * QFontMetrics(fuenteNombrePago()).lineSpacing() + 4
            + static_cast<int>(std::max<qsizetype>(2, subtitulo.size())) * QFontMetrics(fuenteSubtituloPago()).lineSpacing();
    }
};

FormaPago formaPago(const QModelIndex& i, int dentro)
{
    FormaPago f;
    f.partida = partidaPago(i, dentro);
    const QFontMetrics mImporte(fuenteImportePago());
    const int maximo = dentro / 2;
    const int importe = std::min(mImporte.horizontalAdvance(mImporte.elidedText(i.data(ModeloPagos::ImporteRol).toString(), Qt::ElideRight, maximo)), maximo);
    f.derecha = f.partida ? 0 : std::min(std::max(importe, anchoChipPago(i.data(ModeloPagos::ChipRol).toString())), maximo);
    f.anchoNombre = f.partida ? dentro : std::max(dentro - importe - kEntrePago, 40);
    f.anchoSubtitulo = f.partida ? dentro : std::max(dentro - f.derecha - kEntrePago, 40);
    constexpr int kTodas = std::numeric_limits<int>::max();
    f.nombre = lineasRecortadas(i.data(Qt::DisplayRole).toString(), fuenteNombrePago(), f.anchoNombre, kTodas);
    f.subtitulo = lineasRecortadas(i.data(ModeloPagos::SubtituloRol).toString(), fuenteSubtituloPago(), f.anchoSubtitulo, kTodas);
    return f;
}

int altoPago(const FormaPago& f)
{
    const int importe = QFontMetrics(fuenteImportePago()).lineSpacing();
    const int chip = QFontMetrics(fuenteChipPago()).height() + 6;
    const int alto = f.partida ? f.izquierda() + 6 + std::max(importe, chip) : std::max(f.izquierda(), importe + 6 + chip);
    return alto + 2 * kRellenoPago + 2 * kHuecoPago;
}

} // namespace

int DelegadoPago::alto(bool partida)
{
    FormaPago f;
    f.partida = partida;
    return altoPago(f);
}

int DelegadoPago::alto(const QModelIndex& i, int dentro) { return altoPago(formaPago(i, dentro)); }

int DelegadoPago::dentroDe(int ancho) { return ancho - 1 - 2 * kRellenoPago; }

QSize DelegadoPago::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
    return medidaFila(alto(i, dentroDe(vista ? vista->viewport()->width() : op.rect.width())));
}

void DelegadoPago::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const Tema& tema = temaActual();
    const bool oscuro = op.widget ? esOscuro(op.widget) : tema.oscuro;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect dentro = pintarTarjetaFila(p, op, kHuecoPago, kRellenoPago, true);
    const FormaPago forma = formaPago(i, dentroDe(op.rect.width()));
    const bool partida = forma.partida;

    // Right: the amount, then the chip, both right-aligned; the amount never takes more than half.
    // Parted: both on one line under the name and subtitle, the amount first, from the card's start.
    const QFont fImporte = fuenteImportePago();
    const QFont fChip = fuenteChipPago();
    const QFontMetrics mImporte(fImporte);
    const QFontMetrics mChip(fChip);
    const QString chip = i.data(ModeloPagos::ChipRol).toString();
    const int anchoChip = anchoChipPago(chip);
    const int maximo = dentro.width() / 2;
    const QString importe = mImporte.elidedText(i.data(ModeloPagos::ImporteRol).toString(), Qt::ElideRight, maximo);
    const int derecha = forma.derecha;
    const int abajo = dentro.top() + forma.izquierda() + 6;
    const int alto = std::max(mImporte.lineSpacing(), mChip.height() + 6);
    p->setFont(fImporte);
    p->setPen(op.palette.color(QPalette::Text));
    if (partida)
        p->drawText(QRect(dentro.left(), abajo, mImporte.horizontalAdvance(importe) + 1, alto), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    importe);
    else
        p->drawText(QRect(dentro.right() - derecha, dentro.top(), derecha + 1, mImporte.lineSpacing()),
                    Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, importe);
    const QColor colorChip = colorEstado(i.data(ModeloPagos::ChipClaveRol).toString());
    QColor fondoChip = colorChip;
    fondoChip.setAlphaF(0.12f);
    const QRectF pastilla = partida ? QRectF(dentro.left() + mImporte.horizontalAdvance(importe) + kEntrePago, abajo + (alto - mChip.height() - 6) / 2,
                                             std::min(anchoChip, maximo), mChip.height() + 6)
                                    : QRectF(dentro.right() + 1 - std::min(anchoChip, maximo), dentro.top() + mImporte.lineSpacing() + 6,
                                             std::min(anchoChip, maximo), mChip.height() + 6);
    p->setPen(Qt::NoPen);
    p->setBrush(fondoChip);
    p->drawRoundedRect(pastilla, pastilla.height() / 2, pastilla.height() / 2);
    p->setFont(fChip);
    p->setPen(tinta(oscuro, colorChip));
    p->drawText(pastilla.adjusted(10, 0, -10, 0), Qt::AlignCenter | Qt::TextSingleLine,
                anchoChip <= maximo ? chip : mChip.elidedText(chip, Qt::ElideRight, static_cast<int>(pastilla.width()) - 20));

    // Left: the name beside the amount, and the subtitle under it beside the chip, each in its lines.
    const QFont fNombre = fuenteNombrePago();
    const QFontMetrics mNombre(fNombre);
    int y = dentro.top();
    p->setFont(fNombre);
    p->setPen(op.palette.color(QPalette::Text));
    for (const QString& linea : forma.nombre) {
        p->drawText(QRect(dentro.left(), y, forma.anchoNombre, mNombre.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    linea);
        y += mNombre.lineSpacing();
    }
    if (forma.nombre.isEmpty())
        y += mNombre.lineSpacing();
    y += 4;
    const QFont fSub = fuenteSubtituloPago();
    const QFontMetrics mSub(fSub);
    p->setFont(fSub);
    p->setPen(tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText));
    for (const QString& linea : forma.subtitulo) {
        p->drawText(QRect(dentro.left(), y, forma.anchoSubtitulo, mSub.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    linea);
        y += mSub.lineSpacing();
    }
    p->restore();
}

// ---- View

VistaPagos::VistaPagos(ModeloPagos* modelo, QWidget* padre) : QListView(padre)
{
    setObjectName(QStringLiteral("lista-pagos"));
    prepararListaEnPagina(this, modelo, new DelegadoPago(this), QStringLiteral("Pagos"));
    setCursor(Qt::PointingHandCursor);
}

QSize VistaPagos::sizeHint() const
{
    int alto = 0;
    const int dentro = DelegadoPago::dentroDe(viewport()->width());
    if (model())
        for (int f = 0; f < model()->rowCount(); ++f)
            alto += DelegadoPago::alto(model()->index(f, 0), dentro);
    return {QListView::sizeHint().width(), alto};
}


void VistaPagos::wheelEvent(QWheelEvent* e) { e->ignore(); }
