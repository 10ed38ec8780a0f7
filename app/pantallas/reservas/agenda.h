#pragma once
// "Servicios y horario": the booking settings record edited here and saved whole with one write.
// Closes with true after a save, so the bookings page reloads.

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class FilaInterruptor;
class QLineEdit;
class QVBoxLayout;

namespace reservas {

// A new id: the prefix and `cuenta` + 1 when no loaded id takes it, else the next number that is free.
QString idLibre(const QString& prefijo, int cuenta, const QStringList& ocupados);
// The ranges of one day: by its key, else by the key read as a whole number (a key of a map, or a
// position of a list). An empty list when none.
Json rangosDelDia(const Json& horario, const QString& clave);
// The text read as a whole number, or `defecto`.
qint64 enteroO(const QString& texto, qint64 defecto);

} // namespace reservas

struct OpcionesAgenda {
    QList<QPair<QString, QString>> dias; // day key and label, in order
    bool resenas = false;                // review requests are offered
    std::optional<QString> enlaceResenas;
    bool espera = false; // the waiting list is offered
    bool cobros = false; // card payments are offered
};

class AgendaPagina : public Pagina {
    Q_OBJECT
public:
    AgendaPagina(Api* api, const Json& datos, OpcionesAgenda op, QWidget* padre = nullptr);

    // The record as it would be saved; nothing (and a message) when an amount does not read.
    std::optional<Json> registro();

private:
    struct FilaServicio {
        QString id;
        QLineEdit* nombre;
        QLineEdit* minutos;
        QLineEdit* precio;
        QLineEdit* senal;
    };
    struct DiaHorario {
        QString clave;
        QLineEdit* desde[2];
        QLineEdit* hasta[2];
    };

    void construir(const Json& datos);
    void seccionServicios(const Json& datos);
    void seccionHorario(const Json& datos);
    void seccionMas(const Json& datos);
    void anadirServicio(const QString& id, const QString& nombre, const QString& minutos, const QString& precio,
                        const QString& senal);
    void nuevoServicio();
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    OpcionesAgenda op_;
    QVBoxLayout* columna_ = nullptr;
    QVBoxLayout* servicios_ = nullptr;
    QList<FilaServicio> filas_;
    QStringList idsCargados_;
    QList<DiaHorario> horario_;
    QLineEdit* capacidad_ = nullptr;
    QLineEdit* senalHoras_ = nullptr;
    QLineEdit* mensaje_ = nullptr;
    QLineEdit* resenasHoras_ = nullptr;
    FilaInterruptor* confirmar_ = nullptr;
    FilaInterruptor* espera_ = nullptr;
    FilaInterruptor* resenas_ = nullptr;
};
