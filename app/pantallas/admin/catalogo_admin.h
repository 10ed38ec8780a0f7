#pragma once
// Catalogue administration: the plans and packs clients hire from, each edited in one dialog, and a
// changed plan put back as it was.

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class FilaInterruptor;

namespace admin {

// What is priced: a monthly plan (also one with both prices), a yearly plan, a pack.
enum class TipoCatalogo { PlanMes, PlanAnual, Pack };
TipoCatalogo tipoCatalogo(const Json& entrada, bool esPlan);
// The price's label and its key in the body.
QString etiquetaPrecio(TipoCatalogo tipo);
std::string clavePrecio(TipoCatalogo tipo);

// What the dialog holds as typed.
struct EdicionCatalogo {
    QString nombre, precio, mejoras, incluye;
    bool activo = true;
};
EdicionCatalogo edicionCatalogo(const Json& entrada, TipoCatalogo tipo);
// nombre, the price key when the price reads, mejoras_mes (plans), incluye, activo, in this order.
Json cuerpoCatalogo(TipoCatalogo tipo, const EdicionCatalogo& e);

// The subtitle of a row, in the shown language.
QString lineaPlan(const Json& plan);
QString lineaPack(const Json& pack);

class DialogoCatalogo : public QDialog {
    Q_OBJECT
public:
    DialogoCatalogo(const Json& entrada, bool esPlan, QWidget* padre = nullptr);
    // The change body, or `original` true alone after "Volver al original".
    Json cuerpo() const;
    void accept() override;

private:
    TipoCatalogo tipo_;
    bool original_ = false;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QLineEdit* mejoras_ = nullptr;
    QPlainTextEdit* incluye_ = nullptr;
    FilaInterruptor* activo_ = nullptr;
};

} // namespace admin

class AdminCatalogoPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit AdminCatalogoPagina(Api* api, QWidget* padre = nullptr);
    bool elegirPestana(const QString& etiqueta) override;

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> editar(Json entrada, bool esPlan);
    void mostrarPestana();

    QButtonGroup* pestanas_ = nullptr;
    int pestana_ = 0;
    QPointer<QStackedWidget> pila_;
};
