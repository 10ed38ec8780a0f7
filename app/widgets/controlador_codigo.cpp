/*
 * Provides a plain-text code editor that recolours itself on document changes and gives its text
 * back ready to save. The constructor loads the text first and only then attaches the colouring
 * and the notices, so loading neither emits cambiado nor counts as use. After that, a document
 * change reaches ColoreadoEditor, while text and cursor signals lead to cambiado. The event
 * handlers, posicion and insertar share seleccionValida_, which tells whether the cursor's place
 * counts yet.
 */
#include "widgets/controlador_codigo.h"

#include "widgets/estilo_codigo.h"
#include "widgets/resaltado.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>
#include <QTextLayout>
#include <array>

namespace {

// What was last laid over a block, to touch only the blocks whose colours changed.
class TramosBloque : public QTextBlockUserData {
public:
    std::vector<Tramo> tramos;
};

QString textoDe(const QTextDocument* doc, bool crlf)
{
    // toPlainText would turn no-break spaces into blanks: the raw text keeps every character.
    QString s = doc->toRawText();
    // toRawText marks the boundaries between blocks with U+2029, so these alone become line
    // breaks.
    s.replace(QChar::ParagraphSeparator, crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    return s;
}

} // namespace

// Colours the whole text on every change and lays the colours over the blocks that differ,
// through the blocks' layouts: nothing of it enters the document or its undo history.
class ColoreadoEditor : public QObject {
public:
    ColoreadoEditor(QTextDocument* doc, const QString& lenguaje, bool crlf)
        : QObject(doc), doc_(doc), lenguaje_(lenguaje), crlf_(crlf)
    {
        for (std::size_t i = 0; i < formatos_.size(); ++i) {
            const EstiloToken e = estiloDe(Papel(i));
            formatos_[i].setForeground(e.color);
            if (e.cursiva)
                formatos_[i].setFontItalic(true);
            if (e.negrita)
                formatos_[i].setFontWeight(QFont::Bold);
        }
        connect(doc, &QTextDocument::contentsChange, this, [this] { recolorear(); });
    }

    bool activo() const { return activo_; }

    // Walks blocks and spans together in one pass, which relies on tramos giving its spans in
    // order of start. A call that arrives during a pass returns at once, and a language without
    // rules leaves activo_ false.
    void recolorear()
    {
        if (ocupado_ || !tieneReglas(lenguaje_))
            return;
        ocupado_ = true;
        QString texto = doc_->toRawText();
        texto.replace(QChar::ParagraphSeparator, u'\n');
        // The limit applies to the length as saved, where a CR LF break takes two characters: 100
        // raw characters in 3 blocks count as 102. The text to colour keeps one character per
        // break, so its offsets match the block positions.
        const qsizetype largo = texto.size() + (crlf_ ? doc_->blockCount() - 1 : 0);
        activo_ = largo <= maxResaltarEditor;
        // Past the limit the list is empty, and the loop below then strips the colours laid
        // earlier.
        const std::vector<Tramo> todos = activo_ ? tramos(texto, lenguaje_) : std::vector<Tramo>();
        std::size_t k = 0;
        std::vector<Tramo> propios;
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
            const qsizetype inicio = b.position();
            // length() includes the block's separator, which must not be coloured.
            const qsizetype fin = inicio + b.length() - 1;
            propios.clear();
            while (k < todos.size() && todos[k].inicio < fin) {
                const qsizetype a = qMax(todos[k].inicio, inicio);
                const qsizetype z = qMin(todos[k].inicio + todos[k].largo, fin);
                if (z > a)
                    propios.push_back({a - inicio, z - a, todos[k].papel});
                // A span that runs past this block stays current for the next. With one block from
                // 0 to 5 and another from 6 to 20, a span at 3 of length 10 gives {3, 2} here and
                // {0, 7} there.
                if (todos[k].inicio + todos[k].largo > fin)
                    break;
                ++k;
            }
            auto* previos = static_cast<TramosBloque*>(b.userData());
            if (previos ? previos->tramos == propios : propios.empty())
                continue;
            if (!previos) {
                previos = new TramosBloque;
                // The block takes ownership of this object.
                b.setUserData(previos);
            }
            previos->tramos = propios;
            QList<QTextLayout::FormatRange> rangos;
            rangos.reserve(qsizetype(propios.size()));
            for (const Tramo& t : propios)
                rangos.append({int(t.inicio), int(t.largo), formatos_[std::size_t(t.papel)]});
            b.layout()->setFormats(rangos);
            // setFormats alone does not make the document lay out and paint the block again.
            doc_->markContentsDirty(b.position(), b.length());
        }
        ocupado_ = false;
    }

private:
    QTextDocument* doc_;
    QString lenguaje_;
    bool crlf_;
    bool activo_ = false;
    bool ocupado_ = false;
    // Indexed by a Papel's numeric value, so it needs an entry for each one a span can carry.
    std::array<QTextCharFormat, 10> formatos_;
};

