#pragma once
// The home-delivery settings of a business: whether it delivers, its zones (a postcode and its charge
// each), a minimum order, free delivery from an amount, and the delivery time. Sent all at once; a
// successful save closes the page with true.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class FilaInterruptor;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class DomicilioPagina : public Pagina {
    Q_OBJECT
public:
    DomicilioPagina(Api* api, Json domicilio, QWidget* padre = nullptr);

    // The body as it would be sent now.
    Json cuerpo() const;
    int zonas() const { return static_cast<int>(filas_.size()); }
    bool guardando() const { return guardando_; }

    // Adds an empty zone row at the end.
    void _otraZona();
    QCoro::Task<> _guardar();

private:
    void anadirZona(const QString& cp, const QString& precio);
    void quitarZona(QWidget* fila);
    void renumerar();

    QPointer<Api> api_;
    bool activo_ = false;
    bool guardando_ = false;
    FilaInterruptor* interruptor_ = nullptr;
    QVBoxLayout* zonasCapa_ = nullptr;
    struct FilaZona {
        QWidget* fila;
        QLineEdit* cp;
        QLineEdit* precio;
    };
    QList<FilaZona> filas_;
    QLineEdit* minimo_ = nullptr;
    QLineEdit* gratis_ = nullptr;
    QLineEdit* tiempo_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
