#pragma once
// A business's simple stock: products with their quantity and unit, quick one-unit moves, a sheet of
// larger moves and changes, and each product's movements. A quantity moves only through movements.

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "json.h"
#include "pantallas/modulos/piezas_modulos.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLabel;
class QLineEdit;

namespace modulos {

// A product line's subtitle: "2,5 kg", and " · queda poco" when the server says it runs low.
QString subtituloProducto(const Json& producto);
// Paints a label in the warning red, readable in light and dark mode.
void pintarAviso(QLabel* l);
// A movement's title: "+2 ud" or "-3 ud", in the unit of the product that opened the page.
QString tituloMovimiento(const Json& movimiento, const QString& unidad);

// The products of one answer as a model: a shop's list can be long, and one view draws only what shows.
class ModeloStock : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { SubtituloRol = Qt::UserRole + 1, BajoRol, ClaveRol, IdRol };
    using QAbstractListModel::QAbstractListModel;
    void poner(const Json& productos);
    const Json& producto(int fila) const;
    // The row of the product with that id, or -1.
    int filaDe(qint64 id) const;
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    Json productos_ = Json::array();
};

// One product as a card: name and quantity on the left, the buttons "Restar uno" ("stock-menos-{id}")
// and "Sumar uno" ("stock-mas-{id}") on the right, as the row's persistent editor.
class DelegadoStock : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    enum class Zona { Tarjeta, Menos, Mas };
    static QRect zona(const QRect& fila, Zona z);
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    // The buttons hold no data of the row.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    // Enter, Escape and Tab on a button act on the button, never close it as an editor.
    bool eventFilter(QObject*, QEvent*) override { return false; }

Q_SIGNALS:
    void pulsado(int fila, modulos::DelegadoStock::Zona zona);
};

// The products' list, with room under its last card for the floating button.
class VistaStock : public QListView {
    Q_OBJECT
public:
    explicit VistaStock(QWidget* padre = nullptr);

Q_SIGNALS:
    // "+" and "-" on the current card move it by one unit, as its buttons do.
    void tecla(int fila, modulos::DelegadoStock::Zona zona);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class DialogoProducto : public DialogoModulos {
    Q_OBJECT
public:
    DialogoProducto(QWidget* contexto, const std::optional<Json>& producto);
    QLineEdit* nombre() const { return nombre_; }
    QLineEdit* unidad() const { return unidad_; }
    QLineEdit* cantidad() const { return cantidad_; } // null for an existing product
    QLineEdit* minimo() const { return minimo_; }

private:
    QLineEdit* nombre_ = nullptr;
    QLineEdit* unidad_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLineEdit* minimo_ = nullptr;
};

// The movements of one product. (Spelt without the leading underscore, reserved before a capital.)
class HistorialStock : public Pagina {
    Q_OBJECT
public:
    HistorialStock(Api* api, Json producto, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    Json producto_;
    Cargador* cargador_ = nullptr;
};

} // namespace modulos

class StockPagina : public Pagina {
    Q_OBJECT
public:
    explicit StockPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    void recargar();

private:
    QWidget* construir(const Json& datos);
    void pulsar(int fila, modulos::DelegadoStock::Zona zona);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    QPushButton* nuevo_ = nullptr;
    QPointer<modulos::ModeloStock> modelo_;
};
