#pragma once
// The program's icon, drawn at the sizes the window manager and the tray ask for.

#include <QIcon>

QIcon iconoKorvela();
