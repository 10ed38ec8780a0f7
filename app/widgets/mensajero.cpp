#include "widgets/mensajero.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>

#include "tema.h"
#include "widgets/arriba.h"
#include "widgets/texto.h"

Mensajero::Mensajero(QWidget* padre) : QFrame(padre)
{
    setObjectName(QStringLiteral("mensajero"));
    setAttribute(Qt::WA_StyledBackground);
    setFrameShape(QFrame::NoFrame);
    ponerClase(this, "snack");
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 12, 16, 12);
    texto_ = new Texto(QString(), this);
    texto_->setObjectName(QStringLiteral("mensaje"));
    texto_->setWordWrap(true);
    fila->addWidget(texto_);

    reloj_ = new QTimer(this);
    reloj_->setSingleShot(true);
    reloj_->setInterval(duracionMs);
    connect(reloj_, &QTimer::timeout, this, &Mensajero::quitar);

    padre->installEventFilter(this);
    hide();
}

Mensajero* Mensajero::de(const QWidget* w) { return buscarArriba<Mensajero>(w); }

void Mensajero::mostrar(const QString& texto, const QStringList& datos)
{
    quitar();
    texto_->ponerTexto(texto, datos);
    colocar();
    show();
    raise();
    reloj_->start();
}

void Mensajero::quitar()
{
    reloj_->stop();
    hide();
    texto_->ponerTexto(QString());
}

QString Mensajero::texto() const { return mostrando() ? texto_->text() : QString(); }

bool Mensajero::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == parent() && evento->type() == QEvent::Resize && mostrando())
        colocar();
    return QFrame::eventFilter(objeto, evento);
}

void Mensajero::colocar()
{
    auto* padre = parentWidget();
    const int ancho = std::min(padre->width() - 32, 600);
    texto_->setFixedWidth(std::max(ancho - 32, 50));
    adjustSize();
    const int alto = heightForWidth(ancho) > 0 ? heightForWidth(ancho) : sizeHint().height();
    setGeometry((padre->width() - ancho) / 2, padre->height() - alto - 16, ancho, alto);
}
