#pragma once
// What every view below the root can reach: the shown `Api` and, for the own account, the notice
// service. Found by walking up the widget's parents; null when the widget is not under a root.
//
//   Api* api = Entorno::de(this);
//   connect(Entorno::buscar(this), &Entorno::cambiado, ...);   // the shown Api changed

#include <QObject>
#include <QPointer>

class Api;
class AvisosMovil;
class QWidget;

class Entorno : public QObject {
    Q_OBJECT
public:
    explicit Entorno(QObject* padre = nullptr);

    static Entorno* buscar(const QWidget* w);
    static Api* de(const QWidget* w);
    static AvisosMovil* avisosDe(const QWidget* w);

    Api* api() const;
    AvisosMovil* avisos() const;
    // Notifies only when either value is another object than before.
    void poner(Api* api, AvisosMovil* avisos);

Q_SIGNALS:
    void cambiado();

private:
    QPointer<Api> api_;
    QPointer<AvisosMovil> avisos_;
};
