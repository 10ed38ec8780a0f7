#include "widgets/titulo_dialogo.h"

#include <QLabel>

#include "tema.h"
#include "widgets/texto.h"

QLabel* tituloDialogo(const QString& titulo, QWidget* padre, bool traducir)
{
    auto* l = new Texto(titulo, padre);
    if (!traducir)
        l->ponerTraducir(false);
    l->setObjectName(QStringLiteral("titulo"));
    // A long title takes more lines rather than widen the dialog past its window.
    l->setWordWrap(true);
    ponerTituloDialogo(l);
    return l;
}

void ponerTituloDialogo(QLabel* rotulo) { ponerClase(rotulo, "tituloDialogo"); }
