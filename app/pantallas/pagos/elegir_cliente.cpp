/*
 * Lets the user search the clients and hands the chosen one to the caller's action. Enter leads to
 * buscar(), which stores the text in busqueda_ and has ponerCargador() swap in a new loader; the
 * loader's answer goes to construir(), whose rows call alElegir_. The constructor starts the same
 * path with an empty text, so a list loads before anything is typed.
 */
#include "pantallas/pagos/elegir_cliente.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

#include "api.h"
#include "idioma.h"
#include "pantallas/pagos/piezas.h"
#include "tema.h"
#include "widgets/campos.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"

ElegirCliente::ElegirCliente(Api* api, AlElegir alElegir, QWidget* padre)
    : QWidget(padre), api_(api), alElegir_(std::move(alElegir))
{
    setObjectName(QStringLiteral("elegir-cliente"));
    capas_ = new QVBoxLayout(this);
    capas_->setContentsMargins(0, 0, 0, 0);
    capas_->setSpacing(0);
    campo_ = new QLineEdit(this);
    campo_->setObjectName(QStringLiteral("elegir-cliente-buscar"));
    soloAyuda(campo_, QStringLiteral("¿A qué cliente?"));
    campo_->addAction(icono(QStringLiteral("search"), QPalette::PlaceholderText), QLineEdit::LeadingPosition);
    campo_->setClearButtonEnabled(true);
    connect(campo_, &QLineEdit::returnPressed, this, &ElegirCliente::buscar);
    auto* arriba = new QWidget(this);
    auto* margen = new QVBoxLayout(arriba);
    margen->setContentsMargins(16, 12, 16, 4);
    margen->addWidget(campo_);
    capas_->addWidget(arriba);
    ponerCargador();
}

// Compares trimmed text: after "ana", submitting " ana " changes nothing and sends no request.
void ElegirCliente::buscar()
{
    const QString texto = campo_->text().trimmed();
    // The same text keeps the list it has: searching again is the loader's own reload.
    if (texto == busqueda_ && cargador_)
        return;
    busqueda_ = texto;
    ponerCargador();
}

void ElegirCliente::ponerCargador()
{
    if (cargador_)
        cargador_->deleteLater();
    // The session's Api outlives its pages.
    Api* api = api_;
    // Copied into the loader's function, so a reload repeats the search that loader was made for.
    const QString texto = busqueda_;
    cargador_ = new Cargador(
        [api, texto] { return bajoClave("clientes", api->clientes(texto)); },
        [this](Cargador*, const Json& datos) { return construir(datos); }, this);
    capas_->addWidget(cargador_, 1);
}

QWidget* ElegirCliente::construir(const Json& datos)
{
    const Json& clientes = json::lista(datos, "clientes");
    if (clientes.empty())
        return new Vacio(QStringLiteral("Nadie con ese nombre."), QStringLiteral("inbox"));
    auto* lista = new Lista(QMargins(16, 8, 16, 16));
    lista->columna()->setSpacing(8);
    for (const Json& c : clientes) {
        // A client whose id does not read still gets a row, with no number in its object name;
        // whoever receives the map has to check the id, as CobrarPagina::elegirCliente() does.
        const std::optional<qint64> id = json::entero(c, "id");
        QString subtitulo = json::texto(c, "telefono");
        // The phone comes first and the email stands in when it is empty.
        if (subtitulo.isEmpty())
            subtitulo = json::texto(c, "email");
        // The row's action runs long after this call, so it keeps its own copy instead of a
        // reference into `datos`.
        const Json cliente = c;
        auto* fila = filaPagos(QStringLiteral("elegir-cliente-") + (id ? QString::number(*id) : QString()),
                               QStringLiteral("person"), json::texto(c, "nombre"), subtitulo, [this, cliente] {
                                   if (alElegir_)
                                       alElegir_(cliente);
                               });
        ponerClase(fila, "tarjeta");
        lista->anadir(fila);
    }
    lista->columna()->addStretch(1);
    return lista;
}
