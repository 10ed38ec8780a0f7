#pragma once
// A round icon button filled in the brand colour, its icon in the on-brand colour: the one action
// a row or a picture leads to (send, record, play).
//
//   auto* b = new BotonRelleno("send", "Enviar");   // tooltip and accessible name, translated
//   ponerTamanoIcono(b, 40);                          // the circle is the icon and 8 around it

#include <QToolButton>

class BotonRelleno : public QToolButton {
    Q_OBJECT
public:
    BotonRelleno(const QString& nombreIcono, const QString& ayuda, QWidget* padre = nullptr);

    // Another glyph, still drawn in the on-brand colour.
    void ponerIcono(const QString& nombreIcono);
    // The fill as drawn now: brand, or the dimmed surface while disabled.
    QColor relleno() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
};
