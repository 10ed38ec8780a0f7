#include "revision_letra.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSet>
#include <QtMath>
#include <optional>

#include "fuentes_puestas.h"
#include "tema.h"
#include "widgets/texto_lineas.h"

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

// The first line of a button's words as painted (top down, left to right), not its icon.
const Tramo* primeraPalabra(const Dibujo& d)
{
    const Tramo* palabra = nullptr;
    for (const Tramo& t : d.tramos)
        if (!t.texto.trimmed().isEmpty() && !esIcono(t.fuente) && (!palabra || t.base < palabra->base || (t.base == palabra->base && t.x < palabra->x)))
            palabra = &t;
    return palabra;
}

// Where a button drew its icon: a picture of the icon's size, or a glyph of the icon font.
std::optional<QRectF> iconoPintado(const QAbstractButton* b, const Dibujo& d)
{
    const QSize icono = b->icon().actualSize(b->iconSize());
    for (const QRectF& f : d.figuras)
        if (qAbs(f.height() - icono.height()) <= 1 && qAbs(f.width() - icono.width()) <= 1)
            return f;
    for (const Tramo& t : d.tramos)
        if (esIcono(t.fuente))
            return QRectF(t.x, t.base - QFontMetricsF(t.fuente).ascent(), t.ancho, QFontMetricsF(t.fuente).height());
    return std::nullopt;
}

// How a button shows its icon and its words, read from what it painted.
enum class Forma { Ninguna, AlLado, Encima };

struct BotonConForma {
    QAbstractButton* boton;
    Forma forma;
    QRectF icono;
    QList<Tramo> lineas; // its words, line by line
};

std::optional<BotonConForma> formaDe(QAbstractButton* b, const Dibujo& d)
{
    if (b->icon().isNull() || b->text().trimmed().isEmpty())
        return std::nullopt;
    const Tramo* palabra = primeraPalabra(d);
    const std::optional<QRectF> icono = iconoPintado(b, d);
    if (!palabra || !icono)
        return std::nullopt;
    QList<Tramo> lineas;
    for (const Tramo& t : d.tramos)
        if (!t.texto.trimmed().isEmpty() && !esIcono(t.fuente))
            lineas << t;
    const qreal arriba = palabra->base - QFontMetricsF(palabra->fuente).ascent();
    return BotonConForma{b, icono->bottom() <= arriba + 1 ? Forma::Encima : Forma::AlLado, *icono, lineas};
}

// Whether two buttons of one parent sit on one row: their heights overlap by half the lower one.
bool enUnaFila(const QAbstractButton* a, const QAbstractButton* b)
{
    if (a->parentWidget() != b->parentWidget())
        return false;
    const QRect ga = a->geometry();
    const QRect gb = b->geometry();
    const int comun = qMin(ga.bottom(), gb.bottom()) - qMax(ga.top(), gb.top());
    return comun * 2 >= qMin(ga.height(), gb.height());
}

// How many lines `palabras` take in `ancho` pixels of `fuente`, broken where a label breaks them.
int lineasEn(const QString& palabras, const QFont& fuente, qreal ancho)
{
    const QFontMetricsF m(fuente);
    int n = 0;
    QString linea;
    for (const QString& p : palabrasUnidas(palabras)) {
        const QString con = linea.isEmpty() ? p : linea + QLatin1Char(' ') + p;
        if (!linea.isEmpty() && m.horizontalAdvance(con) > ancho) {
            ++n;
            linea = p;
        } else {
            linea = con;
        }
    }
    return n + (linea.isEmpty() ? 0 : 1);
}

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

void formasMezcladasEn(const Pintados& pintados, QStringList& mal)
{
    QList<BotonConForma> botones;
    for (auto it = pintados.cbegin(); it != pintados.cend(); ++it)
        if (auto* b = qobject_cast<QAbstractButton*>(it.key()); b && b->isVisible())
            if (const std::optional<BotonConForma> f = formaDe(b, it.value()))
                botones << *f;
    // Beside words that go on to more lines than they would take with the whole width under the icon:
    // the width its icon and its lines take now, as the least the icon over them would leave.
    for (const BotonConForma& f : std::as_const(botones)) {
        if (f.forma != Forma::AlLado || f.lineas.size() < 2 || f.boton->text().contains(QLatin1Char('\n')))
            continue;
        qreal derecha = 0;
        QStringList palabras;
        for (const Tramo& t : f.lineas) {
            derecha = qMax(derecha, t.derecha());
            palabras << t.texto.trimmed();
        }
        // The room inside its padding, where the style tells it.
        qreal encima = derecha - f.icono.left();
        if (auto* pulsador = qobject_cast<QPushButton*>(f.boton)) {
            QStyleOptionButton op;
            op.initFrom(pulsador);
            op.text = pulsador->text();
            op.icon = pulsador->icon();
            op.iconSize = pulsador->iconSize();
            encima = qMax(encima, qreal(pulsador->style()->subElementRect(QStyle::SE_PushButtonContents, &op, pulsador).width()));
        }
        const int lineas = lineasEn(palabras.join(QLatin1Char(' ')), f.lineas.first().fuente, encima);
        if (lineas < f.lineas.size())
            mal << QStringLiteral("icono al lado de sus palabras en %1 líneas, que con el icono encima irían en %2: %3 en %4")
                       .arg(f.lineas.size())
                       .arg(lineas)
                       .arg(citaLetra(f.boton->text()), lugarWidget(f.boton));
    }
    // One row, one form.
    QSet<const QAbstractButton*> vistos;
    for (const BotonConForma& f : std::as_const(botones)) {
        if (vistos.contains(f.boton))
            continue;
        QStringList encima;
        QStringList alLado;
        for (const BotonConForma& otro : std::as_const(botones))
            if (otro.boton == f.boton || enUnaFila(f.boton, otro.boton)) {
                vistos.insert(otro.boton);
                (otro.forma == Forma::Encima ? encima : alLado) << citaLetra(otro.boton->text());
            }
        if (!encima.isEmpty() && !alLado.isEmpty())
            mal << QStringLiteral("fila de botones con el icono encima de unos (%1) y al lado de otros (%2) en %3")
                       .arg(encima.join(QStringLiteral(", ")), alLado.join(QStringLiteral(", ")), lugarWidget(f.boton));
    }
}

QStringList formasMezcladas(QWidget* raiz)
{
    QStringList mal;
    formasMezcladasEn(pintadosEn(raiz), mal);
    return mal;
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
