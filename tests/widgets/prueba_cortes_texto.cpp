// What each text shows of itself, as the walks read it back from what is painted: the checks see a
// text cut with "…" while it has room, a line broken inside a word or a figure, a line cut above or
// below and unequal buttons in one row, and pass each sound form, the kit's own included. Widths and
// heights come from the face at hand, so each row means the same on any machine's fonts.
#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "idioma.h"
#include "fuentes_puestas.h"
#include "pintados.h"
#include "revision_cortes.h"
#include "revision_letra.h"
#include "tema.h"
#include "tema_prueba.h"
#include "widgets/alto_al_menos.h"
#include "widgets/avatar.h"
#include "widgets/boton_lineas.h"
#include "widgets/caja_lectura.h"
#include "widgets/comunes.h"
#include "widgets/fila_igual.h"
#include "widgets/fila_partible.h"
#include "widgets/pagina.h"
#include "widgets/texto.h"
#include "widgets/texto_lineas.h"

namespace {

// Rounded up, so that a widget given this many whole pixels is never a fraction short of its text:
// 101.2 becomes 102. The width is read from the font the widget has at the moment of the call, so
// a font or text size set afterwards makes the result stale.
int avance(const QWidget* w, const QString& t) { return qCeil(QFontMetricsF(w->font()).horizontalAdvance(t)); }

// A pill that paints its words cut with "…" to its width less its padding and asks for `error` pixels
// more than its words take: less, its own width and the width of its text disagree.
class Pildora : public QWidget {
    Q_OBJECT
public:
    // `error` is signed: at 0 the pill asks for its words and padding exactly, at -6 for six
    // pixels less, which is enough for its own paint to cut the words however wide the window is.
    Pildora(const QString& texto, int error) : texto_(texto), error_(error)
    {
        // Maximum makes the size hint the widest the layout may give, so spare room goes to the
        // row's stretch and a pill that asks for too little stays too narrow. With a policy that
        // grows, the row's spare pixels would hide the shortfall that the rows below build on
        // purpose.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setAccessibleName(texto);
    }
    // For words of 150 pixels and an error of -6 this asks for 150 + 20 - 6 = 164; the paint then
    // takes 20 off for the padding and has 144 left for 150 pixels of text.
    QSize sizeHint() const override { return {avance(this, texto_) + 2 * kRelleno + error_, fontMetrics().height() + 6}; }
    // The layout may squeeze the pill down to its padding and ten pixels of words. The height
    // stays that of the size hint, so a squeeze takes width only.
    QSize minimumSizeHint() const override { return {2 * kRelleno + 10, sizeHint().height()}; }
    QString texto() const { return texto_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect dentro = rect().adjusted(kRelleno, 0, -kRelleno, 0);
        // The words are cut to the same padded rectangle they are drawn in. When that is at least
        // as wide as the text, `elidedText` gives it back whole, so an uncut pill takes the same
        // path as a cut one.
        p.drawText(dentro, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(texto_, Qt::ElideRight, dentro.width()));
    }

private:
    static constexpr int kRelleno = 10;
    QString texto_;
    // Pixels added to the width asked for; a negative value makes the pill too narrow for its
    // words.
    int error_;
};

// A list row whose text is cut with "…" to `ancho` pixels (none: the row's width less its margins).
class DelegadoQueCorta : public QStyledItemDelegate {
public:
    // An `ancho` of 0 stands for no limit of its own: the cut then follows the width of the row.
    // The parent owns the delegate, which the view itself would not.
    DelegadoQueCorta(int ancho, QObject* padre) : QStyledItemDelegate(padre), ancho_(ancho) {}
    // Draws the text and nothing else, without the base class, so no selection or focus mark gets
    // into what is painted. The cut uses `ancho` but the drawing uses the whole box, so a limit of
    // 60 in a row of 500 leaves the rest of the line visibly empty.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const QRect caja = op.rect.adjusted(8, 0, -8, 0);
        const int ancho = ancho_ > 0 ? ancho_ : caja.width();
        p->drawText(caja, Qt::AlignVCenter | Qt::AlignLeft, op.fontMetrics.elidedText(i.data().toString(), Qt::ElideRight, ancho));
    }
    // One line's height with 12 pixels of air, however long the text, so the row never grows to
    // take a second line. The width asked for does not depend on the text either.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const override { return {100, op.fontMetrics.height() + 12}; }

private:
    int ancho_;
};

// A list row whose text goes on to at most `lineas` lines at the row's width, the last cut with "…".
class DelegadoEnLineas : public QStyledItemDelegate {
public:
    // `lineas` is the most lines a row may take; a text that needs fewer makes a lower row.
    DelegadoEnLineas(int lineas, QObject* padre) : QStyledItemDelegate(padre), lineas_(lineas) {}
    // Lays the lines out by hand, one `lineSpacing` apart from the top of the box. The row has
    // room for them because `sizeHint` splits the same text with the same font and limit; the two
    // methods must change together.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const QRect caja = op.rect.adjusted(8, 4, -8, -4);
        int y = caja.top();
        for (const QString& l : lineasRecortadas(i.data().toString(), op.font, caja.width(), lineas_)) {
            p->drawText(QRect(caja.left(), y, caja.width(), op.fontMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine, l);
            y += op.fontMetrics.lineSpacing();
        }
    }
    // The height is the number of lines the paint will draw, so the text has to be split here at
    // the width the paint will have. That is taken from the view's viewport, and from the option's
    // rectangle if there is no view. The 16 is the paint's margin of 8 on both sides and the 8 its
    // margin of 4 above and below: a viewport of 200 splits at 184, and two lines spaced 17 give
    // 42.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
        const int ancho = (vista ? vista->viewport()->width() : op.rect.width()) - 16;
        return {100, static_cast<int>(lineasRecortadas(i.data().toString(), op.font, ancho, lineas_).size()) * op.fontMetrics.lineSpacing() + 8};
    }

private:
    int lineas_;
};

// A list row's line: `antes` (a pill's words) from its start, `despues` (an amount) at its end, and the
// text between them cut with "…" to the room they leave; or, `debajo`, the text alone on its line cut
// to the row, and the other two on the line under it.
class DelegadoJunto : public QStyledItemDelegate {
public:
    DelegadoJunto(QString antes, QString despues, bool debajo, QObject* padre)
        : QStyledItemDelegate(padre), antes_(std::move(antes)), despues_(std::move(despues)), debajo_(debajo)
    {
    }
    // The side texts are placed first and the text in the middle gets what they leave. With a pill
    // of 130 pixels before it, the text starts 140 pixels in; with `debajo_` the two side texts
    // move down one line and the text has the whole width of the row.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        const QFontMetrics m = op.fontMetrics;
        const QRect caja = op.rect.adjusted(8, 4, -8, -4);
        const QRect linea(caja.left(), caja.top(), caja.width(), m.height());
        const QRect otra = linea.translated(0, debajo_ ? m.lineSpacing() : 0);
        p->drawText(otra, Qt::AlignLeft, antes_);
        p->drawText(otra, Qt::AlignRight, despues_);
        // The gap of 10 goes with the side text: an empty one takes no room at all, and neither
        // does one that is drawn on the line below.
        const int delante = debajo_ || antes_.isEmpty() ? 0 : m.horizontalAdvance(antes_) + 10;
        const int detras = debajo_ || despues_.isEmpty() ? 0 : m.horizontalAdvance(despues_) + 10;
        const QRect texto = linea.adjusted(delante, 0, -detras, 0);
        p->drawText(texto, Qt::AlignLeft, m.elidedText(i.data().toString(), Qt::ElideRight, texto.width()));
    }
    // Two lines high whether or not `debajo_` uses the second. That is what makes the one-line
    // form a text cut with room under it: the empty line is there in the row.
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const override { return {100, 2 * op.fontMetrics.lineSpacing() + 8}; }

private:
    QString antes_;
    QString despues_;
    bool debajo_;
};

// A wrapping label that paints its text as two lines, the second cut with "…" to its width: a long
// address with nothing on the label to read it whole from.
class EtiquetaCortada : public QLabel {
public:
    // The base label is given the whole sentence, so `text()` and the label's own size hints speak
    // of the uncut text, while the paint uses the two parts kept apart. The rows with a tooltip
    // build it from that `text()`.
    EtiquetaCortada(const QString& primera, const QString& segunda) : QLabel(primera + QLatin1Char(' ') + segunda), segunda_(segunda)
    {
        setWordWrap(true);
        primera_ = primera;
    }

protected:
    // Replaces the label's own drawing, so the line break and the cut are fixed here and do not
    // depend on how QLabel would wrap. `drawText` with a point takes a baseline, hence the ascent
    // for the first line and one line spacing more for the second.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics m = fontMetrics();
        p.drawText(0, m.ascent(), primera_);
        p.drawText(0, m.ascent() + m.lineSpacing(), m.elidedText(segunda_, Qt::ElideRight, width()));
    }

private:
    QString primera_;
    QString segunda_;
};

// A name drawn in a box `alto` pixels high, cut to it, as a drawing of nodes labels each node.
class NombreEnCaja : public QWidget {
public:
    // The widget is 60 high and the box starts 10 down, so a box of up to 50 lies inside the
    // widget. What is cut from the name is then cut by the box and not by the widget's edge.
    NombreEnCaja(const QString& nombre, int alto) : nombre_(nombre), alto_(alto) { setFixedSize(200, 60); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // `drawText` clips to its rectangle unless told otherwise by a flag, which is what trims
        // the letters. A box as high as the font's ascent loses whatever hangs below the baseline,
        // such as the "g" of a name.
        p.drawText(QRect(0, 10, width(), alto_), Qt::AlignHCenter | Qt::AlignTop, nombre_);
    }

private:
    QString nombre_;
    int alto_;
};

