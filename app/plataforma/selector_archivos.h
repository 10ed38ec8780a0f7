#pragma once
// The system's picker for images and files, and the dialog that asks where to save one. Answers the
// chosen paths in the order chosen; an empty list (or path) when the person cancelled. Never a nested
// event loop: the dialog is opened and awaited.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

class SelectorArchivos : public QObject {
    Q_OBJECT
public:
    enum class Tipo { UnaImagen, VariasImagenes, VariosArchivos };
    using QObject::QObject;

    virtual QCoro::Task<QStringList> elegir(Tipo tipo) = 0;
    // Where to save a file offered under `nombre`; empty when the person cancelled.
    virtual QCoro::Task<QString> guardarComo(QString nombre) = 0;

    static SelectorArchivos& actual();
    static void poner(SelectorArchivos* selector);

    // While one lives, the dialogs opened belong to the window of `vista`, and go with it. The
    // dialogs open at once when asked for, so one lives around the call, not around the wait:
    //     QCoro::Task<...> t = [&] { SelectorArchivos::Dueno d(this); return dispositivo->foto(); }();
    class Dueno {
    public:
        explicit Dueno(QWidget* vista);
        ~Dueno();
        Dueno(const Dueno&) = delete;
        Dueno& operator=(const Dueno&) = delete;

    private:
        QPointer<QWidget> anterior_;
    };
    // The window of the current Dueno, if any and still there.
    static QWidget* ventana();
};

class SelectorArchivosQt : public SelectorArchivos {
    Q_OBJECT
public:
    using SelectorArchivos::SelectorArchivos;
    QCoro::Task<QStringList> elegir(Tipo tipo) override;
    QCoro::Task<QString> guardarComo(QString nombre) override;
};
