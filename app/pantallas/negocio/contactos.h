#pragma once
// The contacts that reach a business through its website (form messages, orders and bookings):
// filtered by state and type, searched, exported as CSV, each opened in its own page.

#include <QPointer>
#include <QStringList>
#include <optional>

#include "json.h"
#include "pantallas/negocio/servidor.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QAbstractButton;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The title of a contact: its name, else its phone, else its e-mail, else "Sin nombre" (then our text).
std::optional<QString> tituloContacto(const Json& contacto);
// The Material icon of a contact's type.
QString iconoContacto(const Json& contacto);
// The lines under a contact's title in the list, at most four (the fourth cut with "…" when more follow).
QStringList subtituloContacto(const Json& contacto);
// The empty list's text: the short one when a filter other than the default or a search is applied.
QString textoSinContactos(const negocio::FiltroContactos& filtro);

class ContactosPagina : public Pagina {
    Q_OBJECT
public:
    ContactosPagina(Api* api, std::optional<qint64> cuenta, bool embebida, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    const negocio::FiltroContactos& filtro() const { return filtro_; }
    // The path of the loaded list, query included.
    QString ruta() const { return negocio::rutaContactos(filtro_); }

private:
    QWidget* construirBusqueda();
    QWidget* construirFiltros();
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& contacto);
    // A new loader for the current path; the previous one goes.
    void cargar();
    void aplicarBusqueda();
    void quitarBusqueda();
    void elegirEstado(const QString& valor);
    void elegirTipo(const QString& valor, bool activo);
    void pintarFiltros();
    QCoro::Task<> abrirContacto(qint64 id);
    QCoro::Task<> descargar();

    QPointer<Api> api_;
    negocio::FiltroContactos filtro_;
    QLineEdit* campo_ = nullptr;
    QToolButton* quitar_ = nullptr;
    QList<QAbstractButton*> chipsEstado_;
    QList<QAbstractButton*> chipsTipo_;
    QVBoxLayout* zona_ = nullptr;
    QPointer<Cargador> cargador_;
};
