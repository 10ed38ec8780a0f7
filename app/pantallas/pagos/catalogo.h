#pragma once
// The agency's shop: plans and packs to search, filter by category and hire (the server answers with
// a card checkout page, opened outside), the free quote card, and the ways to the calculator and the
// portfolio. With buying switched off by the server every hire button asks for a free quote instead.
//
// Filtering only shows and hides the cards built for the answer: a keystroke rebuilds nothing.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;

// What the search looks for: both texts folded by `sinAcentos`, one contiguous piece; an empty search
// matches everything.
bool coincideCatalogo(const QString& texto, const QString& busqueda);
// The text a plan or a pack is searched in.
QString textoBuscablePlan(const Json& plan);
QString textoBuscablePack(const Json& pack);
// The category labels of the packs, in the order they first occur.
QStringList categoriasCatalogo(const Json& catalogo);
QString etiquetaCategoria(const Json& catalogo, const Json& pack);

struct OpcionesCatalogo {
    bool enPestana = false;
    std::optional<QString> destacar{};
    QString busqueda{};
    bool soloPresupuesto = false;
};

class CatalogoPagina : public Pagina {
    Q_OBJECT
public:
    CatalogoPagina(Api* api, OpcionesCatalogo op = {}, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QString busqueda() const { return busqueda_; }
    std::optional<QString> categoria() const { return categoria_; }

    void buscar(const QString& texto);
    void elegirCategoria(std::optional<QString> etiqueta);
    // Hires a plan (`tipo` "plan") or a pack ("pack") by its key.
    QCoro::Task<> contratar(QString nombre, QString tipo, QString clave, QString periodicidad);
    QCoro::Task<> aPresupuesto();

private:
    struct Tarjeta {
        QPointer<QWidget> vista;
        QString plegado;                  // what the search looks in, already folded
        std::optional<QString> categoria; // packs only
    };

    QWidget* construir(const Json& datos);
    QWidget* tarjetaPlan(const Json& plan, bool destacada);
    QWidget* tarjetaPack(const Json& pack, const Json& catalogo, bool destacada);
    QWidget* botonesCompra(QWidget* padre, const QList<QWidget*>& comprar);
    void filtrar();
    void aplicarCompras();

    QPointer<Api> api_;
    OpcionesCatalogo op_;
    QString busqueda_;
    QString campoBusqueda_;
    std::optional<QString> categoria_;
    QString codigo_;
    Cargador* cargador_ = nullptr;

    // What the filters show and hide in the content shown now.
    QList<Tarjeta> planes_;
    QList<Tarjeta> packs_;
    QPointer<QWidget> tituloPlanes_, tituloPacks_, vacio_;
    QList<QPointer<QWidget>> comprar_, pedir_;
};