// A page that would like far more height than a window has and gives way down to almost none (a
// long list in a column that scrolls): beside it, a column is short of room.
class PideMucho : public QWidget {
public:
    // Ten times the 400 pixels of height a `Ventana` opens with, so a column that holds this
    // widget is short of height and gives its other widgets as little as their minimum allows. The
    // small minimum hint keeps the window from growing to fit it.
    QSize sizeHint() const override { return {100, 4000}; }
    QSize minimumSizeHint() const override { return {100, 10}; }
};

// A window `ancho` pixels wide holding one row that the case builds; `abierta`, what the case then
// changes while it shows (a narrower window, another text size).
struct Ventana {
    // The order of the members matters: `col` is built as the layout of `w`, so `w` has to exist
    // first. The window then owns its layouts and whatever widgets the case adds to them, and all
    // of it goes when the `Ventana` does.
    QWidget w;
    QVBoxLayout* col = new QVBoxLayout(&w);
    // Has no parent until the constructor adds it to `col`. Cases that need another layout insert
    // it above and leave this one empty.
    QHBoxLayout* fila = new QHBoxLayout;
    // Left empty by the cases that change nothing while open. It runs after the window has been
    // laid out once, so it can measure or resize what is already on screen.
    std::function<void(Ventana&)> abierta;
    explicit Ventana(int ancho)
    {
        // The row goes in first and a stretch after it takes the spare height, so widgets are not
        // pulled taller than they ask. Cases that want a whole line of the column insert at
        // position 0, above both.
        col->addLayout(fila);
        col->addStretch();
        w.resize(ancho, 400);
    }
    // Show, wait, change, settle, paint: the grab at the end makes every visible widget draw
    // itself at its final geometry, so it must come after the last turn of the event loop. Gives
    // false, with nothing changed or grabbed, if the window is never exposed.
    bool mostrar()
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        QCoreApplication::processEvents();
        if (abierta) {
            abierta(*this);
            // A change while open lays the window out again over a few turns of the event loop.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        }
        (void)w.grab();
        return true;
    }
};

using Montaje = std::function<void(Ventana&)>;

// A row's window built at a text size: the size is set before its widgets are.
struct AEscala {
    double escala;
};
// Nothing happens when the product is formed: it gives a new case that, when run, sets the text
// size and then builds. So `a150 * m` lets every width and height that `m` measures come from the
// larger face. Both operands are copied into the closure because it runs long after the data
// function that formed it has returned. The size is set for the whole application and stays until
// `cleanup` puts it back.
Montaje operator*(AEscala a, Montaje m)
{
    return [a, m](Ventana& v) {
        aplicarTema(*qApp, temaKorvela(false), a.escala);
        m(v);
    };
}
// A case marked with this one sets 100 % itself, where an unmarked case takes the size in force
// after `init`.
const AEscala a100{1.0};
const AEscala a150{1.5};

// A chart's figure drawn in a face of `px` pixels, as a painted view does.
class CifraDeGrafico : public QWidget {
public:
    // The size is taken in pixels as given and nothing here scales it, so a 9 stays 9 at any text
    // size unless the caller works it out from the theme.
    explicit CifraDeGrafico(int px) : px_(px) { setFixedSize(120, 60); }

protected:
    // The size is set on the painter's copy of the font only. The widget's own `font()` still
    // tells the theme's size, so the small figure can be known only from what is painted.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(px_);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("2.480 €"));
    }

private:
    int px_;
};

// A button that draws its icon and then its word from where the icon ends plus `hueco` pixels.
class BotonJunto : public QPushButton {
public:
    // `hueco` is the distance from the right edge of the icon's box to the start of the word; 0
    // makes them touch.
    BotonJunto(const QString& texto, int hueco) : QPushButton(icono(QStringLiteral("event"), QColor(Qt::black)), texto), hueco_(hueco)
    {
        setFixedSize(200, 40);
    }

protected:
    // Draws in place of the style, so the gap is exactly `hueco_`. With an icon 20 wide the word
    // starts at 24 for a gap of 0 and at 30 for a gap of 6. The text's rectangle runs past the
    // right edge, which does no harm because the button is 200 wide and the word short.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QSize s = iconSize();
        icon().paint(&p, QRect(QPoint(4, (height() - s.height()) / 2), s));
        p.drawText(QRect(4 + s.width() + hueco_, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    int hueco_;
};

// A button that draws its icon on the left and its words beside it on two lines, with room for them
// on one under the icon.
class BotonDosLineas : public QPushButton {
public:
    explicit BotonDosLineas(const QString& texto) : QPushButton(icono(QStringLiteral("event"), QColor(Qt::black)), texto)
    {
        // The style's font has to be in place before the words are measured; otherwise the fixed
        // size could come from another face than the one the paint uses.
        ensurePolished();
        // 60 pixels more than the text on one line, and three lines high: the whole text would fit
        // on one line under the icon, which is what makes its two lines beside the icon a poor
        // choice.
        setFixedSize(avance(this, texto) + 60, 3 * fontMetrics().height());
    }

protected:
    // The first word goes above the middle of the button and the rest below it, both starting 4
    // pixels after the icon. With letters 20 high the button is 60, and the two lines take 10 to
    // 30 and 30 to 50. The break is fixed at the first space, whatever the width.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QSize s = iconSize();
        icon().paint(&p, QRect(QPoint(4, (height() - s.height()) / 2), s));
        const QStringList palabras = text().split(QLatin1Char(' '));
        const int x = 8 + s.width();
        const int alto = fontMetrics().height();
        p.drawText(QRect(x, height() / 2 - alto, width() - x, alto), Qt::AlignLeft | Qt::AlignVCenter, palabras.first());
        p.drawText(QRect(x, height() / 2, width() - x, alto), Qt::AlignLeft | Qt::AlignVCenter, palabras.mid(1).join(QLatin1Char(' ')));
    }
};

// The size is set in pixels on the label itself and does not come from the theme, so it stays the
// same at 150 %. That is how a row gets a letter that fails to follow the text size. The label has
// no parent; the layout it is added to gives it one.
QLabel* etiquetaDe(int px)
{
    auto* l = new Literal(QStringLiteral("Recordatorio"));
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    return l;
}


// Several words with spaces, so that a check can tell a text that could go on to a second line
// from a single word that could not. Cases measure it with `avance` to work out their widths.
const QString kLargo = QStringLiteral("Esperando tu visto bueno");

} // namespace

// Lets QtTest carry a case in a data column, since its columns are stored as QVariant values. It
// has to stand outside the unnamed namespace, because it specialises one of Qt's own templates,
// and after the alias it names.
Q_DECLARE_METATYPE(Montaje)

class PruebaCortesTexto : public QObject {
    Q_OBJECT
    std::unique_ptr<TemaPrueba> tema;

    // The faults `revisar` finds on the window each row builds: as many as the row says, each naming
    // what the row says.
    static void comprobar(const std::function<QStringList(QWidget*)>& revisar)
    {
        // The names and types fetched here must match those declared in `columnas`. This works in
        // a shared helper because QtTest keeps the current row for the whole program, not for the
        // test method.
        QFETCH(int, ancho);
        QFETCH(Montaje, montaje);
        QFETCH(int, fallos);
        QFETCH(QString, dice);
        // The window exists before the case runs, but its contents do not: the case sets the text
        // size if it has one, then adds its widgets, and only then is the window shown.
        Ventana v(ancho);
        montaje(v);
        // In a helper this returns from the helper alone. The test methods call it as their single
        // statement, so nothing runs on after a failure.
        QVERIFY(v.mostrar());
        const QStringList mal = revisar(&v.w);
        // The count has to be exact, so a check that reports too much fails a row just as one that
        // misses something does. Before failing, the row prints each piece of text that was
        // painted with its position and its widget.
        if (mal.size() != fallos) {
            // What was painted, to read the row by.
            QStringList pintado;
            const pruebas::Pintados todo = pruebas::pintadosEn(&v.w);
            for (auto it = todo.constBegin(); it != todo.constEnd(); ++it)
                for (const pruebas::Tramo& t : it.value().tramos)
                    pintado << QStringLiteral("%1 at %2,%3 in %4").arg(t.texto).arg(t.x).arg(t.base).arg(pruebas::nombreWidget(it.key()));
            qWarning().noquote() << pintado.join(QLatin1Char('\n'));
        }
        QVERIFY2(mal.size() == fallos, qPrintable(mal.join(QLatin1Char('\n'))));
        // Rows that expect no fault have nothing to go through here, so their `dice` is not used.
        for (const QString& m : mal)
            QVERIFY2(m.contains(dice), qPrintable(m));
    }

    // Shared by the data methods, which must call it before adding rows, since QtTest wants the
    // columns first. The values of a row follow this order and these exact types; that is why a
    // bare lambda is wrapped in `Montaje(...)` before it is streamed in.
    static void columnas()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<Montaje>("montaje");
        QTest::addColumn<int>("fallos");
        QTest::addColumn<QString>("dice");
    }

