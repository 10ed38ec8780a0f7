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
