#include "revision_estrecha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QScrollBar>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>

#include "revision_barras.h"
#include "revision_bordes.h"
#include "revision_cortes.h"
#include "revision_flotante.h"
#include "revision_tamanos.h"
#include "revisiones.h"
#include "revision_unidades.h"
#include "tema.h"
#include "widgets/boton_lineas.h"
#include "widgets/casilla_lineas.h"
#include "widgets/pestanas.h"
#include "widgets/texto.h"

namespace pruebas {

namespace {

QString nombreEstrecho(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char('#') + w->objectName();
}

QString citaEstrecha(const QString& texto)
{
    const QString una = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("«") + (una.size() > 48 ? una.left(47) + QStringLiteral("…") : una) + QStringLiteral("»");
}

// The shown widgets of the window of `raiz` (dialogs are windows of their own, looked at apart).
QList<QWidget*> mostradosEn(QWidget* raiz)
{
    QList<QWidget*> l;
    for (QWidget* w : raiz->findChildren<QWidget*>())
        if (w->window() == raiz->window() && w->isVisible() && w->width() > 0 && w->height() > 0)
            l << w;
    return l;
}

// `w` is the viewport of an area that scrolls sideways: what lies past its sides is reached by scrolling.
bool seDesplazaDeLado(const QWidget* w)
{
    const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    // A tab zone moves by its arrows and the wheel, with no scroll bar.
    return area && area->viewport() == w
           && (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || qobject_cast<const ZonaPestanas*>(area));
}

// One line of text in `fuente` fits `ancho`, a pixel spare for rounding.
bool cabe(const QString& texto, const QFontMetrics& m, int ancho)
{
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        if (m.horizontalAdvance(linea) > ancho + 1)
            return false;
    return true;
}

// A tab of a bar that scrolls sideways cut by the edge of what shows of the bar and drawn in part: the
// side where it is cut ("izquierdo", "derecho"); none when it shows whole or is out of sight.
QString ladoCortadoAMedias(const BotonPestana* pestana)
{
    const auto* barra = qobject_cast<const BarraPestanas*>(pestana->parentWidget());
    const QWidget* visor = barra ? barra->parentWidget() : nullptr;
    if (!visor || !seDesplazaDeLado(visor))
        return {};
    const QRect r(pestana->mapTo(visor, QPoint(0, 0)), pestana->size());
    // What of it is drawn: a mask on the strip hides what it leaves out.
    const QRegion dibujada = visor->mask().isEmpty() ? QRegion(r) : visor->mask().intersected(r);
    for (const int lado : {-1, 1}) {
        const bool cortada = lado < 0 ? r.left() < 0 && r.right() >= 0 : r.left() < visor->width() && r.right() >= visor->width();
        // Even beside an arrow, a piece of a tab reads as another word ("abajo" for "Trabajo").
        if (cortada && !dibujada.isEmpty())
            return lado < 0 ? QStringLiteral("izquierdo") : QStringLiteral("derecho");
    }
    return {};
}

// A text in a one-row strip that scrolls sideways (chips, tiles), cut by the edge of what shows of the
// strip: the side where it is cut, none when it shows whole or is out of sight. Tabs have their own
// rule (an arrow at that end says more lie past it).
QString ladoCortadoEnTira(const QWidget* w)
{
    for (const QWidget* v = w->parentWidget(); v && !v->isWindow(); v = v->parentWidget()) {
        if (!seDesplazaDeLado(v))
            continue;
        const auto* area = static_cast<const QAbstractScrollArea*>(v->parentWidget());
        if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || qobject_cast<const ZonaPestanas*>(area->parentWidget()))
            return {};
        const QRect r(w->mapTo(v, QPoint(0, 0)), w->size());
        if (r.left() < 0 && r.right() >= 0)
            return QStringLiteral("izquierdo");
        if (r.left() < v->width() && r.right() >= v->width())
            return QStringLiteral("derecho");
        return {};
    }
    return {};
}

} // namespace

