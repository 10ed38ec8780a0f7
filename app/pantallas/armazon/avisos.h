#pragma once
// The signed-in person's notices: unread ones stand out, a tap marks one read and opens what it is
// about, one action marks them all read.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "destino.h"
#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Navegador;
class QListView;

// The icon of a notice's kind.
QString iconoAviso(const QString& tipo);

// What opens a notice's target. The shell installs its own; without one a target opens nothing.
using AbreDestino = std::function<QCoro::Task<>(Navegador* nav, Api* api, Destino destino)>;
void ponerAbridorDestinos(AbreDestino abrir);

// The notices of one answer, in the server's order.
class ModeloAvisos : public QAbstractListModel {
    Q_OBJECT
public:
    // SubtituloRol: the text and, on a line of its own, the relative time; TextoRol and CuandoRol each.
    enum Rol { AvisoRol = Qt::UserRole + 1, LeidoRol, TipoRol, SubtituloRol, TextoRol, CuandoRol };
    using QAbstractListModel::QAbstractListModel;

    void poner(const Json& avisos);
    const Json& aviso(int fila) const;
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;

private:
    Json avisos_ = Json::array();
};

// One notice drawn as a card.
class DelegadoAviso : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

class AvisosPagina : public Pagina {
    Q_OBJECT
public:
    explicit AvisosPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    ModeloAvisos* modelo() const { return modelo_; }
    QCoro::Task<> abrir(int fila);
    QCoro::Task<> marcarTodo();

private:
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    ModeloAvisos* modelo_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QWidget* noDisponible_ = nullptr;
    QWidget* ninguno_ = nullptr;
    QListView* vista_ = nullptr;
    bool abriendo_ = false; // one notice opens at a time
};
