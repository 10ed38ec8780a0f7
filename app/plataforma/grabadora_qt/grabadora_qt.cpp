// The voice recorder on Qt Multimedia. It is a module of its own, loaded on the first use of the
// recorder: Multimedia brings the sound server's and the codecs' libraries, which the program does not
// need to start.
#include "grabadora_qt.h"

#include "plataforma/senal.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCoroSignal>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QTimer>
#include <QUrl>

extern "C" Q_DECL_EXPORT Grabadora* korvelaCrearGrabadora() { return new GrabadoraQt; }

GrabadoraQt::GrabadoraQt(QObject* padre) : Grabadora(padre) {}
GrabadoraQt::~GrabadoraQt() = default;

void GrabadoraQt::hacer()
{
    if (grabador_)
        return;
    sesion_ = new QMediaCaptureSession(this);
    entrada_ = new QAudioInput(this);
    grabador_ = new QMediaRecorder(this);
    sesion_->setAudioInput(entrada_);
    sesion_->setRecorder(grabador_);
    QMediaFormat formato(QMediaFormat::MPEG4);
    formato.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    grabador_->setMediaFormat(formato);
    grabador_->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    grabador_->setAudioBitRate(32000);
    grabador_->setAudioSampleRate(16000);
    grabador_->setAudioChannelCount(1);
}

bool GrabadoraQt::hayMicrofono()
{
    return !QMediaDevices::audioInputs().isEmpty();
}

void GrabadoraQt::empezar(const QString& ruta)
{
    hacer();
    entrada_->setDevice(QMediaDevices::defaultAudioInput());
    grabador_->setOutputLocation(QUrl::fromLocalFile(ruta));
    grabador_->record();
}

QCoro::Task<QString> GrabadoraQt::parar()
{
    if (!grabador_)
        co_return QString{};
    QPointer<QMediaRecorder> grabador = grabador_;
    if (grabador->recorderState() != QMediaRecorder::StoppedState) {
        Senal espera;
        connect(grabador, &QMediaRecorder::recorderStateChanged, &espera, [&](QMediaRecorder::RecorderState s) {
            if (s == QMediaRecorder::StoppedState)
                espera.terminar();
        });
        connect(grabador, &QMediaRecorder::errorOccurred, &espera, &Senal::terminar);
        // A back end that never confirms the stop must not hold the note forever.
        QTimer limite;
        limite.setSingleShot(true);
        connect(&limite, &QTimer::timeout, &espera, &Senal::terminar);
        limite.start(5000);
        grabador->stop();
        if (!espera.hecho())
            co_await qCoro(&espera, &Senal::listo);
    }
    if (!grabador)
        co_return QString{};
    const QUrl donde = grabador->actualLocation();
    co_return donde.isLocalFile() ? donde.toLocalFile() : QString{};
}

void GrabadoraQt::cancelar()
{
    if (!grabador_)
        return;
    const QUrl donde = grabador_->actualLocation();
    const QString ruta = donde.isLocalFile() ? donde.toLocalFile() : QString();
    if (grabador_->recorderState() == QMediaRecorder::StoppedState) {
        if (!ruta.isEmpty())
            QFile::remove(ruta);
        return;
    }
    // What was recorded is thrown away once the recorder lets go of the file.
    auto* conexion = new QMetaObject::Connection;
    *conexion = connect(grabador_, &QMediaRecorder::recorderStateChanged, this,
                        [conexion, ruta](QMediaRecorder::RecorderState s) {
                            if (s != QMediaRecorder::StoppedState)
                                return;
                            if (!ruta.isEmpty())
                                QFile::remove(ruta);
                            QObject::disconnect(*conexion);
                            delete conexion;
                        });
    grabador_->stop();
}
