#pragma once
// The stack of pages shown in the window. Only the top page is visible.
//
//   Json r = co_await nav->empujar(pagina);   // push; completes with the value the page closed with
//   nav->meter(pagina);                       // push without waiting
//   nav->reemplazar(pagina);                  // the top page gives way to this one (no way back to it)
//   nav->reemplazarTodo(pagina);              // every page goes; this one is the only one left
//   Navegador::de(widget)                     // the navigator a widget lives in
//   Navegador::irAPestana(this, "Contratar")   // the tab of the shell this view lives in, by its label
//
// A record's page opened by name without an id that reads is refused (see paginas.h): nothing is
// pushed or replaced, the generic failure shows, and whoever waits for it gets null.
// Pages that leave the stack are deleted later; whoever waited for one of them gets null, on the
// next turn of the event loop, when the pages that went with it are already gone.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "json.h"
#include "widgets/pagina.h"

class QStackedLayout;

class Navegador : public QWidget {
    Q_OBJECT
public:
    explicit Navegador(QWidget* padre = nullptr);

    static Navegador* de(const QWidget* w);
    // The outermost one: the shell's tabs may hold navigators of their own inside the root's.
    static Navegador* raizDe(const QWidget* w);
    // Shows the tab with this label (a Spanish source text) in the nearest page above the view that
    // keeps tabs; nothing when there is none. The pages inside the shell need not know it.
    static void irAPestana(const QWidget* contexto, const QString& etiqueta);

    QCoro::Task<Json> empujar(Pagina* pagina);
    void meter(Pagina* pagina);
    void reemplazar(Pagina* pagina);
    void reemplazarTodo(Pagina* pagina);
    // Back on the top page, as its back button would.
    void volver();

    Pagina* arriba() const;
    int profundidad() const { return static_cast<int>(paginas_.size()); }
    QList<Pagina*> paginas() const;

Q_SIGNALS:
    // The top page changed.
    void cambiado();

private:
    // Takes away the stand-in of a record's page whose id did not read, saying so; true when it was one.
    bool rehusar(Pagina* pagina);
    void quitar(Pagina* pagina);
    void mostrarArriba();

    QStackedLayout* pila_ = nullptr;
    QList<QPointer<Pagina>> paginas_;
};
