#include "main.h"

#include "widgets/texto.h"

namespace korvela {
QWidget* crearRaiz()
{
    auto* raiz = new Texto(QStringLiteral("Korvela"));
    raiz->setAlignment(Qt::AlignCenter);
    return raiz;
}
}
