/*
 * Shows source text read-only, with line numbers, syntax colours and a selection that can be
 * copied. `ponerTexto` only stores the text; `preparar` later splits it into rows, which are
 * offsets into `texto_`, cuts the coloured stretches to those rows and sizes the scroll bars.
 * Painting lays out just the rows in view and caches their layouts, and `posEn` uses the same
 * layouts to turn a mouse point into a line and column. The selection is the pair `ancla_` and
 * `cursor_`, in either order, and `rango` sorts it for painting and copying. Line numbers are
 * zero-based throughout, except as drawn.
 */
#include "widgets/codigo.h"

#include "fuentes_puestas.h"
#include "idioma.h"
#include "widgets/estilo_codigo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {

constexpr double relleno = 8;       // above the first and below the last row
// Caps the width that very long lines give the horizontal scroll range.
constexpr double anchoMaximo = 60000;
// How many laid-out rows are kept before the cache is emptied.
constexpr int maxDisposiciones = 512;

// Counts decimal digits: 120 goes to 12, then 1, and gives 3. Zero gives 1.
int cifras(int n)
{
    int c = 1;
    while (n >= 10) {
        n /= 10;
        ++c;
    }
    return c;
}

QTextCharFormat formatoDe(Papel papel)
{
    const EstiloToken e = estiloDe(papel);
    QTextCharFormat f;
    f.setForeground(e.color);
    // Italic and bold are set only when asked for, so that otherwise the layout's own font
    // decides.
    if (e.cursiva)
        f.setFontItalic(true);
    if (e.negrita)
        f.setFontWeight(QFont::Bold);
    return f;
}

} // namespace

VisorCodigo::VisorCodigo(QWidget* padre) : QAbstractScrollArea(padre)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // `paintEvent` fills the whole viewport itself, so Qt need not do it before.
    viewport()->setAutoFillBackground(false);
    viewport()->setFont(EstiloCodigo::fuente());
    tamanoDeCodigo(viewport());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, EstiloCodigo::fondo());
    pal.setColor(QPalette::Window, EstiloCodigo::fondo());
    setPalette(pal);
    autodesplazar_ = new QTimer(this);
    // Ticks 25 times a second, and only while a drag is held outside the viewport.
    autodesplazar_->setInterval(40);
    connect(autodesplazar_, &QTimer::timeout, this, &VisorCodigo::desplazarAlArrastrar);
}

VisorCodigo::VisorCodigo(const QString& texto, const QString& lenguaje, QWidget* padre) : VisorCodigo(padre)
{
    ponerTexto(texto, lenguaje);
}

// Setting the same text again, once it has been split, changes nothing, so the selection survives.
// Otherwise everything that holds offsets into the old text is dropped together: rows, stretches,
// layouts and selection. While hidden, the splitting waits for the first show or the first method
// that needs the rows.
void VisorCodigo::ponerTexto(const QString& texto, const QString& lenguaje)
{
    if (preparado_ && texto == texto_ && lenguaje == lenguaje_)
        return;
    texto_ = texto;
    lenguaje_ = lenguaje;
    preparado_ = false;
    ancla_.reset();
    cursor_ = {};
    filas_.clear();
    tramosFila_.clear();
    disposiciones_.clear();
    if (isVisible())
        preparar();
    viewport()->update();
}

void VisorCodigo::ponerMarcadas(const QSet<int>& lineas)
{
    marcadas_ = lineas;
    viewport()->update();
}

void VisorCodigo::ponerActual(std::optional<int> linea)
{
    actual_ = linea;
    viewport()->update();
}

