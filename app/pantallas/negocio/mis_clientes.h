#pragma once
// "Mis clientes": the people who booked, ordered or wrote through the business's website, searched
// and exported; each opens its card with its history, a private note and the erasure of its data.
// An employee of the business sees both, but neither exports nor erases.

#include <QPointer>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class QLineEdit;
class QVBoxLayout;

// The avatar's letter: the first of the trimmed name in upper case, "?" for a blank name.
QString letraCliente(const QString& nombre);
// The line under a person's name, in the current language.
QString resumenCliente(const Json& persona);
// A typed phone with only its digits and "+".
QString telefonoCliente(const QString& telefono);
// The WhatsApp number: the phone's digits without its first "+", "34" in front of nine digits.
QString numeroWhatsappCliente(const QString& telefono);

class MisClientesPagina : public Pagina {
    Q_OBJECT
public:
    MisClientesPagina(Api* api, bool empleado, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QString busqueda() const { return buscar_; }

private:
    void cargar();
    void buscar();
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& persona);
    QCoro::Task<> exportar();
    QCoro::Task<> abrir(QString id);

    QPointer<Api> api_;
    bool empleado_ = false;
    QString buscar_;
    QLineEdit* campo_ = nullptr;
    QVBoxLayout* zona_ = nullptr;
    QPointer<Cargador> cargador_;
};

class MiClientePagina : public Pagina {
    Q_OBJECT
public:
    MiClientePagina(Api* api, QString id, bool empleado, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* contactar(const Json& persona);
    QWidget* historial(const Json& persona);
    QCoro::Task<> nota(QString actual);
    QCoro::Task<> borrar();

    QPointer<Api> api_;
    QString id_;
    bool empleado_ = false;
    Cargador* cargador_ = nullptr;
};
