#pragma once
// "Mi cuenta": the person's profile, photo, password, two-step verification, the account's billing
// details, the people who share the account, the phones with an open session, a copy of all their
// data, the legal texts and, for business clients, the deletion of the account.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;

class CuentaPagina : public Pagina {
    Q_OBJECT
public:
    CuentaPagina(Api* api, Json usuario, QWidget* padre = nullptr);
    // The exported data file, if one was written, goes with the page.
    ~CuentaPagina() override;

    Cargador* cargador() const { return cargador_; }
    // Where the last data export was written (empty when none is on disk).
    QString exportado() const { return exportado_; }

    // The routines behind the page's controls.
    QCoro::Task<> datos();
    QCoro::Task<> clave();
    QCoro::Task<> foto();
    QCoro::Task<> quitarFoto();
    QCoro::Task<> invitar();
    QCoro::Task<> descargar();
    QCoro::Task<> eliminar();

    // Whether a typed confirmation allows the deletion: trimmed and in capitals it is "ELIMINAR" or
    // the current language's word for it.
    static bool confirmacionValida(const QString& escrito);

    // What a form sheet's button sends, read from its fields as it is pressed.
    using Envio = std::function<QCoro::Task<Json>()>;

private:
    // The shared form sheet: true only when its button sent the change and the server took it.
    QCoro::Task<bool> hoja(QString titulo, QList<QWidget*> campos, Envio enviar,
                           QString boton = QStringLiteral("Guardar"));
    QWidget* construir(const Json& r);
    QCoro::Task<> recargar();
    QCoro::Task<> dosPasos(bool activo);
    QCoro::Task<> cambiarRol(Json persona);
    QCoro::Task<> verPermisos(Json persona, Json modulos);
    QCoro::Task<> quitarPersona(Json persona);
    QCoro::Task<> cerrarDispositivo(Json dispositivo);
    QCoro::Task<> exportar();
    void borrarExportado();

    QPointer<Api> api_;
    Json usuario_;
    Json datos_ = Json::object(); // the profile shown now
    Cargador* cargador_ = nullptr;
    QString exportado_;
};
