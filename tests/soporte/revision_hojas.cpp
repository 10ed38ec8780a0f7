#include "revisiones.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "ayudas.h"
#include "tema.h"
#include "widgets/hoja.h"
#include "widgets/mensajero.h"

namespace pruebas {

namespace {

QString nombreDe(const QWidget* w)
{
    const QString n = w->objectName();
    return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
}

// The window a dialog was opened over.
QWidget* ventanaBajo(const QDialog* d) { return d->parentWidget() ? d->parentWidget()->window() : nullptr; }

// How many windows lie under `w` in the chain it was opened from.
int nivel(const QWidget* w)
{
    int n = 0;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow())
            ++n;
    return n;
}

// A sheet: one of the kit's, or a frameless dialog laid on the bottom edge of its window.
bool pareceHoja(const QDialog* d)
{
    if (qobject_cast<const Hoja*>(d))
        return true;
    const QWidget* v = ventanaBajo(d);
    return v && d->windowFlags().testFlag(Qt::FramelessWindowHint) && std::abs(d->geometry().bottom() - v->geometry().bottom()) <= 1;
}

bool parecido(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

QRect enPantalla(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Whether `w` lies inside a scrolling area of `d`: out of sight there is scrolled, not lost.
bool desplazado(const QWidget* w, const QDialog* d)
{
    for (const QWidget* p = w->parentWidget(); p && p != d; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

QStringList formaDeHoja(QDialog* d)
{
    QStringList r;
    const QWidget* ventana = ventanaBajo(d);
    const QRect g = d->geometry();

    bool conAsa = false;
    int asas = 0;
    for (const QFrame* asa : d->findChildren<QFrame*>()) {
        if (asa->property("clase").toString() != QLatin1String("asa") || !asa->isVisible())
            continue;
        ++asas;
        const QRect a = enPantalla(asa);
        conAsa = conAsa || (a.top() - g.top() <= 32 && std::abs(a.center().x() - g.center().x()) <= 4);
    }
    if (!conAsa)
        r << QStringLiteral("hoja sin asa arriba");
    if (asas > 1)
        r << QStringLiteral("hoja con %1 asas").arg(asas);

    if (ventana) {
        const QRect v = ventana->geometry();
        if (g.height() > v.height())
            r << QStringLiteral("hoja más alta que su ventana (%1 > %2)").arg(g.height()).arg(v.height());
        else if (!v.contains(g))
            r << QStringLiteral("hoja fuera de su ventana");
        // Its actions stay in sight: only a scrolled body may take something out of view.
        const QRect vista = g.intersected(v);
        for (const QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->isVisible() && !desplazado(b, d) && !vista.contains(enPantalla(b)))
                r << QStringLiteral("botón «%1» fuera de la vista").arg(b->text().isEmpty() ? nombreDe(b) : b->text());
        // Its body scrolls only once the sheet is as tall as it may be: a bar kept while it could grow
        // narrows the body, rewraps a flowing row and hides what falls below.
        const auto* cuerpo = d->findChild<const QScrollArea*>(QStringLiteral("hoja-desplazable"));
        if (cuerpo && cuerpo->verticalScrollBar()->isVisible() && g.height() < v.height() && d->maximumHeight() > g.height())
            r << QStringLiteral("hoja que se desplaza sin llegar a su alto (%1 de %2)").arg(g.height()).arg(v.height());
    }

    // Its own colour: beside the handle, where nothing else is drawn.
    const QImage imagen = d->grab().toImage();
    const qreal escala = imagen.devicePixelRatio();
    const QColor fondo = imagen.pixelColor((QPointF(d->width() / 4.0, 6) * escala).toPoint());
    const QColor debido = temaActual().superficie;
    if (!parecido(fondo, debido))
        r << QStringLiteral("fondo de la hoja %1, no el del tema %2").arg(fondo.name(), debido.name());
    return r;
}

// A widget inside the dialog to give the message from, as its own code would.
const QWidget* dentroDe(const QDialog* d)
{
    for (const QWidget* w : d->findChildren<QWidget*>())
        if (w->isVisible() && w->window() == d && w->findChildren<QWidget*>().isEmpty())
            return w;
    return d;
}

} // namespace

QStringList avisoSinVer(const QWidget* desde)
{
    Mensajero* m = Mensajero::de(desde);
    if (!m || !m->mostrando())
        return {QStringLiteral("el aviso no se muestra")};
    QStringList r;
    QWidget* suVentana = m->window();
    const QRect aviso = enPantalla(m);
    if (!suVentana->geometry().contains(aviso))
        r << QStringLiteral("aviso fuera de su ventana %1").arg(nombreDe(suVentana));

    // The screen as stacked: the window at the root, then every window opened over it, each over the
    // ones it was opened from.
    QWidget* raiz = m->casa()->window();
    QList<QWidget*> pila{raiz};
    for (QDialog* d : raiz->findChildren<QDialog*>())
        if (d->isWindow() && d->isVisible())
            pila << d;
    std::stable_sort(pila.begin() + 1, pila.end(), [](const QWidget* a, const QWidget* b) { return nivel(a) < nivel(b); });
    const int suNivel = static_cast<int>(pila.indexOf(suVentana));
    for (int i = suNivel + 1; suNivel >= 0 && i < pila.size(); ++i)
        if (pila[i]->geometry().intersects(aviso))
            r << QStringLiteral("aviso tapado por %1").arg(nombreDe(pila[i]));

    QRect lienzo;
    for (const QWidget* w : pila)
        lienzo |= w->geometry();
    QImage pantalla(lienzo.size(), QImage::Format_ARGB32);
    pantalla.fill(Qt::black);
    {
        QPainter pintor(&pantalla);
        for (QWidget* w : pila)
            pintor.drawPixmap(w->geometry().translated(-lienzo.topLeft()), w->grab());
    }
    // The message's colour where the message lies: its words and corners take a share of it.
    const QColor propio = temaActual().superficieInversa;
    const QRect zona = aviso.translated(-lienzo.topLeft()).intersected(pantalla.rect());
    int iguales = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            iguales += parecido(pantalla.pixelColor(x, y), propio) ? 1 : 0;
    const int total = std::max(1, aviso.width() * aviso.height());
    if (iguales * 2 < total)
        r << QStringLiteral("aviso que no se ve en pantalla (%1 % de su color)").arg(iguales * 100 / total);
    return r;
}

QStringList hojaQueTapa(QDialog* dialogo)
{
    if (!dialogo || !dialogo->isVisible())
        return {};
    QStringList r;
    if (pareceHoja(dialogo))
        r << formaDeHoja(dialogo);

    // A message given from inside it, as its own code gives one.
    const QWidget* desde = dentroDe(dialogo);
    avisar(desde, QStringLiteral("Hecho."));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    r << avisoSinVer(desde);
    quitarAviso(desde);
    return r;
}

} // namespace pruebas
