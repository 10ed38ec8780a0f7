#include "pantallas/pagos/lista_pagos.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

#include "formato.h"
#include "idioma.h"
#include "pantallas/pagos/lista_libro.h"
#include "pantallas/pagos/pago.h"
#include "tema.h"
#include "widgets/comunes.h"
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

int DelegadoPago::alto(const QFont&)
{
    const int izquierda = QFontMetrics(fuenteNombrePago()).lineSpacing() + 4 + 2 * QFontMetrics(fuenteSubtituloPago()).lineSpacing();
    const int derecha = QFontMetrics(fuenteImportePago()).lineSpacing() + 6 + QFontMetrics(fuenteChipPago()).height() + 6;
    return std::max(izquierda, derecha) + 2 * kRellenoPago + 2 * kHuecoPago;
}

QSize DelegadoPago::sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const
{
    return medidaFila(alto(op.font));
}

void DelegadoPago::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const
{
    const Tema& tema = temaActual();
    const bool oscuro = op.widget ? esOscuro(op.widget) : tema.oscuro;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect dentro = pintarTarjetaFila(p, op, kHuecoPago, kRellenoPago, true);

    // Right: the amount, then the chip, both right-aligned; the amount never takes more than half.
    const QFont fImporte = fuenteImportePago();
    const QFont fChip = fuenteChipPago();
    const QFontMetrics mImporte(fImporte);
    const QFontMetrics mChip(fChip);
    const QString chip = i.data(ModeloPagos::ChipRol).toString();
    // Rounded up from the fractional width: the rounded one can be a hair short and cut the word.
    const int anchoChip = static_cast<int>(std::ceil(QFontMetricsF(fChip).horizontalAdvance(chip))) + 20;
    const int maximo = dentro.width() / 2;
    const QString importe = mImporte.elidedText(i.data(ModeloPagos::ImporteRol).toString(), Qt::ElideRight, maximo);
    const int derecha = std::min(std::max(mImporte.horizontalAdvance(importe), anchoChip), maximo);
    p->setFont(fImporte);
    p->setPen(op.palette.color(QPalette::Text));
    p->drawText(QRect(dentro.right() - derecha, dentro.top(), derecha + 1, mImporte.lineSpacing()),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, importe);
    const QColor colorChip = colorEstado(i.data(ModeloPagos::ChipClaveRol).toString());
    QColor fondoChip = colorChip;
    fondoChip.setAlphaF(0.12f);
    const QRectF pastilla(dentro.right() + 1 - std::min(anchoChip, maximo), dentro.top() + mImporte.lineSpacing() + 6,
                          std::min(anchoChip, maximo), mChip.height() + 6);
    p->setPen(Qt::NoPen);
    p->setBrush(fondoChip);
    p->drawRoundedRect(pastilla, pastilla.height() / 2, pastilla.height() / 2);
    p->setFont(fChip);
    p->setPen(tinta(oscuro, colorChip));
    p->drawText(pastilla.adjusted(10, 0, -10, 0), Qt::AlignCenter | Qt::TextSingleLine,
                anchoChip <= maximo ? chip : mChip.elidedText(chip, Qt::ElideRight, static_cast<int>(pastilla.width()) - 20));

    // Left: the name in one line, beside the amount alone, and the subtitle in up to two, beside the chip.
    const int ancho = std::max(dentro.width() - derecha - kEntrePago, 40);
    const int anchoNombre = std::max(dentro.width() - std::min(mImporte.horizontalAdvance(importe), maximo) - kEntrePago, 40);
    const QFont fNombre = fuenteNombrePago();
    const QFontMetrics mNombre(fNombre);
    int y = dentro.top();
    p->setFont(fNombre);
    p->setPen(op.palette.color(QPalette::Text));
    p->drawText(QRect(dentro.left(), y, anchoNombre, mNombre.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                mNombre.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, anchoNombre));
    y += mNombre.lineSpacing() + 4;
    const QFont fSub = fuenteSubtituloPago();
    const QFontMetrics mSub(fSub);
    p->setFont(fSub);
    p->setPen(tema.textoSecundario.isValid() ? tema.textoSecundario : op.palette.color(QPalette::PlaceholderText));
    for (const QString& linea : lineasRecortadas(i.data(ModeloPagos::SubtituloRol).toString(), fSub, ancho, 2)) {
        p->drawText(QRect(dentro.left(), y, ancho, mSub.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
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
    setUniformItemSizes(true);
    setCursor(Qt::PointingHandCursor);
}

QSize VistaPagos::sizeHint() const
{
    const int filas = model() ? model()->rowCount() : 0;
    return {QListView::sizeHint().width(), filas * DelegadoPago::alto(font())};
}

void VistaPagos::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        updateGeometry();
    QListView::changeEvent(e);
}

void VistaPagos::wheelEvent(QWheelEvent* e) { e->ignore(); }
