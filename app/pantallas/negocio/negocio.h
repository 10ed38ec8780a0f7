#pragma once
// "Mi negocio": the business client's hub. How its websites are doing, a piece of advice, the web
// contacts of the last 30 days and one row for every tool of the business. With an account id it is
// the agency's view of that client: the same answer for that account, without the day-to-day tools.

#include <QPointer>
#include <functional>
#include <optional>

#include "idioma.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Lista;

// One tool row of the hub and what it opens.
struct FilaNegocio {
    QString clave;  // object name: "negocio-" and the tool
    QString icono;
    QString titulo;
    TextoConDatos subtitulo;
    QString pagina{}; // the registered page it opens; empty: the row does something else (see clave)
    Json args = Json::object();
};

// The rows under "Herramientas", in order. `cuenta`: the agency view's account; `empleado`: the user is
// an employee of the business; `puede`: whether the user may see a module.
QList<FilaNegocio> filasNegocio(const Json& datos, std::optional<qint64> cuenta, bool empleado,
                                const std::function<bool(const QString&)>& puede);

class NegocioPagina : public Pagina {
    Q_OBJECT
public:
    NegocioPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    void anadirConsejo(Lista* lista, const Json& datos);
    void anadirWebs(Lista* lista, const Json& datos, bool disponible);
    void anadirCifras(Lista* lista, const Json& datos);
    void anadirFilas(Lista* lista, const Json& datos);
    // Opens a page by name; once it is closed the hub loads again.
    void abrir(const QString& nombre, Json args);
    QCoro::Task<> abrirYRecargar(QString nombre, Json args);
    QCoro::Task<> quitarAviso(qint64 servicio);
    void copiarEspacio(const QString& enlace);

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    Cargador* cargador_ = nullptr;
    QPointer<QWidget> zona_;
};
