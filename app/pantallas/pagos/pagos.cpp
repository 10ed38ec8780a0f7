/*
 * Builds the payments page around a Cargador, which fetches the list and hands each answer to
 * construir. That method stacks the parts from top to bottom: filters and total for the agency,
 * renewals, the client's cards, then the list itself. Choosing another filter replaces the loader,
 * while recargar runs the current one again. Clicks and keyboard activation both go to tocar with
 * the payment of that row. The modelo_ pointer follows the list of the latest answer and is null
 * while a new loader has none.
 */
#include "pantallas/pagos/pagos.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "ayudas.h"
#include "fechas.h"
#include "formato.h"
#include "idioma.h"
#include "paginas.h"
#include "pantallas/pagos/cobro_automatico.h"
#include "pantallas/pagos/gestoria.h"
#include "pantallas/pagos/lista_pagos.h"
#include "pantallas/pagos/pago.h"
#include "pantallas/pagos/piezas.h"
#include "pantallas/pagos/servidor.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "dia_corto.h"

namespace {

constexpr int kAnchoPagos = 760;

// A named box whose children go one under the other.
QWidget* cajaEnColumna(const QString& nombre, int espacio, QVBoxLayout*& columna)
{
    auto* caja = new QWidget;
    caja->setObjectName(nombre);
    // The column is handed back through the reference parameter, so callers start with a null
    // pointer and add their widgets after the call. The box has no parent until it is placed in a
    // layout.
    columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(espacio);
    return caja;
}

} // namespace

PagosPagina::PagosPagina(Api* api, bool vistaCliente, QWidget* padre)
    : Pagina(vistaCliente ? QStringLiteral("Mis pagos") : QStringLiteral("Pagos"), padre), api_(api),
      vistaCliente_(vistaCliente)
{
    setObjectName(QStringLiteral("PagosPagina"));
    capas_ = new QVBoxLayout(contenido());
    capas_->setContentsMargins(0, 0, 0, 0);
    ponerCargador();
}

ModeloPagos* PagosPagina::modelo() const { return modelo_; }

Cargador* PagosPagina::cargador() const { return cargador_; }

void PagosPagina::ponerCargador()
{
    if (cargador_) {
        // The chip that asked for this may be inside the old list: it goes on the next turn.
        capas_->removeWidget(cargador_);
        cargador_->hide();
        cargador_->deleteLater();
    }
    // The old model lives until the deferred deletion runs, so the pointer is cleared by hand;
    // otherwise modelo() would still return the payments of the previous filter.
    modelo_ = nullptr;
    // The session's Api outlives its pages.
    Api* api = api_;
    // The fetch lambda holds its own copies and does not touch the page. A loader therefore keeps
    // asking for the filter it was created with, even after filtro_ has moved on.
    const std::optional<QString> filtro = filtro_;
    cargador_ = new Cargador([api, filtro] { return pagos::lista(*api, filtro); },
        [this](Cargador*, const Json& datos) { return construir(datos); }, contenido());
    capas_->addWidget(cargador_);
}

void PagosPagina::elegirFiltro(std::optional<QString> valor)
{
    // The client view has no filter, and choosing the current value again must not throw away the
    // list on screen.
    if (vistaCliente_ || valor == filtro_)
        return;
    filtro_ = std::move(valor);
    ponerCargador();
}

QCoro::Task<> PagosPagina::recargar()
{
    // The loader can be deleted by a filter change, so it is held through a guarded pointer; with
    // no loader there is nothing to reload.
    QPointer<Cargador> c = cargador_;
    if (!c)
        co_return;
    QCoro::Task<> carga = c->recargar();
    co_await std::move(carga);
}

QWidget* PagosPagina::construir(const Json& datos)
{
    auto* lista = new Lista;
    lista->columna()->setSpacing(8);
    lista->widget()->setMaximumWidth(kAnchoPagos);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    if (!vistaCliente_)
        lista->anadir(filtros(datos));
    if (const Json& renov = json::lista(datos, "renovaciones"); !renov.empty())
        lista->anadir(renovaciones(renov));

    const Json& pagos = json::lista(datos, "pagos");
    if (vistaCliente_) {
        if (const Json& cobro = json::en(datos, "cobro_auto"); muestraCobroAutomatico(cobro)) {
            // The card keeps this callback and may call it after the page has gone, hence the
            // guarded pointer. In that case it gets a coroutine that finishes at once, so there is
            // still a task to await.
            QPointer<PagosPagina> vivo(this);
            lista->anadir(new CobroAutomatico(api_, cobro, [vivo]() -> QCoro::Task<> {
                return vivo ? vivo->recargar() : []() -> QCoro::Task<> { co_return; }();
            }));
        }
        // Each refused payment gets its own card above the list and also stays in the list,
        // because the model below receives the full array.
        for (const Json& p : pagos)
            if (json::texto(p, "estado") == QLatin1String("fallido"))
                lista->anadir(new CuotaRechazada(api_, p));
        lista->anadir(tarjetaGestoria());
    }

    if (pagos.empty()) {
        auto* nada = tarjetaConFilas(QStringLiteral("sin-pagos"), {}, kMargenTarjetaPagos);
        auto* texto = new Texto(QStringLiteral("No hay pagos todavía."), nada);
        texto->setWordWrap(true);
        texto->setContentsMargins(10, 12, 10, 12);
        nada->layout()->addWidget(texto);
        lista->anadir(nada);
    }

    // The model is a child of this list and goes with it, so one answer's rows never outlive its
    // widgets.
    auto* modelo = new ModeloPagos(vistaCliente_, lista);
    modelo->poner(pagos);
    modelo_ = modelo;
    auto* vista = new VistaPagos(modelo);
    // An empty answer already shows the "No hay pagos" card, so the empty view is hidden.
    vista->setVisible(modelo->rowCount() > 0);
    // Where a single click also activates, both signals come: the tap routine lets one through.
    connect(vista, &QListView::clicked, this, [this, modelo](const QModelIndex& i) { lanzar(tocar(modelo->pago(i.row()))); });
    connect(vista, &QListView::activated, this, [this, modelo](const QModelIndex& i) { lanzar(tocar(modelo->pago(i.row()))); });
    // The page scrolls, so it follows the card the keyboard moves to.
    connect(vista->selectionModel(), &QItemSelectionModel::currentChanged, lista, [lista, vista](const QModelIndex& i) {
        // The card's middle plus a margin of half its height and 8 pixels brings the whole card
        // into sight. A card 100 high whose top is at 400 gives y 450 and margin 58, so 392 to 508
        // is asked for. The rectangle is first mapped from the list view to the scrolled widget,
        // whose coordinates ensureVisible expects.
        const QRect r = vista->visualRect(i);
        const QPoint arriba = vista->mapTo(lista->widget(), r.topLeft());
        lista->ensureVisible(arriba.x(), arriba.y() + r.height() / 2, 0, r.height() / 2 + 8);
    });
    lista->anadir(vista);
    return lista;
}

