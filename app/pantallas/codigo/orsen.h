#pragma once
// Asking Orsen for an edit of one file: the request in plain words, the proposal as a line diff
// against the text the page was opened with, and taking it into the editor (unsaved).
//
//   Json r = co_await ir(this, new OrsenPagina(api, proyectoId, recurso, ruta, texto, rama));
//   // {propuesta, resumen}, or null when left without taking it

#include <QPointer>
#include <QCoroTask>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Literal;
class QPlainTextEdit;
class QPushButton;
class Rueda;
class Texto;
class VistaDiferencias;

class OrsenPagina : public Pagina {
    Q_OBJECT
public:
    static constexpr int kMaxPedido = 1500;

    OrsenPagina(Api* api, qint64 proyectoId, Json recurso, QString ruta, QString contenido,
                std::optional<QString> rama = std::nullopt, QWidget* padre = nullptr);

    // Sends the request (nothing under 4 characters); every request starts from the opening text.
    QCoro::Task<> pedir();
    bool preguntando() const { return preguntando_; }

private:
    void construir();
    QWidget* construirFila();
    void limitarPedido();
    void pintar();

    QPointer<Api> api_;
    qint64 proyectoId_;
    Json recurso_;
    QString ruta_;
    QString contenido_;
    std::optional<QString> rama_;

    bool preguntando_ = false;
    std::optional<Json> respuesta_;
    std::optional<QString> fallo_;

    QPlainTextEdit* pedido_ = nullptr;
    Literal* contador_ = nullptr;
    Rueda* rueda_ = nullptr;
    Texto* esperando_ = nullptr;
    QPushButton* boton_ = nullptr;
    Texto* error_ = nullptr;
    Literal* resumen_ = nullptr;
    Texto* fallidos_ = nullptr;
    VistaDiferencias* vista_ = nullptr;
    QWidget* relleno_ = nullptr;
    QWidget* barraAbajo_ = nullptr;
};