ControladorCodigo::ControladorCodigo(const QString& texto, const QString& lenguaje, QWidget* padre)
    : QPlainTextEdit(padre), lenguaje_(lenguaje)
{
    // A file written with CR LF breaks is saved with them again.
    const qsizetype saltos = texto.count(u'\n');
    // Holds only if all breaks are CR LF: "a\r\nb\r\n" gives 2 of 2, while "a\r\nb\n" gives 1 of 2
    // and is saved with plain LF.
    crlf_ = saltos > 0 && texto.count(QStringLiteral("\r\n")) == saltos;
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFont fuente = EstiloCodigo::fuente();
    setFont(fuente);
    document()->setDefaultFont(fuente);
    setTabStopDistance(4 * QFontMetricsF(fuente).horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / 10);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, EstiloCodigo::fondo());
    pal.setColor(QPalette::Text, EstiloCodigo::texto());
    pal.setColor(QPalette::Highlight, EstiloCodigo::seleccion());
    pal.setColor(QPalette::HighlightedText, EstiloCodigo::texto());
    setPalette(pal);
    setPlainText(texto);
    // Created after the text was set, so it needs a first pass by hand.
    coloreado_ = new ColoreadoEditor(document(), lenguaje, crlf_);
    coloreado_->recolorear();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!insertando_)
            Q_EMIT cambiado();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        seleccionValida_ = true;
        if (!insertando_)
            Q_EMIT cambiado();
    });
}

ControladorCodigo::~ControladorCodigo() = default;

QString ControladorCodigo::texto() const { return textoDe(document(), crlf_); }

bool ControladorCodigo::coloreado() const { return coloreado_->activo(); }

PosicionCodigo ControladorCodigo::posicion() const
{
    if (!seleccionValida_)
        return {};
    // With a selection, this is the end where it was started, not the end that moves.
    const int base = textCursor().anchor();
    const QTextBlock b = document()->findBlock(base);
    return {b.blockNumber() + 1, base - b.position() + 1};
}

void ControladorCodigo::insertar(const QString& texto)
{
    QTextCursor c = textCursor();
    if (!seleccionValida_)
        c.movePosition(QTextCursor::End);
    // insertText and setTextCursor emit their signals synchronously; the flag holds those notices
    // back so that only the one below goes out.
    insertando_ = true;
    c.insertText(texto);
    setTextCursor(c);
    insertando_ = false;
    seleccionValida_ = true;
    Q_EMIT cambiado();
}

void ControladorCodigo::focusInEvent(QFocusEvent* e)
{
    // Focus alone makes the cursor's place count, even if it never moved: a later insertar goes
    // there and not to the end.
    seleccionValida_ = true;
    QPlainTextEdit::focusInEvent(e);
}

void ControladorCodigo::mousePressEvent(QMouseEvent* e)
{
    seleccionValida_ = true;
    QPlainTextEdit::mousePressEvent(e);
}
