#include "widgets/mensajero.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <functional>

#include "tema.h"
#include "widgets/texto.h"

namespace {

constexpr int kMargen = 16;
constexpr int kRellenoAncho = 16;
constexpr int kRellenoAlto = 12;

// Every message and its home, so one that shows inside a sheet is still found from the pages.
QList<Mensajero*>& mensajeros()
{
    static QList<Mensajero*> lista;
    return lista;
}

// How many dialogs lie under `d`: one opened from another is above it.
int nivelDialogo(const QWidget* d)
{
    int n = 0;
    for (const QWidget* p = d->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QDialog*>(p) && p->isWindow())
            ++n;
    return n;
}

// Tells its message when a dialog window opens anywhere in the application.
class VigiaDialogos final : public QObject {
public:
    VigiaDialogos(QObject* padre, std::function<void()> alAbrirse) : QObject(padre), alAbrirse_(std::move(alAbrirse)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show)
            if (auto* d = qobject_cast<QDialog*>(objeto); d && d->isWindow())
                alAbrirse_();
        return false;
    }

private:
    std::function<void()> alAbrirse_;
};

} // namespace

Mensajero::Mensajero(QWidget* casa) : QFrame(casa), casa_(casa)
{
    setObjectName(QStringLiteral("mensajero"));
    setAttribute(Qt::WA_StyledBackground);
    setFrameShape(QFrame::NoFrame);
    ponerClase(this, "snack");
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(kRellenoAncho, kRellenoAlto, kRellenoAncho, kRellenoAlto);
    texto_ = new Texto(QString(), this);
    texto_->setObjectName(QStringLiteral("mensaje"));
    texto_->setWordWrap(true);
    texto_->installEventFilter(this);
    fila->addWidget(texto_);

    reloj_ = new QTimer(this);
    reloj_->setSingleShot(true);
    reloj_->setInterval(duracionMs);
    connect(reloj_, &QTimer::timeout, this, &Mensajero::quitar);

    // A window that opens over the message's place takes the message up once it has its place.
    vigia_ = new VigiaDialogos(this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (mostrando())
                mudarA(anfitrion());
        });
    });

    mensajeros().append(this);
    casa->installEventFilter(this);
    // A home being destroyed says so before its children go: a sheet going with it keeps the message.
    connect(casa, &QObject::destroyed, this, [this] { casa_ = nullptr; });
    hide();
}

Mensajero::~Mensajero()
{
    if (qApp)
        qApp->removeEventFilter(vigia_);
    mensajeros().removeAll(this);
}

Mensajero* Mensajero::de(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* propio = qobject_cast<const Mensajero*>(p))
            return const_cast<Mensajero*>(propio);
        for (Mensajero* m : mensajeros())
            if (m->casa_ == p)
                return m;
    }
    return nullptr;
}

void Mensajero::mostrar(const QString& texto, const QStringList& datos)
{
    quitar();
    texto_->ponerTexto(texto, datos);
    mudarA(anfitrion());
    colocar();
    show();
    raise();
    reloj_->start();
    qApp->installEventFilter(vigia_);
    Q_EMIT mostrado(texto_->text());
}

void Mensajero::quitar()
{
    reloj_->stop();
    qApp->removeEventFilter(vigia_);
    hide();
    texto_->ponerTexto(QString());
    mudarA(casa_);
}

QString Mensajero::texto() const { return mostrando() ? texto_->text() : QString(); }

QWidget* Mensajero::anfitrion() const
{
    if (!casa_)
        return nullptr;
    QList<QWidget*> abiertos;
    for (QDialog* d : casa_->findChildren<QDialog*>())
        if (d->isWindow() && d->isVisible())
            abiertos << d;
    if (abiertos.isEmpty())
        return casa_;
    // The home's own place, in screen coordinates: free when no open window lies over it.
    const QRect lugar = lugarEn(casa_);
    const QRect enPantalla(casa_->mapToGlobal(lugar.topLeft()), lugar.size());
    bool tapado = false;
    for (const QWidget* d : abiertos)
        tapado = tapado || d->frameGeometry().intersects(enPantalla);
    if (!tapado)
        return casa_;
    QWidget* arriba = QApplication::activeModalWidget();
    if (abiertos.contains(arriba))
        return arriba;
    arriba = abiertos.first();
    for (QWidget* d : abiertos)
        if (nivelDialogo(d) >= nivelDialogo(arriba))
            arriba = d;
    return arriba;
}

void Mensajero::mudarA(QWidget* donde)
{
    QWidget* antes = parentWidget();
    if (!donde || !casa_ || antes == donde)
        return;
    if (antes && antes != casa_)
        antes->removeEventFilter(this);
    const bool seguia = mostrando();
    setParent(donde);
    if (donde != casa_)
        donde->installEventFilter(this);
    if (seguia) {
        colocar();
        show();
        raise();
    }
}

bool Mensajero::eventFilter(QObject* objeto, QEvent* evento)
{
    // Another face (the text size changed while it shows) takes another height.
    if (objeto == texto_ && (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) && mostrando())
        QTimer::singleShot(0, this, [this] {
            if (mostrando())
                colocar();
        });
    if (objeto == parentWidget()) {
        if (evento->type() == QEvent::Resize && mostrando())
            colocar();
        // The sheet or dialog it showed in closes (or goes with its page): it never goes down with that
        // window. It goes home at once, since the windows around may be half destroyed, and spends the
        // rest of its time where the user looks next.
        else if (evento->type() == QEvent::Hide && objeto != casa_) {
            mudarA(casa_);
            if (mostrando())
                QTimer::singleShot(0, this, [this] {
                    if (mostrando())
                        mudarA(anfitrion());
                });
        }
    }
    return QFrame::eventFilter(objeto, evento);
}

QRect Mensajero::lugarEn(const QWidget* donde) const
{
    // Measured in the face it shows in: its style sheet's, at the text size chosen now.
    texto_->ensurePolished();
    const int ancho = std::min(donde->width() - 2 * kMargen, 600);
    const int alTexto = std::max(ancho - 2 * kRellenoAncho, 50);
    const int altoTexto = texto_->hasHeightForWidth() ? texto_->heightForWidth(alTexto) : texto_->sizeHint().height();
    const int alto = altoTexto + 2 * kRellenoAlto;
    return QRect((donde->width() - ancho) / 2, donde->height() - alto - kMargen, ancho, alto);
}

void Mensajero::colocar()
{
    const QRect lugar = lugarEn(parentWidget());
    texto_->setFixedWidth(std::max(lugar.width() - 2 * kRellenoAncho, 50));
    setGeometry(lugar);
}
