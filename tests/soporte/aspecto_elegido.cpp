/*
 * Paints each shown checkable button twice, as it stands and with its checked state turned over,
 * and names those whose two pictures match pixel for pixel. Signals are held and exclusivity
 * lifted before the turn, then restored after the second picture.
 */
#include "aspecto_elegido.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QPixmap>
#include <optional>

QStringList pruebas::sinAspectoElegido(QWidget* raiz, int* vistos)
{
    QStringList sin;
    if (vistos)
        *vistos = 0;
    if (!raiz)
        return sin;
    for (QAbstractButton* b : raiz->findChildren<QAbstractButton*>()) {
        if (!b->isCheckable() || !b->isVisible() || b->width() <= 0 || b->height() <= 0)
            continue;
        QButtonGroup* grupo = b->group();
        const QSignalBlocker bloqueo(b);
        std::optional<QSignalBlocker> bloqueoGrupo;
        if (grupo)
            bloqueoGrupo.emplace(grupo);
        const bool exclusivo = grupo && grupo->exclusive();
        const bool autoExclusivo = b->autoExclusive();
        // An exclusive group refuses to uncheck its checked button: without this the chosen option
        // would be painted checked twice and reported as looking the same.
        if (exclusivo)
            grupo->setExclusive(false);
        b->setAutoExclusive(false);
        const bool antes = b->isChecked();
        const QImage asi = b->grab().toImage();
        b->setChecked(!antes);
        const QImage otro = b->grab().toImage();
        b->setChecked(antes);
        b->setAutoExclusive(autoExclusivo);
        if (exclusivo)
            grupo->setExclusive(true);
        if (vistos)
            ++*vistos;
        if (asi == otro)
            sin << QStringLiteral("%1#%2 «%3»").arg(QString::fromLatin1(b->metaObject()->className()), b->objectName(), b->text());
    }
    return sin;
}
