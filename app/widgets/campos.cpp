#include "widgets/campos.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "idioma.h"
#include "tema.h"
#include "widgets/texto.h"

namespace {

constexpr char kEtiqueta[] = "korvelaEtiqueta";
constexpr char kSoloAyuda[] = "soloAyuda";
// Between the field's top edge and its label, and between the label and the value.
constexpr int kArriba = 4;
constexpr int kDebajo = 1;

// The viewport margins of a text box are the scroll area's to set; its own style sheet padding
// cannot take a size measured from the label.
struct MargenesVista : QAbstractScrollArea {
    static void poner(QAbstractScrollArea* zona, const QMargins& m)
    {
        void (QAbstractScrollArea::*f)(const QMargins&) = &MargenesVista::setViewportMargins;
        (zona->*f)(m);
    }
    static QMargins de(const QAbstractScrollArea* zona)
    {
        QMargins (QAbstractScrollArea::*f)() const = &MargenesVista::viewportMargins;
        return (zona->*f)();
    }
};

void ponerAyudaDe(QWidget* campo, const QString& ayuda)
{
    const QString texto = Idioma::t(ayuda);
    if (auto* l = qobject_cast<QLineEdit*>(campo))
        l->setPlaceholderText(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo))
        p->setPlaceholderText(texto);
    else if (auto* e = qobject_cast<QTextEdit*>(campo))
        e->setPlaceholderText(texto);
}

void ponerAyuda(QWidget* campo, const QString& ayuda)
{
    if (ayuda.isEmpty())
        return;
    ponerAyudaDe(campo, ayuda);
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, campo, [campo, ayuda] { ponerAyudaDe(campo, ayuda); });
}

// Keeps the label inside the field's top edge and the value below it, measured again whenever the
// style sheet, the text size or the field's size change.
class Colocador : public QObject {
public:
    Colocador(QWidget* campo, QLabel* etiqueta) : QObject(campo), campo_(campo), etiqueta_(etiqueta)
    {
        campo->installEventFilter(this);
        etiqueta->installEventFilter(this);
        // A filter installed on the box after this one (a box measured in lines) may take its resize
        // for itself: the inner area's resize follows it all the same.
        if (auto* zona = qobject_cast<QAbstractScrollArea*>(campo)) {
            vista_ = zona->viewport();
            vista_->installEventFilter(this);
        }
        colocar();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LanguageChange:
        // A label given new words asks its field to lay it out again.
        case QEvent::LayoutRequest:
            if (objeto == campo_ || objeto == etiqueta_ || (objeto == vista_ && e->type() == QEvent::Resize)) {
                colocar();
                // The label measures its new font or words only once it has taken the event: again after it.
                colocarDespues();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Where the field's value starts, without our margin.
    int comienzo(int* izquierda) const
    {
        if (auto* l = qobject_cast<QLineEdit*>(campo_.data())) {
            QStyleOptionFrame op;
            op.initFrom(l);
            op.rect = l->rect();
            op.lineWidth = l->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, l);
            const QRect r = l->style()->subElementRect(QStyle::SE_LineEditContents, &op, l);
            *izquierda = r.left() + 1;
            // An icon at the field's start (a leading action) comes before the value: the label starts
            // where the value does, not under the icon.
            for (const QToolButton* b : l->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (b->isVisibleTo(l) && b->geometry().center().x() < l->width() / 2)
                    *izquierda = qMax(*izquierda, b->geometry().right() + 1 + 2);
            return r.top();
        }
        const QRect r = campo_->contentsRect();
        int margen = 0;
        if (auto* p = qobject_cast<QPlainTextEdit*>(campo_.data()))
            margen = qRound(p->document()->documentMargin());
        else if (auto* t = qobject_cast<QTextEdit*>(campo_.data()))
            margen = qRound(t->document()->documentMargin());
        *izquierda = r.left() + margen;
        return r.top();
    }

    void colocarDespues()
    {
        if (pendiente_)
            return;
        pendiente_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pendiente_ = false;
                colocar();
            },
            Qt::QueuedConnection);
    }

