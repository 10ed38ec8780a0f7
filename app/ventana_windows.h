#pragma once
// The application's side of the window channel: the tray menu's texts and whether closing keeps the
// program in the tray follow the own account's preferences and the language; the host is asked to
// bring the window back; the first hide to the tray is explained once.

class Api;

class VentanaWindows {
public:
    // Binds the Api (replacing an earlier one), follows its preferences and the language, answers
    // the host's calls and sends the texts at once.
    static void preparar(Api* api);
    // Asks the host to show the window and bring it to the front; a missing host is ignored.
    static void mostrar();
    // Sends "textos" now (nothing while no Api is bound).
    static void enviarTextos();
};
