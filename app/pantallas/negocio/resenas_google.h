#pragma once
// The hub's two cards with a life of their own: Google reviews and "Tu zona".
// The hub's Google reviews card: the rating and its trend, the reviews and those unanswered, the
// latest reviews with the reply the server proposes, and (own view) reading them again now. It has no
// load of its own: a reading reloads the hub, which builds the card again.

#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

#include "json.h"

class Api;

// "★ 4,5" (one decimal, the language's mark), "—" without a rating.
QString notaResenas(const Json& nota);
// "sube", "baja" or nothing.
QString tendenciaResenas(const Json& nota, const Json& antes);

class ResenasGoogle : public QFrame {
    Q_OBJECT
public:
    ResenasGoogle(Api* api, Json resenas, bool propia, std::function<QCoro::Task<>()> recargar, QWidget* padre = nullptr);

private:
    void construirPendiente();
    void construirLeidas();
    QWidget* tarjeta(const Json& resena);
    QCoro::Task<> leer(QString hecho);

    QPointer<Api> api_;
    Json resenas_;
    bool propia_ = true;
    std::function<QCoro::Task<>()> recargar_;
};

// The hub's "Tu zona" card: the business against those of its sector nearby, as the server counts
// them from Google Maps; or, while the sector is unknown or too few are near, the question of the
// sector. Loaded once per card: the hub keeps the card across its reloads. Any failure shows nothing.

class QVBoxLayout;

// "/negocio/zona?" and "cuenta=…", "sector=…" (encoded) joined by "&"; a bare "?" with neither.
QString rutaZona(std::optional<qint64> cuenta, const std::optional<QString>& sector);
// A sector as listed: its first letter in upper case.
QString sectorVisible(const QString& sector);

class TuZona : public QWidget {
    Q_OBJECT
public:
    TuZona(Api* api, std::optional<qint64> cuenta, QWidget* padre = nullptr);

private:
    QCoro::Task<> cargar(std::optional<QString> sector);
    QCoro::Task<> elegir(Json sectores);
    void vaciar();
    void construir(const Json& datos);
    void construirComparacion(const Json& datos);
    void construirPregunta(const Json& datos);

    QPointer<Api> api_;
    std::optional<qint64> cuenta_;
    QVBoxLayout* columna_ = nullptr;
    int vez_ = 0;
};
