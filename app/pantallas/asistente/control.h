#pragma once
// The boss's operations console: the scheduled processes and tasks by group, switched on and off
// and moved to another hour, with the WhatsApp number of the leads and the server's health above.

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <exception>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Lista;
class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class Texto;

class ControlPagina : public Pagina {
    Q_OBJECT
public:
    explicit ControlPagina(Api* api, QWidget* padre = nullptr);

    const std::optional<Json>& respuesta() const { return respuesta_; }
    bool cargando() const { return cargando_; }
    QCoro::Task<> cargar();
    // A change of one row through `intentar`; the updated row is put in place without a reload.
    QCoro::Task<> cambiar(Json fila, Json cambio);
    QCoro::Task<> alternar(Json fila, bool nuevo);
    QCoro::Task<> hora(Json fila);
    QCoro::Task<> elegirModo(QString modo);
    QCoro::Task<> atenderNuevos(bool atender);

private:
    void pintar();
    void pintarGrupos();
    QWidget* grupo(const Json& g, const QList<Json>& filas);
    QWidget* fila(const Json& f);
    QWidget* tarjetaWhatsapp(const Json& w);
    QWidget* tarjetaServidor(const Json& s);
    QWidget* desplegable(const QString& clave, const QString& icono, const QColor& color, const QString& titulo,
                         const QString& subtitulo, const QList<QWidget*>& dentro, bool subtituloRojo = false);
    void ponerRespuesta(Json r);
    void ponerWhatsapp(const Json& respuesta);

    QPointer<Api> api_;
    std::optional<Json> respuesta_;
    std::exception_ptr fallo_;
    bool cargando_ = false;
    QHash<QString, QString> textos_; // each row's folded search text, once per answer
    QHash<QString, bool> abiertos_;  // open state of the expandable cards
    QString busqueda_;
    bool soloApagado_ = false;

    QStackedWidget* pila_ = nullptr;
    Texto* fallo_texto_ = nullptr;
    Lista* lista_ = nullptr;
    QVBoxLayout* tarjetas_ = nullptr;
    Texto* resumen_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    QCheckBox* solo_ = nullptr;
    QVBoxLayout* grupos_ = nullptr;
};
