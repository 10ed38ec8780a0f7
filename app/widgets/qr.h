#pragma once
// A link shown as a large QR code, with buttons to share it as text or image and to copy it.
// The card talks to the device through its signals, so whoever creates it wires them to the session.

#include <QFrame>
#include <QImage>
#include <optional>

// The white box: the code of a link with its quiet zone, inside a 14-pixel white margin.
class CajaQr : public QWidget {
    Q_OBJECT
public:
    explicit CajaQr(const QString& url, QWidget* padre = nullptr);
    // QR version chosen for the link (0 when it does not fit in any).
    int version() const { return version_; }
    int modulos() const { return lado_; }
    bool modulo(int x, int y) const { return lado_ > 0 && modulos_.at(y * lado_ + x); }
    QSize sizeHint() const override { return {248, 248}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int version_ = 0;
    int lado_ = 0;
    QList<bool> modulos_;
};

class QrGrande : public QFrame {
    Q_OBJECT
public:
    QrGrande(const QString& url, const QString& titulo, const QString& subtitulo,
             const std::optional<QString>& textoCompartir = std::nullopt, QWidget* padre = nullptr);

    CajaQr* caja() const { return caja_; }
    // The QR box alone, three image pixels per logical pixel.
    QImage captura() const;

Q_SIGNALS:
    // "Compartir": the prepared text, or the bare link.
    void compartirTexto(const QString& texto);
    // "Imagen del QR": a PNG of the box, always named "qr-korvela.png", with the same text.
    void compartirArchivo(const QString& nombre, const QByteArray& png, const QString& texto);
    // A message for the floating bar (already in Spanish; shown translated).
    void avisar(const QString& mensaje);

private:
    void compartirImagen();
    void copiar();

    QString url_;
    QString texto_;
    CajaQr* caja_;
};
