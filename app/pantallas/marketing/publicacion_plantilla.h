#pragma once
// The square picture of an AI-written post: logo and name on top, the phrase in large type, phone and
// web at the bottom, over the brand colour or a photo. One drawing serves the card on screen and the
// 1080 × 1080 PNG that is shared; it ignores the user's text-size setting.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "json.h"

class QPainter;

namespace publicaciones {
// "+34 600 000 000  ·  panaderia.es": the phone and the web without "http(s)://" and "www.".
QString lineaContacto(const Json& marca);
// Where the logo is loaded from: none without a logo, the logo when it begins with "http", otherwise
// the base address followed by it.
std::optional<QString> direccionLogo(const Json& marca, const QString& base);
} // namespace publicaciones

class PlantillaPublicacion {
public:
    // `foto` and `logo` already decoded (a null image: none, or a logo that did not load).
    PlantillaPublicacion(QString frase, Json marca, QString base, int estilo, QImage foto = {}, QImage logo = {});

    QColor colorMarca() const { return marca_; }
    QColor colorOscuro() const { return oscuro_; }
    // The white look with the side bar: style 1 without a photo.
    bool clara() const { return estilo_ == 1 && foto_.isNull(); }
    QColor colorTexto() const { return clara() ? oscuro_ : QColor(Qt::white); }
    std::optional<QString> direccionLogo() const;
    QString lineaContacto() const;

    // Draws the square of `lado` logical pixels at the painter's origin.
    void pintar(QPainter& p, qreal lado) const;
    // The square drawn at `lado` logical pixels into an image `px` pixels wide.
    QImage imagen(qreal lado, int px) const;
    // The same as PNG bytes.
    QByteArray png(qreal lado, int px = 1080) const;

private:
    QString frase_;
    Json datos_;
    QString base_;
    int estilo_;
    QImage foto_;
    QImage logo_;
    QColor marca_;
    QColor oscuro_;
};

// The picture on a post's card: square, at most 340 logical pixels wide, redrawn on every change.
class VistaPublicacion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMaximo = 340;
    explicit VistaPublicacion(PlantillaPublicacion plantilla, QWidget* padre = nullptr);
    void ponerPlantilla(PlantillaPublicacion plantilla);
    const PlantillaPublicacion& plantilla() const { return plantilla_; }
    // The picture as drawn now, as a PNG of 1080 × 1080 pixels (the ratio 1080 ÷ the shown width).
    QByteArray png() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return ancho; }
    QSize sizeHint() const override { return {kAnchoMaximo, kAnchoMaximo}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PlantillaPublicacion plantilla_;
};
