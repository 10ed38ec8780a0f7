#include "widgets/hoja.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "ayudas.h"
#include "tema.h"
#include "widgets/dialogo.h"
#include "tintes.h"

namespace {

// Whether a view above `w` carries style rules of its own: they would reach a window opened under it.
bool bajoEstiloPropio(const QWidget* w)
{
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (!p->styleSheet().isEmpty())
            return true;
    return false;
}

// The height a layout asks for at a width.
int altoPara(const QWidget* w, int ancho)
{
    if (!w || w->isHidden())
        return 0;
    const QLayout* l = w->layout();
    if (l && l->hasHeightForWidth())
        return l->totalHeightForWidth(ancho);
    return w->sizeHint().height();
}

} // namespace

QCoro::Task<int> esperarDialogo(QDialog* dialogo)
{
    Promesa<int> fin;
    QObject::connect(dialogo, &QDialog::finished, dialogo, [fin](int r) { fin.cumplir(r); });
    QObject::connect(dialogo, &QObject::destroyed, [fin] { fin.cumplir(QDialog::Rejected); });
    temaDeApp(dialogo);
    dialogo->open();
    ajustarDialogo(dialogo);
    auto espera = fin.esperar();
    co_return co_await espera;
}

void temaDeApp(QDialog* dialogo)
{
    if (!dialogo || dialogo->property("temaDeApp").toBool() || !bajoEstiloPropio(dialogo))
        return;
    // The rules nearest a widget win whatever the selectors, so the application's own rules set on the
    // dialog outweigh those of the page under it.
    // Rules the dialog set for itself stay after them, so they still win.
    dialogo->setProperty("temaDeApp", true);
    const QString propias = dialogo->styleSheet();
    dialogo->setStyleSheet(qApp->styleSheet() + propias);
    QPointer<QDialog> d(dialogo);
    alAplicarTema(dialogo, [d, propias] {
        if (d)
            d->setStyleSheet(qApp->styleSheet() + propias);
    });
}

Hoja::Hoja(QWidget* contexto) : QDialog(contexto, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("hoja"));
    ponerClase(this, "hoja");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowModality(Qt::WindowModal);
    const QMargins m = margenHoja(contexto);

    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->setSpacing(0);

    cabeza_ = new QWidget(this);
    cabeza_->setObjectName(QStringLiteral("hoja-cabeza"));
    auto* filaAsa = new QVBoxLayout(cabeza_);
    filaAsa->setContentsMargins(0, 12, 0, 12);
    asa_ = asaHoja();
    filaAsa->addWidget(asa_, 0, Qt::AlignHCenter);
    exterior->addWidget(cabeza_);

    desplazable_ = new QScrollArea(this);
    desplazable_->setObjectName(QStringLiteral("hoja-desplazable"));
    desplazable_->setFrameShape(QFrame::NoFrame);
    desplazable_->setWidgetResizable(true);
    desplazable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenido_ = new QWidget;
    contenido_->setObjectName(QStringLiteral("hoja-contenido"));
    cuerpo_ = new QVBoxLayout(contenido_);
    cuerpo_->setContentsMargins(m.left(), m.top(), m.right(), m.bottom());
    cuerpo_->setSpacing(0);
    desplazable_->setWidget(contenido_);
    exterior->addWidget(desplazable_, 1);

    pieCaja_ = new QWidget(this);
    pieCaja_->setObjectName(QStringLiteral("hoja-pie"));
    pie_ = new QVBoxLayout(pieCaja_);
    pie_->setContentsMargins(m.left(), 0, m.right(), m.bottom());
    pie_->setSpacing(8);
    pieCaja_->hide();
    exterior->addWidget(pieCaja_);

    // A body that grows (an error shown, a row added) places the sheet again, so it keeps to the window.
    contenido_->installEventFilter(this);
    pieCaja_->installEventFilter(this);
    asa_->installEventFilter(this);
    connect(this, &QDialog::finished, this, [this] { valor_.cumplir(nullptr); });
}

Hoja::~Hoja() { valor_.cumplir(nullptr); }

