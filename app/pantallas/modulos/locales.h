#pragma once
// A business's premises: the main one, which stays as it is, and the others, which can be changed and
// removed; what a removed premises had stays stored on the server.

#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

namespace modulos {
// A premises' subtitle: its address and phone, those not empty, joined by " · ".
QString subtituloLocal(const Json& local);
} // namespace modulos

class LocalesPagina : public Pagina {
    Q_OBJECT
public:
    explicit LocalesPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    void recargar();

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjetaLocal(const Json& local);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};
