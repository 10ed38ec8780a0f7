#pragma once
// The boss's conversation with the agent platform: the server's copy of it, read every few seconds,
// and the actions the platform holds for the boss's approval, with a second warning for those that
// move money.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <optional>
#include <vector>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class CampoMensaje;
class QAbstractItemView;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The conversation's messages in the order they arrived; a message whose id is already shown is
// dropped, looked up in a set of the ids shown.
class ModeloChat : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    // Appends the messages of `mensajes` not shown yet, in order; how many went in.
    int fusionar(const Json& mensajes);
    // The id of the last message as a whole number, or 0.
    qint64 ultimo() const;
    const std::vector<Json>& mensajes() const { return mensajes_; }

private:
    std::vector<Json> mensajes_;
    QSet<qint64> ids_;
    QSet<QString> otrosIds_; // ids that are not whole numbers, as JSON text
    mutable std::vector<std::optional<QString>> horas_;
};

class ChatEcosistemaPagina : public Pagina {
    Q_OBJECT
public:
    ChatEcosistemaPagina(Api* api, int periodoSegundos, QWidget* padre = nullptr);

    ModeloChat* modelo() const { return modelo_; }
    bool pensando() const { return pensando_; }
    bool enviando() const { return enviando_; }
    int lecturasEnCurso() const { return lecturas_; }
    const Json& confirmaciones() const { return confirmaciones_; }

    QCoro::Task<> leer();
    QCoro::Task<> enviar();
    QCoro::Task<> cargarConfirmaciones();
    QCoro::Task<> decidir(Json confirmacion, bool aprobar);
    // One beat of the poll: a read, unless one is still out.
    void tic();

private:
    QWidget* construirEntrada();
    void pintar();
    void pintarConfirmaciones();

    QPointer<Api> api_;
    ModeloChat* modelo_ = nullptr;
    Json confirmaciones_ = Json::array();
    bool pensando_ = false;
    bool enviando_ = false;
    bool cargado_ = false;
    QString error_;
    int lecturas_ = 0;

    QTimer* reloj_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* tarjetas_ = nullptr;
    QStackedWidget* zona_ = nullptr;
    QAbstractItemView* vista_ = nullptr;
    QWidget* rueda_ = nullptr;
    QWidget* saludo_ = nullptr;
    QWidget* vacio_ = nullptr;
    QWidget* lineaPensando_ = nullptr;
    CampoMensaje* campo_ = nullptr;
    QToolButton* enviar_ = nullptr;
    QWidget* ruedaEnvio_ = nullptr;
};
