#pragma once
// A scrolling band as tall as what it holds, but never taller than a share of another widget's height
// (the page it sits on): a header full of cards scrolls inside it instead of squeezing what lies below.
// A piece that must stay in sight (a card with buttons to press) is never left below the band's edge:
// the band grows past its share to show it whole. Or a band with a fixed most in pixels.

#include <QList>
#include <QPointer>
#include <QScrollArea>

class ZonaAcotada : public QScrollArea {
    Q_OBJECT
public:
    // `contenido` goes inside; `medida` is the widget whose height the share is of.
    ZonaAcotada(QWidget* contenido, QWidget* medida, double parte, QWidget* padre = nullptr);
    // As tall as what it holds up to `altoMaximo` logical pixels, then it scrolls.
    ZonaAcotada(QWidget* contenido, int altoMaximo, QWidget* padre = nullptr);

    // `pieza`, somewhere inside the contents, shows whole while it is shown (null: none).
    void mantenerEntera(QWidget* pieza);
    // As tall as what it holds, as long as `debajo` (the widgets that share the height with it) keep
    // their own height and `libre` pixels are left over; never below the share. Then it scrolls.
    void dejarSitio(const QList<QWidget*>& debajo, int libre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int altoContenido() const;
    int tope() const;

    int altoHastaPieza() const;

    QWidget* medida_;
    QPointer<QWidget> pieza_;
    QList<QPointer<QWidget>> debajo_;
    int libre_ = -1; // -1: only the share
    double parte_;
    int maximo_ = QWIDGETSIZE_MAX;
};
