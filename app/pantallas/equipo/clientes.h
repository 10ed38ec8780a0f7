#pragma once
// The team's searchable list of client accounts (the "Clientes" tab). The list is a model and a view:
// an agency can hold thousands of accounts.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The pieces under a client's name, in order: the demo chip, the services, the open requests, the
// pending amount (money permission only) and the projects. Texts already in the shown language.
struct PiezaCliente {
    QString texto;
    QString estado; // a chip's state; empty for plain text
    bool pequena = false;
};
QList<PiezaCliente> piezasCliente(const Json& cliente, bool dinero);

class ModeloClientes : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { PiezasRol = Qt::UserRole + 1 };
    ModeloClientes(bool dinero, QObject* padre = nullptr);
    void poner(const Json& clientes);
    const Json& cliente(int fila) const;
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    QList<PiezaCliente> piezas(int fila) const;

private:
    void traducir();
    struct Fila {
        Json cliente;
        QList<PiezaCliente> piezas;
    };
    bool dinero_;
    QList<Fila> filas_;
};

class DelegadoCliente : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

class ClientesPagina : public Pagina {
    Q_OBJECT
public:
    ClientesPagina(Api* api, bool dinero, bool verTodas, QWidget* padre = nullptr);

    QString buscado() const { return buscado_; }
    Cargador* cargador() const { return cargador_; }
    ModeloClientes* modelo() const { return modelo_; }
    // Applies the field's trimmed text.
    void aplicar();
    void limpiar();
    QCoro::Task<> abrirCliente(qint64 id);
    QCoro::Task<> nuevo();

private:
    void ponerCargador();
    QWidget* construir(const Json& datos);

    QPointer<Api> api_;
    bool dinero_;
    QVBoxLayout* capas_ = nullptr;
    QLineEdit* campo_ = nullptr;
    QToolButton* limpiar_ = nullptr;
    Cargador* cargador_ = nullptr;
    QPointer<ModeloClientes> modelo_;
    QString buscado_;
    int contador_ = 0;
};
