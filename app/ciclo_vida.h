#pragma once
// Whether the app is in the foreground. "Paused" is the window hidden (in the tray) or minimised;
// losing the focus to another window is not a pause. Only real changes are reported.

#include <QObject>
#include <QPointer>

class QWidget;

class CicloVida : public QObject {
    Q_OBJECT
public:
    enum class Estado { Reanudada, Pausada };

    static CicloVida& instancia();

    Estado estado() const { return estado_; }
    bool enPrimerPlano() const { return estado_ == Estado::Reanudada; }

    // Follows the window that holds `vista` (the root view), also when it is later placed in another.
    void vigilar(QWidget* vista);
    // Sets the state directly (the window's events call this; so may a test).
    void poner(Estado estado);

Q_SIGNALS:
    void pausada();
    void reanudada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    CicloVida() = default;
    void seguirVentana();
    void revisar();

    Estado estado_ = Estado::Reanudada;
    QPointer<QWidget> vista_;
    QPointer<QWidget> ventana_;
};
