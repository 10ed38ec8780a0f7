#pragma once
// What the root does when the app goes to the background and comes back, and its outbox timer.
//
// On pause: note the time; send the usage counts when the own account's shell is open.
// On resume, in order: the lock (more than 59 whole seconds away), the outbox, a payment started
// in the browser, a reload after 3 minutes or when a screen asked for one.
//
// The absence for the lock is also measured on a monotonic clock, so setting the wall clock back
// while away never skips the lock.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class Api;

class PrimerPlano : public QObject {
    Q_OBJECT
public:
    static constexpr int kColaMs = 45000;

    // What the root tells about itself.
    struct Raiz {
        std::function<bool()> dentro;            // the signed-in shell has started for the shown Api
        std::function<Api*()> mostrada;          // the shown Api
        std::function<Api*()> propia;            // the own account's Api
        std::function<void()> bloquear;          // lay the lock over the app
        std::function<bool()> hayNavegador;
        std::function<void(Api*)> comprobarPago; // check the payment started in the browser
    };

    explicit PrimerPlano(Raiz raiz, QObject* padre = nullptr);

    void alPausar();
    void alReanudar();

    // Whole seconds away after which the lock shows: more than 59.
    static bool bloquea(qint64 msAusencia) { return msAusencia / 1000 > 59; }

    // The clocks (tests fix them).
    std::function<QDateTime()> ahora;
    std::function<qint64()> monotono;

    bool pausada() const { return pausadaEn_.has_value(); }

private:
    void tic();

    Raiz raiz_;
    std::optional<QDateTime> pausadaEn_;
    std::optional<qint64> pausadaMono_;
    QTimer relojCola_;
    QElapsedTimer desdeArranque_;
};
