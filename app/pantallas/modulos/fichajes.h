#pragma once
// The clocking tools of the team page: the site from which clocking is allowed, who is in now, the
// manual entry of a forgotten clock, and the month's time record.

#include <QCoroTask>
#include <QDateTime>
#include <optional>

#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/vista_equipo.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace modulos {

// A premises' value in the site's drop-down: its id as text, or "principal" without one.
QString valorLocal(const Json& local);
// The view key's end and the removal's `local_id` of a site.
QString claveSitio(const Json& sitio);
QString localQuitar(const Json& sitio);
// A person's line under "El equipo ahora", in the shown language.
QString estadoPersona(const Json& persona);

QWidget* seccionSitios(const VistaEquipo& v);
// Manager view: who is in, manual entry and the record; employee view: the own record's button.
QWidget* seccionEquipoAhora(const VistaEquipo& v);

class DialogoSitio : public DialogoModulos {
    Q_OBJECT
public:
    DialogoSitio(QWidget* contexto, const Json& locales);
    int radio() const;
    std::optional<QString> local() const;

private:
    QComboBox* locales_ = nullptr;
    QComboBox* radios_ = nullptr;
};

class DialogoMano : public DialogoModulos {
    Q_OBJECT
public:
    DialogoMano(QWidget* contexto, const Json& personas);
    std::optional<qint64> persona() const;
    QString tipo() const;
    std::optional<QDateTime> cuando() const { return cuando_; }
    QString nota() const;

private:
    QCoro::Task<> elegirCuando();
    void pintar();

    QComboBox* personas_ = nullptr;
    QButtonGroup* tipos_ = nullptr;
    QPushButton* botonCuando_ = nullptr;
    QLineEdit* nota_ = nullptr;
    std::optional<QDateTime> cuando_;
};

QCoro::Task<> _fijarSitio(VistaEquipo v);
QCoro::Task<> _aMano(VistaEquipo v);

} // namespace modulos
