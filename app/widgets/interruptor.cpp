/*
 * Draws a switch by hand and sets it in a row beside a title and an optional second line. A click
 * on the switch or elsewhere on the row ends in nextCheckState, which emits `pedido` with the
 * opposite value and leaves the checked state alone. What is drawn follows isChecked(), which
 * ponerValor sets, so a refused change has nothing to undo.
 */
#include "widgets/interruptor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "idioma.h"
#include "tema.h"
#include "widgets/texto.h"

Interruptor::Interruptor(QWidget* padre) : QAbstractButton(padre)
{
    // Without this, setChecked would be ignored and the switch could not show as on.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Interruptor::sizeHint() const { return {46, 28}; }

// Replaces the base class's flip: while the switch is off, each click emits pedido(true) again
// until its owner checks it.
void Interruptor::nextCheckState() { Q_EMIT pedido(!isChecked()); }

void Interruptor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const Tema& tema = temaActual();
    const QColor primario = tema.primario.isValid() ? tema.primario : pal.color(QPalette::Highlight);
    const QColor contorno = tema.contorno.isValid() ? tema.contorno : pal.color(QPalette::Mid);
    const bool activo = isEnabled();
    const bool on = isChecked();

    // At the size hint of 46x28 the track is 42x20 and `radio` is 10.
    const QRectF pista = QRectF(rect()).adjusted(2, 4, -2, -4);
    const qreal radio = pista.height() / 2;
    QColor fondo = on ? primario : pal.color(QPalette::Base);
    QColor borde = on ? primario : contorno;
    if (!activo) {
        fondo.setAlphaF(on ? 0.3f : 0.12f);
        borde.setAlphaF(0.3f);
    }
    p.setPen(QPen(borde, 2));
    p.setBrush(fondo);
    // The 2 pixel pen is centred on the outline, so moving it in by 1 keeps the border inside the
    // track.
    p.drawRoundedRect(pista.adjusted(1, 1, -1, -1), radio - 1, radio - 1);

    // With a track 20 high the knob is 12 wide when on and 8 when off, centred one radius from its
    // end of the track.
    const qreal d = on ? pista.height() - 8 : pista.height() - 12;
    const qreal cx = on ? pista.right() - radio : pista.left() + radio;
    QColor bola = on ? (tema.sobrePrimario.isValid() ? tema.sobrePrimario : QColor(Qt::white)) : contorno;
    if (!activo)
        bola.setAlphaF(0.5f);
    p.setPen(Qt::NoPen);
    p.setBrush(bola);
    p.drawEllipse(QPointF(cx, pista.center().y()), d / 2, d / 2);

    if (hasFocus()) {
        QColor foco = primario;
        foco.setAlphaF(0.4f);
        p.setPen(QPen(foco, 1.5));
        p.setBrush(Qt::NoBrush);
        // Half of the 1.5 pen is 0.75, so the ring reaches the widget's sides without being
        // clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 2.75, -0.75, -2.75), radio + 1, radio + 1);
    }
}

FilaInterruptor::FilaInterruptor(const QString& titulo, const QString& texto, bool traducir, bool compacta,
                                 QWidget* padre)
    : QWidget(padre)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, compacta ? 2 : 6, 0, compacta ? 2 : 6);
    fila->setSpacing(12);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    titulo_ = new Texto(titulo, this, traducir);
    titulo_->setWordWrap(true);
    titulo_->setFont(fuenteTema(compacta ? 14 : 15, QFont::Medium));
    columna->addWidget(titulo_);
    texto_ = new Texto(texto, this);
    texto_->setWordWrap(true);
    texto_->setFont(fuenteTema(13));
    ponerClase(texto_, "secundario");
    // A hidden label takes neither room nor spacing in the column, so an empty text leaves no gap
    // under the title.
    texto_->setVisible(!texto.isEmpty());
    columna->addWidget(texto_);
    fila->addLayout(columna, 1);
    interruptor_ = new Interruptor(this);
    // The switch draws no text, so the title is what a screen reader can say for it.
    interruptor_->setAccessibleName(traducir ? t(titulo) : titulo);
    fila->addWidget(interruptor_, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
}

void FilaInterruptor::ponerValor(bool valor) { interruptor_->setChecked(valor); }

bool FilaInterruptor::valor() const { return interruptor_->isChecked(); }

void FilaInterruptor::ponerTexto(const QString& texto, bool traducir)
{
    texto_->ponerTraducir(traducir);
    texto_->ponerTexto(texto);
    texto_->setVisible(!texto.isEmpty());
}

void FilaInterruptor::ponerTexto(const QString& plantilla, const QStringList& datos)
{
    texto_->ponerTraducir(true);
    texto_->ponerTexto(plantilla, datos);
    texto_->setVisible(!plantilla.isEmpty());
}

QString FilaInterruptor::texto() const { return texto_->text(); }

QString FilaInterruptor::titulo() const { return titulo_->text(); }

void FilaInterruptor::ponerTitulo(const QString& titulo)
{
    // Only the constructor sets `titulo_`, and to a Texto, so the cast holds although the field is
    // declared as a QLabel.
    auto* texto = static_cast<Texto*>(titulo_);
    texto->ponerTraducir(true);
    texto->ponerTexto(titulo);
    interruptor_->setAccessibleName(t(titulo));
}

void FilaInterruptor::mouseReleaseEvent(QMouseEvent* e)
{
    // The whole row answers, as the switch would.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && interruptor_->isEnabled()) {
        e->accept();
        // click() goes through nextCheckState, so the row also asks for the change and does not
        // make it.
        interruptor_->click();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void FilaInterruptor::changeEvent(QEvent* e)
{
    // This event also comes when a parent is enabled or disabled, so the cursor follows the row's
    // effective state.
    if (e->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::changeEvent(e);
}
