#pragma once
// What each client still has to provide, what the agency owes them and what is done by itself: the
// team asks one client or all of them, calls one who cannot be asked yet, lets the server fill in
// what it can and accepts or discards the billing data found on the clients' webs.
//
// Opened by name: crearPagina("FaltaPagina", api).

#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QFrame;

// The address "Llamar" opens: the phone's digits and "+" only; empty when nothing is left to dial.
QString enlaceLlamar(const QString& telefono);
// A count the server may leave out, as it is printed: 0 when missing or unreadable.
QString cuentaFalta(const Json& entrada, std::string_view clave);

class FaltaPagina : public Pagina {
    Q_OBJECT
public:
    explicit FaltaPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    // The reload counter: each raise gives a new loader that fetches the list afresh.
    int vez() const { return vez_; }

private:
    void nuevoCargador();
    void recargar();
    QWidget* construir(const Json& d);
    QWidget* cabecera(const Json& d);
    QWidget* _propuestas(const Json& d);
    QFrame* tarjetaPropuesta(const Json& p);
    QFrame* tarjetaCliente(const Json& c, bool facturacion);
    QWidget* filaServicio(const Json& s);
    QWidget* accionesCliente(const Json& c, bool facturacion);

    QCoro::Task<> _propuesta(std::optional<Json> propuesta, bool aceptar);
    QCoro::Task<> _pedir(Json cliente);
    QCoro::Task<> _pedirATodos(int cuantos);
    QCoro::Task<> _autocompletar();
    QCoro::Task<> _ir(Pagina* pagina);
    QCoro::Task<> escribir(QCoro::Task<Json> envio, QString porDefecto);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    int vez_ = 0;
};
