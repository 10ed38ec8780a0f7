/*
 * Paints a square post from a phrase, a brand record, a style number and optional photo and logo
 * images. pintar works from back to front and gives the phrase whatever height the header and
 * contact line leave. Its coordinates are logical units of lado; imagen scales them to the wanted
 * pixels and png encodes the result. VistaPublicacion draws that same image on screen, so the
 * preview and the exported picture share one drawing path.
 */
#include "pantallas/marketing/publicacion_plantilla.h"

#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtMath>
#include <cmath>

// ficha.h names the loader it keeps.
#include "widgets/cargador.h"
#include "pantallas/reservas/ficha.h"

namespace publicaciones {

QString lineaContacto(const Json& marca)
{
    static const QRegularExpression prefijoWeb(QStringLiteral("^(https?://)?(www\\.)?"));
    QStringList partes;
    const QString telefono = json::texto(marca, "telefono");
    if (!telefono.isEmpty())
        partes << telefono;
    QString web = json::texto(marca, "web");
    web.remove(prefijoWeb);
    // Tested after the prefix is gone, so a web made only of the prefix adds neither a part nor a
    // separator.
    if (!web.isEmpty())
        partes << web;
    return partes.join(QStringLiteral("  ·  "));
}

std::optional<QString> direccionLogo(const Json& marca, const QString& base)
{
    const Json& logo = json::en(marca, "logo");
    if (logo.is_null())
        return std::nullopt;
    const QString texto = json::comoTexto(logo);
    if (texto.isEmpty())
        return std::nullopt;
    if (texto.startsWith(QLatin1String("http")))
        return texto;
    // Nothing is inserted between the two, so one of them has to bring the slash.
    return base + texto;
}

namespace {

// A font at a pixel size, whatever the user's text size.
QFont fuenteFija(int px, QFont::Weight peso)
{
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setWeight(peso);
    return f;
}

// Lines of `texto` laid out at most `ancho` wide, `maximo` lines at most (0: no limit); the last kept
// line ends with an ellipsis when text was left out.
QStringList lineasDe(const QString& texto, const QFont& fuente, qreal ancho, int maximo, qreal* anchoUsado = nullptr)
{
    QStringList r;
    qreal usado = 0;
    QTextLayout capa(texto, fuente);
    capa.beginLayout();
    int fin = 0;
    for (;;) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        // Setting the width is what breaks the line, so it must come before the start and length
        // are read.
        l.setLineWidth(ancho);
        r << texto.mid(l.textStart(), l.textLength());
        usado = std::max(usado, l.naturalTextWidth());
        fin = l.textStart() + l.textLength();
        if (maximo > 0 && r.size() == maximo)
            break;
    }
    capa.endLayout();
    // fin is the index just past the last line kept; if it is short of the text's length, some
    // text was left out.
    if (maximo > 0 && fin < texto.size() && !r.isEmpty()) {
        const QFontMetricsF m(fuente);
        r.last() = m.elidedText(r.last().trimmed() + texto.mid(fin), Qt::ElideRight, ancho);
    }
    if (anchoUsado)
        *anchoUsado = usado;
    return r;
}

} // namespace
} // namespace publicaciones

// marca_ is computed from datos_ because the parameter has already been moved from. Members are
// initialised in declaration order, so datos_ must stay declared before marca_.
PlantillaPublicacion::PlantillaPublicacion(QString frase, Json marca, QString base, int estilo, QImage foto, QImage logo)
    : frase_(std::move(frase)), datos_(std::move(marca)), base_(std::move(base)), estilo_(estilo), foto_(std::move(foto)),
      logo_(std::move(logo)), marca_(colorDe(json::textoSi(datos_, "color")))
{
    // Each channel keeps 45 % of its value: 200 becomes 90.
    oscuro_ = QColor::fromRgbF(marca_.redF() * 0.45f, marca_.greenF() * 0.45f, marca_.blueF() * 0.45f, 1.0f);
}

std::optional<QString> PlantillaPublicacion::direccionLogo() const { return publicaciones::direccionLogo(datos_, base_); }

QString PlantillaPublicacion::lineaContacto() const { return publicaciones::lineaContacto(datos_); }

