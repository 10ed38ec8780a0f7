/*
 * Opens each visible, enabled, non-empty combo box under a widget and checks that its popup list
 * shows enough whole entries. The walk shows a popup, measures it while it is open, then hides it.
 * The measuring step opens nothing itself, so its caller must have the popup on screen first.
 * Faults come back as lines of text.
 */
#include "revisiones.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QListView>
#include <QPointer>

namespace pruebas {

namespace {

QString nombreDesplegable(const QComboBox* c)
{
    QString quien = c->objectName();
    if (quien.isEmpty())
        quien = c->accessibleName();
    if (quien.isEmpty())
        quien = QString::fromLatin1(c->metaObject()->className());
    return QStringLiteral("%1 «%2»").arg(quien, c->currentText().left(40));
}

} // namespace

ListaAbierta medirListaAbierta(QComboBox* desplegable)
{
    ListaAbierta m;
    QAbstractItemView* vista = desplegable->view();
    auto* lista = qobject_cast<QListView*>(vista);
    // Hidden rows are known only through a QListView; in another kind of view every entry counts.
    for (int i = 0; i < desplegable->count(); ++i)
        if (!lista || !lista->isRowHidden(i))
            ++m.entradas;
    // With 30 entries and a maximum of 10 visible it owes 10; with 4 entries, 4.
    m.debe = qMin(m.entradas, desplegable->maxVisibleItems());
    const QRect zona = vista->viewport()->rect();
    for (int i = 0; i < desplegable->count(); ++i) {
        if (lista && lista->isRowHidden(i))
            continue;
        // Viewport coordinates, the same as `zona`, so a row scrolled out of sight falls outside
        // it.
        const QRect r = vista->visualRect(desplegable->model()->index(i, desplegable->modelColumn(), desplegable->rootModelIndex()));
        if (r.isEmpty())
            continue;
        // Whole in height: a long entry is cut at its end with "…", across.
        if (r.top() >= zona.top() && r.bottom() <= zona.bottom())
            ++m.enteras;
        m.alto = qMax(m.alto, r.height());
    }
    m.hueco = zona.height();
    return m;
}

QStringList desplegablesCortos(QWidget* raiz)
{
    QStringList faltas;
    if (!raiz)
        return faltas;
    // Guarded pointers: a combo destroyed while another's popup opens or closes reads as null and
    // is skipped.
    QList<QPointer<QComboBox>> todos;
    for (QComboBox* c : raiz->findChildren<QComboBox*>())
        todos << c;
    for (const QPointer<QComboBox>& c : std::as_const(todos)) {
        if (!c || !c->isVisible() || !c->isEnabled() || c->count() == 0)
            continue;
        c->showPopup();
        QWidget* ventana = c->view()->window();
        if (!ventana || !ventana->isVisible()) {
            faltas << QStringLiteral("desplegable que no abre su lista: %1").arg(nombreDesplegable(c));
            continue;
        }
        const ListaAbierta m = medirListaAbierta(c);
        if (m.enteras < m.debe)
            faltas << QStringLiteral("lista que no enseña sus entradas: %1 (%2 de %3 enteras)")
                          .arg(nombreDesplegable(c))
                          .arg(m.enteras)
                          .arg(m.debe);
        c->hidePopup();
    }
    return faltas;
}

} // namespace pruebas