QStringList fueraDeSitio(QWidget* raiz)
{
    QStringList mal;
    const int anchoVentana = raiz->window()->width();
    for (QWidget* w : mostradosEn(raiz)) {
        QWidget* padre = w->parentWidget();
        if (!padre || w->isWindow())
            continue;
        const QRect r = w->geometry();
        const int derecha = w->mapTo(raiz->window(), QPoint(w->width(), 0)).x();
        // Each widget against its own container: a container held inside its own is enough for all.
        if (seDesplazaDeLado(padre))
            continue;
        if (r.right() > padre->width() || r.left() < -1) {
            const QString donde = derecha > anchoVentana + 1 ? QStringLiteral("más allá de la ventana (%1 de %2)").arg(derecha).arg(anchoVentana)
                                                               : QStringLiteral("fuera de su contenedor");
            // What holds it so wide: the innermost shown widgets inside it that reach past its container.
            QStringList causas;
            const int limite = padre->mapTo(raiz->window(), QPoint(padre->width(), 0)).x();
            for (QWidget* h : w->findChildren<QWidget*>()) {
                if (!h->isVisible() || h->window() != w->window() || causas.size() >= 3)
                    continue;
                bool hoja = true;
                for (QWidget* n : h->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    hoja = hoja && !n->isVisible();
                if (hoja && h->mapTo(raiz->window(), QPoint(h->width(), 0)).x() > limite + 1)
                    causas << QStringLiteral("%1 %2 (mín. %3)")
                                  .arg(nombreEstrecho(h),
                                       qobject_cast<QLabel*>(h) ? citaEstrecha(static_cast<QLabel*>(h)->text())
                                       : qobject_cast<QAbstractButton*>(h) ? citaEstrecha(static_cast<QAbstractButton*>(h)->text())
                                                                           : QString())
                                  .arg(qMax(h->minimumWidth(), h->minimumSizeHint().width()));
            }
            mal << QStringLiteral("%1 %2: %3 en %4 de ancho %5%6")
                       .arg(nombreEstrecho(w), donde)
                       .arg(r.x())
                       .arg(nombreEstrecho(padre))
                       .arg(padre->width())
                       .arg(causas.isEmpty() ? QStringLiteral(" (mín. %1)").arg(qMax(w->minimumWidth(), w->minimumSizeHint().width()))
                                             : QStringLiteral(" por ") + causas.join(QStringLiteral(", ")));
        }
    }
    return mal;
}

QStringList textosCortados(QWidget* raiz)
{
    QStringList mal;
    for (QWidget* w : mostradosEn(raiz)) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // As drawn: the kit's labels cut their own text with "…".
            const QString texto = textoMostrado(l);
            if (const QString lado = texto.isEmpty() ? QString() : ladoCortadoEnTira(l); !lado.isEmpty()) {
                mal << QStringLiteral("texto cortado por el borde %1 de una tira que se desliza de lado, sin flecha ni «…»: %2 en %3")
                           .arg(lado, citaEstrecha(texto), nombreEstrecho(l));
                continue;
            }
            if (texto.isEmpty() || l->wordWrap() || !l->pixmap().isNull())
                continue;
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto)))
                continue;
            const int ancho = l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
            if (!cabe(texto, l->fontMetrics(), ancho))
                mal << QStringLiteral("texto cortado: %1 (%2 px en %3) en %4")
                           .arg(citaEstrecha(texto))
                           .arg(l->fontMetrics().horizontalAdvance(texto.section(QLatin1Char('\n'), 0, 0)))
                           .arg(ancho)
                           .arg(nombreEstrecho(l));
            continue;
        }
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || b->text().isEmpty())
            continue;
        if (auto* pestana = qobject_cast<BotonPestana*>(b)) {
            if (!cabe(pestana->textoMostrado(), b->fontMetrics(), pestana->anchoTexto()))
                mal << QStringLiteral("pestaña cortada: %1 en %2").arg(citaEstrecha(pestana->textoMostrado())).arg(pestana->anchoTexto());
            else if (const QString lado = ladoCortadoAMedias(pestana); !lado.isEmpty())
                mal << QStringLiteral("pestaña cortada por el borde %1, a medias a la vista: %2").arg(lado, citaEstrecha(pestana->textoMostrado()));
            continue;
        }
        auto* lineas = qobject_cast<BotonEnLineas*>(b);
        auto* casilla = qobject_cast<CasillaEnLineas*>(b);
        if (lineas || casilla) {
            // Its words go on to more lines: each must fit inside its padding (the style cuts what passes
            // it), and the button must be as tall as they are.
            if (b->width() + 1 < b->minimumSizeHint().width() || b->height() + 1 < b->heightForWidth(b->width())
                || (lineas && !cabe(lineas->textoMostrado(), b->fontMetrics(), lineas->anchoEtiqueta())))
                mal << QStringLiteral("botón cortado: %1 (%2×%3 px para %4 de alto) en %5")
                           .arg(citaEstrecha(lineas ? lineas->textoMostrado() : casilla->textoMostrado()))
                           .arg(b->width())
                           .arg(b->height())
                           .arg(b->heightForWidth(b->width()))
                           .arg(nombreEstrecho(b));
            continue;
        }
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (const QString lado = ladoCortadoEnTira(b); !lado.isEmpty()) {
            mal << QStringLiteral("botón cortado por el borde %1 de una tira que se desliza de lado, sin flecha ni «…»: %2 en %3")
                       .arg(lado, citaEstrecha(b->text()), nombreEstrecho(b));
            continue;
        }
        // A button takes its words' width and its padding: narrower, its words spill over its ends.
        if (b->width() + 1 < b->sizeHint().width())
            mal << QStringLiteral("botón cortado: %1 (%2 px de %3) en %4")
                       .arg(citaEstrecha(b->text()))
                       .arg(b->width())
                       .arg(b->sizeHint().width())
                       .arg(nombreEstrecho(b));
    }
    return mal;
}

