#pragma once
// The boss's queue of outgoing work waiting for a decision: messages, videos, campaigns, client posts.

#include <QCoroTask>

#include "pantallas/admin/piezas_admin.h"

namespace aprobaciones {

// How a decision's button reads and whether it is filled; a name outside the table reads as itself,
// outlined.
struct Decision {
    QString etiqueta;
    bool relleno = false;
};
Decision _decision(const QString& nombre, bool editable);

// The question asked before a decision that is not a review.
QString _pregunta(const QString& grupo, const QString& decision, const Json& item);

} // namespace aprobaciones

class AprobacionesPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit AprobacionesPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> _hacer(QString grupo, Json item, QString decision);
};
