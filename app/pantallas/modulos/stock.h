#pragma once
// A business's simple stock: products with their quantity and unit, quick one-unit moves, a sheet of
// larger moves and changes, and each product's movements. A quantity moves only through movements.

#include <QPointer>
#include <functional>

#include "json.h"
#include "pantallas/modulos/piezas_modulos.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;

namespace modulos {

// A product line's subtitle: "2,5 kg", and " · queda poco" when the server says it runs low.
QString subtituloProducto(const Json& producto);
// A movement's title: "+2 ud" or "-3 ud", in the unit of the product that opened the page.
QString tituloMovimiento(const Json& movimiento, const QString& unidad);

class DialogoProducto : public DialogoModulos {
    Q_OBJECT
public:
    DialogoProducto(QWidget* contexto, const std::optional<Json>& producto);
    QLineEdit* nombre() const { return nombre_; }
    QLineEdit* unidad() const { return unidad_; }
    QLineEdit* cantidad() const { return cantidad_; } // null for an existing product
    QLineEdit* minimo() const { return minimo_; }

private:
    QLineEdit* nombre_ = nullptr;
    QLineEdit* unidad_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLineEdit* minimo_ = nullptr;
};

// The movements of one product. (Spelt without the leading underscore, reserved before a capital.)
class HistorialStock : public Pagina {
    Q_OBJECT
public:
    HistorialStock(Api* api, Json producto, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    Json producto_;
    Cargador* cargador_ = nullptr;
};

} // namespace modulos

class StockPagina : public Pagina {
    Q_OBJECT
public:
    explicit StockPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    void recargar();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjetaProducto(const Json& producto);
    void colocarBoton();

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    QPushButton* nuevo_ = nullptr;
};
