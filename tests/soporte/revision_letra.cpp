#include "revision_letra.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QSet>
#include <QtMath>

#include "fuentes_puestas.h"
#include "tema.h"

namespace pruebas {

namespace {

QString citaLetra(const QString& texto)
{
    const QString una = QString(texto).simplified();
    return QStringLiteral("«") + (una.size() > 48 ? una.left(47) + QStringLiteral("…") : una) + QStringLiteral("»");
}

// The type's size in pixels as it was painted.
int pixelesDe(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize(); }

// Painted with the icon font: an icon, not words.
bool esIcono(const QFont& f) { return !familiaIconos().isEmpty() && f.family() == familiaIconos(); }

// The smallest type a text may take at the text size of the moment (rounding a pixel down).
int letraMenor() { return qMax(1, qFloor(kLetraMinima * escalaTexto())); }

} // namespace

void letrasMenudasEn(const Pintados& pintados, QStringList& mal)
{
    const int menor = letraMenor();
    for (auto it = pintados.cbegin(); it != pintados.cend(); ++it) {
        QWidget* w = it.key();
        if (!w || esTamanoDeCodigo(w))
            continue;
        // One line a widget: its smallest text.
        const Tramo* menudo = nullptr;
        for (const Tramo& t : it->tramos)
            if (!t.texto.trimmed().isEmpty() && !esIcono(t.fuente) && pixelesDe(t.fuente) < menor
                && (!menudo || pixelesDe(t.fuente) < pixelesDe(menudo->fuente)))
                menudo = &t;
        if (menudo)
            mal << QStringLiteral("letra menuda: %1 a %2 px, menor que la letra más pequeña de la app (%3 px a este tamaño) en %4")
                       .arg(citaLetra(menudo->texto))
                       .arg(pixelesDe(menudo->fuente))
                       .arg(menor)
                       .arg(lugarWidget(w));
    }
}

void iconosMenudosEn(const Pintados& pintados, QStringList& mal)
{
    for (auto it = pintados.cbegin(); it != pintados.cend(); ++it) {
        auto* b = qobject_cast<QAbstractButton*>(it.key());
        if (!b || b->icon().isNull() || b->text().trimmed().isEmpty())
            continue;
        const Tramo* palabra = nullptr;
        for (const Tramo& t : it->tramos)
            if (!t.texto.trimmed().isEmpty() && !esIcono(t.fuente) && (!palabra || t.base < palabra->base || (t.base == palabra->base && t.x < palabra->x)))
                palabra = &t;
        if (!palabra)
            continue;
        const QSize icono = b->icon().actualSize(b->iconSize());
        const int letra = pixelesDe(palabra->fuente);
        if (icono.height() + 1 < letra) {
            mal << QStringLiteral("icono menudo: %1 px junto a %2 de %3 px en %4")
                       .arg(icono.height())
                       .arg(citaLetra(palabra->texto))
                       .arg(letra)
                       .arg(lugarWidget(b));
            continue;
        }
        // The icon as drawn: a picture of its size, or a glyph of the icon font, on the line of its
        // words and before them.
        QList<QRectF> iconos;
        for (const QRectF& f : it->figuras)
            if (qAbs(f.height() - icono.height()) <= 1 && qAbs(f.width() - icono.width()) <= 1)
                iconos << f;
        for (const Tramo& t : it->tramos)
            if (esIcono(t.fuente))
                iconos << QRectF(t.x, t.base - QFontMetricsF(t.fuente).ascent(), t.ancho, QFontMetricsF(t.fuente).height());
        for (const QRectF& f : std::as_const(iconos)) {
            if (f.left() > palabra->x || f.bottom() < palabra->base - letra || f.top() > palabra->base)
                continue;
            if (palabra->x - f.right() < 2)
                mal << QStringLiteral("icono pegado a su palabra: %1 a %2 px en %3")
                           .arg(citaLetra(palabra->texto))
                           .arg(qRound(palabra->x - f.right()))
                           .arg(lugarWidget(b));
            break;
        }
    }
}

QStringList letrasMenudas(QWidget* raiz)
{
    QStringList mal;
    letrasMenudasEn(pintadosEn(raiz), mal);
    return mal;
}

QStringList iconosMenudos(QWidget* raiz)
{
    QStringList mal;
    iconosMenudosEn(pintadosEn(raiz), mal);
    return mal;
}

} // namespace pruebas
