#include "widgets/texto.h"

#include "idioma.h"
#include "tema.h"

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
    datos_.clear();
    pintar();
}

void Texto::ponerTexto(const QString& plantilla, const QStringList& datos)
{
    original_ = plantilla;
    datos_ = datos;
    pintar();
}

void Texto::ponerTraducir(bool traducir)
{
    traducir_ = traducir;
    pintar();
}

void Texto::pintar()
{
    if (datos_.isEmpty())
        setText(traducir_ ? Idioma::t(original_) : original_);
    else
        setText(traducir_ ? Idioma::t(original_, datos_) : Idioma::rellenar(original_, datos_));
}

Literal::Literal(const QString& texto, QWidget* padre) : QLabel(padre)
{
    setTextFormat(Qt::PlainText);
    setText(texto);
}

QLabel* rotulo(const QString& texto, bool nuestro, double tam, int peso)
{
    QLabel* l = nuestro ? static_cast<QLabel*>(new Texto(texto)) : static_cast<QLabel*>(new Literal(texto));
    l->setFont(fuenteTema(tam, peso));
    l->setWordWrap(true);
    return l;
}

QString consejoLiteral(const QString& texto) { return QStringLiteral("<qt>") + texto.toHtmlEscaped() + QStringLiteral("</qt>"); }
