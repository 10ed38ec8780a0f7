#pragma once
// What clients think: the first-time-right figures of finished requests and the satisfaction
// survey (its score, counts and this year's answers).

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QVBoxLayout;

// The colour of a survey score: green from 9, amber for 7 and 8, red up to 6, grey without one.
QColor colorNota(const Json& nota);
// The line under an answer's client: quarter, "sin responder", «comment».
QString lineaRespuesta(const Json& respuesta);
// The line under a verdict: client, who handled it, reopened times, «note».
QString lineaVeredicto(const Json& veredicto);

class EncuestasPagina : public Pagina {
    Q_OBJECT
public:
    explicit EncuestasPagina(Api* api, QWidget* padre = nullptr);

private:
    QWidget* construir(const Json& r);
    void valoraciones(QVBoxLayout* col, const Json& p);
    void encuesta(QVBoxLayout* col, const Json& r);
    QCoro::Task<> abrir(QString nombre, Json args);

    QPointer<Api> api_;
};
