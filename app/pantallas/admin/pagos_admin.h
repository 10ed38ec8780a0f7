#pragma once
// Payments administration: the list of payments by state and search, and one payment with what the
// server lets be done to it (change, send the link again, mark collected, refund, void).

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class QLineEdit;
class Tocable;

namespace admin {

// The icon and colour of a payment state, the same on the list and on the page.
struct IconoEstadoPago {
    QString icono;
    QColor color;
};
IconoEstadoPago iconoEstadoPago(const QString& estado);

// One payment as a row of the list.
FilaLista filaPago(const Json& pago);
// The lines of the payment page's card, in the shown language.
QStringList lineasPago(const Json& pago);

// The buttons `se_puede` allows, in their order: "editar", "reenviar", "pagado", "devolver", "anular".
QStringList accionesPago(const Json& pago);

// A typed amount: nothing for a blank text; a text that does not read is an error.
struct ImporteEscrito {
    std::optional<double> valor;
    bool error = false;
};
ImporteEscrito importeEscrito(const QString& texto);
// 12.5 as "12,50".
QString importeParaEditar(double valor);

// POST /admin/pagos/{id}: `nombre`, then `importe` and `fecha` when given.
Json cuerpoCambioPago(const QString& nombre, std::optional<double> importe, std::optional<QDate> fecha);
// The refund and void bodies.
Json cuerpoDevolucion(double importe, const std::optional<QString>& motivo);
Json cuerpoAnular(const QString& motivo);

class DialogoPago : public QDialog {
    Q_OBJECT
public:
    DialogoPago(const Json& pago, QWidget* padre = nullptr);
    Json cuerpo() const;
    void accept() override;

private:
    QCoro::Task<> elegirFecha();

    Json pago_;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* importe_ = nullptr;
    Tocable* fecha_ = nullptr;
    std::optional<QDate> elegida_;
};

} // namespace admin

class AdminPagosPagina : public admin::PaginaListaAdmin {
    Q_OBJECT
public:
    explicit AdminPagosPagina(Api* api, QWidget* padre = nullptr);
    QString filtro() const { return eleccion(); }
    // The chosen chip too: a tap always fetches the list again.
    void elegirFiltro(const QString& filtro) { elegir(filtro, true); }

protected:
    QWidget* construir(const Json& datos) override;
    Pagina* paginaDe(qint64 id) override;
};

class AdminPagoPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    AdminPagoPagina(Api* api, qint64 id, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> editar(Json pago);
    QCoro::Task<> reenviar();
    QCoro::Task<> cobrado(Json metodos);
    QCoro::Task<> devolver(Json pago);
    QCoro::Task<> anular();

    qint64 id_ = 0;
};
