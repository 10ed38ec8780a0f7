/*
 * Paints round avatars and small rounded thumbnails, with an icon or initials standing in while no
 * image is held. A photo is looked up in the image cache first; on a miss a coroutine loads it,
 * stores the result and asks for a repaint, so `paintEvent` just draws what is there. The widget
 * can be destroyed during that wait, so the coroutines check it before touching members.
 * `MiAvatar` adds to `Avatar` a link to its Api's photo changes.
 */
#include "widgets/avatar.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <cmath>

#include "api.h"
#include "tema.h"
#include "tareas.h"
#include "widgets/imagenes.h"

namespace {

// Screen readers hear an avatar as a picture with the person's name.
QAccessibleInterface* accesibleAvatar(const QString& clase, QObject* objeto)
{
    if (clase == QLatin1String("Avatar") || clase == QLatin1String("MiAvatar")) {
        if (auto* w = qobject_cast<QWidget*>(objeto))
            return new QAccessibleWidget(w, QAccessible::Graphic);
    }
    // Null leaves other classes to Qt's remaining factories.
    return nullptr;
}

void registrarAccesible()
{
    // A static initialiser runs once, so the factory is installed a single time however many
    // avatars are built.
    static const bool hecho = [] {
        QAccessible::installFactory(accesibleAvatar);
        return true;
    }();
    Q_UNUSED(hecho);
}

QString primeraLetra(const QString& palabra)
{
    // Cuts at a grapheme boundary: an N followed by a combining tilde is two code units and stays
    // whole.
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, palabra);
    const qsizetype fin = letras.toNextBoundary();
    return palabra.left(fin > 0 ? fin : 1);
}

// Scales to cover the target and keeps the centre.
QRectF recorteCubrir(const QSizeF& imagen, const QSizeF& destino)
{
    // A 400×200 image for a 100×100 target gives scale 0.5, a visible part of 200×200 and a crop
    // that starts at (100, 0). The sizes must be above zero, as they divide here.
    const qreal escala = qMax(destino.width() / imagen.width(), destino.height() / imagen.height());
    const QSizeF visto(destino.width() / escala, destino.height() / escala);
    return QRectF(QPointF((imagen.width() - visto.width()) / 2, (imagen.height() - visto.height()) / 2), visto);
}

QString direccionDe(const Json& foto)
{
    if (!foto.is_string())
        return {};
    return json::q(foto.get_ref<const std::string&>()).trimmed();
}

} // namespace

QString iniciales(const QString& nombre)
{
    // "ana lopez ruiz" gives "AL": words after the second are not used.
    const QStringList piezas = nombre.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (piezas.isEmpty())
        return QStringLiteral("?");
    QString r = primeraLetra(piezas.at(0));
    if (piezas.size() > 1)
        r += primeraLetra(piezas.at(1));
    return r.toUpper();
}

Avatar::Avatar(const QString& nombre, const Json& foto, qreal radio, QWidget* padre)
    : QWidget(padre), nombre_(nombre), radio_(radio)
{
    registrarAccesible();
    // Rounded up, so a radius of 16.25 gets 33 px and the 32.5 px disc is not cut.
    const int lado = qCeil(radio_ * 2);
    setFixedSize(lado, lado);
    setAccessibleName(nombre);
    ponerFoto(foto);
}

QSize Avatar::sizeHint() const { return QSize(qCeil(radio_ * 2), qCeil(radio_ * 2)); }

void Avatar::ponerIcono(const QString& icono)
{
    icono_ = icono;
    update();
}

void Avatar::ponerFondo(const QColor& fondo)
{
    fondo_ = fondo;
    update();
}

void Avatar::ponerFoto(const Json& foto)
{
    const QString url = direccionDe(foto);
    // The same address is tried again while no image is held.
    if (url == url_ && (!imagen_.isNull() || url.isEmpty()))
        return;
    url_ = url;
    if (url_.isEmpty()) {
        imagen_ = QImage();
        update();
        return;
    }
    // Device pixels: radius 20 on a screen of ratio 2 asks for 80.
    const int ancho = qRound(radio_ * 2 * devicePixelRatioF());
    const QImage hecha = imagenes::enCache(url_, ancho);
    if (!hecha.isNull()) {
        imagen_ = hecha;
        update();
        return;
    }
    // What was shown before stays until the new picture arrives.
    lanzar(cargar(url_, ancho));
}

