#include "revision_tamanos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>

#include "esperar.h"
#include "widgets/boton_lineas.h"
#include "widgets/casilla_lineas.h"

namespace pruebas {

namespace {

QString quien(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char('#') + w->objectName();
}

QString citado(const QString& texto)
{
    const QString una = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("«") + (una.size() > 48 ? una.left(47) + QStringLiteral("…") : una) + QStringLiteral("»");
}

bool mostradoEn(const QWidget* w, const QWidget* raiz)
{
    return w->window() == raiz->window() && w->isVisible() && w->width() > 0 && w->height() > 0;
}

QString textoDe(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return {};
}

// Reads sideways by design: a strip that never scrolls down (tabs, chips), code kept on its lines, a table.
bool deLadoAdrede(const QAbstractScrollArea* a)
{
    if (a->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return true;
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(a))
        return e->lineWrapMode() == QPlainTextEdit::NoWrap;
    if (const auto* e = qobject_cast<const QTextEdit*>(a))
        return e->lineWrapMode() == QTextEdit::NoWrap;
    if (qobject_cast<const QTableView*>(a) || qobject_cast<const QTreeView*>(a))
        return true;
    // The code workspace's own views keep each line of code whole.
    return QString::fromLatin1(a->metaObject()->className()).contains(QLatin1String("Codigo"));
}

// The height a control's layout must give it: what it asks for, or what it was fixed to.
int altoDebido(const QWidget* w)
{
    const bool encoge = w->sizePolicy().verticalPolicy() & QSizePolicy::ShrinkFlag;
    int alto = encoge ? w->minimumSizeHint().height() : std::max(w->sizeHint().height(), w->minimumSizeHint().height());
    if (w->minimumHeight() > 0)
        alto = w->minimumHeight();
    return std::min(alto, w->maximumHeight());
}

// The least width its layout gives a widget, as a layout reads it.
int anchoMinimoDe(const QWidget* w)
{
    const QSizePolicy::Policy politica = w->sizePolicy().horizontalPolicy();
    int ancho = 0;
    if (politica != QSizePolicy::Ignored)
        ancho = (politica & QSizePolicy::ShrinkFlag) ? w->minimumSizeHint().width()
                                                      : std::max(w->sizeHint().width(), w->minimumSizeHint().width());
    if (w->minimumWidth() > 0)
        ancho = w->minimumWidth();
    return std::min(ancho, w->maximumWidth());
}

// "Lista/QWidget#cuerpo[1]/Texto#titulo[0]": the widget by its place under `raiz`, the same in two builds.
QString lugarDe(const QWidget* w, const QWidget* raiz)
{
    QStringList pasos;
    for (const QWidget* x = w; x && x != raiz; x = x->parentWidget()) {
        const QString yo = quien(x);
        int orden = 0;
        if (const QWidget* padre = x->parentWidget())
            for (const QObject* h : padre->children()) {
                if (h == x)
                    break;
                if (const auto* hw = qobject_cast<const QWidget*>(h); hw && quien(hw) == yo)
                    ++orden;
            }
        pasos.prepend(yo + QStringLiteral("[%1]").arg(orden));
    }
    return pasos.join(QLatin1Char('/'));
}

// Where every shown widget of every shown window sits, as one number.
size_t geometrias()
{
    size_t h = 0;
    for (QWidget* v : QApplication::topLevelWidgets()) {
        if (!v->isVisible())
            continue;
        h = qHashMulti(h, v->geometry());
        for (const QWidget* w : v->findChildren<QWidget*>())
            if (w->isVisible())
                h = qHashMulti(h, w->geometry());
    }
    return h;
}

} // namespace

bool asentar()
{
    // A layout that never settles (a scroll bar that comes and goes) is looked at as it is.
    constexpr int kVueltas = 30;
    size_t antes = geometrias();
    int quietas = 0;
    for (int i = 0; i < kVueltas && quietas < 2; ++i) {
        if (!darVueltas(1))
            return false;
        const size_t ahora = geometrias();
        quietas = ahora == antes ? quietas + 1 : 0;
        antes = ahora;
    }
    return quietas >= 2;
}

QStringList desplazadosDeLado(QWidget* raiz)
{
    QStringList mal;
    for (QAbstractScrollArea* a : raiz->window()->findChildren<QAbstractScrollArea*>()) {
        if (!mostradoEn(a, raiz) || deLadoAdrede(a))
            continue;
        const QScrollBar* barra = a->horizontalScrollBar();
        if (barra && barra->isVisible() && barra->maximum() > 0)
            mal << QStringLiteral("se desplaza de lado: %1 (%2 px de más en %3)").arg(quien(a)).arg(barra->maximum()).arg(a->width());
    }
    return mal;
}

QStringList aplastados(QWidget* raiz)
{
    QStringList mal;
    for (QWidget* w : raiz->window()->findChildren<QWidget*>()) {
        if (!mostradoEn(w, raiz))
            continue;
        // Words on more lines are measured by their own check; an icon alone has no text to cut.
        if (qobject_cast<BotonEnLineas*>(w) || qobject_cast<CasillaEnLineas*>(w))
            continue;
        if (auto* t = qobject_cast<QToolButton*>(w); t && (t->text().isEmpty() || t->toolButtonStyle() == Qt::ToolButtonIconOnly))
            continue;
        const bool control = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w)
            || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        if (!control)
            continue;
        const int debido = altoDebido(w);
        if (w->height() + 1 < debido)
            mal << QStringLiteral("aplastado: %1 %2 (%3 px de alto para %4)").arg(quien(w), citado(textoDe(w))).arg(w->height()).arg(debido);
    }
    return mal;
}

