#pragma once
// The agency's own outbound e-mail campaigns: how far each has got, its bounces against the limit,
// and pausing or resuming it. The sending itself happens on the server.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QRgb>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QPushButton;
class QVBoxLayout;

namespace campanas {

// A rate or the limit as a percentage: one decimal unless whole, the language's decimal sign, "%" joined to the number;
// "—" when it is not a number.
QString pct(const Json& valor);
// The bounce limit of the answer, 8 when absent.
double limite(const Json& datos);
// `enviados` over `total`, within 0..1; 0 without a positive total.
double progreso(const Json& m);
// The chip's tint of a state.
QRgb colorEstado(const QString& estado);
// Red once the bounce rate is strictly above the limit; the default colour otherwise.
std::optional<QRgb> colorRebotes(const Json& campana, double limite);

// What takes the action's place on a card.
enum class Accion { Ninguna, Pausar, Reanudar, SinAutorizar };
Accion accionDe(const Json& campana);

// GET of the campaigns.
QCoro::Task<Json> pedirCampanas(QPointer<Api> api);

// The resume question's text, with the bounce sentence only when there are bounces.
QString preguntaReanudar(const Json& campana, double limite);

// A section whose header opens and closes it; closed at first.
class Plegable : public QFrame {
    Q_OBJECT
public:
    explicit Plegable(const QString& titulo, QWidget* padre = nullptr);
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    bool abierta() const;
    void abrir(bool si);

private:
    QPushButton* cabecera_ = nullptr;
    bool abierta_ = false;
    QWidget* contenido_ = nullptr;
    QVBoxLayout* cuerpo_ = nullptr;
};

} // namespace campanas

class CampanasPagina : public Pagina {
    Q_OBJECT
public:
    // `usuario` is the signed-in user's map; the page only needs the session.
    CampanasPagina(Api* api, Json usuario, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& campana, double limite);
    QWidget* sectores(const Json& campana);
    QCoro::Task<> accion(Json campana, QString que, double limite);
    QCoro::Task<> abrirBandeja();

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
