#include "elecciones.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHash>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <algorithm>
#include <optional>

#include "widgets/interruptor.h"
#include "widgets/pestanas.h"

namespace pruebas {

namespace {

// Options of one drop-down chosen: past these, only its longest (what a narrow window cuts first).
constexpr int kOpcionesPorSelector = 8;
// Choices made on one screen: a screen that keeps bringing new selectors is not walked for ever.
constexpr int kTopeElecciones = 60;

bool mostrado(const QWidget* w, const QWidget* raiz)
{
    return w && w->isVisible() && w->isEnabled() && w->window() == raiz->window();
}

QString nombreDe(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char('#') + w->objectName();
}

// Where a widget sits in its window, for reading order: top to bottom, then left to right.
QPoint sitio(const QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); }

// The buttons a person chooses one of, as a set: those of an exclusive group, or the radio buttons of
// one parent that exclude each other without a group.
QList<QAbstractButton*> juntos(QAbstractButton* b)
{
    if (QButtonGroup* g = b->group())
        return g->exclusive() ? g->buttons() : QList<QAbstractButton*>();
    QList<QAbstractButton*> r;
    if (qobject_cast<QRadioButton*>(b) && b->autoExclusive() && b->parentWidget())
        for (QRadioButton* h : b->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (h->autoExclusive())
                r << h;
    return r;
}

int visibles(const QWidget* raiz)
{
    int n = 0;
    for (const QWidget* w : raiz->findChildren<QWidget*>())
        n += w->isVisible() ? 1 : 0;
    return n;
}

// The options of `s` to choose: all but the one it starts on, of a long list the first few and the
// longest.
QList<int> aElegir(const Selector& s)
{
    const int inicial = s.elegida();
    QList<int> r;
    int largo = -1;
    for (int i = 0; i < s.opciones(); ++i) {
        if (!s.elegible(i) || i == inicial)
            continue;
        if (largo < 0 || s.opcion(i).size() > s.opcion(largo).size())
            largo = i;
        if (r.size() < kOpcionesPorSelector)
            r << i;
    }
    if (largo >= 0 && !r.contains(largo))
        r << largo;
    return r;
}

} // namespace

bool Selector::vivo() const
{
    if (desplegable)
        return desplegable->isVisible();
    return !botones.isEmpty() && std::all_of(botones.cbegin(), botones.cend(), [](const QPointer<QAbstractButton>& b) { return b; });
}

int Selector::opciones() const { return desplegable ? desplegable->count() : int(botones.size()); }

QString Selector::opcion(int i) const
{
    if (desplegable)
        return desplegable->itemText(i);
    const QAbstractButton* b = botones.value(i);
    return b ? (b->text().isEmpty() ? b->accessibleName() : b->text()) : QString();
}

bool Selector::elegible(int i) const
{
    if (desplegable) {
        const auto* m = qobject_cast<const QStandardItemModel*>(desplegable->model());
        const QStandardItem* item = m ? m->item(i, desplegable->modelColumn()) : nullptr;
        return desplegable->isEnabled() && (!item || (item->isEnabled() && item->isSelectable()));
    }
    const QAbstractButton* b = botones.value(i);
    return b && b->isVisible() && b->isEnabled();
}

int Selector::elegida() const
{
    if (desplegable)
        return desplegable->currentIndex();
    for (int i = 0; i < botones.size(); ++i)
        if (botones[i] && botones[i]->isChecked())
            return i;
    return -1;
}

void Selector::elegir(int i) const
{
    if (desplegable) {
        // What a person's pick in the open list sends: the new entry, then that it was activated.
        QPointer<QComboBox> c = desplegable;
        c->setCurrentIndex(i);
        if (c)
            Q_EMIT c->activated(i);
        if (c)
            Q_EMIT c->textActivated(c->itemText(i));
        return;
    }
    if (QAbstractButton* b = botones.value(i))
        b->click();
}

QList<Selector> selectoresEn(const QWidget* raiz)
{
    QList<QPair<QPoint, Selector>> hallados;
    QSet<const QAbstractButton*> vistos;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!mostrado(w, raiz))
            continue;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            Selector s;
            s.desplegable = c;
            s.nombre = nombreDe(c);
            hallados.append({sitio(c), s});
            continue;
        }
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || !b->isCheckable() || vistos.contains(b) || qobject_cast<BotonPestana*>(b) || qobject_cast<Interruptor*>(b))
            continue;
        const QList<QAbstractButton*> grupo = juntos(b);
        QList<QAbstractButton*> dentro;
        for (QAbstractButton* g : grupo) {
            vistos.insert(g);
            if (mostrado(g, raiz) && raiz->isAncestorOf(g))
                dentro << g;
        }
        if (dentro.size() < 2)
            continue;
        std::sort(dentro.begin(), dentro.end(), [](const QWidget* a, const QWidget* z) {
            const QPoint pa = sitio(a);
            const QPoint pz = sitio(z);
            return pa.y() != pz.y() ? pa.y() < pz.y() : pa.x() < pz.x();
        });
        Selector s;
        QStringList nombres;
        for (QAbstractButton* g : dentro) {
            s.botones << g;
            nombres << (g->objectName().isEmpty() ? g->text() : g->objectName());
        }
        s.nombre = QStringLiteral("segmentos ") + nombres.join(QLatin1Char('|'));
        hallados.append({sitio(dentro.first()), s});
    }
    std::stable_sort(hallados.begin(), hallados.end(), [](const auto& a, const auto& z) {
        return a.first.y() != z.first.y() ? a.first.y() < z.first.y() : a.first.x() < z.first.x();
    });
    QList<Selector> r;
    QHash<QString, int> repetidos;
    for (auto& [donde, s] : hallados) {
        (void)donde;
        // Two unnamed drop-downs of one screen are told apart by their order.
        if (const int n = repetidos[s.nombre]++; n > 0)
            s.nombre += QStringLiteral(" (%1)").arg(n + 1);
        r << s;
    }
    return r;
}

void recorrerElecciones(QWidget* raiz, const std::function<void()>& esperar, const std::function<void(const QString& que)>& revisar)
{
    const QPointer<QWidget> vivo(raiz);
    QSet<QString> hechos;
    int elecciones = 0;
    while (vivo && elecciones < kTopeElecciones) {
        std::optional<Selector> siguiente;
        for (const Selector& s : selectoresEn(vivo))
            if (!hechos.contains(s.nombre)) {
                siguiente = s;
                break;
            }
        if (!siguiente)
            return;
        const Selector s = *siguiente;
        hechos.insert(s.nombre);
        // The option that shows the most, the one it starts on to begin with.
        int mejor = s.elegida();
        int masVisibles = visibles(vivo);
        int ultima = mejor;
        for (int i : aElegir(s)) {
            if (!vivo || !s.vivo() || elecciones++ >= kTopeElecciones)
                return;
            const QString que = s.nombre + QStringLiteral(" = «") + s.opcion(i) + QStringLiteral("»");
            s.elegir(i);
            esperar();
            ultima = i;
            if (!vivo)
                return;
            revisar(que);
            if (const int n = vivo ? visibles(vivo) : 0; n > masVisibles) {
                masVisibles = n;
                mejor = i;
            }
        }
        if (vivo && s.vivo() && mejor >= 0 && mejor != ultima) {
            s.elegir(mejor);
            esperar();
        }
    }
}

} // namespace pruebas
