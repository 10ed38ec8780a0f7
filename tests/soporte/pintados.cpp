/*
 * Draws a widget into a recording device and cuts the recording into what each widget painted by
 * itself. While `pintarEn` renders, `Apuntador` filters the application's events and notes how
 * many runs and pictures stood recorded when each paint event arrived; those counts are the
 * borders between the widgets' shares. Each share is then moved to its widget's coordinates and
 * its runs joined by `tramosDe`. `pintadosEn` does this for the root first and then for the
 * contents of its scroll areas, into one map.
 */
#include "pintados.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "textos_pintados.h"

namespace pruebas {

namespace {

// Notes to which widget each paint event goes while a window is drawn: the runs drawn from then on
// are that widget's, until the next one.
class Apuntador : public QObject {
public:
    explicit Apuntador(const TextosPintados& hoja) : hoja_(hoja) {}
    // From which run and which picture on, whose.
    struct Turno {
        qsizetype corrida;
        qsizetype figura;
        QPointer<QWidget> quien;
    };
    QList<Turno> turnos;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sees the event before the widget paints, so these sizes are the indices its
        // first run and picture will get; returning false lets it paint.
        if (e->type() == QEvent::Paint && o->isWidgetType())
            turnos.append({hoja_.corridas().size(), hoja_.figuras().size(), static_cast<QWidget*>(o)});
        return false;
    }

private:
    const TextosPintados& hoja_;
};

// What `objetivo` and the widgets in it paint, into `pintados` for those not in it yet.
void pintarEn(QWidget* objetivo, Pintados& pintados)
{
    TextosPintados hoja(objetivo->size());
    Apuntador apuntador(hoja);
    qApp->installEventFilter(&apuntador);
    {
        QPainter p(&hoja);
        objetivo->render(&p);
    }
    qApp->removeEventFilter(&apuntador);
    const QList<TextoPintado>& corridas = hoja.corridas();
    QHash<QWidget*, Dibujo> nuevos;
    for (qsizetype k = 0; k < apuntador.turnos.size(); ++k) {
        QWidget* w = apuntador.turnos[k].quien;
        if (!w || (w != objetivo && !objetivo->isAncestorOf(w)))
            continue;
        const bool ultimo = k + 1 == apuntador.turnos.size();
        // The origin of `objetivo` seen from `w`: for a child at (10, 20) it is (-10, -20), so a
        // run recorded at (15, 50) becomes (5, 30).
        const QPointF desplazado = w == objetivo ? QPointF() : QPointF(w->mapFrom(objetivo, QPoint(0, 0)));
        Dibujo& d = nuevos[w];
        // With turns that start at runs 0 and 3, the first owns runs 0 to 2; the last turn reaches
        // the end of the recording.
        for (qsizetype i = apuntador.turnos[k].corrida; i < (ultimo ? corridas.size() : apuntador.turnos[k + 1].corrida); ++i) {
            const TextoPintado& c = corridas.at(i);
            const QPointF en = c.origen + desplazado;
            d.tramos << Tramo{c.texto, c.fuente, en.x(), en.y(), QFontMetricsF(c.fuente).horizontalAdvance(c.texto),
                              c.recorte.isNull() ? QRectF() : c.recorte.translated(desplazado)};
        }
        for (qsizetype i = apuntador.turnos[k].figura; i < (ultimo ? hoja.figuras().size() : apuntador.turnos[k + 1].figura); ++i)
            d.figuras << hoja.figuras().at(i).translated(desplazado);
    }
    // The first drawing wins: a widget an earlier call already recorded keeps that one.
    for (auto it = nuevos.begin(); it != nuevos.end(); ++it)
        if (!pintados.contains(it.key())) {
            it->tramos = tramosDe(it->tramos);
            pintados.insert(it.key(), *it);
            if (qEnvironmentVariableIsSet("KORVELA_DEPURAR_CORTES"))
                for (const Tramo& t : it->tramos)
                    qDebug("%s %s: «%s» x=%.1f base=%.1f ancho=%.1f tam=%d alto=%d asc=%.1f desc=%.1f lin=%.1f", it.key()->metaObject()->className(),
                           qPrintable(it.key()->objectName()), qPrintable(t.texto), t.x, t.base, t.ancho, t.fuente.pixelSize(), it.key()->height(),
                           QFontMetricsF(t.fuente).ascent(), QFontMetricsF(t.fuente).descent(), QFontMetricsF(t.fuente).lineSpacing());
        }
}

} // namespace

QList<Tramo> tramosDe(QList<Tramo> corridas)
{
    // Baselines that round to the same pixel sort by x, so 20.1 and 20.3 count as one line.
    std::sort(corridas.begin(), corridas.end(), [](const Tramo& a, const Tramo& b) {
        return qRound(a.base) != qRound(b.base) ? a.base < b.base : a.x < b.x;
    });
    QList<Tramo> r;
    for (const Tramo& c : std::as_const(corridas)) {
        // A run from x 10 to 40 takes in one that starts at 40.5, but not one at 42. The joined
        // piece keeps the font, baseline and clip of its first run.
        if (!r.isEmpty() && qAbs(r.last().base - c.base) < 0.5 && c.x - r.last().derecha() < 1.0 && c.x >= r.last().x) {
            r.last().texto += c.texto;
            r.last().ancho = c.derecha() - r.last().x;
        } else {
            r << c;
        }
    }
    return r;
}

QString nombreWidget(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char('#') + w->objectName();
}

QString lugarWidget(const QWidget* w)
{
    // Names starting with "qt_" are Qt's internal ones and help nobody find the widget; the window
    // itself is never given as the place.
    for (const QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget())
        if (!a->objectName().isEmpty() && !a->objectName().startsWith(QLatin1String("qt_")))
            return nombreWidget(w) + QStringLiteral(" en ") + nombreWidget(a);
    return nombreWidget(w);
}

Pintados pintadosEn(QWidget* raiz)
{
    Pintados r;
    pintarEn(raiz, r);
    // Rendering the content widget directly also draws what its viewport cuts off.
    for (QScrollArea* a : raiz->findChildren<QScrollArea*>())
        if (a->window() == raiz->window() && a->isVisible() && a->widget() && a->widget()->isVisible())
            pintarEn(a->widget(), r);
    return r;
}

} // namespace pruebas
