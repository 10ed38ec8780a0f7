#pragma once
// Vouchers and gift cards: the sold voucher's record, the list of those sold with its search, and the
// counter sale.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Desplegable;
class FilaChips;
class Hoja;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// A sold session voucher ("bono") or gift card (any other kind), as the server sends it.
class BonoVendido {
public:
    explicit BonoVendido(Json datos) : datos_(std::move(datos)) {}
    const Json& datos() const { return datos_; }
    QString codigo() const { return json::texto(datos_, "codigo"); }
    bool esBono() const { return json::texto(datos_, "tipo") == QLatin1String("bono"); }
    QString estado() const { return json::texto(datos_, "estado"); }
    bool activo() const { return estado() == QLatin1String("activo"); }
    // Nothing spent yet: neither sessions nor balance.
    bool sinGastar() const;
    // Refund is offered: nothing spent, and active or expired.
    bool sePuedeDevolver() const;

private:
    Json datos_;
};

namespace reservas {

// What is left: "3 de 5 sesiones" for a session voucher, the balance in euros for a gift card.
QString queda(const BonoVendido& bono);
// A list row's second line: buyer, "para" and the recipient, what is left while active, the expiry day.
QString subtituloBono(const Json& bono);
// The state chip's colour kind for a voucher state.
QString claseEstadoBono(const QString& estado);
// An amount as plain text: 25 is "25", 12.5 is "12.5".
QString importePlano(const Json& importe);

struct Venta {
    QString eleccion; // an offer's id, or "regalo"
    QString importe;
    QString nombre;
    QString email;
    QString para;
};
// The sale's body; nothing when the typed amount of a gift card does not read.
std::optional<Json> cuerpoVenta(const Venta& v);

} // namespace reservas

// The vouchers sold, painted by a delegate: a business may have thousands.
class ModeloBonos : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void poner(const Json& bonos);
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    const Json& bono(int fila) const;

private:
    std::vector<Json> bonos_;
};

// The counter sale sheet's content; closes the sheet with the reply's `bono`.
class VistaVender : public QWidget {
    Q_OBJECT
public:
    VistaVender(Api* api, const Json& ofertas, Hoja* hoja, QWidget* padre = nullptr);
    reservas::Venta venta() const;

private:
    void elegir(const QString& valor);
    void pintarImporte();
    QCoro::Task<> apuntar();

    QPointer<Api> api_;
    QPointer<Hoja> hoja_;
    QString eleccion_;
    Desplegable* que_ = nullptr;
    QWidget* regalo_ = nullptr;
    FilaChips* chips_ = nullptr;
    QLineEdit* importe_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* para_ = nullptr;
};

class BonosPagina : public Pagina {
    Q_OBJECT
public:
    explicit BonosPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    ModeloBonos* modelo() const { return modelo_; }

private:
    void ponerCargador();
    QWidget* construir(const Json& datos);
    QWidget* cabecera(const Json& datos);
    void buscar(const QString& texto);
    QCoro::Task<> ofertas();
    QCoro::Task<> vender();
    QCoro::Task<> abrirBono(QString codigo, bool recargarAlVolver);

    QPointer<Api> api_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    QPointer<ModeloBonos> modelo_;
    QToolButton* queVendo_ = nullptr;
    int generacion_ = 0;
    QString busqueda_;
    Json ultima_; // the last answer with `activa` shown; null until then
};
