#pragma once
// Buttons that wait.
//
//   auto* b = new BotonEspera("Enviar", [this] { return enviar(); }, {.textoEspera = "Enviando…"});
//     While `alPulsar` runs: disabled, a small spinner, `textoEspera`. A failure is not swallowed: it
//     goes on to the uncaught-error path (actions catch their own, normally with `intentar`). Its words
//     go on to a second line when its row is narrower than they are (BotonEnLineas).
//   b->tomarIntro(campo);
//     Enter in the field presses the button, so that it goes through the same guard: while the action
//     runs, Enter does nothing, as a click does nothing.
//
//   auto* d = new BotonDictar(api->dispositivo(), campo);   // campo: QLineEdit or QPlainTextEdit
//     Dictation into the field: the recognised words go after its text (trailing blanks dropped, one
//     blank between), cursor at the end. `conTexto` gives a labelled button; `alTerminar` runs when
//     dictation ends. Any device object with `dictar(alTexto, alTerminar)` and `pararDictado()`.

#include <QPointer>
#include <QPushButton>
#include "widgets/boton_lineas.h"
#include <QToolButton>
#include <QCoroTask>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class Rueda;

struct OpcionesBotonEspera {
    QString textoEspera = QStringLiteral("Un momento…");
    QString icono{};
    bool tonal = false;
    bool contorno = false;
};

class BotonEspera : public BotonEnLineas {
    Q_OBJECT
public:
    using Accion = std::function<QCoro::Task<>()>;
    BotonEspera(const QString& texto, Accion alPulsar, OpcionesBotonEspera op = {}, QWidget* padre = nullptr);

    void ponerAccion(Accion alPulsar);
    bool esperando() const { return esperando_; }
    // Enter in `campo` presses this button.
    void tomarIntro(QLineEdit* campo);

private:
    QCoro::Task<> pulsar();
    void pintar();

    QString texto_;
    Accion alPulsar_;
    OpcionesBotonEspera op_;
    bool esperando_ = false;
};

class BotonDictar : public QWidget {
    Q_OBJECT
public:
    // The device side of dictation.
    struct Dictado {
        std::function<QCoro::Task<>(std::function<void(QString)> alTexto, std::function<void()> alTerminar)> dictar;
        std::function<QCoro::Task<>()> parar;
    };

    template <typename D>
    BotonDictar(std::shared_ptr<D> dispositivo, QWidget* campo, bool conTexto = false,
                std::function<void()> alTerminar = {}, QWidget* padre = nullptr)
        : BotonDictar(dictadoDe(std::move(dispositivo)), campo, conTexto, std::move(alTerminar), padre)
    {
    }
    BotonDictar(Dictado dictado, QWidget* campo, bool conTexto = false, std::function<void()> alTerminar = {},
                QWidget* padre = nullptr);
    ~BotonDictar() override;

    bool escuchando() const { return escuchando_; }

    template <typename D>
    static Dictado dictadoDe(std::shared_ptr<D> d)
    {
        return Dictado{
            [d](std::function<void(QString)> alTexto, std::function<void()> alTerminar) {
                return d->dictar(std::move(alTexto), std::move(alTerminar));
            },
            [d] { return d->pararDictado(); }};
    }

private:
    QCoro::Task<> alternar();
    void escribir(const QString& palabras);
    void terminado();
    void pintar();

    Dictado dictado_;
    QPointer<QWidget> campo_;
    bool conTexto_ = false;
    std::function<void()> alTerminar_;
    bool escuchando_ = false;
    QString base_;
    QAbstractButton* boton_ = nullptr;
    // False from the first line of the destructor: the device may call back while it runs.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
