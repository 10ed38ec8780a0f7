#pragma once
// The frame of the window: the navigator, the floating message over it, a layer for a screen laid
// over everything (the lock), and the `Entorno` of every view inside.
//
//   Marco marco;  marco.entorno()->poner(api, nullptr);  marco.empezar(new ArranquePagina(api));

#include <QPointer>
#include <QWidget>

class Entorno;
class Mensajero;
class Navegador;
class Pagina;
class QStackedLayout;

class Marco : public QWidget {
    Q_OBJECT
public:
    explicit Marco(QWidget* padre = nullptr);

    Entorno* entorno() const { return entorno_; }
    Mensajero* mensajero() const { return mensajero_; }
    Navegador* navegador() const;

    // A fresh navigator on `inicio`: every page of the previous one is discarded.
    Navegador* empezar(Pagina* inicio);
    // A view that covers the whole window (null takes the current one away).
    void ponerEncima(QWidget* capa);
    QWidget* encima() const { return encima_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Entorno* entorno_ = nullptr;
    Mensajero* mensajero_ = nullptr;
    QPointer<Navegador> navegador_;
    QPointer<QWidget> encima_;
};
