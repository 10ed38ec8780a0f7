#include "widgets/lugar.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QList>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// Where a scrolling area sits inside a content: its class, name and place among its siblings of the
// same class, from the content down. The same builder gives the same address to the area that takes
// its place in the next content.
QString direccionEn(const QWidget* area, const QWidget* raiz)
{
    QStringList pasos;
    for (const QWidget* w = area; w && w != raiz; w = w->parentWidget()) {
        const QWidget* padre = w->parentWidget();
        int orden = 0;
        if (padre)
            for (const QObject* hermano : padre->children()) {
                if (hermano == w)
                    break;
                if (hermano->metaObject() == w->metaObject())
                    ++orden;
            }
        pasos.prepend(QStringLiteral("%1#%2@%3").arg(QLatin1String(w->metaObject()->className()), w->objectName()).arg(orden));
    }
    return pasos.join(QLatin1Char('/'));
}

// The scrolling areas of a content, itself included, with their addresses; popups (a drop-down's
// list) are windows of their own and not part of the place.
QList<std::pair<QString, QAbstractScrollArea*>> areasDe(const QWidget* contenido)
{
    QList<std::pair<QString, QAbstractScrollArea*>> l;
    if (!contenido)
        return l;
    QList<QAbstractScrollArea*> todas = contenido->findChildren<QAbstractScrollArea*>();
    if (auto* propia = qobject_cast<QAbstractScrollArea*>(const_cast<QWidget*>(contenido)))
        todas.prepend(propia);
    for (QAbstractScrollArea* a : todas)
        if (a->window() == contenido->window())
            l.append({direccionEn(a, contenido), a});
    return l;
}

} // namespace

LugarLectura LugarLectura::de(const QWidget* contenido)
{
    LugarLectura l;
    for (const auto& [donde, area] : areasDe(contenido)) {
        const Lugar lugar{area->verticalScrollBar()->value(), area->horizontalScrollBar()->value()};
        if (lugar.vertical > 0 || lugar.horizontal > 0)
            l.lugares_.insert(donde, lugar);
    }
    return l;
}

void LugarLectura::devolverA(QWidget* nuevo) const
{
    if (lugares_.isEmpty())
        return;
    for (const auto& [donde, area] : areasDe(nuevo))
        if (auto it = lugares_.constFind(donde); it != lugares_.constEnd()) {
            llevarBarraA(area->verticalScrollBar(), it->vertical);
            llevarBarraA(area->horizontalScrollBar(), it->horizontal);
        }
}

void reemplazarConLugar(QLayout* capas, QWidget* viejo, QWidget* nuevo)
{
    const LugarLectura lugar = LugarLectura::de(viejo);
    int indice = -1;
    if (viejo) {
        indice = capas->indexOf(viejo);
        capas->removeWidget(viejo);
        viejo->hide();
        viejo->deleteLater();
    }
    if (!nuevo)
        return;
    if (auto* caja = qobject_cast<QBoxLayout*>(capas); caja && indice >= 0)
        caja->insertWidget(indice, nuevo);
    else
        capas->addWidget(nuevo);
    lugar.devolverA(nuevo);
}

void llevarBarraA(QScrollBar* barra, int valor)
{
    if (valor <= 0)
        return;
    if (barra->maximum() >= valor) {
        barra->setValue(valor);
        return;
    }
    barra->setValue(barra->maximum());
    auto* ojo = new QObject(barra);
    QObject::connect(barra, &QScrollBar::rangeChanged, ojo, [barra, valor, ojo](int, int maximo) {
        barra->setValue(std::min(valor, maximo));
        if (maximo >= valor)
            ojo->deleteLater();
    });
    QObject::connect(barra, &QAbstractSlider::actionTriggered, ojo, [barra, ojo] {
        QObject::disconnect(barra, nullptr, ojo, nullptr);
        ojo->deleteLater();
    });
}
