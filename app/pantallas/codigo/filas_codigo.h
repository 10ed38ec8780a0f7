#pragma once
// Pieces shared by the code workspace's lists: a model of simple rows (icon, title, second line,
// chevron) with its delegate, and a bottom sheet of options.
//
//   auto* m = new ModeloFilasCodigo(this);   m->ponerFilas({{"folder", ambar, "css", {}, true}});
//   auto* v = vistaFilasCodigo(m, "entradas");          // a QListView that paints them
//   std::optional<QString> v = co_await elegirEnHoja(this, "menu-entrada", cabecera, opciones);

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

struct FilaCodigo {
    QString icono;
    QColor color;
    QString titulo;          // shown as it comes (a name from the server)
    QString subtitulo{};     // shown as it comes; empty: one line
    bool chevron = false;
    bool subtituloPequeno = false; // 12-point second line
};

class ModeloFilasCodigo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { Subtitulo = Qt::UserRole + 1, Icono, Color, Chevron, Pequeno };
    using QAbstractListModel::QAbstractListModel;

    void ponerFilas(std::vector<FilaCodigo> filas);
    const std::vector<FilaCodigo>& filas() const { return filas_; }
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;

private:
    std::vector<FilaCodigo> filas_;
};

// Draws a FilaCodigo: the icon in its colour, the title, the grey second line, a chevron.
class DelegadoFilasCodigo : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    mutable QHash<QString, QPixmap> iconos_; // by name and colour: a thousand rows draw a few glyphs
};

// The thin progress line of a search or an operation running, hidden at first.
class QProgressBar;
QProgressBar* barraFinaCodigo(const QString& nombre, QWidget* padre = nullptr);

// A list view of the rows; with `ajustar`, as tall as its rows while they fit (ListaAjustada).
QListView* vistaFilasCodigo(QAbstractItemModel* modelo, const QString& nombre, QWidget* padre = nullptr, bool ajustar = false);

struct OpcionHoja {
    QString valor;
    QString icono;
    QString texto;
    bool traducir = true; // false for names from the server (a branch)
    bool peligro = false; // its icon in the danger red (a deletion)
};
// A bottom sheet headed by `cabecera` (bold, untranslated) when given; the chosen value, or nothing.
// Each option is a button named "opcion-" + its value.
QCoro::Task<std::optional<QString>> elegirEnHoja(QWidget* contexto, QString nombre, std::optional<QString> cabecera,
                                                 QList<OpcionHoja> opciones);
