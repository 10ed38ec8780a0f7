/*
 * Builds a sideways-scrolling row of buttons from a fixed symbol list and passes each press to the
 * code controller. A click runs the button's lambda, then pulsar, which swaps the tab glyph for
 * the given indentation before calling insertar. Both scroll bars are hidden, but the wheel
 * handler still moves the row through the horizontal one's value.
 */
#include "widgets/teclas_codigo.h"

#include "fuentes_puestas.h"
#include "idioma.h"
#include "widgets/controlador_codigo.h"
#include "widgets/estilo_codigo.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {
// Both the key's face and the marker pulsar compares against, so the glyph itself is not what gets
// inserted.
const QString tabulador = QStringLiteral("⇥");
}

const QStringList& TeclasCodigo::simbolos()
{
    static const QStringList lista = {
        tabulador, QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("("), QStringLiteral(")"),
        QStringLiteral("["), QStringLiteral("]"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(";"),
        QStringLiteral(":"), QStringLiteral("="), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("$"),
        QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("-"), QStringLiteral("_"), QStringLiteral("#"),
        QStringLiteral("@"), QStringLiteral("&"), QStringLiteral("|"), QStringLiteral("!"), QStringLiteral("?"),
        QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("%"), QStringLiteral("."), QStringLiteral(","),
    };
    return lista;
}

TeclasCodigo::TeclasCodigo(ControladorCodigo* controlador, const QString& sangria, QWidget* padre)
    : QScrollArea(padre), controlador_(controlador), sangria_(sangria)
{
    setObjectName(QStringLiteral("teclas-codigo"));
    setFrameShape(QFrame::NoFrame);
    // Room for a 32-pixel key plus the row's 6-pixel margins above and below: 32 + 6 + 6 = 44.
    setFixedHeight(44);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills a wider viewport, and keeps its minimum width and scrolls in a narrower one.
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);

    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("fila-teclas"));
    fila->setStyleSheet(QStringLiteral(
                            "#fila-teclas { background: %1; }"
                            "QToolButton { background: %2; color: %3; border: none; border-radius: 6px;"
                            " padding: 0 8px; min-width: 20px; }"
                            "QToolButton:pressed { background: %4; }")
                            .arg(EstiloCodigo::barra().name(), EstiloCodigo::caraTecla().name(),
                                 EstiloCodigo::texto().name(), EstiloCodigo::fondoActual().name()));
    auto* caja = new QHBoxLayout(fila);
    caja->setContentsMargins(6, 6, 6, 6);
    caja->setSpacing(2);
    for (const QString& s : simbolos()) {
        auto* tecla = new QToolButton;
        tecla->setObjectName(QStringLiteral("tecla-") + s);
        tecla->setText(s == u"&" ? QStringLiteral("&&") : s); // a lone "&" would be read as a shortcut mark
        tecla->setFont(EstiloCodigo::fuente(15));
        tamanoDeCodigo(tecla);
        tecla->setMinimumWidth(36);
        tecla->setFixedHeight(32);
        tecla->setFocusPolicy(Qt::NoFocus); // the editor keeps the focus and its selection
        tecla->setAutoRaise(false);
        if (s == tabulador) {
            tecla->setAccessibleName(t(QStringLiteral("Sangría")));
            tecla->setToolTip(t(QStringLiteral("Sangría")));
        }
        // Sends the captured symbol rather than the button's text, which is "&&" for "&".
        connect(tecla, &QToolButton::clicked, this, [this, s] { pulsar(s); });
        caja->addWidget(tecla);
    }
    caja->addStretch(1);
    // The scroll area takes ownership of the row, and with it the keys.
    setWidget(fila);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, EstiloCodigo::barra());
    setPalette(pal);
}

void TeclasCodigo::pulsar(const QString& simbolo)
{
    // The QPointer turns null once the controller is destroyed; a later press then does nothing.
    if (!controlador_)
        return;
    controlador_->insertar(simbolo == tabulador ? sangria_ : simbolo);
}

void TeclasCodigo::wheelEvent(QWheelEvent* e)
{
    // The bar only scrolls sideways: an ordinary wheel moves it too.
    const QPoint d = e->angleDelta();
    // A sideways delta wins over a vertical one. With x = 0 and y = -120, the value grows by 120,
    // and setValue clamps it at the ends.
    const int paso = d.x() != 0 ? d.x() : d.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - paso);
    e->accept();
}
