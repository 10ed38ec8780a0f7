// The Linux host of the application code: one instance per user, the window "Korvela" showing the
// root view, a tray icon, and a close that hides to the tray.
#include "programa.h"

int main(int argc, char** argv) { return ejecutarKorvela(argc, argv); }
