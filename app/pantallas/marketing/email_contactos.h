#pragma once
// The people an e-mail marketing service writes to, and its public sign-up form.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace email {
// How a contact's state reads: the four known ones in words, any other as the server sent it.
QString etiquetaContacto(const QString& estado);
} // namespace email

class EmailContactosPagina : public Pagina {
    Q_OBJECT
public:
    EmailContactosPagina(Api* api, qint64 servicio, bool puede, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* fila(const Json& contacto);
    // The consent declaration before every addition: true only when the user confirms it.
    QCoro::Task<bool> declarar(QString frase);
    // Sends an addition with `declaro`, shows `hecho` (or the answer's message when `conMensaje`
    // and it has one) and reloads.
    QCoro::Task<> anadirCon(QString ruta, Json cuerpo, QString hecho, bool conMensaje);
    QCoro::Task<> anadirUno();
    QCoro::Task<> importar();
    QCoro::Task<> misClientes();
    QCoro::Task<> quitar(Json contacto);
    QString ruta(const QString& resto) const;

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    Cargador* cargador_ = nullptr;
};

class EmailFormularioPagina : public Pagina {
    Q_OBJECT
public:
    EmailFormularioPagina(Api* api, QString url, QWidget* padre = nullptr);
};
