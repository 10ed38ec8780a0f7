#pragma once
// Users administration: the list of everyone who can sign in (team and client people) by group and
// search, and the page of one user with its edit dialog, new-password link, two-step removal and
// deletion.

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class QButtonGroup;

namespace admin {

// What the edit dialog holds, from the page's whole answer.
struct EleccionUsuario {
    QString nombre, email, telefono;
    std::optional<QString> rol;  // the chosen role (initially the user's)
    std::optional<QString> zona; // the user's zone, else the first of `zonas`
    bool activo = false;
    bool empleado = false;
};

// Which rows the dialog shows.
struct FilasUsuario {
    bool papel = false;
    bool zona = false;
    bool empleado = false;
    bool activo = false;
};

EleccionUsuario eleccionUsuario(const Json& pagina);
FilasUsuario filasUsuario(const Json& pagina, const EleccionUsuario& e);
// nombre, email, telefono always; rol for a team member who is not the signed-in person; zona for a
// team member whose chosen role is "zona" or "ayudante"; empleado for a client person who is not the
// holder; activo unless it is the signed-in person.
Json cuerpoUsuario(const Json& pagina, const EleccionUsuario& e);
// The lines of the user page's card, in the shown language.
QStringList lineasUsuario(const Json& pagina);
// One user summary as a row of the list.
FilaLista filaUsuario(const Json& resumen);

class DialogoUsuario : public QDialog {
    Q_OBJECT
public:
    DialogoUsuario(const Json& pagina, QWidget* padre = nullptr);
    const EleccionUsuario& eleccion() const { return e_; }
    Json cuerpo() const { return cuerpoUsuario(pagina_, e_); }

private:
    void pintarFilas();

    Json pagina_;
    EleccionUsuario e_;
    QWidget* filaPapel_ = nullptr;
    QWidget* filaZona_ = nullptr;
    QWidget* filaEmpleado_ = nullptr;
    QWidget* filaActivo_ = nullptr;
};

} // namespace admin

class AdminUsuariosPagina : public admin::PaginaListaAdmin {
    Q_OBJECT
public:
    explicit AdminUsuariosPagina(Api* api, QWidget* padre = nullptr);
    QString grupo() const { return eleccion(); }
    void elegirGrupo(const QString& grupo) { elegir(grupo, false); }

protected:
    QWidget* construir(const Json& datos) override;
    Pagina* paginaDe(qint64 id) override;
};

class AdminUsuarioPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    AdminUsuarioPagina(Api* api, qint64 id, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> editar(Json pagina);
    QCoro::Task<> clave(Json usuario);
    QCoro::Task<> verCuenta(qint64 cuenta);

    qint64 id_ = 0;
};
