#pragma once
// The bubbles of the two conversations (the assistant's and the agent platform's): drawn by one
// delegate from a few roles, so a long conversation costs one row per message, not one widget. A row
// may instead hold a widget of its own (the greeting, the suggestions, an answer's buttons): the
// delegate sizes it by that widget.
//
// A bubble's text is plain and selectable: a double click (or F2) puts a read-only field over it;
// the context menu of a bubble copies its whole text.

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace burbuja {
enum Rol {
    Mia = Qt::UserRole + 1, // bool: the user's own line, on the right
    Autor,                  // QString: the line over the text (none when empty)
    Hora,                   // QString: the small line under the text (none when empty)
    ConWidget,              // bool: the row shows its index widget instead of a bubble
};
} // namespace burbuja

class DelegadoBurbujas : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoBurbujas(QAbstractItemView* vista);

    // Where the parts of one bubble go at a view width.
    struct Geometria {
        QRect burbuja, autor, texto, hora;
        int alto = 0;
    };
    static Geometria disponer(const QString& texto, bool mia, bool conAutor, bool conHora, const QFont& fuente,
                              int ancho);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // A row's widget changed size: the view lays that row out again.
    void medirDeNuevo(const QModelIndex& indice) { Q_EMIT sizeHintChanged(indice); }

private:
    int anchoVista() const;
    QAbstractItemView* vista_;
};

// A list view set up for bubbles: no selection highlight, rows of varying height that follow the width,
// smooth scrolling, and the copy of a bubble from its context menu (`alCopiar` then runs).
QAbstractItemView* vistaBurbujas(QWidget* padre, const QString& nombre, std::function<void()> alCopiar);
DelegadoBurbujas* delegadoDe(QAbstractItemView* vista);

// Scrolls to the end after the next frame, over 250 ms with an ease-out curve, and keeps the list at
// its end while its end moves on (rows laid out later, a band opened over the list, a narrower window,
// a larger text), until the person scrolls it themselves.
void bajarAlFinal(QAbstractItemView* vista);
