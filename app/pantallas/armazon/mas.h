#pragma once
// The shell's last tab: the signed-in person's card, the menu groups of the role and permissions, the
// app's own rows (settings, help, log-out), the version and the legal links.
// Registered as "MasPagina".

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "json.h"
#include "widgets/pagina.h"

class Api;

// One row of the menu.
struct FilaMas {
    enum class Accion { Pagina, Ayuda, Salir };
    QString etiqueta;  // Spanish source text
    QString subtitulo; // empty: none
    QString icono;
    Accion accion = Accion::Pagina;
    QString pagina;    // the registered page a tap opens
    Json args = Json::object();
};

struct GrupoMas {
    QString titulo;
    QList<FilaMas> filas;
};

// The groups this person sees, in order, "La app" last; a group with no visible row is left out.
// `puedeModulo` answers for a business employee's modules.
QList<GrupoMas> gruposMas(const Json& usuario, const std::function<bool(const QString&)>& puedeModulo);

// The help row: a mail to the support address with the subject in the current language.
QString enlaceAyuda(const QString& correo);

class MasPagina : public Pagina {
    Q_OBJECT
public:
    MasPagina(Api* api, Json usuario, QWidget* padre = nullptr);

    const QList<GrupoMas>& grupos() const { return grupos_; }
    QCoro::Task<> salir();

private:
    QWidget* construirCuenta();
    QWidget* construirGrupo(const GrupoMas& grupo);
    void tocar(const FilaMas& fila);

    QPointer<Api> api_;
    Json usuario_;
    QList<GrupoMas> grupos_;
    bool saliendo_ = false;
};