QStringList dialogoEstrecho(QDialog* dialogo)
{
    QStringList mal;
    // The window it was opened over, not one dialog opened from another.
    const QWidget* ventana = dialogo->parentWidget() ? dialogo->parentWidget()->window() : nullptr;
    while (ventana && qobject_cast<const QDialog*>(ventana) && ventana->parentWidget())
        ventana = ventana->parentWidget()->window();
    if (ventana && ventana != dialogo) {
        const QRect v = ventana->geometry();
        const QRect d = dialogo->frameGeometry();
        if (d.width() > v.width() + 1)
            mal << QStringLiteral("%1 más ancho que su ventana (%2 de %3)").arg(nombreEstrecho(dialogo)).arg(d.width()).arg(v.width());
        else if (d.left() < v.left() - 1 || d.right() > v.right() + 1)
            mal << QStringLiteral("%1 sale de su ventana (de %2 a %3 en %4 a %5)")
                       .arg(nombreEstrecho(dialogo))
                       .arg(d.left())
                       .arg(d.right())
                       .arg(v.left())
                       .arg(v.right());
    }
    // What a dialog holds reads down, never sideways: a field behind a sideways scroll is out of sight.
    for (QAbstractScrollArea* a : dialogo->findChildren<QAbstractScrollArea*>()) {
        const QScrollBar* barra = a->horizontalScrollBar();
        if (a->isVisible() && a->window() == dialogo && barra && barra->isVisible() && barra->maximum() > 0)
            mal << QStringLiteral("%1 se desplaza de lado (%2 px de más)").arg(nombreEstrecho(a)).arg(barra->maximum());
    }
    return mal + fueraDeSitio(dialogo) + textosCortados(dialogo);
}

QStringList cabida(QWidget* raiz)
{
    return fueraDeSitio(raiz) + textosCortados(raiz) + controlesEstrechos(raiz) + finalesTapados(raiz) + barrasDesiguales(raiz) + bordes(raiz);
}

QStringList cabidaDialogo(QDialog* dialogo)
{
    return dialogoEstrecho(dialogo) + controlesEstrechos(dialogo) + botonesEnDesorden(dialogo) + bordes(dialogo) + eleccionSuelta(dialogo);
}

QStringList enAmbasLetras(QWidget* raiz)
{
    QStringList mal;
    for (double letra : {1.0, 1.45}) {
        aplicarTema(*qApp, temaKorvela(false), letra);
        // A text size changed with the window open settles through several rounds of layouts.
        (void)asentar();
        (void)raiz->grab();
        QCoreApplication::processEvents();
        for (const QString& m : cabida(raiz) + cortesDeTexto(raiz))
            mal << QStringLiteral("%1 %: %2").arg(qRound(letra * 100)).arg(m);
    }
    aplicarTema(*qApp, temaKorvela(false), 1.0);
    return mal;
}

} // namespace pruebas
