#pragma once
// What one employee of a business account may see: everything an employee may see, or only the
// modules the account holder ticks. Closes with true after a save, so the account page reloads.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QCheckBox;
class Texto;

class PermisosEmpleadoPagina : public Pagina {
    Q_OBJECT
public:
    // `persona`: the person map (`id`, `nombre`, `permisos`); `modulos`: maps of `clave` and `texto`.
    PermisosEmpleadoPagina(Api* api, Json persona, Json modulos, QWidget* padre = nullptr);

    QCoro::Task<> guardar();
    bool todo() const { return todo_; }
    const QStringList& elegidos() const { return elegidos_; }

private:
    void pintar();

    QPointer<Api> api_;
    Json persona_;
    bool todo_ = true;
    QStringList elegidos_; // in the order they were ticked; keys the list does not offer stay
    QList<QCheckBox*> casillas_;
    Texto* explicacion_ = nullptr;
};
