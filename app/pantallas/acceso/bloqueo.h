#pragma once
// The lock over the whole app: only the system's own user check or a log-out gets past it. The
// screens beneath keep their state and timers; they are only covered and take no input.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class Api;
class QPushButton;

class Bloqueo : public QWidget {
    Q_OBJECT
public:
    Bloqueo(Api* api, std::function<void()> alDesbloquear, std::function<void()> alSalir, QWidget* padre = nullptr);
    ~Bloqueo() override;

    // Lays a new lock over `raiz`, following its size; what it covers is disabled until it goes.
    static Bloqueo* cubrir(QWidget* raiz, Api* api, std::function<void()> alDesbloquear, std::function<void()> alSalir);

    bool pidiendo() const { return pidiendo_; }

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QCoro::Task<void> pedir();

    QPointer<Api> api_;
    std::function<void()> alDesbloquear_;
    std::function<void()> alSalir_;
    QPushButton* desbloquear_ = nullptr;
    bool pidiendo_ = false;
    bool primera_ = true;
    QList<QPointer<QWidget>> cubiertos_;
};
