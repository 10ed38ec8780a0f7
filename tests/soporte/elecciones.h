#pragma once
// The choices a person makes on a screen without typing, made as a person makes them: an entry of a
// drop-down (a QComboBox, the kit's Desplegable), a segment of a row of joined buttons or a chip of a
// row of chips (the checkable buttons of one exclusive group), one of a set of radio buttons. Tabs and
// switches are not choices of this kind: the walks tap them apart.
//
//     for (const pruebas::Selector& s : pruebas::selectoresEn(dialogo))
//         s.elegir(s.opciones() - 1);
//     pruebas::recorrerElecciones(dialogo, esperar, [&](const QString& que) { mal << que + …; });

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace pruebas {

// One control that offers choices: a drop-down, or the buttons of one exclusive group.
struct Selector {
    QPointer<QComboBox> desplegable;
    QList<QPointer<QAbstractButton>> botones;
    // What tells it apart on its screen: its class and name, or its buttons' names or words.
    QString nombre;

    bool vivo() const;
    int opciones() const;
    QString opcion(int i) const;
    // Shown and enabled: a person can choose it.
    bool elegible(int i) const;
    int elegida() const;
    // As a person: the drop-down's entry activated, the segment clicked.
    void elegir(int i) const;
};

// The selectors shown and enabled under `raiz`, in its window, in reading order.
QList<Selector> selectoresEn(const QWidget* raiz);

// Every selector under `raiz`, and every one that a choice brings, chosen through its options in turn
// (of a long list, the first few and the longest): after each choice `esperar()`, then `revisar(que)`
// with what was chosen. The options a selector starts on are not chosen again. A selector is then left
// on the option that shows the most, so that what that option brings is walked too. Ends when `raiz`
// goes, or after a bound on the choices.
void recorrerElecciones(QWidget* raiz, const std::function<void()>& esperar, const std::function<void(const QString& que)>& revisar);

} // namespace pruebas
