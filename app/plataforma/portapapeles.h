#pragma once
// The system clipboard, plain text only.

#include <QObject>
#include <QString>

class Portapapeles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void copiar(const QString& texto) = 0;
    virtual QString leer() = 0;

    static Portapapeles& actual();
    static void poner(Portapapeles* portapapeles);
};

class PortapapelesQt : public Portapapeles {
    Q_OBJECT
public:
    using Portapapeles::Portapapeles;
    void copiar(const QString& texto) override;
    QString leer() override;
};

class PortapapelesFalso : public Portapapeles {
    Q_OBJECT
public:
    using Portapapeles::Portapapeles;
    void copiar(const QString& texto) override { contenido = texto; }
    QString leer() override { return contenido; }
    QString contenido;
};

class QMimeData;

// Text put on the clipboard directly. Secrets (keys, recovery codes) are marked so that clipboard
// history, cloud clipboard sync and password-manager watchers leave them out where the system allows.
void copiarTexto(const QString& texto, bool secreto = false);

// Adds the platform's "do not keep this" marks to clipboard data.
void marcarSecreto(QMimeData* datos);
