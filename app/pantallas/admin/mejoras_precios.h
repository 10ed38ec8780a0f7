#pragma once
// Two commercial boards: improvement offers worked out from each client's data, sent or discarded one
// by one, and a general price rise previewed, confirmed and followed until it is applied.

#include <QCoroTask>
#include <QHash>
#include <optional>

#include "json.h"
#include "pantallas/admin/piezas_admin.h"

namespace admin {

// An idea's key: `cuenta_id`, "-" and `plan`.
QString claveIdea(const Json& idea);
// The bold line of an idea card: "Ana → Pro · 39 €/mes" (the price part only with `precio_mes`).
QString tituloIdea(const Json& idea);
Json cuerpoEnviarIdea(const Json& idea, const QString& texto);
Json cuerpoDescartarIdea(const Json& idea);

// The line of a previewed service: "39 € → 40,17 € al mes · desde el 01/06/2025".
QString lineaVistaPrecio(const Json& vista);
// The subtitle of a rise's row, each word agreeing with its count: "1 avisado · 3 de 20 aplicados".
QString lineaSubida(const Json& subida);
// What ends a rise's row: "Cancelar" (a button) for "programada", else "Cancelada" or "Terminada".
QString finalSubida(const Json& subida);

} // namespace admin

class OportunidadesPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit OportunidadesPagina(Api* api, QWidget* padre = nullptr);

protected:
    QWidget* construir(const Json& datos) override;

private:

    // The proposal of each idea as the user left it, across reloads.
    QHash<QString, QString> textos_;
};

class PreciosPagina : public admin::PaginaAdmin {
    Q_OBJECT
public:
    explicit PreciosPagina(Api* api, QWidget* padre = nullptr);
    std::optional<double> previsto() const { return previsto_; }

    void verComoQueda();

protected:
    QWidget* construir(const Json& datos) override;

private:
    void cargar();
    QCoro::Task<> confirmarSubida(int servicios);
    QCoro::Task<> cancelarSubida(Json id);

    QString porcentaje_ = QStringLiteral("3");
    std::optional<double> previsto_;
};
