#pragma once
// A business client's referral page: the own recommendation link and code as a QR card, the prepared
// message sent by WhatsApp, and how many signed up through the link and became clients.
// Registered as "RecomendarPagina".

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The page's load on the session, while it lasts (see ajustes::recomendar).
QCoro::Task<Json> leerRecomendar(QPointer<Api> api);

class RecomendarPagina : public Pagina {
    Q_OBJECT
public:
    explicit RecomendarPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
