/*
 * Chooses the control at the end of an item row from the item's JSON and builds the row around it.
 * The caller asks finItemHoy or finItemSemana for the control, puts the answer in a FilaDia, and
 * filaDia reads the link or phone that the control needs from the same item. The click handlers
 * copy the strings they use, so the JSON may go once the row is built, and they check that the
 * context widget is still alive before opening a link. Swapping a page's loader is separate from
 * the rows.
 */
#include "pantallas/equipo/filas_dia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ayudas.h"
#include "idioma.h"
#include "pantallas/equipo/cliente.h"
#include "pantallas/equipo/piezas_equipo.h"
#include "tareas.h"
#include "tema.h"
#include "widgets/cargador.h"
#include "widgets/comunes.h"
#include "widgets/tarjetas_web.h"
#include "widgets/texto.h"
#include "widgets/lineas_maximas.h"

namespace equipo {

namespace {

// A field that is missing or holds nothing but spaces counts as absent, so "  " in a link does not
// bring up a button.
bool conTextoDia(const Json& item, std::string_view clave) { return !json::textoSi(item, clave).value_or(QString()).trimmed().isEmpty(); }

} // namespace

// The order decides: a meeting with both a link and a phone gets Entrar, and with a blank link it
// falls through to Llamar.
FinItem finItemHoy(const Json& item)
{
    const QString tipo = json::texto(item, "tipo");
    if (tipo == QLatin1String("cita") && conTextoDia(item, "enlace"))
        return FinItem::Entrar;
    if (tipo == QLatin1String("cita") && conTextoDia(item, "telefono"))
        return FinItem::Llamar;
    // No field is checked here: the button runs FilaDia's alEnlace, not a link held in the item.
    if (tipo == QLatin1String("cobro"))
        return FinItem::Enlace;
    if (tipo == QLatin1String("seguimiento") && conTextoDia(item, "telefono"))
        return FinItem::Llamar;
    return FinItem::Chevron;
}

FinItem finItemSemana(const Json& item)
{
    if (json::texto(item, "tipo") == QLatin1String("cita") && conTextoDia(item, "enlace"))
        return FinItem::Entrar;
    // Not tied to a type, unlike the today page: a payment with a phone gives Llamar here and
    // Enlace there.
    if (conTextoDia(item, "telefono"))
        return FinItem::Llamar;
    return FinItem::Chevron;
}

void cambiarCargador(QVBoxLayout* capas, QPointer<Cargador>& actual, Cargador* nuevo)
{
    // Null on the first call, or when the loader was already destroyed.
    if (actual) {
        capas->removeWidget(actual);
        // Out of the layout it is still a child widget, and would stay painted until the deferred
        // deletion runs.
        actual->hide();
        actual->deleteLater();
    }
    // The caller's own pointer is replaced, so its next reload reaches the new loader.
    actual = nuevo;
    capas->addWidget(nuevo);
}

// The row is made without a parent, so the caller has to place it in a layout or own it.
Tocable* filaDia(QWidget* contexto, const Json& item, FilaDia f)
{
    // Just this callback is moved out; the other members of f are still read below.
    auto* fila = new Tocable(std::move(f.alTocar));
    fila->setObjectName(f.nombre);
    fila->setAccessibleName(f.titulo);
    ponerClase(fila, "fila");
    auto* capas = new QHBoxLayout(fila);
    capas->setContentsMargins(4, 6, 4, 6);
    capas->setSpacing(10);
    if (f.icono) {
        // A copy for the paint callback, which runs long after f is gone.
        const QColor color = f.colorIcono;
        auto* dibujo = new IconoVista(*f.icono, 20, [color](const QWidget* w) { return tinta(w, color); }, fila);
        dibujo->setObjectName(QStringLiteral("icono"));
        capas->addWidget(dibujo, 0, Qt::AlignVCenter);
    }
    auto* textos = new QVBoxLayout;
    textos->setSpacing(1);
    QLabel* titulo = rotulo(f.titulo, false, 14, f.peso);
    titulo->setObjectName(QStringLiteral("titulo"));
    textos->addWidget(titulo);
    if (!f.segunda.isEmpty()) {
        QLabel* segunda = rotulo(f.segunda, false, 12.5);
        segunda->setObjectName(QStringLiteral("texto"));
        ponerClase(segunda, "secundario");
        // At most two lines; the whole text stays in the tooltip.
        limitarLineas(segunda, 2);
        segunda->setToolTip(consejoLiteral(f.segunda));
        textos->addWidget(segunda);
    }
    capas->addLayout(textos, 1);

    QPointer<QWidget> ctx(contexto);
    switch (f.fin) {
    case FinItem::Entrar: {
        auto* entrar = new QPushButton(t(QStringLiteral("Entrar")), fila);
        entrar->setObjectName(QStringLiteral("entrar"));
        ponerClase(entrar, "tonal");
        const QString enlace = json::texto(item, "enlace").trimmed();
        // The row is the connection's context object, so the handler goes with the row, while ctx
        // guards the widget that the link is opened from.
        QObject::connect(entrar, &QPushButton::clicked, fila, [ctx, enlace] {
            if (ctx)
                lanzar(abrirEnlace(ctx, enlace));
        });
        capas->addWidget(entrar, 0, Qt::AlignVCenter);
        break;
    }
    case FinItem::Llamar: {
        auto* llamar = new QToolButton(fila);
        llamar->setObjectName(QStringLiteral("llamar"));
        llamar->setIcon(icono(QStringLiteral("call"), QPalette::ButtonText));
        llamar->setToolTip(t(QStringLiteral("Llamar")));
        llamar->setAccessibleName(t(QStringLiteral("Llamar")));
        ponerClase(llamar, "icono");
        const QString enlace = enlaceTelefono(json::texto(item, "telefono"));
        QObject::connect(llamar, &QToolButton::clicked, fila, [ctx, enlace] {
            if (ctx)
                lanzar(abrirEnlace(ctx, enlace));
        });
        capas->addWidget(llamar, 0, Qt::AlignVCenter);
        break;
    }
    case FinItem::Enlace: {
        auto* enlace = new QPushButton(t(QStringLiteral("Enlace")), fila);
        enlace->setObjectName(QStringLiteral("enlace"));
        ponerClase(enlace, "texto");
        // The callback moves into the handler because f ends with this function. It may be empty,
        // and calling an empty std::function throws, hence the test.
        QObject::connect(enlace, &QPushButton::clicked, fila, [alEnlace = std::move(f.alEnlace)] {
            if (alEnlace)
                alEnlace();
        });
        capas->addWidget(enlace, 0, Qt::AlignVCenter);
        break;
    }
    case FinItem::Chevron:
        capas->addWidget(chevron(fila), 0, Qt::AlignVCenter);
        break;
    }
    return fila;
}

} // namespace equipo
