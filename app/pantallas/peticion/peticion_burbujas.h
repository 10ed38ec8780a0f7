#pragma once
// How one message of a request thread is drawn: system lines centred, the user's own bubbles on the
// right and tinted, the others on the left, AI agents outlined in green; attachments under the text,
// pictures as previews and other files as chips.

#include <QImage>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "json.h"

// What a picture attachment shows now.
enum class EstadoFoto { Cargando, Lista, Chip };

// The geometry of one message at a width; the same for sizing, painting and hit-testing.
struct DisposicionBurbuja {
    struct Pieza {
        QRect rect;
        int indice = 0;      // in the message's attachments
        EstadoFoto estado = EstadoFoto::Chip;
        bool foto = false;   // a picture attachment (its chip too, when it could not be shown)
    };
    bool sistema = false;
    bool mio = false;
    bool agente = false;
    QRect burbuja;
    QRect avatar;     // empty without a picture address
    QRect cabecera;
    QRect texto;      // empty without text
    std::vector<Pieza> piezas;
    int alto = 0;
};

class DelegadoBurbuja : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `estadoFoto` tells what a picture attachment shows now (and may start fetching it).
    using EstadoDe = std::function<EstadoFoto(const Json& adjunto)>;
    // `mensajeDe` gives the message map of a row.
    using MensajeDe = std::function<const Json&(int fila)>;
    // `fotoDe` gives the preview of a picture attachment that shows as a picture.
    using FotoDe = std::function<QImage(const Json& adjunto)>;
    DelegadoBurbuja(MensajeDe mensajeDe, EstadoDe estadoFoto, FotoDe fotoDe, QObject* padre = nullptr);

    // Measured in `fuente` on `dispositivo` (the list's viewport), where the text is painted.
    static DisposicionBurbuja disponer(const Json& mensaje, int ancho, const QFont& fuente, const EstadoDe& estado,
                                       const QPaintDevice* dispositivo = nullptr);
    // The header line: the author's name, " · " and how long ago.
    static QString cabeceraDe(const Json& mensaje);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    // A row that shows a widget (a card of the thread) is as tall as the widget at the list's width.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    // The rows' widgets are the thread's own cards, which it shows again after the list is reset: they
    // are hidden, never deleted.
    void destroyEditor(QWidget* editor, const QModelIndex& indice) const override;

Q_SIGNALS:
    // An attachment was clicked: the message's row and the attachment's place in it.
    void adjuntoPulsado(int fila, int indice);

private:
    MensajeDe mensajeDe_;
    EstadoDe estado_;
    FotoDe foto_;
};