    void colocar()
    {
        if (!campo_ || !etiqueta_ || colocando_)
            return;
        colocando_ = true;
        const QSize tam = etiqueta_->sizeHint();
        int izquierda = 0;
        auto* linea = qobject_cast<QLineEdit*>(campo_.data());
        auto* zona = qobject_cast<QAbstractScrollArea*>(campo_.data());
        const int inicio = comienzo(&izquierda);
        const int sitio = qMax(0, campo_->width() - 2 * izquierda);
        // A box's label takes the lines its words need at the box's width as it is now; a line's, its
        // one line.
        const bool partida = etiqueta_->wordWrap();
        const int ancho = partida ? sitio : qMin(tam.width(), sitio);
        const int alto = partida ? qMax(etiqueta_->fontMetrics().height(), etiqueta_->heightForWidth(ancho)) : tam.height();
        etiqueta_->setGeometry(izquierda, kArriba, ancho, alto);
        etiqueta_->raise();
        const int extra = qMax(0, kArriba + alto + kDebajo - inicio);
        if (linea) {
            // The style's contents rect leaves our margin out, so a second pass gives the same.
            if (linea->textMargins().top() != extra)
                linea->setTextMargins(0, extra, 0, 0);
        } else if (zona && MargenesVista::de(zona).top() != extra) {
            MargenesVista::poner(zona, QMargins(0, extra, 0, 0));
            // Boxes measured in lines take the margin into their height.
            QCoreApplication::postEvent(campo_, new QEvent(QEvent::StyleChange));
        }
        colocando_ = false;
    }

    QPointer<QWidget> campo_;
    QPointer<QLabel> etiqueta_;
    QPointer<QWidget> vista_;
    bool colocando_ = false;
    bool pendiente_ = false;
};

} // namespace

QLabel* ponerEtiqueta(QWidget* campo, const QString& etiqueta, const QString& ayuda, bool traducir)
{
    auto* rotulo = new Texto(etiqueta, campo, traducir);
    rotulo->setObjectName(QStringLiteral("etiqueta-campo"));
    ponerClase(rotulo, "pequeno");
    rotulo->setBuddy(campo);
    // A box of several lines has room under its label's first line: its words wrap rather than end in "…".
    rotulo->setWordWrap(qobject_cast<QAbstractScrollArea*>(campo) != nullptr);
    // A click on the label goes on to the field.
    rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    campo->setProperty(kEtiqueta, QVariant::fromValue(static_cast<QObject*>(rotulo)));
    auto nombrar = [campo, rotulo] {
        QString nombre = rotulo->text();
        nombre.remove(QLatin1Char('&'));
        campo->setAccessibleName(nombre);
    };
    nombrar();
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, campo, nombrar);
    ponerAyuda(campo, ayuda);
    new Colocador(campo, rotulo);
    return rotulo;
}

QLabel* ponerEtiqueta(QWidget* campo, QLabel* etiqueta)
{
    etiqueta->setBuddy(campo);
    auto nombrar = [campo, etiqueta] {
        QString nombre = etiqueta->text();
        nombre.remove(QLatin1Char('&'));
        campo->setAccessibleName(nombre);
    };
    nombrar();
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, campo, nombrar);
    return etiqueta;
}

void ponerSoloAyuda(QWidget* campo, const QString& ayuda)
{
    campo->setProperty(kSoloAyuda, true);
    ponerAyuda(campo, ayuda);
    // A name the caller gave already says more than the hint.
    if (ayuda.isEmpty() || !campo->accessibleName().isEmpty())
        return;
    // Renamed with the language only while nobody gave the field another name.
    auto nombrar = [campo, ayuda, puesto = std::make_shared<QString>()] {
        if (campo->accessibleName() != *puesto)
            return;
        *puesto = Idioma::t(ayuda);
        campo->setAccessibleName(*puesto);
    };
    nombrar();
    QObject::connect(Idioma::avisador(), &Idioma::cambiado, campo, nombrar);
}

bool esSoloAyuda(const QWidget* campo)
{
    return campo && campo->property(kSoloAyuda).toBool();
}

QLabel* etiquetaDe(const QWidget* campo)
{
    return campo ? qobject_cast<QLabel*>(campo->property(kEtiqueta).value<QObject*>()) : nullptr;
}

int altoEtiqueta(const QWidget* campo)
{
    if (auto* l = qobject_cast<const QLineEdit*>(campo))
        return l->textMargins().top();
    if (auto* zona = qobject_cast<const QAbstractScrollArea*>(campo))
        return MargenesVista::de(zona).top();
    return 0;
}
