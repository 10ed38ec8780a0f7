#include "widgets/boton_lineas.h"

#include <QButtonGroup>
#include <QHash>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "widgets/fila_de_botones.h"
#include "widgets/fila_igual.h"
#include "widgets/medir_al_mostrar.h"
#include "widgets/texto_lineas.h"

namespace {

// The buttons of ours that fill a row together, by each of them (itself too): they take one width.
using Companeros = QList<QPointer<BotonEnLineas>>;
QHash<const QObject*, Companeros>& companerosDeFila()
{
    static QHash<const QObject*, Companeros> todos;
    return todos;
}

const Companeros& companerosDe(const QObject* b)
{
    static const Companeros ninguno;
    const auto it = companerosDeFila().constFind(b);
    return it == companerosDeFila().constEnd() ? ninguno : it.value();
}

// Ours with an icon beside `b` in its row: siblings whose heights overlap by half the lower one's (a
// row of boxes, of segments, or one that parts), shown.
QList<BotonEnLineas*> vecinosDe(const BotonEnLineas* b)
{
    QList<BotonEnLineas*> r;
    if (!b->parentWidget() || b->icon().isNull())
        return r;
    const QRect g = b->geometry();
    for (BotonEnLineas* o : b->parentWidget()->findChildren<BotonEnLineas*>(Qt::FindDirectChildrenOnly)) {
        if (o == b || o->isHidden() || o->icon().isNull())
            continue;
        const QRect h = o->geometry();
        const int comun = qMin(g.bottom(), h.bottom()) - qMax(g.top(), h.top());
        if (comun * 2 >= qMin(g.height(), h.height()))
            r << o;
    }
    return r;
}

} // namespace

void medirFilaDeBotones(QPushButton* boton)
{
    // Another text of one of them asks another width of all.
    for (const QPointer<BotonEnLineas>& b : companerosDe(boton))
        if (b && b != boton)
            b->updateGeometry();
}

BotonEnLineas::BotonEnLineas(const QString& texto, QWidget* padre) : QPushButton(texto, padre)
{
    // Narrower than its line when the row has no more; as tall as its lines (its size says so).
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    medirAlMostrar(this);
}

BotonEnLineas::BotonEnLineas(const QIcon& icono, const QString& texto, QWidget* padre) : BotonEnLineas(texto, padre)
{
    setIcon(icono);
}

QSize BotonEnLineas::entera() const
{
    // Qt measures the one line from the text itself, and asks for the style's option on the way.
    midiendo_ = true;
    const QSize s = QPushButton::sizeHint();
    midiendo_ = false;
    return s;
}

QSize BotonEnLineas::alrededor() const
{
    const QFontMetrics m = fontMetrics();
    const QSize una = entera();
    return {qMax(0, una.width() - m.horizontalAdvance(text())), qMax(0, una.height() - m.height())};
}

int BotonEnLineas::sitioIcono() const { return icon().isNull() ? 0 : iconSize().width() + 4; }

int BotonEnLineas::palabraMasLarga() const
{
    const QFontMetrics m = fontMetrics();
    int palabra = 0;
    for (const QString& p : palabrasUnidas(text()))
        palabra = qMax(palabra, m.horizontalAdvance(p));
    return palabra;
}

bool BotonEnLineas::iconoEncimaPropio(int ancho) const
{
    if (icon().isNull())
        return false;
    // The style draws the label inside the padding and cuts what passes it: the icon moves over the
    // words rather than cut one, or than leave them more lines beside it than they take under it.
    const int alLado = ancho - alrededor().width();
    return palabraMasLarga() > alLado || lineasEn(alLado).size() > lineasEn(alLado + sitioIcono()).size();
}

bool BotonEnLineas::iconoEncima(int ancho) const
{
    if (icon().isNull())
        return false;
    if (iconoEncimaPropio(ancho))
        return true;
    // One over its words puts every icon of its row over theirs: a row reads as one control.
    for (const BotonEnLineas* b : vecinosDe(this))
        if (b->iconoEncimaPropio(b->width()))
            return true;
    return false;
}

int BotonEnLineas::anchoEtiquetaPara(int ancho) const
{
    return ancho - alrededor().width() + (iconoEncima(ancho) ? sitioIcono() : 0);
}

int BotonEnLineas::altoIconoEncima(int ancho) const { return iconoEncima(ancho) ? iconSize().height() + kEntreIconoYTexto : 0; }

QStringList BotonEnLineas::lineasPara(int ancho) const { return lineasEn(anchoEtiquetaPara(ancho)); }

