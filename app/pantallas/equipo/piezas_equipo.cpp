/*
 * Builds the widgets the team screens share: page columns, cards, tappable rows, buttons and a
 * sheet of options. Most of these functions return a new widget without a parent, which the caller
 * must place in a layout or otherwise own. elegirEnHoja puts the pieces together: it fills a sheet
 * with rows or buttons, waits for it as a coroutine and returns the index of the option taken.
 */
#include "pantallas/equipo/piezas_equipo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "api.h"
#include "iconos.h"
#include "idioma.h"
#include "tema.h"
#include "tintes.h"
#include "widgets/alto_al_menos.h"
#include "widgets/boton_lineas.h"
#include "widgets/comunes.h"
#include "widgets/estilo.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"

namespace equipo {

// Returns a copy, and an empty object when there is no api, no user or a user that isn't an
// object, so callers can count on an object.
Json usuarioDe(const Api* api)
{
    if (api && api->usuario && api->usuario->is_object())
        return *api->usuario;
    return Json::object();
}

Lista* columnaDePagina(const QString& nombre, int ancho)
{
    auto* lista = new Lista;
    lista->setObjectName(nombre);
    lista->columna()->setSpacing(10);
    lista->widget()->setMaximumWidth(ancho);
    lista->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return lista;
}

// Gives back two things: the card, and through columna the layout to fill, which belongs to the
// card and overwrites whatever the pointer held.
QFrame* tarjeta(const QString& nombre, QVBoxLayout*& columna, std::optional<QColor> tinte)
{
    auto* t = new QFrame;
    t->setObjectName(nombre);
    ponerClase(t, "tarjeta");
    if (tinte) {
        const QColor c = *tinte;
        // The colour is captured by value, so the function doesn't depend on this call's
        // arguments. The tint is stronger on the dark theme, 0.16 against 0.1.
        ponerEstiloTema(t, [c](bool oscuro) { return QStringLiteral("background: %1;").arg(tintada(oscuro, c, oscuro ? 0.16 : 0.1).name()); });
    }
    columna = new QVBoxLayout(t);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(6);
    return t;
}

Tocable* fila(const QString& nombre, const QString& icono, const QString& titulo, const QString& subtitulo,
              std::function<void()> alTocar, QWidget* alFinal)
{
    // Read before the move below, since a std::function that was moved from may be empty or not.
    // It decides whether the row ends in a chevron.
    const bool conAccion = static_cast<bool>(alTocar);
    auto* f = new Tocable(std::move(alTocar));
    f->setObjectName(nombre);
    ponerClase(f, "fila");
    auto* capas = new QHBoxLayout(f);
    capas->setContentsMargins(6, 8, 6, 8);
    capas->setSpacing(12);
    const auto colorTexto = [](const QWidget* w) { return w->palette().color(QPalette::Text); };
    if (!icono.isEmpty())
        capas->addWidget(new IconoVista(icono, 22, colorTexto, f), 0, Qt::AlignVCenter);
    capas->addLayout(columnaTitulo(titulo, subtitulo, QFont::DemiBold), 1);
    if (alFinal)
        capas->addWidget(alFinal, 0, Qt::AlignVCenter);
    if (conAccion)
        capas->addWidget(chevron(f), 0, Qt::AlignVCenter);
    return f;
}

QWidget* chevron(QWidget* padre)
{
    auto* c = new IconoVista(QStringLiteral("chevron_right"), 20,
                             [](const QWidget* w) { return w->palette().color(QPalette::PlaceholderText); }, padre);
    c->setObjectName(QStringLiteral("chevron"));
    return c;
}

QWidget* enLinea(const QList<QWidget*>& piezas, int hueco)
{
    auto* caja = new QWidget;
    auto* flujo = new DisposicionFluida(caja, hueco);
    flujo->setContentsMargins(0, 0, 0, 0);
    // Null pieces are skipped, so a caller can list an optional one without a test of its own.
    for (QWidget* p : piezas)
        if (p)
            flujo->addWidget(p);
    return caja;
}

QPushButton* boton(const QString& nombre, const QString& texto, const QString& nombreIcono, const char* clase)
{
    // The text is translated here, so it must be a key and not text already in the shown language.
    auto* b = new BotonEnLineas(iconoBoton(nombreIcono, clase), t(texto));
    b->setObjectName(nombre);
    b->setMinimumHeight(40);
    if (clase)
        ponerClase(b, clase);
    return b;
}

// The strings and the list come by value because the coroutine keeps its own copies while
// suspended; references could dangle by then.
QCoro::Task<std::optional<int>> elegirEnHoja(QWidget* contexto, QString nombre, QString cabecera, QString texto,
                                             QList<OpcionHoja> opciones)
{
    auto* h = new Hoja(contexto);
    h->setObjectName(nombre);
    if (!cabecera.isEmpty())
        h->cuerpo()->addWidget(rotulo(cabecera, false, 16, QFont::Bold));
    if (!texto.isEmpty()) {
        QLabel* l = rotulo(texto, false, 13);
        ponerClase(l, "secundario");
        h->cuerpo()->addWidget(l);
        h->cuerpo()->addSpacing(6);
    }
    QPointer<Hoja> viva(h);
    for (int i = 0; i < opciones.size(); ++i) {
        const OpcionHoja& o = opciones.at(i);
        // Captures the index by value, as the loop goes on, and the sheet weakly, so a tap that
        // comes after the sheet is gone does nothing.
        const auto elegir = [viva, i] {
            if (viva)
                viva->terminar(i);
        };
        if (o.forma == OpcionHoja::Forma::Fila) {
            h->cuerpo()->addWidget(fila(o.nombre, o.icono, o.titulo, o.subtitulo, elegir));
            continue;
        }
        // The title is already in the shown language: not through boton, which translates.
        const char* clase = o.forma == OpcionHoja::Forma::Contorno ? "contorno" : o.forma == OpcionHoja::Forma::Texto ? "texto" : nullptr;
        auto* b = o.icono.isEmpty() ? new QPushButton(o.titulo) : new QPushButton(iconoBoton(o.icono, clase), o.titulo);
        b->setObjectName(o.nombre);
        altoAlMenos(b, 40);
        if (clase)
            ponerClase(b, clase);
        // With the sheet as context, the connection ends when the sheet does.
        QObject::connect(b, &QPushButton::clicked, h, elegir);
        h->cuerpo()->addSpacing(4);
        h->cuerpo()->addWidget(b, 0, o.forma == OpcionHoja::Forma::Texto ? Qt::AlignLeft : Qt::Alignment());
    }
    auto espera = h->mostrar();
    const Json v = co_await espera;
    const std::optional<qint64> i = json::entero(v);
    // Only an option ends the sheet with its index, so a result without an integer means that none
    // was chosen.
    if (!i)
        co_return std::nullopt;
    co_return static_cast<int>(*i);
}

} // namespace equipo
