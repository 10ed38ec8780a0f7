#pragma once
// The base of every screen (`...Pagina`): an app bar (back button, title, actions) over the content.
//
//   auto* p = new MiPagina(api);            // derives from Pagina
//   p->ponerTitulo("Pagos");                // Spanish source text, translated when shown
//   p->ponerAccion("refresh", "Actualizar", [=] { ... });   // icon-only: tooltip and accessible name
//   p->contenido()->setLayout(...)  or  p->ponerContenido(widget);
//   p->cerrar(valor);                       // closes it; whoever opened it with `ir` gets `valor`
//
// Back (button, Alt+Left, the mouse's back button) runs `alVolver()`, which closes with null unless a
// page overrides it (for example to ask before discarding a form).

#include <QWidget>
#include <functional>

#include "json.h"
#include "tareas.h"

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class Texto;

class Pagina : public QWidget {
    Q_OBJECT
public:
    explicit Pagina(const QString& titulo = {}, QWidget* padre = nullptr);
    ~Pagina() override;

    // `datos` fill the title's gaps "{}" untranslated (a person's name).
    void ponerTitulo(const QString& titulo, const QStringList& datos = {});
    // The lines a title takes when one is not enough, broken at spaces; past them it ends in "…".
    static constexpr int kLineasTitulo = 2;
    // A title kept to one line, ending in "…" when it does not fit (a path), whole in its tooltip.
    void ponerTituloEnUnaLinea();
    QString titulo() const;

    // An icon-only action in the app bar; `icono` is a Material icon name.
    QToolButton* ponerAccion(const QString& nombreIcono, const QString& nombre, std::function<void()> alPulsar);
    // The app bar's icon action showing `nombreIcono`, whatever its object name; null when there is none.
    QToolButton* accion(const QString& nombreIcono) const;
    // Any control in the app bar, before the icon actions already there.
    void ponerAccion(QWidget* control);
    // Hides the whole app bar (start page, lock screen).
    void ponerBarra(bool visible);
    void ponerAtras(bool visible);
    bool atrasVisible() const;

    QWidget* contenido() const { return contenido_; }
    // Replaces the content area by `w` (the page takes it).
    void ponerContenido(QWidget* w);

    void cerrar(Json valor = nullptr);
    bool estaCerrada() const { return resultado_.cumplida(); }
    // Fulfilled when the page closes: with its value, or with null when it is discarded.
    const Promesa<Json>& resultado() const { return resultado_; }

    // Back was asked for; the default closes the page with null.
    virtual void alVolver();
    // A page that keeps tabs (the shell) shows the one with this label and says true; others say
    // false. Reached through `Navegador::irAPestana`.
    virtual bool elegirPestana(const QString& etiqueta);

Q_SIGNALS:
    // The page asks its navigator to take it away.
    void pideCerrar();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QWidget* barra_ = nullptr;
    QToolButton* atras_ = nullptr;
    Texto* titulo_ = nullptr;
    QHBoxLayout* acciones_ = nullptr;
    QVBoxLayout* capas_ = nullptr;
    QWidget* contenido_ = nullptr;
    Promesa<Json> resultado_;
};
