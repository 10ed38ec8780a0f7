// Draws the assistant personas' pictures, assets/tavi.webp and assets/orsen.webp: shown 72 by 72
// logical pixels, drawn at twice that so they stay sharp on high-density screens.
//
//   g++ -std=c++20 -fPIC scripts/retratos.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/retratos
//   QT_QPA_PLATFORM=offscreen /tmp/retratos assets

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

constexpr int kLado = 144;

struct Persona {
    QColor fondoArriba, fondoAbajo, piel, pelo, ropa, cuello;
    bool gafas;
    bool mono; // hair gathered on top
};

void fondo(QPainter& p, const Persona& d)
{
    QLinearGradient g(0, 0, kLado, kLado);
    g.setColorAt(0, d.fondoArriba);
    g.setColorAt(1, d.fondoAbajo);
    p.fillRect(QRect(0, 0, kLado, kLado), g);
    // A soft light behind the head.
    QRadialGradient luz(QPointF(kLado * 0.5, kLado * 0.42), kLado * 0.55);
    luz.setColorAt(0, QColor(255, 255, 255, 70));
    luz.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, kLado, kLado), luz);
}

void cuerpo(QPainter& p, const Persona& d)
{
    QPainterPath hombros;
    hombros.moveTo(18, kLado);
    hombros.cubicTo(20, 112, 44, 100, 72, 100);
    hombros.cubicTo(100, 100, 124, 112, 126, kLado);
    hombros.closeSubpath();
    p.fillPath(hombros, d.ropa);
    // The neck and the collar's opening.
    p.setBrush(d.piel.darker(108));
    p.drawRoundedRect(QRectF(62, 84, 20, 22), 8, 8);
    QPainterPath cuello;
    cuello.moveTo(58, 101);
    cuello.lineTo(72, 116);
    cuello.lineTo(86, 101);
    cuello.closeSubpath();
    p.fillPath(cuello, d.cuello);
}

void cabeza(QPainter& p, const Persona& d)
{
    const QRectF cara(44, 34, 56, 62);
    // Hair behind the face.
    p.setBrush(d.pelo);
    p.drawEllipse(QRectF(40, 26, 64, 58));
    if (d.mono)
        p.drawEllipse(QRectF(58, 12, 28, 26));
    p.setBrush(d.piel);
    p.drawEllipse(cara);
    // The fringe over the forehead.
    QPainterPath flequillo;
    flequillo.moveTo(43, 58);
    flequillo.cubicTo(44, 30, 100, 26, 101, 56);
    flequillo.cubicTo(88, 44, 66, 40, 43, 58);
    p.fillPath(flequillo, d.pelo);
    // Ears.
    p.setBrush(d.piel);
    p.drawEllipse(QRectF(39, 60, 10, 14));
    p.drawEllipse(QRectF(95, 60, 10, 14));
    // Eyes, cheeks and a smile.
    p.setBrush(QColor(0x1F2937));
    p.drawEllipse(QRectF(57, 62, 7, 8));
    p.drawEllipse(QRectF(80, 62, 7, 8));
    p.setBrush(QColor(244, 114, 182, 70));
    p.drawEllipse(QRectF(50, 72, 12, 7));
    p.drawEllipse(QRectF(82, 72, 12, 7));
    QPen sonrisa(QColor(0x7C2D12), 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(sonrisa);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(62, 70, 20, 14), 200 * 16, 140 * 16);
    if (d.gafas) {
        p.setPen(QPen(QColor(0x1F2937), 2.5));
        p.drawRoundedRect(QRectF(51, 58, 19, 16), 6, 6);
        p.drawRoundedRect(QRectF(74, 58, 19, 16), 6, 6);
        p.drawLine(QPointF(70, 65), QPointF(74, 65));
    }
    p.setPen(Qt::NoPen);
}

QImage retrato(const Persona& d)
{
    QImage img(kLado, kLado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    fondo(p, d);
    cuerpo(p, d);
    cabeza(p, d);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    // Tavi greets the business clients: warm, in the brand's blue.
    const Persona tavi{QColor(0x6E97FF), QColor(0x3871FA), QColor(0xF6C9A8), QColor(0x5B3A29), QColor(0xF59E0B),
                       QColor(0xFFFFFF), false, true};
    // Orsen works with the team: calm teal, with glasses.
    const Persona orsen{QColor(0x2DD4BF), QColor(0x0F766E), QColor(0xE0AC85), QColor(0x1F2937), QColor(0x334155),
                        QColor(0xE2E8F0), true, false};
    bool bien = true;
    for (const auto& [nombre, persona] : {std::pair{"tavi", tavi}, std::pair{"orsen", orsen}}) {
        const QString ruta = carpeta + QLatin1Char('/') + QLatin1String(nombre) + QStringLiteral(".webp");
        // Quality 100 is the lossless form of the format.
        if (!retrato(persona).save(ruta, "WEBP", 100)) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
            bien = false;
        }
    }
    return bien ? 0 : 1;
}
