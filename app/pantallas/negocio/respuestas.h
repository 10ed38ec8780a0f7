#pragma once
// "Respuestas a tus contactos": the automatic e-mail reply to web contacts and the business's own
// reply templates. Loaded once per opening; every change sends the whole state, and what the user
// changed stays on screen even when the save fails (the next save sends it).

#include <QList>
#include <QPair>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class FilaInterruptor;
class QPlainTextEdit;
class QVBoxLayout;

// The kinds a template can be meant for, in the server's order (key, label); "todos" alone when missing.
QList<QPair<QString, QString>> tiposPlantilla(const Json& datos);

// What the editor gave back: "ok" or "quitar" with the fields, or nothing (dismissed).
struct EdicionPlantilla {
    QString eleccion;
    QString titulo;
    QString texto;
    std::optional<QString> tipoElegido;
};
// The template list after an edit of `indice` (-1: a new one).
Json aplicarEdicion(Json plantillas, int indice, const EdicionPlantilla& e);

class RespuestasPagina : public Pagina {
    Q_OBJECT
public:
    RespuestasPagina(Api* api, std::optional<qint64> cuenta, QWidget* padre = nullptr);

    bool cargada() const { return cargada_; }
    const Json& plantillas() const { return plantillas_; }

private:
    QCoro::Task<> cargar();
    void construir();
    void pintarPlantillas();
    QCoro::Task<> guardar();
    QCoro::Task<> editar(int indice);

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    bool cargada_ = false;
    Json datos_;
    bool activa_ = false;
    Json plantillas_ = Json::array();
    FilaInterruptor* interruptor_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    QVBoxLayout* zonaPlantillas_ = nullptr;
};
