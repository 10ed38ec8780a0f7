#pragma once
// The whole app in the test window on a demonstration set, as the walks through its settings use it:
// the shell, its tabs by their labels, and whether a tab's data is on screen.
//
//     void init() { prepararMesa(); }
//     void cleanup() { QVERIFY(recogerMesa()); }
//     ... QVERIFY(entrarEnDemo(QStringLiteral("cliente"))); ... pestana(QStringLiteral("Más")) ...

#include <QObject>
#include <QPointer>
#include <memory>

#include "entorno_api.h"

class Api;
class Armazon;
class KorvelaApp;
class QAbstractButton;
class QWidget;

namespace pruebas {

class MesaArmazon : public QObject {
protected:
    // Before each test function: Spanish, the light theme at 100 %.
    void prepararMesa();
    // After it: the window goes, the demonstration retires and the theme is back; whether it retired.
    bool recogerMesa();
    // The app in a 1366 by 768 window in the demonstration of `conjunto`, its home tab loaded.
    bool entrarEnDemo(const QString& conjunto);

    Armazon* armazon() const;
    // A visible tab button of the shell, by its label.
    QAbstractButton* pestana(const QString& etiqueta) const;
    // A tab on screen with nothing left loading ("Más" loads nothing).
    bool pestanaCargada(int indice) const;
    bool inicioCargado() const;
    // The "Ajustes" row of "Más", once shown.
    QWidget* filaAjustes() const;

    std::unique_ptr<EntornoApi> e;
    std::unique_ptr<KorvelaApp> raiz;
    QPointer<Api> demo;
};

} // namespace pruebas
