#include "widgets/estilo_codigo.h"

QFont EstiloCodigo::fuente(double pixeles)
{
    QFont f;
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Courier New"),
                   QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // Sizes are logical pixels, as in every other view of the program.
    f.setPixelSize(qMax(1, qRound(pixeles)));
    return f;
}
