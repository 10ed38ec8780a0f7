#pragma once
// Handing things to the desktop: a file or link to its default program, and sharing. Linux has no
// share sheet: a text goes to a new e-mail, a file is shown in its folder.

#include <QObject>
#include <QString>
#include <QUrl>

class Sistema : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the desktop could not open it.
    virtual bool abrir(const QUrl& enlace) = 0;
    virtual void compartirTexto(const QString& texto, const QString& asunto) = 0;
    virtual void compartirArchivo(const QString& ruta, const QString& texto) = 0;
    // Marks a file written from a download as coming from the internet, as browsers do, so that the
    // programs that open it take care (Windows: the Zone.Identifier stream). Best effort: false when
    // the mark could not be written; Linux has none to write.
    virtual bool marcarDescarga(const QString& ruta) = 0;

    static Sistema& actual();
    static void poner(Sistema* sistema);
};

class SistemaQt : public Sistema {
    Q_OBJECT
public:
    using Sistema::Sistema;
    bool abrir(const QUrl& enlace) override;
    void compartirTexto(const QString& texto, const QString& asunto) override;
    void compartirArchivo(const QString& ruta, const QString& texto) override;
    bool marcarDescarga(const QString& ruta) override;
};

// The mailto: link of a shared text, its subject when one is given.
QUrl correoParaCompartir(const QString& texto, const QString& asunto);
