#pragma once
// The agency team's single inbox: everything waiting for an answer, from the panel (requests, budgets,
// services, website messages) and from outside channels (WhatsApp, e-mail), grouped by origin. Requests
// and services open their pages; the rest opens the reply sheet. Every close reloads the inbox.

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class DisposicionFluida;
class QHBoxLayout;
class QLabel;
class QListView;
class QToolButton;

// An origin's icon and group label ("presupuesto" and "servicio" share "Presupuestos").
struct OrigenBandeja {
    QString icono;
    QString grupo;
};
OrigenBandeja origenBandeja(const QString& origen);

// The groups in order of first appearance and how many items each holds, in one pass.
struct ResumenBandeja {
    QStringList grupos;
    QHash<QString, int> cuentas;
    int total = 0;
};
ResumenBandeja resumirBandeja(const Json& items);

// The state word that colours an item's pill: a ready draft first, then urgency.
QString claseBandeja(const Json& item);

// The shown items, one row each; a reload changes only the rows whose item changed.
class ModeloBandeja : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { Item = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    void poner(QList<Json> items);
    const Json& item(int fila) const { return items_.at(fila); }

private:
    QList<Json> items_;
};

class DelegadoBandeja : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& indice) const override;
};

class BandejaPagina : public Pagina {
    Q_OBJECT
public:
    explicit BandejaPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    ModeloBandeja* modelo() const { return modelo_; }
    const std::optional<QString>& grupo() const { return grupo_; }
    // Opens the shown item of that row as a tap does.
    void abrirFila(int fila);

private:
    QWidget* construir(const Json& datos);
    void pintar();
    void elegirGrupo(std::optional<QString> grupo);
    QCoro::Task<> abrir(Json item);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    Json items_ = Json::array();
    std::optional<QString> grupo_;
    QPointer<QWidget> vista_;
    QWidget* chips_ = nullptr;
    DisposicionFluida* filaChips_ = nullptr;
    QLabel* externo_ = nullptr;
    QWidget* vacio_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloBandeja* modelo_ = nullptr;
};
