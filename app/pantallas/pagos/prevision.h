#pragma once
// "Previsión de cobros": what is expected to come in and what is at risk, as the server adds it up:
// four headline figures, the collections at risk, the coming months with each instalment, the
// projects charged at delivery and the open budgets. Every row opens its service in team view.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "pantallas/pagos/lista_libro.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// An amount of the forecast: anything but a number counts as 0.
QString eurosPrevision(const Json& valor);
QList<CifraLibro> cifrasPrevision(const Json& resumen);
// The line under a month's title: "Seguro 120 €" and the parts above 0.
QString lineaMesPrevision(const Json& mes);

class PrevisionPagina : public Pagina {
    Q_OBJECT
public:
    explicit PrevisionPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    // Opens the service page of a `servicio_id` that is a JSON integer; anything else does nothing.
    QCoro::Task<> abrir(Json servicioId);

private:
    QWidget* construir(const Json& datos);
    QWidget* riesgo(const Json& r, int n);
    QWidget* fila(const QString& nombre, const QString& icono, const QColor& color, const QString& titulo, const QString& subtitulo,
                  const QString& final, bool negrita, const Json& servicioId);

    QPointer<Api> api_;
    QPointer<Cargador> cargador_;
};
