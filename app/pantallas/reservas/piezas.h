#pragma once
// Small views the bookings and vouchers screens share.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QString>
#include <functional>
#include "widgets/texto.h"

class Cargador;
class Hoja;
class Lista;
class QVBoxLayout;
class QLineEdit;
class QListView;
class Tocable;

namespace reservas {

// A page's scrolling column, centred and at most 760 wide, its children `espacio` apart.
Lista* listaReservas(int espacio = 10);

// A label: our own Spanish text (translated) or a text from outside as it comes; always plain text.
using ::rotulo;

// A card row: an icon, a title and subtitle already in the shown language, an optional widget at the
// end; tappable when given an action.
Tocable* filaReservas(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                      std::function<void()> alTocar = {}, QWidget* alFinal = nullptr);

// A button with an icon: filled, or with a component style ("contorno", "tonal", "texto").
QPushButton* botonReservas(const QString& nombre, const QString& texto, const QString& icono, const char* clase = nullptr);

// Puts `nuevo` in the place of the loader in `capas` (the old one goes on the next turn: a control
// inside it may be what asked for this) and keeps any floating button above it. `conLugar`: the same
// list loaded again (after a sheet or a write), whose first content opens where the old one was read.
void cambiarCargador(QVBoxLayout* capas, QPointer<Cargador>& actual, Cargador* nuevo, bool conLugar = false);

// The roles of a model painted by `DelegadoFilas`; Qt::DisplayRole is the title.
enum RolFila { RolSubtitulo = Qt::UserRole + 1, RolIcono, RolInsignia, RolChip, RolClase, RolFlecha };

// Rows of a long list painted as cards: at the start an icon (RolIcono) or a round badge with a short
// text (RolInsignia); the title and subtitle; at the end a state chip (RolChip, coloured by RolClase)
// and a chevron when RolFlecha is true.
class DelegadoFilas : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 72;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

// A list view of such rows that is as tall as its rows (the page scrolls, not the view); `alTocar`
// gets the row tapped or activated with the keyboard.
QListView* vistaFilas(const QString& nombre, QAbstractItemModel* modelo, std::function<void(int)> alTocar);

// A text field with its label as placeholder and accessible name.
QLineEdit* campoReservas(const QString& nombre, const QString& etiqueta, const QString& texto = {});

// "Se le devuelven 20 € a su tarjeta." style texts are built from templates; this is the amount's error.
inline constexpr const char* kImporteMal = "«{}» no es un importe válido.";

} // namespace reservas
