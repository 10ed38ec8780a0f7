#pragma once
// The system's picker for images and files. Answers the chosen paths in the order chosen; an empty
// list when the person cancelled. Never a nested event loop: the dialog is opened and awaited.

#include <QCoroTask>
#include <QObject>
#include <QStringList>

class SelectorArchivos : public QObject {
    Q_OBJECT
public:
    enum class Tipo { UnaImagen, VariasImagenes, VariosArchivos };
    using QObject::QObject;

    virtual QCoro::Task<QStringList> elegir(Tipo tipo) = 0;

    static SelectorArchivos& actual();
    static void poner(SelectorArchivos* selector);
};

class SelectorArchivosQt : public SelectorArchivos {
    Q_OBJECT
public:
    using SelectorArchivos::SelectorArchivos;
    QCoro::Task<QStringList> elegir(Tipo tipo) override;
};