// Splits the text once per `ponerTexto` and leaves at least one row even for an empty text, which
// `posEn` and `seleccionarTodo` rely on.
void VisorCodigo::preparar()
{
    if (preparado_)
        return;
    // Must be set before the work: `ajustarBarras` at the end asks for `anchoMargen`, which calls
    // back here and would recurse without end.
    preparado_ = true;
    // Above the size limit the text gets no stretches and is drawn in the plain text colour.
    const std::vector<Tramo> todos =
        texto_.size() <= maxResaltarVisor ? tramos(texto_, lenguaje_) : std::vector<Tramo>();
    filas_.clear();
    tramosFila_.clear();
    qsizetype masLarga = 0;
    // Moves only forward over the stretches, so they must come ordered by start.
    std::size_t k = 0;
    qsizetype inicio = 0;
    for (;;) {
        qsizetype fin = texto_.indexOf(u'\n', inicio);
        if (fin < 0)
            fin = texto_.size();
        Fila f{inicio, fin - inicio, tramosFila_.size(), 0};
        // A stretch that runs over several lines is cut at each break and keeps its colour.
        while (k < todos.size() && todos[k].inicio < fin) {
            // Clips the stretch to this row and makes it relative to the row's start. One that
            // covers 2 to 10, with a break at 5, gives {2, 3} to the first row; the next row
            // starts at 6 and gets {0, 4}.
            const qsizetype a = qMax(todos[k].inicio, inicio);
            const qsizetype b = qMin(todos[k].inicio + todos[k].largo, fin);
            if (b > a)
                tramosFila_.push_back({a - inicio, b - a, todos[k].papel});
            // The stretch goes on past this break, so `k` stays on it for the next row.
            if (todos[k].inicio + todos[k].largo > fin)
                break;
            ++k;
        }
        f.tramos = tramosFila_.size() - f.primerTramo;
        const QStringView linea = QStringView(texto_).mid(inicio, fin - inicio);
        // A tab counts as four characters, one already in size() and three added, so the width is
        // never estimated below the tab stops set in `disposicion`.
        masLarga = qMax(masLarga, linea.size() + 3 * linea.count(u'\t'));
        // Shortened after the stretches were cut, so a stretch may still cover the CR;
        // `disposicion` trims it.
        if (f.largo > 0 && texto_.at(fin - 1) == u'\r')
            --f.largo;
        filas_.push_back(f);
        // A text that ends in a line break gets one more, empty row: "a\n" makes two.
        if (fin >= texto_.size())
            break;
        inicio = fin + 1;
    }
    const QFontMetricsF m(EstiloCodigo::fuente());
    // Averaging ten characters keeps the fraction of a pixel that would add up over a long line.
    anchoCaracter_ = m.horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / 10;
    ancho_ = qMin(double(masLarga) * anchoCaracter_ + 24, anchoMaximo);
    ajustarBarras();
}

int VisorCodigo::numeroLineas()
{
    preparar();
    return int(filas_.size());
}

// Room for the digits of the last line number plus fixed space: 120 lines take 3 * 8 + 26 = 50
// pixels. The code starts right after it, so painting, `posEn` and the scroll range must all use
// this same width.
int VisorCodigo::anchoMargen()
{
    preparar();
    return cifras(int(filas_.size())) * 8 + 26;
}

double VisorCodigo::anchoContenido()
{
    preparar();
    return ancho_;
}

// In viewport coordinates, so the result is good only until the next vertical scroll. The line
// isn't checked against the row count.
QRectF VisorCodigo::rectFila(int linea)
{
    preparar();
    const double y = relleno + linea * EstiloCodigo::altoFila - verticalScrollBar()->value();
    return {0, y, double(viewport()->width()), EstiloCodigo::altoFila};
}

// Each range is the content's size less the viewport's, or 0 when it fits. Heights are rounded up
// so that the last fraction of a row can be reached.
void VisorCodigo::ajustarBarras()
{
    const double alto = 2 * relleno + double(filas_.size()) * EstiloCodigo::altoFila;
    const int vh = viewport()->height();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, qMax(0, int(std::ceil(alto)) - vh));
    v->setPageStep(vh);
    v->setSingleStep(qRound(EstiloCodigo::altoFila));
    const int vw = viewport()->width();
    const double contenido = qMax(double(vw), anchoMargen() + ancho_);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, qMax(0, int(std::ceil(contenido)) - vw));
    h->setPageStep(vw);
    h->setSingleStep(qRound(anchoCaracter_ * 2));
}

