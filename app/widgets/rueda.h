#pragma once
// An indeterminate spinner; it only animates while it is visible.

#include <QWidget>

class QTimer;

class Rueda : public QWidget {
    Q_OBJECT
public:
    explicit Rueda(int lado = 36, int trazo = 4, QWidget* padre = nullptr);
    QSize sizeHint() const override { return {lado_, lado_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int lado_;
    int trazo_;
    int angulo_ = 0;
    QTimer* reloj_ = nullptr;
};