void PlantillaPublicacion::pintar(QPainter& p, qreal lado) const
{
    p.save();
    const QRectF cuadro(0, 0, lado, lado);
    // The photo and the disc may both reach past the square; this clip cuts them off.
    p.setClipRect(cuadro);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool conFoto = !foto_.isNull();

    // 1-2. The background, and over a photo the shade that keeps the text readable.
    if (conFoto) {
        const QSizeF tam = QSizeF(foto_.size()).scaled(cuadro.size(), Qt::KeepAspectRatioByExpanding);
        // Centres a photo that covers the square. With lado 360, an 800 x 600 photo becomes 480 x
        // 360 and starts at x = -60.
        const QRectF destino((lado - tam.width()) / 2, (lado - tam.height()) / 2, tam.width(), tam.height());
        p.drawImage(destino, foto_);
        QLinearGradient sombra(0, 0, 0, lado);
        QColor arriba(Qt::black);
        arriba.setAlphaF(0.25f);
        QColor abajo = oscuro_;
        abajo.setAlphaF(0.88f);
        sombra.setColorAt(0, arriba);
        sombra.setColorAt(1, abajo);
        p.fillRect(cuadro, sombra);
    } else if (clara()) {
        p.fillRect(cuadro, Qt::white);
    } else {
        QLinearGradient diagonal(0, 0, lado, lado);
        diagonal.setColorAt(0, estilo_ == 2 ? oscuro_ : marca_);
        diagonal.setColorAt(1, estilo_ == 2 ? marca_ : oscuro_);
        p.fillRect(cuadro, diagonal);
    }
    // 3. The light look's side bar.
    if (clara())
        p.fillRect(QRectF(0, 0, 14, lado), marca_);
    // 4. Style 2's disc, only its upper-left part inside.
    if (estilo_ == 2 && !conFoto) {
        QColor disco(Qt::white);
        disco.setAlphaF(0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(disco);
        // With lado 360 the circle's box runs from 200 to 420 on both axes.
        p.drawEllipse(QRectF(lado + 60 - 220, lado + 60 - 220, 220, 220));
    }

    // 5. The content, 26 px in from every edge.
    const QRectF dentro = cuadro.adjusted(26, 26, -26, -26);
    const QColor texto = colorTexto();
    qreal x = dentro.left();
    qreal altoCabecera = 0;
    // The address decides, not the loaded image: the white box is drawn and its room kept even
    // while logo_ is null, so the name does not move when the image arrives.
    if (direccionLogo()) {
        const QRectF caja(x, dentro.top(), 44, 44);
        QPainterPath redondo;
        redondo.addRoundedRect(caja, 12, 12);
        p.fillPath(redondo, Qt::white);
        if (!logo_.isNull()) {
            const QSizeF tam = QSizeF(logo_.size()).scaled(caja.size(), Qt::KeepAspectRatio);
            // setClipPath replaces the clip of the whole square, and the restore brings it back.
            p.save();
            p.setClipPath(redondo);
            p.drawImage(QRectF(caja.center().x() - tam.width() / 2, caja.center().y() - tam.height() / 2, tam.width(), tam.height()), logo_);
            p.restore();
        }
        x += 44 + 10;
        altoCabecera = 44;
    }
    const QFont nombre = publicaciones::fuenteFija(15, QFont::Bold);
    const QFontMetricsF mNombre(nombre);
    const QStringList lineasNombre = publicaciones::lineasDe(json::texto(datos_, "nombre"), nombre, dentro.right() - x, 2);
    p.setFont(nombre);
    p.setPen(texto);
    const qreal altoNombre = lineasNombre.size() * mNombre.lineSpacing();
    // Centres the name against the logo: one line of 18 beside the 44 box starts 13 down. Without
    // a logo, or with a name taller than it, the difference is negative and the name starts at the
    // top margin.
    qreal y = dentro.top() + std::max<qreal>(0, (altoCabecera - altoNombre) / 2);
    for (const QString& l : lineasNombre) {
        p.drawText(QPointF(x, y + mNombre.ascent()), l.trimmed());
        y += mNombre.lineSpacing();
    }
    altoCabecera = std::max(altoCabecera, altoNombre);

    const QString contacto = lineaContacto();
    const QFont fuenteContacto = publicaciones::fuenteFija(13, QFont::DemiBold);
    const QFontMetricsF mContacto(fuenteContacto);
    qreal bajo = dentro.bottom();
    if (!contacto.isEmpty()) {
        QColor c = texto;
        c.setAlphaF(0.9f);
        p.setFont(fuenteContacto);
        p.setPen(c);
        // drawText takes the baseline, so the descent is subtracted to rest the letters' lowest
        // parts on the margin.
        p.drawText(QPointF(dentro.left(), dentro.bottom() - mContacto.descent()),
                   mContacto.elidedText(contacto, Qt::ElideRight, dentro.width()));
        bajo -= mContacto.height() + 10;
    }

    // The phrase: laid out at most 288 px wide, then scaled down as a whole to fit (never up).
    const QRectF zona(dentro.left(), dentro.top() + altoCabecera, dentro.width(), std::max<qreal>(0, bajo - dentro.top() - altoCabecera));
    const QFont fuenteFrase = publicaciones::fuenteFija(36, QFont::Black);
    const qreal alto = 36 * 1.1;
    qreal ancho = 0;
    // A maximo of 0 keeps every line, so a long phrase is shrunk and not cut. ancho receives the
    // widest line's real width, which the scale below needs.
    const QStringList lineas = frase_.isEmpty() ? QStringList() : publicaciones::lineasDe(frase_, fuenteFrase, 288, 0, &ancho);
    if (!lineas.isEmpty() && zona.height() > 0) {
        const qreal altoTexto = lineas.size() * alto;
        // With lado 360 the zone is 308 wide. Four lines are 4 x 39.6 = 158.4 high; if the widest
        // is 280 and the zone is 120 high, the ratios are 1.1 and about 0.76, so 0.76 wins and the
        // 36 px font shows at about 27.
        const qreal escala = std::min({1.0, ancho > 0 ? zona.width() / ancho : 1.0, zona.height() / altoTexto});
        const qreal altoFinal = altoTexto * escala;
        // Over a photo the phrase sits at the bottom, where the shade is strongest; otherwise it
        // is centred in the zone.
        const qreal arriba = conFoto ? zona.bottom() - altoFinal : zona.top() + (zona.height() - altoFinal) / 2;
        p.save();
        p.translate(zona.left(), arriba);
        p.scale(escala, escala);
        p.setFont(fuenteFrase);
        p.setPen(texto);
        const QFontMetricsF m(fuenteFrase);
        // Centres the font's own height in the 39.6 line slot. A font 44 high with an ascent of 34
        // gives -2.2 + 34 = 31.8.
        const qreal base = (alto - m.height()) / 2 + m.ascent();
        for (int i = 0; i < lineas.size(); ++i)
            p.drawText(QPointF(0, i * alto + base), lineas[i].trimmed());
        p.restore();
    }
    p.restore();
}

QImage PlantillaPublicacion::imagen(qreal lado, int px) const
{
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Maps logical units to pixels: lado 360 at 1080 px scales by 3, so the 26 margin becomes 78
    // pixels. lado must not be zero.
    p.scale(px / lado, px / lado);
    pintar(p, lado);
    // p would otherwise still be painting on img when it is returned.
    p.end();
    return img;
}

QByteArray PlantillaPublicacion::png(qreal lado, int px) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen(lado, px).save(&buffer, "PNG");
    return bytes;
}

