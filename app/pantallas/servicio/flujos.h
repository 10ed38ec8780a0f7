#pragma once
// The automation flows of the status page: what a flow's state shows, and the form of a new flow.

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Desplegable;
class QLineEdit;

struct EstadoFlujo {
    const char* etiqueta; // Spanish
    const char* icono;
    QRgb color;
    QString mensaje; // the last failure's message, after "Ha fallado"
};
EstadoFlujo estadoFlujo(const Json& flujo);
// The card's second line: apps, state, last run and runs, joined by " · ", in the current language.
QString lineaFlujo(const Json& flujo);
// The flows the plan includes (its integer part; 0 when missing), and whether one more may be added.
qint64 maximoFlujos(const Json& flujos);
bool puedeAnadirFlujo(const Json& flujos, bool puede);

struct IntervaloFlujo {
    int minutos;
    const char* etiqueta; // Spanish
};
const QList<IntervaloFlujo>& intervalosFlujo();

// Closes with the new flow's map once saved; with null when left.
class NuevoFlujoPagina : public Pagina {
    Q_OBJECT
public:
    NuevoFlujoPagina(Api* api, qint64 servicio, QWidget* padre = nullptr);

private:
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    qint64 servicio_;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* apps_ = nullptr;
    Desplegable* cada_ = nullptr;
    int minutos_ = 1440;
};
