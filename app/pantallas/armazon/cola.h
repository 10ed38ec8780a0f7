#pragma once
// The outbox as the person sees it: the strip under the shell's app bar that counts the writes made
// without connection, and the screen where they can be sent now or removed. Both show only the
// signed-in account's writes and follow every change of the outbox.
// The screen is registered as "ColaPagina".

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "widgets/pagina.h"

class Api;
struct Pendiente;
class Lista;
class QLabel;
class QVariantAnimation;
class Texto;

// Tells once, after the next frame, what the outbox has to say about its file (it was damaged), in the
// window of `donde`. The shell calls it too: with nothing parked there is no strip to tell it.
void contarAvisoCola(QWidget* donde, Api* api);

class FranjaCola : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAlto = 36;

    explicit FranjaCola(Api* api, QWidget* padre = nullptr);

    // The strip's text for a number of items of which `fallidos` failed.
    static QString textoPara(int items, int fallidos);
    // Whether some item failed: the strip is red then.
    bool conFallos() const { return conFallos_; }
    QColor fondo() const { return fondo_; }
    QString texto() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pintar();
    // Tells once what the outbox has to say about its file (it was damaged).
    void contarAviso();
    QCoro::Task<> abrir();

    QPointer<Api> api_;
    QLabel* icono_ = nullptr;
    Texto* texto_ = nullptr;
    QLabel* chevron_ = nullptr;
    QVariantAnimation* animacion_ = nullptr;
    QColor fondo_;
    bool conFallos_ = false;
    bool primera_ = true;
};

class ColaPagina : public Pagina {
    Q_OBJECT
public:
    explicit ColaPagina(Api* api, QWidget* padre = nullptr);

private:
    void pintar();
    QCoro::Task<> mandar();
    QCoro::Task<> quitar(QString id, QString titulo);
    QWidget* tarjeta(const Pendiente& p);

    QPointer<Api> api_;
    Lista* lista_ = nullptr;
};