void VisorCodigo::mostrarLinea(int linea)
{
    preparar();
    if (filas_.empty())
        return;
    linea = qBound(0, linea, int(filas_.size()) - 1);
    const double y = relleno + linea * EstiloCodigo::altoFila;
    const int desde = verticalScrollBar()->value();
    const int vh = viewport()->height();
    if (y >= desde && y + EstiloCodigo::altoFila <= desde + vh)
        return;
    verticalScrollBar()->setValue(int(y - (vh - EstiloCodigo::altoFila) / 2));
}

// Gives the laid-out row, from the cache when it is there. The cache owns it and a later call may
// empty the cache, so use the pointer before asking for another row. The rows must have been
// prepared and `fila` must be one of them.
QTextLayout* VisorCodigo::disposicion(int fila)
{
    if (auto it = disposiciones_.constFind(fila); it != disposiciones_.cend())
        return it->get();
    if (disposiciones_.size() >= maxDisposiciones)
        disposiciones_.clear();
    const Fila& f = filas_[std::size_t(fila)];
    auto d = std::make_shared<QTextLayout>(texto_.mid(f.inicio, f.largo), EstiloCodigo::fuente(), viewport());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::NoWrap);
    opcion.setTabStopDistance(4 * anchoCaracter_);
    d->setTextOption(opcion);
    // Built once, at the first row laid out, and kept for the whole run. It is indexed by the
    // role's number, so a Papel of 10 or more would need a larger table.
    static const std::array<QTextCharFormat, 10> formatos = [] {
        std::array<QTextCharFormat, 10> a;
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = formatoDe(Papel(i));
        return a;
    }();
    QList<QTextLayout::FormatRange> rangos;
    rangos.reserve(qsizetype(f.tramos));
    for (std::size_t i = f.primerTramo; i < f.primerTramo + f.tramos; ++i) {
        const Tramo& t = tramosFila_[i];
        const qsizetype largo = qMin(t.largo, f.largo - t.inicio); // a CR before the break is not shown
        if (largo > 0)
            rangos.append({int(t.inicio), int(largo), formatos[std::size_t(t.papel)]});
    }
    d->setFormats(rangos);
    d->beginLayout();
    QTextLine l = d->createLine();
    if (l.isValid())
        l.setLineWidth(1.0e6);
    d->endLayout();
    disposiciones_.insert(fila, d);
    return d.get();
}

void VisorCodigo::paintEvent(QPaintEvent*)
{
    preparar();
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(area, EstiloCodigo::fondo());
    if (filas_.empty())
        return;
    const double alto = EstiloCodigo::altoFila;
    // Where row 0 and column 0 fall in the viewport once scrolled; both are negative when scrolled
    // away.
    const double y0 = relleno - verticalScrollBar()->value();
    const double x0 = -horizontalScrollBar()->value();
    const int margen = anchoMargen();
    // Only rows that touch the viewport are drawn. With the bar at 108, `y0` is -100; with rows 20
    // high and a view of 400, rows 5 to 25 are painted. The bounds matter at the top, where the
    // padding makes the first value -1, and below the last row.
    const int primera = qMax(0, int(std::floor(-y0 / alto)));
    const int ultima = qMin(int(filas_.size()) - 1, int(std::floor((area.height() - y0) / alto)));
    const auto [desde, hasta] = rango();
    const QFont fuente = EstiloCodigo::fuente();
    p.setFont(fuente);
    QTextCharFormat marcaSeleccion;
    marcaSeleccion.setBackground(EstiloCodigo::seleccion());
    for (int i = primera; i <= ultima; ++i) {
        const double y = y0 + i * alto;
        const QRectF fila(0, y, area.width(), alto);
        // The current line's background wins over a mark on the same line.
        if (actual_ == i)
            p.fillRect(fila, EstiloCodigo::fondoActual());
        else if (marcadas_.contains(i))
            p.fillRect(fila, EstiloCodigo::fondoMarcada());
        p.setPen(actual_ == i ? EstiloCodigo::texto() : EstiloCodigo::secundario());
        // Drawn from `x0`, so the numbers scroll sideways with the code; 12 pixels stay free
        // between them and it.
        p.drawText(QRectF(x0, y, margen - 12, alto), Qt::AlignRight | Qt::AlignVCenter, QString::number(i + 1));

        QTextLayout* d = disposicion(i);
        QList<QTextLayout::FormatRange> marcas;
        if (ancla_ && desde != hasta && i >= desde.linea && i <= hasta.linea) {
            const int a = i == desde.linea ? desde.columna : 0;
            const int b = i == hasta.linea ? hasta.columna : int(filas_[std::size_t(i)].largo);
            if (b > a)
                marcas.append({a, b - a, marcaSeleccion});
        }
        p.setPen(EstiloCodigo::texto());
        const double alto_texto = d->boundingRect().height();
        d->draw(&p, QPointF(x0 + margen, y + (alto - alto_texto) / 2), marcas);
    }
}

