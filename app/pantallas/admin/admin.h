#pragma once
// The one write path of the administration console and the page that hands a link to a person.
//
//   std::optional<Json> r = co_await guardarConfirmando(this, api_, admin::rutaUsuario(id), cuerpo);
//   if (r && vivo) ...reload...
//
// The server may refuse a write with `confirmar` true and a message of what will happen: the person is
// asked ("Sí, hacerlo", red with `peligro`) and a yes sends a copy of the body with `confirmar` true,
// once. The answer is returned even when the screen went away meanwhile (nothing is shown then); a
// write that failed, was refused or was cancelled gives nothing.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;

QCoro::Task<std::optional<Json>> guardarConfirmando(QWidget* contexto, QPointer<Api> api, QString ruta, Json cuerpo,
                                                    bool peligro = false);

// A link (a new-password link, a payment link) as a QR code, by WhatsApp or as a copied message.
class EnlaceAdminPagina : public Pagina {
    Q_OBJECT
public:
    EnlaceAdminPagina(Api* api, const QString& titulo, const QString& enlace, const QString& mensaje,
                      const std::optional<QString>& whatsapp, const QString& nota, QWidget* padre = nullptr);

private:
    QCoro::Task<> mandarWhatsapp();
    void copiarMensaje();

    QPointer<Api> api_;
    QString mensaje_;
    std::optional<QString> whatsapp_;
};
