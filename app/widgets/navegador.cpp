#include "widgets/navegador.h"

#include <QApplication>
#include <QStackedLayout>

#include "ayudas.h"
#include "paginas.h"
#include "widgets/arriba.h"

Navegador::Navegador(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("navegador"));
    pila_ = new QStackedLayout(this);
    pila_->setContentsMargins(0, 0, 0, 0);
}

Navegador* Navegador::de(const QWidget* w)
{
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navegador*>(p))
            return n;
    return buscarArriba<Navegador>(w);
}

Navegador* Navegador::raizDe(const QWidget* w)
{
    Navegador* raiz = nullptr;
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navegador*>(p))
            raiz = n;
    return raiz;
}

void Navegador::irAPestana(const QWidget* contexto, const QString& etiqueta)
{
    // A page that answers false lets the search go on upwards, so an outer page with tabs can
    // still take the label.
    for (auto* p = const_cast<QWidget*>(contexto); p; p = p->parentWidget())
        if (auto* pagina = qobject_cast<Pagina*>(p); pagina && pagina->elegirPestana(etiqueta))
            return;
}

bool Navegador::rehusar(Pagina* pagina)
{
    if (!paginaRehusada(pagina))
        return false;
    // A record's page whose id did not read: nothing opens, whoever waits gets null.
    idOAviso(this, std::nullopt);
    // Closing first answers whoever waits with null, without depending on when the deferred
    // deletion runs.
    pagina->cerrar();
    pagina->deleteLater();
    return true;
}

QCoro::Task<Json> Navegador::empujar(Pagina* pagina)
{
    // Taken before the push, because a refused page is already closed and awaiting deletion when
    // the push returns.
    const Promesa<Json> resultado = pagina->resultado();
    meter(pagina);
    // Only the promise is touched after the wait: the navigator may be gone by then.
    auto espera = resultado.esperar();
    co_return co_await espera;
}

void Navegador::meter(Pagina* pagina)
{
    if (rehusar(pagina))
        return;
    pagina->setParent(this);
    connect(pagina, &Pagina::pideCerrar, this, [this, pagina] { quitar(pagina); });
    paginas_.append(pagina);
    pila_->addWidget(pagina);
    mostrarArriba();
}

void Navegador::reemplazar(Pagina* pagina)
{
    // Checked before anything is touched, so a refused page leaves the current top in place.
    if (rehusar(pagina))
        return;
    // Read before the push, after which the top is the new page; the old one leaves second, so the
    // stack is not empty in between.
    Pagina* antes = arriba();
    meter(pagina);
    if (antes)
        quitar(antes);
}

void Navegador::reemplazarTodo(Pagina* pagina)
{
    if (rehusar(pagina))
        return;
    // A copy, since pushing and removing both change the list; its guarded pointers turn null if a
    // page dies meanwhile.
    const auto antes = paginas_;
    meter(pagina);
    // Bottom first: when a page's deletion answers the page below it, that one is already gone.
    for (const auto& p : antes)
        if (p)
            quitar(p);
}

void Navegador::volver()
{
    if (auto* p = arriba())
        p->alVolver();
}

Pagina* Navegador::arriba() const
{
    for (auto it = paginas_.crbegin(); it != paginas_.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

QList<Pagina*> Navegador::paginas() const
{
    QList<Pagina*> r;
    for (const auto& p : paginas_)
        if (p)
            r.append(p);
    return r;
}

void Navegador::quitar(Pagina* pagina)
{
    const auto i = paginas_.indexOf(pagina);
    if (i < 0)
        return;
    paginas_.removeAt(i);
    disconnect(pagina, nullptr, this, nullptr);
    // Asked before hiding, which moves the focus out of the page.
    const bool teniaFoco = pagina->isAncestorOf(QApplication::focusWidget());
    pila_->removeWidget(pagina);
    pagina->hide();
    pagina->deleteLater();
    mostrarArriba();
    if (teniaFoco)
        if (auto* p = arriba())
            p->setFocus();
}

void Navegador::mostrarArriba()
{
    // Destroyed pages leave null entries; they go first so that the back button counts only live
    // pages.
    paginas_.removeAll(nullptr);
    Pagina* p = arriba();
    if (!p)
        return;
    p->ponerAtras(paginas_.size() > 1);
    pila_->setCurrentWidget(p);
    Q_EMIT cambiado();
}
