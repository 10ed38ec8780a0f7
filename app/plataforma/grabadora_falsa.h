/*
 * A recorder that captures no sound: empezar() only remembers the path, and parar() writes the
 * preset bytes there.
 */
#pragma once
// Writes `bytes` at the path when stopped, as a recorder would.

#include "grabadora.h"

#include <QFile>

class GrabadoraFalsa : public Grabadora {
    Q_OBJECT
public:
    using Grabadora::Grabadora;
    bool hayMicrofono() override { return microfono; }
    void empezar(const QString& ruta) override { ruta_ = ruta; }
    QCoro::Task<QString> parar() override
    {
        // Emptying the path first makes a second parar() give an empty result instead of writing
        // again.
        const QString ruta = std::exchange(ruta_, {});
        if (ruta.isEmpty())
            co_return QString{};
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        co_return ruta;
    }
    void cancelar() override
    {
        ++cancelaciones;
        ruta_.clear();
    }
    // Empty before empezar() and after parar() or cancelar().
    QString grabando() const { return ruta_; }

    bool microfono = true;
    QByteArray bytes;
    int cancelaciones = 0;

private:
    QString ruta_;
};
