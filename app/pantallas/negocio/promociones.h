#pragma once
// "Promociones": an offer written once with the days it lasts, published by the server on the
// outlets ticked and taken down when it ends; the list stops a running or scheduled one.

#include <QDate>
#include <QPointer>
#include <QSet>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "dd/MM" of a date; of a text that does not read as a date, empty.
QString etiquetaDia(QDate dia);
QString etiquetaDia(const std::optional<QString>& fecha);
// "yyyy-MM-dd".
QString fechaIso(QDate dia);
// The label of a promotion's state (our text) and whether it can be stopped.
QString estadoPromocion(const QString& estado);
bool promocionParable(const QString& estado);

class Lista;
// One tick box per outlet of `canales`, in its order, named `prefijo` and the key, all ticked; `elegidos`
// (owned by `dueno`) follows them.
void cajasCanales(Lista* lista, const Json& canales, const QString& prefijo, QStringList* elegidos, QObject* dueno);
// The ticked outlet keys in the map's order.
Json canalesElegidos(const Json& canales, const QStringList& elegidos);

// The answer's `message`, or "Hecho.".
void avisarHecho(const QWidget* contexto, const Json& respuesta);

class PromocionesPagina : public Pagina {
    Q_OBJECT
public:
    explicit PromocionesPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& promocion);
    QCoro::Task<> parar(QString id);
    QCoro::Task<> nueva(Json canales);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};

class NuevaPromocionPagina : public Pagina {
    Q_OBJECT
public:
    NuevaPromocionPagina(Api* api, Json canales, QWidget* padre = nullptr);

    QDate desde() const { return desde_; }
    QDate hasta() const { return hasta_; }

private:
    QCoro::Task<> elegirFechas();
    QCoro::Task<> lanzar();
    void pintarFechas();

    QPointer<Api> api_;
    Json canales_;
    QLineEdit* titulo_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    QLineEdit* condiciones_ = nullptr;
    QPushButton* fechas_ = nullptr;
    QDate desde_;
    QDate hasta_;
    QStringList elegidos_;
};
