#pragma once
// Small charts drawn with QPainter.

#include <QWidget>

#include "json.h"

// One bar per day, oldest on the left; the newest in full colour, the rest faded.
class BarrasDias : public QWidget {
    Q_OBJECT
public:
    // `serie`: the server's list of {"dia": "2026-03-05", "n": 7}, oldest first.
    explicit BarrasDias(const Json& serie, QWidget* padre = nullptr);
    void ponerSerie(const Json& serie);

    int dias() const { return static_cast<int>(valores_.size()); }
    double escala() const;
    double altoBarra(int i) const;
    QRectF rectBarra(int i) const;
    double opacidad(int i) const { return i == dias() - 1 ? 1.0 : 0.45; }
    // The bar's tooltip ("05/03: 7"), escaped for the tooltip's rich text.
    QString ayuda(int i) const;
    // What assistive technology reads in place of the bars.
    QString descripcion() const;
    int barraEn(const QPointF& punto) const;

    QSize sizeHint() const override { return {240, 56}; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void describir();
    std::vector<double> valores_;
    QStringList textos_; // each n as sent
    QStringList dias_;
};
