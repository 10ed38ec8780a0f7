#include "revisiones.h"

#include <QDialog>
#include <QLabel>

#include "widgets/hoja.h"
#include "widgets/titulo_dialogo.h"

namespace pruebas {
namespace {

// The type a dialog's title is drawn in now (text size and theme as they are).
QFont fuenteDeTitulo()
{
    QLabel muestra;
    ponerTituloDialogo(&muestra);
    muestra.ensurePolished();
    return muestra.font();
}

QString medida(const QFont& f)
{
    const QString tam = f.pixelSize() > 0 ? QStringLiteral("%1 px").arg(f.pixelSize()) : QStringLiteral("%1 pt").arg(f.pointSizeF());
    return QStringLiteral("%1, peso %2").arg(tam).arg(f.weight());
}

bool igual(const QFont& a, const QFont& b)
{
    return a.pixelSize() == b.pixelSize() && qFuzzyCompare(a.pointSizeF(), b.pointSizeF()) && a.weight() == b.weight()
        && a.italic() == b.italic();
}

} // namespace

QStringList titulosDesiguales(QDialog* dialogo)
{
    QStringList r;
    // A sheet has a heading of its own, not a dialog's title.
    if (!dialogo || !dialogo->isVisible() || qobject_cast<Hoja*>(dialogo))
        return r;
    const QString titulo = dialogo->windowTitle();
    const QFont debe = fuenteDeTitulo();
    for (QLabel* l : dialogo->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(dialogo) || l->window() != dialogo || l->text().isEmpty())
            continue;
        const bool esTitulo = l->property("clase").toString() == QLatin1String("tituloDialogo") || (!titulo.isEmpty() && l->text() == titulo);
        if (esTitulo && !igual(l->font(), debe))
            r << QStringLiteral("título de diálogo «%1» en %2, no en %3 como los demás").arg(l->text().left(40), medida(l->font()), medida(debe));
    }
    return r;
}

} // namespace pruebas
