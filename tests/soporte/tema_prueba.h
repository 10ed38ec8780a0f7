#pragma once
// The app's theme (palette, font and style sheet) on the application while the object lives, so a
// screen is measured as a person sees it; what the application had before comes back after.

#include <QApplication>

#include "tema.h"

class TemaPrueba {
public:
    explicit TemaPrueba(bool oscuro = false) : fuente_(QApplication::font()), paleta_(QApplication::palette())
    {
        aplicarTema(*qApp, temaKorvela(oscuro));
    }
    ~TemaPrueba()
    {
        qApp->setStyleSheet(QString());
        QApplication::setFont(fuente_);
        QApplication::setPalette(paleta_);
    }
    TemaPrueba(const TemaPrueba&) = delete;
    TemaPrueba& operator=(const TemaPrueba&) = delete;

private:
    QFont fuente_;
    QPalette paleta_;
};
