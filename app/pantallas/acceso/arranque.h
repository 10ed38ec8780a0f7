#pragma once
// The first page of every account shown: decides between the log-in page ("EntrarPagina") and the
// shell ("Armazon"), fetching the signed-in user on the way. While it decides: the logo and a
// spinner; when it cannot decide: the failure, "Reintentar" and "Tu sesión sigue abierta.".

#include <QPointer>
#include <exception>

#include "widgets/pagina.h"

class Api;
class QPushButton;
class QStackedWidget;
class Texto;

class Arranque : public Pagina {
    Q_OBJECT
public:
    explicit Arranque(Api* api, QWidget* padre = nullptr);

    QCoro::Task<> decidir();
    bool conError() const { return static_cast<bool>(error_); }

private:
    void pintar();

    QPointer<Api> api_;
    std::exception_ptr error_;
    QStackedWidget* estado_ = nullptr;
    QWidget* rueda_ = nullptr;
    QWidget* fallo_ = nullptr;
    Texto* textoFallo_ = nullptr;
};
