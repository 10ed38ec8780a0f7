#pragma once
// "Apuntar un gasto": amount, concept, category, date, optionally the supplier and the VAT of the
// ticket, the client's service it belongs to, and a photo or file of the ticket. Without a ticket it
// may wait in the outbox; with one it is uploaded at once. And `elegirServicio`: a client, then one
// of its services.

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonEspera;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the form holds when it is saved.
struct EntradaGasto {
    QString importe;
    QString concepto;
    QString categoria = QStringLiteral("otros");
    QDate fecha;
    std::optional<Json> servicio;
    bool conIva = false;
    QString tipoIva = QStringLiteral("21");
    QString proveedor;
    QString nif;
};

// The data sent, every value a text; none when the concept is blank or the amount does not read as
// more than 0 once written with two decimals.
std::optional<Json> datosGasto(const EntradaGasto& e);

// The client picker page, then the page of that client's services: the chosen service map, or none
// when either page was left without a choice or `contexto` is gone.
QCoro::Task<std::optional<Json>> elegirServicio(QWidget* contexto, Api* api);

class NuevoGasto : public Pagina {
    Q_OBJECT
public:
    // `categorias`: key → label; `tiposIva`: key → label, or none to leave out the supplier and VAT.
    NuevoGasto(Api* api, Json categorias, std::optional<Json> tiposIva, QWidget* padre = nullptr);

    const EntradaGasto& entrada() const { return entrada_; }
    const std::optional<Adjunto>& ticket() const { return ticket_; }
    void ponerFecha(QDate fecha);
    void ponerServicio(std::optional<Json> servicio);
    void ponerCategoria(const QString& clave);

    QCoro::Task<> elegirTicket();
    QCoro::Task<> elegirFecha();
    QCoro::Task<> cambiarServicio();
    QCoro::Task<> guardar();

private:
    void construir();
    QWidget* filaFecha();
    QWidget* filaServicio();
    void pintarIva();
    void pintarServicio();

    QPointer<Api> api_;
    Json categorias_;
    std::optional<Json> tiposIva_;
    EntradaGasto entrada_;
    std::optional<Adjunto> ticket_;
    QPushButton* botonTicket_ = nullptr;
    QComboBox* iva_ = nullptr;
    QLabel* fecha_ = nullptr;
    QLabel* servicio_ = nullptr;
    QWidget* finServicio_ = nullptr;
    QPushButton* quitar_ = nullptr;
};
