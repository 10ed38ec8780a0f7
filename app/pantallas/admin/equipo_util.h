#pragma once
// The team's small tools: relief notes left between team members (a card and the routine that leaves
// one), saved answers (their page and the picker the request thread inserts them with).

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class Api;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class Tocable;

// The relief notes of a request (`de_la_peticion`), or without one those for the signed-in user
// (`para_mi`), each with "Hecho" and, given `abrirPeticion` and no request, a way to its request. It
// loads once and after each "Hecho", and takes no room while it has no note (also before its load and
// after a failed one).
class RelevosTarjeta : public QFrame {
    Q_OBJECT
public:
    explicit RelevosTarjeta(Api* api, std::optional<qint64> peticion = std::nullopt,
                            std::function<void(qint64)> abrirPeticion = {}, QWidget* padre = nullptr);
    RelevosTarjeta(Api* api, std::optional<qint64> peticion, QWidget* padre, std::function<void(qint64)> abrirPeticion = {});

    QCoro::Task<> cargar();
    QCoro::Task<> hecho(Json nota);
    int notas() const { return static_cast<int>(notas_.size()); }
    // Never shown without notes, whoever asks.
    void setVisible(bool visible) override;

Q_SIGNALS:
    // Each time a load ended, whether it brought notes or failed.
    void cargada();

private:
    void pintar();
    QWidget* nota(const Json& n);

    QPointer<Api> api_;
    std::optional<qint64> peticion_;
    std::function<void(qint64)> abrirPeticion_;
    QVBoxLayout* columna_ = nullptr;
    QList<Json> notas_;
};

namespace admin {

// Loads the team's people, asks for a relief note (optionally for one person) and saves it. True only
// when saved. A failure to load the people is shown and gives false; a refused save shows the
// server's message and offers the sheet again with what was typed.
QCoro::Task<bool> dejarRelevo(QWidget* contexto, Api* api, qint64 peticion);

// Offers the saved answers of a request in a sheet; the chosen one is marked used and its text comes
// back (`textoRespuesta`). Nothing when dismissed or the view is gone; a failure to load the list is
// shown and gives nothing.
QCoro::Task<std::optional<QString>> elegirRespuesta(QWidget* contexto, Api* api, qint64 peticion);

// The text of a chosen answer: the server's ready `texto` when the use was recorded, else the item's
// `listo`, else its `texto`.
QString textoRespuesta(const Json& item, const std::optional<Json>& usada);

// The second line of a saved answer on its page: the text, then who has it and how often it was used.
QString lineaRespuesta(const Json& respuesta);

// A row of a list with a bin at its end ("Quitar") when `quitar` is given.
Tocable* filaQuitable(const QString& nombre, const QString& icono, const QColor& colorIcono, const QString& titulo,
                      const QString& subtitulo, std::function<void()> alTocar, std::function<void()> quitar);

// A card's own load: the answer, or nothing after any failure, which the card does not mention.
QCoro::Task<std::optional<Json>> cargaCallada(QCoro::Task<Json> carga);

// Asks `confirmar` with "Quitar"; when confirmed and the page is still shown, runs the removal through
// `intentar` (no success message) and reloads the page after a success.
QCoro::Task<> quitarYRecargar(PaginaAdmin* pagina, Api* api, QString titulo, QString texto, std::function<QCoro::Task<Json>(Api&)> quitar);

} // namespace admin

// The saved answers a team user keeps; `gestiona` shares them with the whole team and lets the user
// change or remove anyone's.
class RespuestasEquipoPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    RespuestasEquipoPagina(Api* api, bool gestiona, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> editar(Json respuesta);
    QCoro::Task<> quitar(Json respuesta);

    bool gestiona_ = false;
};
