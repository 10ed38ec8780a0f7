#include "widgets/caja_lectura.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>

#include "widgets/texto_lineas.h"

namespace {

constexpr const char* kLector = "leeComoEtiqueta";
constexpr QChar kUnion(0x2060); // WORD JOINER: no break on either side, nothing drawn

// One edit of a block's text: a space turned into one that does not break, a joiner put where Unicode
// would break a word, or a joiner taken out.
struct Cambio {
    qsizetype en;
    enum { Cambia, Pone, Quita } que;
    QChar c;
};

// The edits that leave only a label's breaks in `t`, from its end back (so each keeps its place).
QList<Cambio> cambiosParaLeer(const QString& t)
{
    QList<Cambio> r;
    const QString unido = conEspaciosUnidos(t);
    for (qsizetype i = 0; i < t.size(); ++i)
        if (unido.at(i) != t.at(i))
            r << Cambio{i, Cambio::Cambia, unido.at(i)};
    QTextBoundaryFinder cortes(QTextBoundaryFinder::Line, t);
    for (qsizetype p = cortes.toNextBoundary(); p > 0 && p < t.size(); p = cortes.toNextBoundary())
        if (!t.at(p - 1).isSpace() && t.at(p - 1) != kUnion && t.at(p) != kUnion)
            r << Cambio{p, Cambio::Pone, kUnion};
    std::sort(r.begin(), r.end(), [](const Cambio& a, const Cambio& b) { return a.en > b.en; });
    return r;
}

QList<Cambio> cambiosParaEditar(const QString& t)
{
    QList<Cambio> r;
    for (qsizetype i = t.size() - 1; i >= 0; --i)
        if (t.at(i) == kUnion)
            r << Cambio{i, Cambio::Quita, QChar()};
    return r;
}

void aplicar(QTextDocument* doc, QList<Cambio> (*cambios)(const QString&))
{
    QTextCursor c(doc);
    bool editando = false;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (const Cambio& k : cambios(b.text())) {
            if (!editando) {
                c.beginEditBlock();
                editando = true;
            }
            const int en = b.position() + static_cast<int>(k.en);
            c.setPosition(en);
            if (k.que == Cambio::Pone) {
                c.insertText(QString(k.c));
                continue;
            }
            c.setPosition(en + 1, QTextCursor::KeepAnchor);
            if (k.que == Cambio::Cambia)
                c.insertText(QString(k.c));
            else
                c.removeSelectedText();
        }
    }
    if (editando)
        c.endEditBlock();
}

QString sinUniones(QString t) { return t.remove(kUnion); }

// Follows one box: its text changing, its turning read-only or editable, and what is copied from it.
class Lector final : public QObject {
public:
    using Documento = QTextDocument* (*)(QWidget*);
    using SoloLectura = bool (*)(const QWidget*);
    using Corte = void (*)(QWidget*, QTextOption::WrapMode);
    Lector(QWidget* caja, Documento documento, SoloLectura soloLectura, Corte corte)
        : QObject(caja), caja_(caja), documento_(documento), soloLectura_(soloLectura), corte_(corte)
    {
        caja->installEventFilter(this);
        // What a person copies from it reads as the text it shows, without the joiners.
        if (QClipboard* portapapeles = QGuiApplication::clipboard())
            connect(portapapeles, &QClipboard::dataChanged, this, &Lector::limpiarCopia);
        seguir();
        unir();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == caja_ && e->type() == QEvent::ReadOnlyChange)
            unir();
        return false;
    }

private:
    // A new document (setDocument) is followed as the first was.
    void seguir()
    {
        QTextDocument* doc = documento_(caja_);
        if (doc == doc_)
            return;
        if (doc_)
            disconnect(doc_, nullptr, this, nullptr);
        doc_ = doc;
        if (doc_)
            connect(doc_, &QTextDocument::contentsChanged, this, &Lector::unir);
    }
    void unir()
    {
        seguir();
        // Its own edits tell it again: they find nothing left to do.
        if (cambiando_ || !doc_)
            return;
        cambiando_ = true;
        const bool leer = soloLectura_(caja_);
        // Read, a word longer than the line stays whole, as a label keeps it; typed, it goes on.
        corte_(caja_, leer ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        aplicar(doc_, leer ? cambiosParaLeer : cambiosParaEditar);
        cambiando_ = false;
    }
    void limpiarCopia()
    {
        QClipboard* portapapeles = QGuiApplication::clipboard();
        // Copied from this box: it has the keyboard while a person copies.
        if (!caja_->hasFocus())
            return;
        const QString copiado = portapapeles->text();
        if (copiado.contains(kUnion))
            portapapeles->setText(sinUniones(copiado));
    }

    QWidget* caja_;
    Documento documento_;
    SoloLectura soloLectura_;
    Corte corte_;
    QPointer<QTextDocument> doc_;
    bool cambiando_ = false;
};

} // namespace

void leerComoEtiqueta(QPlainTextEdit* caja)
{
    if (!caja || caja->property(kLector).toBool())
        return;
    caja->setProperty(kLector, true);
    new Lector(
        caja, [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->document(); },
        [](const QWidget* w) { return static_cast<const QPlainTextEdit*>(w)->isReadOnly(); },
        [](QWidget* w, QTextOption::WrapMode m) { static_cast<QPlainTextEdit*>(w)->setWordWrapMode(m); });
}

void leerComoEtiqueta(QTextEdit* caja)
{
    if (!caja || caja->property(kLector).toBool())
        return;
    caja->setProperty(kLector, true);
    new Lector(
        caja, [](QWidget* w) { return static_cast<QTextEdit*>(w)->document(); },
        [](const QWidget* w) { return static_cast<const QTextEdit*>(w)->isReadOnly(); },
        [](QWidget* w, QTextOption::WrapMode m) { static_cast<QTextEdit*>(w)->setWordWrapMode(m); });
}
