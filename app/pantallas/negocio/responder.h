#pragma once
// The sheet in which a team member deals with one inbox item that is not a request or a service: the
// message, the sender's phone, WhatsApp and e-mail, a reply composer for website and WhatsApp items,
// and the closing action. Every action is a server request; a failure keeps the sheet and its text.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/hoja.h"

class Api;
class QPlainTextEdit;

class HojaResponder : public Hoja {
    Q_OBJECT
public:
    HojaResponder(QWidget* contexto, Api* api, Json item);

    QCoro::Task<> enviar();
    QCoro::Task<> escribirBorrador();
    QCoro::Task<> descartar();
    QCoro::Task<> cerrarItem();

private:
    bool web() const;
    bool whatsapp() const;
    void construir();
    void anadirContacto();
    void anadirCompositor();
    // Runs an action; on success the new draft fills the field, its message (or "Hecho.") shows and,
    // with `cerrar`, the sheet closes. On failure the sheet stays as it was.
    QCoro::Task<> hacer(QCoro::Task<Json> accion, bool cerrar = true);

    QPointer<QWidget> contexto_;
    QPointer<Api> api_;
    Json item_;
    QPlainTextEdit* texto_ = nullptr;
};

// Opens the sheet for an item and completes when it closes.
QCoro::Task<> responderBandeja(QWidget* contexto, Api* api, Json item);
