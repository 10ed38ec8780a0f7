#pragma once
// Waiting in a coroutine for one of several signals: connect each to listo() through a lambda that
// keeps what arrived, then `co_await qCoro(&senal, &Senal::listo)`.

#include <QObject>

class Senal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Emits listo() once; later calls do nothing, so a late second signal cannot resume twice.
    void terminar()
    {
        if (hecho_)
            return;
        hecho_ = true;
        Q_EMIT listo();
    }
    bool hecho() const { return hecho_; }

Q_SIGNALS:
    void listo();

private:
    bool hecho_ = false;
};
