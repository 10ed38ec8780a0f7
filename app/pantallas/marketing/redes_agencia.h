#pragma once
// "Redes de Korvela": the boss's dashboard of the agency's own social profiles. "Actualizar" flips
// the fresh flag, and each flip loads again from scratch, with and without a new measurement in turn.

#include <QPointer>
#include <QWidget>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace redesagencia {
// The figure text of this page: from 10 000 on, thousands with one decimal and " mil"; below, the
// number with the language's thousands separator.
QString numero(double valor);
// The profile shown: the stored index kept within the list.
int perfilMostrado(int indice, int perfiles);
// Whether a network's follower series gets a chart.
bool conGrafica(const Json& red);
} // namespace redesagencia

class RedesPagina : public Pagina {
    Q_OBJECT
public:
    explicit RedesPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    bool fresco() const { return fresco_; }
    int indice() const { return indice_; }

private:
    void nuevoCargador();
    QWidget* construir(const Json& d);
    void pintar();
    QWidget* vista(const Json& d);
    QWidget* seccionPerfil(const Json& perfil);

    QPointer<Api> api_;
    bool fresco_ = false;
    int indice_ = 0;
    Cargador* cargador_ = nullptr;
    Json ultimo_;
    QPointer<QWidget> cuerpo_;
};
