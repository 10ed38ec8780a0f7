#pragma once
// The long lists of the agency's books (expenses, profit per client, time entries): one model and
// one view whatever their length. Each row is worked out once per answer and again on a change of
// language, by the function the page gives.
//
//   auto* modelo = new ModeloLibro([datos] { return filasDe(datos); }, pagina);
//   auto* vista = new VistaLibro(modelo, "gastos-lista", "Gastos del mes");
//   connect(vista, &VistaLibro::tocada, ...);     // click, Enter or Space on a tappable row
//   connect(vista, &VistaLibro::borrar, ...);     // long press, right-click "Borrar", Delete key

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>
#include <optional>

class QMenu;

struct FilaLibro {
    QString icono;
    QColor colorIcono;   // invalid: the text's colour
    QString titulo;      // texts already in the shown language
    QStringList lineas;  // under the title, none empty
    QString importe;     // at the end, bold; may be empty
    QString pie;         // under the amount, small; may be empty
    bool tocable = false;
};

// What the payments area's painted lists share (besides `pintarTarjetaFila`): a list view that is as
// tall as its rows inside a scrolling page, without frame, selection or scroll bars of its own.
void prepararListaEnPagina(QListView* vista, QAbstractItemModel* modelo, QAbstractItemDelegate* delegado,
                           const QString& nombreAccesible);

// A figure tile of the books: label, value and note (our texts, or a value as shown) and colour
// (none: the text's colour).
struct CifraLibro {
    QString nombre; // the tile's object name
    QString etiqueta;
    QString valor;
    QString nota;
    std::optional<QColor> color;
};

// The tiles in a grid (`Rejilla`); `alTocar` gives the action of a tile by its name, if any.
QWidget* rejillaLibro(const QList<CifraLibro>& cifras, const std::function<std::function<void()>(const QString&)>& alTocar = {});

class ModeloLibro : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { LineasRol = Qt::UserRole + 1, IconoRol, ColorRol, ImporteRol, PieRol, TocableRol };
    using Hacer = std::function<QList<FilaLibro>()>;

    explicit ModeloLibro(Hacer hacer, QObject* padre = nullptr);

    const FilaLibro& fila(int i) const { return filas_.at(i); }
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    void rehacer();
    Hacer hacer_;
    QList<FilaLibro> filas_;
};

class DelegadoLibro : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height of the card of `i` whose inside is `dentro` wide, and that inside in a list `ancho` wide.
    static int alto(const QModelIndex& i, int dentro);
    static int dentroDe(int ancho);
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

// As tall as its rows: the page scrolls, not the list.
class VistaLibro : public QListView {
    Q_OBJECT
public:
    VistaLibro(ModeloLibro* modelo, const QString& nombre, const QString& nombreAccesible, bool conBorrar,
               QWidget* padre = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The menu of a row (right-click), while it shows.
    QMenu* menu() const { return menu_; }

Q_SIGNALS:
    void tocada(int fila);
    void borrar(int fila);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool conBorrar_;
    QTimer mantener_;
    int pulsada_ = -1;
    bool mantenida_ = false;
    QPointer<QMenu> menu_;
};
