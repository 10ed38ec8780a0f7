#pragma once
// The payments of one answer as a model and the card that draws each, so that thousands of payments
// cost one view: each row's texts are worked out once, when the answer arrives.

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

#include "json.h"

class ModeloPagos : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { SubtituloRol = Qt::UserRole + 1, ImporteRol, ChipRol, ChipClaveRol };

    explicit ModeloPagos(bool vistaCliente, QObject* padre = nullptr);

    // The list `pagos` of an answer, in its order (items that are not maps are left out).
    void poner(const Json& pagos);
    const Json& pago(int fila) const;
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    struct Fila {
        Json pago;
        QString titulo, subtitulo, importe, chip, chipClave;
    };
    void traducir();

    bool vistaCliente_;
    QList<Fila> filas_;
};

// One payment as a card: name and subtitle on the left, amount and state chip on the right. A card is
// as tall as its texts' lines at the list's width, two lines of subtitle at least.
class DelegadoPago : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height of a card whose name takes one line and subtitle two, its amount and chip beside its
    // name or, `partida`, under it; the height of the card of `i` `dentro` wide inside; the inside of
    // a card in a list `ancho` wide.
    static int alto(bool partida);
    static int alto(const QModelIndex& i, int dentro);
    static int dentroDe(int ancho);
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

// The list of payments inside the page's scrolling column: as tall as all its cards, so the page
// scrolls as one, while only the cards in sight are drawn.
class VistaPagos : public QListView {
    Q_OBJECT
public:
    explicit VistaPagos(ModeloPagos* modelo, QWidget* padre = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The page scrolls, not the list.
    void wheelEvent(QWheelEvent* e) override;
};
