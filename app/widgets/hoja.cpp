#include "widgets/hoja.h"

#include <QScreen>
#include <QFrame>
#include <QVBoxLayout>

#include "ayudas.h"
#include "tema.h"
#include "widgets/dialogo.h"

QCoro::Task<int> esperarDialogo(QDialog* dialogo)
{
    Promesa<int> fin;
    QObject::connect(dialogo, &QDialog::finished, dialogo, [fin](int r) { fin.cumplir(r); });
    QObject::connect(dialogo, &QObject::destroyed, [fin] { fin.cumplir(QDialog::Rejected); });
    dialogo->open();
    ajustarDialogo(dialogo);
    auto espera = fin.esperar();
    co_return co_await espera;
}

Hoja::Hoja(QWidget* contexto) : QDialog(contexto, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("hoja"));
    ponerClase(this, "hoja");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    cuerpo_ = new QVBoxLayout(this);
    const QMargins m = margenHoja(contexto);
    cuerpo_->setContentsMargins(m.left(), m.top() + 12, m.right(), m.bottom());
    cuerpo_->setSpacing(0);
    connect(this, &QDialog::finished, this, [this] { valor_.cumplir(nullptr); });
}

Hoja::~Hoja() { valor_.cumplir(nullptr); }

void Hoja::terminar(Json valor)
{
    valor_.cumplir(std::move(valor));
    accept();
}

QCoro::Task<Json> Hoja::mostrar()
{
    const Promesa<Json> valor = valor_;
    open();
    auto espera = valor.esperar();
    co_return co_await espera;
}

void Hoja::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    colocar();
}

void Hoja::colocar()
{
    const QWidget* ventana = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect zona = ventana ? ventana->geometry()
                               : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
    const int ancho = std::min(zona.width(), 640);
    adjustSize();
    const int alto = std::min(sizeHint().height(), zona.height());
    setGeometry(zona.x() + (zona.width() - ancho) / 2, zona.bottom() + 1 - alto, ancho, alto);
}

QFrame* asaHoja()
{
    auto* asa = new QFrame;
    ponerClase(asa, "asa");
    asa->setFixedSize(36, 4);
    return asa;
}

Hoja* hojaConAsa(QWidget* contexto, const QString& nombre)
{
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(nombre);
    hoja->cuerpo()->addWidget(asaHoja(), 0, Qt::AlignHCenter);
    hoja->cuerpo()->addSpacing(12);
    return hoja;
}
