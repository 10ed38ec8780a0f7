#pragma once
// "Para tu gestoría": the agency's invoices of a quarter or a year for the client's accountant,
// downloaded as one ZIP, sent to the accountant's saved address, or sent by themselves each quarter;
// and what has been sent.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class BotonEspera;
class Cargador;
class FilaInterruptor;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

// The period chosen when the page opens: the second of two or more (the first is usually the one
// still running), the only one, or none.
std::optional<QString> periodoInicial(const Json& periodos);
// A period's label in the drop-down: its name, and " · N doc." when the server counts documents.
QString etiquetaPeriodo(const Json& periodo);
// The name of the period with this key, or the key itself when it has none.
QString nombrePeriodo(const Json& periodos, const QString& clave);
// The accountant's address saved on the server, when there is one.
std::optional<QString> correoGuardado(const Json& datos);

// The page's body. What is typed and chosen stays while the same load is refreshed; only what was
// sent and the saved address follow a new answer.
class VistaGestoria : public QWidget {
    Q_OBJECT
public:
    using Recarga = std::function<void()>;
    VistaGestoria(Api* api, const Json& datos, Recarga recargarPagina, QWidget* padre = nullptr);

    void actualizar(const Json& datos);
    const std::optional<QString>& periodo() const { return periodo_; }
    const std::optional<QString>& guardado() const { return guardado_; }

    QCoro::Task<> descargar();
    QCoro::Task<> enviar();
    QCoro::Task<> guardar();

private:
    void elegirPeriodo(int indice);
    void pintarBotones();
    void pintarEnvios(const Json& envios);

    QPointer<Api> api_;
    Recarga recargarPagina_;
    Json periodos_ = Json::array();
    std::optional<QString> periodo_;
    std::optional<QString> guardado_;
    bool automatico_ = false;
    QComboBox* selector_ = nullptr;
    BotonEspera* descargar_ = nullptr;
    BotonEspera* enviar_ = nullptr;
    QLineEdit* correo_ = nullptr;
    FilaInterruptor* auto_ = nullptr;
    QWidget* envios_ = nullptr;
};

class GestoriaPagina : public Pagina {
    Q_OBJECT
public:
    explicit GestoriaPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const;
    VistaGestoria* vista() const { return vista_.data(); }
    // How many times the page started afresh.
    int recargas() const { return recargas_; }
    // A new loader: the page loads again and its body starts from the new answer.
    void recargar();

private:
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    QPointer<VistaGestoria> vista_;
    int recargas_ = 0;
};
