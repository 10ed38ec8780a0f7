#pragma once
// Entry of the application code: the host creates the QApplication, then asks for the root view.

class QWidget;

namespace korvela {
// Builds the own account's services and returns the root view, ready to be shown.
QWidget* crearRaiz();
}
