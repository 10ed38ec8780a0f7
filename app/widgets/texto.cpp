#include "widgets/texto.h"

#include "idioma.h"

Texto::Texto(const QString& texto, QWidget* padre, bool traducir)
    : QLabel(padre), original_(texto), traducir_(traducir)
{
    setTextFormat(Qt::PlainText);
    connect(Idioma::avisador(), &Idioma::cambiado, this, &Texto::pintar);
    pintar();
}

void Texto::ponerTexto(const QString& texto)
{
    original_ = texto;
    pintar();
}

void Texto::ponerTraducir(bool traducir)
{
    traducir_ = traducir;
    pintar();
}

void Texto::pintar() { setText(traducir_ ? Idioma::t(original_) : original_); }

Literal::Literal(const QString& texto, QWidget* padre) : QLabel(padre)
{
    setTextFormat(Qt::PlainText);
    setText(texto);
}
