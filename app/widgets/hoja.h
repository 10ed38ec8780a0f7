#pragma once
// Modal views awaited without a nested event loop.
//
//   int r = co_await esperarDialogo(dialogo);     // open() it; its result, or Rejected if it is deleted
//   Hoja* h = hojaConAsa(this, "hoja-x");  h->cuerpo()->addWidget(...);  h->pie()->addWidget(guardar);
//   h->terminar(valor) from inside;
//   Json v = co_await h->mostrar();               // the value, or null when dismissed (Esc)
//
// A sheet is a panel anchored to the bottom of the window, as wide as the window up to 640 pixels,
// padded by `margenHoja`, with its drag handle on top. It grows with its content up to the window's
// height; past that its body scrolls, while the actions put in `pie()` stay in sight under it. Both
// are parented to the view that opened them and go away with it, and both take the app's theme,
// whatever style the view that opened them carries.

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include "json.h"
#include "tareas.h"

class QFrame;
class QScrollArea;
class QVBoxLayout;

QCoro::Task<int> esperarDialogo(QDialog* dialogo);

// A dialog or sheet under a view with style rules of its own (a tinted page) takes the application's
// rules instead, now and after each theme applied. esperarDialogo and every sheet do it.
void temaDeApp(QDialog* dialogo);

// The drag handle drawn at the top of a sheet.
QFrame* asaHoja();

class Hoja : public QDialog {
    Q_OBJECT
public:
    explicit Hoja(QWidget* contexto);
    ~Hoja() override;

    // The body, which scrolls once the sheet reaches the window's height.
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    // The actions, kept in sight under the body.
    QVBoxLayout* pie() const { return pie_; }
    QFrame* asa() const { return asa_; }
    QScrollArea* desplazable() const { return desplazable_; }

    // Dragging the handle sets the height between these shares of the window's. The sheet starts at
    // `inicio` of it, or as tall as its content when that is 0.
    void arrastrable(double desde, double hasta, double inicio = 0);

    void terminar(Json valor);
    QCoro::Task<Json> mostrar();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QRect zona() const;
    void colocar();
    void recolocarLuego();

    QWidget* cabeza_ = nullptr;
    QFrame* asa_ = nullptr;
    QScrollArea* desplazable_ = nullptr;
    QWidget* contenido_ = nullptr;
    QVBoxLayout* cuerpo_ = nullptr;
    QWidget* pieCaja_ = nullptr;
    QVBoxLayout* pie_ = nullptr;
    QPointer<QWidget> ventana_;
    bool pendiente_ = false;
    // Dragging: the allowed shares and the share of the window's height taken, the one it starts at or
    // the one the user dragged it to (0 follows the content); where the drag started and at what height.
    double desde_ = 0, hasta_ = 0;
    double parte_ = 0;
    qreal arrastreY_ = 0;
    int altoAlPulsar_ = 0;
    Promesa<Json> valor_;
};

// A sheet named `nombre`, ready for its content.
Hoja* hojaConAsa(QWidget* contexto, const QString& nombre);
