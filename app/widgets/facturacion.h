#pragma once
// The billing details of a business (name, tax number, address, country): a summary card and the
// sheet that edits them. The server path always comes from the caller, because the same card serves
// the client's own account and the team acting on a client's behalf.
//
//   auto* t = new TarjetaFacturacion(api, "/cuenta/facturacion", datos,
//                                    [c] { return c->recargar(); }, true, false);
//   bool guardado = co_await editarFacturacion(this, api, datos, false, ruta);

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>

#include "json.h"
#include "widgets/hoja.h"
#include "widgets/tarjetas_web.h"

class Api;
class QComboBox;
class QLineEdit;
class QPushButton;
class Texto;

// The six keys of the details, in the order of the form.
const QStringList& clavesFacturacion();
// The countries offered, code and Spanish name, in order.
const QList<QPair<QString, QString>>& paisesFacturacion();
// "nif · street, postal code town": the non-empty parts of the details.
QString resumenFacturacion(const Json& datos);

class TarjetaFacturacion : public Tocable {
    Q_OBJECT
public:
    // `alGuardar` runs after a successful save (the caller reloads); `porCliente`: a team member edits
    // the details for the client.
    TarjetaFacturacion(Api* api, QString ruta, Json datos, std::function<QCoro::Task<>()> alGuardar,
                       bool editable, bool porCliente, QWidget* padre = nullptr);

    QCoro::Task<> editar();

private:
    QPointer<Api> api_;
    QString ruta_;
    Json datos_;
    std::function<QCoro::Task<>()> alGuardar_;
    bool porCliente_;
    bool editando_ = false;
};

// The editing sheet; true once the details were saved (the save message is shown by then).
QCoro::Task<bool> editarFacturacion(QWidget* contexto, Api* api, Json datos, bool porCliente, QString ruta);

// The sheet itself: its fields keep what was typed while a refused save is shown.
class HojaFacturacion : public Hoja {
    Q_OBJECT
public:
    HojaFacturacion(QWidget* contexto, Api* api, const Json& datos, bool porCliente, QString ruta);

    QCoro::Task<> guardar();
    QString mensaje() const { return mensaje_; }
    QString pais() const { return pais_; }
    bool guardando() const { return guardando_; }

private:
    void ponerPais(const QString& codigo);
    void pintar();

    QPointer<Api> api_;
    QString ruta_;
    QList<QLineEdit*> campos_;
    QComboBox* paises_ = nullptr;
    Texto* error_ = nullptr;
    QPushButton* boton_ = nullptr;
    QString pais_;
    bool guardando_ = false;
    QString errorTexto_;
    QString mensaje_;
};
