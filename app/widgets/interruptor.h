#pragma once
// An on/off switch and the row that carries one.
//
//   auto* fila = new FilaInterruptor("Recibir avisos", "Se miran cada minuto.");
//   fila->interruptor()->setObjectName("ajuste-avisos");
//   fila->ponerValor(prefs.avisos);
//   connect(fila->interruptor(), &Interruptor::pedido, this, [](bool nuevo) { ... });
//
// A click does not move the switch: it asks for the new value (`pedido`), and whoever owns the value
// sets it once the change really happened (a saved preference, the server's answer).

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class Texto;

class Interruptor : public QAbstractButton {
    Q_OBJECT
public:
    explicit Interruptor(QWidget* padre = nullptr);
    QSize sizeHint() const override;

Q_SIGNALS:
    void pedido(bool nuevo);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent*) override;
};

class FilaInterruptor : public QWidget {
    Q_OBJECT
public:
    // `texto` may be empty (no second line). `traducir` false shows the title as given (server text).
    FilaInterruptor(const QString& titulo, const QString& texto = {}, bool traducir = true, bool compacta = false,
                    QWidget* padre = nullptr);

    Interruptor* interruptor() const { return interruptor_; }
    void ponerValor(bool valor);
    bool valor() const;
    // `traducir` false: a text already put together in the current language.
    void ponerTexto(const QString& texto, bool traducir = true);
    // A template whose gaps "{}" take `datos` (hours, dates) as they are.
    void ponerTexto(const QString& plantilla, const QStringList& datos);
    QString texto() const;
    QString titulo() const;
    // A Spanish title (translated), for a switch whose meaning follows another choice.
    void ponerTitulo(const QString& titulo);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    Interruptor* interruptor_ = nullptr;
    QLabel* titulo_ = nullptr;
    Texto* texto_ = nullptr;
};
