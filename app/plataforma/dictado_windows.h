/*
 * Declares a recogniser used through the Reconocedor interface, with its working state kept out of
 * the header.
 */
#pragma once
// Windows speech recognition in continuous dictation, partial hypotheses included.

#include "dictado.h"

#include <memory>

class ReconocedorWindows : public Reconocedor {
    Q_OBJECT
public:
    explicit ReconocedorWindows(QObject* padre = nullptr);
    ~ReconocedorWindows() override;
    bool iniciar() override;
    QStringList idiomas() override;
    void escuchar(const QString& idioma, int maximoS, int silencioS) override;
    void parar() override;

private:
    // Only declared here, so the destructor must be defined where Estado is complete.
    struct Estado;
    std::unique_ptr<Estado> estado_;
};
