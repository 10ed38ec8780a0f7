#pragma once
// Stamp loyalty cards: the month's figures, opening a card by its code, a new card at the counter, the
// searchable list of cards, how the card works and the ways for customers to ask for one.

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class FilaInterruptor;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace reservas {
// The figure chips' texts: cards, stamps and rewards this month, and the waiting rewards when any.
QStringList cifrasFidelizacion(const Json& resumen);
// A link shown without its "http://" or "https://".
QString sinEsquema(const QString& enlace);
// A card row's second line.
QString subtituloTarjeta(const Json& tarjeta);
}

class ModeloTarjetas : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void poner(const Json& tarjetas);
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    const Json& tarjeta(int fila) const;

private:
    std::vector<Json> tarjetas_;
};

struct DatosNuevaTarjeta {
    QString nombre;
    QString telefono;
    QString email;
};

class FidelizacionPagina : public Pagina {
    Q_OBJECT
public:
    FidelizacionPagina(Api* api, std::optional<QString> codigo, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }
    qint64 sellos() const { return sellos_; }

private:
    // `conLugar`: the same list again, opened where it was read (a new search opens at its top).
    void ponerCargador(bool conLugar = false);
    void recargar();
    QWidget* construir(const Json& datos);
    void guardarCampos();
    void llenarAjustes(const Json& datos);
    QWidget* seccionSellar();
    QWidget* seccionAjustes();
    QWidget* seccionPedir(const Json& datos);
    void pintarPaso();
    QCoro::Task<> abrirCodigo(QString codigo);
    QCoro::Task<> abrirTarjetaDe(Json tarjeta);
    QCoro::Task<> nueva(DatosNuevaTarjeta previos);
    QCoro::Task<> guardarAjustes();
    QCoro::Task<> copiarAlta(QString enlace);

    QPointer<Api> api_;
    QVBoxLayout* capas_ = nullptr;
    QPointer<Cargador> cargador_;
    int contador_ = 0;
    QString busqueda_;
    qint64 sellos_ = 10;
    std::optional<bool> activa_;
    bool ajustesLlenos_ = false;
    // Their texts outlive a reload: they are taken out of the old list before it goes.
    QLineEdit* codigo_ = nullptr;
    QLineEdit* premio_ = nullptr;
    QLineEdit* condiciones_ = nullptr;
    QLabel* numero_ = nullptr;
    QPushButton* menos_ = nullptr;
    QPushButton* mas_ = nullptr;
};