QCoro::Task<> Avatar::cargar(QString url, int ancho)
{
    QPointer<Avatar> vivo(this);
    const QImage imagen = co_await imagenes::cargar(url, ancho);
    // `vivo` is tested first, because `url_` is a member and must not be read once the avatar is
    // gone. A different address means another photo was set during the wait, and this result is
    // stale.
    if (!vivo || url != url_)
        co_return;
    imagen_ = imagen;
    update();
}

QString Avatar::textoCirculo() const { return icono_.isEmpty() ? iniciales(nombre_) : icono_; }

void Avatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circulo(0, 0, radio_ * 2, radio_ * 2);
    if (!imagen_.isNull()) {
        QPainterPath recorte;
        recorte.addEllipse(circulo);
        p.setClipPath(recorte);
        p.drawImage(circulo, imagen_, recorteCubrir(imagen_.size(), circulo.size()));
        return;
    }
    // A colour from `ponerFondo` is painted as given; the default blue is thinned to 14 %.
    QColor fondo = fondo_.value_or(QColor(Colores::azul));
    if (!fondo_)
        fondo.setAlphaF(0.14f);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawEllipse(circulo);
    const QColor color = tinta(this, QColor(Colores::azul));
    if (!icono_.isEmpty()) {
        // The icon's box is half as wide as the disc: radius 20 gives 20 px starting at (10, 10).
        const qreal lado = radio_;
        const QRectF caja(circulo.center() - QPointF(lado / 2, lado / 2), QSizeF(lado, lado));
        icono(icono_, color).paint(&p, caja.toAlignedRect());
        return;
    }
    QFont f = font();
    // Never smaller than the app's smallest text, whatever the disc's size.
    f.setPixelSize(pixelesLegibles(radio_ * 0.75));
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(circulo, Qt::AlignCenter, iniciales(nombre_));
}

MiAvatar::MiAvatar(const QString& nombre, const QString& foto, qreal radio, QWidget* padre)
    : Avatar(nombre, Json(json::s(foto)), radio, padre)
{
    setObjectName(QStringLiteral("mi-foto"));
}

MiAvatar::MiAvatar(const QString& nombre, Api* api, qreal radio, QWidget* padre)
    : MiAvatar(nombre, api ? api->avatar() : QString(), radio, padre)
{
    if (!api)
        return;
    QPointer<Api> a(api);
    connect(api, &Api::avatarCambiado, this, [this, a] {
        if (a)
            ponerDireccion(a->avatar());
    });
}

void MiAvatar::ponerDireccion(const QString& foto) { ponerFoto(Json(json::s(foto))); }

Miniatura::Miniatura(const std::optional<QString>& url, int ancho, int alto, const QString& icono, QWidget* padre)
    : QWidget(padre), ancho_(ancho), alto_(alto), icono_(icono)
{
    setFixedSize(ancho, alto);
    if (url && !url->trimmed().isEmpty()) {
        // Three times the width whatever the screen's ratio, so 48 asks for 144.
        const int decodificado = ancho * 3;
        imagen_ = imagenes::enCache(url->trimmed(), decodificado);
        if (imagen_.isNull())
            lanzar(cargar(url->trimmed(), decodificado));
    }
}

QCoro::Task<> Miniatura::cargar(QString url, int ancho)
{
    QPointer<Miniatura> vivo(this);
    const QImage imagen = co_await imagenes::cargar(url, ancho);
    // The address is given once, at construction, so there is no later one to compare with.
    if (!vivo)
        co_return;
    imagen_ = imagen;
    update();
}

void Miniatura::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF caja(rect());
    if (!imagen_.isNull()) {
        QPainterPath recorte;
        recorte.addRoundedRect(caja, 6, 6);
        p.setClipPath(recorte);
        p.drawImage(caja, imagen_, recorteCubrir(imagen_.size(), caja.size()));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(tintada(this, QColor(Colores::gris), 0.12));
    p.drawRoundedRect(caja, 6, 6);
    // Half the shorter side but at least 12: 48×36 gives 18 at (15, 9), 20×20 gives 12 at (4, 4).
    const int lado = qMax(12, qRound(qMin(caja.width(), caja.height()) * 0.5));
    const QRect zona(QPoint(qRound(caja.center().x() - lado / 2.0), qRound(caja.center().y() - lado / 2.0)), QSize(lado, lado));
    icono(icono_, tinta(this, QColor(Colores::gris))).paint(&p, zona);
}