QStringList BotonEnLineas::lineasEn(int dentro) const
{
    const QString texto = text();
    const QFontMetrics m = fontMetrics();
    if (m.horizontalAdvance(texto) <= dentro || texto.contains(QLatin1Char('\n')))
        return {texto};
    QStringList lineas;
    QString linea;
    // At spaces only, never inside a figure or between a number and its word.
    for (const QString& palabra : palabrasUnidas(texto)) {
        const QString con = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
        if (!linea.isEmpty() && m.horizontalAdvance(con) > dentro) {
            lineas << linea;
            linea = palabra;
        } else {
            linea = con;
        }
    }
    if (!linea.isEmpty())
        lineas << linea;
    // A word longer than the line (an address, a domain) is cut to it with "…".
    for (QString& l : lineas)
        if (m.horizontalAdvance(l) > dentro)
            l = m.elidedText(l, Qt::ElideRight, qMax(0, dentro));
    return lineas;
}

QSize BotonEnLineas::sizeHint() const
{
    // The lines at the width its layout gave it (one until it shows: a widget not yet laid out has a
    // width of its own that means nothing).
    const QSize una = entera();
    // In a row it fills with its mates, as wide as the widest of them: one width whatever their words.
    int ancho = una.width();
    for (const QPointer<BotonEnLineas>& b : companerosDe(this))
        if (b && b != this && !b->isHidden())
            ancho = qMax(ancho, b->entera().width());
    if (!isVisible())
        return {ancho, una.height()};
    return {ancho, qMax(una.height(), heightForWidth(width()))};
}

namespace {

// The row of `capa` (or of a layout inside it) that holds `w` as an item.
QBoxLayout* filaCon(QLayout* capa, const QWidget* w)
{
    for (int i = 0; capa && i < capa->count(); ++i) {
        QLayoutItem* it = capa->itemAt(i);
        if (it->widget() == w) {
            auto* caja = qobject_cast<QBoxLayout*>(capa);
            return caja && (caja->direction() == QBoxLayout::LeftToRight || caja->direction() == QBoxLayout::RightToLeft) ? caja : nullptr;
        }
        if (QBoxLayout* dentro = it->layout() ? filaCon(it->layout(), w) : nullptr)
            return dentro;
    }
    return nullptr;
}

} // namespace

void BotonEnLineas::igualarEnFila()
{
    // Buttons side by side in a row of buttons alone read as one control: each as tall as the row,
    // which is as tall as the tallest one's lines. Beside other pieces (a label, a field) a button
    // keeps to its own lines, or a tall text would stretch it. When they fill the row between them
    // (no room left beside them), ours are one width too, wide or squeezed.
    QBoxLayout* fila = parentWidget() ? filaCon(parentWidget()->layout(), this) : nullptr;
    if (!fila)
        return;
    QList<QPushButton*> botones;
    bool llenan = true;
    for (int i = 0; i < fila->count(); ++i) {
        QLayoutItem* it = fila->itemAt(i);
        if (it->spacerItem()) {
            llenan = false;
            continue;
        }
        auto* b = qobject_cast<QPushButton*>(it->widget());
        if (!b)
            return;
        llenan = llenan && qobject_cast<BotonEnLineas*>(b) && fila->stretch(i) == fila->stretch(0);
        botones << b;
    }
    if (botones.size() < 2)
        return;
    Companeros companeros;
    if (llenan)
        for (QPushButton* b : std::as_const(botones))
            companeros << static_cast<BotonEnLineas*>(b);
    for (QPushButton* b : std::as_const(botones)) {
        if (b->sizePolicy().verticalPolicy() != QSizePolicy::Preferred) {
            QSizePolicy politica = b->sizePolicy();
            politica.setVerticalPolicy(QSizePolicy::Preferred);
            b->setSizePolicy(politica);
        }
        auto* nuestro = qobject_cast<BotonEnLineas*>(b);
        if (!nuestro || companerosDe(nuestro) == companeros)
            continue;
        if (!companerosDeFila().contains(nuestro))
            connect(nuestro, &QObject::destroyed, [](QObject* o) { companerosDeFila().remove(o); });
        companerosDeFila().insert(nuestro, companeros);
        nuestro->updateGeometry();
    }
}

void BotonEnLineas::showEvent(QShowEvent* e)
{
    QPushButton::showEvent(e);
    igualarEnFila();
}

void BotonEnLineas::resizeEvent(QResizeEvent* e)
{
    QPushButton::resizeEvent(e);
    // A column measures a row's height at the row's least width, and a row that has less squeezes its
    // pieces below theirs: the lines it then draws are more than that height holds. Until it is given
    // its least width again, it answers for the width it has.
    const int estrujado = width() < minimumSizeHint().width() ? width() : 0;
    if (estrujado != estrujado_) {
        estrujado_ = estrujado;
        updateGeometry();
    }
    recontar();
}

void BotonEnLineas::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        recontar();
}

