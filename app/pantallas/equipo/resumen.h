#pragma once
// The agency's summary: today's alerts, the business and work figures, the month's costs of the AI
// and build services, and the income of the last months as bars.

#include <QCoroTask>
#include <QPointer>
#include <QRectF>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;

// The mean time to the first answer: "45 min", "1,5 h", the server's hours, or "—".
QString duracionRespuesta(const Json& operacion);
// The footnote of the open requests: who needs a person and what is done but left open.
QString notaPeticiones(const Json& operacion);
// Dollars with two decimals ("12,35 $"), or "—".
QString dolares(std::optional<double> valor);

// What an alert's link opens: a request wins over a service; anything else opens nothing.
struct DestinoAlerta {
    enum class Tipo { Nada, Peticion, Servicio } tipo = Tipo::Nada;
    qint64 id = 0;
};
DestinoAlerta destinoAlerta(const QString& enlace);

// The income of the last months: one bar per month, the last one fully opaque.
class BarrasIngresos : public QWidget {
    Q_OBJECT
public:
    explicit BarrasIngresos(const Json& meses, QWidget* padre = nullptr);
    // The bar's share of its space for an amount against the scale (0.04 to 1).
    static double altura(double importe, double escala);
    static double escala(const Json& meses);
    QSize sizeHint() const override { return {320, height()}; }
    // Where the bars stand: under the amounts' rows, over the months' row.
    QRectF zonaBarras() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void nombrar();
    // As tall as its amounts' rows, its bars and its months' row at the text size of the moment.
    void medir();
    Json meses_;
};

class ResumenPagina : public Pagina {
    Q_OBJECT
public:
    explicit ResumenPagina(Api* api, QWidget* padre = nullptr);
    QCoro::Task<> abrirAlerta(QString enlace);

private:
    QWidget* construir(const Json& r);
    QPointer<Api> api_;
};
