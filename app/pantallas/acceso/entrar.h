#pragma once
// The door into the client: log-in (with the second step when the account has it) and sign-up.
// Both end, on success, with the shell for the user the server returned.

#include <QCoroTask>
#include <QPointer>

#include "widgets/pagina.h"

class Api;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class Texto;

class EntrarPagina : public Pagina {
    Q_OBJECT
public:
    explicit EntrarPagina(Api* api, QWidget* padre = nullptr);

    QCoro::Task<> entrar();
    bool ocupada() const { return ocupada_; }
    bool conCodigo() const { return conCodigo_; }

private:
    void mostrarCodigo();
    void ponerOcupada(bool si);
    void demo(const QString& conjunto);

    QPointer<Api> api_;
    QLineEdit* email_ = nullptr;
    QLineEdit* clave_ = nullptr;
    QLineEdit* codigo_ = nullptr;
    QWidget* bloqueCodigo_ = nullptr;
    QPushButton* entrar_ = nullptr;
    bool ocupada_ = false;
    bool conCodigo_ = false; // once shown, it stays for the life of the page
};

class RegistroCuentaPagina : public Pagina {
    Q_OBJECT
public:
    explicit RegistroCuentaPagina(Api* api, QWidget* padre = nullptr);

    QCoro::Task<> crear();
    bool ocupada() const { return ocupada_; }

private:
    void ponerOcupada(bool si);

    QPointer<Api> api_;
    QList<QPair<const char*, QLineEdit*>> campos_; // JSON key → field, in the order shown
    QCheckBox* condiciones_ = nullptr;
    QPushButton* crear_ = nullptr;
    bool ocupada_ = false;
};
