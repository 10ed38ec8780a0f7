#pragma once
// Speech recognition for dictation. Where the system offers none to programs, iniciar() is false
// and the app says so; it never pretends to listen.

#include <QObject>
#include <QString>
#include <QStringList>

class Reconocedor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares the recogniser; false when it cannot be used.
    virtual bool iniciar() = 0;
    virtual QStringList idiomas() = 0;
    // Listens with partial results for at most `maximoS` seconds, ending after `silencioS` without
    // speech; `idioma` empty uses the recogniser's own. Emits texto() with all the words so far.
    virtual void escuchar(const QString& idioma, int maximoS, int silencioS) = 0;
    virtual void parar() = 0;

    static Reconocedor& actual();
    static void poner(Reconocedor* reconocedor);

Q_SIGNALS:
    void texto(const QString& todo);
    // Listening ended: done, stopped, or an error.
    void terminado();
};

class ReconocedorNinguno : public Reconocedor {
    Q_OBJECT
public:
    using Reconocedor::Reconocedor;
    bool iniciar() override { return false; }
    QStringList idiomas() override { return {}; }
    void escuchar(const QString&, int, int) override {}
    void parar() override {}
};

// The language to dictate in: Spain's Spanish first, then any Spanish, else none.
QString idiomaDictado(const QStringList& idiomas);
