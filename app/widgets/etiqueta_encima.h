#pragma once
// A drop-down, or another control with no room inside for a label, with its label in sight above it:
// the companion of conEtiqueta (campos.h) for the controls that cannot hold theirs. The label, small
// and muted as a text field's, is the control's buddy: it names the control for screen readers and an
// "&" in it gives the Alt+letter that reaches it.
//
//   columna->addWidget(conEtiquetaEncima(desplegable, QStringLiteral("Servicio")));
//
// Gives the box that holds both, to place where the control would go (hiding it hides both). The box
// is named after the control with "-caja", the label "etiqueta-" and the control's name.

#include <QString>

class QWidget;

// `etiqueta` is a Spanish text of ours, translated and following the language; shown as given when
// `traducir` is false, for a name that comes from the server.
QWidget* conEtiquetaEncima(QWidget* control, const QString& etiqueta, bool traducir = true);
