#pragma once
// The team's client picker, to embed in a page: a search field over the list of clients. The list
// loads for the submitted text only (Enter), one loader per text; a tap on a client hands its map
// (at least `id` and `nombre`) to the action.
//
//   auto* picker = new ElegirCliente(api, [this](const Json& cliente) { ... });

#include <QPointer>
#include <QWidget>
#include <functional>

#include "json.h"

class Api;
class Cargador;
class QLineEdit;
class QVBoxLayout;

class ElegirCliente : public QWidget {
    Q_OBJECT
public:
    using AlElegir = std::function<void(const Json& cliente)>;
    ElegirCliente(Api* api, AlElegir alElegir, QWidget* padre = nullptr);

    // The text searched now (trimmed); empty lists every client.
    QString busqueda() const { return busqueda_; }
    QLineEdit* campo() const { return campo_; }
    Cargador* cargador() const { return cargador_; }

private:
    void buscar();
    void ponerCargador();
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    AlElegir alElegir_;
    QString busqueda_;
    QLineEdit* campo_ = nullptr;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
};
