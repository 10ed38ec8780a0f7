#pragma once
// Recording a voice note into a file: AAC in MPEG-4, 32 kbit/s, 16 kHz, one channel.

#include <QCoroTask>
#include <QObject>
#include <QString>

class Grabadora : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when there is no microphone the program may use.
    virtual bool hayMicrofono() = 0;
    virtual void empezar(const QString& ruta) = 0;
    // Stops and waits until the file is complete; gives the path the recorder wrote, or empty.
    virtual QCoro::Task<QString> parar() = 0;
    virtual void cancelar() = 0;

    // The one put in place, else the Qt recorder (loaded on first use), else one without a microphone.
    static Grabadora& actual();
    static void poner(Grabadora* grabadora);
};
