#pragma once
// The boss's list of the agency's team: who signs in, with which role and zone, and adding people.

#include <QCoroTask>
#include <QDialog>
#include <optional>

#include "pantallas/admin/piezas_admin.h"

class QComboBox;
class QLineEdit;
class FilaInterruptor;

namespace personas {

// The role's label: "Jefe" for the boss whatever the server's map says, the map's label otherwise,
// the key itself when the map lacks it. Already in the shown language.
QString _etiquetaRol(const Json& roles, const QString& rol);
// A zone's label from the map, or the key itself.
QString _etiquetaZona(const Json& zonas, const QString& zona);
// The three subtitle lines of a person's card.
QStringList _lineas(const Json& persona, const Json& datos);
// Whether a role works inside a zone.
bool _conZona(const QString& rol);

// What the person dialog holds while it is open.
struct EleccionPersona {
    bool nueva = true;
    QString nombre, email, telefono;
    QString rol;
    std::optional<QString> zona;
    bool activo = true;
};
// The dialog's starting values for a person (null: a new one).
EleccionPersona _eleccion(const Json& persona, const Json& zonas);
// The body "Guardar" sends, in the server's order.
Json _cuerpo(const EleccionPersona& e);

class DialogoPersona : public QDialog {
    Q_OBJECT
public:
    // `persona` null for a new person; `datos` the loaded answer (roles and zones); `previa` what was
    // chosen and typed in a save the server refused.
    DialogoPersona(const Json& datos, const Json& persona, const std::optional<EleccionPersona>& previa = std::nullopt,
                   QWidget* padre = nullptr);
    const EleccionPersona& eleccion() const { return e_; }
    Json cuerpo() const { return _cuerpo(e_); }

private:
    void pintarZona();

    EleccionPersona e_;
    QWidget* filaZona_ = nullptr;
    bool hayZonas_ = false;
};

} // namespace personas

class PersonasPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit PersonasPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    // Opens the person dialog; what it holds on "Guardar", or none when it was cancelled or the page went.
    QCoro::Task<std::optional<personas::EleccionPersona>> _formulario(Json datos, Json persona,
                                                                       std::optional<personas::EleccionPersona> previa);
    // The dialog, then the write; a refused write opens the dialog again with what was typed. The
    // answer, or none when the user gave up or the page went.
    QCoro::Task<std::optional<Json>> guardar(Json datos, Json persona);
    QCoro::Task<> anadir(Json datos);
    QCoro::Task<> cambiar(Json datos, Json persona);
};
