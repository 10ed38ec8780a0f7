#pragma once
// The recorder on Qt Multimedia; built as the module korvela_grabadora, which exports
// `korvelaCrearGrabadora`.

#include "plataforma/grabadora.h"

class GrabadoraQt : public Grabadora {
    Q_OBJECT
public:
    explicit GrabadoraQt(QObject* padre = nullptr);
    ~GrabadoraQt() override;
    bool hayMicrofono() override;
    void empezar(const QString& ruta) override;
    QCoro::Task<QString> parar() override;
    void cancelar() override;

private:
    void hacer();
    class QMediaCaptureSession* sesion_ = nullptr;
    class QAudioInput* entrada_ = nullptr;
    class QMediaRecorder* grabador_ = nullptr;
};
