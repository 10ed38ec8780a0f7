#pragma once
// The list of project templates and their editor.

#include <QCoroTask>

#include "pantallas/admin/piezas_admin.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace admin {

// What the editor holds, read into the flat save body.
struct CamposPlantilla {
    Json clave;  // null for a new template
    QString nombre, categoria, dias, esquema, plazos;
    Json cada;
    QString fases, necesitamos, entregables;
};
Json cuerpoPlantilla(const CamposPlantilla& c);

// One template's editor; closes with true after a save or a delete.
class EditarPlantilla : public Pagina {
    Q_OBJECT
public:
    EditarPlantilla(Api* api, const Json& plantilla, const Json& categorias, const Json& esquemas, QWidget* padre = nullptr);
    Json cuerpo() const;

private:
    QCoro::Task<> guardar();
    QCoro::Task<> borrar();
    void pintarPlazos();

    QPointer<Api> api_;
    Json p_;
    QLineEdit* nombre_ = nullptr;
    QComboBox* categoria_ = nullptr;
    QLineEdit* dias_ = nullptr;
    QComboBox* esquema_ = nullptr;
    QWidget* filaPlazos_ = nullptr;
    QLineEdit* plazos_ = nullptr;
    QComboBox* cada_ = nullptr;
    QPlainTextEdit* fases_ = nullptr;
    QPlainTextEdit* necesitamos_ = nullptr;
    QPlainTextEdit* entregables_ = nullptr;
    QString categoriaGuardada_, esquemaGuardado_;
    Json cadaGuardado_;
};

} // namespace admin

class PlantillasPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit PlantillasPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> restaurar();
};
