/*
 * Judges how buttons look by drawing them into images. To find what an icon or a menu adds, a
 * button is drawn with it and without it, and the pixels that differ belong to it; the button then
 * gets its icon or menu back. The functions that return lists walk the visible buttons below a
 * root and give one text per finding. Where there is a vistos count, it tells an empty list after
 * real checks from one where nothing was examined.
 */
#include "aspecto_botones.h"
#include "pixeles.h"

#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// Draws nothing, at whatever size it is asked: put in place of a button's icon, the button keeps its
// layout and shows what the icon covers.
class IconoTransparente final : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QPixmap pixmap(const QSize& tam, QIcon::Mode modo, QIcon::State estado) override { return scaledPixmap(tam, modo, estado, 1.0); }
    QPixmap scaledPixmap(const QSize& tam, QIcon::Mode, QIcon::State, qreal escala) override
    {
        // The bitmap has tam times escala pixels and records that scale, so its logical size is
        // still tam: 24 at scale 2 makes 48 pixels that are laid out as 24.
        QPixmap px(tam * escala);
        px.setDevicePixelRatio(escala);
        // A new pixmap has undefined contents until it is filled.
        px.fill(Qt::transparent);
        return px;
    }
    QIconEngine* clone() const override { return new IconoTransparente; }
};

// `arriba` (with its alpha) laid over the opaque `abajo`.
QRgb sobre(QRgb arriba, QRgb abajo)
{
    // For example, black with alpha 128 over white gives 255 × (1 − 128/255) = 127 in each
    // channel.
    const double a = qAlpha(arriba) / 255.0;
    const auto mezcla = [a](int x, int y) { return qRound(x * a + y * (1.0 - a)); };
    return qRgb(mezcla(qRed(arriba), qRed(abajo)), mezcla(qGreen(arriba), qGreen(abajo)), mezcla(qBlue(arriba), qBlue(abajo)));
}

QString nombreBoton(const QAbstractButton* b)
{
    return QStringLiteral("%1#%2 «%3»")
        .arg(QString::fromLatin1(b->metaObject()->className()), b->objectName(), b->text().isEmpty() ? b->toolTip() : b->text());
}

