#pragma once
// Modal views awaited without a nested event loop.
//
//   int r = co_await esperarDialogo(dialogo);     // open() it; its result, or Rejected if it is deleted
//   Hoja* h = new Hoja(this);  h->cuerpo()->addWidget(...);  h->terminar(valor) from inside;
//   Json v = co_await h->mostrar();               // the value, or null when dismissed (Esc)
//
// A sheet is a panel anchored to the bottom of the window, as wide as the window up to 640 pixels,
// padded by `margenHoja`. Both are parented to the view that opened them and go away with it.

#include <QCoroTask>
#include <QDialog>

#include "json.h"
#include "tareas.h"

class QVBoxLayout;

QCoro::Task<int> esperarDialogo(QDialog* dialogo);

class QFrame;
class Hoja;

// The drag handle drawn at the top of a sheet.
QFrame* asaHoja();
// A sheet named `nombre` with its handle on top, ready for its content.
Hoja* hojaConAsa(QWidget* contexto, const QString& nombre);

class Hoja : public QDialog {
    Q_OBJECT
public:
    explicit Hoja(QWidget* contexto);
    ~Hoja() override;

    QVBoxLayout* cuerpo() const { return cuerpo_; }
    void terminar(Json valor);
    QCoro::Task<Json> mostrar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void colocar();

    QVBoxLayout* cuerpo_ = nullptr;
    Promesa<Json> valor_;
};
