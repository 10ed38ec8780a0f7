#pragma once
// The service's credentials vault: the stored accesses (no secret in the list), storing a new one
// and revealing one after the system check when the app lock is on. A secret lives only in its sheet
// or dialog while that is open.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

#include "json.h"

class Api;
class QVBoxLayout;

class CajaFuerte : public QFrame {
    Q_OBJECT
public:
    CajaFuerte(Api* api, qint64 servicio, QWidget* padre = nullptr);

    // What a revealed entry shows: "Usuario: " and "Notas: " only when not empty, "Clave: " always.
    static QString textoRevelado(const Json& entrada);
    // "Guardado por …" and, when someone opened it, " · visto por …".
    static QString subtitulo(const Json& entrada);

private:
    QCoro::Task<> cargar();
    QCoro::Task<> guardar();
    QCoro::Task<> ver(std::optional<qint64> id, QString titulo);
    void pintar(const Json& lista);

    QPointer<Api> api_;
    qint64 servicio_;
    QVBoxLayout* tarjetas_ = nullptr;
    bool fallida_ = false;
    int carga_ = 0;
};

// A list of files' row subtitle: who, size in KB and when, only the parts that are not empty.
QString subtituloArchivo(const Json& archivo);
