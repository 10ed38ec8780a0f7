#pragma once
// The team's days away: who is away, why and from when to when. Everyone records their own; a user
// to whom the server sends `personas` records them for those people and removes anyone's.

#include <QCoroTask>
#include <QDate>
#include <QPointer>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"
#include "widgets/pagina.h"

class Api;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace admin {

// "2025-03-07" gives "07/03": the day and month written in the text, with no time-zone conversion;
// empty when the text does not start with a readable date.
QString _dia(const QString& texto);
// 7 March 2025 gives "2025-03-07".
QString _iso(const QDate& dia);
// The new absence's body, in order: `user_id` only when people can be chosen and one is.
Json cuerpoAusencia(const QDate& desde, const QDate& hasta, const QString& motivo, const QString& nota, bool conPersonas,
                    const Json& quien);
// The second line of an absence: "Vacaciones: 07/03 → 09/03 · nota".
QString lineaAusencia(const Json& ausencia);

} // namespace admin

class AusenciasPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit AusenciasPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:
    QCoro::Task<> nueva(Json datos);
    QCoro::Task<> quitar(Json ausencia);
};

// The form that records days away; closes with true once saved.
class NuevaAusencia : public Pagina {
    Q_OBJECT
public:
    NuevaAusencia(Api* api, Json personas, Json motivos, Json yo, QWidget* padre = nullptr);

    QDate desde() const { return desde_; }
    QDate hasta() const { return hasta_; }
    QCoro::Task<> fechas();
    QCoro::Task<> guardar();

private:
    void pintarFechas();

    QPointer<Api> api_;
    Json personas_;
    Json quien_;
    QString motivo_ = QStringLiteral("vacaciones");
    QDate desde_;
    QDate hasta_;
    QPushButton* fechas_ = nullptr;
    QLineEdit* nota_ = nullptr;
};