void VisorCodigo::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Unprepared text is left alone: `ajustarBarras` would force the splitting, and `preparar`
    // sizes the bars anyway.
    if (preparado_)
        ajustarBarras();
}

void VisorCodigo::showEvent(QShowEvent* e)
{
    QAbstractScrollArea::showEvent(e);
    preparar();
}

// Gives a valid position for any point, even outside the viewport, which dragging needs. Above the
// first row it is that row's start, below the last row that row's end, and over the line numbers
// the start of the line.
VisorCodigo::Pos VisorCodigo::posEn(QPointF punto)
{
    preparar();
    const double y = punto.y() + verticalScrollBar()->value() - relleno;
    const int linea = qBound(0, int(std::floor(y / EstiloCodigo::altoFila)), int(filas_.size()) - 1);
    if (y < 0)
        return {linea, 0};
    if (y >= double(filas_.size()) * EstiloCodigo::altoFila)
        return {linea, int(filas_[std::size_t(linea)].largo)};
    const double x = punto.x() + horizontalScrollBar()->value() - anchoMargen();
    if (x <= 0)
        return {linea, 0};
    const QTextLine l = disposicion(linea)->lineAt(0);
    return {linea, l.isValid() ? l.xToCursor(x) : 0};
}

// Dragging upwards leaves the anchor after the cursor, so the two are put in text order here.
// Without an anchor the range is empty.
std::pair<VisorCodigo::Pos, VisorCodigo::Pos> VisorCodigo::rango() const
{
    if (!ancla_)
        return {cursor_, cursor_};
    return *ancla_ <= cursor_ ? std::pair{*ancla_, cursor_} : std::pair{cursor_, *ancla_};
}

// Turns a line and column into an offset in `texto_`; a column past the row's end stops before its
// line break.
qsizetype VisorCodigo::desplazamiento(Pos p) const
{
    const Fila& f = filas_[std::size_t(p.linea)];
    return f.inicio + qMin(qsizetype(p.columna), f.largo);
}

// Cuts straight from the original text, so the breaks between the selected rows come as they are
// there, CR included.
QString VisorCodigo::seleccion() const
{
    if (!ancla_ || filas_.empty())
        return {};
    const auto [desde, hasta] = rango();
    const qsizetype a = desplazamiento(desde);
    return texto_.mid(a, desplazamiento(hasta) - a);
}

void VisorCodigo::seleccionarTodo()
{
    preparar();
    ancla_ = Pos{0, 0};
    cursor_ = {int(filas_.size()) - 1, int(filas_.back().largo)};
    viewport()->update();
}

void VisorCodigo::copiar() const
{
    const QString s = seleccion();
    // With nothing selected, the clipboard keeps what it had.
    if (s.isEmpty())
        return;
    QClipboard* portapapeles = QGuiApplication::clipboard();
    portapapeles->setText(s);
    if (portapapeles->supportsSelection())
        portapapeles->setText(s, QClipboard::Selection);
}

void VisorCodigo::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const Pos p = posEn(e->position());
    // Shift keeps the anchor and moves only the other end. A plain click puts both at one place,
    // which counts as no selection.
    if (!(e->modifiers() & Qt::ShiftModifier) || !ancla_)
        ancla_ = p;
    cursor_ = p;
    arrastrando_ = true;
    ultimoRaton_ = e->position();
    viewport()->update();
}