VistaPublicacion::VistaPublicacion(PlantillaPublicacion plantilla, QWidget* padre) : QWidget(padre), plantilla_(std::move(plantilla))
{
    setMaximumSize(kAnchoMaximo, kAnchoMaximo);
    setMinimumSize(120, 120);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void VistaPublicacion::ponerPlantilla(PlantillaPublicacion plantilla)
{
    plantilla_ = std::move(plantilla);
    update();
}

QByteArray VistaPublicacion::png() const
{
    // Exports with the side now on screen, because line breaks and proportions depend on lado;
    // another side would give a different layout from the preview. A widget with no size yet falls
    // back to kAnchoMaximo.
    const int lado = std::min(width(), height());
    return plantilla_.png(lado > 0 ? lado : kAnchoMaximo);
}

void VistaPublicacion::paintEvent(QPaintEvent*)
{
    // The picture that will be posted, as a picture: its words are part of it, at its own sizes,
    // not text of the page that follows the chosen text size.
    const int lado = std::min(width(), height());
    if (lado <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Rounded up so the image is never short of the square: 301 at ratio 1.25 is 376.25, hence 377
    // pixels. Setting the ratio on the image then makes it draw at its logical size.
    QImage imagen = plantilla_.imagen(lado, qCeil(lado * ratio));
    imagen.setDevicePixelRatio(ratio);
    QPainter p(this);
    p.drawImage(QPointF(0, 0), imagen);
}
