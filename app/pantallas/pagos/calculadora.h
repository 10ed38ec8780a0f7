#pragma once
// The price calculator: what the client needs, how big, which extras; an approximate total split
// into one-off, monthly and yearly amounts; and a free quote request that becomes a request thread,
// which takes the calculator's place.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLabel;
class QVBoxLayout;

// "1.200 € una vez + 30 € al mes + 25 € al año" from the items' prices by period, added in whole
// cents; the parts whose sum is 0 are left out, and nothing is empty.
QString totalCalculadora(const QList<Json>& elegidos);

class CalculadoraPagina : public Pagina {
    Q_OBJECT
public:
    explicit CalculadoraPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    // The size first, then the extras in the order they were ticked.
    QList<Json> elegidos() const;
    const std::optional<Json>& opcion() const { return opcion_; }

    void elegirOpcion(const Json& opcion);
    void elegirTalla(const Json& talla);
    void marcarExtra(const Json& extra, bool marcado);
    QCoro::Task<> pedir();

private:
    QWidget* construir(const Json& datos);
    void pintarResto();
    QWidget* tarjetaTalla(const Json& talla, int i);
    QWidget* filaExtra(const Json& extra, int i);
    void actualizar();

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    std::optional<Json> opcion_;
    std::optional<Json> talla_;
    QList<Json> extras_;
    QString detalle_;
    QPointer<QWidget> resto_;
    QPointer<QVBoxLayout> columna_;
};