void Hoja::arrastrable(double desde, double hasta, double inicio)
{
    desde_ = desde;
    hasta_ = hasta;
    parte_ = inicio > 0 ? std::clamp(inicio, desde, hasta) : 0;
    asa_->setCursor(Qt::SizeVerCursor);
    cabeza_->setCursor(Qt::SizeVerCursor);
    cabeza_->installEventFilter(this);
}

void Hoja::terminar(Json valor)
{
    valor_.cumplir(std::move(valor));
    accept();
}

QCoro::Task<Json> Hoja::mostrar()
{
    const Promesa<Json> valor = valor_;
    temaDeApp(this);
    open();
    auto espera = valor.esperar();
    co_return co_await espera;
}

void Hoja::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QWidget* ventana = parentWidget() ? parentWidget()->window() : nullptr;
    if (ventana != ventana_) {
        if (ventana_)
            ventana_->removeEventFilter(this);
        ventana_ = ventana;
        if (ventana)
            ventana->installEventFilter(this);
    }
    colocar();
}

bool Hoja::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (objeto == pieCaja_ && tipo == QEvent::ChildAdded)
        pieCaja_->show();
    if ((objeto == contenido_ || objeto == pieCaja_) && tipo == QEvent::LayoutRequest)
        recolocarLuego();
    else if (objeto == ventana_ && (tipo == QEvent::Resize || tipo == QEvent::Move))
        recolocarLuego();
    else if (desde_ > 0 && (objeto == cabeza_ || objeto == asa_)
             && (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseMove || tipo == QEvent::MouseButtonRelease)) {
        // Read as a mouse event only once it is one.
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (tipo == QEvent::MouseButtonPress) {
            arrastreY_ = raton->globalPosition().y();
            altoAlPulsar_ = height();
            return true;
        }
        if (tipo == QEvent::MouseMove && (raton->buttons() & Qt::LeftButton)) {
            // As a share, so that the chosen height follows the window when it is resized.
            const int alto = zona().height();
            if (alto > 0) {
                const double arrastrado = altoAlPulsar_ - (raton->globalPosition().y() - arrastreY_);
                parte_ = std::clamp(arrastrado / alto, desde_, hasta_);
                colocar();
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

QRect Hoja::zona() const
{
    const QWidget* ventana = parentWidget() ? parentWidget()->window() : nullptr;
    if (ventana)
        return ventana->geometry();
    return screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600);
}

void Hoja::recolocarLuego()
{
    if (pendiente_ || !isVisible())
        return;
    pendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        pendiente_ = false;
        if (isVisible())
            colocar();
    });
}

void Hoja::colocar()
{
    const QRect z = zona();
    // Up to 640 wide, or what the content needs at least, within the window.
    const int necesita = std::max(contenido_->minimumSizeHint().width(), pieCaja_->minimumSizeHint().width());
    const int ancho = std::min(z.width(), std::max(std::min(z.width(), 640), necesita));
    if (pieCaja_->isHidden() && pie_->count() > 0)
        pieCaja_->show();
    // What the sheet would take with its whole body in sight; past the window the body scrolls.
    const int entero = altoPara(cabeza_, ancho) + altoPara(contenido_, ancho) + altoPara(pieCaja_, ancho);
    // Past a whole pixel's rounding error, a share's height is its floor.
    int alto = static_cast<int>(z.height() * parte_ + 1e-6);
    if (alto <= 0)
        alto = std::clamp(entero, minimumHeight(), std::max(minimumHeight(), maximumHeight()));
    alto = std::min(alto, z.height());
    // A body that fits whole at the sheet's width shows no scroll bar: one left from a narrower moment
    // would take its width, rewrap a flowing row and hide what then falls below.
    desplazable_->setVerticalScrollBarPolicy(alto >= entero ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // An asked-for least height never takes it past the window.
    if (minimumHeight() > alto)
        setMinimumHeight(alto);
    const QRect g(z.x() + (z.width() - ancho) / 2, z.bottom() + 1 - alto, ancho, alto);
    if (geometry() != g)
        setGeometry(g);
}

QFrame* asaHoja()
{
    auto* asa = new QFrame;
    asa->setObjectName(QStringLiteral("asa"));
    ponerClase(asa, "asa");
    asa->setFixedSize(36, 4);
    return asa;
}

Hoja* hojaConAsa(QWidget* contexto, const QString& nombre)
{
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(nombre);
    return hoja;
}
