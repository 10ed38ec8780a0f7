#pragma once
// The cards of the service summary: phases, project, checklist, testimonial and portfolio decision,
// and the decisions about the record that the summary makes (pure, tested without widgets).

#include <QCoroTask>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "json.h"

class Api;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QVBoxLayout;

namespace resumen {

// The summary's items, in order, by name: "tarjeta", "previsto", "ficha-cliente", "presupuesto",
// "preparar-presupuesto", "pendiente-<id>", "listo", "plantilla", "fases", "proyecto", "codigo",
// "historial", "portfolio", "modelo", "opinar", "pack", "cambiar-plan".
QStringList items(const Json& servicio, bool equipo, bool compras);
// The day and month of a date ("05/03"); empty when it does not read.
QString diaCorto(const std::optional<QString>& fecha);
// The code card's subtitle.
QString subtituloCodigo(const Json& codigo, bool equipo);

// A phase is finished when its state is completed, approved or done.
bool faseHecha(const Json& fase);
// finished × 100 ÷ total, rounded halves away from zero; 0 for none.
int progresoFases(const Json& fases);
// A project service's subtitle: state, price per period, and for the team an inactive charge.
QString subtituloServicioProyecto(const Json& servicio, bool equipo);

// The portfolio body: `cliente_url` always present, null unless "cliente" is chosen.
Json cuerpoPortfolio(bool visible, const QString& venta, const QString& url);

} // namespace resumen

using RecargarResumen = std::function<QCoro::Task<>()>;

// The phases and their progress; the team changes a phase's state from it.
class Fases : public QFrame {
    Q_OBJECT
public:
    using Cambiar = std::function<QCoro::Task<>(qint64 orden, QString estado)>;
    Fases(Json fases, bool equipo, Cambiar cambiar, QWidget* padre = nullptr);

private:
    QCoro::Task<> elegir(Json fase);
    Cambiar cambiar_;
};

// The project as a showcase, its services and its payments.
class Proyecto : public QFrame {
    Q_OBJECT
public:
    Proyecto(Json proyecto, Api* api, qint64 servicio, bool equipo, QWidget* padre = nullptr);

private:
    QWidget* ficha(const Json& p);
    QWidget* servicios(const Json& lista);
    QWidget* pagos(const Json& p);
    QCoro::Task<> cargarImagen(QString url);
    QPointer<Api> api_;
    qint64 servicio_;
    bool equipo_;
    QLabel* imagen_ = nullptr;
};

// "Para tenerlo todo listo": what the agency needs, ticked off, and the pending set-up steps.
class Listo : public QFrame {
    Q_OBJECT
public:
    Listo(Api* api, qint64 servicio, Json necesitamos, Json equipamiento, bool equipo, RecargarResumen recargar,
          QWidget* padre = nullptr);

    bool marcado(const QString& clave) const { return hecho_.value(clave); }

private:
    void marcar(QString clave, bool valor);
    QCoro::Task<> enviar(QString clave, bool valor);
    QCoro::Task<> equiparAhora();
    void pintar();

    QPointer<Api> api_;
    qint64 servicio_;
    bool equipo_;
    RecargarResumen recargar_;
    QStringList orden_;
    QHash<QString, bool> hecho_;
    // Every box with its item's key: two items may share a key, and both boxes follow its flag.
    QList<QPair<QString, QCheckBox*>> cajas_;
    QLabel* cabecera_ = nullptr;
    QProgressBar* barra_ = nullptr;
};

// A collapsible card: the header toggles the body.
class Plegable : public QFrame {
    Q_OBJECT
public:
    Plegable(const QString& icono, const QString& titulo, QWidget* padre = nullptr);
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    QLabel* subtitulo() const { return subtitulo_; }
    bool abierto() const;
    void abrir(bool si);

private:
    QWidget* contenido_ = nullptr;
    QVBoxLayout* cuerpo_ = nullptr;
    QLabel* subtitulo_ = nullptr;
};

// The client's testimonial: stars, text, name, business and the permission to publish it.
class Opinar : public Plegable {
    Q_OBJECT
public:
    Opinar(Api* api, qint64 servicio, RecargarResumen recargar, QWidget* padre = nullptr);
    int puntuacion() const { return puntuacion_; }

private:
    void ponerPuntuacion(int n);
    QCoro::Task<> enviar();
    QPointer<Api> api_;
    qint64 servicio_;
    RecargarResumen recargar_;
    int puntuacion_ = 5;
    QList<QAbstractButton*> estrellas_;
    QPlainTextEdit* texto_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* empresa_ = nullptr;
    QCheckBox* permiso_ = nullptr;
};

// Whether the finished project shows in the agency's portfolio, and who may sell similar ones.
class DecidirPortfolio : public Plegable {
    Q_OBJECT
public:
    DecidirPortfolio(Api* api, Json portfolio, RecargarResumen recargar, QWidget* padre = nullptr);

private:
    void pintarSubtitulo();
    QCoro::Task<> guardar();
    QPointer<Api> api_;
    QString slug_;
    RecargarResumen recargar_;
    bool visible_ = false;
    QString venta_;
    QLineEdit* url_ = nullptr;
    QWidget* filaUrl_ = nullptr;
};
