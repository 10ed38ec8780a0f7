#pragma once
// Small views the business modules' screens share: labels, compact rows, buttons, cards, and the dialog
// frame of their forms.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "json.h"

class QFrame;
class QVBoxLayout;

namespace modulos {

// Our own Spanish text (translated) or a text from outside as it comes; always plain text.
QLabel* rotuloClase(const QString& texto, bool nuestro, const char* clase = nullptr);
// A compact row: an icon, a title and a subtitle (texts shown as they are), and an optional control at
// its end. The labels are "titulo" and "subtitulo".
QWidget* fila(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
              QWidget* alFinal = nullptr);
// A button with our text: filled (no class) or with a component style ("texto", "contorno").
QPushButton* boton(const QString& nombre, const QString& texto, const QString& icono, const char* clase = nullptr);
// An icon-only button with its tooltip and accessible name; `color` tints the icon.
QToolButton* botonIcono(const QString& nombre, const QString& icono, const QString& pista, QColor color = {});
// A card holding the given widgets one under the other.
QFrame* tarjeta(const QString& nombre, const QList<QWidget*>& hijos);
// A section title.
QWidget* titulo(const QString& texto, QWidget* extra = nullptr);
// A section of a page: a named widget whose column starts with the title (none when empty).
QWidget* seccion(const QString& nombre, const QString& titulo, QVBoxLayout** columna);

// A form dialog: its title, a body to fill, and "Cancelar" with a filled button that accepts.
class DialogoModulos : public QDialog {
    Q_OBJECT
public:
    DialogoModulos(QWidget* contexto, const QString& nombre, const QString& titulo, const QString& aceptar);
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    QPushButton* aceptar() const { return aceptar_; }
    // A label over a field, in the body.
    void anadir(const QString& etiqueta, QWidget* campo);

private:
    QVBoxLayout* cuerpo_ = nullptr;
    QPushButton* aceptar_ = nullptr;
};

} // namespace modulos

#include <QCoroTask>
#include <optional>

namespace modulos {

// Opens a dialog and waits for it; true when it was accepted. The dialog goes on the next turn of the
// event loop, so the caller reads its choices right after.
QCoro::Task<bool> aceptado(QDialog* dialogo);

// Opens a form dialog until its save succeeds or the person cancels: a refused save (or one whose
// values do not read: `envio` gives nothing after saying why) opens it again with what was typed.
// True once saved; the dialog goes away either way.
using EnvioDialogo = std::function<std::optional<QCoro::Task<Json>>()>;
QCoro::Task<bool> guardarConDialogo(QDialog* dialogo, QWidget* contexto, EnvioDialogo envio, QString hecho);

// A bottom sheet of choices, each a key and our text, under an optional heading shown as it is; the
// key chosen, or empty when dismissed.
QCoro::Task<QString> elegirEnHoja(QWidget* contexto, QString nombre, QString cabecera, QList<QPair<QString, QString>> opciones);

// A simple choice dialog: one button per option ("opcion-0", "opcion-1"...); the index chosen, or
// nothing when dismissed.
QCoro::Task<std::optional<int>> elegirUno(QWidget* contexto, QString nombre, QString titulo, QStringList opciones);

} // namespace modulos
