#include "revision_bordes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "pintados.h"
#include "widgets/comunes.h"
#include "widgets/hoja.h"
#include "widgets/pestanas.h"

namespace pruebas {

namespace {

QString citaBorde(const QString& texto)
{
    const QString una = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("«") + (una.size() > 48 ? una.left(47) + QChar(0x2026) : una) + QStringLiteral("»");
}

// The shown widgets of the window of `raiz`, `raiz` among them (dialogs are windows of their own,
// looked at apart).
QList<QWidget*> mostrados(QWidget* raiz)
{
    QList<QWidget*> l;
    if (raiz->isVisible())
        l << raiz;
    for (QWidget* w : raiz->findChildren<QWidget*>())
        if (w->window() == raiz->window() && w->isVisible() && w->width() > 0 && w->height() > 0)
            l << w;
    return l;
}

// A piece that shows a picture and no words: an icon, a chevron, a button of an icon alone.
bool soloImagen(const QWidget* w)
{
    if (!w || w->layout())
        return false;
    if (qobject_cast<const IconoVista*>(w))
        return true;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text().isEmpty() && !l->pixmap().isNull();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const auto* t = qobject_cast<const QToolButton*>(w);
        return !b->icon().isNull() && (b->text().isEmpty() || (t && t->toolButtonStyle() == Qt::ToolButtonIconOnly));
    }
    return false;
}

// Whether `w`, or a widget shown in it, paints words.
bool conPalabras(const QWidget* w)
{
    QList<const QWidget*> todos{w};
    for (const QWidget* h : w->findChildren<QWidget*>())
        if (h->isVisible())
            todos << h;
    for (const QWidget* h : std::as_const(todos)) {
        if (const auto* l = qobject_cast<const QLabel*>(h); l && !l->text().trimmed().isEmpty())
            return true;
        if (const auto* chip = qobject_cast<const EstadoChip*>(h); chip && !chip->texto().isEmpty())
            return true;
        if (const auto* b = qobject_cast<const QAbstractButton*>(h); b && !b->text().trimmed().isEmpty() && !soloImagen(b))
            return true;
    }
    return false;
}

bool capaConPalabras(QLayout* capa)
{
    for (int i = 0; i < capa->count(); ++i) {
        QLayoutItem* it = capa->itemAt(i);
        if (QWidget* w = it->widget() ? it->widget() : nullptr; w ? !w->isHidden() && conPalabras(w) : it->layout() && capaConPalabras(it->layout()))
            return true;
    }
    return false;
}

bool esFilaBorde(const QLayout* capa)
{
    const auto* caja = qobject_cast<const QBoxLayout*>(capa);
    return caja && caja->direction() == QBoxLayout::LeftToRight;
}

// The rows of `capa` and of the layouts in it.
void finalesEn(QLayout* capa, QStringList& mal)
{
    for (int i = 0; i < capa->count(); ++i)
        if (QLayout* dentro = capa->itemAt(i)->layout())
            finalesEn(dentro, mal);
    if (!esFilaBorde(capa))
        return;
    // The last piece in the row's order that takes room.
    int ultimo = -1;
    for (int i = capa->count() - 1; i >= 0 && ultimo < 0; --i)
        if (QLayoutItem* it = capa->itemAt(i); it->spacerItem() || !it->isEmpty())
            ultimo = i;
    QWidget* fin = ultimo >= 0 ? capa->itemAt(ultimo)->widget() : nullptr;
    if (!fin || !soloImagen(fin))
        return;
    // Each piece's place in the row (its cell, not the widget aligned in it): a plain row holds them all
    // in one band, a row that parts puts some under the others.
    const QRect g = capa->itemAt(ultimo)->geometry();
    for (int i = 0; i < ultimo; ++i) {
        QLayoutItem* it = capa->itemAt(i);
        if (it->isEmpty() || !(it->widget() ? conPalabras(it->widget()) : it->layout() && capaConPalabras(it->layout())))
            continue;
        const QRect palabras = it->geometry();
        if (g.top() > palabras.bottom()) {
            mal << QStringLiteral("final de fila caído bajo su texto: %1 desde %2 px, bajo lo que acaba en %3 px, en %4")
                       .arg(nombreWidget(fin))
                       .arg(g.top())
                       .arg(palabras.bottom())
                       .arg(lugarWidget(fin));
            return;
        }
    }
}

// The least width that shows a tab's name whole: on one line, or on two where it parts at a space.
int anchoNombre(const BotonPestana* b)
{
    const QFontMetrics m = b->fontMetrics();
    const QString nombre = b->text();
    int mejor = m.horizontalAdvance(nombre);
    if (b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        for (qsizetype i = nombre.indexOf(QLatin1Char(' ')); i > 0; i = nombre.indexOf(QLatin1Char(' '), i + 1))
            mejor = qMin(mejor, qMax(m.horizontalAdvance(nombre.left(i)), m.horizontalAdvance(nombre.mid(i + 1))));
    return mejor;
}

// What a tab draws in its padding: its icon, over its name as it shows.
int anchoDibujado(const BotonPestana* b)
{
    const int nombre = b->fontMetrics().size(Qt::TextShowMnemonic, b->textoMostrado()).width();
    return b->toolButtonStyle() == Qt::ToolButtonTextOnly ? nombre : qMax(b->iconSize().width(), nombre);
}

} // namespace

QStringList finalesCaidos(QWidget* raiz)
{
    QStringList mal;
    for (QWidget* w : mostrados(raiz))
        if (w->layout())
            finalesEn(w->layout(), mal);
    return mal;
}

QStringList pestanasConBlanco(QWidget* raiz)
{
    QStringList mal;
    for (QWidget* w : mostrados(raiz)) {
        auto* barra = qobject_cast<BarraPestanas*>(w);
        if (!barra || barra->seDesliza())
            continue;
        QList<BotonPestana*> pestanas;
        for (BotonPestana* b : barra->findChildren<BotonPestana*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                pestanas << b;
        int blanco = 0;
        for (const BotonPestana* b : std::as_const(pestanas))
            blanco += qMax(0, b->anchoTexto() - anchoDibujado(b));
        for (const BotonPestana* b : std::as_const(pestanas)) {
            const QString visto = b->textoMostrado();
            if (!visto.endsWith(QChar(0x2026)) || visto == b->text())
                continue;
            const int falta = anchoNombre(b) - b->anchoTexto();
            if (falta <= blanco)
                mal << QStringLiteral("pestaña cortada con blanco en su barra: %1 de %2 (le faltan %3 px y sus pestañas tienen %4 en blanco) en %5")
                           .arg(citaBorde(visto), citaBorde(b->text()))
                           .arg(falta)
                           .arg(blanco)
                           .arg(lugarWidget(b));
        }
    }
    return mal;
}

QStringList eleccionSuelta(QDialog* dialogo)
{
    // A sheet is the app's choice; a dialog with its row of buttons (a way out, an action) asks
    // something else.
    if (!dialogo || !dialogo->isVisible() || qobject_cast<Hoja*>(dialogo))
        return {};
    for (const QDialogButtonBox* caja : dialogo->findChildren<QDialogButtonBox*>())
        if (caja->isVisible())
            return {};
    // A dialog that asks for something typed or picked in a field is a form, not a choice.
    for (const QWidget* w : dialogo->findChildren<QWidget*>())
        if (w->isVisible()
            && (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
                || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w)))
            return {};
    QList<const QPushButton*> opciones;
    for (const QPushButton* b : dialogo->findChildren<QPushButton*>()) {
        bool enCaja = false;
        for (const QWidget* a = b->parentWidget(); a && a != dialogo; a = a->parentWidget())
            enCaja = enCaja || qobject_cast<const QDialogButtonBox*>(a);
        if (b->isVisible() && !enCaja && !b->text().isEmpty())
            opciones << b;
    }
    std::sort(opciones.begin(), opciones.end(), [](const QWidget* a, const QWidget* b) { return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y(); });
    int apiladas = opciones.isEmpty() ? 0 : 1;
    for (qsizetype i = 1; i < opciones.size(); ++i) {
        const QRect a(opciones[i - 1]->mapTo(dialogo, QPoint()), opciones[i - 1]->size());
        const QRect b(opciones[i]->mapTo(dialogo, QPoint()), opciones[i]->size());
        if (b.top() > a.bottom() && b.left() <= a.right() && a.left() <= b.right())
            ++apiladas;
    }
    if (apiladas < 2)
        return {};
    return {QStringLiteral("opciones en un diálogo suelto: %1 opciones apiladas en %2, no en una hoja o un menú sobre la página")
                .arg(apiladas)
                .arg(nombreWidget(dialogo))};
}

QStringList bordes(QWidget* raiz) { return finalesCaidos(raiz) + pestanasConBlanco(raiz); }

} // namespace pruebas