private Q_SLOTS:
    // QtTest runs this before each row but after the data method has listed all the rows. The
    // language and theme of the test are therefore not yet in place while rows are being listed,
    // which is why rows hold functions that build widgets later and not widgets or measured
    // widths.
    void init()
    {
        Idioma::poner(QStringLiteral("es"));
        tema = std::make_unique<TemaPrueba>();
    }
    void cleanup()
    {
        // A row may have left the whole application at 150 %, by its scale or by a change made
        // while open. The size goes back to 100 % while the row's `TemaPrueba` still exists, so
        // the next row does not start from it.
        aplicarTema(*qApp, temaKorvela(false), 1.0);
        tema.reset();
    }

    // Each form of a text cut while it has room stands beside a sound one that differs in a single
    // thing: the pixels asked for, a wrap, a fixed height, the line a side text goes on. The words
    // expected in the message tell which kind of room was seen: its own width, its row, the line
    // below, or whoever holds it.
    void cortadoConSitio_data()
    {
        columnas();
        QTest::newRow("píldora que pide menos que sus palabras, fila vacía")
            << 600 << Montaje([](Ventana& v) {
                   // Its words need six pixels more than the pill asks for. The window has
                   // hundreds to spare, but the pill's policy keeps it from taking them, so it is
                   // cut at the full width it wanted.
                   v.fila->addWidget(new Pildora(kLargo, -6));
                   v.fila->addStretch();
               })
            << 1 << QStringLiteral("cortado con todo su ancho");
        QTest::newRow("píldora que pide sus palabras")
            << 600 << Montaje([](Ventana& v) {
                   v.fila->addWidget(new Pildora(kLargo, 0));
                   v.fila->addStretch();
               })
            << 0 << QString();
        QTest::newRow("chip del kit en una fila holgada")
            << 600 << Montaje([](Ventana& v) {
                   v.fila->addWidget(new Literal(QStringLiteral("Web de la panadería")));
                   v.fila->addStretch();
                   v.fila->addWidget(new EstadoChip(QStringLiteral("pendiente"), kLargo));
               })
            << 0 << QString();
        QTest::newRow("etiqueta con tope de ancho, fila vacía")
            << 600 << Montaje([](Ventana& v) {
                   auto* l = new Literal(kLargo);
                   // Half the width of its words, so the cap and not the row makes the cut: the
                   // stretch beside it holds more than enough for the other half.
                   l->setMaximumWidth(avance(l, kLargo) / 2);
                   v.fila->addWidget(l);
                   v.fila->addStretch();
               })
            << 1 << QStringLiteral("cortado con sitio en su fila");
        // In 160 pixels the two texts cannot both be whole and neither has spare room beside it,
        // so cutting them is right and no fault is expected.
        QTest::newRow("dos textos largos en una fila estrecha")
            << 160 << Montaje([](Ventana& v) {
                   v.fila->addWidget(new Literal(kLargo));
                   v.fila->addWidget(new Literal(QStringLiteral("Funciona bien desde el lunes")));
               })
            << 0 << QString();
        QTest::newRow("chip del kit en una fila más estrecha que él")
            << 90 << Montaje([](Ventana& v) { v.fila->addWidget(new EstadoChip(QStringLiteral("pendiente"), kLargo)); }) << 0
            << QString();
        // A chip under a title, beside an hour that leaves the column narrower than the chip; the row
        // is wide enough for the chip whole, with the hour under the column.
        const auto chipJuntoAHora = [](bool partible) {
            // Both forms share the sums and differ only in the layout. The window is `pide + 20`
            // wide, the hour takes `pide / 2` and the spacing 12, which leaves the column `pide /
            // 2 + 8`. For a chip that asks for 180 the window is 200 and the column 98: the chip
            // is cut beside the hour, yet would be whole with the row to itself.
            return Montaje([partible](Ventana& v) {
                auto* chip = new EstadoChip(QStringLiteral("pendiente"), kLargo);
                const int pide = chip->sizeHint().width();
                QHBoxLayout* fila = v.fila;
                if (partible) {
                    // Takes the place of the window's own row, which stays empty below it. The row
                    // expects no fault, so this layout has to find the chip its full width by
                    // moving the hour.
                    fila = new FilaPartible;
                    v.col->insertLayout(0, fila);
                }
                // Without margins the widths are those of the sum; the default ones would take
                // their pixels from the column.
                v.col->setContentsMargins(0, 0, 0, 0);
                fila->setContentsMargins(0, 0, 0, 0);
                fila->setSpacing(12);
                auto* columna = new QVBoxLayout;
                auto* titulo = new Literal(QStringLiteral("Encargos de Navidad"));
                titulo->setWordWrap(true);
                columna->addWidget(titulo);
                columna->addWidget(chip);
                fila->addLayout(columna, 1);
                auto* hora = new Literal(QStringLiteral("ayer 16:05"));
                hora->setWordWrap(false);
                hora->setFixedWidth(pide / 2);
                fila->addWidget(hora, 0, Qt::AlignTop);
                // Replaces the width given in the row, which is 0 because the right one is known
                // only after the chip has been measured.
                v.w.resize(pide + 20, 400);
            });
        };
        // A text cut to one line holds its cut words as its own: it is read whole from what it was given.
        QTest::newRow("texto en una línea con tope de ancho, fila vacía")
            << 600 << Montaje([](Ventana& v) {
                   auto* l = new TextoEnLineas(kLargo, 1);
                   l->setMaximumWidth(avance(l, kLargo) / 2);
                   v.fila->addWidget(l);
                   v.fila->addStretch();
               })
            << 1 << QStringLiteral("cortado con sitio en su fila");
        // A label of one line with a line of its own: its words go on under it, unless it is one word or
        // its strip keeps one line's height.
        const auto solaEnSuColumna = [](const QString& texto, bool partida, int altoFijo) {
            // With `altoFijo` at 0 the label goes straight into the column and may grow downwards.
            // Any other value puts it in a strip of that height, where a second line has no place
            // to go. The captures are copies because the case runs after the data method has
            // ended.
            return Montaje([=](Ventana& v) {
                auto* l = new Literal(texto);
                l->setWordWrap(partida);
                if (altoFijo == 0) {
                    v.col->insertWidget(0, l);
                    return;
                }
                auto* franja = new QWidget;
                franja->setFixedHeight(altoFijo);
                auto* h = new QHBoxLayout(franja);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(l);
                v.col->insertWidget(0, franja);
            });
        };
        // The column is narrower than the four words and the stretch below has free height, so a
        // second line was possible. The next rows each take away one reason for the fault: the
        // label wraps, the text has no space to break at, or the strip cannot grow.
        QTest::newRow("una línea de varias palabras sola en su columna estrecha")
            << 160 << solaEnSuColumna(kLargo, false, 0) << 1 << QStringLiteral("pudiendo seguir en la de debajo");
        QTest::newRow("las mismas palabras partidas en su columna") << 160 << solaEnSuColumna(kLargo, true, 0) << 0 << QString();
        QTest::newRow("una sola palabra más larga que su columna")
            << 110 << solaEnSuColumna(QStringLiteral("lucia@panaderialaespiga.es"), false, 0) << 0 << QString();
        QTest::newRow("una línea de varias palabras en una franja de alto fijo")
            << 160 << solaEnSuColumna(kLargo, false, 40) << 0 << QString();
        // A page's title in its bar, beside its back arrow and an action: one line cut with "…" while
        // the bar could grow a line under it, or the page's own title, which takes that line.
        const auto enBarra = [](bool dePagina) {
            // The sound form uses the kit's own page with a title, a back arrow and an action. The
            // other imitates that bar by hand with a title that stays on one line, so both have
            // about the same things competing for the width.
            return Montaje([dePagina](Ventana& v) {
                v.col->setContentsMargins(0, 0, 0, 0);
                if (dePagina) {
                    auto* pagina = new Pagina;
                    pagina->ponerTitulo(QStringLiteral("{}"), {QStringLiteral("Tarjeta de fidelización")});
                    pagina->ponerAtras(true);
                    pagina->ponerAccion(QStringLiteral("refresh"), QStringLiteral("Actualizar"), {});
                    v.col->insertWidget(0, pagina);
                    return;
                }
                auto* barra = new QWidget;
                ponerClase(barra, "barraApp");
                auto* fila = new QHBoxLayout(barra);
                auto* atras = new QToolButton;
                atras->setText(QStringLiteral("<"));
                auto* titulo = new Texto(QStringLiteral("Tarjeta de fidelización"));
                ponerClase(titulo, "tituloBarra");
                // Lets the layout press the title down to 40 pixels, so in a narrow window the
                // title gives way and the two buttons keep their size.
                titulo->setMinimumWidth(40);
                auto* accion = new QToolButton;
                accion->setText(QStringLiteral("R"));
                fila->addWidget(atras);
                // The stretch gives the title all the width the arrow and the action leave, so its
                // cut comes from the bar being full and not from a limit of its own.
                fila->addWidget(titulo, 1);
                fila->addWidget(accion);
                v.col->insertWidget(0, barra);
            });
        };
        QTest::newRow("título de barra en una línea, cortado tras un espacio")
            << 260 << enBarra(false) << 1 << QStringLiteral("pudiendo seguir en la de debajo");
        QTest::newRow("título de página en su barra") << 260 << enBarra(true) << 0 << QString();
        // A label placed by hand inside another widget's edge, as a field's own label.
        const auto aMano = [](bool mitad) {
            // No layout places this label, so its room has to be judged against the widget that
            // holds it. With `mitad` it gets half its text's width in a window twice as wide as
            // the text: there is room at its side. Otherwise it spans 160 less 8 on each side,
            // 144, and the only room left is below.
            return Montaje([mitad](Ventana& v) {
                auto* caja = new QWidget;
                caja->setMinimumHeight(80);
                v.col->setContentsMargins(0, 0, 0, 0);
                v.col->insertWidget(0, caja);
                auto* l = new Literal(kLargo, caja);
                const int ancho = mitad ? avance(l, kLargo) / 2 : 160 - 2 * 8;
                // The height is that of one line inside a box at least 80 high, so free height
                // remains under the label in both forms.
                l->setGeometry(8, 4, ancho, l->sizeHint().height());
                v.w.resize(mitad ? avance(l, kLargo) * 2 : 160, 400);
            });
        };
        QTest::newRow("etiqueta a mano cortada con sitio en quien la tiene")
            << 0 << aMano(true) << 1 << QStringLiteral("cortado con sitio en quien lo tiene");
        QTest::newRow("etiqueta a mano a lo ancho de quien la tiene, en una línea")
            << 0 << aMano(false) << 1 << QStringLiteral("pudiendo seguir en la de debajo");
        QTest::newRow("texto en una línea junto a su chip, con sitio debajo")
            << 0 << Montaje([](Ventana& v) {
                   auto* dominio = new TextoEnLineas(QStringLiteral("panaderialaespiga.es"), 1);
                   // Ignored lets the layout give the domain less than it asks for, so the chip
                   // keeps its width and the domain takes the cut.
                   dominio->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                   auto* chip = new EstadoChip(QStringLiteral("activo"), QStringLiteral("En marcha"));
                   v.col->setContentsMargins(0, 0, 0, 0);
                   v.fila->setSpacing(8);
                   v.fila->addWidget(dominio, 1);
                   v.fila->addWidget(chip);
                   // The window holds the domain whole with 20 to spare, but not the chip as well.
                   // If the domain takes 150 and the chip 80, then 170 - 8 - 80 leaves it 82,
                   // though on its own line it would fit. The measure uses `completo()`, since the
                   // widget's own text may already be the cut one.
                   v.w.resize(avance(dominio, dominio->completo()) + 20, 400);
               })
            << 1 << QStringLiteral("cortado con sitio debajo");
        QTest::newRow("chip cortado junto a su hora, con sitio debajo") << 0 << chipJuntoAHora(false) << 1
                                                                         << QStringLiteral("cortado con sitio debajo");
        QTest::newRow("chip junto a su hora en una fila que se parte") << 0 << chipJuntoAHora(true) << 0 << QString();
        QTest::newRow("fila de lista cortada a 60 px de sus 500")
            << 560 << Montaje([](Ventana& v) {
                   // Given to the window as its parent, because a view does not own its model; it
                   // is freed with the rest of the case.
                   auto* modelo = new QStandardItemModel(&v.w);
                   modelo->appendRow(new QStandardItem(kLargo));
                   auto* lista = new QListView;
                   lista->setModel(modelo);
                   // 60 pixels in a row of about 500: the delegate makes the cut and the row has
                   // room, so the message has to name the row of the list.
                   lista->setItemDelegate(new DelegadoQueCorta(60, lista));
                   v.fila->addWidget(lista);
               })
            << 1 << QStringLiteral("en la fila 0");
        // A list whose one row shows `texto` beside a pill's words before it or an amount after it,
        // in a row as wide as the text whole and a little more, or as what comes before it and half the text.
        const auto filaJunto = [](const QString& texto, const QString& antes, const QString& despues, bool debajo) {
            // The window takes the larger of two widths. A text of 60 after a pill of 140 gives
            // max(100, 140 + 10 + 30 + 16) = 196, and the text is left with 30, half of it. A
            // title of 130 before an amount of 60 gives max(170, 91) = 170: beside the amount it
            // has 84, alone on its line it would have 154 and be whole.
            return Montaje([=](Ventana& v) {
                auto* modelo = new QStandardItemModel(&v.w);
                modelo->appendRow(new QStandardItem(texto));
                auto* lista = new QListView;
                lista->setModel(modelo);
                lista->setItemDelegate(new DelegadoJunto(antes, despues, debajo, lista));
                // A frame would take pixels from the viewport and upset the widths worked out for
                // the row.
                lista->setFrameShape(QFrame::NoFrame);
                v.col->setContentsMargins(0, 0, 0, 0);
                v.fila->addWidget(lista);
                // What comes before it leaves it half its words.
                v.w.resize(qMax(avance(lista, texto) + 40, avance(lista, antes) + 10 + avance(lista, texto) / 2 + 16), 400);
            });
        };
        const QString hora = QStringLiteral("hace 11 h");
        const QString pildora = QStringLiteral("Necesita a una persona");
        const QString importe = QStringLiteral("12 h 9 min");
        QTest::newRow("hora de lista cortada junto a su píldora, con sitio debajo")
            << 0 << filaJunto(hora, pildora, {}, false) << 1 << QStringLiteral("cortado con sitio debajo en su fila");
        QTest::newRow("título de lista cortado junto a su importe, con sitio debajo")
            << 0 << filaJunto(QStringLiteral("Web de la panadería"), {}, importe, false) << 1
            << QStringLiteral("cortado con sitio debajo en su fila");
        QTest::newRow("título de lista entero con su importe debajo")
            << 0 << filaJunto(QStringLiteral("Web de la panadería"), {}, importe, true) << 0 << QString();
        QTest::newRow("título de lista más largo que su fila junto a su importe")
            << 0 << Montaje([=](Ventana& v) {
                   // Builds the same list and then replaces its width with one shorter than the
                   // title. Even alone on its line the title would be cut, so moving the amount
                   // below would not save it and no fault is expected.
                   filaJunto(QStringLiteral("Web de la panadería"), {}, importe, false)(v);
                   v.w.resize(avance(&v.w, QStringLiteral("Web de la pana")), 400);
               })
            << 0 << QString();
        QTest::newRow("fila de lista cortada a su ancho, en una línea")
            << 560 << Montaje([](Ventana& v) {
                   auto* modelo = new QStandardItemModel(&v.w);
                   // Three times the phrase is too long for the row, while the second row's single
                   // phrase fits. The one fault expected shows that the rows of a list are judged
                   // one by one.
                   modelo->appendRow(new QStandardItem(kLargo + QStringLiteral(" ") + kLargo + QStringLiteral(" ") + kLargo));
                   modelo->appendRow(new QStandardItem(kLargo));
                   auto* lista = new QListView;
                   lista->setModel(modelo);
                   lista->setItemDelegate(new DelegadoQueCorta(0, lista));
                   v.fila->addWidget(lista);
               })
            << 1 << QStringLiteral("cortado en su última línea con sitio para otra");
        // A list of one row of `texto` in a window `ancho` wide, its lines up to `lineas`, the list named `nombre`.
        const auto enLineas = [](const QString& texto, int lineas, const QString& nombre) {
            // `nombre` becomes the list's object name, by which the check knows how many lines a
            // given list asks for. The other rows pass no name.
            return Montaje([=](Ventana& v) {
                auto* modelo = new QStandardItemModel(&v.w);
                modelo->appendRow(new QStandardItem(texto));
                auto* lista = new QListView;
                lista->setObjectName(nombre);
                lista->setModel(modelo);
                lista->setItemDelegate(new DelegadoEnLineas(lineas, lista));
                lista->setFrameShape(QFrame::NoFrame);
                v.fila->addWidget(lista);
            });
        };
        QStringList veces;
        for (int n = 0; n < 8; ++n)
            veces << kLargo;
        // Eight phrases of four words, 32 words in all: more than two lines at 200 pixels, and
        // never more than 32 even with one word on each line. So a limit of 2 cuts it and a limit
        // of 100 does not.
        const QString frase = veces.join(QStringLiteral(", "));
        QTest::newRow("fila de lista cortada en su última línea, con sitio para otra")
            << 200 << enLineas(frase, 2, QString()) << 1 << QStringLiteral("cortado en su última línea con sitio para otra");
        QTest::newRow("fila de lista en todas las líneas que pide") << 200 << enLineas(frase, 100, QString()) << 0 << QString();
        // With no space to break at, the word stays on one line cut with "…" although many more
        // lines are allowed. Another line would not help it, so this is no fault.
        QTest::newRow("fila de lista de una palabra más larga que su línea")
            << 200 << enLineas(QStringLiteral("lucia@panaderialaespigadelamontana.example.es"), 100, QString()) << 0 << QString();
        // A list the check names as asking for two lines or more, then "…".
        QString pedida;
        int cuantas = 0;
        // Looks for a list with a number of lines n whose n - 1 is not allowed too, since the last
        // row below paints one line fewer and must be a fault. Counts {2, 3} give 2, {1, 3} give 3
        // and {1, 2} give nothing. The name that sorts first wins, so the choice does not hang on
        // the order in which the lists are kept.
        for (auto [nombre, cuentas] : pruebas::lineasPedidasPorListas().asKeyValueRange())
            for (const int n : cuentas)
                if (n >= 2 && !cuentas.contains(n - 1) && (pedida.isEmpty() || nombre < pedida)) {
                    pedida = nombre;
                    cuantas = n;
                }
        // With no such list the next two rows would test nothing. It also makes sure that `cuantas
        // - 1` is at least one line.
        QVERIFY(cuantas >= 2);
        // The same phrase in the same list, cut once at the number of lines it asks for and once a
        // line before. Only the second has a right to another line.
        QTest::newRow("fila de una lista que pide ese número de líneas")
            << 200 << enLineas(frase, cuantas, pedida) << 0 << QString();
        QTest::newRow("fila de una lista que pide más líneas de las que pinta")
            << 200 << enLineas(frase, cuantas - 1, pedida) << 1 << QStringLiteral("cortado en su última línea con sitio para otra");
    }
    void cortadoConSitio() { comprobar(pruebas::cortadosConSitio); }

    // The same texts go through Qt's own widgets, which break them, and through the kit's, which
    // must not. Each text is paired with the beginning that just fits on a line, chosen so that
    // the next space is the one that must not be used.
    void palabraPartida_data()
    {
        columnas();
        // A wrapping label `ancho` wide: QLabel's own (which breaks at any space and at invisible break
        // points) or the kit's.
        const auto etiqueta = [](const QString& texto, const QString& primera, bool kit) {
            // The label is exactly as wide as `primera` and 2 pixels more. For "Llama al 612 345"
            // the next group, "678", does not fit, so a label that breaks at any space leaves the
            // phone number on two lines. Both labels get the same width rule, so the difference
            // lies in how they wrap.
            return Montaje([=](Ventana& v) {
                QLabel* l = kit ? static_cast<QLabel*>(new Literal(texto)) : new QLabel(texto);
                l->setWordWrap(true);
                l->setFixedWidth(avance(l, primera) + 2);
                v.fila->addWidget(l);
                v.fila->addStretch();
            });
        };
        const QString telefono = QStringLiteral("Llama al 612 345 678 hoy");
        const QString importe = QStringLiteral("Quedan 1.200 € por pagar");
        const QString duracion = QStringLiteral("Llevas 141 h 5 min hoy");
        const QString carpeta = QStringLiteral("Tienes 1 carpeta(s) nueva(s)");
        const QString correo = QStringLiteral("Escribe a lucia@panaderialaespiga.es");
        QTest::newRow("teléfono partido") << 600 << etiqueta(telefono, QStringLiteral("Llama al 612 345"), false) << 1
                                          << QStringLiteral("un teléfono");
        QTest::newRow("importe partido") << 600 << etiqueta(importe, QStringLiteral("Quedan 1.200"), false) << 1
                                         << QStringLiteral("un importe");
        QTest::newRow("duración partida") << 600 << etiqueta(duracion, QStringLiteral("Llevas 141 h 5"), false) << 1
                                          << QStringLiteral("una duración");
        QTest::newRow("número sin su palabra") << 600 << etiqueta(carpeta, QStringLiteral("Tienes 1"), false) << 1
                                               << QStringLiteral("un número y su palabra");
        const QString cita = QStringLiteral("Panadería La Espiga · 19/12 10:00");
        // The space between each figure and its € is a no-break one, so Qt's label keeps those
        // together. The break left to test is the one between "pedido" and its 138 €.
        const QString mes = QStringLiteral("Seguro 274\u00A0€ · a mano 45\u00A0€ · pedido 138\u00A0€");
        QTest::newRow("fecha sin su hora") << 600 << etiqueta(cita, QStringLiteral("Panadería La Espiga · 19/12"), false) << 1
                                           << QStringLiteral("una fecha y su hora");
        QTest::newRow("cifra sin su nombre") << 600 << etiqueta(mes, QStringLiteral("Seguro 274\u00A0€ · a mano 45\u00A0€ · pedido"), false)
                                             << 1 << QStringLiteral("una cifra y su nombre");
        const QString tarjeta = QStringLiteral("Se cobran solos con Visa ···· 4242 (aviso 3 días antes).");
        QTest::newRow("tarjeta sin sus cifras") << 600 << etiqueta(tarjeta, QStringLiteral("Se cobran solos con Visa ····"), false) << 1
                                                << QStringLiteral("un número de tarjeta");
        const QString subida = QStringLiteral("12 avisados · 0 de 6 aplicados");
        const QString precio = QStringLiteral("Web cuidada 89\u00A0€ / mes");
        QTest::newRow("cuenta sin su total") << 600 << etiqueta(subida, QStringLiteral("12 avisados · 0 de"), false) << 1
                                             << QStringLiteral("una cuenta, su total y su palabra");
        QTest::newRow("importe sin su periodo") << 600 << etiqueta(precio, QStringLiteral("Web cuidada 89\u00A0€"), false) << 1
                                                << QStringLiteral("un importe y su periodo");
        QTest::newRow("cuenta del kit") << 600 << etiqueta(subida, QStringLiteral("12 avisados · 0 de"), true) << 0 << QString();
        QTest::newRow("importe del kit con su periodo") << 600 << etiqueta(precio, QStringLiteral("Web cuidada 89\u00A0€"), true) << 0
                                                        << QString();
        QTest::newRow("tarjeta del kit") << 600 << etiqueta(tarjeta, QStringLiteral("Se cobran solos con Visa ····"), true) << 0 << QString();
        QTest::newRow("fecha del kit") << 600 << etiqueta(cita, QStringLiteral("Panadería La Espiga · 19/12"), true) << 0 << QString();
        QTest::newRow("cifra del kit") << 600 << etiqueta(mes, QStringLiteral("Seguro 274\u00A0€ · a mano 45\u00A0€ · pedido"), true)
                                       << 0 << QString();
        // An invisible break point is put before "es" and the width ends at the dot. Qt's label
        // may break there, so the address is split with no space in sight; the message is that of
        // a broken word, not of a figure.
        QTest::newRow("dirección con cortes invisibles")
            << 600 << etiqueta(QString(correo).replace(QStringLiteral(".es"), QStringLiteral(".\u200Bes")),
                               QStringLiteral("lucia@panaderialaespiga."), false)
            << 1 << QStringLiteral("palabra partida");
        // Qt's label again, but with no figure or unit in the text. A break at an ordinary space
        // is sound, so the check must not object to wrapping as such.
        QTest::newRow("frase partida en sus espacios") << 600 << etiqueta(QStringLiteral("Tu web ya está publicada"), QStringLiteral("Tu web ya"), false)
                                                       << 0 << QString();
        QTest::newRow("teléfono del kit") << 600 << etiqueta(telefono, QStringLiteral("Llama al 612 345"), true) << 0 << QString();
        QTest::newRow("importe del kit") << 600 << etiqueta(importe, QStringLiteral("Quedan 1.200"), true) << 0 << QString();
        QTest::newRow("duración del kit") << 600 << etiqueta(duracion, QStringLiteral("Llevas 141 h 5"), true) << 0 << QString();
        QTest::newRow("número del kit") << 600 << etiqueta(carpeta, QStringLiteral("Tienes 1"), true) << 0 << QString();
        // The width is short of the whole address by its ending, so the kit has to do something
        // with a word that does not fit. What it does must count as sound, with no break inside
        // the word.
        QTest::newRow("dirección larga del kit") << 600 << etiqueta(correo, QStringLiteral("lucia@panaderialaespiga"), true) << 0
                                                 << QString();
        QTest::newRow("dirección cortada sin consejo")
            << 600 << Montaje([](Ventana& v) {
                   // The painted address ends in "…" because the width holds only its first half.
                   // With no tooltip the reader has nowhere to see the rest, and that is the
                   // fault.
                   auto* l = new EtiquetaCortada(QStringLiteral("Escribe a"), QStringLiteral("lucia@panaderialaespiga.es"));
                   l->setFixedWidth(avance(l, QStringLiteral("lucia@panaderia")));
                   v.fila->addWidget(l);
               })
            << 1 << QStringLiteral("sin su texto entero");
        QTest::newRow("dirección cortada con consejo")
            << 600 << Montaje([](Ventana& v) {
                   auto* l = new EtiquetaCortada(QStringLiteral("Escribe a"), QStringLiteral("lucia@panaderialaespiga.es"));
                   l->setFixedWidth(avance(l, QStringLiteral("lucia@panaderia")));
                   // The only difference from the row before: the tooltip is made from the label's
                   // uncut text, so the address can be read whole.
                   l->setToolTip(consejoLiteral(l->text()));
                   v.fila->addWidget(l);
               })
            << 0 << QString();
        const auto columna = [](int letras) {
            // The width is counted in average letters of the label's own font, so the rows can
            // stand on either side of `kLetrasLegibles`: 3 letters below it is a fault, 12 above
            // is not. The row is 600 wide with a stretch at its end, so the narrow column is not
            // for want of room.
            return Montaje([letras](Ventana& v) {
                auto* l = new Literal(QStringLiteral("Reserva de cumpleaños personalizada para doce"));
                l->setWordWrap(true);
                l->setFixedWidth(letras * l->fontMetrics().averageCharWidth());
                v.fila->addWidget(l);
                v.fila->addWidget(new QPushButton(QStringLiteral("Confirmar")));
                v.fila->addStretch();
            });
        };
        // A read-only text box whose lines are `primera` wide once it shows: Qt's own, or one of the kit's
        // that shows text (read as a label reads).
        const auto caja = [](const QString& texto, const QString& primera, bool kit, bool textEdit) {
            return Montaje([=](Ventana& v) {
                QAbstractScrollArea* c = nullptr;
                QTextDocument* doc = nullptr;
                // A generic lambda, because the two kinds of text box have `setPlainText` and
                // `document` each on their own and share only the scroll area as a base. It is
                // called at once, inside the case, so it may take the two pointers by reference.
                const auto montar = [&](auto* e) {
                    e->setReadOnly(true);
                    if (kit)
                        leerComoEtiqueta(e);
                    e->setPlainText(texto);
                    doc = e->document();
                    c = e;
                };
                if (textEdit)
                    montar(new QTextEdit);
                else
                    montar(new QPlainTextEdit);
                // A scroll bar that came and went would change the width of the lines and with it
                // the place where they break.
                c->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                c->setMinimumHeight(160);
                v.fila->addWidget(c);
                v.fila->addStretch();
                // The width is set while the box shows, when the viewport has its real size. Two
                // document margins and whatever the frame takes are added to `primera`: with
                // margins of 4 and a frame of 1 on each side that is 8 + 2, and 2 more to spare.
                // The box and its document live as long as the window, so the copied pointers stay
                // good.
                v.abierta = [=](Ventana&) {
                    const int margen = qCeil(2 * doc->documentMargin()) + c->width() - c->viewport()->width();
                    c->setFixedWidth(avance(c, primera) + margen + 2);
                };
            });
        };
        QTest::newRow("caja de Qt parte un importe") << 600 << caja(importe, QStringLiteral("Quedan 1.200"), false, false) << 1
                                                     << QStringLiteral("dentro de un importe");
        QTest::newRow("caja de Qt parte un teléfono") << 600 << caja(telefono, QStringLiteral("Llama al 612 345"), false, true) << 1
                                                      << QStringLiteral("dentro de un teléfono");
        QTest::newRow("caja de Qt parte una duración") << 600 << caja(duracion, QStringLiteral("Llevas 141 h 5"), false, false) << 1
                                                       << QStringLiteral("una duración");
        // Qt breaks a line before "(" too: "carpeta(" | "s)".
        QTest::newRow("caja de Qt parte un número de su palabra") << 600 << caja(carpeta, QStringLiteral("Tienes 1"), false, true) << 3
                                                                  << QStringLiteral("en QTextEdit");
        // The same texts and widths as Qt's boxes above, with `leerComoEtiqueta` applied. That
        // call alone has to keep the figures whole.
        QTest::newRow("caja del kit con un importe") << 600 << caja(importe, QStringLiteral("Quedan 1.200"), true, false) << 0 << QString();
        QTest::newRow("caja del kit con un teléfono") << 600 << caja(telefono, QStringLiteral("Llama al 612 345"), true, true) << 0 << QString();
        QTest::newRow("caja del kit con una duración") << 600 << caja(duracion, QStringLiteral("Llevas 141 h 5"), true, false) << 0 << QString();
        QTest::newRow("caja del kit con un número y su palabra") << 600 << caja(carpeta, QStringLiteral("Tienes 1"), true, true) << 0 << QString();
        QTest::newRow("caja del kit con una dirección") << 600 << caja(correo, QStringLiteral("Escribe a"), true, false) << 0 << QString();
        QTest::newRow("columna de texto estrujada junto a su botón") << 600 << columna(pruebas::kLetrasLegibles - 3) << 1
                                                                     << QStringLiteral("texto estrecho junto a «Confirmar»");
        QTest::newRow("columna de texto legible junto a su botón") << 600 << columna(pruebas::kLetrasLegibles + 12) << 0 << QString();
    }
    void palabraPartida() { comprobar(pruebas::palabrasPartidas); }

    // A count of one painted with its word in the plural, where the program writes the singular.
    void unoEnPlural_data()
    {
        columnas();
        // The window is wide enough for the lines, so what is under test is the wording painted
        // and not its wrapping.
        const auto linea = [](const QString& texto) {
            return Montaje([=](Ventana& v) {
                v.fila->addWidget(new Literal(texto));
                v.fila->addStretch();
            });
        };
        const QString dice = QStringLiteral("uno con su palabra en plural");
        // Here the count is 1; in the next row the count is 0 and the total is 1. Both take a
        // singular, so the check has to look at the number next to the word as well as at the
        // first one.
        QTest::newRow("uno y su plural") << 600 << linea(QStringLiteral("1 avisados · 0 de 6 aplicados")) << 1 << dice;
        QTest::newRow("de un total de uno") << 600 << linea(QStringLiteral("3 avisados · 0 de 1 aplicados")) << 1 << dice;
        QTest::newRow("uno con su singular") << 600 << linea(QStringLiteral("1 avisado · 1 de 6 aplicados")) << 0 << QString();
        // "mes" and "análisis" end in s and are singular, so a last letter is not proof of a
        // plural.
        QTest::newRow("uno de una palabra que acaba en s") << 600 << linea(QStringLiteral("Cada 1 mes · 1 análisis")) << 0 << QString();
        // The digit 1 is part of 21, of 1,5 and of 1/2, and none of these is a count of one. The
        // plural beside each is right.
        QTest::newRow("otras cifras con un 1") << 600 << linea(QStringLiteral("21 clientes · 1,5 horas · 1/2 servicios")) << 0 << QString();
        // The word looks like a plural but the program has no singular for it, so there is nothing
        // to hold against it.
        QTest::newRow("palabra que el programa no tiene") << 600 << linea(QStringLiteral("1 zzzuvas")) << 0 << QString();
    }
    void unoEnPlural() { comprobar(pruebas::unoEnPlural); }

    void recortadoArribaAbajo_data()
    {
        columnas();
        const QString aviso = QStringLiteral("No se ha podido reasignar la conversación porque el agente ya no está disponible");
        // At a third of the width of its single line the notice needs three lines or more. The
        // sound form asks the label for the height of those lines at that width; the other keeps
        // the height of one.
        const auto avisoEn = [aviso](bool entero) {
            return Montaje([aviso, entero](Ventana& v) {
                auto* l = new Literal(aviso);
                l->setWordWrap(true);
                l->setFixedWidth(avance(l, aviso) / 3);
                l->setFixedHeight(entero ? l->heightForWidth(l->width()) : l->fontMetrics().height());
                v.fila->addWidget(l);
                v.fila->addStretch();
            });
        };
        QTest::newRow("aviso de tres líneas en el alto de una") << 600 << avisoEn(false) << 1 << QStringLiteral("en Literal");
        QTest::newRow("aviso en el alto de sus líneas") << 600 << avisoEn(true) << 0 << QString();
        const auto nombre = [](bool entero) {
            return Montaje([entero](Ventana& v) {
                auto* l = new Literal(QStringLiteral("Ángel Pérez Gómez"));
                // The ascent reaches from the baseline up, so this height drops what hangs below,
                // such as the tail of the "g". The cut is a few pixels, far less than a whole
                // line, and must still be seen.
                l->setFixedHeight(entero ? l->fontMetrics().height() : l->fontMetrics().ascent());
                v.fila->addWidget(l);
                v.fila->addStretch();
            });
        };
        QTest::newRow("nombre sin sus rabos") << 600 << nombre(false) << 1 << QStringLiteral("texto recortado");
        QTest::newRow("nombre entero") << 600 << nombre(true) << 0 << QString();
        const auto enCaja = [](bool entera) {
            return Montaje([entera](Ventana& v) {
                // The braces matter: with round brackets this line would declare a function. The
                // box then takes the full height of the letters, or their ascent alone.
                const QFontMetrics m{QFont()};
                v.fila->addWidget(new NombreEnCaja(QStringLiteral("Jorge García"), entera ? m.height() : m.ascent()));
                v.fila->addStretch();
            });
        };
        QTest::newRow("nombre en una caja más baja que sus letras") << 600 << enCaja(false) << 1 << QStringLiteral("la caja en que se dibuja");
        QTest::newRow("nombre en una caja de su alto") << 600 << enCaja(true) << 0 << QString();
        QTest::newRow("botón más bajo que sus letras") << 600 << Montaje([](Ventana& v) {
            auto* b = new QPushButton(QStringLiteral("Recuperar esta versión"));
            b->setFixedHeight(b->fontMetrics().height() / 2);
            v.fila->addWidget(b);
            v.fila->addStretch();
        }) << 1 << QStringLiteral("texto recortado");
        // A least height set in pixels under a larger text: whole in a column with room, squeezed to
        // that height in a column short of it (a page above that would like more than the window).
        enum class Minimo { Fijado, AlMenos };
        // The three choices combine freely: how the least height is given, whether the column is
        // short of room, and whether the widget is a button or a strip of two lines. A least
        // height set in pixels is expected to fail in both columns, one given by `altoAlMenos` in
        // neither.
        const auto conMinimo = [](Minimo minimo, bool corta, bool franja) {
            return Montaje([minimo, corta, franja](Ventana& v) {
                QWidget* w = nullptr;
                if (franja) {
                    // A strip of two lines set to one line's height.
                    w = new QWidget;
                    auto* capas = new QHBoxLayout(w);
                    capas->addWidget(new Literal(QStringLiteral("Demostración: nada de lo que hagas\nse guarda.")));
                } else {
                    w = new QPushButton(QStringLiteral("Guardar"));
                }
                // Two thirds of what the widget needs, measured at the text size of the row
                // because that size is set before the case builds. A button that needs 36 gets a
                // least height of 24, as if the number had been chosen for smaller letters.
                const int px = w->minimumSizeHint().height() * 2 / 3;
                if (minimo == Minimo::Fijado)
                    w->setMinimumHeight(px);
                else
                    altoAlMenos(w, px);
                if (corta)
                    v.col->insertWidget(0, new PideMucho);
                // Below the greedy widget when there is one, which takes position 0. A minimum set
                // by hand replaces the widget's own in the layout, so in the short column the
                // widget can be pressed down to those two thirds.
                v.col->insertWidget(corta ? 1 : 0, w);
            });
        };
        // `addRow` reads its first argument as a printf format, so "%s" takes the name of the
        // widget and "%%" prints one percent sign.
        for (const bool franja : {false, true}) {
            const char* que = franja ? "franja" : "botón";
            QTest::addRow("%s de alto mínimo fijado al 150 %%", que) << 600 << a150 * conMinimo(Minimo::Fijado, false, franja) << 1
                                                               << QStringLiteral("alto mínimo fijado por debajo de su texto");
            QTest::addRow("%s de alto mínimo fijado al 150 %% en una columna corta", que)
                << 600 << a150 * conMinimo(Minimo::Fijado, true, franja) << 1 << QStringLiteral("texto recortado");
            QTest::addRow("%s con su alto al menos al 150 %%", que) << 600 << a150 * conMinimo(Minimo::AlMenos, false, franja) << 0 << QString();
            QTest::addRow("%s con su alto al menos al 150 %% en una columna corta", que)
                << 600 << a150 * conMinimo(Minimo::AlMenos, true, franja) << 0 << QString();
        }
        const auto tarjeta = [aviso](bool entera) {
            // The label is as high as its lines; it is the frame around it that is too low, with
            // room for two lines of at least three. The cut comes from the parent, so the message
            // has to name the frame and not the label.
            return Montaje([aviso, entera](Ventana& v) {
                auto* marco = new QFrame;
                auto* l = new Literal(aviso, marco);
                l->setWordWrap(true);
                l->setFixedWidth(avance(l, aviso) / 3);
                l->setFixedHeight(l->heightForWidth(l->width()));
                marco->setFixedSize(l->width(), entera ? l->height() : l->fontMetrics().height() * 2);
                v.fila->addWidget(marco);
                v.fila->addStretch();
            });
        };
        QTest::newRow("tarjeta que corta su última línea") << 600 << tarjeta(false) << 1 << QStringLiteral("lo corta QFrame");
        QTest::newRow("tarjeta que deja ver sus líneas") << 600 << tarjeta(true) << 0 << QString();
        const auto botones = [](int masAlto, bool mismoAncho) {
            // Both buttons get the same share of the row, so any difference is put there on
            // purpose: `masAlto` raises the least height of one, and without `mismoAncho` the
            // other is held to the width it asks for and cannot fill its half.
            return Montaje([masAlto, mismoAncho](Ventana& v) {
                auto* a = new QPushButton(QStringLiteral("Cancelar"));
                auto* b = new QPushButton(QStringLiteral("Recuperar esta versión"));
                b->setMinimumHeight(a->sizeHint().height() + masAlto);
                if (!mismoAncho)
                    a->setMaximumWidth(a->sizeHint().width());
                v.fila->addWidget(a, 1);
                v.fila->addWidget(b, 1);
            });
        };
        QTest::newRow("dos botones de una fila, uno más alto") << 600 << botones(12, true) << 1 << QStringLiteral("botones desiguales");
        QTest::newRow("dos botones iguales a partes iguales de su fila, uno estrecho") << 600 << botones(0, false) << 1
                                                                                        << QStringLiteral("botones desiguales");
        QTest::newRow("dos botones iguales") << 600 << botones(0, true) << 0 << QString();
        // A row of equal tiles: a button whose words take two lines makes its line taller, and its
        // neighbour grows with it.
        const auto azulejos = [](bool fijo) {
            // The height that `fijo` sets on the first button is the one it has with its word on a
            // single line. The second needs two lines, so the layout can make the line taller but
            // not the fixed tile.
            return Montaje([fijo](Ventana& v) {
                auto* fila = new DisposicionFilaIgual(nullptr, 8);
                auto* a = new BotonEnLineas(QStringLiteral("Volver"));
                auto* b = new BotonEnLineas(QStringLiteral("Recuperar esta versión"));
                if (fijo)
                    a->setFixedHeight(a->sizeHint().height());
                fila->addWidget(a);
                fila->addWidget(b);
                v.col->insertLayout(0, fila);
                // Each tile gets about the width of "Recuperar esta" and its padding, so "versión"
                // falls to a second line while "Volver" keeps to one.
                v.w.setFixedWidth(2 * b->fontMetrics().horizontalAdvance(QStringLiteral("Recuperar esta")) + 60);
            });
        };
        QTest::newRow("botones de una fila de iguales, uno de alto fijo") << 0 << azulejos(true) << 1 << QStringLiteral("botones desiguales");
        QTest::newRow("botones de una fila de iguales, uno en dos líneas") << 0 << azulejos(false) << 0 << QString();
        // Two buttons that fill their row between them with no stretch given: one width and one height,
        // squeezed below the width of their longest word too (the window narrower than the row asks), as
        // tall as the lines they draw at the width they are given; built there or narrowed while open.
        const auto llenan = [](bool iguales, bool estrechada) {
            // `iguales` chooses between the kit's row of equal tiles and a plain row with no
            // stretch. `estrechada` chooses whether the window is built narrow or becomes so after
            // it has been painted once, when heights worked out for the wide window could linger.
            return Montaje([iguales, estrechada](Ventana& v) {
                auto* a = new BotonEnLineas(QStringLiteral("Enviar por WhatsApp"));
                auto* b = new BotonEnLineas(QStringLiteral("Enviar por correo"));
                if (iguales) {
                    auto* fila = new DisposicionFilaIgual(nullptr, 8);
                    fila->addWidget(a);
                    fila->addWidget(b);
                    v.col->insertLayout(0, fila);
                } else {
                    v.fila->addWidget(a);
                    v.fila->addWidget(b);
                }
                // One and a half times the longer text, for two buttons: if the text takes 140 the
                // window is 210 and each button has about 100 or less, so the words have to take
                // several lines. It is a function so that the width is measured when it is used,
                // with the text size then in force.
                const auto estrecha = [b] { return b->fontMetrics().horizontalAdvance(QStringLiteral("Enviar por WhatsApp")) * 3 / 2; };
                if (!estrechada) {
                    v.w.setFixedWidth(estrecha());
                    return;
                }
                // Three times the narrow width, 630 in that example, so the buttons start with
                // room to spare and the change while open takes them down to 210.
                v.w.setFixedWidth(3 * estrecha());
                v.abierta = [estrecha](Ventana& v) { v.w.setFixedWidth(estrecha()); };
            });
        };
        for (const auto& [escala, letra] : {std::pair{a100, "100 %"}, std::pair{a150, "150 %"}}) {
            QTest::addRow("dos botones que llenan su fila sin tirón, al %s", letra) << 0 << escala * llenan(false, false) << 0 << QString();
            QTest::addRow("los mismos, estrechados abiertos, al %s", letra) << 0 << escala * llenan(false, true) << 0 << QString();
            QTest::addRow("los mismos en una fila de iguales, al %s", letra) << 0 << escala * llenan(true, false) << 0 << QString();
        }
        // Three action buttons in a strip too narrow for two of them: stacked by the kit's wrapping
        // strip or its row of equal tiles, they take one width; one that keeps its own width reads ragged.
        enum class Pila { Fluida, Iguales, SinEnsanchar };
        const auto apilados = [](Pila pila) {
            // `SinEnsanchar` uses the same wrapping strip as `Fluida` and differs only in the cap
            // on each button, so the ragged edge comes from the buttons and not from the layout.
            return Montaje([pila](Ventana& v) {
                auto* caja = new QWidget;
                QLayout* fila = pila == Pila::Iguales ? static_cast<QLayout*>(new DisposicionFilaIgual(caja, 8))
                                                      : new DisposicionFluida(caja, 8, true);
                // The widest of the three, whichever the font makes it; the window's width is
                // worked out from it once all have been added.
                QPushButton* ancho = nullptr;
                for (const char* texto : {"Compartir", "Imagen del QR", "Copiar"}) {
                    auto* b = new QPushButton(QString::fromUtf8(texto));
                    if (pila == Pila::SinEnsanchar)
                        b->setMaximumWidth(b->sizeHint().width());
                    fila->addWidget(b);
                    if (!ancho || b->sizeHint().width() > ancho->sizeHint().width())
                        ancho = b;
                }
                v.col->setContentsMargins(0, 0, 0, 0);
                v.col->insertWidget(0, caja);
                // 40 pixels more than the widest button: too little for a second one beside it, so
                // the three go one under another, yet more than any of them asks for, so there is
                // room to fill.
                v.w.setFixedWidth(ancho->sizeHint().width() + 40);
            });
        };
        QTest::newRow("botones apilados que no se ensanchan") << 0 << apilados(Pila::SinEnsanchar) << 1 << QStringLiteral("botones desiguales");
        QTest::newRow("botones apilados por una tira") << 0 << apilados(Pila::Fluida) << 0 << QString();
        QTest::newRow("botones apilados en una fila de iguales") << 0 << apilados(Pila::Iguales) << 0 << QString();
        // The stretch comes first and the buttons have none, so they sit at the end of the row at
        // their own sizes. They do not share the row out between them, and a difference of 12 in
        // height is then no fault.
        QTest::newRow("un botón junto a otro más alto, sin repartir la fila") << 600 << Montaje([](Ventana& v) {
            auto* a = new QPushButton(QStringLiteral("Cancelar"));
            auto* b = new QPushButton(QStringLiteral("Guardar"));
            b->setMinimumHeight(a->sizeHint().height() + 12);
            v.fila->addStretch();
            v.fila->addWidget(a);
            v.fila->addWidget(b);
        }) << 0 << QString();
    }
    void recortadoArribaAbajo() { comprobar(pruebas::recortadosArribaAbajo); }

    // The limit follows the text size, so what matters in each row is whether its letter does too.
    // Sizes taken from the theme grow with it; sizes set in pixels stay, and are expected to fail
    // at 150 % unless the text is code or an icon.
    void letraMenuda_data()
    {
        columnas();
        // Exactly the smallest size is allowed, so the limit itself is not a fault; three pixels
        // less, in the next row, is.
        QTest::newRow("la letra más pequeña") << 700 << a100 * Montaje([](Ventana& v) { v.fila->addWidget(etiquetaDe(kLetraMinima)); }) << 0 << QString();
        QTest::newRow("una etiqueta más pequeña") << 700 << a100 * Montaje([](Ventana& v) { v.fila->addWidget(etiquetaDe(kLetraMinima - 3)); }) << 1
                                                  << QStringLiteral("letra menuda: «Recordatorio»");
        QTest::newRow("una letra de tema al 150 %") << 700 << a150 * Montaje([](Ventana& v) {
            auto* l = new Literal(QStringLiteral("Recordatorio"));
            l->setFont(fuenteTema(kLetraMinima));
            v.fila->addWidget(l);
        }) << 0 << QString();
        // One pixel above the smallest letter and so sound at 100 %, but at 150 % it has not grown
        // with the rest and is expected to count as small.
        QTest::newRow("la letra de 100 % al 150 %") << 700 << a150 * Montaje([](Ventana& v) { v.fila->addWidget(etiquetaDe(kLetraMinima + 1)); })
                                                    << 1 << QStringLiteral("letra menuda");
        QTest::newRow("cifras de un gráfico de letra fija al 150 %") << 700 << a150 * Montaje([](Ventana& v) { v.fila->addWidget(new CifraDeGrafico(9)); })
                                                                     << 1 << QStringLiteral("«2.480 €» a 9 px");
        QTest::newRow("cifras de un gráfico que siguen al texto") << 700 << a150 * Montaje([](Ventana& v) {
            // The size is asked of the theme inside the case, after the 150 % is set. Worked out
            // while the rows are being listed, it would be the size of whatever scale held then.
            v.fila->addWidget(new CifraDeGrafico(fuenteTema(kLetraMinima).pixelSize()));
        }) << 0 << QString();
        // The kit's own texts whose size comes from their room: never below the smallest text.
        QTest::newRow("las iniciales de un avatar pequeño al 150 %") << 700 << a150 * Montaje([](Ventana& v) {
            v.fila->addWidget(new Avatar(QStringLiteral("Ana Pérez"), Json(), 14));
        }) << 0 << QString();
        QTest::newRow("la cifra de un recuadro estrecho al 150 %") << 700 << a150 * Montaje([](Ventana& v) {
            // A long amount in a box 60 wide, so the room presses the figure to shrink; it must
            // stop at the smallest letter.
            auto* c = new Cifra(QStringLiteral("Por cobrar"), QStringLiteral("12.480,00 €"));
            c->setFixedWidth(60);
            v.fila->addWidget(c);
        }) << 0 << QString();
        QTest::newRow("la pista de un campo") << 700 << a150 * Montaje([](Ventana& v) {
            auto* e = new QLineEdit;
            e->setPlaceholderText(QStringLiteral("¿Qué te recuerdo?"));
            v.fila->addWidget(e);
        }) << 0 << QString();
        QTest::newRow("una vista de código guarda su letra") << 700 << a150 * Montaje([](Ventana& v) {
            auto* l = etiquetaDe(kLetraMinima + 1);
            // The same label and size as the row that fails at 150 %. This call alone makes it
            // sound, by marking the text as code that keeps its own size.
            tamanoDeCodigo(l);
            v.fila->addWidget(l);
        }) << 0 << QString();
        QTest::newRow("un icono no es letra") << 700 << a150 * Montaje([](Ventana& v) {
            auto* l = new QLabel(QStringLiteral("event"));
            // The word is the name of a glyph drawn in the icon font, so its size is not that of
            // something to read. It is set 2 pixels under the smallest letter to show that the
            // font exempts it.
            QFont letra(familiaIconos());
            letra.setPixelSize(kLetraMinima - 2);
            l->setFont(letra);
            v.fila->addWidget(l);
        }) << 0 << QString();
    }
    void letraMenuda() { comprobar(pruebas::letrasMenudas); }

    void iconoMenudo_data()
    {
        columnas();
        // The icon's size is fixed in pixels while the word follows the text size. So 16 is right
        // at 100 %, too small beside words at 150 %, and right again as 24, which is 16 × 1.5.
        const auto boton = [](int lado) {
            return Montaje([lado](Ventana& v) {
                auto* b = new QPushButton(icono(QStringLiteral("event"), QColor(Qt::black)), QStringLiteral("Pedir"));
                b->setIconSize(QSize(lado, lado));
                v.fila->addWidget(b);
            });
        };
        QTest::newRow("icono a la altura de su palabra") << 700 << a100 * boton(16) << 0 << QString();
        QTest::newRow("icono de 100 % junto a palabras de 150 %") << 700 << a150 * boton(16) << 1 << QStringLiteral("icono menudo: 16 px junto a «Pedir»");
        QTest::newRow("icono que crece con las palabras") << 700 << a150 * boton(24) << 0 << QString();
        // No icon size is given here, so this row rests on the style to make the icon grow with
        // the words.
        QTest::newRow("icono del estilo de la app a 150 %") << 700 << a150 * Montaje([](Ventana& v) {
            v.fila->addWidget(new QPushButton(icono(QStringLiteral("event"), QColor(Qt::black)), QStringLiteral("Pedir")));
        }) << 0 << QString();
        // Tests distance, not size: the word starts where the icon's box ends. The next row draws
        // the same button with 6 pixels between the two.
        QTest::newRow("icono pegado a su palabra") << 700 << a100 * Montaje([](Ventana& v) { v.fila->addWidget(new BotonJunto(QStringLiteral("Oscuro"), 0)); })
                                                   << 1 << QStringLiteral("icono pegado a su palabra: «Oscuro»");
        QTest::newRow("icono con hueco hasta su palabra") << 700 << a100 * Montaje([](Ventana& v) { v.fila->addWidget(new BotonJunto(QStringLiteral("Oscuro"), 6)); })
                                                          << 0 << QString();
    }
    void iconoMenudo() { comprobar(pruebas::iconosMenudos); }

    void formaMezclada_data()
    {
        columnas();
        // A kit button with an icon, given a width: its one line less half its icon, so that a single
        // word does not fit beside the icon and fits under it, and two words take two lines beside it
        // and one under it.
        const auto boton = [](const QString& texto, const QString& medida) {
            // The width comes from a second button that is built only to be measured. `medida` may
            // be another text than the button's own, so that a short word can get the same width
            // as the long one next to it: "Ver" is made as wide as the row's "Reasignaciones".
            auto* b = new BotonEnLineas(icono(QStringLiteral("event"), QPalette::ButtonText), texto);
            ponerTamanoIcono(b, 20);
            auto* medidor = new BotonEnLineas(icono(QStringLiteral("event"), QPalette::ButtonText), medida);
            ponerTamanoIcono(medidor, 20);
            // The measuring button is never shown, so it would not get the style's font and
            // padding by itself before its size is asked for.
            medidor->ensurePolished();
            b->setFixedWidth(medidor->sizeHint().width() - medidor->iconSize().width() / 2);
            // It was never added to a layout and has no parent, so nothing else would free it.
            delete medidor;
            return b;
        };
        // Takes a copy of `boton`, and each case takes copies of all it uses, since the data
        // method and its locals are gone when the rows run.
        const auto fila = [boton](const QStringList& textos, const QString& medida) {
            return Montaje([=](Ventana& v) {
                for (const QString& t : textos)
                    v.fila->addWidget(boton(t, medida));
                v.fila->addStretch();
            });
        };
        // Faults on purpose: a tile with its icon over its words beside a button with it beside them, and
        // a button whose words take two lines beside its icon and would take one under it.
        QTest::newRow("baldosa y botón de Qt en una fila") << 900 << a100 * Montaje([](Ventana& v) {
            auto* baldosa = new QToolButton;
            baldosa->setIcon(icono(QStringLiteral("event"), QPalette::ButtonText));
            baldosa->setText(QStringLiteral("Agenda"));
            baldosa->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            v.fila->addWidget(baldosa);
            v.fila->addWidget(new QPushButton(icono(QStringLiteral("event"), QPalette::ButtonText), QStringLiteral("Reasignar")));
            v.fila->addStretch();
        }) << 1 << QStringLiteral("fila de botones con el icono encima de unos («Agenda») y al lado de otros («Reasignar»)");
        QTest::newRow("dos líneas al lado que encima serían una") << 900 << a100 * Montaje([](Ventana& v) {
            // The whole text would fit on one line with the icon above, yet the button draws it on
            // two beside the icon. There is a single button, so the fault is in its own form and
            // not in a mix within the row.
            v.fila->addWidget(new BotonDosLineas(QStringLiteral("Enviar presupuesto")));
            v.fila->addStretch();
        }) << 1 << QStringLiteral("icono al lado de sus palabras en 2 líneas, que con el icono encima irían en 1: «Enviar presupuesto»");
        // The kit's: a word that fits only under its icon takes its row's icons over their words too, and
        // two lines beside its icon that would be one under it go under it.
        const QString largo = QStringLiteral("Reasignaciones");
        // "Reasignaciones" does not fit beside its icon and has to go under it; "Ver" would fit,
        // but has to follow its neighbour for the row to be of one form.
        QTest::newRow("una palabra larga del kit junto a una corta") << 900 << a100 * fila({largo, QStringLiteral("Ver")}, largo) << 0 << QString();
        QTest::newRow("lo mismo al 145 %") << 900 << AEscala{1.45} * fila({largo, QStringLiteral("Ver")}, largo) << 0 << QString();
        const QString dos = QStringLiteral("Enviar presupuesto");
        // The button's own text is also its measure, so half an icon is missing for one line
        // beside the icon, while one line under it has room enough.
        QTest::newRow("dos líneas del kit que encima serían una") << 900 << a100 * fila({dos}, dos) << 0 << QString();
        QTest::newRow("botones anchos, todos al lado") << 900 << a100 * Montaje([](Ventana& v) {
            for (const QString& t : {QStringLiteral("Reasignar"), QStringLiteral("Llamar")})
                v.fila->addWidget(new BotonEnLineas(icono(QStringLiteral("event"), QPalette::ButtonText), t));
            v.fila->addStretch();
        }) << 0 << QString();
        QTest::newRow("botones de Qt con el icono al lado") << 900 << a100 * Montaje([](Ventana& v) {
            for (const QString& t : {QStringLiteral("Reasignar"), QStringLiteral("Llamar")})
                v.fila->addWidget(new QPushButton(icono(QStringLiteral("event"), QPalette::ButtonText), t));
        }) << 0 << QString();
        // Every icon is over its words, so the row is of one form. What counts as a fault is the
        // mix, not the icon on top.
        QTest::newRow("baldosas con el icono encima") << 900 << a100 * Montaje([](Ventana& v) {
            for (const QString& t : {QStringLiteral("Reasignar"), QStringLiteral("Llamar")}) {
                auto* b = new QToolButton;
                b->setIcon(icono(QStringLiteral("event"), QPalette::ButtonText));
                b->setText(t);
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                v.fila->addWidget(b);
            }
        }) << 0 << QString();
        // Rows of buttons that share the row between them, narrowed and made larger while they show.
        const auto repartida = [](const QStringList& textos) {
            // The equal stretch makes the width of each button depend on the window and not on its
            // words, so a change of window width changes which of them can keep their icon at the
            // side.
            return Montaje([=](Ventana& v) {
                for (const QString& t : textos)
                    v.fila->addWidget(new BotonEnLineas(icono(QStringLiteral("event"), QPalette::ButtonText), t), 1);
            });
        };
        const QStringList acciones{QStringLiteral("Reasignar"), QStringLiteral("Llamar"), QStringLiteral("Presupuestar ahora")};
        // Three widths by two text sizes, six rows. The narrow and large ones press the words
        // hardest and the wide ones least, and in each the three buttons have to agree on one
        // form.
        for (const int ancho : {420, 520, 640})
            for (const double letra : {1.0, 1.45}) {
                // Rounded because 1.45 × 100 in floating point may fall just short of 145 and
                // would lose one if it were simply cut to a whole number.
                QTest::newRow(qPrintable(QStringLiteral("fila repartida a %1 px y %2 %").arg(ancho).arg(qRound(letra * 100))))
                    << 900
                    << a100 * Montaje([=](Ventana& v) {
                           // Built at 100 % in a window of 900 and shown like that. The text size
                           // and the width change only afterwards, so the buttons have to give up
                           // the form they had already taken. `mostrar` then lets the event loop
                           // turn before it paints.
                           repartida(acciones)(v);
                           v.abierta = [=](Ventana& w) {
                               aplicarTema(*qApp, temaKorvela(false), letra);
                               w.w.resize(ancho, 400);
                           };
                       })
                    << 0 << QString();
            }
    }
    void formaMezclada() { comprobar(pruebas::formasMezcladas); }
};

// Makes the QApplication that the widgets need and runs the tests. The .moc included after it
// holds Qt's generated code for the classes with Q_OBJECT in this source, `Pildora` and the test
// class; without it the program does not link.
QTEST_MAIN(PruebaCortesTexto)
#include "prueba_cortes_texto.moc"
