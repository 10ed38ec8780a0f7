/*
 * Gives single widgets a style sheet of their own. A Qt sheet also reaches the widget's children,
 * so the rules go under a selector that matches a mark set on that widget. The theme-aware
 * functions hand seguirTema a function that builds the rules for light or dark, and its result
 * goes through ponerEstilo.
 */
#include "widgets/estilo.h"

#include <QFrame>
#include <QWidget>

#include "tema.h"

#include "tintes.h"

void ponerEstilo(QWidget* w, const QString& reglas)
{
    static quint64 ultimaMarcaEstilo = 0;
    QString marca = w->property("estilo").toString();
    if (marca.isEmpty()) {
        marca = QStringLiteral("e%1").arg(++ultimaMarcaEstilo);
        w->setProperty("estilo", marca);
    }
    // On the first widget marked, "color: red;" becomes *[estilo="e1"] { color: red; }. Empty
    // rules clear the sheet, but the mark stays for the next call.
    w->setStyleSheet(reglas.isEmpty() ? QString() : QStringLiteral("*[estilo=\"%1\"] { %2 }").arg(marca, reglas));
}

void ponerEstiloTema(QWidget* w, std::function<QString(bool oscuro)> reglas)
{
    if (!reglas)
        return;
    seguirTema(w, [w, reglas = std::move(reglas)](bool oscuro) { ponerEstilo(w, reglas(oscuro)); });
}

void ponerColorTexto(QWidget* w, const QColor& color, bool comoNombrado)
{
    ponerEstiloTema(w, [color, comoNombrado](bool oscuro) {
        const QColor c = comoNombrado ? colorNombrado(oscuro, color, 4.5) : tinta(oscuro, color);
        return QStringLiteral("color: %1;").arg(c.name());
    });
}

void ponerTarjetaTintada(QFrame* tarjeta, const QColor& color, double fuerza)
{
    ponerClase(tarjeta, "tarjeta");
    // The rule of its own outranks the card class's white; the border takes the tint a little deeper.
    ponerEstiloTema(tarjeta, [color, fuerza](bool oscuro) {
        return QStringLiteral("background: %1; border: 1px solid %2; border-radius: 16px;")
            .arg(tintada(oscuro, color, fuerza).name(), tintada(oscuro, color, fuerza * 2.5).name());
    });
}