Forma formaDe(const QWidget* raiz)
{
    Forma f;
    for (const QWidget* w : raiz->findChildren<QWidget*>())
        if (mostradoEn(w, raiz))
            f.insert(lugarDe(w, raiz), {textoDe(w), QFontInfo(w->font()).pixelSize(), anchoMinimoDe(w), w->width()});
    return f;
}

QStringList deOtroTamano(const Forma& cambiada, const Forma& nueva)
{
    QHash<QString, QString> letras;
    QHash<QString, QString> anchos;
    for (auto it = cambiada.constBegin(); it != cambiada.constEnd(); ++it) {
        const auto otra = nueva.constFind(it.key());
        if (otra == nueva.constEnd() || otra->texto != it->texto)
            continue;
        const QString nombre = it.key().section(QLatin1Char('/'), -1) + (it->texto.isEmpty() ? QString() : QLatin1Char(' ') + citado(it->texto));
        // A pixel apart is rounding, a size reached by another path of scaling; and a width measured in
        // text a pixel apart is that much apart too.
        if (it->letra != otra->letra && std::abs(it->letra - otra->letra) <= 1)
            continue;
        if (it->letra != otra->letra)
            letras.insert(it.key(), QStringLiteral("letra de otro tamaño: %1 (%2 px; abierta así, %3 px)").arg(nombre).arg(it->letra).arg(otra->letra));
        // Asking for more than the same screen built at this size gives it is what holds its column
        // wider than the window; a least width that still fits is no fault.
        else if (it->anchoMinimo > otra->anchoMinimo + 2 && it->anchoMinimo > otra->ancho + 1)
            anchos.insert(it.key(), QStringLiteral("ancho mínimo de otro tamaño: %1 (pide %2 px; abierta así, %3 px en %4)")
                                        .arg(nombre)
                                        .arg(it->anchoMinimo)
                                        .arg(otra->anchoMinimo)
                                        .arg(otra->ancho));
    }
    const auto bajo = [](const QString& dentro, const QString& fuera) { return dentro.startsWith(fuera + QLatin1Char('/')); };
    QStringList mal;
    // A font is inherited: the outermost widget that kept one says it for all it holds.
    for (auto it = letras.constBegin(); it != letras.constEnd(); ++it)
        if (std::none_of(letras.keyBegin(), letras.keyEnd(), [&](const QString& k) { return bajo(it.key(), k); }))
            mal << it.value();
    // A column is as wide as what it holds: the innermost widget that asks for more is the cause.
    for (auto it = anchos.constBegin(); it != anchos.constEnd(); ++it)
        if (std::none_of(anchos.keyBegin(), anchos.keyEnd(), [&](const QString& k) { return bajo(k, it.key()); }))
            mal << it.value();
    mal.sort();
    return mal;
}

QStringList apartarSabidos(QStringList& mal, const std::function<bool(const QString&)>& sabido)
{
    // The same fault met again after another choice or step is one fault.
    mal.removeDuplicates();
    QStringList sabidos;
    for (const QString& m : std::as_const(mal))
        if (sabido(m))
            sabidos << m;
    for (const QString& m : std::as_const(sabidos))
        mal.removeAll(m);
    for (const QString& m : std::as_const(mal))
        qWarning("%s", qPrintable(m));
    return sabidos;
}

} // namespace pruebas
