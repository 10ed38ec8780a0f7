#pragma once
// Search over everything the signed-in person may see: typing waits 350 ms, the server searches and
// groups, an answer for a text no longer in the field is dropped, a tapped result opens its screen.
// Registered as "BuscarPagina".

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonDictar;
class Lista;
class QLineEdit;
class QTimer;

class BuscarPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 350;

    explicit BuscarPagina(Api* api, QWidget* padre = nullptr);

    QLineEdit* campo() const { return campo_; }
    const Json& resultados() const { return resultados_; }
    bool ocupada() const { return ocupada_ > 0; }
    QString ultima() const { return ultima_; }

    // One search of a text already trimmed.
    QCoro::Task<> buscar(QString texto);
    // Opens a result's screen without waiting for it.
    void abrir(const Json& resultado);

private:
    void cambia(const QString& texto);
    void pintar();
    bool esCliente() const;

    QPointer<Api> api_;
    QLineEdit* campo_ = nullptr;
    BotonDictar* dictar_ = nullptr;
    QTimer* espera_ = nullptr;
    QString pendiente_;
    Json resultados_ = Json::array();
    int ocupada_ = 0; // searches in flight
    QString ultima_;
    Lista* lista_ = nullptr;
};