void BotonEnLineas::recontar()
{
    // Another count of lines asks for another height.
    const QStringList mostradas = lineasPara(width());
    const int lineas = static_cast<int>(mostradas.size());
    // Its icon going over its words or back beside them takes its row's with it.
    const bool encima = iconoEncimaPropio(width());
    if (encima != encimaPropio_) {
        encimaPropio_ = encima;
        // The icon over the words asks for another height.
        updateGeometry();
        update();
        for (BotonEnLineas* b : vecinosDe(this)) {
            b->recontar();
            b->updateGeometry();
            b->update();
        }
    }
    consejoDeCorte(this, text(), mostradas.join(QLatin1Char(' ')).count(QChar(0x2026)) > text().count(QChar(0x2026)));
    // So does other text (a button that waits shows other words): counted for the old words, the
    // same count of lines can need another height at the width its new words are given.
    if (lineas != lineas_ || text() != contado_) {
        if (text() != contado_)
            medirFilaDeBotones(this);
        lineas_ = lineas;
        contado_ = text();
        updateGeometry();
    }
}

QString BotonEnLineas::textoMostrado() const { return lineasPara(width()).join(QLatin1Char('\n')); }

QSize BotonEnLineas::minimumSizeHint() const
{
    // Its longest word inside its padding, without its icon: narrower, the style cuts the word. A word
    // longer than a readable width (an address, a domain) is cut with "…" rather than widen the window.
    const auto propio = [](const BotonEnLineas* b) {
        const QSize una = b->entera();
        const int legible = kLetrasPalabra * b->fontMetrics().averageCharWidth();
        return qMin(una.width(), qMin(b->palabraMasLarga(), legible) + b->alrededor().width() - b->sitioIcono());
    };
    // In a row it fills with its mates, as narrow as the widest of them can be: one width, squeezed too.
    int ancho = propio(this);
    for (const QPointer<BotonEnLineas>& b : companerosDe(this))
        if (b && b != this && !b->isHidden())
            ancho = qMax(ancho, propio(b));
    return {ancho, entera().height()};
}

int BotonEnLineas::heightForWidth(int ancho) const
{
    if (estrujado_ > 0 && ancho > estrujado_ && ancho <= minimumSizeHint().width())
        ancho = estrujado_;
    // The one line's padding around the lines as the style draws them.
    return entera().height() - altoDeLineas({text()}, font()) + altoDeLineas(lineasPara(ancho), font()) + altoIconoEncima(ancho);
}

void BotonEnLineas::initStyleOption(QStyleOptionButton* opcion) const
{
    QPushButton::initStyleOption(opcion);
    if (!midiendo_) {
        opcion->text = textoMostrado();
        if (iconoEncima(width()))
            opcion->icon = QIcon();
    }
}

void BotonEnLineas::paintEvent(QPaintEvent* e)
{
    if (!iconoEncima(width())) {
        QPushButton::paintEvent(e);
        return;
    }
    // The icon centred over the lines, the two as one block in the middle of the button.
    QStylePainter p(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    p.drawControl(QStyle::CE_PushButtonBevel, opcion);
    const QRect dentro = style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, this);
    const QSize lado = iconSize();
    const int altoTexto = altoDeLineas(lineasPara(width()), font());
    const int arriba = dentro.top() + qMax(0, (dentro.height() - lado.height() - kEntreIconoYTexto - altoTexto) / 2);
    const QIcon::Mode modo = !isEnabled() ? QIcon::Disabled : QIcon::Normal;
    // As the style draws a button's icon: its picture at the screen's ratio.
    const QPixmap dibujo = icon().pixmap(lado, devicePixelRatio(), modo, isChecked() ? QIcon::On : QIcon::Off);
    p.drawPixmap(QRect(QPoint(dentro.center().x() - lado.width() / 2 + 1, arriba), lado), dibujo);
    QStyleOptionButton etiqueta = opcion;
    etiqueta.rect = QRect(dentro.left(), arriba + lado.height() + kEntreIconoYTexto, dentro.width(), altoTexto);
    p.drawControl(QStyle::CE_PushButtonLabel, etiqueta);
}

QButtonGroup* filaSegmentos(QWidget* fila, const QList<BotonEnLineas*>& segmentos)
{
    // One width and one height whatever their words; two to a line or one under the other when narrow.
    auto* capas = new DisposicionFilaIgual(fila, 0);
    auto* grupo = new QButtonGroup(fila);
    grupo->setExclusive(true);
    for (BotonEnLineas* b : segmentos) {
        b->setCheckable(true);
        // As tall as the row: a segment of one line beside one of three reads as one control.
        QSizePolicy politica = b->sizePolicy();
        politica.setVerticalPolicy(QSizePolicy::Preferred);
        b->setSizePolicy(politica);
        grupo->addButton(b);
        capas->addWidget(b);
    }
    return grupo;
}
