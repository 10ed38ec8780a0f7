#pragma once
// The team's overview of every website the agency looks after: the clients' sites with a domain and
// the agency's own, each with its state, what is wrong and when it was last checked.
//
// Opened by name: crearPagina("WebsPagina", api).

#include <QPointer>
#include <QString>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The subtitle of a client's site: who and its state (since when), each check that is not "ok", and
// the last review; lines in the current language.
QStringList lineasWebCliente(const Json& web);
// The same for an own site: its text, its certificate and the last review.
QStringList lineasWebPropia(const Json& web);

class WebsPagina : public Pagina {
    Q_OBJECT
public:
    explicit WebsPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* fila(const Json& web, bool propia, int indice);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
