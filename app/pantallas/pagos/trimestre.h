#pragma once
// "Trimestre para la gestoría": a quarter's bases and VAT of income and expenses, their difference,
// what is missing before sending it, and the ZIP the server builds, shared or opened.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "pantallas/pagos/lista_libro.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QVBoxLayout;

// The tiles of the three sections ("Ingresos", "Gastos", "Diferencia"), two each, in order.
QList<CifraLibro> cifrasTrimestre(const Json& totales);
// The lines of "Antes de mandarlo"; empty when nothing is missing.
QStringList avisosTrimestre(const Json& totales);
// The message that goes with the shared ZIP.
QString mensajeTrimestre(const Json& datos);

class TrimestrePagina : public Pagina {
    Q_OBJECT
public:
    explicit TrimestrePagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    const QString& consulta() const { return consulta_; }
    // Another quarter ("2025-1"): a fresh loader for its query.
    void elegir(const QString& valor);
    // Fetches the ZIP and shares it, or opens it.
    QCoro::Task<> zip(Json datos, bool compartir);

private:
    void ponerCargador();
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    QString consulta_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
};