QWidget* PagosPagina::filtros(const Json& datos)
{
    QVBoxLayout* columna = nullptr;
    QWidget* caja = cajaEnColumna(QStringLiteral("filtros"), 10, columna);
    auto* chips = new QWidget(caja);
    auto* flujo = new DisposicionFluida(chips, 8);
    flujo->setContentsMargins(0, 0, 0, 0);
    auto* grupo = new QButtonGroup(chips);
    grupo->setExclusive(true);
    for (const FiltroPagos& f : filtrosPagos()) {
        auto* b = new QPushButton(t(f.texto), chips);
        b->setObjectName(QStringLiteral("filtro-") + f.valor.value_or(QStringLiteral("todos")));
        b->setCheckable(true);
        b->setChecked(f.valor == filtro_);
        ponerClase(b, "contorno");
        grupo->addButton(b);
        flujo->addWidget(b);
        const std::optional<QString> valor = f.valor;
        connect(b, &QPushButton::clicked, this, [this, valor] { elegirFiltro(valor); });
    }
    columna->addWidget(chips);
    auto* total = new Texto(QStringLiteral("Total: ") + euros(json::en(datos, "total")) + QStringLiteral(" (IVA incluido)"), caja);
    total->setObjectName(QStringLiteral("total"));
    total->setFont(fuenteTema(15, QFont::Bold));
    total->setWordWrap(true);
    columna->addWidget(total);
    return caja;
}

QWidget* PagosPagina::renovaciones(const Json& lista)
{
    QVBoxLayout* columna = nullptr;
    QWidget* caja = cajaEnColumna(QStringLiteral("renovaciones"), 6, columna);
    columna->addWidget(new Titulo(QStringLiteral("Próximas renovaciones")));
    QList<QWidget*> filas;
    int n = 0;
    for (const Json& r : lista) {
        const QString dia = soloDia(json::textoSi(r, "fecha"));
        const QString cuando = t(euros(json::en(r, "importe")) + QStringLiteral(" el ") + dia);
        // The counter only makes the object names distinct: renovacion-0, renovacion-1 and so on,
        // in the server's order.
        filas << filaPagos(QStringLiteral("renovacion-%1").arg(n++), QStringLiteral("autorenew"), json::texto(r, "nombre"),
                           cuando);
    }
    columna->addWidget(tarjetaConFilas(QStringLiteral("lista-renovaciones"), filas, kMargenTarjetaPagos));
    auto* nota = new Texto(QStringLiteral("Se cobran solas con la tarjeta que usaste. Para cambiar o dar de baja un plan, "
                                          "entra en el servicio."),
                           caja);
    nota->setWordWrap(true);
    ponerClase(nota, "pequeno");
    columna->addWidget(nota);
    return caja;
}

QWidget* PagosPagina::tarjetaGestoria()
{
    auto* fila = filaPagos(QStringLiteral("ir-gestoria"), QStringLiteral("folder"), t(QStringLiteral("Para tu gestoría")),
                           t(QStringLiteral("Tus facturas del trimestre o del año en un ZIP, o mándaselas con un toque.")),
                           [this] { lanzar(abrirGestoria()); }, QStringLiteral("chevron_right"));
    ponerClase(fila, "tarjeta");
    return fila;
}

QCoro::Task<> PagosPagina::abrirGestoria()
{
    // The page holds api_ through a guarded pointer, so it can be null by the time the row is
    // tapped.
    if (!api_)
        co_return;
    QCoro::Task<Json> abierta = ir(this, new GestoriaPagina(api_));
    co_await std::move(abierta);
}

static const RegistroPagina registroPagos(QStringLiteral("PagosPagina"), [](Api* api, const Json& usuario, const Json& args) -> Pagina* {
    // Every opener says which view; without it the signed-in role decides.
    const Json& cliente = json::en(args, "cliente");
    // Only a real boolean in the arguments counts. A missing value, or a string such as "true",
    // falls back to the role, and a role other than "cliente" gives the agency view.
    const bool vistaCliente = cliente.is_boolean() ? cliente.get<bool>() : json::texto(usuario, "rol") == QLatin1String("cliente");
    return new PagosPagina(api, vistaCliente);
});
