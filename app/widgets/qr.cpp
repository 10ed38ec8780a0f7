/*
 * Turns a link into a matrix of modules once, on construction, and paints the code from that
 * matrix whenever it is needed. The card lays that box out between its texts and three buttons.
 * Sharing leaves the card as signals that carry the text or the PNG, while copying writes the
 * clipboard right here and signals only its notice. The shared picture is rendered from the box
 * itself, so it shows the same code as the screen.
 */
#include "widgets/qr.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <qrencode.h>

#include "idioma.h"
#include "tema.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/texto.h"

namespace {
constexpr int margen = 14;     // white around the code
constexpr int cuadro = 220;    // the code with its quiet zone
constexpr int silencio = 10;   // quiet zone inside the square
}

CajaQr::CajaQr(const QString& url, QWidget* padre) : QWidget(padre)
{
    // 220 + 2 * 14 = 248 a side, the same figure that sizeHint() returns as a literal; a change to
    // either constant has to be made there too.
    setFixedSize(cuadro + 2 * margen, cuadro + 2 * margen);
    const QByteArray datos = url.toUtf8();
    // Level L, the smallest version that holds the link, 8-bit mode so nothing is case-folded.
    QRcode* codigo = QRcode_encodeData(static_cast<int>(datos.size()), reinterpret_cast<const unsigned char*>(datos.constData()), 0,
                                       QR_ECLEVEL_L);
    // With no code, version_ and lado_ stay 0: modulo() answers false and paintEvent() leaves the
    // box white.
    if (!codigo)
        return;
    version_ = codigo->version;
    lado_ = codigo->width;
    modulos_.resize(lado_ * lado_);
    // Bit 0 of each byte tells dark from light; the other bits say what the module is for and are
    // dropped. The bytes run row by row, the order in which modulo() reads them back.
    for (int i = 0; i < lado_ * lado_; ++i)
        modulos_[i] = (codigo->data[i] & 1) != 0;
    // The library's code belongs to the caller, so all that is needed from it is copied before it
    // is freed.
    QRcode_free(codigo);
}

void CajaQr::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (lado_ == 0)
        return;
    // One pixel per module, scaled without smoothing: square modules with sharp edges.
    QImage puntos(lado_, lado_, QImage::Format_Mono);
    puntos.setColor(0, qRgb(255, 255, 255));
    puntos.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < lado_; ++y)
        for (int x = 0; x < lado_; ++x)
            puntos.setPixel(x, y, modulo(x, y) ? 1 : 0);
    // 220 - 2 * 10 = 200 pixels for the code, whatever its version. The smallest one has 21
    // modules, about 9.5 pixels each, so some come out a pixel wider than others.
    const int codigo = cuadro - 2 * silencio;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(margen + silencio, margen + silencio, codigo, codigo), puntos);
}

// Only an absent text falls back to the link; one that is present but empty is shared as it is.
QrGrande::QrGrande(const QString& url, const QString& titulo, const QString& subtitulo,
                   const std::optional<QString>& textoCompartir, QWidget* padre)
    : QFrame(padre), url_(url), texto_(textoCompartir.value_or(url))
{
    ponerClase(this, "tarjeta");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(0);

    auto* arriba = new Texto(titulo);
    ponerClase(arriba, "tituloMedio");
    arriba->setAlignment(Qt::AlignCenter);
    arriba->setWordWrap(true);
    columna->addWidget(arriba);
    columna->addSpacing(4);
    auto* debajo = new Texto(subtitulo);
    ponerClase(debajo, "subtituloQr");
    debajo->setAlignment(Qt::AlignCenter);
    debajo->setWordWrap(true);
    columna->addWidget(debajo);
    columna->addSpacing(12);

    caja_ = new CajaQr(url, this);
    caja_->setObjectName(QStringLiteral("qr"));
    const auto etiquetar = [this, titulo] { caja_->setAccessibleName(t(QStringLiteral("Código QR de ") + titulo)); };
    etiquetar();
    connect(Idioma::avisador(), &Idioma::cambiado, caja_, etiquetar);
    columna->addWidget(caja_, 0, Qt::AlignHCenter);
    columna->addSpacing(12);

    auto* botones = new QWidget(this);
    // Side by side at one width, or one under the other at the column's whole width.
    auto* fila = new DisposicionFilaIgual(botones, 8);
    struct Boton {
        const char* texto;
        const char* icono;
        const char* clase;
        const char* nombre;
    };
    // The order counts: the click connections below take the buttons by position. A null class
    // marks the filled button, which also changes its icon's colour.
    static const Boton lista[] = {
        {"Compartir", "share", nullptr, "qr-compartir"},
        {"Imagen del QR", "qr_code_2", "contorno", "qr-imagen"},
        {"Copiar", "content_copy", "contorno", "qr-copiar"},
    };
    QList<QPushButton*> hechos;
    for (const Boton& b : lista) {
        const QString texto = QString::fromUtf8(b.texto);
        auto* boton = new QPushButton(t(texto), botones);
        boton->setObjectName(QString::fromLatin1(b.nombre));
        if (b.clase)
            ponerClase(boton, b.clase);
        ponerTamanoIcono(boton, 18);
        // On primary for the filled button, primary for the outlined ones.
        boton->setIcon(icono(QString::fromLatin1(b.icono), b.clase ? QPalette::Highlight : QPalette::HighlightedText));
        // Captures the source text, so each change of language translates from it and not from the
        // previous translation.
        connect(Idioma::avisador(), &Idioma::cambiado, boton, [boton, texto] { boton->setText(t(texto)); });
        fila->addWidget(boton);
        hechos << boton;
    }
    connect(hechos.at(0), &QPushButton::clicked, this, [this] { Q_EMIT compartirTexto(texto_); });
    connect(hechos.at(1), &QPushButton::clicked, this, &QrGrande::compartirImagen);
    connect(hechos.at(2), &QPushButton::clicked, this, &QrGrande::copiar);
    columna->addWidget(botones);
}

// The box's 248 pixels become 744. The pixel ratio of 3 lets the box paint in its usual
// coordinates and still fill the image.
QImage QrGrande::captura() const
{
    QImage imagen(caja_->size() * 3, QImage::Format_RGB32);
    imagen.setDevicePixelRatio(3);
    imagen.fill(Qt::white);
    caja_->render(&imagen, QPoint(), QRegion(), QWidget::DrawChildren);
    return imagen;
}

void QrGrande::compartirImagen()
{
    QByteArray png;
    QBuffer buffer(&png);
    const QImage imagen = captura();
    // If the image, the buffer or the PNG encoding fails, only the message goes out and nothing is
    // shared.
    if (imagen.isNull() || !buffer.open(QIODevice::WriteOnly) || !imagen.save(&buffer, "PNG")) {
        Q_EMIT avisar(QStringLiteral("No se pudo preparar la imagen del QR."));
        return;
    }
    Q_EMIT compartirArchivo(QStringLiteral("qr-korvela.png"), png, texto_);
}

void QrGrande::copiar()
{
    // Copies the bare link even when the card has a prepared text to share.
    QGuiApplication::clipboard()->setText(url_);
    Q_EMIT avisar(QStringLiteral("Enlace copiado."));
}