// A widget can be visible and still have no area, which would leave nothing to draw or compare.
bool mostrado(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

// What lies behind `w` on screen: the window's background and each ancestor's own painting over it,
// cut to `w`'s rectangle; siblings that overlap it (a floating button, a scrolled-away row) are left out.
QImage detras(QWidget* w)
{
    const qreal escala = w->devicePixelRatioF();
    QImage imagen(w->size() * escala, QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    QList<QWidget*> cadena;
    // Ordered from the window down to the direct parent, so that each one paints over those behind
    // it. The walk stops at the window, as a dialog's parent is not behind it in the same drawing.
    for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        cadena.prepend(p);
    // Children are not drawn, which also keeps the button itself out of its own background. Only
    // the first, the window, lays down its background.
    for (qsizetype i = 0; i < cadena.size(); ++i)
        cadena[i]->render(&imagen, QPoint(), QRegion(QRect(w->mapTo(cadena[i], QPoint(0, 0)), w->size())),
                          i == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    return imagen;
}

QImage conBoton(const QImage& fondo, QAbstractButton* b)
{
    // Works on a copy, so the same background serves both drawings. The button is rendered without
    // a window background, and whatever it does not paint still shows fondo.
    QImage imagen = fondo.copy();
    imagen.setDevicePixelRatio(fondo.devicePixelRatio());
    b->render(&imagen, QPoint(), QRegion(b->rect()), QWidget::DrawChildren);
    return imagen;
}

// Whether the style draws `b`'s icon at all.
bool dibujaIcono(const QAbstractButton* b)
{
    if (b->icon().isNull() || b->iconSize().isEmpty())
        return false;
    // A tool button can hold an icon that it does not draw, when it shows only text or an arrow in
    // its place.
    if (const auto* tb = qobject_cast<const QToolButton*>(b))
        return tb->toolButtonStyle() != Qt::ToolButtonTextOnly && tb->arrowType() == Qt::NoArrow;
    return true;
}

QMenu* menuDe(const QAbstractButton* b)
{
    if (const auto* tb = qobject_cast<const QToolButton*>(b))
        return tb->menu();
    if (const auto* pb = qobject_cast<const QPushButton*>(b))
        return pb->menu();
    return nullptr;
}

void ponerMenuDe(QAbstractButton* b, QMenu* menu)
{
    if (auto* tb = qobject_cast<QToolButton*>(b))
        tb->setMenu(menu);
    else if (auto* pb = qobject_cast<QPushButton*>(b))
        pb->setMenu(menu);
}

// Whether the button's own icon (or its one-character text) already says that it opens a menu.
bool iconoDiceMenu(const QAbstractButton* b)
{
    static const QSet<QString> iconos{QStringLiteral("more_vert"),      QStringLiteral("more_horiz"),
                                      QStringLiteral("menu"),           QStringLiteral("arrow_drop_down"),
                                      QStringLiteral("expand_more"),    QStringLiteral("keyboard_arrow_down")};
    static const QSet<QString> textos{QStringLiteral("⋮"), QStringLiteral("⋯"), QStringLiteral("…"), QStringLiteral("☰")};
    return iconos.contains(b->icon().name()) || textos.contains(b->text().trimmed());
}

// What tells an action's icon apart: the icon font's name, else its drawing.
QString claveIcono(const QIcon& icono)
{
    // Unnamed icons are all drawn at 24×24 and scale 1 in one pixel format, so equal drawings give
    // equal keys whatever the size of their buttons.
    if (!icono.name().isEmpty())
        return icono.name();
    const QImage dibujo = icono.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    return QString::number(qHashBits(dibujo.constBits(), static_cast<size_t>(dibujo.sizeInBytes())), 16);
}

} // namespace

// Gives the best contrast between the icon's stroke colours and the fill under it. There is no
// value when no icon is drawn or it is fully transparent, and 1.0 when drawing it changes no pixel
// of the button.
std::optional<double> pruebas::contrasteIcono(QAbstractButton* b)
{
    if (!b || !dibujaIcono(b))
        return std::nullopt;
    const QIcon icono = b->icon();
    const qreal escala = b->devicePixelRatioF();
    const QIcon::Mode modo = b->isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QIcon::State estado = b->isChecked() ? QIcon::On : QIcon::Off;
    // The icon's own colours where it is most opaque: the colour of its strokes, which anti-aliasing
    // only thins at their edges.
    const QImage propio = icono.pixmap(b->iconSize(), escala, modo, estado).toImage().convertToFormat(QImage::Format_ARGB32);
    int alfaMax = 0;
    for (int y = 0; y < propio.height(); ++y)
        for (int x = 0; x < propio.width(); ++x)
            alfaMax = std::max(alfaMax, qAlpha(propio.pixel(x, y)));
    if (alfaMax == 0)
        return std::nullopt;
    QSet<QRgb> trazo;
    for (int y = 0; y < propio.height(); ++y)
        for (int x = 0; x < propio.width(); ++x)
            if (const QRgb p = propio.pixel(x, y); qAlpha(p) >= alfaMax - alfaMax / 10)
                trazo.insert(p);

    const QImage fondo = detras(b);
    const QImage con = conBoton(fondo, b);
    // Both drawings share the same background and layout, so they differ only where the icon
    // shows. The real icon is put back right after.
    b->setIcon(QIcon(new IconoTransparente));
    const QImage sin = conBoton(fondo, b);
    b->setIcon(icono);
    // The fill: the colour most often under the pixels that the icon changes.
    QHash<QRgb, int> bajo;
    for (int y = 0; y < con.height(); ++y)
        for (int x = 0; x < con.width(); ++x)
            if (con.pixel(x, y) != sin.pixel(x, y))
                ++bajo[sin.pixel(x, y)];
    if (bajo.isEmpty())
        return 1.0;
    QRgb relleno = bajo.constBegin().key();
    for (auto it = bajo.constBegin(); it != bajo.constEnd(); ++it)
        if (it.value() > bajo.value(relleno))
            relleno = it.key();
    // The fill may be partly transparent if nothing behind it was opaque, and sobre needs an
    // opaque colour underneath.
    relleno = sobre(relleno, qRgb(255, 255, 255));
    double mejor = 1.0;
    for (const QRgb c : std::as_const(trazo))
        mejor = std::max(mejor, pruebas::contrasteRgb(sobre(c, relleno), relleno));
    return mejor;
}

QStringList pruebas::iconosSinContraste(QWidget* raiz, int* vistos)
{
    QStringList sin;
    if (vistos)
        *vistos = 0;
    if (!raiz)
        return sin;
    for (QAbstractButton* b : raiz->findChildren<QAbstractButton*>()) {
        if (!mostrado(b))
            continue;
        // A calendar's arrow with no month to go to fades as its unavailable days do: it is not there
        // to be read.
        if (!b->isEnabled() && b->objectName().startsWith(QLatin1String("qt_calendar_")))
            continue;
        const std::optional<double> ratio = contrasteIcono(b);
        if (!ratio)
            continue;
        if (vistos)
            ++*vistos;
        // An enabled icon needs 3:1 and a disabled one 1.5:1, so a ratio of 2.4 is reported for
        // the first and accepted for the second.
        if (*ratio < (b->isEnabled() ? 3.0 : 1.5))
            sin << QStringLiteral("%1%2 %3:1").arg(nombreBoton(b), b->isEnabled() ? QString() : QStringLiteral(" (desactivado)"))
                       .arg(*ratio, 0, 'f', 2);
    }
    return sin;
}

QStringList pruebas::menusConFlecha(QWidget* raiz, int* vistos)
{
    QStringList con;
    if (vistos)
        *vistos = 0;
    if (!raiz)
        return con;
    for (QAbstractButton* b : raiz->findChildren<QAbstractButton*>()) {
        QMenu* menu = menuDe(b);
        // Buttons without such an icon are skipped, since there the arrow is the only sign of the
        // menu.
        if (!menu || !mostrado(b) || !iconoDiceMenu(b))
            continue;
        if (vistos)
            ++*vistos;
        const QImage asi = b->grab().toImage();
        // Neither button class owns its menu, so taking it off does not delete it and the same one
        // can be set again. If the two pictures differ, the style draws an arrow for it.
        ponerMenuDe(b, nullptr);
        const QImage sinMenu = b->grab().toImage();
        ponerMenuDe(b, menu);
        if (asi != sinMenu)
            con << nombreBoton(b);
    }
    return con;
}

QStringList pruebas::barrasConAccionesRepetidas(QWidget* raiz)
{
    QStringList repetidas;
    if (!raiz)
        return repetidas;
    for (QWidget* barra : raiz->findChildren<QWidget*>()) {
        // Bars are recognised by their "clase" property, not by their type.
        if (barra->property("clase").toString() != QLatin1String("barraApp") || !mostrado(barra))
            continue;
        QHash<QString, QString> iconos;
        QHash<QString, QString> pistas;
        const QWidget* pagina = barra->parentWidget() ? barra->parentWidget() : barra;
        const QString donde = QString::fromLatin1(pagina->metaObject()->className());
        for (QAbstractButton* b : barra->findChildren<QAbstractButton*>()) {
            if (!mostrado(b))
                continue;
            const QString nombre = nombreBoton(b);
            if (dibujaIcono(b)) {
                const QString clave = claveIcono(b->icon());
                if (iconos.contains(clave))
                    repetidas << QStringLiteral("%1: %2 y %3 con el mismo icono").arg(donde, iconos.value(clave), nombre);
                // The latest button replaces the one before it, so three with the same icon give
                // two entries: first with second, and second with third.
                iconos.insert(clave, nombre);
            }
            // Empty tooltips are left out, or every two buttons without one would count as a
            // repeat.
            if (const QString pista = b->toolTip(); !pista.isEmpty()) {
                if (pistas.contains(pista))
                    repetidas << QStringLiteral("%1: %2 y %3 con la misma pista").arg(donde, pistas.value(pista), nombre);
                pistas.insert(pista, nombre);
            }
        }
    }
    return repetidas;
}
