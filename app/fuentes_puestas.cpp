#include "fuentes_puestas.h"

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <cmath>

namespace {

// The size at text scale 1 of a widget's own font, and the size last set from it: a font set again by
// its page since (a new text) is read afresh, one still as set keeps its design size, so going up and
// down the scale never drifts by rounding.
constexpr const char* kTamDiseno = "korvelaTamDiseno";
constexpr const char* kTamPuesto = "korvelaTamPuesto";
// Where Qt's style sheet keeps a widget's own font while it styles it.
constexpr const char* kFuenteDeEstilo = "_q_styleSheetWidgetFont";
// On a code view, whose font keeps its size.
constexpr const char* kTamCodigo = "korvelaTamCodigo";

} // namespace

namespace {

double tamanoDe(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF(); }

} // namespace

void tamanoDeCodigo(QWidget* w) { w->setProperty(kTamCodigo, true); }

bool esTamanoDeCodigo(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->property(kTamCodigo).toBool())
            return true;
    return false;
}

QHash<const QWidget*, double> tamanosPuestos()
{
    QHash<const QWidget*, double> r;
    for (const QWidget* w : QApplication::allWidgets())
        if (w->testAttribute(Qt::WA_SetFont))
            r.insert(w, tamanoDe(w->font()));
    return r;
}

void reescalarFuentesPuestas(double antes, double ahora, const QHash<const QWidget*, double>& previos)
{
    if (!(antes > 0) || !(ahora > 0) || antes == ahora)
        return;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->testAttribute(Qt::WA_SetFont))
            continue;
        QFont f = w->font();
        // A font set for its weight or family alone (a copy of the widget's own made bold) takes its
        // size from the application's, which has followed already: sized here too, it would grow twice.
        const QVariant deEstilo = w->property(kFuenteDeEstilo);
        const QFont propia = deEstilo.isValid() ? deEstilo.value<QFont>() : f;
        if (!(propia.resolveMask() & QFont::SizeResolved))
            continue;
        // A code view keeps its own size whatever the text size, as the viewers draw it; a monospaced
        // snippet among a page's texts grows with them.
        if (w->property(kTamCodigo).toBool())
            continue;
        const bool pixeles = f.pixelSize() > 0;
        const double tam = pixeles ? f.pixelSize() : f.pointSizeF();
        if (!(tam > 0))
            continue;
        // Already at the new size through its parent: sizing it again would scale it twice.
        if (const auto previo = previos.constFind(w); previo != previos.cend() && *previo != tam)
            continue;
        const QVariant puesto = w->property(kTamPuesto);
        const double diseno = puesto.isValid() && puesto.toDouble() == tam ? w->property(kTamDiseno).toDouble() : tam / antes;
        double nuevo = diseno * ahora;
        if (pixeles) {
            nuevo = std::max(1.0, std::round(nuevo));
            f.setPixelSize(static_cast<int>(nuevo));
        } else {
            f.setPointSizeF(nuevo);
        }
        w->setProperty(kTamDiseno, diseno);
        w->setProperty(kTamPuesto, pixeles ? nuevo : f.pointSizeF());
        w->setFont(f);
        // The style sheet keeps the font a widget had when it was styled, and puts it back each time
        // a style sheet is set again: it keeps this one instead.
        if (w->property(kFuenteDeEstilo).isValid())
            w->setProperty(kFuenteDeEstilo, f);
    }
}
