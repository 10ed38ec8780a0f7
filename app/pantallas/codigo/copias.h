#pragma once
// The automatic backups of a database piece: how often, how long they are kept, and the backups
// made so far with a download for the finished ones.
//
// Registered as "CopiasPagina" with `proyectoId` and `recurso`.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace codigo {
// The line under a backup's date: its error and, for a finished one, until when it is kept.
QString detalleCopia(const Json& copia);
} // namespace codigo

class CopiasPagina : public Pagina {
    Q_OBJECT
public:
    CopiasPagina(Api* api, qint64 proyectoId, Json recurso, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    // Saves a frequency and a number of days, then reads the page again.
    QCoro::Task<> guardar(QString cada, qint64 dias);

private:
    QWidget* construirPagina(const Json& datos);

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    Cargador* cargador_ = nullptr;
};