void VisorCodigo::arrastrarA(QPointF punto)
{
    ultimoRaton_ = punto;
    cursor_ = posEn(punto);
    // A pointer held still outside sends no more moves, so the timer goes on scrolling until it
    // comes back in.
    const bool fuera = !QRectF(viewport()->rect()).contains(punto);
    if (fuera && !autodesplazar_->isActive())
        autodesplazar_->start();
    else if (!fuera)
        autodesplazar_->stop();
    viewport()->update();
}

void VisorCodigo::desplazarAlArrastrar()
{
    // A double click ends the drag without stopping the timer, so the timer stops itself here.
    if (!arrastrando_) {
        autodesplazar_->stop();
        return;
    }
    // The further out the pointer, the faster the scroll: 30 pixels below the edge move the text
    // 30 pixels per tick.
    const QRect r = viewport()->rect();
    if (ultimoRaton_.y() < r.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - int(r.top() - ultimoRaton_.y()));
    else if (ultimoRaton_.y() > r.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(ultimoRaton_.y() - r.bottom()));
    if (ultimoRaton_.x() < r.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(r.left() - ultimoRaton_.x()));
    else if (ultimoRaton_.x() > r.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(ultimoRaton_.x() - r.right()));
    // The text has moved under a still pointer, so the same point now means another position.
    cursor_ = posEn(ultimoRaton_);
    viewport()->update();
}

void VisorCodigo::mouseMoveEvent(QMouseEvent* e)
{
    if (arrastrando_ && (e->buttons() & Qt::LeftButton))
        arrastrarA(e->position());
    else
        QAbstractScrollArea::mouseMoveEvent(e);
}

void VisorCodigo::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && arrastrando_) {
        arrastrando_ = false;
        autodesplazar_->stop();
        // As is usual on X11, selecting with the mouse fills the primary selection; the ordinary
        // clipboard changes only through `copiar`.
        const QString s = seleccion();
        QClipboard* portapapeles = QGuiApplication::clipboard();
        if (!s.isEmpty() && portapapeles->supportsSelection())
            portapapeles->setText(s, QClipboard::Selection);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void VisorCodigo::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || filas_.empty())
        return;
    // A double click takes the word under the pointer.
    const Pos p = posEn(e->position());
    const Fila& f = filas_[std::size_t(p.linea)];
    const QStringView linea = QStringView(texto_).mid(f.inicio, f.largo);
    const auto palabra = [&](qsizetype i) { return linea[i].isLetterOrNumber() || linea[i] == u'_'; };
    qsizetype a = qMin(qsizetype(p.columna), linea.size());
    qsizetype b = a;
    // Grows both ways from the pointer over letters, digits and underscores: in "foo_bar = 1",
    // column 3 selects 0 to 7. With no such character on either side both ends stay put and
    // nothing is selected.
    while (a > 0 && palabra(a - 1))
        --a;
    while (b < linea.size() && palabra(b))
        ++b;
    ancla_ = Pos{p.linea, int(a)};
    cursor_ = Pos{p.linea, int(b)};
    // Not a drag, so moving the mouse before the button is let go doesn't change the word.
    arrastrando_ = false;
    viewport()->update();
}

void VisorCodigo::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        copiar();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        seleccionarTodo();
        return;
    }
    // These two keys only scroll; the selection and its cursor stay where they are.
    if (e->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->setValue(0);
        return;
    }
    if (e->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void VisorCodigo::contextMenuEvent(QContextMenuEvent* e)
{
    auto* menu = new QMenu(this);
    // `popup` returns at once, so the menu can't be deleted here and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copiarAccion = menu->addAction(t(QStringLiteral("Copiar")), this, &VisorCodigo::copiar);
    copiarAccion->setShortcut(QKeySequence::Copy);
    copiarAccion->setEnabled(!seleccion().isEmpty());
    QAction* todo = menu->addAction(t(QStringLiteral("Seleccionar todo")), this, &VisorCodigo::seleccionarTodo);
    todo->setShortcut(QKeySequence::SelectAll);
    menu->popup(e->globalPos());
}
