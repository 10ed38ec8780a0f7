#pragma once
// How a field says what it holds. A labelled field keeps its label in sight whatever it holds: a
// small label drawn inside the field's top edge, above the value, whose buddy is the field (screen
// readers name the field by it, and an "&" in it gives the Alt+letter that reaches the field). The
// hint, when given, stays the placeholder. A field whose only words are a hint (a search box, a
// message being written) is marked so, and keeps its hint alone.
//
// Both give the field back, so a helper that builds a bare field returns it as before and its caller
// places it where it always did.

#include <QString>

class QLabel;
class QWidget;

// Puts `etiqueta` (a Spanish text of ours, translated; shown as given when `traducir` is false, for
// a name that comes from the server) on a QLineEdit, QPlainTextEdit or QTextEdit. Its accessible name
// follows the label. Gives the label.
QLabel* ponerEtiqueta(QWidget* campo, const QString& etiqueta, const QString& ayuda = {}, bool traducir = true);

// For a page that sets its label above the field itself, in its own layout: the label becomes the
// field's (its buddy and accessible name).
QLabel* ponerEtiqueta(QWidget* campo, QLabel* etiqueta);

template <class Campo>
Campo* conEtiqueta(Campo* campo, const QString& etiqueta, const QString& ayuda = {}, bool traducir = true)
{
    ponerEtiqueta(campo, etiqueta, ayuda, traducir);
    return campo;
}

// Marks a field as named by its hint alone; the hint, when given, becomes its placeholder and, unless
// the field has one already, its accessible name.
void ponerSoloAyuda(QWidget* campo, const QString& ayuda = {});

template <class Campo>
Campo* soloAyuda(Campo* campo, const QString& ayuda = {})
{
    ponerSoloAyuda(campo, ayuda);
    return campo;
}

bool esSoloAyuda(const QWidget* campo);

// The label ponerEtiqueta put on the field, or null.
QLabel* etiquetaDe(const QWidget* campo);

// The room the label takes above the value (0 without one): boxes measured in lines add it.
int altoEtiqueta(const QWidget* campo);
