#pragma once
// What the pages of the working day share: the item rows of the today page and the week agenda (a
// title, an optional second line and one control at the end: join, call, the payment's link, or a
// chevron), and swapping a page's loader for a fresh one.

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "json.h"

class Cargador;
class QVBoxLayout;
class QWidget;
class Tocable;

namespace equipo {

enum class FinItem { Chevron, Entrar, Llamar, Enlace };

// The today page: a meeting's link, then its phone; a payment's link; a follow-up's phone.
FinItem finItemHoy(const Json& item);
// The week: a meeting's link, then any item's phone.
FinItem finItemSemana(const Json& item);

struct FilaDia {
    QString nombre;                // object name of the row
    std::optional<QString> icono;  // a Material icon in front, in `colorIcono`
    QColor colorIcono;
    QString titulo;                // from the server, shown as it comes
    int peso = 600;
    QString segunda;               // second line, at most two lines shown; none when empty
    FinItem fin = FinItem::Chevron;
    std::function<void()> alTocar; // the row itself
    std::function<void()> alEnlace; // the "Enlace" button
};

// A fresh loader where the previous one was (that one goes once the loop turns): fetched from scratch.
void cambiarCargador(QVBoxLayout* capas, QPointer<Cargador>& actual, Cargador* nuevo);

// A dense row; `item` gives the link and the phone of the end control, opened from `contexto`.
Tocable* filaDia(QWidget* contexto, const Json& item, FilaDia f);

} // namespace equipo
