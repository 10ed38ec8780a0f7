#pragma once
// The Linux host's whole run: one instance per user, the window "Korvela" showing the root view, the
// tray, and a close that hides to the tray. main() is this; the start-up measurement runs it too and
// watches the window through `preparada`, called once the window is set up, before the event loop.

#include <functional>

class QMainWindow;

int ejecutarKorvela(int argc, char** argv, const std::function<void(QMainWindow& ventana)>& preparada = {});
