#pragma once
// The instalments editor of one service: split what is left into instalments (the server computes
// and saves them), set the future instalments by hand, or request one at once. Back closes it with
// whether the server accepted any change during the visit, so that the plan card reloads.

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QPushButton;
class QVBoxLayout;

// One editable row of the manual section.
struct FilaPlazo {
    QDate fecha;
    QString importe;
    QString concepto;

    // From a future instalment: its day (today when unreadable), its amount with two decimals and a
    // point ("150.00"; empty when missing or 0) and its concept.
    static FilaPlazo de(const Json& linea, QDate hoy);
};

namespace plazos {

// Year-month-day with two-digit month and day, the year as it is: what the server reads.
QString fechaServidor(QDate d);
// Day/month/year, as the screen shows it.
QString fechaPantalla(QDate d);
// Whether an instalment can still be edited here: only the state "futuro" exactly.
bool futuro(const Json& linea);
// The number of instalments typed, or none unless it is a whole number from 1 to 36.
std::optional<int> cuantos(const QString& texto);

// The body list of a manual save: rows with a blank amount are left out; an amount that does not read
// refuses the save (none).
std::optional<Json> lista(const QList<FilaPlazo>& filas);

} // namespace plazos

class PlazosPagina : public Pagina {
    Q_OBJECT
public:
    PlazosPagina(Api* api, qint64 servicio, Json plan, QWidget* padre = nullptr);

    const Json& plan() const { return plan_; }
    const QList<FilaPlazo>& filas() const { return filas_; }
    bool cambiado() const { return cambiado_; }
    QDate desde() const { return desde_; }

    // The first and last day the date picker offers.
    static QDate primerDia();
    static QDate ultimoDia();

    QCoro::Task<> repartir();
    QCoro::Task<> guardar();
    QCoro::Task<> pedir(Json linea);
    void otraFila();
    void quitarFila(int i);
    QCoro::Task<> elegirDesde();
    QCoro::Task<> elegirFecha(int fila);

    void alVolver() override;

private:
    void pintar();
    QWidget* proximos();
    QWidget* reparto();
    QWidget* fila(int i);
    void numerarFilas();
    void ponerTextoFecha(int i);
    // Runs a write through `intentar` and takes the plan of its answer.
    QCoro::Task<> escribir(QCoro::Task<Json> envio, QString hecho);
    // Takes the answer's plan when there is one.
    void tomar(const Json& respuesta);
    bool hayFuturos() const;

    QPointer<Api> api_;
    qint64 servicio_ = 0;
    Json plan_;
    QList<FilaPlazo> filas_;
    QDate desde_;
    int cada_ = 1;
    QString cuantos_ = QStringLiteral("3");
    bool cambiado_ = false;
    QWidget* cuerpo_ = nullptr;
    // The rows' cards, in the order of `filas_`; a change of one row changes its card in place.
    QVBoxLayout* cajaFilas_ = nullptr;
    QList<QPointer<QWidget>> tarjetasFilas_;
    QPointer<QPushButton> botonDesde_;
};
