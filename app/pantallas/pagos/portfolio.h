#pragma once
// The agency's finished projects: a picture, what was made, its highlights and the price of the pack
// that gives the same; a filter by sector; and, for business clients, "Quiero algo así", a free quote
// for something similar that opens its request thread.

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;

// The distinct sectors of the projects, sorted by plain code units (capitals first, accents after z).
QStringList sectoresPortfolio(const Json& proyectos);

// A project's picture, 16:9, filling the width and cropped to fit; a grey box with a web icon while
// it loads and when it cannot be loaded.
class FotoProyecto : public QWidget {
    Q_OBJECT
public:
    // Decoded at most this wide; a smaller picture at its own size.
    static constexpr int kAnchoMaximo = 1000;
    explicit FotoProyecto(const QString& url, QWidget* padre = nullptr);
    bool cargada() const { return !imagen_.isNull(); }
    bool fallida() const { return fallida_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return ancho * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<> cargar(QString url);
    QImage imagen_;
    bool fallida_ = false;
};

class PortfolioPagina : public Pagina {
    Q_OBJECT
public:
    explicit PortfolioPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    std::optional<QString> sector() const { return sector_; }
    void elegirSector(std::optional<QString> sector);
    QCoro::Task<> quiero(Json proyecto);

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& proyecto);
    void filtrar();

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
    std::optional<QString> sector_;
    QList<QPair<QPointer<QWidget>, QString>> tarjetas_;
    QPointer<QWidget> vacio_;
};
