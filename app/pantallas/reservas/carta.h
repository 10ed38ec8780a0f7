#pragma once
// "Mi carta": the menu or price list shown on the business's website and QR page, edited locally and
// saved whole. A price is the server's number, or the text as typed for an item changed here.

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonFlotante;
class QPushButton;
class QVBoxLayout;

namespace reservas {
// The price as the row shows it: none when absent, else the number it reads as (0 when it does not).
std::optional<double> precioCarta(const Json& producto);
// The editor's price text: a number with two decimals and the language's decimal sign, a text as it is.
QString textoPrecioCarta(const Json& producto);
// The distinct non-empty sections in the order first met.
QStringList seccionesCarta(const Json& productos);
}

class CartaPagina : public Pagina {
    Q_OBJECT
public:
    // `cuenta`: null for the own account, else the account id as the caller got it.
    CartaPagina(Api* api, Json cuenta, QWidget* padre = nullptr);
    bool cambiada() const { return cambiado_; }
    const std::optional<Json>& productos() const { return productos_; }

private:
    QCoro::Task<> cargar();
    void pintar();
    void marcarCambio();
    QCoro::Task<> editar(std::optional<int> posicion);
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    Json cuenta_;
    Json ultima_ = Json::object();
    std::optional<Json> productos_;
    bool cambiado_ = false;
    QVBoxLayout* capas_ = nullptr;
    QPointer<QWidget> vista_;
    QPushButton* guardarArriba_ = nullptr;
    BotonFlotante* anadir_ = nullptr;
};
