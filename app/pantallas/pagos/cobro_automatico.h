#pragma once
// The client's automatic charging card: saving a card so that instalments charge themselves on
// their day, replacing it, or turning the charging off. The card is saved on an outside page whose
// address the server gives; the list shows the new state once the user comes back.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "json.h"

class Api;
class BotonEspera;
class QCheckBox;

class CobroAutomatico : public QFrame {
    Q_OBJECT
public:
    using Recarga = std::function<QCoro::Task<>()>;
    CobroAutomatico(Api* api, const Json& cobroAuto, Recarga recargarLista, QWidget* padre = nullptr);

    bool acepta() const { return acepto_; }
    // "Guardar mi tarjeta" and "Cambiar la tarjeta".
    QCoro::Task<> guardar();
    // "Desactivar", after asking.
    QCoro::Task<> quitar();

private:
    void aceptar(bool si);

    QPointer<Api> api_;
    Recarga recargarLista_;
    bool acepto_ = false;
    BotonEspera* guardarBoton_ = nullptr;
};
