#pragma once
// The e-mail marketing service of a contracted service, inside its page's "Email" tab: the mailbox
// warning, the month's figures, abandoned carts and the entries to the e-mail screens.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include "json.h"
#include "pantallas/marketing/piezas_redes.h"
#include "widgets/pagina.h"

class Api;
class Pagina;

namespace email {
// The four figure tiles: label, value as sent, note (empty when none).
struct CifraEmail {
    QString etiqueta;
    QString valor;
    QString nota;
};
QList<CifraEmail> cifras(const Json& datos);

// The service's e-mail record, read key by key (a key of the wrong kind reads as absent). A view over
// the loaded answer, which must outlive it.
struct EstadoEmail {
    const Json& datos;
    // The may-manage flag handed to every e-mail screen: only exactly true.
    bool puede() const { return json::verdad(datos, "puede"); }
    const Json& ajustes() const { return json::mapa(datos, "ajustes"); }
    // {lista, reciben, sin_confirmar, bajas, rebotes}; an empty map when it is not one.
    const Json& contactos() const { return json::mapa(datos, "contactos"); }
    const Json& secuencias() const { return json::lista(datos, "secuencias"); }
    // The sign-up form's address, empty when there is none.
    QString formulario() const { return json::texto(json::mapa(datos, "formulario"), "url"); }
};
// GET of the service's e-mail record.
QCoro::Task<Json> pedirDatos(QPointer<Api> api, qint64 servicio);
} // namespace email

class Cargador;

namespace email {
// The standard loader filling a page's content: `carga` loads, `construir` builds the view.
Cargador* cargadorEn(Pagina* pagina, std::function<QCoro::Task<Json>()> carga, std::function<QWidget*(const Json&)> construir);
// The same over the service's e-mail record.
Cargador* cargadorEmail(Pagina* pagina, Api* api, qint64 servicio, std::function<QWidget*(const Json&)> construir);
} // namespace email

class EmailServicio : public SeccionConCarga {
    Q_OBJECT
public:
    EmailServicio(Api* api, qint64 servicio, QWidget* padre = nullptr);
    qint64 servicio() const { return servicio_; }

protected:
    QWidget* vista(const Json& d) override;
    QWidget* vistaFallo(const QString& mensaje) override;

private:
    void abrir(const QString& pagina, Json args);

    QPointer<Api> api_;
    qint64 servicio_;
};

class QLineEdit;
class QPlainTextEdit;
class Desplegable;

namespace email {
// The mailbox body: each text trimmed; an empty one goes only when it had a value before (so the
// server drops the old one); port and daily limit as whole numbers, left out when unreadable; the
// password exactly as typed and only when typed.
Json cuerpoBuzon(const QList<QPair<QString, QString>>& campos, const Json& cargado, const QString& cifrado, const QString& clave);
// The text of a one-line or multi-line field.
QString textoDe(QWidget* w);
// "SPF ✅ · ..." line of a DNS check.
QString lineaDns(const Json& dns);
} // namespace email

class EmailAjustesPagina : public Pagina {
    Q_OBJECT
public:
    EmailAjustesPagina(Api* api, qint64 servicio, Json ajustes, bool puede, QWidget* padre = nullptr);

private:
    QCoro::Task<> guardar();
    QCoro::Task<> probar();
    QCoro::Task<> revisarDns();
    void pintarDns();

    QPointer<Api> api_;
    qint64 servicio_;
    Json ajustes_;
    QString cifrado_;
    QList<QPair<QString, QWidget*>> campos_;
    QLineEdit* clave_ = nullptr;
    QWidget* zonaDns_ = nullptr;
    Json dns_;
};

class Cargador;

namespace email {
// An automatic e-mail's save: texts trimmed, an emptied one sent as "" when it had a value, `dias`
// as a whole number (null when it does not read, left out when empty), then `activa`.
Json cuerpoSecuencia(const QList<QPair<QString, QString>>& campos, const Json& cargada, bool activa);
} // namespace email

class EmailSecuenciasPagina : public Pagina {
    Q_OBJECT
public:
    EmailSecuenciasPagina(Api* api, qint64 servicio, bool puede, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> editar(Json secuencia);

    QPointer<Api> api_;
    qint64 servicio_;
    bool puede_;
    Cargador* cargador_ = nullptr;
};

// One automatic e-mail: its switch, texts and delay; closes after a save or an AI rewrite.
class EditarSecuenciaPagina : public Pagina {
    Q_OBJECT
public:
    EditarSecuenciaPagina(Api* api, qint64 servicio, Json secuencia, QWidget* padre = nullptr);

private:
    QString ruta() const;
    QCoro::Task<> guardar();
    QCoro::Task<> conIa();

    QPointer<Api> api_;
    qint64 servicio_;
    Json secuencia_;
    bool activa_ = false;
    QList<QPair<QString, QWidget*>> campos_;
};
