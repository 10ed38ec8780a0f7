#pragma once
// A scrolling band as tall as what it holds, but never taller than a share of another widget's height
// (the page it sits on): a header full of cards scrolls inside it instead of squeezing what lies below.

#include <QScrollArea>

class ZonaAcotada : public QScrollArea {
    Q_OBJECT
public:
    // `contenido` goes inside; `medida` is the widget whose height the share is of.
    ZonaAcotada(QWidget* contenido, QWidget* medida, double parte, QWidget* padre = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int altoContenido() const;
    int tope() const;

    QWidget* medida_;
    double parte_;
};
