#pragma once
// Discount codes for campaigns: the codes with their uses, switching one off, and a new one with an
// optional limit of uses and end date.

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

class QLineEdit;
class QPushButton;

namespace admin {

// "NAVIDAD10 · 10 %" or "PRIMAVERA · 15 €".
QString tituloCodigo(const Json& codigo);
// "3 / 50 usos · 45 € descontados · hasta el 31/12/2026".
QString lineaCodigo(const Json& codigo);

struct NuevoCodigo {
    QString codigo, porcentaje, importe, usos;
    std::optional<QDate> hasta;
};
// `codigo` always; each other key only when it has a value.
Json cuerpoCodigo(const NuevoCodigo& n);

// A figure typed that does not read: the message that refuses the save, and what was typed.
struct CifraIlegible {
    QString mensaje, texto;
};
// The first such figure of `n` (a blank one reads as none); nothing when every one reads.
std::optional<CifraIlegible> cifraIlegible(const NuevoCodigo& n);

class DialogoCodigo : public QDialog {
    Q_OBJECT
public:
    explicit DialogoCodigo(QWidget* padre = nullptr);
    Json cuerpo() const;
    NuevoCodigo escrito() const;
    // Refused, with what was typed left in place, while a figure does not read.
    void accept() override;

private:
    QCoro::Task<> elegirFin();
    void pintarFin();

    QLineEdit* codigo_ = nullptr;
    QLineEdit* porcentaje_ = nullptr;
    QLineEdit* importe_ = nullptr;
    QLineEdit* usos_ = nullptr;
    QPushButton* fin_ = nullptr;
    std::optional<QDate> hasta_;
};

} // namespace admin

class CodigosPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit CodigosPagina(Api* api, QWidget* padre = nullptr);
    QCoro::Task<> nuevo();

protected:
    QWidget* construir(const Json& datos) override;

private:
};
