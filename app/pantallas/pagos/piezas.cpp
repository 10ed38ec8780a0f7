/*
 * Builds the small pieces the payments pages are put together from: tappable rows, buttons, titled
 * blocks of cards and chips, plus a wrapper that puts a call's result under a map key. The
 * functions share no state; each makes a new object and leaves its placing to the caller. Some
 * translate the texts they get with t(), while filaPagos passes its title and subtitle on as they
 * come.
 */
#include "pantallas/pagos/piezas.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "iconos.h"
#include "idioma.h"
#include "paginas.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

Tocable* filaPagos(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
                   std::function<void()> alTocar, const QString& alFinal)
{
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "fila");
    f->setProperty("icono", icono);
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(8, 10, 8, 10);
    capas->setSpacing(14);
    // The colour goes in as a function of the widget rather than a value, so it is read from the
    // palette when the icon asks for it.
    capas->addWidget(new IconoVista(icono, 24, [](const QWidget* w) { return w->palette().color(QPalette::Text); }, f), 0,
                     Qt::AlignVCenter);
    capas->addLayout(columnaTitulo(titulo, subtitulo), 1);
    if (!alFinal.isEmpty())
        capas->addWidget(new IconoVista(alFinal, 20, [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, f),
                         0, Qt::AlignVCenter);
    return f;
}

QPushButton* botonPagos(const QString& nombre, const QString& texto, const QString& icono, const char* clase)
{
    auto* b = new BotonEnLineas(iconoBoton(icono, clase), t(texto));
    b->setObjectName(nombre);
    b->setMinimumHeight(44);
    if (clase)
        ponerClase(b, clase);
    return b;
}

QWidget* seccionPagos(const QString& nombre, const QString& titulo, const QList<QWidget*>& tarjetas)
{
    // Callers must be ready for null: PlazosPagina::pintar tests for it before adding the block.
    if (tarjetas.isEmpty())
        return nullptr;
    auto* bloque = new QWidget;
    bloque->setObjectName(nombre);
    auto* columna = new QVBoxLayout(bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    columna->addWidget(new Titulo(titulo));
    for (QWidget* w : tarjetas)
        columna->addWidget(w);
    return bloque;
}

QCoro::Task<Json> bajoClave(std::string clave, QCoro::Task<Json> llamada)
{
    // Both parameters are taken by value, so the coroutine's frame owns them through the wait.
    // With clave "x" and a call giving [1,2], the result is {"x":[1,2]}.
    Json valor = co_await std::move(llamada);
    Json r = Json::object();
    r[clave] = std::move(valor);
    co_return r;
}

QWidget* filaDeChips(const QString& nombre, const QString& accesible, const QStringList& etiquetas,
                     const std::optional<QString>& elegida, std::function<void(std::optional<QString>)> alElegir)
{
    // The chips wrap onto the lines under them where the window is narrower than their row.
    auto* chips = new QWidget;
    chips->setObjectName(nombre);
    chips->setAccessibleName(t(accesible));
    auto* fila = new DisposicionFluida(chips, 8);
    for (const QString& e : etiquetas) {
        auto* chip = new QPushButton(t(e), chips);
        chip->setObjectName(QStringLiteral("chip"));
        // The untranslated label is kept here, so the comparison on a click does not depend on the
        // language.
        chip->setProperty("etiqueta", e);
        chip->setCheckable(true);
        chip->setChecked(elegida == e);
        ponerClase(chip, "contorno");
        // Uses clicked, not toggled: the setChecked calls below would set off toggled again for
        // other chips. With A marked, a click on B unmarks A and hands over B; a second click on B
        // arrives with marcado false, clears the row and hands over none.
        QObject::connect(chip, &QPushButton::clicked, chips, [e, chips, alElegir](bool marcado) {
            for (auto* b : chips->findChildren<QPushButton*>())
                b->setChecked(marcado && b->property("etiqueta").toString() == e);
            if (alElegir)
                alElegir(marcado ? std::optional<QString>(e) : std::nullopt);
        });
        fila->addWidget(chip);
    }
    return chips;
}

Pagina* paginaPeticionCliente(Api* api, qint64 id)
{
    Json args = Json::object();
    args["id"] = id;
    args["equipo"] = false;
    return crearPagina(QStringLiteral("PeticionPagina"), api, api ? api->usuario.value_or(Json::object()) : Json::object(), args);
}
