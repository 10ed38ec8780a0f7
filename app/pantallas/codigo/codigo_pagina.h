#pragma once
// A project's code page: its pieces by kind, what the server found by the project's domain, the
// client's access to each piece, the prepared downloads and the agency's GitHub token.
//
// Registered as "CodigoPagina" with `id` (the project).

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QVBoxLayout;

namespace codigo {
// The suggestions not yet in the project.
Json sugerenciasVisibles(const Json& datos);
// The body that turns a suggestion into a piece.
Json cuerpoSugerencia(const Json& sugerencia);
// The token dialog's body: the trimmed token, or `quitar` true.
Json cuerpoToken(const QString& token, bool quitar);
} // namespace codigo

// The project's prepared downloads. It keeps its own copy of the list and reads it again 4 s after
// the previous read ended, only while some download is waiting or being prepared.
class Descargas : public QWidget {
    Q_OBJECT
public:
    Descargas(Api* api, qint64 proyectoId, Json descargas, QWidget* padre = nullptr);

    // Tests change the wait between reads; with a long one they move the clock on by hand.
    static void ponerEspera(int ms);
    const Json& lista() const { return lista_; }
    bool esperando() const { return temporizador_->isActive(); }
    // The clock moved on: the read that was waiting starts now. False when none was waiting.
    bool adelantar();

private:
    void vigilar();
    QCoro::Task<> releer();
    void pintar();

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json lista_;
    QTimer* temporizador_;
    QVBoxLayout* filas_;
};

class CodigoPagina : public Pagina {
    Q_OBJECT
public:
    CodigoPagina(Api* api, qint64 proyectoId, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    bool puedeGestionar() const { return gestiona_; }
    // A new loader: every view inside is built anew.
    void recargarTodo();
    QCoro::Task<> anadirSugerencia(Json sugerencia);
    QCoro::Task<> anadirTodo();
    QCoro::Task<> cambiarCliente(Json recurso);
    QCoro::Task<> quitar(Json recurso);
    QCoro::Task<> exportar(Json recurso);
    QCoro::Task<> token(bool guardado);

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjetaPieza(const Json& datos, const Json& r);
    void ponerGestion(bool gestiona);
    QCoro::Task<> escribir(QString ruta, Json cuerpo, QString hecho, bool mensaje);
    // "/proyectos/{p}/codigo/recursos/{id}" + `accion`; none, the failure shown, for an id that
    // cannot be one segment.
    std::optional<QString> rutaPieza(const Json& recurso, const QString& accion);
    QCoro::Task<> abrirPieza(Json recurso);
    QCoro::Task<> abrirYRecargar(Pagina* pagina);
    QCoro::Task<> abrirAnadir();

    QPointer<Api> api_;
    qint64 proyectoId_;
    bool gestiona_ = false;
    Json ultima_ = Json::object();
    Cargador* cargador_ = nullptr;
    QWidget* historial_ = nullptr;
    QWidget* anadir_ = nullptr;
};
