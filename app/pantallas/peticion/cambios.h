#pragma once
// Quick website changes of one service: the kinds the server offers, the notice on the site, the
// allowance left, and each kind's form, which puts the change on the site or asks the agency for it.
//
// Opened by name: crearPagina("CambiosPagina", api, usuario, {"id": 7}).

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <optional>

#include "dispositivo.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLabel;
class QPushButton;

// A "yyyy-mm-dd" date as "dd/mm/yyyy" (its parts reversed).
QString fechaCambio(const QString& fecha);
// The days the date dialog offers (yesterday to 730 days ahead) and the day it opens on: the field's
// own date when it reads as one, else today, moved into those days.
struct DiasCambio {
    QDate primero, ultimo, inicial;
};
DiasCambio diasCambio(const QString& valor, QDate hoy);
// What a change sends: the kind's `clave` and every field that is not a photo, in order, trimmed.
Json cuerpoCambio(const Json& tipo, const QHash<QString, QString>& valores);
// The picture of a kind's `icono`.
QString iconoCambio(const Json& icono);

class CambiosPagina : public Pagina {
    Q_OBJECT
public:
    CambiosPagina(Api* api, qint64 servicio, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QCoro::Task<> quitarAviso();
    QCoro::Task<> abrir(Json tipo);

    QPointer<Api> api_;
    qint64 servicio_;
    Cargador* cargador_ = nullptr;
};

class FormularioCambio : public Pagina {
    Q_OBJECT
public:
    FormularioCambio(Api* api, qint64 servicio, Json tipo, QWidget* padre = nullptr);
    QHash<QString, QString> valores() const;

private:
    QWidget* campoFecha(const Json& campo);
    QWidget* campoFoto(const Json& campo);
    QWidget* campoTexto(const Json& campo);
    void ponerFecha(const QString& clave, const QString& valor);
    void pintarFoto();
    QCoro::Task<> fecha(QString clave);
    QCoro::Task<> elegirFoto();
    QCoro::Task<> enviar();

    QPointer<Api> api_;
    qint64 servicio_;
    Json tipo_;
    QHash<QString, QString> fechas_;
    QHash<QString, QWidget*> textos_;
    QHash<QString, QWidget*> filasFecha_;
    std::optional<Adjunto> foto_;
    QList<QLabel*> vistasFoto_;
    QList<QPushButton*> botonesFoto_;
};
